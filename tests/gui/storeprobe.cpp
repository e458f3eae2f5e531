/*
 * Gives the tests an outside view of the program: its settings file as raw bytes or parsed keys,
 * and its window as the X server reports it. The file functions all resolve their path through
 * storeFile(), so a test that passes the same folder throughout writes, reads and removes one
 * file. The window functions take an X window id and climb the window tree with topAncestor()
 * where the window manager's frame matters.
 */
#include "storeprobe.h"

#include "xtools.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <X11/Xlib.h>

namespace storeprobe {

namespace {

Display *display()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The client's ancestor that is a child of the root window (the client itself when unframed).
unsigned long topAncestor(unsigned long client, bool *framed)
{
    *framed = false;
    Display *d = display();
    Window w = Window(client);
    // Climbs one parent per round. A client inside one frame window takes two rounds: the first
    // sets framed, the second finds the root as parent and returns the frame. A failed query
    // returns 0 even if framed is already true, so callers test the result first.
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!d || !XQueryTree(d, w, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return w;
        *framed = true;
        w = parent;
    }
}

} // namespace

QString storeFile(const QString &configHome)
{
    const QString home = configHome.isEmpty() ? qEnvironmentVariable("XDG_CONFIG_HOME") : configHome;
    return home + QStringLiteral("/Specklet/Specklet.conf");
}

void writeStore(const QByteArray &contents, const QString &configHome)
{
    static int writes = 0;
    const QString name = storeFile(configHome);
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(name));
    file.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)).addSecs(++writes),
                     QFileDevice::FileModificationTime);
}

void removeStore(const QString &configHome)
{
    QFile::remove(storeFile(configHome));
}

QByteArray readStoreBytes(const QString &configHome)
{
    QFile file(storeFile(configHome));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QString> readStore(const QString &configHome)
{
    QMap<QString, QString> keys;
    bool inSection = false;
    for (const QByteArray &raw : readStoreBytes(configHome).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            inSection = line == QStringLiteral("[Settings]");
        } else if (inSection && line.contains(u'=')) {
            // Splits at the first equals sign, so a=b=c gives key a with value b=c; a repeated key
            // keeps its last value.
            const qsizetype equals = line.indexOf(u'=');
            keys.insert(line.left(equals), line.mid(equals + 1));
        }
    }
    return keys;
}

QRect frameOnScreen(unsigned long client)
{
    bool framed = false;
    const unsigned long w = topAncestor(client, &framed);
    XWindowAttributes a;
    if (!w || !XGetWindowAttributes(display(), Window(w), &a))
        return {};
    // The position already counts from the border's outer corner, but the width and height leave
    // the border out: 100 wide with a border of 1 gives 102.
    return QRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
}

QRect clientOnScreen(unsigned long client)
{
    Display *d = display();
    XWindowAttributes a;
    Window child = 0;
    int x = 0, y = 0;
    if (!d || !XGetWindowAttributes(d, Window(client), &a)
        || !XTranslateCoordinates(d, Window(client), DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return {};
    return QRect(x, y, a.width, a.height);
}

bool isFramed(unsigned long client)
{
    // A window manager reparents the client into a frame first and maps the frame once it has
    // sized and placed it; before that the frame's geometry means nothing.
    bool framed = false;
    XWindowAttributes a;
    // IsViewable means the client and all its ancestors are mapped, so testing the client also
    // covers the frame.
    return topAncestor(client, &framed) && framed && XGetWindowAttributes(display(), Window(client), &a)
        && a.map_state == IsViewable;
}

QString netWmState(unsigned long client)
{
    return QString::fromLatin1(testsupport::runTool(QStringLiteral("xprop"),
                                                    {QStringLiteral("-id"), QString::number(client),
                                                     QStringLiteral("_NET_WM_STATE")}));
}

} // namespace storeprobe
