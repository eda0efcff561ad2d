<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en_GB">
  <context>
    <name>BaseSettingForm</name>
    <message>
      <source>All</source>
      <translation>Todos</translation>
    </message>
  </context>
  <context>
    <name>BaseSettingTab</name>
    <message>
      <source>Please selected device and try again!</source>
      <translation>¡Seleccione un dispositivo e inténtelo de nuevo!</translation>
    </message>
  </context>
  <context>
    <name>BatchNTPForm</name>
    <message>
      <source>Form</source>
      <translation>Formulario</translation>
    </message>
    <message>
      <source>Time Zone</source>
      <translation>Zona horaria</translation>
    </message>
    <message>
      <source>Daylight Saving</source>
      <translation>Horario de verano</translation>
    </message>
    <message>
      <source>DHCP</source>
      <translation>DHCP</translation>
    </message>
    <message>
      <source>NTP Server</source>
      <translation>Servidor NTP</translation>
    </message>
    <message>
      <source>Apply</source>
      <translation>Aplicar</translation>
    </message>
    <message>
      <source>Please input NTP server and try again.</source>
      <translation>Introduzca un servidor NTP e inténtelo de nuevo.</translation>
    </message>
    <message>
      <source>Please enter the NTP server as an IPv4 address, for example 192.168.1.10.</source>
      <translation>Introduzca el servidor NTP como dirección IPv4, por ejemplo 192.168.1.10.</translation>
    </message>
    <message>
      <source>%1/%2 camera(s) setting NTP,please wait!</source>
      <translation>%1/%2 cámara(s): configurando NTP, ¡espere por favor!</translation>
    </message>
    <message>
      <source>Set NTP completed!</source>
      <translation>¡Configuración de NTP completada!</translation>
    </message>
    <message>
      <source>Device </source>
      <translation>Dispositivo </translation>
    </message>
    <message>
      <source> set failed.</source>
      <translation> ha fallado.</translation>
    </message>
  </context>
  <context>
    <name>BatchNetworkForm</name>
    <message>
      <source>Form</source>
      <translation>Formulario</translation>
    </message>
    <message>
      <source>Set all to DHCP</source>
      <translation>Poner todas en DHCP</translation>
    </message>
    <message>
      <source>IP Range  From</source>
      <translation>Rango IP  desde</translation>
    </message>
    <message>
      <source>To</source>
      <translation>hasta</translation>
    </message>
    <message>
      <source>Subnet Mask</source>
      <translation>Máscara de subred</translation>
    </message>
    <message>
      <source>Default Gateway</source>
      <translation>Puerta de enlace</translation>
    </message>
    <message>
      <source>Apply</source>
      <translation>Aplicar</translation>
    </message>
    <message>
      <source>%1/%2 camera(s) setting net work,please wait!</source>
      <translation>%1/%2 cámara(s): configurando la red, espere, por favor.</translation>
    </message>
    <message>
      <source>Please input ip start range and try it again.</source>
      <translation>Introduzca la IP inicial del rango e inténtelo de nuevo.</translation>
    </message>
    <message>
      <source>Please input ip end range and try it again.</source>
      <translation>Introduzca la IP final del rango e inténtelo de nuevo.</translation>
    </message>
    <message>
      <source>Please input subnet mask and try again!</source>
      <translation>Introduzca la máscara de subred e inténtelo de nuevo.</translation>
    </message>
    <message>
      <source>Please input default gateway and try again!</source>
      <translation>Introduzca la puerta de enlace e inténtelo de nuevo.</translation>
    </message>
    <message>
      <source>The IP range is less than the number of devices,please input it again!</source>
      <translation>El rango IP es menor que el número de dispositivos; introdúzcalo de nuevo.</translation>
    </message>
    <message>
      <source>The IP range contains some IP that conflicts with IP of device existed !</source>
      <translation>El rango IP contiene direcciones que ya usan otros dispositivos.</translation>
    </message>
    <message>
      <source>%1/%2 camera(s) setting network,please wait!</source>
      <translation>%1/%2 cámara(s): configurando la red, espere, por favor.</translation>
    </message>
    <message>
      <source>Set network completed!</source>
      <translation>Configuración de red terminada.</translation>
    </message>
    <message>
      <source>Device </source>
      <translation>Dispositivo </translation>
    </message>
    <message>
      <source> set failed.</source>
      <translation> ha fallado.</translation>
    </message>
    <message>
      <source>Please enter a valid start address of the IP range!</source>
      <translation>¡Introduzca una dirección inicial válida del rango IP!</translation>
    </message>
    <message>
      <source>Please enter a valid end address of the IP range!</source>
      <translation>¡Introduzca una dirección final válida del rango IP!</translation>
    </message>
    <message>
      <source>Please enter a valid subnet mask!</source>
      <translation>¡Introduzca una máscara de subred válida!</translation>
    </message>
    <message>
      <source>The IP range must lie within one subnet!</source>
      <translation>¡El rango IP debe estar dentro de una subred!</translation>
    </message>
    <message>
      <source>Please enter a valid default gateway on the subnet of the IP range!</source>
      <translation>¡Introduzca una puerta de enlace predeterminada válida en la subred del rango IP!</translation>
    </message>
    <message>
      <source>The IP range must not contain the default gateway!</source>
      <translation>¡El rango IP no debe contener la puerta de enlace predeterminada!</translation>
    </message>
    <message>
      <source>The IP range must not contain this computer's address!</source>
      <translation>¡El rango IP no debe contener la dirección de este equipo!</translation>
    </message>
  </context>
  <context>
    <name>BatchPNForm</name>
    <message>
      <source>Form</source>
      <translation>Formulario</translation>
    </message>
    <message>
      <source>NTSC</source>
      <translation>NTSC</translation>
    </message>
    <message>
      <source>PAL</source>
      <translation>PAL</translation>
    </message>
    <message>
      <source>Apply</source>
      <translation>Aplicar</translation>
    </message>
    <message>
      <source>%1/%2 camera(s) setting Video Format,please wait!</source>
      <translation>%1/%2 cámara(s): configurando el formato de vídeo, ¡espere por favor!</translation>
    </message>
    <message>
      <source>%1/%2 camera(s) setting PN,please wait!</source>
      <translation>%1/%2 cámara(s): configurando PAL/NTSC, ¡espere por favor!</translation>
    </message>
    <message>
      <source>Set Video Format completed!</source>
      <translation>¡Configuración del formato de vídeo completada!</translation>
    </message>
    <message>
      <source>Device </source>
      <translation>Dispositivo </translation>
    </message>
    <message>
      <source> set failed.</source>
      <translation> ha fallado.</translation>
    </message>
  </context>
  <context>
    <name>BatchPromptDlg</name>
    <message>
      <source>The batch was stopped.</source>
      <translation>El proceso se ha detenido.</translation>
    </message>
    <message>
      <source> was not reached.</source>
      <translation> no se ha alcanzado.</translation>
    </message>
    <message>
      <source>: changed before the stop</source>
      <translation>: cambiado antes de la detención</translation>
    </message>
    <message>
      <source>-_-</source>
      <translation>-_-</translation>
    </message>
  </context>
  <context>
    <name>BatchSettingForm</name>
    <message>
      <source>Form</source>
      <translation>Formulario</translation>
    </message>
    <message>
      <source>Version</source>
      <translation>Versión</translation>
    </message>
    <message>
      <source>Format</source>
      <translation>Formato</translation>
    </message>
    <message>
      <source>Select All</source>
      <translation>Seleccionar todo</translation>
    </message>
    <message>
      <source>1/1</source>
      <translation>1/1</translation>
    </message>
    <message>
      <source>Network</source>
      <translation>Red</translation>
    </message>
    <message>
      <source>NTP</source>
      <translation>NTP</translation>
    </message>
    <message>
      <source>Video Format</source>
      <translation>Formato de vídeo</translation>
    </message>
    <message>
      <source>Upgrade</source>
      <translation>Firmware</translation>
    </message>
  </context>
  <context>
    <name>BatchUpgradeForm</name>
    <message>
      <source>Form</source>
      <translation>Formulario</translation>
    </message>
    <message>
      <source>Target File</source>
      <translation>Archivo de destino</translation>
    </message>
    <message>
      <source>Browse</source>
      <translation>Examinar</translation>
    </message>
    <message>
      <source>Upgrade</source>
      <translation>Instalar firmware</translation>
    </message>
    <message>
      <source>Open Target File</source>
      <translation>Abrir archivo de destino</translation>
    </message>
    <message>
      <source>Please select target file!</source>
      <translation>¡Seleccione el archivo de destino!</translation>
    </message>
    <message>
      <source>Please select device!</source>
      <translation>¡Seleccione un dispositivo!</translation>
    </message>
    <message>
      <source>Not all devices are connected, please check!</source>
      <translation>No todos los dispositivos están conectados, ¡compruébelo!</translation>
    </message>
    <message>
      <source> camera(s) upgrading...</source>
      <translation> cámara(s) actualizándose...</translation>
    </message>
    <message>
      <source>All camera(s) upgrade failed.</source>
      <translation>La actualización de todas las cámaras ha fallado.</translation>
    </message>
    <message>
      <source>All camera(s) upgrade success.
