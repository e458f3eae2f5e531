// The committed pictures: the GIF frames' block structure (the About box and the preview rely on
// plain single-image GIFs), the icons' palettes, and the pointers' shapes against their hot spots.

#include "assets.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <optional>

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

// What a walk over a GIF's blocks finds.
struct GifBlocks
{
    QString error; // empty if the walk reached the trailer, and the file ends there
    QByteArray signature;
    QSize screen;
    bool globalTable = false;
    int globalTableEntries = 0;
    QList<QRect> images;
    bool transparency = false;
    bool applicationExtension = false;
};

GifBlocks walkGif(const QByteArray &gif)
{
    GifBlocks found;
    qsizetype at = 0;
    const auto have = [&](qsizetype n) { return at + n <= gif.size(); };
    const auto byte = [&](qsizetype i) { return uchar(gif.at(i)); };
    const auto word = [&](qsizetype i) { return int(byte(i) | byte(i + 1) << 8); };
    const auto skipSubBlocks = [&]() {
        while (have(1)) {
            const int n = byte(at++);
            if (n == 0)
                return true;
            if (!have(n))
                return false;
            at += n;
        }
        return false;
    };

    if (!have(13)) {
        found.error = QStringLiteral("shorter than a header");
        return found;
    }
    found.signature = gif.left(6);
    found.screen = QSize(word(6), word(8));
    const int packed = byte(10);
    found.globalTable = packed & 0x80;
    at = 13;
    if (found.globalTable) {
        found.globalTableEntries = 2 << (packed & 7);
        at += 3 * found.globalTableEntries;
    }
    while (have(1)) {
        const int introducer = byte(at++);
        if (introducer == 0x3b) {
            if (at != gif.size())
                found.error = QStringLiteral("data after the trailer");
            return found;
        }
        if (introducer == 0x21) {
            if (!have(1))
                break;
            const int label = byte(at++);
            if (label == 0xf9) {
                if (!have(3) || byte(at) != 4) {
                    found.error = QStringLiteral("malformed graphic control extension");
                    return found;
                }
                if (byte(at + 1) & 1)
                    found.transparency = true;
            } else if (label == 0xff) {
                found.applicationExtension = true;
            }
            if (!skipSubBlocks())
                break;
        } else if (introducer == 0x2c) {
            if (!have(9))
                break;
            found.images.append(QRect(word(at), word(at + 2), word(at + 4), word(at + 6)));
            const int imagePacked = byte(at + 8);
            at += 9;
            if (imagePacked & 0x80)
                at += 3 * (2 << (imagePacked & 7));
            at += 1; // LZW minimum code size
            if (!skipSubBlocks())
                break;
        } else {
            found.error = QStringLiteral("unknown block 0x%1 at offset %2").arg(introducer, 2, 16, QLatin1Char('0')).arg(at - 1);
            return found;
        }
    }
    found.error = QStringLiteral("ends before the trailer");
    return found;
}

struct PngHeader
{
    QSize size;
    int colourType = -1;
    std::optional<int> paletteEntries;
};

// Reads IHDR and PLTE from a PNG file; nullopt if it is not a well-formed chunk sequence.
std::optional<PngHeader> readPngHeader(const QByteArray &png)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(signature))
        return std::nullopt;
    PngHeader header;
    qsizetype at = signature.size();
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        const char *data = png.constData() + at + 8;
        if (at + 12 + qsizetype(length) > png.size())
            return std::nullopt;
        if (type == "IHDR" && length == 13) {
            header.size = QSize(int(qFromBigEndian<quint32>(data)), int(qFromBigEndian<quint32>(data + 4)));
            header.colourType = uchar(data[9]);
        } else if (type == "PLTE") {
            header.paletteEntries = int(length / 3);
        } else if (type == "IEND") {
            return header;
        }
        at += 12 + length;
    }
    return std::nullopt;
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

// A GIF with the blocks that must not appear in the logo frames, and a 0x2c byte inside an
// extension and inside image data, to make sure the walk follows the block structure.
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
        gif.append("\x02\x02\x2c\x01\x00", 5); // code size 2, one 2-byte sub-block
    }
    gif.append('\x3b');
    return gif;
}

} // namespace

class TestAssets : public QObject
{
    Q_OBJECT

private slots:
    void gifWalkSeesEveryBlock();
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

void TestAssets::gifWalkSeesEveryBlock()
{
    const GifBlocks found = walkGif(animatedGif());
    QCOMPARE(found.error, QString());
    QCOMPARE(found.images.size(), 2);
    QVERIFY(found.transparency);
    QVERIFY(found.applicationExtension);

    QByteArray cut = animatedGif();
    cut.chop(3);
    QVERIFY(!walkGif(cut).error.isEmpty());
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
    const GifBlocks found = walkGif(gif);
    QCOMPARE(found.error, QString());
    QCOMPARE(found.signature, QByteArray("GIF89a"));
    QCOMPARE(found.screen, QSize(32, 32));
    QVERIFY(found.globalTable);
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
    QTest::newRow("main icon") << QStringLiteral("specklet.png") << QSize(32, 32) << 16;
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
    const auto header = readPngHeader(resourceBytes(file));
    QVERIFY2(header, qPrintable(file + QStringLiteral(" is not a readable PNG")));
    QCOMPARE(header->size, size);
    QCOMPARE(header->colourType, 3); // palette
    QVERIFY(header->paletteEntries);
    QVERIFY2(*header->paletteEntries <= maxColours,
             qPrintable(QStringLiteral("%1 colours").arg(*header->paletteEntries)));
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
