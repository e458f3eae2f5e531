// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QRect>

#include <optional>

// Copies `source` area of `from` over `target` area of `to`, nearest neighbour and without any
// smoothing: target pixel d takes source pixel source.x + floor(d * source.width / target.width),
// and likewise for rows. Pixels of either area that lie outside their image are left alone.
// `to` must be Format_RGB32 or Format_ARGB32; `from` may have any format.
void stretchNearest(QImage &to, const QRect &target, const QImage &from, const QRect &source);

// The same mapping, but only the pixels of `target` that lie inside `only` are written: a part of
// a stretch comes out exactly as that part of the whole stretch.
void stretchNearest(QImage &to, const QRect &target, const QImage &from, const QRect &source, const QRect &only);

// The pixel of `source` that stretchNearest puts at `targetPixel`, or nothing when that lies outside
// `target` (or either area is empty).
std::optional<QPoint> stretchSource(const QRect &target, const QRect &source, QPoint targetPixel);

// The pixels of `target` that show source pixels `pixels` (a rectangle of them, in the source's
// coordinates, as stretchNearest maps them); empty where none of them does.
QRect stretchTargetOf(const QRect &target, const QRect &source, const QRect &pixels);
