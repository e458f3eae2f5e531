// SPDX-License-Identifier: MIT
#pragma once

#include "desktop.h"
#include "x11display.h"
#include "x11handles.h"

namespace platform {

// Reads the screen's pixels and turns them into a QImage, whatever the root visual.
class X11Grabber
{
public:
    explicit X11Grabber(const X11Display &x);

    ScreenPixels grabWindowArea(unsigned long window, bool withFrame, const QRect &area);

private:
    QRect windowRectOnRoot(unsigned long window, bool withFrame) const;
    Display *reader();

    const X11Display &m_x;
    x11::OwnDisplay m_reader;   // our own connection for reading pixels, opened on first use
    bool m_readerTried = false;
};

} // namespace platform
