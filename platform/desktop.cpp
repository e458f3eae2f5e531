#include "desktop.h"

#include "qtdesktop.h"
#include "x11desktop.h"

#include <QGuiApplication>
#include <QWidget>

namespace platform {

void Desktop::setStaysOnTop(QWidget *window, bool on)
{
    // On a shown window QWindow's flag is applied in place (on X11 as _NET_WM_STATE_ABOVE);
    // QWidget::setWindowFlag would hide the window, so it is used only before the first show.
    if (QWindow *handle = window->windowHandle(); handle && window->isVisible())
        handle->setFlag(Qt::WindowStaysOnTopHint, on);
    else
        window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

void Desktop::setSkipTaskbar(QWidget *, bool)
{
}

Desktop &desktop()
{
    // Chosen once, for the platform the application runs on.
    static Desktop *const instance = [] () -> Desktop * {
        if (X11Desktop::isAvailable()) {
            static X11Desktop x11;
            return &x11;
        }
        static QtDesktop qt;
        return &qt;
    }();
    return *instance;
}

} // namespace platform
