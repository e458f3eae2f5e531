// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include <functional>

// The layout of two monitors side by side that the X.Org and GNOME sessions start with two: 1024 x
// 768, and 800 x 600 right of it, top edges level, so that below the smaller one lies no monitor.
namespace testsupport::sidebyside {

inline constexpr QRect Left(0, 0, 1024, 768);
inline constexpr QRect Right(1024, 0, 800, 600);
inline const QList<QRect> Monitors{Left, Right};

// The areas a grab of the layout is read at, as rows of a QRect column "area": on either monitor,
// across the seam (also partly below the smaller one), where no monitor is, at the corners and past
// the right edge. `monitor` is what the rows call one ("screen" on X11).
void addAreaRows(const char *monitor);

// What `area` of the layout shows, where each monitor shows `part` of itself (in layout
// coordinates) as `shows(monitor, part)` draws it: black where no monitor is.
QImage layoutImage(const QRect &area, const std::function<QImage(const QRect &monitor, const QRect &part)> &shows);

} // namespace testsupport::sidebyside
