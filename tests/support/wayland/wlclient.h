// SPDX-License-Identifier: MIT
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the tests' own input programs (specklet-wlpointer, specklet-kwininput) share: one
// connection to the compositor that owns the display and its registry, the globals the compositor
// announced, and the loop that takes one command a line from standard input.
namespace testsupport {

// A proxy of a bound global or of an object made from one, destroyed when it goes by the
// protocol's own destructor request that it is made with: Proxy<wl_seat> seat(bound, wl_seat_destroy).
template <typename T>
using Proxy = std::unique_ptr<T, void (*)(T *)>;

class WaylandClient
{
public:
    // Connects to the compositor that WAYLAND_DISPLAY names and takes in its globals. `program`
    // names the caller in what it says on standard error.
    explicit WaylandClient(const char *program);
    WaylandClient(const WaylandClient &) = delete;
    WaylandClient &operator=(const WaylandClient &) = delete;

    // False, said on standard error, when no compositor could be reached.
    bool connected() const { return m_display != nullptr; }
    wl_display *display() const { return m_display.get(); }

    // Binds the first global of `interface`, at its version or `maxVersion`, whichever is lower;
    // null when the compositor offers none. The caller owns it. `version` gets the bound version.
    void *bind(const wl_interface &interface, std::uint32_t maxVersion, std::uint32_t *version = nullptr);
    template <typename T>
    T *bind(const wl_interface &interface, std::uint32_t maxVersion, std::uint32_t *version = nullptr)
    {
        return static_cast<T *>(bind(interface, maxVersion, version));
    }

    // Waits until the compositor has handled every request sent so far; false once the
    // connection is lost.
    bool roundtrip();

    // Prints "ready", then reads standard input one line at a time until it ends: each line that
    // `handle` takes (it returns true) is sent, then answered with "ok" once the compositor has
    // handled it; a lost connection prints "error" and ends the loop. Lines `handle` does not know
    // are passed over. Returns the program's exit status.
    int serveCommands(const std::function<bool(const char *line)> &handle);

private:
    struct Global
    {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };
    struct DisplayDeleter
    {
        void operator()(wl_display *display) const { wl_display_disconnect(display); }
    };

    static void announced(void *data, wl_registry *registry, std::uint32_t name, const char *interface,
                          std::uint32_t version);
    static void removed(void *data, wl_registry *registry, std::uint32_t name);

    // Destroyed in the reverse order: the globals' list, the registry, then the connection.
    std::unique_ptr<wl_display, DisplayDeleter> m_display;
    Proxy<wl_registry> m_registry;
    std::vector<Global> m_globals;
};

} // namespace testsupport
