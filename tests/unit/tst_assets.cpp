// SPDX-License-Identifier: MIT
// The committed pictures: the GIF frames' block structure (the About box and the preview rely on
// plain single-image GIFs), the icons' palettes, and the pointers' shapes against their hot spots.

#include "assets.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QtTest>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace {

QByteArray resourceBytes(const QString &file)
{
    QFile f(assets::resourcePath(file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString frameFile(int i)
{
    return QStringLiteral("logo%1.gif").arg(i, 2, 10, QLatin1Char('0'));
}

// What giflib finds in a GIF.
struct GifContents
{
    QString error; // empty if giflib read the whole file, and the file ends at its trailer
    QByteArray version;
    QSize screen;
    int globalTableEntries = 0; // 0: no global colour table
    QList<QRect> images;
    bool transparency = false;
    bool applicationExtension = false;
};

GifContents readGif(const QByteArray &gif)
{
    struct Source
    {
        const QByteArray &bytes;
        qsizetype at = 0;
    } source{gif};
    const InputFunc read = [](GifFileType *file, GifByteType *into, int wanted) {
        auto *from = static_cast<Source *>(file->UserData);
        const int n = int(std::min<qsizetype>(wanted, from->bytes.size() - from->at));
        std::memcpy(into, from->bytes.constData() + from->at, size_t(n));
        from->at += n;
        return n;
    };

    GifContents found;
    int error = 0;
    GifFileType *file = DGifOpen(&source, read, &error);
    if (!file) {
        found.error = QString::fromLatin1(GifErrorString(error));
        return found;
    }
    if (DGifSlurp(file) != GIF_OK) {
        found.error = QString::fromLatin1(GifErrorString(file->Error));
    } else {
        // giflib stops at the trailer; anything after it would be ignored by some readers and
        // shown by others.
        if (source.at != gif.size())
            found.error = QStringLiteral("data after the trailer");
        // The header's own signature: giflib 5.2 reports GIF87a for these GIF89a files.
        found.version = gif.left(6);
        found.screen = QSize(file->SWidth, file->SHeight);
        found.globalTableEntries = file->SColorMap ? file->SColorMap->ColorCount : 0;
        const auto lookAt = [&](const ExtensionBlock *blocks, int count) {
            for (int i = 0; i < count; ++i)
                found.applicationExtension |= blocks[i].Function == APPLICATION_EXT_FUNC_CODE;
        };
        for (int i = 0; i < file->ImageCount; ++i) {
            const SavedImage &image = file->SavedImages[i];
            found.images.append(QRect(image.ImageDesc.Left, image.ImageDesc.Top, image.ImageDesc.Width,
                                      image.ImageDesc.Height));
            GraphicsControlBlock control;
            if (DGifSavedExtensionToGCB(file, i, &control) == GIF_OK)
                found.transparency |= control.TransparentColor != NO_TRANSPARENT_COLOR;
            lookAt(image.ExtensionBlocks, image.ExtensionBlockCount);
        }
        lookAt(file->ExtensionBlocks, file->ExtensionBlockCount);
    }
    DGifCloseFile(file, &error);
    return found;
}

bool opaque(const QImage &image, QPoint p)
{
    return qAlpha(image.pixel(p)) == 255;
}

// `image` turned clockwise by `degrees` about its centre, on black.
QImage turned(const QImage &image, qreal degrees)
{
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    p.translate(centre);
    p.rotate(degrees);
    p.translate(-centre);
    p.drawImage(0, 0, image);
    return out;
}

qint64 squaredDifference(const QImage &a, const QImage &b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int dr = qRed(p) - qRed(q);
            const int dg = qGreen(p) - qGreen(q);
            const int db = qBlue(p) - qBlue(q);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    return sum;
}

// A GIF with the blocks that must not appear in the logo frames: a looping animation of two
// frames with a transparent colour, and a comment.
QByteArray animatedGif()
{
    QByteArray gif("GIF89a");
    gif.append("\x02\x00\x01\x00\x80\x00\x00", 7); // 2x1 screen, 2-entry colour table
    gif.append("\x00\x00\x00\xff\xff\xff", 6);
    gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    gif.append("\x21\xfe\x01\x2c\x00", 5); // comment holding 0x2c
    for (int frame = 0; frame < 2; ++frame) {
        gif.append("\x21\xf9\x04\x01\x0a\x00\x00\x00", 8); // transparent index 0
        gif.append("\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00", 10);
        // Code size 2, one 2-byte sub-block: clear, 0, 1, end (3 bits each).
        gif.append("\x02\x02\x44\x0a\x00", 5);
    }
    gif.append('\x3b');
    return gif;
}

} // namespace

class TestAssets : public QObject
{
    Q_OBJECT

private slots:
    void gifReadSeesEveryBlock();
    void logoGifsAreSingleStillImages_data();
    void logoGifsAreSingleStillImages();
    void logoTurnsThroughAFullCircle();
    void startPictureIsTheFirstFrame();
    void smallPalettes_data();
    void smallPalettes();
    void iconsAtTheirSizes();
    void pointers_data();
    void pointers();
    void pointerTipsAtHotSpots_data();
    void pointerTipsAtHotSpots();
    void dragPointerFramesItsBlock();
    void glyphs_data();
    void glyphs();
};

void TestAssets::gifReadSeesEveryBlock()
{
    const GifContents found = readGif(animatedGif());
    QCOMPARE(found.error, QString());
    QCOMPARE(found.images.size(), 2);
    QVERIFY(found.transparency);
    QVERIFY(found.applicationExtension);

    QByteArray cut = animatedGif();
    cut.chop(3);
    QVERIFY(!readGif(cut).error.isEmpty());
    QVERIFY(!readGif(animatedGif() + '\0').error.isEmpty());
}

void TestAssets::logoGifsAreSingleStillImages_data()
{
    QTest::addColumn<QString>("file");
    for (int i = 0; i < assets::LogoFrameCount; ++i)
        QTest::newRow(qPrintable(frameFile(i))) << frameFile(i);
    QTest::newRow("start.gif") << QStringLiteral("start.gif");
}

void TestAssets::logoGifsAreSingleStillImages()
{
    QFETCH(QString, file);
    const QByteArray gif = resourceBytes(file);
    QVERIFY2(!gif.isEmpty(), qPrintable(file));
    const GifContents found = readGif(gif);
    QCOMPARE(found.error, QString());
    QCOMPARE(found.version, QByteArray("GIF89a"));
    QCOMPARE(found.screen, QSize(32, 32));
    QCOMPARE(found.globalTableEntries, 256);
    QCOMPARE(found.images, QList<QRect>{QRect(0, 0, 32, 32)});
    QVERIFY(!found.transparency);
    QVERIFY(!found.applicationExtension);
}

void TestAssets::logoTurnsThroughAFullCircle()
{
    QList<QImage> frames;
    for (int i = 0; i < assets::LogoFrameCount; ++i) {
        const QImage frame = assets::logoFrame(i);
        QCOMPARE(frame.size(), QSize(32, 32));
        frames.append(frame.convertToFormat(QImage::Format_RGB32));
    }
    QVERIFY(assets::logoFrame(-1).isNull());
    QVERIFY(assets::logoFrame(assets::LogoFrameCount).isNull());

    for (int i = 0; i < frames.size(); ++i) {
        for (int j = i + 1; j < frames.size(); ++j)
            QVERIFY2(frames[i] != frames[j], qPrintable(QStringLiteral("frames %1 and %2 are the same").arg(i).arg(j)));
    }

    // Each frame must look most like the first frame turned by ten degrees per frame, all in
    // the same direction.
    QList<QImage> turnings;
    for (int k = 0; k < assets::LogoFrameCount; ++k)
        turnings.append(turned(frames[0], 10.0 * k));
    const auto closestTurn = [&](const QImage &frame) {
        qsizetype best = 0;
        for (qsizetype k = 1; k < turnings.size(); ++k) {
            if (squaredDifference(frame, turnings[k]) < squaredDifference(frame, turnings[best]))
                best = k;
        }
        return int(best);
    };
    const int direction = closestTurn(frames[1]) == 1 ? 1 : -1;
    for (int i = 0; i < frames.size(); ++i) {
        const int expected = (direction * i + assets::LogoFrameCount) % assets::LogoFrameCount;
        const int closest = closestTurn(frames[i]);
        QVERIFY2(closest == expected,
                 qPrintable(QStringLiteral("frame %1 looks like the first turned by %2 degrees, not %3")
                                .arg(i).arg(10 * closest).arg(10 * expected)));
    }
}

void TestAssets::startPictureIsTheFirstFrame()
{
    const QImage start = assets::startPicture();
    QCOMPARE(start.size(), QSize(32, 32));
    QCOMPARE(start.convertToFormat(QImage::Format_RGB32),
             assets::logoFrame(0).convertToFormat(QImage::Format_RGB32));
}

void TestAssets::smallPalettes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("maxColours");
    QTest::newRow("main icon") << QStringLiteral("icon.png") << QSize(32, 32) << 16;
    QTest::newRow("about icon") << QStringLiteral("about.png") << QSize(32, 32) << 16;
    QTest::newRow("link pointer") << QStringLiteral("link.png") << QSize(32, 32) << 16;
    QTest::newRow("drag pointer") << QStringLiteral("drag.png") << QSize(32, 32) << 3;
}

// These have to work where only 16-colour icons do, so the files themselves must be palette
// images with no more colours than that.
void TestAssets::smallPalettes()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(int, maxColours);
    QImageReader reader(assets::resourcePath(file));
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), size);
    QCOMPARE(reader.imageFormat(), QImage::Format_Indexed8); // a palette image
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(file + QStringLiteral(": ") + reader.errorString()));
    QVERIFY2(image.colorCount() <= maxColours, qPrintable(QStringLiteral("%1 colours").arg(image.colorCount())));
}

