// SPDX-License-Identifier: MIT
#include "x11grab.h"

#include "x11damage.h"
#include "x11sharedput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <QRegion>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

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

// Copies `image` into `target` at `offset`. On a palette display the target holds the indexes as
// they are; otherwise each pixel becomes RGB, through `colours` on an indexed visual.
void copyPixels(const XImage &image, bool paletteDisplay, bool indexedVisual,
                const std::vector<XColor> &colours, QImage &target, QPoint offset)
{
    const int width = image.width;
    const int height = image.height;
    const bool hostLsb = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    if (paletteDisplay && image.bits_per_pixel == 8) {
        for (int y = 0; y < height; ++y)
            std::memcpy(target.scanLine(offset.y() + y) + offset.x(),
                        image.data + y * image.bytes_per_line, width);
    } else if (!indexedVisual && image.bits_per_pixel == 32 && image.red_mask == 0xff0000
               && image.green_mask == 0xff00 && image.blue_mask == 0xff
               && (image.byte_order == LSBFirst) == hostLsb) {
        for (int y = 0; y < height; ++y) {
            const auto *src = reinterpret_cast<const quint32 *>(image.data + y * image.bytes_per_line);
            auto *dst = reinterpret_cast<quint32 *>(target.scanLine(offset.y() + y)) + offset.x();
            for (int x = 0; x < width; ++x)
                dst[x] = src[x] | 0xff000000u;
        }
    } else {
        // XGetPixel takes the image as not const, though it only reads it.
        XImage *source = const_cast<XImage *>(&image);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(source, x, y);
                QRgb rgb;
                if (indexedVisual) {
                    if (paletteDisplay) {
                        target.setPixel(offset.x() + x, offset.y() + y, uint(pixel));
                        continue;
                    }
                    const XColor &c = colours[std::min<unsigned long>(pixel, colours.size() - 1)];
                    rgb = qRgb(c.red >> 8, c.green >> 8, c.blue >> 8);
                } else {
                    rgb = qRgb(channel(pixel, image.red_mask), channel(pixel, image.green_mask),
                               channel(pixel, image.blue_mask));
                }
                target.setPixel(offset.x() + x, offset.y() + y, rgb);
            }
        }
    }
}

} // namespace

X11Grabber::X11Grabber(const X11Display &x)
    : m_x(x)
{
}

X11Grabber::~X11Grabber() = default;

bool X11Grabber::watchArea(const QRect &area, std::function<void()> changed)
{
    if (area.isEmpty() || !changed) {
        if (m_damage)
            m_damage->watch({}, nullptr);
        return false;
    }
    // The reports have to come on the connection the screen is read on, and Qt's own delivers
    // its events to Qt alone.
    if (!m_damageTried) {
        m_damageTried = true;
        if (Display *display = reader(); display != m_x.display())
            m_damage = X11Damage::create(display, m_x.root());
    }
    return m_damage && m_damage->watch(area, std::move(changed));
}

bool X11Grabber::takeChanges()
{
    return m_damage && m_damage->takeChanges();
}

Display *X11Grabber::reader()
{
    // The screen is read on a connection of its own. On Qt's, the reply to each read is first taken
    // in by Qt's event-reader thread, which then wakes the thread that waits for it; under auto
    // refresh, a hundred times a second, that hand-over costs more than the read. Without a second
    // connection, Qt's serves.
    if (!m_readerTried) {
        m_readerTried = true;
        m_reader.reset(XOpenDisplay(DisplayString(m_x.display())));
    }
    if (!m_reader)
        return m_x.display();
    // What this program has asked Qt to draw goes out first, so that a read can show it.
    XFlush(m_x.display());
    return m_reader.get();
}

bool X11Grabber::preparePut(unsigned long window)
{
    if (!window)
        return false;
    Display *const display = reader();
    if (window != m_putWindow) {
        // Asked once per window: its pixels must be what the image holds, 24-bit true colour in
        // 32-bit pixels with red, green and blue where RGB32 has them.
        m_putWindow = window;
        m_putFits = false;
        m_putGc.reset();
        XWindowAttributes attrs;
        if (XGetWindowAttributes(display, window, &attrs) && attrs.depth == 24 && attrs.visual
            && attrs.visual->c_class == TrueColor && attrs.visual->red_mask == 0xff0000
            && attrs.visual->green_mask == 0xff00 && attrs.visual->blue_mask == 0xff) {
            int formats = 0;
            const x11::XFreed<XPixmapFormatValues> list(XListPixmapFormats(display, &formats));
            for (int i = 0; i < formats; ++i)
                m_putFits = m_putFits || (list.get()[i].depth == 24 && list.get()[i].bits_per_pixel == 32);
        }
        if (m_putFits) {
            XGCValues values{};
            values.graphics_exposures = False;
            const auto freeGc = [](Display *d, unsigned long gc) { return XFreeGC(d, reinterpret_cast<GC>(gc)); };
            m_putGc = x11::Resource(display, reinterpret_cast<unsigned long>(
                                                 XCreateGC(display, window, GCGraphicsExposures, &values)),
                                    freeGc);
        }
    }
    return m_putFits && m_putGc;
}

X11SharedPut &X11Grabber::sharedPut()
{
    if (!m_sharedPut)
        m_sharedPut = std::make_unique<X11SharedPut>(reader());
    return *m_sharedPut;
}

