<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_GB">
  <context>
    <name>BaseSettingForm</name>
    <message>
      <source>All</source>
      <translation>Alle</translation>
    </message>
  </context>
  <context>
    <name>BaseSettingTab</name>
    <message>
      <source>Please selected device and try again!</source>
      <translation>Bitte wählen Sie ein Gerät aus und versuchen Sie es erneut!</translation>
    </message>
  </context>
  <context>
    <name>BatchNTPForm</name>
    <message>
      <source>Form</source>
      <translation>Formular</translation>
    </message>
    <message>
      <source>Time Zone</source>
      <translation>Zeitzone</translation>
    </message>
    <message>
      <source>Daylight Saving</source>
      <translation>Sommerzeit</translation>
    </message>
    <message>
      <source>DHCP</source>
      <translation>DHCP</translation>
    </message>
    <message>
      <source>NTP Server</source>
      <translation>NTP-Server</translation>
    </message>
    <message>
      <source>Apply</source>
      <translation>Übernehmen</translation>
    </message>
    <message>
      <source>Please input NTP server and try again.</source>
      <translation>Bitte geben Sie einen NTP-Server ein und versuchen Sie es erneut.</translation>
    </message>
    <message>
      <source>Please enter the NTP server as an IPv4 address, for example 192.168.1.10.</source>
      <translation>Bitte geben Sie den NTP-Server als IPv4-Adresse ein, zum Beispiel 192.168.1.10.</translation>
    </message>
    <message>
      <source>%1/%2 camera(s) setting NTP,please wait!</source>
      <translation>%1/%2 Kamera(s): NTP wird eingestellt, bitte warten!</translation>
    </message>
    <message>
      <source>Set NTP completed!</source>
      <translation>NTP-Einstellung abgeschlossen!</translation>
    </message>
    <message>
      <source>Device </source>
      <translation>Gerät </translation>
    </message>
    <message>
      <source> set failed.</source>
      <translation> fehlgeschlagen.</translation>
    </message>
  </context>
  <context>
    <name>BatchNetworkForm</name>
    <message>
      <source>Form</source>
      <translation>Formular</translation>
    </message>
    <message>
      <source>Set all to DHCP</source>
      <translation>Alle auf DHCP setzen</translation>
    </message>
    <message>
      <source>IP Range  From</source>
      <translation>IP-Bereich  von</translation>
    </message>
    <message>
      <source>To</source>
      <translation>bis</translation>
    </message>
    <message>
      <source>Subnet Mask</source>
      <translation>Subnetzmaske</translation>
    </message>
    <message>
      <source>Default Gateway</source>
      <translation>Standard-Gateway</translation>
    </message>
    <message>
      <source>Apply</source>
      <translation>Übernehmen</translation>
    </message>
    <message>
      <source>%1/%2 camera(s) setting net work,please wait!</source>
      <translation>%1/%2 Kamera(s): Netzwerk wird eingestellt, bitte warten!</translation>
    </message>
    <message>
      <source>Please input ip start range and try it again.</source>
      <translation>Bitte die erste IP-Adresse des Bereichs eingeben und erneut versuchen.</translation>
    </message>
    <message>
      <source>Please input ip end range and try it again.</source>
      <translation>Bitte die letzte IP-Adresse des Bereichs eingeben und erneut versuchen.</translation>
    </message>
    <message>
      <source>Please input subnet mask and try again!</source>
      <translation>Bitte die Subnetzmaske eingeben und erneut versuchen!</translation>
    </message>
    <message>
      <source>Please input default gateway and try again!</source>
      <translation>Bitte das Standard-Gateway eingeben und erneut versuchen!</translation>
    </message>
    <message>
      <source>The IP range is less than the number of devices,please input it again!</source>
      <translation>Der IP-Bereich ist kleiner als die Anzahl der Geräte, bitte erneut eingeben!</translation>
    </message>
    <message>
      <source>The IP range contains some IP that conflicts with IP of device existed !</source>
      <translation>Der IP-Bereich enthält Adressen, die bereits von vorhandenen Geräten belegt sind!</translation>
    </message>
    <message>
      <source>%1/%2 camera(s) setting network,please wait!</source>
      <translation>%1/%2 Kamera(s): Netzwerk wird eingestellt, bitte warten!</translation>
    </message>
    <message>
      <source>Set network completed!</source>
      <translation>Netzwerkeinstellung abgeschlossen!</translation>
    </message>
    <message>
      <source>Device </source>
      <translation>Gerät </translation>
    </message>
    <message>
      <source> set failed.</source>
      <translation> fehlgeschlagen.</translation>
    </message>
    <message>
      <source>Please enter a valid start address of the IP range!</source>
      <translation>Bitte geben Sie eine gültige Anfangsadresse des IP-Bereichs ein!</translation>
    </message>
    <message>
      <source>Please enter a valid end address of the IP range!</source>
      <translation>Bitte geben Sie eine gültige Endadresse des IP-Bereichs ein!</translation>
    </message>
    <message>
      <source>Please enter a valid subnet mask!</source>
      <translation>Bitte geben Sie eine gültige Subnetzmaske ein!</translation>
    </message>
    <message>
      <source>The IP range must lie within one subnet!</source>
      <translation>Der IP-Bereich muss in einem Subnetz liegen!</translation>
    </message>
    <message>
      <source>Please enter a valid default gateway on the subnet of the IP range!</source>
      <translation>Bitte geben Sie ein gültiges Standard-Gateway im Subnetz des IP-Bereichs ein!</translation>
    </message>
    <message>
      <source>The IP range must not contain the default gateway!</source>
      <translation>Der IP-Bereich darf das Standard-Gateway nicht enthalten!</translation>
    </message>
    <message>
      <source>The IP range must not contain this computer's address!</source>
      <translation>Der IP-Bereich darf die Adresse dieses Computers nicht enthalten!</translation>
    </message>
  </context>
  <context>
    <name>BatchPNForm</name>
    <message>
      <source>Form</source>
      <translation>Formular</translation>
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
      <translation>Übernehmen</translation>
    </message>
    <message>
      <source>%1/%2 camera(s) setting Video Format,please wait!</source>
      <translation>%1/%2 Kamera(s): Videoformat wird eingestellt, bitte warten!</translation>
    </message>
    <message>
      <source>%1/%2 camera(s) setting PN,please wait!</source>
      <translation>%1/%2 Kamera(s): PAL/NTSC wird eingestellt, bitte warten!</translation>
    </message>
    <message>
      <source>Set Video Format completed!</source>
      <translation>Videoformat-Einstellung abgeschlossen!</translation>
    </message>
    <message>
      <source>Device </source>
      <translation>Gerät </translation>
    </message>
    <message>
      <source> set failed.</source>
      <translation> fehlgeschlagen.</translation>
    </message>
  </context>
  <context>
    <name>BatchPromptDlg</name>
    <message>
      <source>The batch was stopped.</source>
      <translation>Der Vorgang wurde abgebrochen.</translation>
    </message>
    <message>
      <source> was not reached.</source>
      <translation> wurde nicht erreicht.</translation>
    </message>
    <message>
      <source>: changed before the stop</source>
      <translation>: vor dem Abbruch fertig geändert</translation>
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
      <translation>Formular</translation>
    </message>
    <message>
      <source>Version</source>
      <translation>Version</translation>
    </message>
    <message>
      <source>Format</source>
      <translation>Format</translation>
    </message>
    <message>
      <source>Select All</source>
      <translation>Alle auswählen</translation>
    </message>
    <message>
      <source>1/1</source>
      <translation>1/1</translation>
    </message>
    <message>
      <source>Network</source>
      <translation>Netzwerk</translation>
    </message>
    <message>
      <source>NTP</source>
      <translation>NTP</translation>
    </message>
    <message>
      <source>Video Format</source>
      <translation>Videoformat</translation>
    </message>
    <message>
      <source>Upgrade</source>
      <translation>Firmware-Update</translation>
    </message>
  </context>
  <context>
    <name>BatchUpgradeForm</name>
    <message>
      <source>Form</source>
      <translation>Formular</translation>
    </message>
    <message>
      <source>Target File</source>
      <translation>Zieldatei</translation>
    </message>
    <message>
      <source>Browse</source>
      <translation>Durchsuchen</translation>
    </message>
    <message>
      <source>Upgrade</source>
      <translation>Update starten</translation>
    </message>
    <message>
      <source>Open Target File</source>
      <translation>Zieldatei öffnen</translation>
    </message>
    <message>
      <source>Please select target file!</source>
      <translation>Bitte wählen Sie die Zieldatei aus!</translation>
    </message>
    <message>
      <source>Please select device!</source>
      <translation>Bitte wählen Sie ein Gerät aus!</translation>
    </message>
    <message>
      <source>Not all devices are connected, please check!</source>
      <translation>Nicht alle Geräte sind verbunden, bitte prüfen!</translation>
    </message>
    <message>
      <source> camera(s) upgrading...</source>
      <translation> Kamera(s) werden aktualisiert...</translation>
    </message>
    <message>
      <source>All camera(s) upgrade failed.</source>
      <translation>Die Aktualisierung aller Kameras ist fehlgeschlagen.</translation>
    </message>
    <message>
      <source>All camera(s) upgrade success.
