// SPDX-License-Identifier: MIT
#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QString>

// The pictures Specklet shows, compiled into the program as resources under ":/specklet/".
// Each call loads afresh; callers keep what they need.
namespace assets {

// The About box logo turns through a full circle in this many frames, 10 degrees apart.
inline constexpr int LogoFrameCount = 36;

// Hot spots, in pixels from the top-left of each 32x32 pointer picture.
// The drag pointer frames the 32x32 screen block whose top-left pixel is under the hot spot.
inline constexpr QPoint DragHotSpot{0, 0};
// The tip of the eyedropper.
inline constexpr QPoint ProbeHotSpot{0, 16};
// The tip of the pointing finger.
inline constexpr QPoint LinkHotSpot{5, 0};

// The main window icon: 32x32, with a 256x256 version for menus and docks.
QIcon mainIcon();
// The About box's window icon, 32x32.
QIcon aboutIcon();

// What the preview shows before anything has been captured: the logo's first frame, 32x32.
QImage startPicture();
// Frame i (0 .. LogoFrameCount - 1) of the turning logo, 32x32 on black; a null image otherwise.
QImage logoFrame(int i);

// The pointer pictures, 32x32 with transparency. The drag pointer uses only black and white, so
// it can also become a core X11 cursor (a source and a mask bitmap).
QImage dragPointerImage();
QImage probePointerImage();
QImage linkPointerImage();

// The same pictures as cursors with their hot spots.
QCursor dragCursor();
QCursor probeCursor();
QCursor linkCursor();

// 16x16 marks for the "position" (top-left corner) and "size" labels.
QPixmap positionGlyph();
QPixmap sizeGlyph();

// ":/specklet/" + file.
QString resourcePath(const QString &file);

} // namespace assets
