// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QList>
#include <QRgb>
#include <QWindow>

#include <cstdint>
#include <optional>

// Copies areas of the screen into pictures. A picture is a QImage: it owns its pixels and, when it
// is indexed, its palette (the colour table), and frees both with its last reference. Nothing here
// keeps state between calls.

using Picture = QImage;

// The area of the whole screen whose top-left pixel is (left, top). The result always has the full
// width and height; whatever of it lies beyond the screen is black.
Picture GrabScreenArea(std::int16_t left, std::int16_t top, std::int16_t width, std::int16_t height);

// The area of `window`, in the coordinates of its client area (clientArea non-zero) or of its outer
// frame (clientArea 0). On a 256-colour palette display the picture carries the palette as it was
// at the moment of the grab.
Picture GrabWindowArea(WId window, std::int16_t clientArea, std::int32_t left, std::int32_t top,
                       std::int32_t width, std::int32_t height);

// Binds a bitmap and its palette (empty for none) into one picture.
Picture BitmapToPicture(const QImage &bitmap, const QList<QRgb> &palette);

// Byte `part` (1 lowest to 4 highest) of a colour value, by truncating division, so a negative
// value gives parts that are zero or negative; nothing for any other part number.
std::optional<std::int16_t> ColourPart(std::int32_t colour, std::int16_t part);
