// Draws every picture in this folder and writes it into the folder named on the command line.
//
// The pictures are committed and an ordinary build never runs this program. After changing a
// drawing, remake them from the top of the source tree with
//
//     cmake --build build --target specklet-make-assets
//     build/assets/specklet-make-assets assets /tmp/assets-sheet.png
//
// The optional second argument writes an enlarged contact sheet of everything on dark, light and
// checkered backgrounds; look at it before committing. specklet.svg is written by hand: keep it
// in step with paintMainIcon().
//
// Small pictures are either pixel art (drawn below as rows of characters) or painted with
// antialiasing and then reduced to a small palette: the 32x32 icons and the link pointer keep to
// 16 colours so that they look right wherever only 16-colour icons do. Qt cannot write GIF, so
// the logo frames go through the small encoder at the end of this file, and every frame is read
// back through Qt's GIF reader before it is written.

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "specklet-make-assets: %s\n", qPrintable(message));
    std::exit(1);
}

// ---------------------------------------------------------------------------------------------
// Colour reduction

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

QImage reduced(const QImage &source, const QList<QRgb> &fixed, int size = 16)
{
    return toIndexed(source, reducedPalette(source, fixed, size));
}

// ---------------------------------------------------------------------------------------------
// Pixel art: one string per row, one character per pixel.

using ArtPalette = std::vector<std::pair<char, QRgb>>;

QImage fromArt(const std::vector<const char *> &rows, const ArtPalette &palette)
{
    const int height = int(rows.size());
    const int width = int(qstrlen(rows.front()));
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const auto &entry : palette)
        table.append(entry.second);
    image.setColorTable(table);
    for (int y = 0; y < height; ++y) {
        if (int(qstrlen(rows[size_t(y)])) != width)
            fail(QStringLiteral("pixel art row %1 is not %2 wide").arg(y).arg(width));
        for (int x = 0; x < width; ++x) {
            const char c = rows[size_t(y)][x];
            int index = -1;
            for (size_t i = 0; i < palette.size(); ++i) {
                if (palette[i].first == c)
                    index = int(i);
            }
            if (index < 0)
                fail(QStringLiteral("pixel art uses unknown colour '%1'").arg(QLatin1Char(c)));
            image.setPixel(x, y, uint(index));
        }
    }
    return image;
}

QImage blankImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

constexpr QRgb Clear = 0x00000000;

// ---------------------------------------------------------------------------------------------
// Main icon: a magnifying glass over a grid of big pixels, the middle pixel picked out.

namespace icon {
constexpr QRgb Ink = 0xff27303b;        // rim, grid lines, outlines
constexpr QRgb Steel = 0xff5e6d80;      // the rim's band and the neck
constexpr QRgb RimLight = 0xffa9b7c8;   // glint on the rim
constexpr QRgb Grip = 0xff14a38b;
constexpr QRgb GripLight = 0xff5fd3bc;
constexpr QRgb Picked = 0xffffffff;     // frame around the picked pixel
// The pixels under the glass, running diagonally from top-left to bottom-right.
constexpr std::array<QRgb, 5> Pixels = {0xffffd166, 0xfff8965e, 0xffef476f, 0xff9b5de5, 0xff3a86ff};

constexpr QPointF Centre(13, 13);
constexpr qreal GlassRadius = 9.5;
constexpr qreal RimWidth = 2.5;
} // namespace icon

