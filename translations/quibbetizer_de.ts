<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>editor</name>
    <message>
        <source>The folder &quot;%1&quot; cannot be found: the drive may have no medium, or its network share may be out of reach.</source>
        <translation>Der Ordner „%1“ wurde nicht gefunden: Möglicherweise ist kein Datenträger im Laufwerk, oder seine Netzwerkfreigabe ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; no longer exists.</source>
        <translation>Der Ordner „%1“ existiert nicht mehr.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be read: permission denied.</source>
        <translation>Der Ordner „%1“ kann nicht gelesen werden: Zugriff verweigert.</translation>
    </message>
    <message>
        <source>The file cannot be found.</source>
        <translation>Die Datei wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>This file cannot be read as a bitmap.</source>
        <translation>Diese Datei lässt sich nicht als Bitmap lesen.</translation>
    </message>
    <message>
        <source>This bitmap cannot be shown: %1</source>
        <translation>Diese Bitmap kann nicht angezeigt werden: %1</translation>
    </message>
    <message>
        <source>Reading the folder…</source>
        <translation>Der Ordner wird gelesen&#xa0;…</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder.</source>
        <translation>„%1“ ist kein Ordner.</translation>
    </message>
    <message>
        <source>%1 × %2 pixels</source>
        <translation>%1 × %2 Pixel</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be opened: its path is longer than the system allows.</source>
        <translation>Der Ordner „%1“ kann nicht geöffnet werden: Sein Pfad ist länger, als das System zulässt.</translation>
    </message>
</context>
<context>
    <name>editor::Form1</name>
    <message>
        <source>Pattern: *.bmp</source>
        <translation>Muster: *.bmp</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Info</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Picture Already In The List</source>
        <translation>Das Bild ist bereits in der Liste.</translation>
    </message>
    <message>
        <source>No Add..</source>
        <translation>Nicht hinzugefügt</translation>
    </message>
    <message>
        <source>You Have To Select A File First!</source>
        <translation>Sie müssen zuerst eine Datei auswählen!</translation>
    </message>
    <message>
        <source>Sorry...</source>
        <translation>Leider …</translation>
    </message>
    <message>
        <source>The List Is Full</source>
        <translation>Die Liste ist voll.</translation>
    </message>
    <message>
        <source>Are You Positive You Want To Save?</source>
        <translation>Möchten Sie wirklich speichern?</translation>
    </message>
    <message>
        <source>Saving?</source>
        <translation>Speichern?</translation>
    </message>
    <message>
        <source>List Is Empty, No Save</source>
        <translation>Die Liste ist leer, es wird nichts gespeichert.</translation>
    </message>
    <message>
        <source>Empty List</source>
        <translation>Leere Liste</translation>
    </message>
    <message>
        <source>Are You Sure You Want To Quit?</source>
        <translation>Möchten Sie wirklich beenden?</translation>
    </message>
    <message>
        <source>Quiting?</source>
        <translation>Beenden?</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Press Enter to open the selected folder</source>
        <translation>Die Eingabetaste öffnet den ausgewählten Ordner</translation>
    </message>
    <message>
        <source>Bitmaps in the folder</source>
        <translation>Bitmaps im Ordner</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add the selected bitmap to the list</source>
        <translation>Die ausgewählte Bitmap zur Liste hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove the selected entry from the list</source>
        <translation>Den ausgewählten Eintrag aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Pictures to show</source>
        <translation>Anzuzeigende Bilder</translation>
    </message>
    <message>
        <source>Save stores these pictures in this order</source>
        <translation>Speichern legt diese Bilder in dieser Reihenfolge ab</translation>
    </message>
    <message>
        <source>The Current Folder&apos;s Name Cannot Be Shown Exactly, So The Lists Start Above It</source>
        <translation>Der Name des aktuellen Ordners lässt sich nicht genau anzeigen, daher beginnen die Listen darüber.</translation>
    </message>
    <message>
        <source>The Picture Is No Longer There</source>
        <translation>Das Bild ist nicht mehr vorhanden.</translation>
    </message>
    <message>
        <source>Picture database</source>
        <translation>Bilddatenbank</translation>
    </message>
    <message>
        <source>Save writes the list to &quot;%1&quot; in the folder the editor was started from</source>
        <translation>Speichern schreibt die Liste in „%1“ im Ordner, aus dem das Programm gestartet wurde</translation>
    </message>
