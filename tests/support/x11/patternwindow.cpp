// SPDX-License-Identifier: MIT
#include "patternwindow.h"

#include "xtools.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTest>

namespace testsupport {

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
    m_devicePixels = false;
    m_image = patternImage(geometry());
    update();
}

void PatternWindow::showDevicePattern()
{
    m_devicePixels = true;
    update();
}

void PatternWindow::showColour(QColor colour)
{
    m_devicePixels = false;
    m_image = QImage(size(), QImage::Format_RGB32);
    m_image.fill(colour);
    update();
}

void PatternWindow::showImage(const QImage &image)
{
    m_image = image;
    update();
}

void PatternWindow::fillArea(const QRect &area, QColor colour)
{
    QPainter(&m_image).fillRect(area, colour);
    update(area);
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

void PatternWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_devicePixels) {
        // Made again whenever the window's size or scale has changed since.
        const qreal ratio = devicePixelRatio();
        const QSize device = (QSizeF(size()) * ratio).toSize();
        if (m_image.size() != device || m_image.devicePixelRatio() != ratio) {
            m_image = patternImage(QRect(QPoint(0, 0), device));
            m_image.setDevicePixelRatio(ratio);
        }
        painter.drawImage(QPoint(0, 0), m_image);
        return;
    }
    painter.drawImage(event->rect().topLeft(), m_image, event->rect());
}

} // namespace testsupport
