// SPDX-License-Identifier: MIT
#pragma once

#include "desktop.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

namespace platform {

// One way of reading the pixels of a Wayland desktop: the wlroots screencopy protocol, or the
// ScreenCast portal's PipeWire streams. The Wayland backend owns one and asks it for blocks.
class ScreenSource
{
public:
    virtual ~ScreenSource() = default;

    // The bounding box of all outputs, in screen (device) pixels.
    virtual QRect screenGeometry() const = 0;

    // Reads `area` (screen device pixels) into an RGB32 image of exactly area.size(); whatever lies
    // on no output, or cannot be read right now, is black. Returns within a bounded time.
    virtual QImage grab(const QRect &area) = 0;

    // Asks for `area` as grab() reads it and returns at once: `done` follows on the GUI thread,
    // from the event loop, with the pixels, in the order the reads were asked for. False, calling
    // nothing, where the source has no other way than to wait for them (grab() serves there).
    virtual bool grabLater(const QRect &area, std::function<void(QImage)> done)
    {
        Q_UNUSED(area);
        Q_UNUSED(done);
        return false;
    }
    // Waits for every read that grabLater asked for, and calls each back before returning.
    virtual void completeReads() {}

    // Whether a read may show the pointer, as Desktop::readsShowPointer says.
    virtual bool readsShowPointer() const { return false; }

    // The pointer's position in screen device pixels, where the source knows it.
    virtual std::optional<QPoint> pointerPos() const { return std::nullopt; }

    // Finds where the pointer is let go, as Desktop::findReleasedPointer does; `found` runs on the
    // GUI thread, from the event loop. False, calling nothing, where the source has no way to.
    virtual bool findReleasedPointer(std::function<void(std::optional<QPoint>)> found)
    {
        Q_UNUSED(found);
        return false;
    }
    virtual void pointerReleased() {}

    // Calls `changed` on the GUI thread whenever something inside `area` may have changed since the
    // last grab; false where the source cannot tell (the caller then grabs on every tick).
    virtual bool watchArea(const QRect &area, std::function<void()> changed)
    {
        Q_UNUSED(area);
        Q_UNUSED(changed);
        return false;
    }

    // Calls `shown` on the GUI thread whenever a part of the screen that grabs read as black can be
    // read from now on (a stream's first picture); where the screen can be read from the first
    // grab, never.
    virtual void onShown(std::function<void()> shown) { Q_UNUSED(shown); }

    // Calls `moved` on the GUI thread with the pointer's place on the screen (device pixels) each
    // time the source learns that it moved; no callback ends it. False where the source never
    // learns it; pointerWatchUnavailable() then says why.
    virtual bool watchPointer(std::function<void(QPoint)> moved)
    {
        Q_UNUSED(moved);
        return false;
    }
    virtual QString pointerWatchUnavailable() const { return {}; }

    // Whether the compositor this source reads tiles windows that can change size.
    virtual bool tilesGrowableWindows() const { return false; }

    // What the desktop granted this way of reading in an earlier run, where it keeps anything.
    virtual ScreenGrant *screenGrant() { return nullptr; }
};

} // namespace platform
