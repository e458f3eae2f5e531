// SPDX-License-Identifier: MIT
#pragma once

#include "x11handles.h"

#include <QImage>
#include <QPoint>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// Puts images onto windows through memory shared with the X server (MIT-SHM): the rows are copied
// once into the shared segment and the server reads them from there. Through the socket, a
// megabyte-sized put (a grown zoomed view, on every refresh tick) costs the kernel's socket buffers
// and copies, more than all else the tick does. Only where the server runs on this machine and
// takes the segment; elsewhere put() says no and the caller sends the pixels as before.
class X11SharedPut
{
public:
    explicit X11SharedPut(Display *display);
    ~X11SharedPut();
    X11SharedPut(const X11SharedPut &) = delete;
    X11SharedPut &operator=(const X11SharedPut &) = delete;

    // Puts `image` (Format_RGB32, its pixels as the drawable's: 24-bit depth, 32 bits a pixel) at
    // `at` of `drawable`, drawn with the Xlib GC `gc`. False, with nothing sent, where shared
    // memory cannot be used.
    bool put(unsigned long drawable, unsigned long gc, QPoint at, const QImage &image);

    // The segment lent out as an RGB32 image of `size` (rows packed), once the server has read
    // what the last put left there; a null image where shared memory cannot be used. Valid until
    // the next call of image() or put(); putImage() then puts its top-left `size`.
    QImage image(QSize size);
    bool putImage(unsigned long drawable, unsigned long gc, QPoint at, QSize size);

private:
    // A segment of at least `bytes`, attached by the server; false where none can be had.
    bool reserve(std::size_t bytes);
    // Returns once the server has read what the last put left in the segment.
    void waitUntilRead();
    void release();
    // Sends the put of the top-left `size` of the image at the segment's start, whose rows are
    // `rowWidth` pixels each, and the request that tells when the server has read it.
    void sendPut(unsigned long drawable, unsigned long gc, QPoint at, QSize size, int rowWidth);

    xcb_connection_t *m_connection;
    bool m_refused = false;   // the server lacks the extension, or would not take a segment
    void *m_memory = nullptr; // mapped here, for m_bytes
    std::size_t m_bytes = 0;
    std::uint32_t m_segment = 0; // the server's name for it
    // The sequence number of a request sent after the last put: its reply comes once the server
    // has read the segment.
    std::optional<unsigned int> m_readFence;
    QSize m_lent;   // the size image() lent out last
};

} // namespace platform
