// SPDX-License-Identifier: MIT
#pragma once

#include "screensource.h"

#include "wlrread.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <list>
#include <memory>

class QSocketNotifier;

namespace platform {

class ShmBuffer;
class WlrChangeWatch;
class WlrConnection;
class WlrPointerFinder;
struct WlrOutput;

// Reads the screen through the wlroots screencopy protocol, on a Wayland connection of its own
// (wlrconnection.h), output by output as the compositor lays them out (wlroutputs.h); the top-left
// corner of the layout is (0, 0).
class WlrScreencopy final : public ScreenSource
{
public:
    // Connects to `socket`, or to the compositor the environment names when it is empty.
    explicit WlrScreencopy(const QByteArray &socket = {});
    ~WlrScreencopy() override;
    WlrScreencopy(const WlrScreencopy &) = delete;
    WlrScreencopy &operator=(const WlrScreencopy &) = delete;

    // Whether the compositor offers screencopy over a live connection; when not, problem() says why.
    bool isUsable() const;
    QString problem() const;

    QRect screenGeometry() const override;
    // Waits for the compositor: only for a caller that needs the pixels before it goes on.
    QImage grab(const QRect &area) override;
    // Asks for the copies and returns; the connection's socket brings the compositor's answers
    // while the event loop runs, and `done` follows once every copy of the read has come.
    bool grabLater(const QRect &area, std::function<void(QImage)> done) override;
    void completeReads() override;
    // Through copies that the compositor completes only when the output has changed (anywhere on
    // it, in wlroots). One area at a time: a new call replaces the last; an empty area or no
    // callback ends the watch.
    bool watchArea(const QRect &area, std::function<void()> changed) override;
    // No wlroots protocol tells a client where the pointer is.
    QString pointerWatchUnavailable() const override;
    // Sway, the wlroots compositor most run, tiles every window whose size is not fixed.
    bool tilesGrowableWindows() const override { return true; }
    // Through an overlay shown from the press to the release (wlrpointerfinder.h), where the
    // compositor offers the layer shell.
    bool findReleasedPointer(std::function<void(std::optional<QPoint>)> found) override;
    // The copies are asked without the pointer, and a compositor leaves out one it shows in a
    // plane of its own; one it draws in software (headless, or told to use no hardware cursor)
    // is in every frame it renders.
    bool readsShowPointer() const override { return true; }
    void pointerReleased() override;

private:
    // Takes in the compositor's events as the socket brings them, from the event loop.
    void listen();
    // Goes on with the watch and every read as far as the events taken in allow.
    void serviceEvents();
    // Calls back every finished read at the front, in the order they were asked for.
    void deliver();
    bool takeEvents();
    // Answers a search for the pointer once it is over: from the event loop, or at once.
    void serviceSearch(bool callNow = false);

    // In the order they go: the reads, the watch and the buffers before the connection they live on.
    std::unique_ptr<WlrConnection> m_connection;
    QRect m_bounds;                        // every output's device rectangle, before moving to (0, 0)
    ShmBufferPool m_pool;
    std::list<std::unique_ptr<WlrRead>> m_reads;   // asked for by grabLater, oldest first
    std::unique_ptr<QSocketNotifier> m_notifier;   // the connection, read as events come
    std::unique_ptr<WlrChangeWatch> m_watch;
    std::unique_ptr<WlrPointerFinder> m_finder;
    std::function<void(std::optional<QPoint>)> m_pointerFound;   // the search under way
    QTimer m_searchExpiry;                 // ends a search that nothing answers
    QTimer m_expiry;                       // gives up on copies the compositor does not complete
    QObject m_context;                     // what the calls back wait in, dropped with the reader
    bool m_deliveryPosted = false;
};

} // namespace platform