void TestAssets::iconsAtTheirSizes()
{
    const QIcon main = assets::mainIcon();
    const QList<QSize> sizes = main.availableSizes();
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY2(std::any_of(sizes.begin(), sizes.end(), [](QSize s) { return s.width() >= 128 && s.height() == s.width(); }),
             "no large square version for menus and docks");
    QCOMPARE(main.pixmap(QSize(32, 32)).size(), QSize(32, 32));

    const QIcon about = assets::aboutIcon();
    QVERIFY(about.availableSizes().contains(QSize(32, 32)));

    // The two windows must be told apart in a task bar.
    const QImage a = main.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage b = about.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    }
    QVERIFY2(differing > 32 * 32 / 4, qPrintable(QStringLiteral("only %1 pixels differ").arg(differing)));
}

void TestAssets::pointers_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QCursor>("cursor");
    QTest::addColumn<QPoint>("hotSpot");
    QTest::newRow("drag") << assets::dragPointerImage() << assets::dragCursor() << assets::DragHotSpot;
    QTest::newRow("probe") << assets::probePointerImage() << assets::probeCursor() << assets::ProbeHotSpot;
    QTest::newRow("link") << assets::linkPointerImage() << assets::linkCursor() << assets::LinkHotSpot;
}

void TestAssets::pointers()
{
    QFETCH(QImage, image);
    QFETCH(QCursor, cursor);
    QFETCH(QPoint, hotSpot);
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
    QCOMPARE(cursor.hotSpot(), hotSpot);
    QVERIFY2(opaque(image, hotSpot), "the hot spot is not on the drawing");
}

