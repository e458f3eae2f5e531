// SPDX-License-Identifier: MIT
// The nearest-neighbour stretch against a pixel-by-pixel reference of its mapping, including areas
// that reach beyond either image (whose pixels must be left alone) and sources it has to convert.
#include "stretch.h"

#include <QTest>

class StretchTest : public QObject
{
    Q_OBJECT

private slots:
    void matchesTheMapping_data();
    void matchesTheMapping();
    void aPartComesOutAsInTheWhole_data();
    void aPartComesOutAsInTheWhole();
    void targetOfSourcePixels_data();
    void targetOfSourcePixels();
};

namespace {

constexpr QRgb Untouched = 0xff123456;

// Every pixel differs from its neighbours, so a column or row taken from the wrong place shows.
QImage sourceImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) & 0xff, (x * 5 + y * 17) & 0xff, (x + y * 29) & 0xff));
    return image;
}

// Target pixel d takes source pixel source.x + floor(d * source.width / target.width), likewise
// for rows.
QPoint sourcePixel(const QRect &target, const QRect &source, int dx, int dy)
{
    return {source.x() + dx * source.width() / target.width(), source.y() + dy * source.height() / target.height()};
}

// Where either pixel lies outside its image, the target keeps what it had.
QImage expected(QSize toSize, const QRect &target, const QImage &from, const QRect &source)
{
    QImage out(toSize, QImage::Format_RGB32);
    out.fill(Untouched);
    for (int dy = 0; dy < target.height(); ++dy)
        for (int dx = 0; dx < target.width(); ++dx) {
            const int tx = target.x() + dx, ty = target.y() + dy;
            const QPoint s = sourcePixel(target, source, dx, dy);
            if (out.rect().contains(tx, ty) && from.rect().contains(s))
                out.setPixel(tx, ty, from.pixel(s));
        }
    return out;
}

} // namespace

void StretchTest::matchesTheMapping_data()
{
    QTest::addColumn<QSize>("toSize");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QSize>("fromSize");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<bool>("indexed");

    const QSize view(128, 128), preview(32, 32);
    QTest::newRow("zoom 0: 4 x") << view << QRect(0, 0, 128, 128) << preview << QRect(0, 0, 32, 32) << false;
    QTest::newRow("zoom 1: 30 over 128") << view << QRect(0, 0, 128, 128) << preview << QRect(1, 1, 30, 30) << false;
    QTest::newRow("zoom 15: 2 over 128") << view << QRect(0, 0, 128, 128) << preview << QRect(15, 15, 2, 2) << false;
    QTest::newRow("not square") << QSize(100, 40) << QRect(0, 0, 100, 40) << QSize(20, 20) << QRect(3, 5, 7, 13) << false;
    QTest::newRow("shrinking") << QSize(10, 10) << QRect(0, 0, 10, 10) << QSize(64, 64) << QRect(0, 0, 64, 64) << false;
    QTest::newRow("target inside a larger image") << QSize(50, 50) << QRect(10, 5, 20, 30) << preview << QRect(4, 4, 8, 8) << false;
    QTest::newRow("target beyond the top left") << view << QRect(-20, -7, 128, 128) << preview << QRect(0, 0, 32, 32) << false;
    QTest::newRow("target beyond the bottom right") << view << QRect(50, 90, 128, 128) << preview << QRect(0, 0, 32, 32) << false;
    QTest::newRow("source beyond the top left") << view << QRect(0, 0, 128, 128) << preview << QRect(-6, -3, 16, 16) << false;
    QTest::newRow("source beyond the bottom right") << view << QRect(0, 0, 128, 128) << preview << QRect(24, 20, 16, 16) << false;
    QTest::newRow("source wholly outside") << view << QRect(0, 0, 128, 128) << preview << QRect(40, 0, 8, 8) << false;
    QTest::newRow("target wholly outside") << view << QRect(130, 0, 64, 64) << preview << QRect(0, 0, 32, 32) << false;
    QTest::newRow("indexed source") << view << QRect(0, 0, 128, 128) << preview << QRect(8, 8, 16, 16) << true;
}

void StretchTest::matchesTheMapping()
{
    QFETCH(QSize, toSize);
    QFETCH(QRect, target);
    QFETCH(QSize, fromSize);
    QFETCH(QRect, source);
    QFETCH(bool, indexed);

    QImage from = sourceImage(fromSize);
    if (indexed)
        from = from.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QImage to(toSize, QImage::Format_RGB32);
    to.fill(Untouched);
    stretchNearest(to, target, from, source);
    QCOMPARE(to, expected(toSize, target, from, source));
}