</context>
<context>
    <name>editor::Form2</name>
    <message>
        <source>By</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>editor::PicturePreview</name>
    <message>
        <source>Reading the picture…</source>
        <translation>Das Bild wird gelesen&#xa0;…</translation>
    </message>
</context>
<context>
    <name>picture_table</name>
    <message>
        <source>A row of the table &quot;%1&quot; holds a %2 that is not a whole number.</source>
        <translation>Eine Zeile der Tabelle „%1“ enthält im Feld „%2“ einen Wert, der keine ganze Zahl ist.</translation>
    </message>
    <message>
        <source>A row of the table &quot;%1&quot; holds the %2 %3, outside the range -32768 to 32767.</source>
        <translation>Eine Zeile der Tabelle „%1“ enthält im Feld „%2“ den Wert %3, außerhalb des Bereichs -32768 bis 32767.</translation>
    </message>
    <message>
        <source>a view</source>
        <translation>eine Ansicht</translation>
    </message>
    <message>
        <source>a virtual table</source>
        <translation>eine virtuelle Tabelle</translation>
    </message>
    <message>
        <source>a table without rowid</source>
        <translation>eine Tabelle ohne „rowid“</translation>
    </message>
    <message>
        <source>a %1 table</source>
        <translation>eine Tabelle vom Typ „%1“</translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; is in use by another program: %2</source>
        <translation>Die Datenbank „%1“ wird von einem anderen Programm verwendet: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read as a database: %2</source>
        <translation>„%1“ lässt sich nicht als Datenbank lesen: %2</translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; has no table &quot;%2&quot;.</source>
        <translation>Die Datenbank „%1“ enthält keine Tabelle „%2“.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in the database &quot;%2&quot; is %3, not a table.</source>
        <translation>„%1“ in der Datenbank „%2“ ist %3, keine einfache Tabelle.</translation>
    </message>
    <message>
        <source>The table &quot;%1&quot; has no field &quot;%2&quot;.</source>
        <translation>Die Tabelle „%1“ hat kein Feld „%2“.</translation>
    </message>
    <message>
        <source>The picture path &quot;%1&quot; in the row numbered %2 holds a NUL character, which no file name can hold.</source>
        <translation>Der Bildpfad „%1“ in der Zeile mit der Nummer %2 enthält ein NUL-Zeichen, das kein Dateiname enthalten kann.</translation>
    </message>
    <message>
        <source>The picture path &quot;%1&quot; in the row numbered %2 is not valid UTF-8 text, so the file it names is not known for certain.</source>
        <translation>Der Bildpfad „%1“ in der Zeile mit der Nummer %2 ist kein gültiger UTF-8-Text, daher ist nicht sicher, welche Datei er bezeichnet.</translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; does not exist.</source>
        <translation>Die Datenbank „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; is not a file.</source>
        <translation>Die Datenbank „%1“ ist keine Datei.</translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; cannot be opened: %2</source>
        <translation>Die Datenbank „%1“ kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>A list of %1 entries is longer than the %2 the table can number.</source>
        <translation>Eine Liste mit %1 Einträgen ist zu lang: Die Tabelle kann höchstens %2 Einträge nummerieren.</translation>
    </message>
    <message>
        <source>The table &quot;%1&quot; is empty: there is no picture to choose.</source>
        <translation>Die Tabelle „%1“ ist leer: Es gibt kein Bild zur Auswahl.</translation>
    </message>
    <message>
        <source>The last row of the table &quot;%1&quot; has the %2 %3: entries are numbered from 0, so there is no picture to choose.</source>
        <translation>Die letzte Zeile der Tabelle „%1“ enthält im Feld „%2“ den Wert %3: Einträge werden ab 0 nummeriert, daher gibt es kein Bild zur Auswahl.</translation>
    </message>
    <message>
        <source>No row of the table &quot;%1&quot; has the %2 %3.</source>
        <translation>Keine Zeile der Tabelle „%1“ enthält im Feld „%2“ den Wert %3.</translation>
    </message>
    <message>
        <source>The row numbered %1 holds no picture path.</source>
        <translation>Die Zeile mit der Nummer %1 enthält keinen Bildpfad.</translation>
    </message>
    <message>
        <source>Cannot create the folder &quot;%1&quot;.</source>
        <translation>Der Ordner „%1“ kann nicht erstellt werden.</translation>
    </message>
    <message>
        <source>Cannot create a database in &quot;%1&quot;: %2</source>
        <translation>In „%1“ kann keine Datenbank erstellt werden: %2</translation>
    </message>
    <message>
        <source>Cannot create the database &quot;%1&quot;.</source>
        <translation>Die Datenbank „%1“ kann nicht erstellt werden.</translation>
    </message>
    <message>
        <source>The list was not saved in the database &quot;%1&quot;: %2</source>
        <translation>Die Liste wurde nicht in der Datenbank „%1“ gespeichert: %2</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>Cannot write &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The picture &quot;%1&quot; does not exist or is not a file.</source>
        <translation>Das Bild „%1“ existiert nicht oder ist keine Datei.</translation>
    </message>
    <message>
        <source>Cannot read the picture &quot;%1&quot;: %2</source>
        <translation>Das Bild „%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot;%2 is not a folder</source>
        <translation>„%1“%2 ist kein Ordner</translation>
    </message>
    <message>
        <source> (XDG_DATA_HOME)</source>
        <translation> (XDG_DATA_HOME)</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; for the picture cannot be made: %2.</source>
        <translation>Der Ordner „%1“ für das Bild kann nicht erstellt werden: %2.</translation>
    </message>
    <message>
        <source>Cannot find the data folder: neither XDG_DATA_HOME nor HOME is an absolute path.</source>
        <translation>Der Datenordner wurde nicht gefunden: Weder XDG_DATA_HOME noch HOME ist ein absoluter Pfad.</translation>
    </message>
    <message>
        <source>Cannot use the data folder: %1 is not valid UTF-8.</source>
        <translation>Der Datenordner kann nicht verwendet werden: %1 ist kein gültiges UTF-8.</translation>
    </message>
    <message>
        <source>another run holds it (waited %1 seconds)</source>
        <translation>Ein anderer Programmlauf belegt sie (%1 Sekunden gewartet)</translation>
    </message>
    <message>
        <source>it is a symbolic link; remove it</source>
        <translation>Sie ist eine symbolische Verknüpfung – bitte entfernen</translation>
    </message>
    <message>
        <source>it is a folder; remove it</source>
        <translation>Sie ist ein Ordner – bitte entfernen</translation>
    </message>
    <message>
        <source>it belongs to another user; remove it</source>
        <translation>Sie gehört einem anderen Benutzer – bitte entfernen</translation>
    </message>
    <message>
        <source>it is not a file; remove it</source>
        <translation>Sie ist keine Datei – bitte entfernen</translation>
    </message>
    <message>
        <source>Cannot take the lock &quot;%1&quot;: %2.</source>
        <translation>Die Sperrdatei „%1“ kann nicht belegt werden: %2.</translation>
    </message>
</context>
<context>
    <name>updater</name>
    <message>
        <source>The system directory cannot be found.</source>
        <translation>Das Systemverzeichnis wurde nicht gefunden.</translation>
    </message>
</context>
<context>
    <name>updater::Form1</name>
    <message>
        <source>Updating Background</source>
        <translation>Hintergrund wechselt</translation>
    </message>
</context>
</TS>
