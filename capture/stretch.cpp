#include "stretch.h"

#include <vector>

void stretchNearest(QImage &to, const QRect &target, const QImage &from, const QRect &source)
{
    if (target.isEmpty() || source.isEmpty() || to.isNull() || from.isNull())
        return;
    const QImage src = (from.format() == QImage::Format_RGB32 || from.format() == QImage::Format_ARGB32)
        ? from
        : from.convertToFormat(QImage::Format_RGB32);

    // Column map computed once per call; -1 marks a source column outside the image.
    std::vector<int> columns(target.width());
    for (int d = 0; d < target.width(); ++d) {
        const int sx = source.x() + int(qint64(d) * source.width() / target.width());
        columns[d] = (sx >= 0 && sx < src.width()) ? sx : -1;
    }
    const int x0 = target.x();
    for (int d = 0; d < target.height(); ++d) {
        const int ty = target.y() + d;
        const int sy = source.y() + int(qint64(d) * source.height() / target.height());
        if (ty < 0 || ty >= to.height() || sy < 0 || sy >= src.height())
            continue;
        const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(sy));
        auto *out = reinterpret_cast<QRgb *>(to.scanLine(ty));
        for (int c = 0; c < target.width(); ++c) {
            const int tx = x0 + c;
            if (columns[c] >= 0 && tx >= 0 && tx < to.width())
                out[tx] = in[columns[c]];
        }
    }
}