</source>
      <translation>Alle Kameras wurden erfolgreich aktualisiert.
</translation>
    </message>
    <message>
      <source> camera(s) 's version are not changed!</source>
      <translation> Kamera(s) haben weiterhin dieselbe Version!</translation>
    </message>
    <message>
      <source> camera(s) upgrade success,
</source>
      <translation> Kamera(s) erfolgreich aktualisiert,
</translation>
    </message>
    <message>
      <source> camera(s) 's version are not changed!
</source>
      <translation> Kamera(s) haben weiterhin dieselbe Version!
</translation>
    </message>
    <message>
      <source> camera(s) upgrade failed.</source>
      <translation> Kamera(s): Aktualisierung fehlgeschlagen.</translation>
    </message>
  </context>
  <context>
    <name>DiffNetForm</name>
    <message>
      <source>Form</source>
      <translation>Formular</translation>
    </message>
    <message>
      <source>Network</source>
      <translation>Netzwerk</translation>
    </message>
    <message>
      <source>DHCP</source>
      <translation>DHCP</translation>
    </message>
    <message>
      <source>IP Address</source>
      <translation>IP-Adresse</translation>
    </message>
    <message>
      <source>Subnet Mask</source>
      <translation>Subnetzmaske</translation>
    </message>
    <message>
      <source>Default Gateway</source>
      <translation>Standard-Gateway</translation>
    </message>
    <message>
      <source>Apply</source>
      <translation>Übernehmen</translation>
    </message>
    <message>
      <source>Please input complete content.</source>
      <translation>Bitte geben Sie alle Angaben ein.</translation>
    </message>
    <message>
      <source>Network has been changed.</source>
      <translation>Das Netzwerk wurde geändert.</translation>
    </message>
    <message>
      <source>Network Setting Failed.</source>
      <translation>Netzwerkeinstellung fehlgeschlagen.</translation>
    </message>
    <message>
      <source>Please enter a valid IP address!</source>
      <translation>Bitte geben Sie eine gültige IP-Adresse ein!</translation>
    </message>
    <message>
      <source>Please enter a valid subnet mask!</source>
      <translation>Bitte geben Sie eine gültige Subnetzmaske ein!</translation>
    </message>
    <message>
      <source>Please enter a valid default gateway!</source>
      <translation>Bitte geben Sie ein gültiges Standard-Gateway ein!</translation>
    </message>
  </context>
  <context>
    <name>MainWindow</name>
    <message>
      <source>MainWindow</source>
      <translation>Hauptfenster</translation>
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
      <translation>Einstellung</translation>
    </message>
    <message>
      <source>Batch Setting</source>
      <translation>Stapeleinstellung</translation>
    </message>
    <message>
      <source>Refresh</source>
      <translation>Aktualisieren</translation>
    </message>
    <message>
      <source>Username</source>
      <translation>Benutzername</translation>
    </message>
    <message>
      <source>Password</source>
      <translation>Passwort</translation>
    </message>
    <message>
      <source>Connect</source>
      <translation>Verbinden</translation>
    </message>
    <message>
      <source>English</source>
      <translation>Deutsch</translation>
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
      <translation>Suche läuft...</translation>
    </message>
    <message>
      <source>Connecting...</source>
      <translation>Verbindung wird hergestellt...</translation>
    </message>
  </context>
  <context>
    <name>SameNetForm</name>
    <message>
      <source>Form</source>
      <translation>Formular</translation>
    </message>
    <message>
      <source>Device Information</source>
      <translation>Geräteinformationen</translation>
    </message>
    <message>
      <source>Video</source>
      <translation>Video</translation>
    </message>
    <message>
      <source>Network</source>
      <translation>Netzwerk</translation>
    </message>
    <message>
      <source>Upgrade</source>
      <translation>Firmware-Update</translation>
    </message>
  </context>
  <context>
    <name>CameraCall</name>
    <message>
      <source>Please wait...</source>
      <translation>Bitte warten...</translation>
    </message>
  </context>
  <context>
    <name>SearchingDlg</name>
    <message>
      <source>SearchingDlg</source>
      <translation>Suche</translation>
    </message>
    <message>
      <source>Searching...</source>
      <translation>Suche läuft...</translation>
    </message>
  </context>
  <context>
    <name>SetDeviceInfoForm</name>
    <message>
      <source>SetDeviceInfoForm</source>
      <translation>Geräteinformationen</translation>
    </message>
    <message>
      <source>Device Name</source>
      <translation>Gerätename</translation>
    </message>
    <message>
      <source>Apply</source>
      <translation>Übernehmen</translation>
    </message>
    <message>
      <source>Version</source>
      <translation>Version</translation>
    </message>
    <message>
      <source>Video Format</source>
      <translation>Videonorm</translation>
    </message>
    <message>
      <source>More Details</source>
      <translation>Weitere Angaben</translation>
    </message>
    <message>
      <source>Web Page</source>
      <translation>Webseite</translation>
    </message>
    <message>
      <source>The device name can not be empty!</source>
      <translation>Der Gerätename darf nicht leer sein!</translation>
    </message>
    <message>
      <source>The device name is too long!</source>
      <translation>Der Gerätename ist zu lang!</translation>
    </message>
    <message>
      <source>Set device name failed!</source>
      <translation>Der Gerätename konnte nicht geändert werden!</translation>
    </message>
    <message>
      <source>The device name has been changed!</source>
      <translation>Der Gerätename wurde geändert!</translation>
    </message>
  </context>
  <context>
    <name>SetUpgradeForm</name>
    <message>
      <source>The firmware is being sent. The window closes when it has been sent.</source>
      <translation>Die Firmware wird gesendet. Das Fenster schließt sich, sobald sie gesendet ist.</translation>
    </message>
    <message>
      <source>SetUpgradeForm</source>
      <translation>Upgrade-Fenster</translation>
    </message>
    <message>
      <source>Current Version</source>
      <translation>Aktuelle Version</translation>
    </message>
    <message>
      <source>Target File</source>
      <translation>Zieldatei</translation>
    </message>
    <message>
      <source>Browse</source>
      <translation>Durchsuchen</translation>
    </message>
    <message>
      <source>Upgrade</source>
      <translation>Update starten</translation>
    </message>
    <message>
      <source>Open Upgrade File</source>
      <translation>Upgrade-Datei öffnen</translation>
    </message>
    <message>
      <source>Please select upgrade file!</source>
      <translation>Bitte wählen Sie eine Upgrade-Datei!</translation>
    </message>
    <message>
      <source>The upgrade file does not exist!</source>
      <translation>Die Upgrade-Datei existiert nicht!</translation>
    </message>
    <message>
      <source>The upgrade file cannot be read!</source>
      <translation>Die Upgrade-Datei kann nicht gelesen werden!</translation>
    </message>
    <message>
      <source>The upgrade file is empty!</source>
      <translation>Die Upgrade-Datei ist leer!</translation>
    </message>
    <message>
      <source>Please select a device!</source>
      <translation>Bitte wählen Sie ein Gerät!</translation>
    </message>
    <message>
      <source>Device is not connected, please enter username and password and connected!</source>
      <translation>Das Gerät ist nicht verbunden, bitte Benutzername und Passwort eingeben und verbinden!</translation>
    </message>
    <message>
      <source>Upgrading...</source>
      <translation>Update läuft...</translation>
    </message>
    <message>
      <source>Get upload url failed</source>
      <translation>Upload-Adresse nicht erhalten</translation>
    </message>
    <message>
      <source>Upload file failed</source>
      <translation>Hochladen der Datei fehlgeschlagen</translation>
    </message>
    <message>
      <source>Upgrade failed!</source>
      <translation>Update fehlgeschlagen!</translation>
    </message>
    <message>
      <source>The version is not changed after upgrading, please check it!</source>
      <translation>Die Version hat sich nach der Aktualisierung nicht geändert, bitte prüfen!</translation>
    </message>
    <message>
      <source>Upgrade success!</source>
      <translation>Update erfolgreich!</translation>
    </message>
    <message>
      <source>The camera was deselected, the result of its upgrade is not shown.</source>
      <translation>Die Kamera wurde abgewählt, das Ergebnis ihrer Aktualisierung wird nicht angezeigt.</translation>
    </message>
  </context>
  <context>
    <name>SetVideoForm</name>
    <message>
      <source>SetVideoForm</source>
      <translation>Live-Video</translation>
    </message>
  </context>
  <context>
    <name>SettingForm</name>
    <message>
      <source>Form</source>
      <translation>Formular</translation>
    </message>
  </context>
  <context>
    <name>SetworkForm</name>
    <message>
      <source>SetNetworkForm</source>
      <translation>Netzwerk</translation>
    </message>
    <message>
      <source>DHCP</source>
      <translation>DHCP</translation>
    </message>
    <message>
      <source>IP Address</source>
      <translation>IP-Adresse</translation>
    </message>
    <message>
      <source>Subnet Mask</source>
      <translation>Subnetzmaske</translation>
    </message>
    <message>
      <source>Default Gateway</source>
      <translation>Standardgateway</translation>
    </message>
    <message>
      <source>Obtain DNS server address automatically</source>
      <translation>DNS-Serveradresse automatisch beziehen</translation>
    </message>
    <message>
      <source>Preferred DNS server</source>
      <translation>Bevorzugter DNS-Server</translation>
    </message>
    <message>
      <source>Alternate DNS server</source>
      <translation>Alternativer DNS-Server</translation>
    </message>
    <message>
      <source>Apply</source>
      <translation>Übernehmen</translation>
    </message>
    <message>
      <source>Please enter a valid IP address!</source>
      <translation>Bitte geben Sie eine gültige IP-Adresse ein!</translation>
    </message>
    <message>
      <source>Please enter a valid subnet mask!</source>
      <translation>Bitte geben Sie eine gültige Subnetzmaske ein!</translation>
    </message>
    <message>
      <source>Please enter a valid default gateway!</source>
      <translation>Bitte geben Sie ein gültiges Standardgateway ein!</translation>
    </message>
    <message>
      <source>Please enter a valid preferred DNS server!</source>
      <translation>Bitte geben Sie einen gültigen bevorzugten DNS-Server ein!</translation>
    </message>
    <message>
      <source>Please enter a valid alternate DNS server!</source>
      <translation>Bitte geben Sie einen gültigen alternativen DNS-Server ein!</translation>
    </message>
    <message>
      <source>Please log in and then try it.</source>
      <translation>Bitte melden Sie sich an und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
      <source>Network has been changed!</source>
      <translation>Das Netzwerk wurde geändert!</translation>
    </message>
    <message>
      <source>Network Setting failed!</source>
      <translation>Die Netzwerkeinstellung ist fehlgeschlagen!</translation>
    </message>
  </context>
  <context>
    <name>TableHeaderForm</name>
    <message>
      <source>Form</source>
      <translation>Formular</translation>
    </message>
    <message>
      <source>NO.</source>
      <translation>Nr.</translation>
    </message>
    <message>
      <source>All</source>
      <translation>Alle</translation>
    </message>
    <message>
      <source>Connected</source>
      <translation>Verbunden</translation>
    </message>
    <message>
      <source>Disconnected</source>
      <translation>Getrennt</translation>
    </message>
    <message>
      <source>Diff subnet</source>
      <translation>Anderes Netz</translation>
    </message>
    <message>
      <source>Orvandel</source>
      <translation>Orvandel</translation>
    </message>
    <message>
      <source>Other</source>
      <translation>Andere</translation>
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
      <translation>Hinweis</translation>
    </message>
  </context>
  <context>
    <name>UpgradeWaittingForm</name>
    <message>
      <source>UpgradeWaittingForm</source>
      <translation>Aktualisierung</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
  </context>
</TS>
