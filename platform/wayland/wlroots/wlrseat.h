// SPDX-License-Identifier: MIT
#pragma once

#include "wlrhandles.h"

#include <QPointF>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// The seat's pointer on the reader's own connection. The compositor tells this connection of the
// pointer only where it is over one of this connection's surfaces (the overlay of
// wlrpointerfinder.h): never over the program's windows, which Qt's connection has.
class WlrSeat
{
public:
    // Binds the registry's seat `name` and follows its capabilities: the pointer is taken as the
    // seat gets one (a pointer device plugged in later, a virtual one), and let go when it goes.
    static std::unique_ptr<WlrSeat> bind(wl_registry *registry, std::uint32_t name, std::uint32_t version);
    WlrSeat(const WlrSeat &) = delete;
    WlrSeat &operator=(const WlrSeat &) = delete;
    ~WlrSeat();

    std::uint32_t name() const { return m_name; }
    bool hasPointer() const { return bool(m_pointer); }

    // Called for every `enter` of the pointer on a surface of this connection, with the place on
    // that surface (logical pixels), from inside the dispatch that takes the event in.
    std::function<void(wl_surface *surface, QPointF at)> entered;

private:
    WlrSeat() = default;
    void setCapabilities(std::uint32_t capabilities);

    std::uint32_t m_name = 0;
    // In the order they go: the pointer before its seat.
    WlSeat m_seat;
    WlPointer m_pointer;
};

} // namespace platform
