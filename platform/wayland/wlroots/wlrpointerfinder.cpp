// SPDX-License-Identifier: MIT
#include "wlrpointerfinder.h"

#include "wlrconnection.h"
#include "wlroutputs.h"
#include "wlrseat.h"
#include "wlrshmbuffer.h"

#include <algorithm>

namespace platform {

namespace {

// A compositor that offers the layer shell shows the overlay within a few milliseconds (about 1 on
// headless sway), and tells of a pointer let go at once; one that has not within this while of
// the release is taken not to, and the pointer's place stays unknown.
constexpr int SearchTimeoutMs = 100;

} // namespace

WlrPointerFinder::WlrPointerFinder(WlrConnection &connection)
    : m_connection(connection), m_deadline(QDeadlineTimer(0))
{
}

WlrPointerFinder::~WlrPointerFinder()
{
    if (WlrSeat *seat = m_connection.seat())
        seat->entered = nullptr;
    hide();
}

bool WlrPointerFinder::canFind(const WlrConnection &connection)
{
    const WlrSeat *seat = connection.seat();
    return connection.compositor() && connection.layerShell() && connection.shm() && seat && seat->hasPointer()
        && std::any_of(connection.outputs().cbegin(), connection.outputs().cend(),
                       [](const auto &output) { return !output->logical.isEmpty(); });
}

bool WlrPointerFinder::start()
{
    hide();
    m_result.reset();
    m_gone.reset();
    m_goneConfirmed = false;
    m_searching = false;
    if (!canFind(m_connection))
        return false;
    m_connection.seat()->entered = [this](wl_surface *surface, QPointF at) { entered(surface, at); };

    static const zwlr_layer_surface_v1_listener listener = {
        [](void *data, zwlr_layer_surface_v1 *, std::uint32_t serial, std::uint32_t width, std::uint32_t height) {
            auto *overlay = static_cast<Overlay *>(data);
            overlay->finder->configured(*overlay, serial, width, height);
        },
        [](void *data, zwlr_layer_surface_v1 *) { static_cast<Overlay *>(data)->closed = true; },
    };
    for (const auto &output : m_connection.outputs()) {
        if (output->logical.isEmpty())
            continue;
        auto overlay = std::make_unique<Overlay>();
        overlay->finder = this;
        overlay->output = output;
        overlay->surface.reset(wl_compositor_create_surface(m_connection.compositor()));
        // Over everything, the panels too: anchored to every edge, at the output's own size, moved
        // aside by nothing, and never given the keyboard (the default).
        overlay->layer.reset(zwlr_layer_shell_v1_get_layer_surface(
            m_connection.layerShell(), overlay->surface.get(), output->output.get(),
            ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "specklet-pointer"));
        zwlr_layer_surface_v1_add_listener(overlay->layer.get(), &listener, overlay.get());
        zwlr_layer_surface_v1_set_anchor(overlay->layer.get(),
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM
                                             | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT
                                             | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_size(overlay->layer.get(), 0, 0);
        zwlr_layer_surface_v1_set_exclusive_zone(overlay->layer.get(), -1);
        // The first commit, without a buffer, asks for the size; the overlay shows once the buffer
        // comes with the next (configured).
        wl_surface_commit(overlay->surface.get());
        m_overlays.push_back(std::move(overlay));
    }
    wl_display_flush(m_connection.display());
    m_deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    m_searching = true;
    return true;
}

void WlrPointerFinder::released()
{
    if (m_searching && m_deadline.isForever())
        m_deadline = QDeadlineTimer(SearchTimeoutMs);
}

void WlrPointerFinder::configured(Overlay &overlay, std::uint32_t serial, std::uint32_t width, std::uint32_t height)
{
    zwlr_layer_surface_v1_ack_configure(overlay.layer.get(), serial);
    const std::shared_ptr<WlrOutput> output = overlay.output.lock();
    if (!output)
        return;
    // Zero says the size is the client's choice: the output's. A buffer of one pixel per logical
    // pixel covers it at any scale; all zero, it is wholly transparent.
    const int w = width ? int(std::min<std::uint32_t>(width, 1 << 14)) : output->logical.width();
    const int h = height ? int(std::min<std::uint32_t>(height, 1 << 14)) : output->logical.height();
    if (w <= 0 || h <= 0)
        return;
    wl_buffer *const buffer = bufferFor(overlay.buffer, m_connection.shm(), WL_SHM_FORMAT_ARGB8888, w, h, w * 4);
    if (!buffer)
        return;
    wl_surface_attach(overlay.surface.get(), buffer, 0, 0);
    wl_surface_damage(overlay.surface.get(), 0, 0, w, h);
    wl_surface_commit(overlay.surface.get());
    wl_display_flush(m_connection.display());
}

void WlrPointerFinder::entered(wl_surface *surface, QPointF at)
{
    for (const auto &overlay : m_overlays) {
        if (overlay->surface.get() != surface)
            continue;
        if (m_searching && !m_result) {
            if (std::shared_ptr<WlrOutput> output = overlay->output.lock())
                m_result = Found{std::move(output), at};
        }
        // Gone at once, from inside the dispatch that brought the enter: the next click goes to
        // the window under the pointer.
        hide();
        if (m_result && !m_gone) {
            static const wl_callback_listener listener = {
                [](void *data, wl_callback *, std::uint32_t) {
                    static_cast<WlrPointerFinder *>(data)->m_goneConfirmed = true;
                },
            };
            m_gone.reset(wl_display_sync(m_connection.display()));
            wl_callback_add_listener(m_gone.get(), &listener, this);
            wl_display_flush(m_connection.display());
        }
        return;
    }
}

bool WlrPointerFinder::advance()
{
    if (!m_searching)
        return true;
    const bool refused = std::all_of(m_overlays.cbegin(), m_overlays.cend(),
                                     [](const auto &overlay) { return overlay->closed; });
    // The place is told once the compositor has taken the overlay away; should that answer not
    // come in time, it is told all the same.
    const bool told = m_result && (m_goneConfirmed || m_deadline.hasExpired());
    const bool givenUp = !m_result && (refused || m_deadline.hasExpired());
    if (told || givenUp) {
        hide();
        m_searching = false;
        return true;
    }
    return false;
}

void WlrPointerFinder::hide()
{
    if (m_overlays.empty())
        return;
    // Destroyed as they are, the overlays would leave the pointer with no window at all: the
    // compositor looks again for what lies under it while an overlay goes, finds the overlay
    // itself, and then lets go of it, so that the next click, if the pointer has not moved, reaches
    // nothing (sway 1.7). Taking no input any more first, the overlay is passed over, and the window
    // under the pointer has it again before it goes.
    if (const WlRegion nothing{wl_compositor_create_region(m_connection.compositor())}) {
        for (const auto &overlay : m_overlays) {
            wl_surface_set_input_region(overlay->surface.get(), nothing.get());
            wl_surface_commit(overlay->surface.get());
        }
    }
    m_overlays.clear();
    wl_display_flush(m_connection.display());
}

} // namespace platform