void TestAssets::pointerTipsAtHotSpots_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QPoint>("tip");
    QTest::addColumn<QPoint>("outward"); // the way the tip points
    QTest::newRow("probe") << assets::probePointerImage() << assets::ProbeHotSpot << QPoint(-1, 0);
    QTest::newRow("link") << assets::linkPointerImage() << assets::LinkHotSpot << QPoint(0, -1);
}

// Nothing of the drawing may reach further in the pointing direction than the hot spot, and what
// reaches as far must be the tip itself, not some other part of the drawing.
void TestAssets::pointerTipsAtHotSpots()
{
    QFETCH(QImage, image);
    QFETCH(QPoint, tip);
    QFETCH(QPoint, outward);
    const int tipReach = QPoint::dotProduct(tip, outward);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPoint p(x, y);
            if (qAlpha(image.pixel(p)) == 0)
                continue;
            const int reach = QPoint::dotProduct(p, outward);
            QVERIFY2(reach <= tipReach, qPrintable(QStringLiteral("(%1,%2) is beyond the tip").arg(x).arg(y)));
            if (reach == tipReach)
                QVERIFY2((p - tip).manhattanLength() <= 2,
                         qPrintable(QStringLiteral("(%1,%2) is as far out as the tip").arg(x).arg(y)));
        }
    }
}

// The drag pointer outlines exactly the 32x32 block under it, in black and white only with no
// partial transparency, so that it can also be made a two-colour X11 cursor.
void TestAssets::dragPointerFramesItsBlock()
{
    const QImage image = assets::dragPointerImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    int thickness = 0;
    while (thickness < 16 && opaque(image, QPoint(thickness, 16)))
        ++thickness;
    QVERIFY2(thickness >= 1 && thickness <= 3, qPrintable(QStringLiteral("frame %1 pixels thick").arg(thickness)));

    bool black = false;
    bool white = false;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb c = image.pixel(x, y);
            const bool inFrame = std::min({x, y, 31 - x, 31 - y}) < thickness;
            const QString where = QStringLiteral("(%1,%2)").arg(x).arg(y);
            QVERIFY2(qAlpha(c) == (inFrame ? 255 : 0), qPrintable(where));
            if (!inFrame)
                continue;
            QVERIFY2(c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255), qPrintable(where));
            black = black || c == qRgb(0, 0, 0);
            white = white || c == qRgb(255, 255, 255);
        }
    }
    QVERIFY(black && white);
}

void TestAssets::glyphs_data()
{
    QTest::addColumn<QPixmap>("glyph");
    QTest::newRow("position") << assets::positionGlyph();
    QTest::newRow("size") << assets::sizeGlyph();
}

void TestAssets::glyphs()
{
    QFETCH(QPixmap, glyph);
    QCOMPARE(glyph.size(), QSize(16, 16));
    const QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            drawn += qAlpha(image.pixel(x, y)) != 0;
    }
    // Marks on a clear ground, so they sit on any label background.
    QVERIFY(drawn > 0 && drawn < 16 * 16);
}

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
