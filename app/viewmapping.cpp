// SPDX-License-Identifier: MIT
#include "viewmapping.h"

#include "units.h"

#include <algorithm>
#include <cstdint>

namespace {

// The first device pixel (from the target's start) of source pixel `i` along one axis: the least d
// with floor(d * sourceLength / targetLength) >= i.
int firstDevice(qint64 i, qint64 sourceLength, qint64 targetLength)
{
    return int((i * targetLength + sourceLength - 1) / sourceLength);
}

} // namespace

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
    if (!target.contains(device) || source.isEmpty())
        return std::nullopt;
    const qint64 dx = device.x() - target.x();
    const qint64 dy = device.y() - target.y();
    return QPoint(source.x() + int(dx * source.width() / target.width()),
                  source.y() + int(dy * source.height() / target.height()));
}

QRect ViewMapping::squareOf(QPoint pixel) const
{
    const qint64 i = pixel.x() - source.x();
    const qint64 j = pixel.y() - source.y();
    if (source.isEmpty() || target.isEmpty() || i < 0 || j < 0 || i >= source.width() || j >= source.height())
        return {};
    const int left = firstDevice(i, source.width(), target.width());
    const int right = firstDevice(i + 1, source.width(), target.width());
    const int top = firstDevice(j, source.height(), target.height());
    const int bottom = firstDevice(j + 1, source.height(), target.height());
    return QRect(target.x() + left, target.y() + top, right - left, bottom - top);
}

int ViewMapping::smallestSquare() const
{
    if (source.isEmpty() || target.isEmpty())
        return 0;
    return std::min(target.width() / source.width(), target.height() / source.height());
}
