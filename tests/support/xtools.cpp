#include "xtools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testsupport {

namespace {
Display *display()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}
} // namespace

void syncX()
{
    QCoreApplication::processEvents();
    if (Display *d = display())
        XSync(d, False);
    QCoreApplication::processEvents();
}

QImage readScreen(const QRect &area)
{
    Display *d = display();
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

QByteArray runTool(const QString &program, const QStringList &arguments, bool *ok,
                   const QByteArray &input, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    bool good = process.waitForStarted(timeoutMs);
    if (good && !input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    // Keep the event loop turning: the tool may be waiting on us (a clipboard read, for one).
    QElapsedTimer timer;
    timer.start();
    while (good && process.state() != QProcess::NotRunning && timer.elapsed() < timeoutMs)
        QTest::qWait(5);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        good = false;
    }
    good = good && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = good;
    return process.readAllStandardOutput();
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
    Display *d = display();
    if (!d)
        return {};
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return {rx, ry};
}

} // namespace testsupport

#include <X11/extensions/XRes.h>
#include <QFile>
#include <unistd.h>

namespace testsupport {

int xResourceCount()
{
    Display *d = display();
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

} // namespace testsupport
