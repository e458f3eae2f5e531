// SPDX-License-Identifier: MIT
#include "screencapture.h"

#include "desktop.h"

Picture GrabScreenArea(std::int16_t left, std::int16_t top, std::int16_t width, std::int16_t height)
{
    return GrabWindowArea(platform::desktop().rootWindow(), 0, left, top, width, height);
}

Picture GrabWindowArea(WId window, std::int16_t clientArea, std::int32_t left, std::int32_t top,
                       std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0)
        return {};
    platform::ScreenPixels grabbed =
        platform::desktop().grabWindowArea(window, clientArea == 0, QRect(left, top, width, height));
    return BitmapToPicture(grabbed.pixels, grabbed.palette);
}

Picture BitmapToPicture(const QImage &bitmap, const QList<QRgb> &palette)
{
    Picture picture = bitmap;
    if (!palette.isEmpty() && picture.format() == QImage::Format_Indexed8)
        picture.setColorTable(palette);
    return picture;
}

std::optional<std::int16_t> ColourPart(std::int32_t colour, std::int16_t part)
{
    // Truncating division keeps every step inside 32 bits for any input.
    const std::int32_t top = colour / 16777216;
    const std::int32_t third = (colour - top * 16777216) / 65536;
    const std::int32_t second = (colour - top * 16777216 - third * 65536) / 256;
    const std::int32_t low = colour - top * 16777216 - third * 65536 - second * 256;
    switch (part) {
    case 1: return std::int16_t(low);
    case 2: return std::int16_t(second);
    case 3: return std::int16_t(third);
    case 4: return std::int16_t(top);
    default: return std::nullopt;
    }
}
