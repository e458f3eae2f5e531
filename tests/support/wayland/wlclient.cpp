// SPDX-License-Identifier: MIT
#include "wlclient.h"

#include <algorithm>
#include <cstdio>

namespace testsupport {

WaylandClient::WaylandClient(const char *program)
    : m_display(wl_display_connect(nullptr)), m_registry(nullptr, wl_registry_destroy)
{
    if (!m_display) {
        std::fprintf(stderr, "%s: no Wayland compositor\n", program);
        return;
    }
    static const wl_registry_listener listener = {&WaylandClient::announced, &WaylandClient::removed};
    m_registry.reset(wl_display_get_registry(m_display.get()));
    wl_registry_add_listener(m_registry.get(), &listener, this);
    wl_display_roundtrip(m_display.get());
}

void WaylandClient::announced(void *data, wl_registry *, std::uint32_t name, const char *interface,
                              std::uint32_t version)
{
    static_cast<WaylandClient *>(data)->m_globals.push_back({name, interface, version});
}

void WaylandClient::removed(void *data, wl_registry *, std::uint32_t name)
{
    auto &globals = static_cast<WaylandClient *>(data)->m_globals;
    globals.erase(std::remove_if(globals.begin(), globals.end(), [name](const Global &g) { return g.name == name; }),
                  globals.end());
}

void *WaylandClient::bind(const wl_interface &interface, std::uint32_t maxVersion, std::uint32_t *version)
{
    for (const Global &global : m_globals) {
        if (global.interface == interface.name) {
            const std::uint32_t bound = std::min(global.version, maxVersion);
            if (version)
                *version = bound;
            return wl_registry_bind(m_registry.get(), global.name, &interface, bound);
        }
    }
    return nullptr;
}

bool WaylandClient::roundtrip()
{
    return m_display && wl_display_roundtrip(m_display.get()) >= 0;
}

int WaylandClient::serveCommands(const std::function<bool(const char *line)> &handle)
{
    std::printf("ready\n");
    std::fflush(stdout);
    char line[128];
    while (std::fgets(line, sizeof line, stdin)) {
        if (!handle(line))
            continue;
        if (!roundtrip()) {
            std::printf("error\n");
            return 1;
        }
        std::printf("ok\n");
        std::fflush(stdout);
    }
    return 0;
}

} // namespace testsupport
