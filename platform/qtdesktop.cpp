#include "qtdesktop.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace platform {

WId QtDesktop::rootWindow() const
{
    return 0; // QScreen::grabWindow's name for the whole screen
}

QSize QtDesktop::screenSize() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry().size() : QSize();
}

ScreenPixels QtDesktop::grabWindowArea(WId window, bool, const QRect &area)
{
    ScreenPixels result;
    if (area.isEmpty())
        return result;
    result.pixels = QImage(area.size(), QImage::Format_RGB32);
    result.pixels.fill(Qt::black);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return result;
    // Only the part that lies on the screen is asked for; the rest stays black.
    const QRect bounds = window ? QRect(QPoint(0, 0), area.bottomRight() + QPoint(1, 1))
                                : QRect(QPoint(0, 0), screenSize());
    const QRect visible = area.intersected(bounds);
    if (visible.isEmpty())
        return result;
    const QImage shot = screen->grabWindow(window, visible.x(), visible.y(), visible.width(),
                                           visible.height()).toImage();
    QPainter painter(&result.pixels);
    painter.drawImage(visible.topLeft() - area.topLeft(), shot);
    return result;
}

ScreenPoint QtDesktop::cursorPos() const
{
    const QPoint pos = QCursor::pos();
    return {pos.x(), pos.y()};
}

bool QtDesktop::confinePointer(QWidget *, const EdgeRect &, const QImage &, QPoint)
{
    return false;
}

void QtDesktop::releasePointer()
{
}

} // namespace platform
