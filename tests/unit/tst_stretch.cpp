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
// for rows; where either pixel lies outside its image, the target keeps what it had.
QImage expected(QSize toSize, const QRect &target, const QImage &from, const QRect &source)
{
    QImage out(toSize, QImage::Format_RGB32);
    out.fill(Untouched);
    for (int dy = 0; dy < target.height(); ++dy)
        for (int dx = 0; dx < target.width(); ++dx) {
            const int tx = target.x() + dx, ty = target.y() + dy;
            const int sx = source.x() + dx * source.width() / target.width();
            const int sy = source.y() + dy * source.height() / target.height();
            if (out.rect().contains(tx, ty) && from.rect().contains(sx, sy))
                out.setPixel(tx, ty, from.pixel(sx, sy));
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

QTEST_GUILESS_MAIN(StretchTest)
#include "tst_stretch.moc"
