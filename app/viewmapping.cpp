// SPDX-License-Identifier: MIT
#include "viewmapping.h"

#include "stretch.h"
#include "units.h"

#include <algorithm>
#include <cstdint>

ViewMapping ViewMapping::of(QSize view, QSize preview, int zoom, bool wholePixels)
{
    // The source's side is worked out as the view has always done it: 2z in 16 bits, the
    // subtraction in single precision, the result to the nearest whole number.
    const float twoZ = float(std::int16_t(2 * zoom));
    const int sw = units::roundHalfEven(float(preview.width()) - twoZ);
    const int sh = units::roundHalfEven(float(preview.height()) - twoZ);
    ViewMapping mapping{QRect(0, 0, view.width(), view.height()), QRect(zoom, zoom, sw, sh)};
    if (!wholePixels || sw <= 0 || sh <= 0)
        return mapping;
    const int side = std::min(view.width() / sw, view.height() / sh);
    if (side < 1)
        return mapping;
    const QSize drawn(sw * side, sh * side);
    mapping.target = QRect(QPoint((view.width() - drawn.width()) / 2, (view.height() - drawn.height()) / 2), drawn);
    return mapping;
}

std::optional<QPoint> ViewMapping::blockPixelAt(QPoint device) const
{
    return stretchSource(target, source, device);
}

QRect ViewMapping::squareOf(QPoint pixel) const
{
    return stretchTargetOf(target, source, QRect(pixel, QSize(1, 1)));
}

int ViewMapping::smallestSquare() const
{
    if (source.isEmpty() || target.isEmpty())
        return 0;
    return std::min(target.width() / source.width(), target.height() / source.height());
}
