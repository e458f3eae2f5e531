#include "x11desktop.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// The items of a 32-bit property of `type` on `window`, at most `limit` of them; empty when the
// property is absent or of another type. (Xlib hands 32-bit items over as longs.)
std::vector<unsigned long> property32(Display *display, Window window, Atom property, Atom type,
                                      long limit)
{
    std::vector<unsigned long> items;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, limit, False, type, &actualType, &format,
                           &count, &remaining, &data) == Success && data) {
        if (actualType == type && format == 32) {
            const auto *values = reinterpret_cast<const unsigned long *>(data);
            items.assign(values, values + count);
        }
        XFree(data);
    }
    return items;
}

Display *qtDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

int maskShift(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

int maskBits(unsigned long mask)
{
    return __builtin_popcountl(mask);
}

// Scales a masked channel of `bits` bits to 8 bits.
int channel(unsigned long pixel, unsigned long mask)
{
    const int bits = maskBits(mask);
    if (bits == 0)
        return 0;
    const unsigned long value = (pixel & mask) >> maskShift(mask);
    return bits >= 8 ? int(value >> (bits - 8)) : int(value * 255 / ((1ul << bits) - 1));
}

} // namespace

bool X11Desktop::isAvailable()
{
    return qtDisplay() != nullptr;
}

X11Desktop::X11Desktop()
    : m_display(qtDisplay())
{
    m_screen = DefaultScreen(m_display);
    m_root = RootWindow(m_display, m_screen);
    const Visual *visual = DefaultVisual(m_display, m_screen);
    const int cls = visual->c_class;
    m_indexedVisual = cls == PseudoColor || cls == GrayScale || cls == StaticColor || cls == StaticGray;
    m_colormapSize = visual->map_entries;
    // Only a display whose palette can change and has exactly 256 entries gets a palette copy.
    m_paletteDisplay = (cls == PseudoColor || cls == GrayScale) && m_colormapSize == 256;
}

X11Desktop::~X11Desktop()
{
    // Qt's connection belongs to Qt and may already be gone when statics are destroyed; the server
    // frees our resources with the connection. The grab connection is ours alone.
    if (m_grabDisplay)
        XCloseDisplay(m_grabDisplay);
}

Display *X11Desktop::grabDisplay()
{
    // The screen is read on a connection of its own. On Qt's, the reply to each read is first taken
    // in by Qt's event-reader thread, which then wakes the thread that waits for it; under auto
    // refresh, a hundred times a second, that hand-over costs more than the read. Without a second
    // connection, Qt's serves.
    if (!m_grabDisplayTried) {
        m_grabDisplayTried = true;
        m_grabDisplay = XOpenDisplay(DisplayString(m_display));
    }
    if (!m_grabDisplay)
        return m_display;
    // What this program has asked Qt to draw goes out first, so that a read can show it.
    XFlush(m_display);
    return m_grabDisplay;
}

WId X11Desktop::rootWindow() const
{
    return m_root;
}

QSize X11Desktop::screenSize() const
{
    return {DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen)};
}

QRect X11Desktop::windowRectOnRoot(unsigned long window, bool withFrame) const
{
    if (window == m_root)
        return QRect(QPoint(0, 0), screenSize());
    // The outer frame is the ancestor that is a child of the root (the window manager's frame).
    Window target = window;
    if (withFrame) {
        for (Window current = window;;) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(m_display, current, &root, &parent, &children, &count))
                break;
            if (children)
                XFree(children);
            if (parent == root || parent == 0)
                break;
            current = parent;
            target = current;
        }
    }
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(m_display, target, &attrs) || attrs.map_state != IsViewable)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, target, m_root, 0, 0, &x, &y, &child);
    return QRect(x, y, attrs.width, attrs.height);
}