</source>
      <translation>Todas las cámaras se actualizaron correctamente.
</translation>
    </message>
    <message>
      <source> camera(s) 's version are not changed!</source>
      <translation> cámara(s) conservan la misma versión!</translation>
    </message>
    <message>
      <source> camera(s) upgrade success,
</source>
      <translation> cámara(s) actualizadas correctamente,
</translation>
    </message>
    <message>
      <source> camera(s) 's version are not changed!
</source>
      <translation> cámara(s) conservan la misma versión!
</translation>
    </message>
    <message>
      <source> camera(s) upgrade failed.</source>
      <translation> cámara(s): la actualización ha fallado.</translation>
    </message>
  </context>
  <context>
    <name>DiffNetForm</name>
    <message>
      <source>Form</source>
      <translation>Formulario</translation>
    </message>
    <message>
      <source>Network</source>
      <translation>Red</translation>
    </message>
    <message>
      <source>DHCP</source>
      <translation>DHCP</translation>
    </message>
    <message>
      <source>IP Address</source>
      <translation>Dirección IP</translation>
    </message>
    <message>
      <source>Subnet Mask</source>
      <translation>Máscara de subred</translation>
    </message>
    <message>
      <source>Default Gateway</source>
      <translation>Puerta de enlace</translation>
    </message>
    <message>
      <source>Apply</source>
      <translation>Aplicar</translation>
    </message>
    <message>
      <source>Please input complete content.</source>
      <translation>Introduzca todos los datos.</translation>
    </message>
    <message>
      <source>Network has been changed.</source>
      <translation>La red se ha cambiado.</translation>
    </message>
    <message>
      <source>Network Setting Failed.</source>
      <translation>Error en la configuración de red.</translation>
    </message>
    <message>
      <source>Please enter a valid IP address!</source>
      <translation>¡Introduzca una dirección IP válida!</translation>
    </message>
    <message>
      <source>Please enter a valid subnet mask!</source>
      <translation>¡Introduzca una máscara de subred válida!</translation>
    </message>
    <message>
      <source>Please enter a valid default gateway!</source>
      <translation>¡Introduzca una puerta de enlace predeterminada válida!</translation>
    </message>
  </context>
  <context>
    <name>MainWindow</name>
    <message>
      <source>MainWindow</source>
      <translation>Ventana principal</translation>
    </message>
    <message>
      <source>Camvane</source>
      <translation>Camvane</translation>
    </message>
    <message>
      <source>V1.2.0624</source>
      <translation>V1.2.0624</translation>
    </message>
    <message>
      <source>Setting</source>
      <translation>Configuración</translation>
    </message>
    <message>
      <source>Batch Setting</source>
      <translation>Configuración por lotes</translation>
    </message>
    <message>
      <source>Refresh</source>
      <translation>Actualizar</translation>
    </message>
    <message>
      <source>Username</source>
      <translation>Usuario</translation>
    </message>
    <message>
      <source>Password</source>
      <translation>Contraseña</translation>
    </message>
    <message>
      <source>Connect</source>
      <translation>Conectar</translation>
    </message>
    <message>
      <source>English</source>
      <translation>Español</translation>
    </message>
    <message>
      <source>192.168.1.112</source>
      <translation>192.168.1.112</translation>
    </message>
  </context>
  <context>
    <name>RDMainWindowForm</name>
    <message>
      <source>Searching...</source>
      <translation>Buscando...</translation>
    </message>
    <message>
      <source>Connecting...</source>
      <translation>Conectando...</translation>
    </message>
  </context>
  <context>
    <name>SameNetForm</name>
    <message>
      <source>Form</source>
      <translation>Formulario</translation>
    </message>
    <message>
      <source>Device Information</source>
      <translation>Información</translation>
    </message>
    <message>
      <source>Video</source>
      <translation>Vídeo</translation>
    </message>
    <message>
      <source>Network</source>
      <translation>Red</translation>
    </message>
    <message>
      <source>Upgrade</source>
      <translation>Firmware</translation>
    </message>
  </context>
  <context>
    <name>CameraCall</name>
    <message>
      <source>Please wait...</source>
      <translation>Espere, por favor...</translation>
    </message>
  </context>
  <context>
    <name>SearchingDlg</name>
    <message>
      <source>SearchingDlg</source>
      <translation>Búsqueda</translation>
    </message>
    <message>
      <source>Searching...</source>
      <translation>Buscando...</translation>
    </message>
  </context>
  <context>
    <name>SetDeviceInfoForm</name>
    <message>
      <source>SetDeviceInfoForm</source>
      <translation>Información</translation>
    </message>
    <message>
      <source>Device Name</source>
      <translation>Nombre del dispositivo</translation>
    </message>
    <message>
      <source>Apply</source>
      <translation>Aplicar</translation>
    </message>
    <message>
      <source>Version</source>
      <translation>Versión</translation>
    </message>
    <message>
      <source>Video Format</source>
      <translation>Formato de vídeo</translation>
    </message>
    <message>
      <source>More Details</source>
      <translation>Más detalles</translation>
    </message>
    <message>
      <source>Web Page</source>
      <translation>Página web</translation>
    </message>
    <message>
      <source>The device name can not be empty!</source>
      <translation>¡El nombre del dispositivo no puede estar vacío!</translation>
    </message>
    <message>
      <source>The device name is too long!</source>
      <translation>¡El nombre del dispositivo es demasiado largo!</translation>
    </message>
    <message>
      <source>Set device name failed!</source>
      <translation>¡No se pudo cambiar el nombre del dispositivo!</translation>
    </message>
    <message>
      <source>The device name has been changed!</source>
      <translation>¡Se ha cambiado el nombre del dispositivo!</translation>
    </message>
  </context>
  <context>
    <name>SetUpgradeForm</name>
    <message>
      <source>The firmware is being sent. The window closes when it has been sent.</source>
      <translation>Se está enviando el firmware. La ventana se cerrará cuando se haya enviado.</translation>
    </message>
    <message>
      <source>SetUpgradeForm</source>
      <translation>Actualización de firmware</translation>
    </message>
    <message>
      <source>Current Version</source>
      <translation>Versión actual</translation>
    </message>
    <message>
      <source>Target File</source>
      <translation>Archivo de destino</translation>
    </message>
    <message>
      <source>Browse</source>
      <translation>Examinar</translation>
    </message>
    <message>
      <source>Upgrade</source>
      <translation>Instalar firmware</translation>
    </message>
    <message>
      <source>Open Upgrade File</source>
      <translation>Abrir archivo de actualización</translation>
    </message>
    <message>
      <source>Please select upgrade file!</source>
      <translation>¡Seleccione un archivo de actualización!</translation>
    </message>
    <message>
      <source>The upgrade file does not exist!</source>
      <translation>¡El archivo de actualización no existe!</translation>
    </message>
    <message>
      <source>The upgrade file cannot be read!</source>
      <translation>¡No se puede leer el archivo de actualización!</translation>
    </message>
    <message>
      <source>The upgrade file is empty!</source>
      <translation>¡El archivo de actualización está vacío!</translation>
    </message>
    <message>
      <source>Please select a device!</source>
      <translation>¡Seleccione un dispositivo!</translation>
    </message>
    <message>
      <source>Device is not connected, please enter username and password and connected!</source>
      <translation>¡El dispositivo no está conectado, introduzca el usuario y la contraseña y conéctese!</translation>
    </message>
    <message>
      <source>Upgrading...</source>
      <translation>Instalando firmware...</translation>
    </message>
    <message>
      <source>Get upload url failed</source>
      <translation>No se obtuvo la dirección de carga</translation>
    </message>
    <message>
      <source>Upload file failed</source>
      <translation>Error al cargar el archivo</translation>
    </message>
    <message>
      <source>Upgrade failed!</source>
      <translation>¡Error al instalar el firmware!</translation>
    </message>
    <message>
      <source>The version is not changed after upgrading, please check it!</source>
      <translation>La versión no ha cambiado tras la actualización, ¡compruébelo!</translation>
    </message>
    <message>
      <source>Upgrade success!</source>
      <translation>¡Firmware instalado correctamente!</translation>
    </message>
    <message>
      <source>The camera was deselected, the result of its upgrade is not shown.</source>
      <translation>La cámara se ha deseleccionado, no se muestra el resultado de su actualización.</translation>
    </message>
  </context>
  <context>
    <name>SetVideoForm</name>
    <message>
      <source>SetVideoForm</source>
      <translation>Vídeo en directo</translation>
    </message>
  </context>
  <context>
    <name>SettingForm</name>
    <message>
      <source>Form</source>
      <translation>Formulario</translation>
    </message>
  </context>
  <context>
    <name>SetworkForm</name>
    <message>
      <source>SetNetworkForm</source>
      <translation>Red</translation>
    </message>
    <message>
      <source>DHCP</source>
      <translation>DHCP</translation>
    </message>
    <message>
      <source>IP Address</source>
      <translation>Dirección IP</translation>
    </message>
    <message>
      <source>Subnet Mask</source>
      <translation>Máscara de subred</translation>
    </message>
    <message>
      <source>Default Gateway</source>
      <translation>Puerta de enlace predeterminada</translation>
    </message>
    <message>
      <source>Obtain DNS server address automatically</source>
      <translation>Obtener la dirección del servidor DNS automáticamente</translation>
    </message>
    <message>
      <source>Preferred DNS server</source>
      <translation>Servidor DNS preferido</translation>
    </message>
    <message>
      <source>Alternate DNS server</source>
      <translation>Servidor DNS alternativo</translation>
    </message>
    <message>
      <source>Apply</source>
      <translation>Aplicar</translation>
    </message>
    <message>
      <source>Please enter a valid IP address!</source>
      <translation>¡Introduzca una dirección IP válida!</translation>
    </message>
    <message>
      <source>Please enter a valid subnet mask!</source>
      <translation>¡Introduzca una máscara de subred válida!</translation>
    </message>
    <message>
      <source>Please enter a valid default gateway!</source>
      <translation>¡Introduzca una puerta de enlace predeterminada válida!</translation>
    </message>
    <message>
      <source>Please enter a valid preferred DNS server!</source>
      <translation>¡Introduzca un servidor DNS preferido válido!</translation>
    </message>
    <message>
      <source>Please enter a valid alternate DNS server!</source>
      <translation>¡Introduzca un servidor DNS alternativo válido!</translation>
    </message>
    <message>
      <source>Please log in and then try it.</source>
      <translation>Inicie sesión y vuelva a intentarlo.</translation>
    </message>
    <message>
      <source>Network has been changed!</source>
      <translation>¡Se ha cambiado la red!</translation>
    </message>
    <message>
      <source>Network Setting failed!</source>
      <translation>¡La configuración de red ha fallado!</translation>
    </message>
  </context>
  <context>
    <name>TableHeaderForm</name>
    <message>
      <source>Form</source>
      <translation>Formulario</translation>
    </message>
    <message>
      <source>NO.</source>
      <translation>N.º</translation>
    </message>
    <message>
      <source>All</source>
      <translation>Todos</translation>
    </message>
    <message>
      <source>Connected</source>
      <translation>Conectada</translation>
    </message>
    <message>
      <source>Disconnected</source>
      <translation>Desconectada</translation>
    </message>
    <message>
      <source>Diff subnet</source>
      <translation>Otra subred</translation>
    </message>
    <message>
      <source>Orvandel</source>
      <translation>Orvandel</translation>
    </message>
    <message>
      <source>Other</source>
      <translation>Otros</translation>
    </message>
    <message>
      <source>MAC</source>
      <translation>MAC</translation>
    </message>
    <message>
      <source>IP</source>
      <translation>IP</translation>
    </message>
  </context>
  <context>
    <name>TipDlg</name>
    <message>
      <source>TipDlg</source>
      <translation>Aviso</translation>
    </message>
  </context>
  <context>
    <name>UpgradeWaittingForm</name>
    <message>
      <source>UpgradeWaittingForm</source>
      <translation>Actualización</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>Aceptar</translation>
    </message>
  </context>
</TS>
