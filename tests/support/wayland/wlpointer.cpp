// SPDX-License-Identifier: MIT
// specklet-wlpointer WIDTHxHEIGHT
// Real pointer input on a wlroots compositor, through one virtual pointer device that lives as long
// as the program. Reads commands from standard input, one a line, and answers "ok" once the
// compositor has taken each in (or "error" and ends). Prints "ready" once the device exists.
//   move X Y     to (X, Y) of a layout WIDTH x HEIGHT logical pixels large
//   by DX DY     by (DX, DY)
//   press        left button down
//   release      left button up
//   layout W H   the layout is W x H logical pixels large from now on (an output came or went)
#include "wlclient.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <linux/input-event-codes.h>

namespace {

std::uint32_t now()
{
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

int main(int argc, char *argv[])
{
    unsigned width = 0, height = 0;
    if (argc != 2 || std::sscanf(argv[1], "%ux%u", &width, &height) != 2 || !width || !height) {
        std::fprintf(stderr, "usage: specklet-wlpointer WIDTHxHEIGHT\n");
        return 2;
    }
    testsupport::WaylandClient client("specklet-wlpointer");
    if (!client.connected())
        return 1;
    const testsupport::Proxy<wl_seat> seat(client.bind<wl_seat>(wl_seat_interface, 1), wl_seat_destroy);
    const testsupport::Proxy<zwlr_virtual_pointer_manager_v1> manager(
        client.bind<zwlr_virtual_pointer_manager_v1>(zwlr_virtual_pointer_manager_v1_interface, 1),
        zwlr_virtual_pointer_manager_v1_destroy);
    if (!manager) {
        std::fprintf(stderr, "specklet-wlpointer: the compositor offers no virtual pointer\n");
        return 1;
    }
    const testsupport::Proxy<zwlr_virtual_pointer_v1> pointer(
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager.get(), seat.get()),
        zwlr_virtual_pointer_v1_destroy);
    if (!client.roundtrip())
        return 1;

    const int status = client.serveCommands([&](const char *line) {
        int x = 0, y = 0;
        unsigned w = 0, h = 0;
        if (std::sscanf(line, "move %d %d", &x, &y) == 2)
            zwlr_virtual_pointer_v1_motion_absolute(pointer.get(), now(), std::uint32_t(x), std::uint32_t(y),
                                                    width, height);
        else if (std::sscanf(line, "by %d %d", &x, &y) == 2)
            zwlr_virtual_pointer_v1_motion(pointer.get(), now(), wl_fixed_from_int(x), wl_fixed_from_int(y));
        else if (std::strncmp(line, "press", 5) == 0)
            zwlr_virtual_pointer_v1_button(pointer.get(), now(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        else if (std::strncmp(line, "release", 7) == 0)
            zwlr_virtual_pointer_v1_button(pointer.get(), now(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        else if (std::sscanf(line, "layout %u %u", &w, &h) == 2 && w && h) {
            width = w;
            height = h;
            return true; // nothing to send
        } else
            return false;
        zwlr_virtual_pointer_v1_frame(pointer.get());
        return true;
    });
    return status;
}
