<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BlockColoursWindow</name>
    <message>
        <source>Block colours</source>
        <translation>Farben des Blocks</translation>
    </message>
    <message>
        <source>&amp;Add to palette</source>
        <translation>Zur &amp;Palette hinzufügen</translation>
    </message>
    <message>
        <source>Export .&amp;gpl...</source>
        <translation>Als .&amp;gpl exportieren …</translation>
    </message>
    <message>
        <source>Export as a GIMP palette</source>
        <translation>Als GIMP-Palette exportieren</translation>
    </message>
    <message>
        <source>GIMP palettes (*.gpl)</source>
        <translation>GIMP-Paletten (*.gpl)</translation>
    </message>
    <message>
        <source>Exported to %1.</source>
        <translation>Nach %1 exportiert.</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Colours in the block: %1</source>
        <translation>Farben im Block: %1</translation>
    </message>
    <message>
        <source>%1  (%2 px)</source>
        <translation>%1  (%2 px)</translation>
    </message>
</context>
<context>
    <name>PaletteStore</name>
    <message>
        <source>far too large</source>
        <translation>viel zu groß</translation>
    </message>
    <message>
        <source>it is not UTF-8 text</source>
        <translation>sie ist kein UTF-8-Text</translation>
    </message>
    <message>
        <source>it does not begin with &quot;GIMP Palette&quot;</source>
        <translation>sie beginnt nicht mit „GIMP Palette“</translation>
    </message>
    <message>
        <source>line %1 is not a colour</source>
        <translation>Zeile %1 ist keine Farbe</translation>
    </message>
    <message>
        <source>specklet: %1 is not a palette file (%2); ignoring it</source>
        <translation>specklet: %1 ist keine Palettendatei (%2); sie wird übergangen</translation>
    </message>
    <message>
        <source>specklet: %1 is not a palette file (%2); moved it to %3 and started afresh</source>
        <translation>specklet: %1 ist keine Palettendatei (%2); sie wurde nach %3 verschoben und neu begonnen</translation>
    </message>
    <message>
        <source>cannot create its folder</source>
        <translation>ihr Ordner lässt sich nicht anlegen</translation>
    </message>
    <message>
        <source>specklet: could not save the palette to %1: %2</source>
        <translation>specklet: Die Palette konnte nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>specklet: %1 is not a palette file but %2; the palette is not kept there</source>
        <translation>specklet: %1 ist keine Palettendatei, sondern %2; die Palette wird dort nicht gespeichert</translation>
    </message>
    <message>
        <source>specklet: cannot read the palette from %1: %2</source>
        <translation>specklet: Die Palette kann nicht aus %1 gelesen werden: %2</translation>
    </message>
    <message>
        <source>specklet: could not save the palette: there is no configuration folder</source>
        <translation>specklet: Die Palette konnte nicht gespeichert werden: Es gibt keinen Konfigurationsordner</translation>
    </message>
