<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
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
        <source>the new file is shorter than what was written</source>
        <translation>die neue Datei ist kürzer als das Geschriebene</translation>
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
</context>
</TS>
