// SPDX-License-Identifier: MIT
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>

// The layer shell's header names an argument "namespace", a word that C++ keeps for itself; what it
// includes is included above.
#define namespace layerNamespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

#include <memory>

namespace platform {

// Wayland objects owned as X ones are (x11handles.h): each by a unique_ptr whose deleter is the
// protocol's own destructor request, so that every way out of a function lets go of what it made.
struct WaylandDeleter
{
    void operator()(wl_display *display) const { wl_display_disconnect(display); }
    void operator()(wl_registry *registry) const { wl_registry_destroy(registry); }
    void operator()(wl_shm *shm) const { wl_shm_destroy(shm); }
    void operator()(wl_shm_pool *pool) const { wl_shm_pool_destroy(pool); }
    void operator()(wl_buffer *buffer) const { wl_buffer_destroy(buffer); }
    // An output bound at version 3 or later is released, which tells the compositor; before that
    // it can only be forgotten.
    void operator()(wl_output *output) const
    {
        if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(output);
        else
            wl_output_destroy(output);
    }
    void operator()(zxdg_output_manager_v1 *manager) const { zxdg_output_manager_v1_destroy(manager); }
    void operator()(zxdg_output_v1 *output) const { zxdg_output_v1_destroy(output); }
    void operator()(zwlr_screencopy_manager_v1 *manager) const { zwlr_screencopy_manager_v1_destroy(manager); }
    void operator()(zwlr_screencopy_frame_v1 *frame) const { zwlr_screencopy_frame_v1_destroy(frame); }
    void operator()(wl_compositor *compositor) const { wl_compositor_destroy(compositor); }
    void operator()(wl_surface *surface) const { wl_surface_destroy(surface); }
    void operator()(wl_region *region) const { wl_region_destroy(region); }
    void operator()(wl_callback *callback) const { wl_callback_destroy(callback); }
    // A seat bound at version 5 or later is released, which tells the compositor; a pointer from
    // version 3 on.
    void operator()(wl_seat *seat) const
    {
        if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION)
            wl_seat_release(seat);
        else
            wl_seat_destroy(seat);
    }
    void operator()(wl_pointer *pointer) const
    {
        if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
            wl_pointer_release(pointer);
        else
            wl_pointer_destroy(pointer);
    }
    void operator()(zwlr_layer_shell_v1 *shell) const
    {
        if (zwlr_layer_shell_v1_get_version(shell) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
            zwlr_layer_shell_v1_destroy(shell);
        else
            wl_proxy_destroy(reinterpret_cast<wl_proxy *>(shell));
    }
    void operator()(zwlr_layer_surface_v1 *surface) const { zwlr_layer_surface_v1_destroy(surface); }
};

template <typename T>
using WaylandHandle = std::unique_ptr<T, WaylandDeleter>;

using WlDisplay = WaylandHandle<wl_display>;
using WlRegistry = WaylandHandle<wl_registry>;
using WlShm = WaylandHandle<wl_shm>;
using WlShmPool = WaylandHandle<wl_shm_pool>;
using WlBuffer = WaylandHandle<wl_buffer>;
using WlOutput = WaylandHandle<wl_output>;
using XdgOutputManager = WaylandHandle<zxdg_output_manager_v1>;
using XdgOutput = WaylandHandle<zxdg_output_v1>;
using ScreencopyManager = WaylandHandle<zwlr_screencopy_manager_v1>;
using ScreencopyFrame = WaylandHandle<zwlr_screencopy_frame_v1>;
using WlCompositor = WaylandHandle<wl_compositor>;
using WlSurface = WaylandHandle<wl_surface>;
using WlRegion = WaylandHandle<wl_region>;
using WlCallback = WaylandHandle<wl_callback>;
using WlSeat = WaylandHandle<wl_seat>;
using WlPointer = WaylandHandle<wl_pointer>;
using LayerShell = WaylandHandle<zwlr_layer_shell_v1>;
using LayerSurface = WaylandHandle<zwlr_layer_surface_v1>;

} // namespace platform