</context>
<context>
    <name>PaletteWindow</name>
    <message>
        <source>Palette</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>at most </source>
        <translation>höchstens </translation>
    </message>
    <message>
        <source>&amp;Pin</source>
        <translation>&amp;Anheften</translation>
    </message>
    <message>
        <source>&amp;Name...</source>
        <translation>&amp;Benennen …</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>&amp;Importieren …</translation>
    </message>
    <message>
        <source>Export .&amp;gpl...</source>
        <translation>Als .&amp;gpl exportieren …</translation>
    </message>
    <message>
        <source>Export &amp;CSS...</source>
        <translation>Als &amp;CSS exportieren …</translation>
    </message>
    <message>
        <source>Copied %1.</source>
        <translation>%1 kopiert.</translation>
    </message>
    <message>
        <source>%1 was not copied.</source>
        <translation>%1 wurde nicht kopiert.</translation>
    </message>
    <message>
        <source>Could not read %1: %2</source>
        <translation>%1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 is not a GIMP palette: %2</source>
        <translation>%1 ist keine GIMP-Palette: %2</translation>
    </message>
    <message>
        <source>Exported to %1.</source>
        <translation>Nach %1 exportiert.</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Pinned: kept however many colours are added</source>
        <translation>Angeheftet: bleibt, wie viele Farben auch dazukommen</translation>
    </message>
    <message>
        <source>Contrast: select two colours, or one to measure the colour under the pointer against it.</source>
        <translation>Kontrast: Zwei Farben auswählen, oder eine, um die Farbe unter dem Zeiger daran zu messen.</translation>
    </message>
    <message>
        <source>Name the colour</source>
        <translation>Farbe benennen</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Import a GIMP palette</source>
        <translation>GIMP-Palette importieren</translation>
    </message>
    <message>
        <source>GIMP palettes (*.gpl);;All files (*)</source>
        <translation>GIMP-Paletten (*.gpl);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Export as a GIMP palette</source>
        <translation>Als GIMP-Palette exportieren</translation>
    </message>
    <message>
        <source>GIMP palettes (*.gpl)</source>
        <translation>GIMP-Paletten (*.gpl)</translation>
    </message>
    <message>
        <source>Export as CSS custom properties</source>
        <translation>Als CSS-Variablen exportieren</translation>
    </message>
    <message>
        <source>Style sheets (*.css)</source>
        <translation>Stilvorlagen (*.css)</translation>
    </message>
    <message>
        <source>Colours added: %1</source>
        <translation>Hinzugefügte Farben: %1</translation>
    </message>
    <message>
        <source>Colours imported: %1</source>
        <translation>Importierte Farben: %1</translation>
    </message>
    <message>
        <source>Colours: %1</source>
        <translation>Farben: %1</translation>
    </message>
    <message>
        <source>Contrast %1 : %2 = %3
AA: normal text %4, large %5
AAA: normal text %6, large %7</source>
        <translation>Kontrast %1 : %2 = %3
AA: normaler Text %4, groß %5
AAA: normaler Text %6, groß %7</translation>
    </message>
    <message>
        <source>%1 is not a GIMP palette but %2</source>
        <translation>%1 ist keine GIMP-Palette, sondern %2</translation>
    </message>
</context>
<context>
    <name>RunGuard</name>
    <message>
        <source>specklet: the connection to the display was lost; saving the settings</source>
        <translation>specklet: Die Verbindung zum Bildschirm ist verloren; die Einstellungen werden gespeichert</translation>
    </message>
    <message>
        <source>specklet: cannot watch for signals</source>
        <translation>specklet: Signale können nicht überwacht werden</translation>
    </message>
