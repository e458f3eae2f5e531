// SPDX-License-Identifier: MIT
#pragma once

#include "tools.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Small helpers for tests that look at the X server from outside the program under test.
namespace testsupport {

// Waits until the X server has handled every request sent so far (and Qt has flushed its own).
void syncX();

// The screen's pixels in `area`, read straight from the X server (independent of the code under
// test).
QImage readScreen(const QRect &area);

// What another program gets when it pastes the clipboard as a PNG (xclip); null when it gets
// nothing.
QImage pastedImage();

// Real input through the XTest extension, as xdotool sends it.
void xdotool(const QStringList &arguments);

// The pointer's position as the X server reports it.
QPoint pointerPos();

// The pointer image that the X server shows now (the XFixes extension's word), its hot spot
// within the image and where on the screen the hot spot is. A null image when it cannot be read.
struct PointerImage
{
    QImage image;
    QPoint hotSpot;
    QPoint position;
};
PointerImage pointerImage();

// `picture` as an X core cursor made from it shows it: opaque pixels black or white, the rest clear.
QImage asTwoToneCursor(const QImage &picture);

// Where the pointer goes through XTest, as a mouse moves it (motion of a device, not a warp).
void moveTo(QPoint p);

// Where two images first differ, as a failure message ("device pixel 3, 4 is #ffffff, expected
// #000000", or their sizes); empty when they are the same.
QString firstDifference(const QImage &shown, const QImage &expected);

} // namespace testsupport

// What the X server and the window manager have made of a window, asked of the server itself.
// Windows are X window ids (a QWidget's winId()). Everything here answers "nothing" (0, an
// empty rectangle or list, false) on a platform other than X11.
using Display = struct _XDisplay;

namespace testsupport {

// Qt's own connection to the X server, or nullptr when the program does not run on X11.
Display *qtDisplay();

// The window's ancestor that is a child of the root window: the frame a window manager put around
// it, or the window itself while it has none. `framed` tells which. 0 when the window is gone.
unsigned long topLevelOf(unsigned long window, bool *framed = nullptr);

// That top-level window's area on the screen, border included.
QRect frameOnScreen(unsigned long window);
// The window's own area on the screen.
QRect clientOnScreen(unsigned long window);
// The top-left corner of a top-level widget's own area on the screen, in device pixels.
QPoint windowOnScreen(const QWidget &window);
// `area` of `widget` (its own coordinates) on the screen in device pixels: Qt puts a widget at its
// place in the window times the scale, rounded, and gives it its size times the scale.
QRect onScreen(const QWidget &widget, const QRect &area, qreal scale);
// Whether the window manager has put a frame around the window and shown it.
bool isFramed(unsigned long window);

// The window's _NET_WM_STATE as the window manager keeps it, one atom name each.
QStringList netWmState(unsigned long window);

// Asks the window manager to close the window, as a click on its close box does
// (_NET_CLOSE_WINDOW; the manager then sends the window WM_DELETE_WINDOW).
void pressCloseBox(unsigned long window);

} // namespace testsupport

namespace testsupport {

// How many X resources (windows, pixmaps, GCs, cursors, ...) this process's connection holds.
int xResourceCount();

// Resident memory of this process, in bytes.
qint64 residentBytes();

// Runs `step` (given the round, from 0) `rounds` times, after as many warm-up rounds as it takes
// to fill the caches, and says what grew meanwhile: the X resources this process holds, and its
// resident memory by more than 512 KiB (not measured under AddressSanitizer, whose quarantine
// keeps freed memory; its leak checker covers that build). Empty when nothing grew.
QString growthOver(int rounds, const std::function<void(int)> &step);

} // namespace testsupport
