// SPDX-License-Identifier: MIT
#pragma once

#include "desktop.h"
#include "x11display.h"
#include "x11handles.h"

#include <functional>
#include <memory>

namespace platform {

class X11Damage;
class X11SharedPut;

// Reads the screen's pixels and turns them into a QImage, whatever the root visual.
class X11Grabber
{
public:
    explicit X11Grabber(const X11Display &x);
    ~X11Grabber();

    ScreenPixels grabWindowArea(unsigned long window, bool withFrame, const QRect &area);
    // As Desktop::watchArea: through X Damage, on the connection the screen is read on.
    bool watchArea(const QRect &area, std::function<void()> changed);
    bool takeChanges();
    // Puts an RGB32 image onto `window` at `at` on the reading connection, where the window's
    // pixels are 24-bit true colour as the image's are: nothing waited for. A large image goes
    // through memory shared with the server where it can.
    bool putOnWindow(unsigned long window, QPoint at, const QImage &image);
    // As Desktop::screenImage and putScreenImage: an image in memory shared with the server, to
    // draw on and then put onto `window`; a null image where there is none.
    QImage sharedImageFor(unsigned long window, QSize size);
    bool putSharedImage(unsigned long window, QPoint at, QSize size);

private:
    QRect windowRectOnRoot(unsigned long window, bool withFrame) const;
    Display *reader();
    // Whether images can be put onto `window` as they are (m_putFits), with m_putGc made for it.
    bool preparePut(unsigned long window);
    X11SharedPut &sharedPut();

    const X11Display &m_x;
    x11::OwnDisplay m_reader;   // our own connection for reading pixels, opened on first use
    bool m_readerTried = false;
    std::unique_ptr<X11Damage> m_damage;   // on the reader, made on the first watch; goes first
    bool m_damageTried = false;
    // What putOnWindow draws with, on the reader, for the last window it drew on.
    unsigned long m_putWindow = 0;
    bool m_putFits = false;   // that window takes the image's pixels as they are
    x11::Resource m_putGc;
    std::unique_ptr<X11SharedPut> m_sharedPut;   // on the reader, made on the first large put
    QList<QRect> m_heads;   // the monitors (X11Display::heads), as of the root size below
    QSize m_headsRoot;
};

} // namespace platform
