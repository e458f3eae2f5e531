// SPDX-License-Identifier: MIT
#include "stretch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The first target pixel (counted from the target's start) that shows source pixel i (counted from
// the source's start) along one axis: the least d with floor(d * sourceLength / targetLength) >= i.
qint64 firstTarget(qint64 i, qint64 sourceLength, qint64 targetLength)
{
    return (i * targetLength + sourceLength - 1) / sourceLength;
}

} // namespace

void stretchNearest(QImage &to, const QRect &target, const QImage &from, const QRect &source)
{
    stretchNearest(to, target, from, source, target);
}

// Runs on every refresh tick over views of up to a million pixels, so each written pixel costs as
// little as it can: a target row is made only the first time its source row comes up, each source
// pixel filling its run of equal target pixels at once, and each following target row that shows
// the same source row is a copy of the row above.
void stretchNearest(QImage &to, const QRect &target, const QImage &from, const QRect &source, const QRect &only)
{
    if (target.isEmpty() || source.isEmpty() || to.isNull() || from.isNull())
        return;
    // What may be written: the part of `only` in the target and in the image.
    const QRect area = only.intersected(target).intersected(to.rect());
    if (area.isEmpty())
        return;
    const QImage src = (from.format() == QImage::Format_RGB32 || from.format() == QImage::Format_ARGB32)
        ? from
        : from.convertToFormat(QImage::Format_RGB32);
    const qint64 tw = target.width(), th = target.height();
    const qint64 sw = source.width(), sh = source.height();

    // The target columns from `area`'s left edge on, and the source columns they show: source
    // column i (from the source's start) covers target columns [firstTarget(i), firstTarget(i + 1)).
    // Source columns outside the source image leave their runs as they were; they lie at either
    // end, so the written columns form one span.
    const qint64 left = area.left() - target.x();
    const qint64 right = area.right() - target.x() + 1;   // one past the last
    const qint64 firstColumn = left * sw / tw;
    const qint64 lastColumn = (right - 1) * sw / tw;       // inclusive
    struct Run
    {
        int from;   // target column, from area.left()
        int length;
        int column; // source image column
    };
    std::vector<Run> runs;
    runs.reserve(std::size_t(lastColumn - firstColumn + 1));
    for (qint64 i = firstColumn; i <= lastColumn; ++i) {
        const qint64 sx = source.x() + i;
        const qint64 begin = std::max(firstTarget(i, sw, tw), left);
        const qint64 end = std::min(firstTarget(i + 1, sw, tw), right);
        if (sx < 0 || sx >= src.width() || begin >= end)
            continue;
        runs.push_back({int(begin - left), int(end - begin), int(sx)});
    }
    if (runs.empty())
        return;
    const int spanStart = runs.front().from;
    const std::size_t spanBytes = std::size_t(runs.back().from + runs.back().length - spanStart) * sizeof(QRgb);

    const QRgb *previous = nullptr;
    qint64 previousSy = -1;
    for (int ty = area.top(); ty <= area.bottom(); ++ty) {
        const qint64 sy = source.y() + (qint64(ty) - target.y()) * sh / th;
        if (sy < 0 || sy >= src.height())
            continue;
        auto *out = reinterpret_cast<QRgb *>(to.scanLine(ty)) + area.left();
        if (previous && sy == previousSy) {
            std::memcpy(out + spanStart, previous + spanStart, spanBytes);
        } else {
            const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(int(sy)));
            for (const Run &run : runs)
                std::fill_n(out + run.from, run.length, in[run.column]);
        }
        previous = out;
        previousSy = sy;
    }
}

std::optional<QPoint> stretchSource(const QRect &target, const QRect &source, QPoint targetPixel)
{
    if (target.isEmpty() || source.isEmpty() || !target.contains(targetPixel))
        return std::nullopt;
    const qint64 dx = targetPixel.x() - target.x();
    const qint64 dy = targetPixel.y() - target.y();
    return QPoint(source.x() + int(dx * source.width() / target.width()),
                  source.y() + int(dy * source.height() / target.height()));
}

QRect stretchTargetOf(const QRect &target, const QRect &source, const QRect &pixels)
{
    const QRect shown = pixels.intersected(source);
    if (target.isEmpty() || shown.isEmpty())
        return {};
    const qint64 tw = target.width(), th = target.height();
    const qint64 sw = source.width(), sh = source.height();
    const qint64 left = firstTarget(shown.left() - source.x(), sw, tw);
    const qint64 right = firstTarget(shown.right() + 1 - source.x(), sw, tw);
    const qint64 top = firstTarget(shown.top() - source.y(), sh, th);
    const qint64 bottom = firstTarget(shown.bottom() + 1 - source.y(), sh, th);
    return QRect(target.x() + int(left), target.y() + int(top), int(right - left), int(bottom - top));
}
