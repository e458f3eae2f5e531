// SPDX-License-Identifier: MIT
// specklet-bare [--tracking [--grab X,Y]]: the least a Qt Widgets program does to put a window on
// the screen, a QLabel with one line of text. Start-up times of Specklet are given relative to it.
// With --tracking the label is the size of the zoomed view and receives every pointer move over
// it, and does nothing with them: the floor for the probe's cost per move. With --grab as well it
// reads the 32 x 32 block at X, Y of the screen with one XGetImage on each move: the floor for
// following the pointer.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPoint>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

class Label : public QLabel
{
public:
    using QLabel::QLabel;
    Display *display = nullptr;
    QPoint grab{-1, -1};

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (display) {
            XImage *image = XGetImage(display, DefaultRootWindow(display), grab.x(), grab.y(), 32, 32,
                                      AllPlanes, ZPixmap);
            if (image)
                XDestroyImage(image);
        }
        QLabel::mouseMoveEvent(event);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Label label(QStringLiteral("Specklet"));
    label.setWindowTitle(QStringLiteral("Bare window"));
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--tracking"))) {
        label.setFixedSize(128, 128);
        label.setMouseTracking(true);
    }
    if (const qsizetype at = args.indexOf(QStringLiteral("--grab")); at > 0 && at + 1 < args.size()) {
        const QStringList xy = args[at + 1].split(QLatin1Char(','));
        if (xy.size() == 2) {
            label.display = XOpenDisplay(nullptr);
            label.grab = QPoint(xy[0].toInt(), xy[1].toInt());
        }
    }
    label.show();
    const int status = app.exec();
    if (label.display)
        XCloseDisplay(label.display);
    return status;
}