ScreenPixels X11Desktop::grabWindowArea(WId window, bool withFrame, const QRect &area)
{
    ScreenPixels result;
    if (area.isEmpty())
        return result;
    const QImage::Format format = m_paletteDisplay ? QImage::Format_Indexed8 : QImage::Format_RGB32;
    result.pixels = QImage(area.size(), format);
    if (result.pixels.isNull())
        return result;

    // Reading the root at the window's place gives what the window shows on the screen, as a grab
    // of a window's device context does; it never asks for pixels beyond the screen.
    const QRect windowRect = windowRectOnRoot(window, withFrame);
    const QRect onRoot = area.translated(windowRect.topLeft());
    const QRect visible = onRoot.intersected(windowRect).intersected(QRect(QPoint(0, 0), screenSize()));

    Display *const reader = grabDisplay();
    std::vector<XColor> colours;
    if (m_indexedVisual) {
        colours.resize(m_colormapSize);
        for (int i = 0; i < m_colormapSize; ++i)
            colours[i].pixel = i;
        XQueryColors(reader, DefaultColormap(reader, m_screen), colours.data(), m_colormapSize);
    }
    if (m_paletteDisplay) {
        result.palette.reserve(256);
        for (const XColor &c : colours)
            result.palette.append(qRgb(c.red >> 8, c.green >> 8, c.blue >> 8));
        result.pixels.fill(uint(BlackPixel(m_display, m_screen)));
    } else {
        result.pixels.fill(Qt::black);
    }
    if (visible.isEmpty())
        return result;

    XImage *image = XGetImage(reader, m_root, visible.x(), visible.y(), visible.width(),
                              visible.height(), AllPlanes, ZPixmap);
    if (!image)
        return result;

    const QPoint offset = visible.topLeft() - onRoot.topLeft();
    const int width = visible.width();
    const int height = visible.height();
    const bool hostLsb = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    if (m_paletteDisplay && image->bits_per_pixel == 8) {
        for (int y = 0; y < height; ++y)
            std::memcpy(result.pixels.scanLine(offset.y() + y) + offset.x(),
                        image->data + y * image->bytes_per_line, width);
    } else if (!m_indexedVisual && image->bits_per_pixel == 32 && image->red_mask == 0xff0000
               && image->green_mask == 0xff00 && image->blue_mask == 0xff
               && (image->byte_order == LSBFirst) == hostLsb) {
        for (int y = 0; y < height; ++y) {
            const auto *src = reinterpret_cast<const quint32 *>(image->data + y * image->bytes_per_line);
            auto *dst = reinterpret_cast<quint32 *>(result.pixels.scanLine(offset.y() + y)) + offset.x();
            for (int x = 0; x < width; ++x)
                dst[x] = src[x] | 0xff000000u;
        }
    } else {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                QRgb rgb;
                if (m_indexedVisual) {
                    if (m_paletteDisplay) {
                        result.pixels.setPixel(offset.x() + x, offset.y() + y, uint(pixel));
                        continue;
                    }
                    const XColor &c = colours[std::min<unsigned long>(pixel, colours.size() - 1)];
                    rgb = qRgb(c.red >> 8, c.green >> 8, c.blue >> 8);
                } else {
                    rgb = qRgb(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                               channel(pixel, image->blue_mask));
                }
                result.pixels.setPixel(offset.x() + x, offset.y() + y, rgb);
            }
        }
    }
    XDestroyImage(image);
    return result;
}

ScreenPoint X11Desktop::cursorPos() const
{
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    XQueryPointer(m_display, m_root, &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    return {rootX, rootY};
}

unsigned long X11Desktop::cursorFor(const QImage &image, QPoint hotSpot)
{
    if (image.isNull())
        return None;
    // Callers hand in a fresh copy of the same picture on every drag; compare the pixels, not the
    // copy, so the one cursor is kept for the whole run.
    if (m_cursor && m_cursorHotSpot == hotSpot && m_cursorImage == image)
        return m_cursor;
    if (m_cursor)
        XFreeCursor(m_display, m_cursor);
    // A core cursor has two colours: dark pixels become black, light ones white, transparent ones
    // show the screen.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width(), h = argb.height(), stride = (w + 7) / 8;
    std::vector<char> source(stride * h), mask(stride * h);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) < 128)
                continue;
            const char bit = char(1 << (x % 8));
            mask[y * stride + x / 8] |= bit;
            if (qGray(line[x]) < 128)
                source[y * stride + x / 8] |= bit;
        }
    }
    const Pixmap src = XCreateBitmapFromData(m_display, m_root, source.data(), w, h);
    const Pixmap msk = XCreateBitmapFromData(m_display, m_root, mask.data(), w, h);
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xffff;
    black.flags = white.flags = DoRed | DoGreen | DoBlue;
    m_cursor = XCreatePixmapCursor(m_display, src, msk, &black, &white, hotSpot.x(), hotSpot.y());
    m_cursorImage = image;
    m_cursorHotSpot = hotSpot;
    XFreePixmap(m_display, src);
    XFreePixmap(m_display, msk);
    return m_cursor;
}

bool X11Desktop::confinePointer(QWidget *grabber, const EdgeRect &clip, const QImage &cursor,
                                QPoint hotSpot)
{
    releasePointer();
    const int width = clip.right - clip.left;
    const int height = clip.bottom - clip.top;
    if (!grabber || width <= 0 || height <= 0)
        return false;
    // The pointer can only be confined to a window. An input-only window at the bottom of the
    // stack covers the area without taking any input from the windows above it. It is lowered
    // before it is mapped: mapped on top, even for a moment, it would pass under the pointer and
    // take it out of the preview, and Qt would see the pointer leave.
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    m_confineWindow = XCreateWindow(m_display, m_root, clip.left, clip.top, unsigned(width),
                                    unsigned(height), 0, 0, InputOnly, CopyFromParent,
                                    CWOverrideRedirect, &attrs);
    XLowerWindow(m_display, m_confineWindow);
    XMapWindow(m_display, m_confineWindow);
    // Qt holds the implicit grab of the button press, which would make a new grab fail; the new
    // one keeps delivering the moves and the release to the same window.
    XUngrabPointer(m_display, CurrentTime);
    const int status = XGrabPointer(m_display, grabber->window()->winId(), True,
                                    ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                    GrabModeAsync, GrabModeAsync, m_confineWindow,
                                    cursorFor(cursor, hotSpot), CurrentTime);
    if (status != GrabSuccess) {
        XDestroyWindow(m_display, m_confineWindow);
        m_confineWindow = 0;
        XFlush(m_display);
        return false;
    }
    XFlush(m_display);
    return true;
}

