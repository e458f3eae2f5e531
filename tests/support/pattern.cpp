// SPDX-License-Identifier: MIT
#include "pattern.h"

#include "xtools.h"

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

QImage zoomedView(const QImage &preview, int z, int side)
{
    QImage view(side, side, QImage::Format_RGB32);
    const int source = 32 - 2 * z;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            view.setPixel(x, y, preview.pixel(z + x * source / side, z + y * source / side));
    return view;
}

PatternWindow::PatternWindow(const QRect &geometry, bool backdrop, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint
                          | (backdrop ? Qt::WindowStaysOnBottomHint : Qt::X11BypassWindowManagerHint))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(geometry);
    showPattern();
}

void PatternWindow::showPattern()
{
    m_image = patternImage(geometry());
    update();
}

void PatternWindow::showColour(QColor colour)
{
    m_image = QImage(size(), QImage::Format_RGB32);
    m_image.fill(colour);
    update();
}

void PatternWindow::showImage(const QImage &image)
{
    m_image = image;
    update();
}

bool PatternWindow::showAndWait()
{
    show();
    if (!QTest::qWaitForWindowExposed(this))
        return false;
    repaintAndSync();
    return true;
}

void PatternWindow::repaintAndSync()
{
    repaint();
    syncX();
}

void PatternWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

} // namespace testsupport