</context>
<context>
    <name>SafeFile</name>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>a FIFO</source>
        <translation>ein FIFO</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>another user&apos;s file</source>
        <translation>die Datei eines anderen Benutzers</translation>
    </message>
    <message>
        <source>a link that cannot be followed (%1)</source>
        <translation>ein Verweis, dem nicht gefolgt werden kann (%1)</translation>
    </message>
    <message>
        <source>a link to %1, which does not exist</source>
        <translation>ein Verweis auf %1, das es nicht gibt</translation>
    </message>
    <message>
        <source>a link to %1, %2</source>
        <translation>ein Verweis auf %1, %2</translation>
    </message>
    <message>
        <source>no regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>a link</source>
        <translation>ein Verweis</translation>
    </message>
    <message>
        <source>a file that changed while it was opened</source>
        <translation>eine Datei, die sich beim Öffnen geändert hat</translation>
    </message>
    <message>
        <source>it is %1</source>
        <translation>es ist %1</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>it holds NUL bytes</source>
        <translation>sie enthält NUL-Bytes</translation>
    </message>
    <message>
        <source>it is not UTF-8 text</source>
        <translation>sie ist kein UTF-8-Text</translation>
    </message>
    <message>
        <source>specklet: %1 is not a settings file (%2); moved it to %3 and started afresh</source>
        <translation>specklet: %1 ist keine Einstellungsdatei (%2); sie wurde nach %3 verschoben und neu begonnen</translation>
    </message>
    <message>
        <source>specklet: %1 is not a settings file (%2); ignoring it</source>
        <translation>specklet: %1 ist keine Einstellungsdatei (%2); sie wird übergangen</translation>
    </message>
    <message>
        <source>far too large</source>
        <translation>viel zu groß</translation>
    </message>
    <message>
        <source>cannot create its folder</source>
        <translation>ihr Ordner lässt sich nicht anlegen</translation>
    </message>
    <message>
        <source>specklet: could not save the settings to %1: %2</source>
        <translation>specklet: Die Einstellungen konnten nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>specklet: %1 is not a settings file but %2; running on the defaults and saving nothing there</source>
        <translation>specklet: %1 ist keine Einstellungsdatei, sondern %2; es gelten die Voreinstellungen, dort wird nichts gespeichert</translation>
    </message>
    <message>
        <source>specklet: cannot read the settings from %1: %2; running on the defaults and saving nothing there</source>
        <translation>specklet: Die Einstellungen können nicht aus %1 gelesen werden: %2; es gelten die Voreinstellungen, dort wird nichts gespeichert</translation>
    </message>
    <message>
        <source>specklet: there is no configuration folder (neither XDG_CONFIG_HOME nor HOME is set, and the user has no home folder); running on the defaults and saving nothing</source>
        <translation>specklet: Es gibt keinen Konfigurationsordner (weder XDG_CONFIG_HOME noch HOME ist gesetzt, und der Benutzer hat keinen persönlichen Ordner); es gelten die Voreinstellungen, nichts wird gespeichert</translation>
    </message>
    <message>
        <source>it would grow past %1 bytes, which no settings file holds</source>
        <translation>sie würde größer als %1 Bytes, und so groß ist keine Einstellungsdatei</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Try &apos;specklet --help&apos; for more information.</source>
        <translation>Weitere Informationen mit „specklet --help“.</translation>
    </message>
    <message>
        <source>Shows a 32 x 32 block of the screen enlarged and reads the colour of its pixels.</source>
        <translation>Zeigt einen Block von 32 x 32 Bildschirmpixeln vergrößert und liest die Farbe seiner Pixel ab.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unerwartetes Argument „%1“</translation>
    </message>
    <message>
        <source>specklet: this display shows its colours through a palette (8 bits per pixel), where Qt cannot draw a window; start the X server with 16 or 24 bits per pixel</source>
        <translation>specklet: Dieser Bildschirm zeigt seine Farben über eine Palette (8 Bit pro Pixel), auf der Qt kein Fenster zeichnen kann; starten Sie den X-Server mit 16 oder 24 Bit pro Pixel</translation>
    </message>
    <message>
        <source>cannot open the display of the platform &quot;%1&quot;</source>
        <translation>der Bildschirm der Plattform „%1“ lässt sich nicht öffnen</translation>
    </message>
