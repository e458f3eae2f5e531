// SPDX-License-Identifier: MIT
#include "x11sharedput.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace platform {

X11SharedPut::X11SharedPut(Display *display)
    : m_connection(display ? XGetXCBConnection(display) : nullptr)
{
    const xcb_query_extension_reply_t *extension =
        m_connection ? xcb_get_extension_data(m_connection, &xcb_shm_id) : nullptr;
    m_refused = !extension || !extension->present;
}

X11SharedPut::~X11SharedPut()
{
    release();
}

void X11SharedPut::release()
{
    if (m_segment) {
        waitUntilRead();
        xcb_shm_detach(m_connection, m_segment);
        xcb_flush(m_connection);
        m_segment = 0;
    }
    if (m_memory)
        shmdt(m_memory);
    m_memory = nullptr;
    m_bytes = 0;
}

void X11SharedPut::waitUntilRead()
{
    if (!m_readFence)
        return;
    // Mostly answered long ago: the next refresh tick's read of the screen waited for a reply
    // sent after this one.
    const xcb_get_input_focus_cookie_t cookie{*m_readFence};
    m_readFence.reset();
    x11::Reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(m_connection, cookie, nullptr));
}

bool X11SharedPut::reserve(std::size_t bytes)
{
    if (m_refused)
        return false;
    if (m_segment && bytes <= m_bytes)
        return true;
    release();
    // Room for a little more, so that a view growing by a few pixels at a time does not make a
    // new segment for each.
    const std::size_t size = (bytes + bytes / 4 + 4095) & ~std::size_t(4095);
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) {
        m_refused = true;
        return false;
    }
    void *const memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        m_refused = true;
        return false;
    }
    const std::uint32_t segment = xcb_generate_id(m_connection);
    // Checked, once per segment: a server elsewhere, or one kept from this machine's shared
    // memory, refuses it, and the pixels go through the socket from then on.
    x11::Reply<xcb_generic_error_t> error(
        xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, segment, std::uint32_t(id), 1)));
    // Attached or not, the segment goes once both sides let go of it.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        shmdt(memory);
        m_refused = true;
        return false;
    }
    m_memory = memory;
    m_bytes = size;
    m_segment = segment;
    return true;
}

bool X11SharedPut::put(unsigned long drawable, unsigned long gc, QPoint at, const QImage &image)
{
    if (image.isNull() || image.format() != QImage::Format_RGB32 || !drawable || !gc)
        return false;
    const std::size_t rowBytes = std::size_t(image.width()) * 4;
    if (!reserve(rowBytes * std::size_t(image.height())))
        return false;
    waitUntilRead();
    m_lent = QSize();
    auto *const out = static_cast<unsigned char *>(m_memory);
    if (qsizetype(rowBytes) == image.bytesPerLine()) {
        std::memcpy(out, image.constBits(), rowBytes * std::size_t(image.height()));
    } else {
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(out + std::size_t(y) * rowBytes, image.constScanLine(y), rowBytes);
    }
    sendPut(drawable, gc, at, image.size(), image.width());
    return true;
}

QImage X11SharedPut::image(QSize size)
{
    m_lent = QSize();
    if (size.isEmpty() || size.width() > 0x7fff || size.height() > 0x7fff
        || !reserve(std::size_t(size.width()) * 4 * std::size_t(size.height())))
        return {};
    waitUntilRead();
    m_lent = size;
    return QImage(static_cast<uchar *>(m_memory), size.width(), size.height(), qsizetype(size.width()) * 4,
                  QImage::Format_RGB32);
}

bool X11SharedPut::putImage(unsigned long drawable, unsigned long gc, QPoint at, QSize size)
{
    // Only what image() lent out last, and only once.
    if (!drawable || !gc || size.isEmpty() || !m_lent.isValid() || size.width() > m_lent.width()
        || size.height() > m_lent.height())
        return false;
    const int rowWidth = m_lent.width();
    m_lent = QSize();
    sendPut(drawable, gc, at, size, rowWidth);
    return true;
}

void X11SharedPut::sendPut(unsigned long drawable, unsigned long gc, QPoint at, QSize size, int rowWidth)
{
    // The rows lie packed at the segment's start, `rowWidth` pixels each.
    const auto width = std::uint16_t(size.width());
    const auto height = std::uint16_t(size.height());
    xcb_shm_put_image(m_connection, std::uint32_t(drawable), std::uint32_t(XGContextFromGC(reinterpret_cast<GC>(gc))),
                      std::uint16_t(rowWidth), height, 0, 0, width, height, std::int16_t(at.x()), std::int16_t(at.y()), 24,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment, 0);
    m_readFence = xcb_get_input_focus(m_connection).sequence;
    xcb_flush(m_connection);
}

} // namespace platform
