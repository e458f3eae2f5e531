// SPDX-License-Identifier: MIT
#include "wlrconnection.h"

#include "wlrseat.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>

namespace platform {

namespace {

QString connectionClosed()
{
    return QCoreApplication::translate("platform", "the Wayland compositor closed the connection");
}

} // namespace

void WlrConnection::onGlobal(void *data, wl_registry *registry, std::uint32_t name,
                             const char *interface, std::uint32_t version)
{
    auto *self = static_cast<WlrConnection *>(data);
    const auto is = [interface](const wl_interface &i) { return std::strcmp(interface, i.name) == 0; };
    if (is(wl_shm_interface)) {
        self->m_shm.reset(static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1)));
    } else if (is(zwlr_screencopy_manager_v1_interface)) {
        self->m_screencopyVersion = std::min<std::uint32_t>(version, 3);
        self->m_screencopy.reset(static_cast<zwlr_screencopy_manager_v1 *>(wl_registry_bind(
            registry, name, &zwlr_screencopy_manager_v1_interface, self->m_screencopyVersion)));
    } else if (is(zxdg_output_manager_v1_interface)) {
        self->m_xdgOutputs.reset(static_cast<zxdg_output_manager_v1 *>(wl_registry_bind(
            registry, name, &zxdg_output_manager_v1_interface, std::min<std::uint32_t>(version, 3))));
        for (const auto &output : self->m_outputs)
            output->describeWith(self->m_xdgOutputs.get());
    } else if (is(wl_output_interface)) {
        self->m_outputs.append(WlrOutput::bind(registry, name, version, self->m_xdgOutputs.get()));
    } else if (is(wl_compositor_interface)) {
        self->m_compositor.reset(static_cast<wl_compositor *>(
            wl_registry_bind(registry, name, &wl_compositor_interface, std::min<std::uint32_t>(version, 4))));
    } else if (is(zwlr_layer_shell_v1_interface)) {
        self->m_layerShell.reset(static_cast<zwlr_layer_shell_v1 *>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, std::min<std::uint32_t>(version, 4))));
    } else if (is(wl_seat_interface) && !self->m_seat) {
        // The first seat: the one whose pointer the user moves where there is only one.
        self->m_seat = WlrSeat::bind(registry, name, version);
    }
}

void WlrConnection::onGlobalRemove(void *data, wl_registry *, std::uint32_t name)
{
    auto *self = static_cast<WlrConnection *>(data);
    self->m_outputs.removeIf([name](const auto &output) { return output->name == name; });
    if (self->m_seat && self->m_seat->name() == name)
        self->m_seat.reset();
}

WlrConnection::~WlrConnection() = default;

WlrConnection::WlrConnection(const QByteArray &socket)
    : m_display(wl_display_connect(socket.isEmpty() ? nullptr : socket.constData()))
{
    if (!m_display) {
        m_problem = QCoreApplication::translate("platform", "cannot connect to the Wayland compositor");
        return;
    }
    static const wl_registry_listener listener = {&WlrConnection::onGlobal, &WlrConnection::onGlobalRemove};
    m_registry.reset(wl_display_get_registry(m_display.get()));
    wl_registry_add_listener(m_registry.get(), &listener, this);
    // The globals, then what each output says of itself.
    if (wl_display_roundtrip(m_display.get()) < 0 || wl_display_roundtrip(m_display.get()) < 0) {
        fail(connectionClosed());
        return;
    }
    if (!m_screencopy)
        m_problem = QCoreApplication::translate(
            "platform", "the compositor does not offer screencopy (zwlr_screencopy_manager_v1)");
    else if (!m_shm)
        m_problem = QCoreApplication::translate("platform", "the compositor offers no shared memory (wl_shm)");
}

bool WlrConnection::isUsable() const
{
    return m_display && m_screencopy && m_shm && m_problem.isEmpty();
}

void WlrConnection::fail(const QString &why)
{
    if (m_problem.isEmpty())
        m_problem = why;
    report(why);
}

bool WlrConnection::dispatchPending()
{
    wl_display *display = m_display.get();
    if (!display || !m_problem.isEmpty())
        return false;
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0)
            break;
    }
    wl_display_flush(display);
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&fd, 1, 0) > 0)
        wl_display_read_events(display);
    else
        wl_display_cancel_read(display);
    if (wl_display_dispatch_pending(display) < 0 || wl_display_get_error(display) != 0) {
        fail(connectionClosed());
        return false;
    }
    return true;
}

bool WlrConnection::waitForEvents(const QDeadlineTimer &deadline)
{
    wl_display *display = m_display.get();
    if (!display || !m_problem.isEmpty())
        return false;
    // Whatever is queued already counts as having come.
    if (wl_display_prepare_read(display) != 0)
        return wl_display_dispatch_pending(display) >= 0;
    for (;;) {
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            fail(connectionClosed());
            return false;
        }
        pollfd fd{wl_display_get_fd(display), POLLIN, 0};
        const int ready = poll(&fd, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            wl_display_cancel_read(display);
            return false;   // timed out
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0
            || (fd.revents & (POLLHUP | POLLERR))) {
            fail(connectionClosed());
            return false;
        }
        return true;
    }
}

} // namespace platform