// Paints the icon into a size x size square. Coordinates are in units of a 32-pixel icon, laid out
// so that at 32 pixels the grid lines and the picked pixel fall on whole pixels. Larger sizes get
// thinner lines and some shading.
void paintMainIcon(QPainter &p, int size)
{
    using namespace icon;
    const bool fine = size > 32;
    const qreal unit = size / 32.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(unit, unit);

    const QPointF axis(M_SQRT1_2, M_SQRT1_2);
    const auto along = [&](qreal d) { return Centre + d * axis; };

    // Handle: a steel neck out of the rim, then the grip, both outlined.
    p.setPen(QPen(QColor(Ink), 4.4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(along(11), along(16.5));
    p.setPen(QPen(QColor(Steel), 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(along(11), along(16.5));
    p.setPen(QPen(QColor(Ink), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(along(16.5), along(21.8));
    p.setPen(QPen(QColor(Grip), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(along(16.5), along(21.8));
    if (fine) {
        const QPointF side(-M_SQRT1_2, M_SQRT1_2);
        p.setPen(QPen(QColor(GripLight), 1.1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(along(16.8) + 0.9 * side, along(21.2) + 0.9 * side);
    }

    // Glass: the big pixels with grid lines between them. At 32 pixels the cells are
    // [3,9) [10,16) [17,23) with lines in columns 9 and 16; the middle cell is centred on the lens.
    {
        p.save();
        QPainterPath disc;
        disc.addEllipse(Centre, GlassRadius + 1, GlassRadius + 1);
        p.setClipPath(disc);
        p.setPen(Qt::NoPen);
        p.fillRect(QRectF(0, 0, 26, 26), QColor(Ink));
        const qreal line = fine ? 0.5 : 1.0;
        const std::array<qreal, 4> edges = {-10.0, 9.0, 16.0, 40.0};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const qreal left = column == 0 ? edges[0] : edges[size_t(column)] + line;
                const qreal top = row == 0 ? edges[0] : edges[size_t(row)] + line;
                const qreal right = column == 2 ? edges[3] : edges[size_t(column) + 1];
                const qreal bottom = row == 2 ? edges[3] : edges[size_t(row) + 1];
                p.fillRect(QRectF(QPointF(left, top), QPointF(right, bottom)),
                           QColor(Pixels[size_t(row + column)]));
            }
        }
        // The picked pixel's frame.
        const QRectF picked(QPointF(9 + line, 9 + line), QPointF(16, 16));
        const qreal frame = fine ? 0.75 : 1.0;
        p.setPen(QPen(QColor(Picked), frame, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(picked.adjusted(frame / 2, frame / 2, -frame / 2, -frame / 2));
        if (fine) {
            // A soft reflection across the upper left of the glass.
            QPainterPath sheen;
            sheen.addEllipse(Centre, GlassRadius, GlassRadius);
            QPainterPath cut;
            cut.addEllipse(Centre + QPointF(2.2, 2.2), GlassRadius + 0.5, GlassRadius + 0.5);
            p.fillPath(sheen.subtracted(cut), QColor(255, 255, 255, 90));
        }
        p.restore();
    }

    // Rim: a steel band inside a dark outline, so it shows on dark and light ground alike, with a
    // glint on its upper left.
    const qreal outline = 1.0;
    const qreal bandRadius = GlassRadius + (RimWidth - outline) / 2;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(Ink), RimWidth));
    p.drawEllipse(Centre, GlassRadius + RimWidth / 2, GlassRadius + RimWidth / 2);
    p.setPen(QPen(QColor(Steel), RimWidth - outline));
    p.drawEllipse(Centre, bandRadius, bandRadius);
    if (fine) {
        p.setPen(QPen(QColor(RimLight), 0.7, Qt::SolidLine, Qt::RoundCap));
        const QRectF band(Centre - QPointF(bandRadius, bandRadius), QSizeF(2 * bandRadius, 2 * bandRadius));
        p.drawArc(band, 105 * 16, 60 * 16);
    }
    p.restore();
}

QImage mainIcon(int size)
{
    QImage image = blankImage(size);
    QPainter p(&image);
    paintMainIcon(p, size);
    p.end();
    if (size > 32)
        return image.convertToFormat(QImage::Format_ARGB32);
    using namespace icon;
    QList<QRgb> fixed = {Clear, Ink, Steel, Grip, Picked};
    for (QRgb c : Pixels)
        fixed.append(c);
    return reduced(image, fixed);
}

// ---------------------------------------------------------------------------------------------
// Logo: four big pixels of different colours, so that it never looks the same twice in a turn.

namespace logo {
// Clockwise from the top left.
constexpr std::array<QRgb, 4> Tiles = {0xffef476f, 0xffffd166, 0xff06d6a0, 0xff118ab2};

QRgb shade(QRgb c, qreal f)
{
    return qRgb(qRound(qRed(c) * f), qRound(qGreen(c) * f), qRound(qBlue(c) * f));
}

QRgb tint(QRgb c, qreal f)
{
    const auto up = [f](int v) { return qRound(v + (255 - v) * f); };
    return qRgb(up(qRed(c)), up(qGreen(c)), up(qBlue(c)));
}

// One palette for every frame: black, and each tile colour fading to black (what its antialiased
// edges on the black background become) and a little towards white (its lit edge).
QList<QRgb> framePalette()
{
    QList<QRgb> palette = {qRgb(0, 0, 0)};
    constexpr int Fades = 56;
    constexpr int Lights = 7;
    for (QRgb c : Tiles) {
        for (int i = 1; i <= Fades; ++i)
            palette.append(shade(c, qreal(i) / Fades));
        for (int i = 1; i <= Lights; ++i)
            palette.append(tint(c, 0.5 * i / Lights));
    }
    while (palette.size() < 256)
        palette.append(qRgb(255, 255, 255));
    return palette;
}

// The tiles about the origin, each `tile` wide with `gap` between them, lit from the top left.
void paintTiles(QPainter &p, qreal tile, qreal gap, qreal radius, qreal edge)
{
    const std::array<QPointF, 4> corners = {QPointF(-gap / 2 - tile, -gap / 2 - tile),
                                            QPointF(gap / 2, -gap / 2 - tile),
                                            QPointF(gap / 2, gap / 2),
                                            QPointF(-gap / 2 - tile, gap / 2)};
    p.setPen(Qt::NoPen);
    for (size_t i = 0; i < Tiles.size(); ++i) {
        const QRectF r(corners[i], QSizeF(tile, tile));
        p.setBrush(QColor(shade(Tiles[i], 0.72)));
        p.drawRoundedRect(r, radius, radius);
        p.setBrush(QColor(tint(Tiles[i], 0.45)));
        p.drawRoundedRect(r.adjusted(0, 0, -edge, -edge), radius, radius);
        p.setBrush(QColor(Tiles[i]));
        p.drawRoundedRect(r.adjusted(edge, edge, -edge, -edge), radius - edge / 2, radius - edge / 2);
    }
}

QImage frame(int i, const QList<QRgb> &palette)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(16, 16);
    p.rotate(10.0 * i); // clockwise on screen
    paintTiles(p, 10, 2, 2.2, 1);
    p.end();
    return toIndexed(image, palette);
}
} // namespace logo

// The About box's own window icon: the logo at rest, larger, on transparency.
QImage aboutIcon()
{
    QImage image = blankImage(32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(16, 16);
    logo::paintTiles(p, 13, 2, 3, 1);
    p.end();
    QList<QRgb> fixed = {Clear};
    for (QRgb c : logo::Tiles)
        fixed << c << logo::shade(c, 0.72) << logo::tint(c, 0.45);
    return reduced(image, fixed);
}

// ---------------------------------------------------------------------------------------------
// Pointers

constexpr QRgb Black = 0xff000000;
constexpr QRgb White = 0xffffffff;

// The drag pointer: a two-pixel band round the edge of the 32x32 block, in black and white
// dashes four pixels long with the colours swapped between the outer and the inner ring, so the
// block's edge shows on any background. Only black, white and clear, so it also works as a core
// X11 cursor.
QImage dragPointer()
{
    QImage image(32, 32, QImage::Format_Indexed8);
    image.setColorTable({Clear, Black, White});
    image.fill(0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int depth = std::min({x, y, 31 - x, 31 - y});
            if (depth > 1)
                continue;
            const bool dash = ((x / 4) + (y / 4)) % 2 != 0;
            image.setPixel(x, y, (dash != (depth == 1)) ? 2 : 1);
        }
    }
    return image;
}

// The probe pointer: an eyedropper lying up and to the right, its tip on pixel (0,16).
QImage probePointer()
{
    constexpr QRgb Glass = 0xffeef3f8;
    constexpr QRgb Liquid = 0xff2f7de1;
    constexpr QRgb Collar = 0xff6b7685;
    constexpr QRgb Bulb = 0xffd9394e;
    constexpr QRgb BulbLight = 0xffff8a98;

    QImage image = blankImage(32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Lay the dropper along the x axis from the tip, which sits on the tip pixel's centre.
    const QPointF tip(0.5, 16.5);
    const QPointF end(27.0, 4.0);
    p.translate(tip);
    p.rotate(qRadiansToDegrees(std::atan2(end.y() - tip.y(), end.x() - tip.x())));

    const QPen outline(QColor(Black), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Bulb.
    p.setPen(outline);
    p.setBrush(QColor(Bulb));
    p.drawRoundedRect(QRectF(19, -3.8, 10.2, 7.6), 3.8, 3.8);
    p.setPen(QPen(QColor(BulbLight), 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, -1.8), QPointF(26.8, -1.8));
    // Collar.
    p.setPen(outline);
    p.setBrush(QColor(Collar));
    p.drawRoundedRect(QRectF(16.5, -4.5, 3, 9), 1, 1);
    // Glass: a straight tube with a shoulder down to the narrow nozzle, as one outline.
    QPainterPath glass;
    glass.moveTo(16.5, -2.5);
    glass.lineTo(7.0, -2.5);
    glass.lineTo(5.0, -1.1);
    glass.lineTo(0.0, -0.5);
    glass.lineTo(0.0, 0.5);
    glass.lineTo(5.0, 1.1);
    glass.lineTo(7.0, 2.5);
    glass.lineTo(16.5, 2.5);
    glass.closeSubpath();
    p.setBrush(QColor(Glass));
    p.drawPath(glass);
    // The colour it has drawn up: the nozzle and the bottom of the tube.
    p.save();
    p.setClipPath(glass);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(Liquid));
    p.drawRect(QRectF(-1, -3, 11, 6));
    p.restore();
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    p.drawPath(glass);
    p.end();

    // The tip pixel is the hot spot: make sure it is solid, whatever the antialiasing made of it.
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    argb.setPixel(0, 16, Black);
    return argb;
}

// The link pointer: a pointing hand, fingertip at (5,0).
QImage linkPointer()
{
    // clang-format off
    const std::vector<const char *> rows = {
        "....KKKK........................",
        "...KWWWWK.......................",
        "...KWWWWK.......................",
        "...KWWWWK.......................",
        "...KWWWWK.......................",
        "...KWWWWK.......................",
        "...KWWWWK.......................",
        "...KWWWWKKKK....................",
        "...KWWWWKWWWKKKK................",
        "...KWWWWKWWWKWWWKKK.............",
        "...KWWWWKWWWKWWWKWWK............",
        "...KWWWWKWWWKWWWKWWWK...........",
        ".KKKWWWWKWWWKWWWKWWWK...........",
        "KWWKWWWWgWWWgWWWgWWWK...........",
        "KWWWKWWWWWWWWWWWWWWWK...........",
        "KWWWWKWWWWWWWWWWWWWWK...........",
        ".KWWWWWWWWWWWWWWWWWWK...........",
        ".KWWWWWWWWWWWWWWWWWWK...........",
        "..KWWWWWWWWWWWWWWWWWK...........",
        "..KWWWWWWWWWWWWWWWWWK...........",
        "...KWWWWWWWWWWWWWWWK............",
        "...KWWWWWWWWWWWWWWWK............",
        "....KWWWWWWWWWWWWWK.............",
        "....KWWWWWWWWWWWWWK.............",
        "....KKKKKKKKKKKKKKK.............",
        "....KgggggggggggggK.............",
        "....KgggggggggggggK.............",
        "....KKKKKKKKKKKKKKK.............",
        "................................",
        "................................",
        "................................",
        "................................",
    };
    // clang-format on
    return fromArt(rows, {{'.', Clear}, {'K', Black}, {'W', White}, {'g', 0xffb9c0c9}});
}

// ---------------------------------------------------------------------------------------------
// Label glyphs, 16x16: a block outline in ink with a pale face, the part that matters in blue.

const ArtPalette GlyphPalette = {
    {'.', Clear}, {'K', 0xff3b4452}, {'f', 0xffdbe7f6}, {'A', 0xff1f74db}};

// The block's top-left corner, pinned by a crosshair.
QImage positionGlyph()
{
    // clang-format off
    return fromArt({
        ".....A..........",
        ".....A..........",
        ".....A..........",
        ".....A..........",
        "................",
        "AAAA.AAAKKKKKKK.",
        ".....AffffffffK.",
        ".....AffffffffK.",
        ".....KffffffffK.",
        ".....KffffffffK.",
        ".....KffffffffK.",
        ".....KffffffffK.",
        ".....KffffffffK.",
        ".....KffffffffK.",
        ".....KKKKKKKKKK.",
        "................",
    }, GlyphPalette);
    // clang-format on
}

// The block with its width and height marked like a dimensioned drawing.
QImage sizeGlyph()
{
    // clang-format off
    return fromArt({
        "KKKKKKKKKK...A..",
        "KffffffffK..AAA.",
        "KffffffffK.AAAAA",
        "KffffffffK...A..",
        "KffffffffK...A..",
        "KffffffffK...A..",
        "KffffffffK...A..",
        "KffffffffK.AAAAA",
        "KffffffffK..AAA.",
        "KKKKKKKKKK...A..",
        "................",
        "..A....A........",
        ".AA....AA.......",
        "AAAAAAAAAA......",
        ".AA....AA.......",
        "..A....A........",
    }, GlyphPalette);
    // clang-format on
}

// ---------------------------------------------------------------------------------------------
// GIF89a writer: one image, a 256-entry global colour table, no extensions.

class BitPacker
{
public:
    void put(int code, int width)
    {
        m_pending |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_pending & 0xff));
            m_pending >>= 8;
            m_bits -= 8;
        }
    }

    QByteArray finish()
    {
        if (m_bits > 0)
            m_bytes.append(char(m_pending & 0xff));
        m_pending = 0;
        m_bits = 0;
        return m_bytes;
    }

private:
    quint32 m_pending = 0;
    int m_bits = 0;
    QByteArray m_bytes;
};

// Variable-width LZW as GIF uses it: codes grow from minCodeSize + 1 bits up to 12, and the table
// starts over (with a clear code) when it is full.
QByteArray lzwCompress(const std::vector<uchar> &indices, int minCodeSize)
{
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    constexpr int MaxCodes = 4096;

    std::unordered_map<quint32, int> table; // (prefix code << 8 | next index) -> code
    int nextCode = endCode + 1;
    int width = minCodeSize + 1;
    BitPacker out;
    out.put(clearCode, width);
    if (indices.empty()) {
        out.put(endCode, width);
        return out.finish();
    }

    int prefix = indices.front();
    for (size_t i = 1; i < indices.size(); ++i) {
        const int index = indices[i];
        const quint32 key = quint32(prefix) << 8 | quint32(index);
        const auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        out.put(prefix, width);
        table.emplace(key, nextCode++);
        // The decoder learns each code one step after we do, so it widens one code later.
        if (nextCode > (1 << width) && width < 12)
            ++width;
        if (nextCode == MaxCodes) {
            out.put(clearCode, width);
            table.clear();
            nextCode = endCode + 1;
            width = minCodeSize + 1;
        }
        prefix = index;
    }
    out.put(prefix, width);
    // Reading that last code completes one more table entry on the decoder's side.
    if (nextCode == (1 << width) && width < 12)
        ++width;
    out.put(endCode, width);
    return out.finish();
}

QByteArray encodeGif(const QImage &image)
{
    if (image.format() != QImage::Format_Indexed8 || image.colorCount() != 256)
        fail(QStringLiteral("GIF frames need a 256-colour table"));
    const auto put16 = [](QByteArray &bytes, int value) {
        bytes.append(char(value & 0xff));
        bytes.append(char((value >> 8) & 0xff));
    };

    QByteArray gif("GIF89a");
    // Logical screen: the image's size, then a global colour table of 2^(7+1) entries with
    // 8 bits per primary; background index 0; no pixel aspect ratio.
    put16(gif, image.width());
    put16(gif, image.height());
    gif.append(char(0xf7));
    gif.append(char(0));
    gif.append(char(0));
    for (QRgb c : image.colorTable()) {
        gif.append(char(qRed(c)));
        gif.append(char(qGreen(c)));
        gif.append(char(qBlue(c)));
    }
    // Image descriptor: the whole screen, no local colour table, not interlaced.
    gif.append(char(0x2c));
    put16(gif, 0);
    put16(gif, 0);
    put16(gif, image.width());
    put16(gif, image.height());
    gif.append(char(0));

    std::vector<uchar> indices;
    indices.reserve(size_t(image.width() * image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        indices.insert(indices.end(), line, line + image.width());
    }
    constexpr int MinCodeSize = 8;
    gif.append(char(MinCodeSize));
    const QByteArray data = lzwCompress(indices, MinCodeSize);
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - at);
        gif.append(char(n));
        gif.append(data.mid(at, n));
    }
    gif.append(char(0)); // end of image data
    gif.append(char(0x3b)); // trailer
    return gif;
}

// Reads `gif` back with Qt's GIF reader and fails unless it shows exactly `image`.
void checkGif(const QByteArray &gif, const QImage &image, const QString &what)
{
    QBuffer buffer;
    buffer.setData(gif);
    QImageReader reader(&buffer, "gif");
    const QImage decoded = reader.read().convertToFormat(QImage::Format_RGB32);
    if (decoded.isNull())
        fail(QStringLiteral("Qt cannot read back %1: %2").arg(what, reader.errorString()));
    if (decoded != image.convertToFormat(QImage::Format_RGB32))
        fail(QStringLiteral("%1 reads back with different pixels").arg(what));
}

// Exercises the encoder beyond what the small logo frames need: noise fills the code table (all
// widths up to 12 bits, then clear codes), and flat runs stress long strings.
void selfTestGifEncoder()
{
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.append(qRgb(i, 255 - i, (i * 37) & 0xff));
    QRandomGenerator random(20240521);
    for (const QSize size : {QSize(1, 1), QSize(7, 3), QSize(64, 64), QSize(200, 150)}) {
        for (int kind = 0; kind < 3; ++kind) {
            QImage image(size, QImage::Format_Indexed8);
            image.setColorTable(palette);
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    const uint noise = random.bounded(256u);
                    const uint value = kind == 0 ? noise : kind == 1 ? uint((x / 9 + y / 5) % 3) : (noise < 200 ? 0 : noise);
                    image.setPixel(x, y, value);
                }
            }
            checkGif(encodeGif(image), image, QStringLiteral("a %1x%2 test image").arg(size.width()).arg(size.height()));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Output

void writeFile(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(file.fileName()));
}

void writePng(const QDir &dir, const QString &name, const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        fail(QStringLiteral("cannot encode %1").arg(name));
    writeFile(dir, name, bytes);
}

QString frameName(int i)
{
    return QStringLiteral("logo%1.gif").arg(i, 2, 10, QLatin1Char('0'));
}

// Every picture enlarged eight times with hard pixel edges, each on dark, light and checkered
// ground, one picture to a row; the 256-pixel icon at its own size at the bottom.
void writeContactSheet(const QDir &dir, const QString &path)
{
    const QStringList singles = {QStringLiteral("specklet.png"), QStringLiteral("about.png"),
                                 QStringLiteral("drag.png"),     QStringLiteral("probe.png"),
                                 QStringLiteral("link.png"),     QStringLiteral("position.png"),
                                 QStringLiteral("size.png")};
    constexpr int Zoom = 8;
    constexpr int Cell = 32 * Zoom + 16;
    constexpr int FrameZoom = 4;
    constexpr int FrameCell = 32 * FrameZoom + 8;
    const int width = std::max(3 * Cell, 9 * FrameCell) + 16;
    const int height = int(singles.size()) * Cell + 4 * FrameCell + 256 + 16;
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(qRgb(120, 120, 120));
    QPainter p(&sheet);

    const auto ground = [&](const QRect &r, int kind) {
        if (kind == 0) {
            p.fillRect(r, QColor(24, 26, 30));
        } else if (kind == 1) {
            p.fillRect(r, QColor(250, 250, 250));
        } else {
            for (int y = r.top(); y <= r.bottom(); y += Zoom) {
                for (int x = r.left(); x <= r.right(); x += Zoom) {
                    const bool odd = ((x - r.left()) / Zoom + (y - r.top()) / Zoom) % 2;
                    p.fillRect(QRect(x, y, Zoom, Zoom).intersected(r),
                               odd ? QColor(96, 160, 96) : QColor(210, 120, 170));
                }
            }
        }
    };
    const auto load = [&](const QString &name) {
        const QImage image(dir.filePath(name));
        if (image.isNull())
            fail(QStringLiteral("cannot read back %1").arg(name));
        return image;
    };

    int y = 8;
    for (const QString &name : singles) {
        const QImage image = load(name);
        for (int kind = 0; kind < 3; ++kind) {
            const QRect r(8 + kind * Cell, y, 32 * Zoom, 32 * Zoom);
            ground(r, kind);
            p.drawImage(QRect(r.topLeft(), image.size() * Zoom), image);
        }
        y += Cell;
    }
    for (int i = 0; i < 36; ++i) {
        const QImage image = load(frameName(i));
        p.drawImage(QRect(8 + (i % 9) * FrameCell, y + (i / 9) * FrameCell, 32 * FrameZoom, 32 * FrameZoom), image);
    }
    y += 4 * FrameCell;
    const QImage large = load(QStringLiteral("specklet-256.png"));
    for (int kind = 0; kind < 3; ++kind) {
        const QRect r(8 + kind * 264, y, 256, 256);
        ground(r, kind);
        p.drawImage(r.topLeft(), large);
    }
    p.end();
    if (!sheet.save(path, "PNG"))
        fail(QStringLiteral("cannot write %1").arg(path));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: specklet-make-assets ASSETS_DIR [CONTACT_SHEET.png]\n");
        return 2;
    }
    const QDir dir(args.at(1));
    if (!dir.exists())
        fail(QStringLiteral("no such folder: %1").arg(args.at(1)));

    selfTestGifEncoder();

    writePng(dir, QStringLiteral("specklet.png"), mainIcon(32));
    writePng(dir, QStringLiteral("specklet-256.png"), mainIcon(256));
    writePng(dir, QStringLiteral("about.png"), aboutIcon());
    writePng(dir, QStringLiteral("drag.png"), dragPointer());
    writePng(dir, QStringLiteral("probe.png"), probePointer());
    writePng(dir, QStringLiteral("link.png"), linkPointer());
    writePng(dir, QStringLiteral("position.png"), positionGlyph());
    writePng(dir, QStringLiteral("size.png"), sizeGlyph());

    const QList<QRgb> palette = logo::framePalette();
    for (int i = 0; i < 36; ++i) {
        const QImage frame = logo::frame(i, palette);
        const QByteArray gif = encodeGif(frame);
        checkGif(gif, frame, frameName(i));
        writeFile(dir, frameName(i), gif);
    }

    if (args.size() == 3)
        writeContactSheet(dir, args.at(2));
    return 0;
}