void StretchTest::aPartComesOutAsInTheWhole_data()
{
    QTest::addColumn<QSize>("toSize");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QRect>("only");

    const QSize view(198, 198);
    const QRect whole(0, 0, 198, 198), zoom5(5, 5, 22, 22);
    QTest::newRow("one square inside") << view << whole << zoom5 << QRect(72, 81, 9, 9);
    QTest::newRow("starting and ending inside squares") << view << whole << zoom5 << QRect(3, 7, 50, 33);
    QTest::newRow("one device pixel") << view << whole << zoom5 << QRect(197, 0, 1, 1);
    QTest::newRow("reaching beyond the target") << view << QRect(10, 10, 150, 150) << zoom5 << QRect(0, 100, 198, 98);
    QTest::newRow("beyond the image") << view << whole << zoom5 << QRect(150, 150, 100, 100);
    QTest::newRow("the target partly off the image") << view << QRect(-30, -5, 198, 198) << QRect(0, 0, 32, 32) << QRect(0, 0, 40, 40);
    QTest::newRow("the source partly off the picture") << view << whole << QRect(-4, 20, 16, 16) << QRect(0, 0, 100, 198);
    QTest::newRow("shrinking") << QSize(20, 20) << QRect(0, 0, 20, 20) << QRect(0, 0, 32, 32) << QRect(5, 5, 7, 9);
    QTest::newRow("nothing") << view << whole << zoom5 << QRect();
    QTest::newRow("outside the target") << view << QRect(0, 0, 100, 100) << zoom5 << QRect(120, 0, 20, 20);
}

void StretchTest::aPartComesOutAsInTheWhole()
{
    // A part drawn over the result of another picture's stretch: inside the part the pixels of the
    // new picture's whole stretch, outside it the old ones, untouched.
    QFETCH(QSize, toSize);
    QFETCH(QRect, target);
    QFETCH(QRect, source);
    QFETCH(QRect, only);
    const QImage before = sourceImage({32, 32}).mirrored(true, false);
    const QImage after = sourceImage({32, 32});
    QImage to(toSize, QImage::Format_RGB32);
    to.fill(Untouched);
    stretchNearest(to, target, before, source);
    QImage expectedImage = to;
    const QImage whole = expected(toSize, target, after, source);
    for (int y = 0; y < toSize.height(); ++y)
        for (int x = 0; x < toSize.width(); ++x)
            if (only.contains(x, y) && whole.pixel(x, y) != Untouched)
                expectedImage.setPixel(x, y, whole.pixel(x, y));
    stretchNearest(to, target, after, source, only);
    QCOMPARE(to, expectedImage);
}

void StretchTest::targetOfSourcePixels_data()
{
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QRect>("source");
    QTest::newRow("4 x, at zoom 0") << QRect(0, 0, 128, 128) << QRect(0, 0, 32, 32);
    QTest::newRow("uneven squares, zoom 5") << QRect(0, 0, 198, 198) << QRect(5, 5, 22, 22);
    QTest::newRow("centred, not square") << QRect(7, 3, 101, 57) << QRect(2, 4, 13, 9);
    QTest::newRow("shrinking: some pixels nowhere") << QRect(0, 0, 10, 10) << QRect(0, 0, 32, 32);
}

void StretchTest::targetOfSourcePixels()
{
    // Each target pixel's source pixel, and every rectangle of source pixels against the target
    // pixels that the stretch maps to them; nothing outside the target.
    QFETCH(QRect, target);
    QFETCH(QRect, source);
    for (int y = target.top(); y <= target.bottom(); ++y)
        for (int x = target.left(); x <= target.right(); ++x)
            QCOMPARE(stretchSource(target, source, {x, y}), sourcePixel(target, source, x - target.x(), y - target.y()));
    for (const QPoint outside : {target.topLeft() - QPoint(1, 0), target.bottomRight() + QPoint(0, 1)})
        QVERIFY(!stretchSource(target, source, outside));
    const auto shows = [&](QPoint targetPixel, const QRect &pixels) {
        return pixels.contains(sourcePixel(target, source, targetPixel.x() - target.x(), targetPixel.y() - target.y()));
    };
    const QList<QRect> rects{QRect(source.topLeft(), QSize(1, 1)),
                             QRect(source.bottomRight(), QSize(1, 1)),
                             QRect(source.x() + 1, source.y() + 2, 3, 2),
                             source,
                             source.adjusted(-3, -3, 3, 3),
                             QRect(source.right() + 1, source.y(), 4, 4)};
    for (const QRect &pixels : rects) {
        QRect expectedRect;
        for (int y = target.top(); y <= target.bottom(); ++y)
            for (int x = target.left(); x <= target.right(); ++x)
                if (shows({x, y}, pixels))
                    expectedRect |= QRect(x, y, 1, 1);
        const QRect got = stretchTargetOf(target, source, pixels);
        QCOMPARE(got.isEmpty(), expectedRect.isEmpty());
        if (!expectedRect.isEmpty())
            QCOMPARE(got, expectedRect);
    }
}

QTEST_GUILESS_MAIN(StretchTest)
#include "tst_stretch.moc"
