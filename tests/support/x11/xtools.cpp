// SPDX-License-Identifier: MIT
#include "xtools.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QColor>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace testsupport {

Display *qtDisplay()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}


void syncX()
{
    QCoreApplication::processEvents();
    if (Display *d = qtDisplay())
        XSync(d, False);
    QCoreApplication::processEvents();
}

QImage readScreen(const QRect &area)
{
    Display *d = qtDisplay();
    QImage out(area.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    if (!d)
        return out;
    XImage *image = XGetImage(d, DefaultRootWindow(d), area.x(), area.y(), area.width(),
                              area.height(), AllPlanes, ZPixmap);
    if (!image)
        return out;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            out.setPixel(x, y, qRgb((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff));
        }
    XDestroyImage(image);
    return out;
}

QImage pastedImage()
{
    bool ok = false;
    const QByteArray png = runTool(QStringLiteral("xclip"),
                                   {"-selection", "clipboard", "-t", "image/png", "-o"}, &ok);
    if (!ok)
        return {};
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

void xdotool(const QStringList &arguments)
{
    bool ok = false;
    runTool(QStringLiteral("xdotool"), arguments, &ok);
    QTest::qWait(20);
    syncX();
}

QPoint pointerPos()
{
    Display *d = qtDisplay();
    if (!d)
        return {};
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return {rx, ry};
}

unsigned long topLevelOf(unsigned long window, bool *framed)
{
    if (framed)
        *framed = false;
    Display *d = qtDisplay();
    Window w = Window(window);
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!d || !XQueryTree(d, w, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return w;
        if (framed)
            *framed = true;
        w = parent;
    }
}

QRect frameOnScreen(unsigned long window)
{
    const unsigned long top = topLevelOf(window);
    XWindowAttributes a;
    if (!top || !XGetWindowAttributes(qtDisplay(), Window(top), &a))
        return {};
    return QRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
}

QRect clientOnScreen(unsigned long window)
{
    Display *d = qtDisplay();
    XWindowAttributes a;
    Window child = 0;
    int x = 0, y = 0;
    if (!d || !XGetWindowAttributes(d, Window(window), &a)
        || !XTranslateCoordinates(d, Window(window), DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return {};
    return QRect(x, y, a.width, a.height);
}

bool isFramed(unsigned long window)
{
    // A window manager reparents the client into a frame first and maps the frame once it has
    // sized and placed it; before that the frame's geometry means nothing.
    bool framed = false;
    XWindowAttributes a;
    return topLevelOf(window, &framed) && framed && XGetWindowAttributes(qtDisplay(), Window(window), &a)
        && a.map_state == IsViewable;
}

QStringList netWmState(unsigned long window)
{
    // As xprop prints it: "_NET_WM_STATE(ATOM) = _NET_WM_STATE_ABOVE, _NET_WM_STATE_MODAL".
    const QString line = QString::fromLatin1(
        runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                          QStringLiteral("_NET_WM_STATE")})).trimmed();
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return {};
    QStringList states = line.mid(equals + 1).split(u',', Qt::SkipEmptyParts);
    for (QString &state : states)
        state = state.trimmed();
    return states;
}

void pressCloseBox(unsigned long window)
{
    Display *d = qtDisplay();
    if (!d)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // a pager or a task bar; openbox treats both alike
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(d);
}

PointerImage pointerImage()
{
    Display *d = qtDisplay();
    int event = 0, error = 0, major = 4, minor = 0;
    if (!d || !XFixesQueryExtension(d, &event, &error) || !XFixesQueryVersion(d, &major, &minor))
        return {};
    XFixesCursorImage *cursor = XFixesGetCursorImage(d);
    if (!cursor)
        return {};
    PointerImage result;
    // Premultiplied ARGB, one pixel in each long.
    result.image = QImage(cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < cursor->height; ++y)
        for (int x = 0; x < cursor->width; ++x)
            result.image.setPixel(x, y, QRgb(cursor->pixels[y * cursor->width + x]));
    result.hotSpot = QPoint(cursor->xhot, cursor->yhot);
    result.position = QPoint(cursor->x, cursor->y);
    XFree(cursor);
    return result;
}

QImage asTwoToneCursor(const QImage &picture)
{
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage shown(source.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const QRgb p = source.pixel(x, y);
            shown.setPixel(x, y, qAlpha(p) < 128 ? 0u : qGray(p) < 128 ? 0xff000000u : 0xffffffffu);
        }
    return shown;
}

} // namespace testsupport

#include <X11/extensions/XRes.h>
#include <QFile>
#include <unistd.h>

namespace testsupport {

int xResourceCount()
{
    Display *d = qtDisplay();
    if (!d)
        return -1;
    // Any resource of ours names our client; a throwaway pixmap would count itself, so use a
    // window that Qt made.
    const QWindowList windows = QGuiApplication::allWindows();
    XID own = 0;
    for (QWindow *w : windows)
        if (w->handle()) {
            own = w->winId();
            break;
        }
    if (!own)
        return -1;
    int types = 0;
    XResType *counts = nullptr;
    if (!XResQueryClientResources(d, own, &types, &counts))
        return -1;
    int total = 0;
    for (int i = 0; i < types; ++i)
        total += int(counts[i].count);
    XFree(counts);
    return total;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

QString growthOver(int rounds, const std::function<void(int)> &step)
{
    for (int i = 0; i < 200; ++i)
        step(i);
    QTest::qWait(20);
    syncX();
    const int resources = xResourceCount();
    const qint64 memory = residentBytes();
    for (int i = 0; i < rounds; ++i) {
        step(i);
        if (i % 500 == 0)
            QCoreApplication::processEvents(); // let windows repaint now and then
    }
    QTest::qWait(20);
    syncX();
    QStringList growth;
    if (resources < 0 || xResourceCount() != resources)
        growth << QStringLiteral("X resources %1 -> %2").arg(resources).arg(xResourceCount());
#if !defined(__SANITIZE_ADDRESS__)
    const qint64 grown = residentBytes() - memory;
    if (grown >= 512 * 1024)
        growth << QStringLiteral("resident memory +%1 bytes").arg(grown);
#else
    Q_UNUSED(memory);
#endif
    return growth.join(QStringLiteral(", "));
}

void moveTo(QPoint p)
{
    xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}

QString firstDifference(const QImage &shown, const QImage &expected)
{
    if (shown.size() != expected.size())
        return QStringLiteral("size %1 x %2, expected %3 x %4")
            .arg(shown.width()).arg(shown.height()).arg(expected.width()).arg(expected.height());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("device pixel %1, %2 is %3, expected %4")
                    .arg(x).arg(y).arg(QColor(shown.pixel(x, y)).name(), QColor(expected.pixel(x, y)).name());
    return {};
}

QPoint windowOnScreen(const QWidget &window)
{
    return clientOnScreen(window.winId()).topLeft();
}

QRect onScreen(const QWidget &widget, const QRect &area, qreal scale)
{
    const QWidget &window = *widget.window();
    const QPoint inWindow = widget.mapTo(&window, area.topLeft());
    return {windowOnScreen(window) + QPoint(qRound(inWindow.x() * scale), qRound(inWindow.y() * scale)),
            QSize(qRound(area.width() * scale), qRound(area.height() * scale))};
}

} // namespace testsupport
