// SPDX-License-Identifier: MIT
#include "displaycheck.h"

#include "x11display.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <optional>

namespace platform {

namespace {

// The value of one of Qt's own options (`-platform`, `-display`, also with two dashes) as Qt is
// going to take it from the command line: the last one given wins, and over the environment.
std::optional<QByteArray> qtOption(int argc, char *argv[], QByteArrayView name)
{
    std::optional<QByteArray> value;
    for (int i = 1; i + 1 < argc; ++i) {
        QByteArrayView argument(argv[i]);
        if (argument.startsWith("--"))
            argument = argument.sliced(1);
        if (argument == name)
            value = QByteArray(argv[++i]);
    }
    return value;
}

} // namespace

QString displayProblem(int argc, char *argv[])
{
    const QByteArray platform = qtOption(argc, argv, "-platform").value_or(qgetenv("QT_QPA_PLATFORM"));
    // Without a choice Qt takes X11 unless a Wayland session is there to take; a choice may carry
    // the platform's options after a colon.
    const bool x11 = platform == "xcb" || platform.startsWith("xcb:")
        || (platform.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    if (!x11)
        return {};
    const QByteArray name = qtOption(argc, argv, "-display").value_or(qgetenv("DISPLAY"));
    xcb_connection_t *connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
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
