// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <optional>

namespace testsupport {

// The colour the pattern has at screen pixel (x, y): every pixel of a 32 x 32 block differs from
// its neighbours, and red, green and blue all differ from one another.
QRgb patternColour(int x, int y);

// The pattern as it covers `area` of the screen.
QImage patternImage(const QRect &area);
// What a grab of `area` holds while the pattern covers the whole screen: the pattern where the
// area lies on the screen, black beyond its edges.
QImage patternOnScreen(const QRect &area);
// The same for a screen of `screen` device pixels that shows each pixel of the pattern as `scale`
// x `scale` device pixels (where Qt's idea of the screen is not in device pixels, as on Wayland).
QImage patternOnScreen(const QRect &area, const QSize &screen, int scale = 1);

// The areas every backend's grab test reads over a full-screen pattern on a 1024 x 768 screen, as
// rows of a QRect column "area": inside, the blocks at the edges a drag reaches, beyond each edge,
// at the 16-bit end, and not square. Where an area leaves the screen its picture is black there
// and still full size.
void addScreenAreaRows();

// Where `patch` lies in `screen` (both RGB32), pixel for pixel; none where it does not.
std::optional<QPoint> findIn(const QImage &screen, const QImage &patch);

// What the zoomed view (`side` x `side` pixels: 128 unscaled) shows of a 32 x 32 preview at zoom
// level z, worked out pixel by pixel on its own: each view pixel takes the nearest pixel of the
// preview's centre square.
QImage zoomedView(const QImage &preview, int z, int side = 128);

// A pixel grid line over colour `under`: each channel halfway to black on a light colour (luma,
// 0.299 R + 0.587 G + 0.114 B, of 128 or more), halfway to white on a dark one.
QRgb gridLineColour(QRgb under);

} // namespace testsupport
