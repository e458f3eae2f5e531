// SPDX-License-Identifier: MIT
// What the generator writes: PNG through Qt, the logo's GIF frames through giflib (Qt cannot
// write GIF), and a contact sheet to look at before committing.

#include "generator.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <gif_lib.h>

#include <algorithm>
#include <vector>

namespace makeassets {
namespace {

// giflib hands the encoded bytes to this, a piece at a time.
int appendToBuffer(GifFileType *gif, const GifByteType *data, int size)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), size);
    return size;
}

} // namespace

QByteArray encodeGif(const QImage &image)
{
    if (image.format() != QImage::Format_Indexed8 || image.colorCount() != 256)
        fail(QStringLiteral("GIF frames need a 256-colour table"));

    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, appendToBuffer, &error);
    if (!gif)
        fail(QStringLiteral("giflib: %1").arg(QString::fromLatin1(GifErrorString(error))));
    // GIF89a, as every frame has always been, although a plain image needs nothing newer.
    EGifSetGifVersion(gif, true);

    ColorMapObject *colours = GifMakeMapObject(256, nullptr);
    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < 256; ++i)
        colours->Colors[i] = {GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])), GifByteType(qBlue(table[i]))};
    // The logical screen is the image: 8 bits per primary, background index 0; the image covers
    // it whole, with no local colour table and no interlacing.
    bool ok = EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, colours) == GIF_OK
        && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    GifFreeMapObject(colours); // giflib keeps a copy
    // giflib may mask the line in place, so it gets a copy rather than the image's own bytes.
    std::vector<GifPixelType> line(size_t(image.width()));
    for (int y = 0; ok && y < image.height(); ++y) {
        const uchar *pixels = image.constScanLine(y);
        std::copy(pixels, pixels + image.width(), line.begin());
        ok = EGifPutLine(gif, line.data(), image.width()) == GIF_OK;
    }
    if (!ok)
        error = gif->Error;
    // Closing writes the trailer, and frees the handle even when it fails.
    int closeError = 0;
    if (EGifCloseFile(gif, &closeError) != GIF_OK && ok) {
        ok = false;
        error = closeError;
    }
    if (!ok)
        fail(QStringLiteral("giflib: %1").arg(QString::fromLatin1(GifErrorString(error))));
    return bytes;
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

QString logoFrameName(int i)
{
    return QStringLiteral("logo%1.gif").arg(i, 2, 10, QLatin1Char('0'));
}

// Every picture enlarged eight times with hard pixel edges, each on dark, light and checkered
// ground, one picture to a row; the 256-pixel icon at its own size at the bottom.
void writeContactSheet(const QDir &dir, const QString &path)
{
    const QStringList singles = {QStringLiteral("icon.png"), QStringLiteral("about.png"),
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
        const QImage image = load(logoFrameName(i));
        p.drawImage(QRect(8 + (i % 9) * FrameCell, y + (i / 9) * FrameCell, 32 * FrameZoom, 32 * FrameZoom), image);
    }
    y += 4 * FrameCell;
    const QImage large = load(QStringLiteral("icon-256.png"));
    for (int kind = 0; kind < 3; ++kind) {
        const QRect r(8 + kind * 264, y, 256, 256);
        ground(r, kind);
        p.drawImage(r.topLeft(), large);
    }
    p.end();
    if (!sheet.save(path, "PNG"))
        fail(QStringLiteral("cannot write %1").arg(path));
}

} // namespace makeassets