bool X11Grabber::putOnWindow(unsigned long window, QPoint at, const QImage &image)
{
    if (image.isNull() || image.format() != QImage::Format_RGB32 || !preparePut(window))
        return false;
    // A large image (a grown zoomed view) is copied into shared memory once, where the socket would
    // copy it several times over and in pieces; a small one costs less through the socket.
    constexpr qsizetype SharedFrom = 16 * 1024;
    if (qsizetype(image.width()) * image.height() * 4 >= SharedFrom
        && sharedPut().put(window, m_putGc.id(), at, image))
        return true;
    Display *const display = reader();
    // The image's own rows, not a copy: Xlib copies them into the request. A window of another
    // program's, or one gone meanwhile, costs an error that Qt's handler drops.
    XImage *const wrapped = XCreateImage(display, DefaultVisual(display, m_x.screen()), 24, ZPixmap, 0,
                                         const_cast<char *>(reinterpret_cast<const char *>(image.constBits())),
                                         unsigned(image.width()), unsigned(image.height()), 32,
                                         int(image.bytesPerLine()));
    if (!wrapped)
        return false;
    wrapped->byte_order = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? LSBFirst : MSBFirst;
    XPutImage(display, window, reinterpret_cast<GC>(m_putGc.id()), wrapped, 0, 0, at.x(), at.y(),
              unsigned(image.width()), unsigned(image.height()));
    wrapped->data = nullptr;   // the image's rows stay the QImage's
    XDestroyImage(wrapped);
    XFlush(display);
    return true;
}

QImage X11Grabber::sharedImageFor(unsigned long window, QSize size)
{
    if (size.isEmpty() || !preparePut(window))
        return {};
    return sharedPut().image(size);
}

bool X11Grabber::putSharedImage(unsigned long window, QPoint at, QSize size)
{
    return preparePut(window) && sharedPut().putImage(window, m_putGc.id(), at, size);
}

QRect X11Grabber::windowRectOnRoot(unsigned long window, bool withFrame) const
{
    Display *const display = m_x.display();
    if (window == m_x.root())
        return QRect(QPoint(0, 0), m_x.screenSize());
    // The outer frame is the ancestor that is a child of the root (the window manager's frame).
    Window target = window;
    if (withFrame) {
        for (Window current = window;;) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            const Status queried = XQueryTree(display, current, &root, &parent, &children, &count);
            const x11::XFreed<Window> freeChildren(children);
            if (!queried || parent == root || parent == 0)
                break;
            current = parent;
            target = current;
        }
    }
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display, target, &attrs) || attrs.map_state != IsViewable)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, target, m_x.root(), 0, 0, &x, &y, &child);
    return QRect(x, y, attrs.width, attrs.height);
}

ScreenPixels X11Grabber::grabWindowArea(unsigned long window, bool withFrame, const QRect &area)
{
    ScreenPixels result;
    if (area.isEmpty())
        return result;
    const bool paletteDisplay = m_x.paletteDisplay();
    result.pixels = QImage(area.size(), paletteDisplay ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (result.pixels.isNull())
        return result;

    // Reading the root at the window's place gives what the window shows on the screen, as a grab
    // of a window's device context does; it never asks for pixels beyond the screen.
    const QRect windowRect = windowRectOnRoot(window, withFrame);
    const QRect onRoot = area.translated(windowRect.topLeft());
    const QRect visible = onRoot.intersected(windowRect).intersected(QRect(QPoint(0, 0), m_x.screenSize()));

    Display *const display = reader();
    std::vector<XColor> colours;
    if (m_x.indexedVisual()) {
        colours.resize(m_x.colormapSize());
        for (int i = 0; i < m_x.colormapSize(); ++i)
            colours[i].pixel = i;
        XQueryColors(display, DefaultColormap(display, m_x.screen()), colours.data(), m_x.colormapSize());
    }
    if (paletteDisplay) {
        result.palette.reserve(256);
        for (const XColor &c : colours)
            result.palette.append(qRgb(c.red >> 8, c.green >> 8, c.blue >> 8));
        result.pixels.fill(uint(BlackPixel(m_x.display(), m_x.screen())));
    } else {
        result.pixels.fill(Qt::black);
    }
    if (visible.isEmpty())
        return result;

    if (m_damage)
        m_damage->beforeRead(visible);
    const x11::Image image(XGetImage(display, m_x.root(), visible.x(), visible.y(), visible.width(),
                                     visible.height(), AllPlanes, ZPixmap));
    if (m_damage)
        m_damage->afterRead();
    if (image)
        copyPixels(*image, paletteDisplay, m_x.indexedVisual(), colours, result.pixels,
                   visible.topLeft() - onRoot.topLeft());
    // The root window spans the box round every monitor; where no monitor shows it (below a
    // smaller one beside a larger), the server keeps whatever it likes, and the grab is black.
    // The monitors are asked again when the root window's size changes, as it does when they do.
    if (const QSize root = m_x.screenSize(); root != m_headsRoot) {
        m_heads = m_x.heads();
        m_headsRoot = root;
    }
    if (!m_heads.isEmpty()) {
        QRegion unseen(visible);
        for (const QRect &head : std::as_const(m_heads))
            unseen -= head;
        if (!unseen.isEmpty()) {
            const uint black = paletteDisplay ? uint(BlackPixel(m_x.display(), m_x.screen())) : qRgb(0, 0, 0);
            for (const QRect &part : unseen) {
                const QRect inImage = part.translated(-onRoot.topLeft());
                for (int y = inImage.top(); y <= inImage.bottom(); ++y)
                    for (int x = inImage.left(); x <= inImage.right(); ++x)
                        result.pixels.setPixel(x, y, black);
            }
        }
    }
    return result;
}

} // namespace platform
