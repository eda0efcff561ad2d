<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_GB">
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
    <name>SettingForm</name>
    <message>
      <source>Form</source>
      <translation>Formular</translation>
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
    <name>BatchPromptDlg</name>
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
      <translation>Aktualisierung</translation>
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
      <translation>Aktualisieren</translation>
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
</TS>
