// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// The video streams of a screen cast, one per monitor, consumed on a PipeWire thread loop of their
// own. Every frame carries the whole monitor; only the area last asked for is copied out of it,
// together with the pointer position from the frame's cursor metadata, into a slot guarded by a
// mutex. A read takes the slot (or, for a new area, copies it from the newest frame, which is held
// until the next one arrives), so the caller never waits for the stream.
class PipeWireStreams
{
public:
    // One monitor's stream: its PipeWire node and where its top-left corner lies on the screen.
    struct Output
    {
        quint32 node = 0;
        QPoint position;
        // The size the compositor announced; the frames' own size takes over once known.
        QSize size;
    };

    PipeWireStreams();
    ~PipeWireStreams();
    PipeWireStreams(const PipeWireStreams &) = delete;
    PipeWireStreams &operator=(const PipeWireStreams &) = delete;

    // Connects to PipeWire over `fd` (which it takes over; -1: the user's PipeWire daemon) and
    // starts one stream per output. False, with the reason, when PipeWire cannot be reached.
    bool start(int fd, const QList<Output> &outputs, QString *error);

    // `area` of the screen (device pixels) as the newest frames show it, RGB32 of area.size():
    // black wherever no frame has arrived or no monitor lies. Never waits for a frame.
    QImage read(const QRect &area);

    // Where the pointer is, from the newest cursor metadata of the monitor it is on.
    std::optional<QPoint> pointer() const;

    // The bounding box of the monitors, as far as known.
    QRect geometry() const;

    // Set once a stream has ended or the connection to PipeWire broke; says why.
    std::optional<QString> failure() const;

    // Frames with pixels delivered so far, all streams together.
    quint64 frames() const;

    // Calls `changed` (on the stream thread) whenever a frame changes a pixel of the area last
    // read; an empty function stops it.
    void setChangeListener(std::function<void()> changed);

    // Calls `first` (on the stream thread) when a stream's first frame with pixels has arrived,
    // once for each monitor: until then a read shows black there. Set before start(), so that no
    // frame comes before it.
    void setFirstFrameListener(std::function<void()> first);
    // Calls `moved` (on the stream thread) with the pointer's place on the screen whenever the
    // cursor metadata of a frame puts it somewhere new; an empty function stops it.
    void setPointerListener(std::function<void(QPoint)> moved);

    struct Shared;

private:
    // In the order they go: the streams, then the connection they run on, then what both wrote to.
    std::unique_ptr<Shared> m_shared;
    std::unique_ptr<class PipeWireConnection> m_connection;
    std::vector<std::unique_ptr<class PipeWireStream>> m_streams;
};

} // namespace platform
