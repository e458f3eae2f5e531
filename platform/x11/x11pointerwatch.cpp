// SPDX-License-Identifier: MIT
#include "x11pointerwatch.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace platform {

X11PointerWatch *X11PointerWatch::create(const char *displayName, unsigned int root, QObject *parent)
{
    x11::OwnXcbConnection connection(xcb_connect(displayName, nullptr));
    if (!connection || xcb_connection_has_error(connection.get()))
        return nullptr;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection.get(), &xcb_input_id);
    if (!extension || !extension->present)
        return nullptr;
    // Raw events on the root window came with XInput 2.0; asked as Qt asks, for 2.2.
    const x11::Reply<xcb_input_xi_query_version_reply_t> version{xcb_input_xi_query_version_reply(
        connection.get(), xcb_input_xi_query_version(connection.get(), 2, 2), nullptr)};
    if (!version || version->major_version < 2)
        return nullptr;
    struct
    {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } select{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
    const x11::Reply<xcb_generic_error_t> error{
        xcb_request_check(connection.get(), xcb_input_xi_select_events_checked(connection.get(), root, 1, &select.head))};
    if (error)
        return nullptr;
    return new X11PointerWatch(std::move(connection), root, extension->major_opcode, parent);
}

X11PointerWatch::X11PointerWatch(x11::OwnXcbConnection connection, unsigned int root, quint8 opcode, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
    , m_root(root)
    , m_opcode(opcode)
{
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection.get()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11PointerWatch::readEvents);
}

X11PointerWatch::~X11PointerWatch() = default;

bool X11PointerWatch::takeMotion(bool fromSocket)
{
    bool motion = false;
    while (const x11::Reply<xcb_generic_event_t> event{
               fromSocket ? xcb_poll_for_event(m_connection.get()) : xcb_poll_for_queued_event(m_connection.get())}) {
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
            continue;
        const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event.get());
        if (generic->extension == m_opcode && generic->event_type == XCB_INPUT_RAW_MOTION)
            motion = true;
    }
    return motion;
}

void X11PointerWatch::readEvents()
{
    // Every motion that arrived since the last look counts as one: the place is asked once.
    const bool motion = takeMotion(true) || m_pending;
    m_pending = false;
    if (xcb_connection_has_error(m_connection.get())) {
        // The display is gone, and its socket would wake this for ever; Qt's own connection ends
        // the run.
        m_notifier->setEnabled(false);
        return;
    }
    if (!motion)
        return;
    const x11::Reply<xcb_query_pointer_reply_t> pointer{
        xcb_query_pointer_reply(m_connection.get(), xcb_query_pointer(m_connection.get(), m_root), nullptr)};
    // Motion that came in with the reply waits in the queue, where the socket no longer shows it:
    // it is asked for on the next turn of the event loop.
    if (takeMotion(false)) {
        m_pending = true;
        QMetaObject::invokeMethod(this, &X11PointerWatch::readEvents, Qt::QueuedConnection);
    }
    if (!pointer)
        return;
    const QPoint at(pointer->root_x, pointer->root_y);
    if (at == m_last)
        return;
    m_last = at;
    emit moved(at);
}

} // namespace platform
