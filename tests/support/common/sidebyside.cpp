// SPDX-License-Identifier: MIT
#include "sidebyside.h"

#include <QPainter>
#include <QTest>

namespace testsupport::sidebyside {

void addAreaRows(const char *monitor)
{
    QTest::addColumn<QRect>("area");
    QTest::addRow("on the left %s", monitor) << QRect(500, 700, 32, 32);
    QTest::addRow("on the right %s", monitor) << QRect(1500, 100, 32, 32);
    QTest::addRow("across the seam") << QRect(1008, 300, 32, 32);
    QTest::addRow("across the seam, partly below the right %s", monitor) << QRect(1010, 590, 32, 32);
    QTest::addRow("below the right %s, on none", monitor) << QRect(1600, 700, 32, 32);
    QTest::addRow("the layout's bottom-right corner") << QRect(1792, 736, 32, 32);
    QTest::addRow("the right %s's bottom-right corner", monitor) << QRect(1792, 568, 32, 32);
    QTest::addRow("past the layout's right edge") << QRect(1800, 10, 32, 32);
}

QImage layoutImage(const QRect &area, const std::function<QImage(const QRect &monitor, const QRect &part)> &shows)
{
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (const QRect &monitor : Monitors) {
        const QRect part = area.intersected(monitor);
        if (!part.isEmpty()) // an empty source would stand for the whole picture
            painter.drawImage(part.topLeft() - area.topLeft(), shows(monitor, part));
    }
    return image;
}

} // namespace testsupport::sidebyside
