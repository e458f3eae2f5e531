// SPDX-License-Identifier: MIT
// specklet-baretimer [--grab X,Y]: the least a Qt program does to wake every 10 ms, as auto refresh
// does: a precise 10 ms QTimer on a QApplication with no window. With --grab, each tick reads one
// 32 x 32 block of the root window at (X, Y) with XGetImage, on a connection of its own as Specklet
// reads it. Specklet's CPU under auto refresh is given relative to it.
#include <QApplication>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    Display *display = nullptr;
    int x = 0, y = 0;
    if (args.size() == 3 && args[1] == QLatin1String("--grab")) {
        const QStringList at = args[2].split(QLatin1Char(','));
        x = at.value(0).toInt();
        y = at.value(1).toInt();
        display = XOpenDisplay(nullptr);
        if (!display) {
            std::fprintf(stderr, "specklet-baretimer: cannot open the display\n");
            return 1;
        }
    }
    QTimer timer;
    timer.setInterval(10);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!display)
            return;
        if (XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, 32, 32, AllPlanes,
                                      ZPixmap))
            XDestroyImage(image);
    });
    timer.start();
    const int status = app.exec();
    if (display)
        XCloseDisplay(display);
    return status;
}
