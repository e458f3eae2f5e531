// SPDX-License-Identifier: MIT
#include "wlrseat.h"

#include <algorithm>

namespace platform {

namespace {

const wl_pointer_listener pointerListener = {
    // enter
    [](void *data, wl_pointer *, std::uint32_t, wl_surface *surface, wl_fixed_t x, wl_fixed_t y) {
        auto *seat = static_cast<WlrSeat *>(data);
        if (seat->entered && surface)
            seat->entered(surface, QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y)));
    },
    [](void *, wl_pointer *, std::uint32_t, wl_surface *) {},                               // leave
    [](void *, wl_pointer *, std::uint32_t, wl_fixed_t, wl_fixed_t) {},                     // motion
    [](void *, wl_pointer *, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}, // button
    [](void *, wl_pointer *, std::uint32_t, std::uint32_t, wl_fixed_t) {},                  // axis
    [](void *, wl_pointer *) {},                                                            // frame
    [](void *, wl_pointer *, std::uint32_t) {},                                             // axis_source
    [](void *, wl_pointer *, std::uint32_t, std::uint32_t) {},                              // axis_stop
    [](void *, wl_pointer *, std::uint32_t, std::int32_t) {},                               // axis_discrete
    [](void *, wl_pointer *, std::uint32_t, std::int32_t) {},                               // axis_value120
};

} // namespace

std::unique_ptr<WlrSeat> WlrSeat::bind(wl_registry *registry, std::uint32_t name, std::uint32_t version)
{
    static const wl_seat_listener seatListener = {
        [](void *data, wl_seat *, std::uint32_t capabilities) {
            static_cast<WlrSeat *>(data)->setCapabilities(capabilities);
        },
        [](void *, wl_seat *, const char *) {},   // name
    };
    std::unique_ptr<WlrSeat> seat(new WlrSeat);
    seat->m_name = name;
    // Version 5 at most: the listeners above know the events up to there.
    seat->m_seat.reset(static_cast<wl_seat *>(
        wl_registry_bind(registry, name, &wl_seat_interface, std::min<std::uint32_t>(version, 5))));
    wl_seat_add_listener(seat->m_seat.get(), &seatListener, seat.get());
    return seat;
}

WlrSeat::~WlrSeat() = default;

void WlrSeat::setCapabilities(std::uint32_t capabilities)
{
    if (!(capabilities & WL_SEAT_CAPABILITY_POINTER)) {
        m_pointer.reset();
        return;
    }
    if (m_pointer)
        return;
    m_pointer.reset(wl_seat_get_pointer(m_seat.get()));
    wl_pointer_add_listener(m_pointer.get(), &pointerListener, this);
}

} // namespace platform
