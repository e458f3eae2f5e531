// SPDX-License-Identifier: MIT
#include "pattern.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

namespace testsupport {

QRgb patternColour(int x, int y)
{
    return qRgb((x * 7 + y * 3) & 0xff, (x * 5 + y * 17 + 40) & 0xff, (x * 13 + y * 11 + 90) & 0xff);
}

QImage patternImage(const QRect &area)
{
    QImage image(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            image.setPixel(x, y, patternColour(area.x() + x, area.y() + y));
    return image;
}

QImage patternOnScreen(const QRect &area)
{
    return patternOnScreen(area, QGuiApplication::primaryScreen()->geometry().size());
}

QImage patternOnScreen(const QRect &area, const QSize &screen, int scale)
{
    QImage expected(area.size(), QImage::Format_RGB32);
    expected.fill(Qt::black);
    const QRect onScreen = area.intersected(QRect(QPoint(0, 0), screen));
    for (int y = onScreen.top(); y <= onScreen.bottom(); ++y)
        for (int x = onScreen.left(); x <= onScreen.right(); ++x)
            expected.setPixel(x - area.x(), y - area.y(), patternColour(x / scale, y / scale));
    return expected;
}

void addScreenAreaRows()
{
    QTest::addColumn<QRect>("area");
    QTest::newRow("inside") << QRect(100, 80, 32, 32);
    QTest::newRow("top-left block") << QRect(0, 0, 32, 32);
    QTest::newRow("last block") << QRect(992, 736, 32, 32);
    QTest::newRow("one past the right and bottom (MaxX, MaxY)") << QRect(993, 737, 32, 32);
    QTest::newRow("half beyond the left and top") << QRect(-16, -20, 32, 32);
    QTest::newRow("wholly beyond the right") << QRect(1100, 300, 32, 32);
    QTest::newRow("wholly beyond the top-left") << QRect(-64, -64, 32, 32);
    QTest::newRow("at the 16-bit end") << QRect(32767 - 31, 32767 - 31, 32, 32);
    QTest::newRow("not square") << QRect(500, 400, 61, 7);
}

QImage zoomedView(const QImage &preview, int z, int side)
{
    QImage view(side, side, QImage::Format_RGB32);
    const int source = 32 - 2 * z;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            view.setPixel(x, y, preview.pixel(z + x * source / side, z + y * source / side));
    return view;
}

std::optional<QPoint> findIn(const QImage &screen, const QImage &patch)
{
    for (int y = 0; y + patch.height() <= screen.height(); ++y) {
        for (int x = 0; x + patch.width() <= screen.width(); ++x) {
            bool match = true;
            for (int j = 0; match && j < patch.height(); ++j)
                match = std::equal(reinterpret_cast<const QRgb *>(patch.constScanLine(j)),
                                   reinterpret_cast<const QRgb *>(patch.constScanLine(j)) + patch.width(),
                                   reinterpret_cast<const QRgb *>(screen.constScanLine(y + j)) + x);
            if (match)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

QRgb gridLineColour(QRgb under)
{
    const bool light = (299 * qRed(under) + 587 * qGreen(under) + 114 * qBlue(under)) / 1000 >= 128;
    const auto shift = [light](int v) { return light ? v / 2 : v + (255 - v) / 2; };
    return qRgb(shift(qRed(under)), shift(qGreen(under)), shift(qBlue(under)));
}

} // namespace testsupport
