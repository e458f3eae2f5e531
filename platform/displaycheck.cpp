// SPDX-License-Identifier: MIT
#include "displaycheck.h"

#include "x11display.h"

#include <QByteArray>
#include <QCoreApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace platform {

QString displayProblem()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Without a choice Qt takes X11 unless a Wayland session is there to take.
    const bool x11 = platform == "xcb" || (platform.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    if (!x11)
        return {};
    const QByteArray name = qgetenv("DISPLAY");
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (!failed)
        return {};
    if (name.isEmpty())
        return QCoreApplication::translate("platform", "cannot open the display: DISPLAY is not set");
    return QCoreApplication::translate("platform", "cannot open the display \"%1\"")
        .arg(QString::fromLocal8Bit(name));
}

bool displayCanDrawWindows()
{
    // Qt's windows take the screen's default visual.
    Display *display = X11Display::qtDisplay();
    if (!display)
        return true;
    const int cls = DefaultVisual(display, DefaultScreen(display))->c_class;
    return cls == TrueColor || cls == DirectColor;
}

} // namespace platform
