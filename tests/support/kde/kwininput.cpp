// SPDX-License-Identifier: MIT
// specklet-kwininput
// Real pointer and key input on KWin, through its fake-input interface, which KWin offers only to
// a program whose desktop file asks for it (tests/sessions/kde-run --grant). Reads commands from
// standard input, one a line, and answers "ok" once KWin has taken each in (or "error" and ends).
// Prints "ready" once KWin has let it in.
//   move X Y     to (X, Y) of the layout, in logical pixels
//   by DX DY     by (DX, DY)
//   press        left button down
//   release      left button up
//   key CODE     presses and releases the key of evdev code CODE
//   down CODE    presses the key CODE and holds it
//   up CODE      releases it
#include "kwin-fake-input-client-protocol.h"
#include "wlclient.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <linux/input-event-codes.h>

namespace {

constexpr std::uint32_t Pressed = 1;
constexpr std::uint32_t Released = 0;

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s (commands on standard input)\n", argv[0]);
        return 2;
    }
    testsupport::WaylandClient client("specklet-kwininput");
    if (!client.connected())
        return 1;
    std::uint32_t version = 0;
    const testsupport::Proxy<org_kde_kwin_fake_input> input(
        client.bind<org_kde_kwin_fake_input>(org_kde_kwin_fake_input_interface, 4, &version),
        org_kde_kwin_fake_input_destroy);
    if (!input || version < 4) {
        std::fprintf(stderr, "specklet-kwininput: KWin offers no fake input of version 4 (is there a desktop file "
                             "that grants it?)\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(input.get(), "specklet tests", "drives the program under test");
    if (!client.roundtrip())
        return 1;

    return client.serveCommands([&](const char *line) {
        int x = 0, y = 0;
        unsigned code = 0;
        if (std::sscanf(line, "move %d %d", &x, &y) == 2)
            org_kde_kwin_fake_input_pointer_motion_absolute(input.get(), wl_fixed_from_int(x), wl_fixed_from_int(y));
        else if (std::sscanf(line, "by %d %d", &x, &y) == 2)
            org_kde_kwin_fake_input_pointer_motion(input.get(), wl_fixed_from_int(x), wl_fixed_from_int(y));
        else if (std::strncmp(line, "press", 5) == 0)
            org_kde_kwin_fake_input_button(input.get(), BTN_LEFT, Pressed);
        else if (std::strncmp(line, "release", 7) == 0)
            org_kde_kwin_fake_input_button(input.get(), BTN_LEFT, Released);
        else if (std::sscanf(line, "key %u", &code) == 1) {
            org_kde_kwin_fake_input_keyboard_key(input.get(), code, Pressed);
            org_kde_kwin_fake_input_keyboard_key(input.get(), code, Released);
        } else if (std::sscanf(line, "down %u", &code) == 1)
            org_kde_kwin_fake_input_keyboard_key(input.get(), code, Pressed);
        else if (std::sscanf(line, "up %u", &code) == 1)
            org_kde_kwin_fake_input_keyboard_key(input.get(), code, Released);
        else
            return false;
        return true;
    });
}
