// SPDX-License-Identifier: MIT
#pragma once

#include "wlrhandles.h"

#include <QDeadlineTimer>
#include <QPointF>

#include <list>
#include <memory>
#include <optional>

namespace platform {

class ShmBuffer;
class WlrConnection;
struct WlrOutput;

// Finds where the pointer is, once, on a compositor that tells a client of the pointer only over
// the client's own surfaces: a transparent overlay of the layer shell over every output, of which
// the compositor tells the pointer's `enter` as soon as it shows it under a free pointer (within a
// few milliseconds). While a button held on a window keeps the pointer there, the compositor tells
// nothing until the button is let go, and then at once, at the place where it was let go: shown
// at the press, the overlay gives the place of the release, before the pointer can move on. It
// takes no keyboard and goes the moment the enter is taken in, so a click meant for a window under
// it reaches that window unless it comes in the moment between the release and this program's
// answer. Where no enter comes within a short while of the release (no layer shell offered, the
// overlay refused or never shown), the search ends with nothing.
class WlrPointerFinder
{
public:
    // Where the pointer was: the output, and the place on it in the compositor's logical pixels.
    struct Found
    {
        std::shared_ptr<WlrOutput> output;
        QPointF at;
    };

    explicit WlrPointerFinder(WlrConnection &connection);
    ~WlrPointerFinder();
    WlrPointerFinder(const WlrPointerFinder &) = delete;
    WlrPointerFinder &operator=(const WlrPointerFinder &) = delete;

    // Whether the compositor offers what the overlay needs: surfaces, the layer shell, a seat
    // with a pointer, and an output to show it on.
    static bool canFind(const WlrConnection &connection);

    // Shows the overlay, in place of one still shown for a search before (which ends unanswered).
    // False where it cannot be shown.
    bool start();
    // The button was let go (or nothing holds the pointer): the search gives up within a short
    // while from now, if no enter comes first.
    void released();
    // Goes on as far as the events taken in allow: true once the search is over, with result()
    // set where the pointer was found. Until start() again, true.
    bool advance();
    const std::optional<Found> &result() const { return m_result; }
    // When the search gives up, if no enter comes first: never before released().
    QDeadlineTimer deadline() const { return m_deadline; }

private:
    struct Overlay
    {
        WlrPointerFinder *finder = nullptr;
        std::weak_ptr<WlrOutput> output;
        // In the order they go: the layer surface, its surface, then the buffer it showed.
        std::unique_ptr<ShmBuffer> buffer;
        WlSurface surface;
        LayerSurface layer;
        bool closed = false;
    };

    void entered(wl_surface *surface, QPointF at);
    void configured(Overlay &overlay, std::uint32_t serial, std::uint32_t width, std::uint32_t height);
    // Takes every overlay off the screen at once.
    void hide();

    WlrConnection &m_connection;
    std::list<std::unique_ptr<Overlay>> m_overlays;
    std::optional<Found> m_result;
    // Asked for once the overlay is gone: its answer says the compositor has taken the overlay
    // away, and only then is the place told, so that whatever follows the answer (a click) finds
    // the window under the pointer.
    WlCallback m_gone;
    bool m_goneConfirmed = false;
    QDeadlineTimer m_deadline;
    bool m_searching = false;
};

} // namespace platform
