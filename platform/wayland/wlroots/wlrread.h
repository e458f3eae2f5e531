// SPDX-License-Identifier: MIT
#pragma once

#include "wlrcopy.h"
#include "wlrshmbuffer.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QList>
#include <QRect>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class WlrConnection;

// Shared-memory buffers that copies have finished with, kept for the next copies of the same kind:
// a read in flight needs a buffer of its own (the compositor writes into it when it pleases), and
// making one costs a file, a mapping and two requests.
class ShmBufferPool
{
public:
    std::unique_ptr<ShmBuffer> take(wl_shm *shm, std::uint32_t format, int width, int height, int stride);
    void give(std::unique_ptr<ShmBuffer> buffer);

private:
    std::vector<std::unique_ptr<ShmBuffer>> m_free;
};

// One read of an area of the screen: a copy of each output the area touches, asked for at once,
// each going on as the compositor's events come. What no output shows, or what cannot be read,
// stays black. A read gives up on a copy that the compositor has not completed by its deadline.
class WlrRead
{
public:
    // `area` is in the layout's device pixels (not moved to (0, 0)); `done` is for the owner to call.
    WlrRead(WlrConnection &connection, ShmBufferPool &pool, const QRect &area,
            std::function<void(QImage)> done);
    WlrRead(const WlrRead &) = delete;
    WlrRead &operator=(const WlrRead &) = delete;
    ~WlrRead();

    // Goes on with every copy as far as the events taken in so far allow, and gives up on those
    // still waiting once the deadline has passed; true once the read is finished.
    bool advance();
    bool isFinished() const { return m_pending == 0; }
    // Whether the compositor has made none of the copies yet: each is then made from a frame it
    // renders from now on, and shows whatever has changed up to then.
    bool copiesNothingYet() const { return m_pending > 0 && m_pending == int(m_parts.size()); }
    const QRect &area() const { return m_area; }
    const QDeadlineTimer &deadline() const { return m_deadline; }

    // The pixels, once finished: exactly the area's size.
    const QImage &pixels() const { return m_pixels; }
    std::function<void(QImage)> &done() { return m_done; }

private:
    struct Part
    {
        std::weak_ptr<WlrOutput> output;
        QRect device;     // the part of the area on that output
        QPoint origin;    // where the copied pixels start on the screen
        std::unique_ptr<WlrCopy> copy;
        std::unique_ptr<ShmBuffer> buffer;
        bool copying = false;
        bool finished = false;
    };
    // Takes one step of a copy; true once it is finished.
    bool advance(Part &part);
    void finish(Part &part);
    void cut(const Part &part, const WlrOutput &output);

    WlrConnection &m_connection;
    ShmBufferPool &m_pool;
    QRect m_area;
    QImage m_pixels;
    std::function<void(QImage)> m_done;
    std::vector<Part> m_parts;
    int m_pending = 0;
    QDeadlineTimer m_deadline;
};

} // namespace platform
