// SPDX-License-Identifier: MIT
#include "x11desktop.h"

#include "x11clipboard.h"
#include "x11pointerwatch.h"
#include "x11rootwatch.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace platform {

bool X11Desktop::isAvailable()
{
    return X11Display::qtDisplay() != nullptr;
}

QString X11Desktop::displayProblem(const QByteArray &name)
{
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

bool X11Desktop::canDrawWindows()
{
    // Qt's windows take the screen's default visual.
    Display *display = X11Display::qtDisplay();
    if (!display)
        return true;
    const int cls = DefaultVisual(display, DefaultScreen(display))->c_class;
    return cls == TrueColor || cls == DirectColor;
}

X11Desktop::X11Desktop()
    : m_grabber(m_display)
    , m_pointer(m_display)
    , m_windowManager(m_display)
{
}

bool X11Desktop::watchPointer(QObject *context, std::function<void(ScreenPoint)> moved)
{
    delete m_pointerWatch;
    if (!moved)
        return true;
    // Selected only while someone follows the pointer: the raw motion of every move wakes the
    // program otherwise for nothing.
    m_pointerWatch = X11PointerWatch::create(DisplayString(m_display.display()), unsigned(m_display.root()), context);
    if (!m_pointerWatch)
        return false;
    QObject::connect(m_pointerWatch, &X11PointerWatch::moved, context,
                     [moved = std::move(moved)](QPoint p) { moved({p.x(), p.y()}); });
    return true;
}

QString X11Desktop::pointerWatchUnavailable() const
{
    // Qt has asked for the extension on its own connection already.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_display.connection(), &xcb_input_id);
    if (extension && extension->present)
        return {};
    return QCoreApplication::translate("platform", "the X server has no XInput 2");
}

WId X11Desktop::rootWindow() const
{
    return m_display.root();
}

QSize X11Desktop::screenSize() const
{
    return m_display.screenSize();
}

QList<Desktop::Monitor> X11Desktop::monitors() const
{
    // Where Qt sees fewer screens than the server lists monitors (Xinerama's classic screens,
    // which Qt takes for one as large as the root window), the server's list, cut to what Qt
    // leaves free of panels on the screen each lies on.
    QList<Monitor> own = Desktop::monitors();
    const QList<QRect> heads = m_display.heads();
    if (heads.size() <= own.size())
        return own;
    QList<Monitor> list;
    for (const QRect &head : heads) {
        for (const Monitor &screen : std::as_const(own)) {
            const QScreen *qt = QGuiApplication::screenAt(screen.geometry.center());
            const qreal ratio = qt ? qt->devicePixelRatio() : 1.0;
            const QRect logical(QPoint(qRound(head.x() / ratio), qRound(head.y() / ratio)),
                                QSize(qRound(head.width() / ratio), qRound(head.height() / ratio)));
            if (screen.geometry.intersects(logical)) {
                list.append({logical, logical.intersected(screen.available)});
                break;
            }
        }
    }
    return list.isEmpty() ? own : list;
}

void X11Desktop::onScreenResized(QObject *context, std::function<void()> changed)
{
    if (X11RootWatch *watch = m_display.rootWatch())
        QObject::connect(watch, &X11RootWatch::resized, context, [changed] { changed(); });
}

void X11Desktop::keepShown(QWidget *window)
{
    if (X11RootWatch *watch = m_display.rootWatch())
        watch->keepShown(window->windowHandle());
}

ScreenPixels X11Desktop::grabWindowArea(WId window, bool withFrame, const QRect &area)
{
    return m_grabber.grabWindowArea(window, withFrame, area);
}

bool X11Desktop::watchArea(const QRect &area, std::function<void()> changed)
{
    return m_grabber.watchArea(area, std::move(changed));
}

bool X11Desktop::takeChanges()
{
    return m_grabber.takeChanges();
}

namespace {

// Only a window that Qt has made and shows; its id is then the X window of its client area.
bool putsOnto(const QWidget *window)
{
    return window && window->isWindow() && window->isVisible() && window->testAttribute(Qt::WA_WState_Created);
}

} // namespace

bool X11Desktop::putOnScreen(QWidget *window, QPoint at, const QImage &image)
{
    return putsOnto(window) && m_grabber.putOnWindow(window->winId(), at, image);
}

QImage X11Desktop::screenImage(QWidget *window, QSize size)
{
    return putsOnto(window) ? m_grabber.sharedImageFor(window->winId(), size) : QImage();
}

bool X11Desktop::putScreenImage(QWidget *window, QPoint at, QSize size)
{
    return putsOnto(window) && m_grabber.putSharedImage(window->winId(), at, size);
}

ScreenPoint X11Desktop::cursorPos() const
{
    return m_pointer.position();
}

bool X11Desktop::confinePointer(QWidget *grabber, const EdgeRect &clip, const QImage &cursor,
                                QPoint hotSpot)
{
    return m_pointer.confine(grabber, clip, cursor, hotSpot);
}

void X11Desktop::releasePointer()
{
    m_pointer.release();
}

void X11Desktop::setSkipTaskbar(QWidget *window, bool skip)
{
    m_windowManager.setSkipTaskbar(window, skip);
}

QMargins X11Desktop::frameMargins(QWidget *window)
{
    if (!window || !window->isWindow())
        return {};
    if (!window->isVisible()) {
        if (const auto frame = m_windowManager.frameBeforeShow(window->winId())) {
            // The window manager counts in the server's device pixels; callers, as Qt's frame of a
            // shown window below, in the window's own, which Qt rounds them to.
            const qreal ratio = window->devicePixelRatioF() > 0 ? window->devicePixelRatioF() : 1.0;
            const auto own = [ratio](int side) { return qRound(side / ratio); };
            return {own(frame->left()), own(frame->top()), own(frame->right()), own(frame->bottom())};
        }
    }
    return Desktop::frameMargins(window);
}

bool X11Desktop::clipboardHoldsOwnText(const QString &text) const
{
    return x11OwnsClipboard(m_display) && Desktop::clipboardHoldsOwnText(text);
}

} // namespace platform
