<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en_GB">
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
    <name>SettingForm</name>
    <message>
      <source>Form</source>
      <translation>Formulario</translation>
    </message>
  </context>
  <context>
    <name>SetUpgradeForm</name>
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
      <translation>Actualizar</translation>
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
      <translation>Actualizando...</translation>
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
      <translation>¡Error en la actualización!</translation>
    </message>
    <message>
      <source>The version is not changed after upgrading, please check it!</source>
      <translation>La versión no ha cambiado tras la actualización, ¡compruébelo!</translation>
    </message>
    <message>
      <source>Upgrade success!</source>
      <translation>¡Actualización correcta!</translation>
    </message>
    <message>
      <source>The camera was deselected, the result of its upgrade is not shown.</source>
      <translation>La cámara se ha deseleccionado, no se muestra el resultado de su actualización.</translation>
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
  </context>
</TS>
