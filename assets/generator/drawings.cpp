// SPDX-License-Identifier: MIT
// The drawings. Small pictures are either pixel art (rows of characters, one per pixel) or painted
// with antialiasing and reduced to a small palette. icon.svg is written by hand: keep it in
// step with paintMainIcon().

#include "generator.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace makeassets {
namespace {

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

} // namespace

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

namespace {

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

} // namespace

QList<QRgb> logoFramePalette()
{
    return logo::framePalette();
}

QImage logoFrame(int i, const QList<QRgb> &palette)
{
    return logo::frame(i, palette);
}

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

namespace {

// ---------------------------------------------------------------------------------------------
// Pointers

constexpr QRgb Black = 0xff000000;
constexpr QRgb White = 0xffffffff;

} // namespace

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

namespace {

// ---------------------------------------------------------------------------------------------
// Label glyphs, 16x16: a block outline in ink with a pale face, the part that matters in blue.

const ArtPalette GlyphPalette = {
    {'.', Clear}, {'K', 0xff3b4452}, {'f', 0xffdbe7f6}, {'A', 0xff1f74db}};

} // namespace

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

} // namespace makeassets