void X11Desktop::releasePointer()
{
    if (!m_confineWindow)
        return;
    XUngrabPointer(m_display, CurrentTime);
    XDestroyWindow(m_display, m_confineWindow);
    m_confineWindow = 0;
    XFlush(m_display);
}

void X11Desktop::setSkipTaskbar(QWidget *window, bool skip)
{
    if (!window || !window->isWindow())
        return;
    const Window id = window->winId();
    const Atom netWmState = XInternAtom(m_display, "_NET_WM_STATE", False);
    const Atom skipTaskbar = XInternAtom(m_display, "_NET_WM_STATE_SKIP_TASKBAR", False);
    if (window->isVisible()) {
        // A mapped window's state belongs to the window manager: ask it for the change.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = id;
        event.xclient.message_type = netWmState;
        event.xclient.format = 32;
        event.xclient.data.l[0] = skip ? 1 : 0; // add or remove
        event.xclient.data.l[1] = long(skipTaskbar);
        event.xclient.data.l[2] = 0;
        event.xclient.data.l[3] = 1; // from an ordinary application
        XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    } else {
        // Before it is mapped a window sets its initial state itself. Qt merges its own states
        // into this list when it maps the window, so the entry survives the show.
        std::vector<Atom> states = property32(m_display, id, netWmState, XA_ATOM, 1024);
        states.erase(std::remove(states.begin(), states.end(), skipTaskbar), states.end());
        if (skip)
            states.push_back(skipTaskbar);
        if (states.empty())
            XDeleteProperty(m_display, id, netWmState);
        else
            XChangeProperty(m_display, id, netWmState, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(states.data()), int(states.size()));
    }
    XFlush(m_display);
}

bool X11Desktop::clipboardHoldsOwnText(const QString &text) const
{
    // Qt counts the clipboard as its own once it has asked for it, whether or not the server
    // agreed; the server's word is the owner of the CLIPBOARD selection. Every window this
    // connection creates has an id within the connection's own resource range.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const Window owner = XGetSelectionOwner(m_display, XInternAtom(m_display, "CLIPBOARD", False));
    if (owner == None || (owner & ~Window(setup->resource_id_mask)) != setup->resource_id_base)
        return false;
    return Desktop::clipboardHoldsOwnText(text);
}

} // namespace platform

namespace platform {

bool X11Desktop::windowManagerSupports(const char *atomName) const
{
    // A window manager that is running names its check window on the root, and the window names
    // itself; a _NET_SUPPORTED left behind by one that has gone counts for nothing.
    const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto windowProperty = [this, check](Window on) -> Window {
        const std::vector<unsigned long> items = property32(m_display, on, check, XA_WINDOW, 1);
        return items.size() == 1 ? Window(items.front()) : Window(None);
    };
    const Window wm = windowProperty(m_root);
    if (wm == None || windowProperty(wm) != wm)
        return false;

    const Atom wanted = XInternAtom(m_display, atomName, False);
    const std::vector<unsigned long> supported = property32(
        m_display, m_root, XInternAtom(m_display, "_NET_SUPPORTED", False), XA_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), wanted) != supported.end();
}

bool X11Desktop::readFrameExtents(unsigned long window, QMargins *extents) const
{
    const std::vector<unsigned long> value = property32(
        m_display, window, XInternAtom(m_display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 4);
    if (value.size() != 4)
        return false;
    // Left, right, top, bottom.
    *extents = QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
    return true;
}

QMargins X11Desktop::frameMargins(QWidget *window)
{
    if (!window || !window->isWindow())
        return {};
    if (window->isVisible())
        return Desktop::frameMargins(window);
    const Window id = window->winId();
    QMargins extents;
    if (readFrameExtents(id, &extents))
        return extents;
    // A window that has never been mapped has no frame yet. The window manager can say what frame
    // it would give it; it answers by setting the property, soon but not at once.
    if (!windowManagerSupports("_NET_REQUEST_FRAME_EXTENTS"))
        return Desktop::frameMargins(window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(m_display, "_NET_REQUEST_FRAME_EXTENTS", False);
    event.xclient.format = 32;
    XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(m_display);
    QElapsedTimer waited;
    waited.start();
    constexpr int PatienceMs = 250;
    do {
        if (readFrameExtents(id, &extents))
            return extents;
        QThread::msleep(2);
    } while (waited.elapsed() < PatienceMs);
    return Desktop::frameMargins(window);
}

} // namespace platform
