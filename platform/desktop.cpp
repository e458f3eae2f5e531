// SPDX-License-Identifier: MIT
#include "desktop.h"


#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QWidget>

namespace platform {

void Desktop::onScreenResized(QObject *context, std::function<void()> changed)
{
    // Qt's screens follow the monitors; the whole screen is their union.
    const auto follow = [context, changed](QScreen *screen) {
        QObject::connect(screen, &QScreen::virtualGeometryChanged, context, [changed] { changed(); });
    };
    for (QScreen *screen : QGuiApplication::screens())
        follow(screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, context, [follow, changed](QScreen *screen) {
        follow(screen);
        changed();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, context, [changed] { changed(); });
}

QList<Desktop::Monitor> Desktop::monitors() const
{
    QList<Monitor> list;
    for (const QScreen *screen : QGuiApplication::screens())
        list.append({screen->geometry(), screen->availableGeometry()});
    return list;
}

void Desktop::onScreenShown(QObject *context, std::function<void()> shown)
{
    // Where the screen is read directly, a grab shows it from the first.
    Q_UNUSED(context);
    Q_UNUSED(shown);
}

void Desktop::keepShown(QWidget *)
{
}

void Desktop::setStaysOnTop(QWidget *window, bool on)
{
    // On a shown window QWindow's flag is applied in place (on X11 as _NET_WM_STATE_ABOVE);
    // QWidget::setWindowFlag would hide the window, so it is used only before the first show.
    if (QWindow *handle = window->windowHandle(); handle && window->isVisible())
        handle->setFlag(Qt::WindowStaysOnTopHint, on);
    else
        window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

bool Desktop::watchArea(const QRect &, std::function<void()>)
{
    return false;
}

bool Desktop::takeChanges()
{
    return false;
}

bool Desktop::putOnScreen(QWidget *, QPoint, const QImage &)
{
    return false;
}

QImage Desktop::screenImage(QWidget *, QSize)
{
    return {};
}

bool Desktop::putScreenImage(QWidget *, QPoint, QSize)
{
    return false;
}

bool Desktop::findReleasedPointer(QObject *, std::function<void(std::optional<ScreenPoint>)>)
{
    return false;
}

bool Desktop::grabScreenAreaLater(const QRect &, QObject *, std::function<void(ScreenPixels)>)
{
    return false;
}

bool Desktop::watchPointer(QObject *, std::function<void(ScreenPoint)>)
{
    return false;
}

QString Desktop::pointerWatchUnavailable() const
{
    return QCoreApplication::translate("platform", "not on this desktop");
}

void Desktop::setSkipTaskbar(QWidget *, bool)
{
}

QMargins Desktop::frameMargins(QWidget *window)
{
    // What Qt last learnt of the frame: nothing before the window was first shown.
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

bool Desktop::clipboardHoldsOwnText(const QString &text) const
{
    // Without a way to ask the windowing system, the clipboard must at least read back what was
    // set; a clipboard that took nothing has no text at all, not even an empty one.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && data->text() == text;
}

} // namespace platform
