// SPDX-License-Identifier: MIT
// The window's settings: the twelve values that outlive a run, read back once at start-up and
// written at every close.
#include "fmain.h"

#include "desktop.h"
#include "settingsstore.h"

#include <QAction>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <limits>

namespace {

const QString Application = QStringLiteral("Specklet");
const QString Section = QStringLiteral("Settings");
// The screen cast's restore token, beside the window's twelve values.
const QString ScreenGrantKey = QStringLiteral("ScreenCastToken");
// The lens's keys, beside the twelve: each is written once it is on, or when the store had it,
// so that a store that never had them keeps just the twelve. "Resized" says that Width and Height
// are a size the user gave the window; without it they are the size of the design, whatever the
// frame they were measured with, and the window opens at its design size.
const QString ResizedKey = QStringLiteral("Resized");
const QString WholePixelsKey = QStringLiteral("WholePixels");
const QString PixelGridKey = QStringLiteral("PixelGrid");
const QString FollowKey = QStringLiteral("FollowPointer");
const QString SaveFolderKey = QStringLiteral("SaveFolder");

// A missing key gives the default in its written form, which then goes through the same reading;
// a text that does not convert gives the default too.
float readSingle(const SettingsStore &store, const QString &key, float byDefault)
{
    return singleFromText(store.read(key, textFromSingle(byDefault))).value_or(byDefault);
}

std::int16_t readInt16(const SettingsStore &store, const QString &key, std::int16_t byDefault)
{
    return int16FromText(store.read(key, textFromInt16(byDefault))).value_or(byDefault);
}

bool readBoolean(const SettingsStore &store, const QString &key, bool byDefault)
{
    return booleanFromText(store.read(key, textFromBoolean(byDefault))).value_or(byDefault);
}

// The stored block's corner decides, as it does everywhere else: the right and bottom follow it
// (setBlockCorner), so stored ones that disagree cannot make a capture as large as the
// disagreement. A corner so far right or down that a whole block would not fit the coordinates
// stands for no block at all.
void keepBlock(std::int16_t &x1, std::int16_t &y1)
{
    constexpr int Last = std::numeric_limits<std::int16_t>::max() - 31;
    if (x1 > Last || y1 > Last)
        x1 = y1 = -32;
}

} // namespace

void fMain::restoreSettings()
{
    const SettingsStore store(Application, Section);

    // Each value takes effect before the next is read: the width's and height's defaults are the
    // window's size as the earlier keys left it.
    m_storedTop = readSingle(store, QStringLiteral("Top"), 0);
    m_storedLeft = readSingle(store, QStringLiteral("Left"), 0);
    setTop(m_storedTop);
    setLeft(m_storedLeft);
    const QString absent = QStringLiteral("\x01");
    for (const QString &key : {ResizedKey, WholePixelsKey, PixelGridKey, FollowKey})
        if (store.read(key, absent) != absent)
            m_storedLensKeys << key;
    if (readBoolean(store, ResizedKey, false)) {
        setWidth(readSingle(store, QStringLiteral("Width"), Width()));
        setHeight(readSingle(store, QStringLiteral("Height"), Height()));
    }
    keepOnScreen();

    // X2 and Y2 are written for the file's readers; the corner alone is read back.
    std::int16_t x1 = readInt16(store, QStringLiteral("X1"), -32);
    std::int16_t y1 = readInt16(store, QStringLiteral("Y1"), -32);
    keepBlock(x1, y1);
    setBlockCorner(x1, y1);

    // The zoom level alone: its change handler, which moves the focus and captures, is for the
    // user's changes. Start-up captures last, once everything is restored.
    const std::int16_t zoom = readInt16(store, QStringLiteral("Zoom"), 0);
    {
        const QSignalBlocker quiet(vZoom);
        vZoom->setValue(std::clamp<int>(zoom, vZoom->minimum(), vZoom->maximum()));
    }

    // On top is set by its command, which also raises the window; Auto Refresh is set at
    // once; followScreen() starts the watch of the block and the refresh timer when the window shows.
    if (readBoolean(store, QStringLiteral("OnTop"), false))
        mnuOnTop_Click();
    setAutoRefresh(readBoolean(store, QStringLiteral("Auto Refresh"), false));

    // The lens's switches; whole pixels takes effect with start-up's capture.
    m_wholePixels = readBoolean(store, WholePixelsKey, false);
    mnuWholePixels->setChecked(m_wholePixels);
    setPixelGrid(readBoolean(store, PixelGridKey, false));
    setFollowing(readBoolean(store, FollowKey, false));
    m_saveFolder = store.read(SaveFolderKey, QString());

    // It indexes the readout formats: the three classic ones, or all of them with More colour
    // formats on, which is read first; a format the switch does not offer is out of range.
    restoreColourSettings(store);
    ColourState = std::clamp<std::int16_t>(readInt16(store, QStringLiteral("ColourState"), 0), 0,
                                           std::int16_t(colourFormatCount() - 1));
    colourFormatRestored();

    // Before the first grab, which may ask for the screen: a store without it just asks.
    if (platform::ScreenGrant *grant = platform::desktop().screenGrant())
        grant->setGrant(store.read(ScreenGrantKey, QString()));
}

void fMain::saveSettings()
{
    // All twelve at every close, changed or not; they reach the file together when the store
    // closes.
    SettingsStore store(Application, Section);
    // Where the platform never says where the window is (Wayland), the place read at start-up is
    // kept for a later run on a desktop that does, instead of a made-up one.
    const bool placed = platform::desktop().knowsWindowPlacement();
    store.write(QStringLiteral("Top"), textFromSingle(placed ? Top() : m_storedTop));
    store.write(QStringLiteral("Left"), textFromSingle(placed ? Left() : m_storedLeft));
    store.write(QStringLiteral("Width"), textFromSingle(Width()));
    store.write(QStringLiteral("Height"), textFromSingle(Height()));
    store.write(QStringLiteral("X1"), textFromInt16(m_capture.X1));
    store.write(QStringLiteral("Y1"), textFromInt16(m_capture.Y1));
    store.write(QStringLiteral("X2"), textFromInt16(m_capture.X2));
    store.write(QStringLiteral("Y2"), textFromInt16(m_capture.Y2));
    store.write(QStringLiteral("Zoom"), textFromInt16(std::int16_t(vZoom->value())));
    store.write(QStringLiteral("OnTop"), textFromBoolean(m_onTop));
    store.write(QStringLiteral("Auto Refresh"), textFromBoolean(m_autoRefresh));
    store.write(QStringLiteral("ColourState"), textFromInt16(ColourState));
    saveColourSettings(store);
    const auto writeLensSwitch = [&](const QString &key, bool on) {
        if (on || m_storedLensKeys.contains(key))
            store.write(key, textFromBoolean(on));
    };
    writeLensSwitch(ResizedKey, width() > smallestSize().width() || height() > smallestSize().height());
    writeLensSwitch(WholePixelsKey, m_wholePixels);
    writeLensSwitch(PixelGridKey, m_pixelGrid);
    writeLensSwitch(FollowKey, m_following);
    if (!m_saveFolder.isEmpty())
        store.write(SaveFolderKey, m_saveFolder);
    // Only where the desktop granted something: elsewhere the file keeps just the twelve.
    if (const platform::ScreenGrant *grant = platform::desktop().screenGrant(); grant && !grant->grant().isEmpty())
        store.write(ScreenGrantKey, grant->grant());
}
