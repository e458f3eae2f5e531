// SPDX-License-Identifier: MIT
// Colour reduction: small pictures are painted with antialiasing and then reduced to a small
// palette, so that the 32x32 icons and the link pointer look right wherever only 16-colour icons do.

#include "generator.h"

#include <array>
#include <limits>
#include <vector>

namespace makeassets {
namespace {

// Distance between two colours as they would look composited, so that all fully transparent
// colours are the same and faint edge pixels are near transparent.
int colourDistance(QRgb a, QRgb b)
{
    const QRgb pa = qPremultiply(a);
    const QRgb pb = qPremultiply(b);
    const int dr = qRed(pa) - qRed(pb);
    const int dg = qGreen(pa) - qGreen(pb);
    const int db = qBlue(pa) - qBlue(pb);
    const int da = qAlpha(pa) - qAlpha(pb);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db + 3 * da * da;
}

int nearestIndex(QRgb colour, const QList<QRgb> &palette)
{
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < palette.size(); ++i) {
        const int d = colourDistance(colour, palette[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

} // namespace

// Maps every pixel to its nearest palette entry, without dithering: at this size dither is noise.
QImage toIndexed(const QImage &source, const QList<QRgb> &palette)
{
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    QImage indexed(argb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(palette);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            out[x] = uchar(nearestIndex(in[x], palette));
    }
    return indexed;
}

namespace {

// A palette of at most `size` entries for `source`: the drawing's own colours (kept exactly), and
// the rest chosen among its antialiased edge colours, farthest first, then settled by a few
// rounds of averaging.
QList<QRgb> reducedPalette(const QImage &source, const QList<QRgb> &fixed, int size)
{
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    std::vector<QRgb> pixels;
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        pixels.insert(pixels.end(), line, line + argb.width());
    }
    QList<QRgb> palette = fixed;
    while (palette.size() < size) {
        int worst = -1;
        int worstDistance = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const int d = colourDistance(pixels[i], palette[nearestIndex(pixels[i], palette)]);
            if (d > worstDistance) {
                worstDistance = d;
                worst = int(i);
            }
        }
        if (worst < 0 || worstDistance < 60)
            break;
        palette.append(pixels[size_t(worst)]);
    }
    for (int round = 0; round < 6; ++round) {
        std::vector<std::array<qint64, 5>> sums(size_t(palette.size()), {0, 0, 0, 0, 0});
        for (QRgb c : pixels) {
            const QRgb p = qPremultiply(c);
            auto &s = sums[size_t(nearestIndex(c, palette))];
            s[0] += qRed(p);
            s[1] += qGreen(p);
            s[2] += qBlue(p);
            s[3] += qAlpha(p);
            s[4] += 1;
        }
        for (int i = int(fixed.size()); i < palette.size(); ++i) {
            const auto &s = sums[size_t(i)];
            if (s[4] == 0)
                continue;
            const auto mean = [&](int k) { return int((s[size_t(k)] + s[4] / 2) / s[4]); };
            palette[i] = qUnpremultiply(qRgba(mean(0), mean(1), mean(2), mean(3)));
        }
    }
    return palette;
}

} // namespace

QImage reduced(const QImage &source, const QList<QRgb> &fixed, int size)
{
    return toIndexed(source, reducedPalette(source, fixed, size));
}

} // namespace makeassets
