// SPDX-License-Identifier: MIT
#pragma once

#include "diagnostics.h"
#include "wlrhandles.h"
#include "wlroutputs.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace platform {

class WlrSeat;

// A Wayland connection of the screencopy reader's own, so that a read never waits behind Qt's event
// queue (and needs nothing private of Qt's): the globals it needs, the outputs as they come and go,
// and what went wrong, told once.
class WlrConnection
{
public:
    // Connects to `socket`, or to the compositor the environment names when it is empty, and takes
    // in the globals and what each output says of itself.
    explicit WlrConnection(const QByteArray &socket);
    ~WlrConnection();
    WlrConnection(const WlrConnection &) = delete;
    WlrConnection &operator=(const WlrConnection &) = delete;

    // Whether the compositor offers screencopy over a live connection; when not, problem() says why.
    bool isUsable() const;
    QString problem() const { return m_problem; }

    wl_display *display() const { return m_display.get(); }
    wl_shm *shm() const { return m_shm.get(); }
    zwlr_screencopy_manager_v1 *screencopy() const { return m_screencopy.get(); }
    std::uint32_t screencopyVersion() const { return m_screencopyVersion; }
    const QList<std::shared_ptr<WlrOutput>> &outputs() const { return m_outputs; }
    // What finding the pointer takes (wlrpointerfinder.h); null where the compositor offers none.
    wl_compositor *compositor() const { return m_compositor.get(); }
    zwlr_layer_shell_v1 *layerShell() const { return m_layerShell.get(); }
    WlrSeat *seat() const { return m_seat.get(); }

    // Takes in whatever the compositor has said meanwhile (outputs come and go) without waiting;
    // false once the connection is gone.
    bool dispatchPending();
    // Waits until the compositor says something more, at the latest until `deadline`, and takes it
    // in; false when nothing came in time or the connection went. Only for a caller that needs the
    // pixels before it goes on: every other read is taken in as the events come (dispatchPending).
    bool waitForEvents(const QDeadlineTimer &deadline);

    // Why (some of) the screen reads black, told once a cause.
    void report(const QString &why) { m_notice.tell(why); }

private:
    void fail(const QString &why);
    static void onGlobal(void *data, wl_registry *registry, std::uint32_t name, const char *interface,
                         std::uint32_t version);
    static void onGlobalRemove(void *data, wl_registry *registry, std::uint32_t name);

    // They go from the last to the first: the seat and the outputs first, the connection last.
    WlDisplay m_display;
    WlRegistry m_registry;
    WlShm m_shm;
    ScreencopyManager m_screencopy;
    std::uint32_t m_screencopyVersion = 0;
    XdgOutputManager m_xdgOutputs;
    QList<std::shared_ptr<WlrOutput>> m_outputs;
    WlCompositor m_compositor;
    LayerShell m_layerShell;
    std::unique_ptr<WlrSeat> m_seat;

    QString m_problem;
    BlackScreenNotice m_notice{BlackScreenNotice::Extent::Part};
};

} // namespace platform