</context>
<context>
    <name>fAbout</name>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>fMain</name>
    <message>
        <source>RGB Copied to cliboard</source>
        <translation>RGB kopiert</translation>
    </message>
    <message>
        <source>HEX Copied to cliboard</source>
        <translation>HEX kopiert</translation>
    </message>
    <message>
        <source>LONG Copied to cliboard</source>
        <translation>LONG kopiert</translation>
    </message>
    <message>
        <source>RGB Copy failed</source>
        <translation>RGB nicht kopiert</translation>
    </message>
    <message>
        <source>HEX Copy failed</source>
        <translation>HEX nicht kopiert</translation>
    </message>
    <message>
        <source>LONG Copy failed</source>
        <translation>LONG nicht kopiert</translation>
    </message>
    <message>
        <source>Specklet</source>
        <translation>Specklet</translation>
    </message>
    <message>
        <source>RGB(Red,Green, Blue)</source>
        <translation>RGB(Rot,Grün, Blau)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bild</translation>
    </message>
    <message>
        <source>&amp;Copy Icon</source>
        <translation>Symbol &amp;kopieren</translation>
    </message>
    <message>
        <source>&amp;Copy zoomed icon</source>
        <translation>&amp;Vergrößertes Symbol kopieren</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;On top</source>
        <translation>Im &amp;Vordergrund</translation>
    </message>
    <message>
        <source>&amp;Auto Refresh</source>
        <translation>&amp;Automatisch aktualisieren</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Info</translation>
    </message>
    <message>
        <source>RGB(Red,Green,Blue)</source>
        <translation>RGB(Rot,Grün,Blau)</translation>
    </message>
    <message>
        <source>HEX(Colour)</source>
        <translation>HEX(Farbe)</translation>
    </message>
    <message>
        <source>LONG(Colour)</source>
        <translation>LONG(Farbe)</translation>
    </message>
    <message>
        <source>#RRGGBB copied</source>
        <translation>#RRGGBB kopiert</translation>
    </message>
    <message>
        <source>rgb() copied</source>
        <translation>rgb() kopiert</translation>
    </message>
    <message>
        <source>hsl() copied</source>
        <translation>hsl() kopiert</translation>
    </message>
    <message>
        <source>oklch() copied</source>
        <translation>oklch() kopiert</translation>
    </message>
    <message>
        <source>#RRGGBB copy failed</source>
        <translation>#RRGGBB nicht kopiert</translation>
    </message>
    <message>
        <source>rgb() copy failed</source>
        <translation>rgb() nicht kopiert</translation>
    </message>
    <message>
        <source>hsl() copy failed</source>
        <translation>hsl() nicht kopiert</translation>
    </message>
    <message>
        <source>oklch() copy failed</source>
        <translation>oklch() nicht kopiert</translation>
    </message>
    <message>
        <source>&amp;Normal</source>
        <translation>&amp;Normal</translation>
    </message>
    <message>
        <source>&amp;Protanopia (no red cones)</source>
        <translation>&amp;Protanopie (ohne Rotzapfen)</translation>
    </message>
    <message>
        <source>&amp;Deuteranopia (no green cones)</source>
        <translation>&amp;Deuteranopie (ohne Grünzapfen)</translation>
    </message>
    <message>
        <source>&amp;Tritanopia (no blue cones)</source>
        <translation>&amp;Tritanopie (ohne Blauzapfen)</translation>
    </message>
    <message>
        <source>&amp;Achromatopsia (no colour)</source>
        <translation>A&amp;chromatopsie (keine Farben)</translation>
    </message>
    <message>
        <source>Copy &amp;simulated view</source>
        <translation>&amp;Simulierte Ansicht kopieren</translation>
    </message>
    <message>
        <source>&amp;Palette</source>
        <translation>&amp;Palette</translation>
    </message>
    <message>
        <source>&amp;Block colours</source>
        <translation>&amp;Farben des Blocks</translation>
    </message>
    <message>
        <source>&amp;More colour formats</source>
        <translation>&amp;Weitere Farbformate</translation>
    </message>
    <message>
        <source>Sample si&amp;ze</source>
        <translation>&amp;Messfläche</translation>
    </message>
    <message>
        <source>&amp;1 pixel</source>
        <translation>&amp;1 Pixel</translation>
    </message>
    <message>
        <source>&amp;%1 x %1 average</source>
        <translation>Mittel aus &amp;%1 x %1</translation>
    </message>
    <message>
        <source>Colour &amp;vision</source>
        <translation>Farb&amp;sehen</translation>
    </message>
    <message>
        <source>&amp;Save Icon As...</source>
        <translation>Symbol &amp;speichern unter...</translation>
    </message>
    <message>
        <source>Save &amp;zoomed icon As...</source>
        <translation>Vergrößertes Symbol speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Whole pixels</source>
        <translation>&amp;Ganze Pixel</translation>
    </message>
    <message>
        <source>Pixel &amp;grid</source>
        <translation>Pixel&amp;raster</translation>
    </message>
    <message>
        <source>&amp;Follow the pointer</source>
        <translation>Dem &amp;Zeiger folgen</translation>
    </message>
    <message>
        <source>&amp;Follow the pointer (%1)</source>
        <translation>Dem &amp;Zeiger folgen (%1)</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1 × %2</source>
        <translation>%1 × %2</translation>
    </message>
    <message>
        <source>Specklet – %1</source>
        <translation>Specklet – %1</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: %2</source>
        <translation>Das Bild konnte nicht als %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Save Icon As</source>
        <translation>Symbol speichern unter</translation>
    </message>
    <message>
        <source>icon.png</source>
        <translation>symbol.png</translation>
    </message>
    <message>
        <source>Save zoomed icon As</source>
        <translation>Vergrößertes Symbol speichern unter</translation>
    </message>
    <message>
        <source>icon-zoomed.png</source>
        <translation>symbol-vergroessert.png</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>specklet: SPECKLET_BACKEND=%1 cannot be used here; using %2</source>
        <translation>specklet: SPECKLET_BACKEND=%1 ist hier nicht verwendbar; verwendet wird %2</translation>
    </message>
    <message>
        <source>specklet: SPECKLET_BACKEND=%1 names no backend (%2); using %3</source>
        <translation>specklet: SPECKLET_BACKEND=%1 nennt kein Backend (%2); verwendet wird %3</translation>
    </message>
    <message>
        <source>cannot open the display: DISPLAY is not set</source>
        <translation>der Bildschirm lässt sich nicht öffnen: DISPLAY ist nicht gesetzt</translation>
    </message>
    <message>
        <source>cannot open the display &quot;%1&quot;</source>
        <translation>der Bildschirm „%1“ lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>specklet: cannot read the screen: %1; it shows black</source>
        <translation>specklet: der Bildschirm lässt sich nicht lesen: %1; er erscheint schwarz</translation>
    </message>
    <message>
        <source>the Wayland compositor closed the connection</source>
        <translation>der Wayland-Compositor hat die Verbindung geschlossen</translation>
    </message>
    <message>
        <source>cannot connect to the Wayland compositor</source>
        <translation>keine Verbindung zum Wayland-Compositor</translation>
    </message>
    <message>
        <source>the compositor does not offer screencopy (zwlr_screencopy_manager_v1)</source>
        <translation>der Compositor bietet kein Screencopy an (zwlr_screencopy_manager_v1)</translation>
    </message>
    <message>
        <source>the compositor offers no shared memory (wl_shm)</source>
        <translation>der Compositor bietet keinen gemeinsamen Speicher an (wl_shm)</translation>
    </message>
    <message>
        <source>specklet: cannot read the screen: %1; it shows black there</source>
        <translation>specklet: der Bildschirm lässt sich nicht lesen: %1; er erscheint dort schwarz</translation>
    </message>
    <message>
        <source>the compositor refused to copy the screen</source>
        <translation>der Compositor hat das Kopieren des Bildschirms abgelehnt</translation>
    </message>
    <message>
        <source>the compositor did not answer in time</source>
        <translation>der Compositor hat nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>the compositor offers no pixel format this program reads</source>
        <translation>der Compositor bietet kein Pixelformat an, das dieses Programm liest</translation>
    </message>
    <message>
        <source>the compositor asks for a buffer of an impossible size</source>
        <translation>der Compositor verlangt einen Puffer unmöglicher Größe</translation>
    </message>
    <message>
        <source>no shared memory for the pixels</source>
        <translation>kein gemeinsamer Speicher für die Pixel</translation>
    </message>
    <message>
        <source>no desktop portal offers screen casts (%1)</source>
        <translation>kein Desktop-Portal bietet Bildschirmübertragungen an (%1)</translation>
    </message>
    <message>
        <source>the desktop portal cannot cast monitors</source>
        <translation>das Desktop-Portal kann keine Bildschirme übertragen</translation>
    </message>
    <message>
        <source>the screen cast came without any monitor</source>
        <translation>die Bildschirmübertragung kam ohne einen Bildschirm</translation>
    </message>
    <message>
        <source>the desktop portal gave no PipeWire connection (%1)</source>
        <translation>das Desktop-Portal hat keine PipeWire-Verbindung gegeben (%1)</translation>
    </message>
    <message>
        <source>the screen share was refused</source>
        <translation>die Bildschirmfreigabe wurde abgelehnt</translation>
    </message>
    <message>
        <source>the desktop portal ended the screen cast (%1 failed)</source>
        <translation>das Desktop-Portal hat die Bildschirmübertragung beendet (%1 ist fehlgeschlagen)</translation>
    </message>
    <message>
        <source>the desktop portal refused %1 (%2)</source>
        <translation>das Desktop-Portal hat %1 abgelehnt (%2)</translation>
    </message>
    <message>
        <source>the screen cast was closed</source>
        <translation>die Bildschirmübertragung wurde geschlossen</translation>
    </message>
    <message>
        <source>the desktop portal went away</source>
        <translation>das Desktop-Portal ist verschwunden</translation>
    </message>
    <message>
        <source>the screen stream failed (%1)</source>
        <translation>der Bildschirmstrom ist fehlgeschlagen (%1)</translation>
    </message>
    <message>
        <source>the screen stream ended</source>
        <translation>der Bildschirmstrom ist zu Ende</translation>
    </message>
    <message>
        <source>lost the connection to PipeWire (%1)</source>
        <translation>die Verbindung zu PipeWire ist verloren (%1)</translation>
    </message>
    <message>
        <source>cannot start a PipeWire thread</source>
        <translation>ein PipeWire-Thread lässt sich nicht starten</translation>
    </message>
    <message>
        <source>cannot connect to PipeWire (%1)</source>
        <translation>keine Verbindung zu PipeWire (%1)</translation>
    </message>
    <message>
        <source>cannot make a PipeWire stream</source>
        <translation>ein PipeWire-Strom lässt sich nicht anlegen</translation>
    </message>
    <message>
        <source>cannot connect to the screen stream (%1)</source>
        <translation>keine Verbindung zum Bildschirmstrom (%1)</translation>
    </message>
    <message>
        <source>no session bus for the desktop portal</source>
        <translation>kein Sitzungsbus für das Desktop-Portal</translation>
    </message>
    <message>
        <source>cannot open the Wayland display &quot;%1&quot;: XDG_RUNTIME_DIR is not set</source>
        <translation>der Wayland-Bildschirm „%1“ lässt sich nicht öffnen: XDG_RUNTIME_DIR ist nicht gesetzt</translation>
    </message>
    <message>
        <source>cannot open the Wayland display &quot;%1&quot;: %2</source>
        <translation>der Wayland-Bildschirm „%1“ lässt sich nicht öffnen: %2</translation>
    </message>
    <message>
        <source>Qt has no platform &quot;%1&quot;</source>
        <translation>Qt hat keine Plattform „%1“</translation>
    </message>
    <message>
        <source>the platforms it has: %1</source>
        <translation>seine Plattformen: %1</translation>
    </message>
    <message>
        <source>not on this desktop</source>
        <translation>auf diesem Desktop nicht</translation>
    </message>
    <message>
        <source>the compositor does not tell where the pointer is</source>
        <translation>der Compositor sagt nicht, wo der Zeiger ist</translation>
    </message>
    <message>
        <source>the X server has no XInput 2</source>
        <translation>der X-Server hat kein XInput 2</translation>
    </message>
    <message>
        <source>the screen cast sends no picture</source>
        <translation>die Bildschirmübertragung liefert kein Bild</translation>
    </message>
</context>
</TS>
