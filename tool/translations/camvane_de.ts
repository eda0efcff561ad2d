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
    <name>SetUpgradeForm</name>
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
      <translation>Aktualisieren</translation>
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
      <translation>Aktualisierung läuft...</translation>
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
      <translation>Aktualisierung fehlgeschlagen!</translation>
    </message>
    <message>
      <source>The version is not changed after upgrading, please check it!</source>
      <translation>Die Version hat sich nach der Aktualisierung nicht geändert, bitte prüfen!</translation>
    </message>
    <message>
      <source>Upgrade success!</source>
      <translation>Aktualisierung erfolgreich!</translation>
    </message>
    <message>
      <source>The camera was deselected, the result of its upgrade is not shown.</source>
      <translation>Die Kamera wurde abgewählt, das Ergebnis ihrer Aktualisierung wird nicht angezeigt.</translation>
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
  </context>
</TS>
