// SPDX-License-Identifier: MIT
#include "pipewirestream.h"

#include <QCoreApplication>

#include "pipewirehandles.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The largest cursor the compositor may describe in the metadata. Mutter announces a fixed size for
// a 384 x 384 cursor, and a stream whose accepted range stops below the offer silently gets no
// cursor metadata at all, so the range reaches well past it.
constexpr int MaxCursorSide = 512;

constexpr std::size_t cursorMetaSize(int width, int height)
{
    return sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + std::size_t(width) * height * 4;
}

} // namespace

struct PipeWireStreams::Shared
{
    // Everything here is shared between the stream thread and the caller's.
    mutable std::mutex mutex;
    QList<quint32> nodes;   // the streams' nodes, whose removal ends the cast
    QRect wanted;
    QImage slot;
    std::optional<QString> failure;
    quint64 cursorSerial = 0;
    std::function<void()> changed;
    std::function<void()> firstFrame;
    std::function<void(QPoint)> pointerMoved;
    std::optional<QPoint> lastPointer;
    std::atomic<quint64> frames{0};

    void fail(const QString &why)
    {
        if (!failure)
            failure = why;
    }
};

using Shared = PipeWireStreams::Shared;

// The connection to PipeWire: a thread loop of its own with its context, the core connected over
// the portal's file descriptor, and the registry that tells when a stream's node goes. Made and
// let go of as one; what lives on the loop goes under its lock, before the thread stops.
class PipeWireConnection
{
public:
    // Takes `fd` over (-1: the user's PipeWire daemon). Null, with the reason, when PipeWire
    // cannot be reached.
    static std::unique_ptr<PipeWireConnection> open(int fd, Shared &shared, QString *error);
    ~PipeWireConnection();
    PipeWireConnection(const PipeWireConnection &) = delete;
    PipeWireConnection &operator=(const PipeWireConnection &) = delete;

    pw_thread_loop *loop() const { return m_loop.get(); }
    pw_core *core() const { return m_core.get(); }

private:
    PipeWireConnection() = default;

    PipeWireHandle<pw_thread_loop> m_loop;
    PipeWireHandle<pw_context> m_context;
    PipeWireHandle<pw_core> m_core;
    spa_hook m_coreListener{};
    PipeWireHandle<pw_registry> m_registry;
    spa_hook m_registryListener{};
};

// One monitor's stream on the connection, and what it holds of the monitor's newest frame. Made
// connected and let go of under the thread loop's lock.
class PipeWireStream
{
public:
    // Null, with the reason, when the stream cannot be made or connected.
    static std::unique_ptr<PipeWireStream> open(PipeWireConnection &connection, Shared &shared,
                                                const PipeWireStreams::Output &output, QString *error);
    ~PipeWireStream();
    PipeWireStream(const PipeWireStream &) = delete;
    PipeWireStream &operator=(const PipeWireStream &) = delete;

    QRect rect() const { return {output.position, frameSize.isValid() ? frameSize : output.size}; }

    PipeWireConnection &connection;
    Shared &shared;
    PipeWireStreams::Output output;
    PipeWireHandle<pw_stream> stream;
    spa_hook listener{};
    QSize frameSize;
    bool swapRedBlue = false;
    bool streaming = false;
    bool hadFrame = false;
    // The newest frame with pixels, kept back from the compositor until the next one arrives, so
    // that an area asked for later can still be copied out of it.
    pw_buffer *held = nullptr;
    std::optional<QPoint> cursor;
    quint64 cursorSerial = 0;

private:
    PipeWireStream(PipeWireConnection &connection, Shared &shared, const PipeWireStreams::Output &output)
        : connection(connection), shared(shared), output(output)
    {
    }
};

namespace {

// Copies what `stream`'s held frame shows of `area` into `target`, which covers `area`.
void copyFrame(const PipeWireStream &stream, const QRect &area, QImage &target)
{
    if (!stream.held || !stream.frameSize.isValid())
        return;
    const spa_data &data = stream.held->buffer->datas[0];
    const QRect part = area & stream.rect();
    if (!data.data || part.isEmpty())
        return;
    const std::uint32_t offset = data.chunk->offset;
    const int width = stream.frameSize.width();
    const int stride = data.chunk->stride > 0 ? data.chunk->stride : width * 4;
    // A frame that does not hold all its rows is not read at all.
    const std::size_t needed = std::size_t(offset) + std::size_t(stride) * (stream.frameSize.height() - 1)
                               + std::size_t(width) * 4;
    if (needed > data.maxsize)
        return;
    const auto *base = static_cast<const std::uint8_t *>(data.data) + offset;
    const QPoint from = part.topLeft() - stream.output.position;
    const QPoint to = part.topLeft() - area.topLeft();
    for (int row = 0; row < part.height(); ++row) {
        const auto *in = reinterpret_cast<const std::uint32_t *>(base + std::size_t(stride) * (from.y() + row))
                         + from.x();
        auto *out = reinterpret_cast<std::uint32_t *>(target.scanLine(to.y() + row)) + to.x();
        for (int column = 0; column < part.width(); ++column) {
            std::uint32_t pixel = in[column];
            if (stream.swapRedBlue)
                pixel = (pixel & 0x0000ff00u) | ((pixel & 0xffu) << 16) | ((pixel >> 16) & 0xffu);
            // The fourth byte is padding (or alpha the screen does not show): RGB32 wants it full.
            out[column] = pixel | 0xff000000u;
        }
    }
}

bool carriesPixels(const pw_buffer *buffer)
{
    const spa_buffer *b = buffer->buffer;
    if (b->n_datas < 1 || !b->datas[0].data || !b->datas[0].chunk)
        return false;
    const spa_chunk *chunk = b->datas[0].chunk;
    if (chunk->size == 0 || (chunk->flags & SPA_CHUNK_FLAG_CORRUPTED))
        return false;
    const auto *header = static_cast<const spa_meta_header *>(
        spa_buffer_find_meta_data(b, SPA_META_Header, sizeof(spa_meta_header)));
    return !header || !(header->flags & SPA_META_HEADER_FLAG_CORRUPTED);
}

// Called with the mutex held, for each buffer in the order they came.
void takeBuffer(PipeWireStream &stream, pw_buffer *buffer)
{
    Shared &loop = stream.shared;
    // Frames that only move the pointer carry the metadata too, so it is read on every buffer.
    if (const auto *cursor = static_cast<const spa_meta_cursor *>(
            spa_buffer_find_meta_data(buffer->buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)))) {
        if (spa_meta_cursor_is_valid(cursor)) {
            stream.cursor = stream.output.position + QPoint(cursor->position.x, cursor->position.y);
            stream.cursorSerial = ++loop.cursorSerial;
            if (loop.pointerMoved && loop.lastPointer != stream.cursor) {
                loop.lastPointer = stream.cursor;
                loop.pointerMoved(*stream.cursor);
            }
        } else {
            stream.cursor.reset();
        }
    }
    if (!carriesPixels(buffer)) {
        pw_stream_queue_buffer(stream.stream.get(), buffer);
        return;
    }
    if (stream.held)
        pw_stream_queue_buffer(stream.stream.get(), stream.held);
    stream.held = buffer;
    ++loop.frames;
    if (!stream.hadFrame) {
        stream.hadFrame = true;
        if (loop.firstFrame)
            loop.firstFrame();
    }
    if (loop.slot.isNull() || !loop.wanted.intersects(stream.rect()))
        return;
    const QImage before = loop.slot;
    copyFrame(stream, loop.wanted, loop.slot);
    if (loop.changed && loop.slot != before)
        loop.changed();
}

void onProcess(void *data)
{
    auto &stream = *static_cast<PipeWireStream *>(data);
    std::lock_guard lock(stream.shared.mutex);
    while (pw_buffer *buffer = pw_stream_dequeue_buffer(stream.stream.get()))
        takeBuffer(stream, buffer);
}

void onRemoveBuffer(void *data, pw_buffer *buffer)
{
    auto &stream = *static_cast<PipeWireStream *>(data);
    std::lock_guard lock(stream.shared.mutex);
    if (stream.held == buffer)
        stream.held = nullptr;
}

void onStateChanged(void *data, pw_stream_state, pw_stream_state state, const char *error)
{
    auto &stream = *static_cast<PipeWireStream *>(data);
    std::lock_guard lock(stream.shared.mutex);
    if (state == PW_STREAM_STATE_STREAMING)
        stream.streaming = true;
    else if (state == PW_STREAM_STATE_ERROR)
        stream.shared.fail(QCoreApplication::translate("platform", "the screen stream failed (%1)").arg(QString::fromUtf8(error ? error : "")));
    else if (state == PW_STREAM_STATE_UNCONNECTED && stream.streaming)
        stream.shared.fail(QCoreApplication::translate("platform", "the screen stream ended"));
}

void onParamChanged(void *data, std::uint32_t id, const spa_pod *param)
{
    auto &stream = *static_cast<PipeWireStream *>(data);
    if (!param || id != SPA_PARAM_Format)
        return;
    std::uint32_t mediaType = 0, mediaSubtype = 0;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video
        || mediaSubtype != SPA_MEDIA_SUBTYPE_raw)
        return;
    spa_video_info_raw info{};
    if (spa_format_video_raw_parse(param, &info) < 0)
        return;
    {
        std::lock_guard lock(stream.shared.mutex);
        stream.frameSize = QSize(int(info.size.width), int(info.size.height));
        stream.swapRedBlue = info.format == SPA_VIDEO_FORMAT_RGBx || info.format == SPA_VIDEO_FORMAT_RGBA;
    }

    std::uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
    const spa_pod *params[3];
    // Shared memory only: without a GPU the compositor sends nothing else, and a buffer in memory
    // can be read a block at a time. One buffer is held back, so a few more are needed.
    params[0] = static_cast<const spa_pod *>(spa_pod_builder_add_object(&builder,
        SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers,
        SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(8, 4, 16),
        SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
    params[1] = static_cast<const spa_pod *>(spa_pod_builder_add_object(&builder,
        SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
        SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
        SPA_PARAM_META_size, SPA_POD_Int(int(sizeof(spa_meta_header)))));
    params[2] = static_cast<const spa_pod *>(spa_pod_builder_add_object(&builder,
        SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
        SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
        SPA_PARAM_META_size, SPA_POD_CHOICE_RANGE_Int(int(cursorMetaSize(64, 64)), int(cursorMetaSize(1, 1)),
                                                      int(cursorMetaSize(MaxCursorSide, MaxCursorSide)))));
    pw_stream_update_params(stream.stream.get(), params, 3);
}

const pw_stream_events streamEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = onStateChanged;
    events.param_changed = onParamChanged;
    events.remove_buffer = onRemoveBuffer;
    events.process = onProcess;
    return events;
}();

void onCoreError(void *data, std::uint32_t id, int, int res, const char *message)
{
    auto &loop = *static_cast<Shared *>(data);
    if (id != PW_ID_CORE)
        return;
    std::lock_guard lock(loop.mutex);
    loop.fail(QCoreApplication::translate("platform", "lost the connection to PipeWire (%1)")
                  .arg(QString::fromUtf8(message && *message ? message : std::strerror(-res))));
}

// A stream whose node goes away (the compositor ended the cast) just pauses: the registry says so.
void onGlobalRemoved(void *data, std::uint32_t id)
{
    auto &loop = *static_cast<Shared *>(data);
    std::lock_guard lock(loop.mutex);
    if (loop.nodes.contains(id))
        loop.fail(QCoreApplication::translate("platform", "the screen stream ended"));
}

const pw_registry_events registryEvents = [] {
    pw_registry_events events{};
    events.version = PW_VERSION_REGISTRY_EVENTS;
    events.global_remove = onGlobalRemoved;
    return events;
}();

const pw_core_events coreEvents = [] {
    pw_core_events events{};
    events.version = PW_VERSION_CORE_EVENTS;
    events.error = onCoreError;
    return events;
}();

} // namespace

std::unique_ptr<PipeWireConnection> PipeWireConnection::open(int fd, Shared &shared, QString *error)
{
    pw_init(nullptr, nullptr);
    std::unique_ptr<PipeWireConnection> connection(new PipeWireConnection);
    connection->m_loop.reset(pw_thread_loop_new("specklet-screen", nullptr));
    if (connection->m_loop)
        connection->m_context.reset(pw_context_new(pw_thread_loop_get_loop(connection->loop()), nullptr, 0));
    if (!connection->m_context || pw_thread_loop_start(connection->loop()) < 0) {
        if (fd >= 0)
            ::close(fd);
        *error = QCoreApplication::translate("platform", "cannot start a PipeWire thread");
        return nullptr;
    }
    const ThreadLoopLock lock(connection->loop());
    pw_context *context = connection->m_context.get();
    connection->m_core.reset(fd >= 0 ? pw_context_connect_fd(context, fd, nullptr, 0)
                                     : pw_context_connect(context, nullptr, 0));
    if (!connection->m_core) {
        *error = QCoreApplication::translate("platform", "cannot connect to PipeWire (%1)")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    pw_core_add_listener(connection->core(), &connection->m_coreListener, &coreEvents, &shared);
    connection->m_registry.reset(pw_core_get_registry(connection->core(), PW_VERSION_REGISTRY, 0));
    if (connection->m_registry)
        pw_registry_add_listener(connection->m_registry.get(), &connection->m_registryListener,
                                 &registryEvents, &shared);
    return connection;
}

PipeWireConnection::~PipeWireConnection()
{
    if (!m_loop)
        return;
    {
        const ThreadLoopLock lock(loop());
        if (m_registry)
            spa_hook_remove(&m_registryListener);
        m_registry.reset();
        if (m_core)
            spa_hook_remove(&m_coreListener);
        m_core.reset();
    }
    pw_thread_loop_stop(loop());
    m_context.reset();
    m_loop.reset();
}

std::unique_ptr<PipeWireStream> PipeWireStream::open(PipeWireConnection &connection, Shared &shared,
                                                     const PipeWireStreams::Output &output, QString *error)
{
    const ThreadLoopLock lock(connection.loop());
    std::unique_ptr<PipeWireStream> stream(new PipeWireStream(connection, shared, output));
    stream->stream.reset(pw_stream_new(connection.core(), "Specklet screen",
                                       pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                                         "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr)));
    if (!stream->stream) {
        *error = QCoreApplication::translate("platform", "cannot make a PipeWire stream");
        return nullptr;
    }
    pw_stream_add_listener(stream->stream.get(), &stream->listener, &streamEvents, stream.get());

    spa_rectangle smallest{1, 1}, usual{1024, 768}, largest{16384, 16384};
    spa_fraction none{0, 1}, fastest{1000, 1};
    std::uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
    const spa_pod *format = static_cast<const spa_pod *>(spa_pod_builder_add_object(&builder,
        SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat,
        SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
        SPA_FORMAT_VIDEO_format, SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                                                        SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx,
                                                        SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&usual, &smallest, &largest),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&none, &none, &fastest)));
    const int status = pw_stream_connect(stream->stream.get(), PW_DIRECTION_INPUT, output.node,
                                         pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
                                         &format, 1);
    if (status < 0) {
        *error = QCoreApplication::translate("platform", "cannot connect to the screen stream (%1)")
                     .arg(QString::fromLocal8Bit(std::strerror(-status)));
        return nullptr;
    }
    return stream;
}

PipeWireStream::~PipeWireStream()
{
    if (!stream)
        return;
    const ThreadLoopLock lock(connection.loop());
    spa_hook_remove(&listener);
    stream.reset();
}

PipeWireStreams::PipeWireStreams() : m_shared(std::make_unique<Shared>()) {}

PipeWireStreams::~PipeWireStreams()
{
    // The streams before the connection they run on (the members' order says so too).
    m_streams.clear();
    m_connection.reset();
}

bool PipeWireStreams::start(int fd, const QList<Output> &outputs, QString *error)
{
    m_connection = PipeWireConnection::open(fd, *m_shared, error);
    if (!m_connection)
        return false;
    // The streams start under one hold of the lock, so the thread sees them all at once.
    const ThreadLoopLock lock(m_connection->loop());
    for (const Output &output : outputs) {
        std::unique_ptr<PipeWireStream> stream = PipeWireStream::open(*m_connection, *m_shared, output, error);
        if (!stream)
            return false;
        {
            std::lock_guard guard(m_shared->mutex);
            m_shared->nodes.append(output.node);
        }
        m_streams.push_back(std::move(stream));
    }
    return true;
}

QImage PipeWireStreams::read(const QRect &area)
{
    Shared &l = *m_shared;
    std::lock_guard lock(l.mutex);
    if (area != l.wanted || l.slot.isNull()) {
        l.wanted = area;
        l.slot = QImage(area.size(), QImage::Format_RGB32);
        if (l.slot.isNull())
            return l.slot;
        l.slot.fill(Qt::black);
        for (const auto &stream : m_streams)
            copyFrame(*stream, area, l.slot);
    }
    // The caller's copy is shared until the stream thread writes the next frame into the slot,
    // which then gets pixels of its own.
    return l.slot;
}

std::optional<QPoint> PipeWireStreams::pointer() const
{
    std::lock_guard lock(m_shared->mutex);
    const PipeWireStream *newest = nullptr;
    for (const auto &stream : m_streams) {
        if (stream->cursor && (!newest || stream->cursorSerial > newest->cursorSerial))
            newest = stream.get();
    }
    return newest ? newest->cursor : std::nullopt;
}

QRect PipeWireStreams::geometry() const
{
    std::lock_guard lock(m_shared->mutex);
    QRect box;
    for (const auto &stream : m_streams)
        box |= stream->rect();
    return box;
}

std::optional<QString> PipeWireStreams::failure() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->failure;
}

quint64 PipeWireStreams::frames() const
{
    return m_shared->frames.load();
}

void PipeWireStreams::setFirstFrameListener(std::function<void()> first)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->firstFrame = std::move(first);
}

void PipeWireStreams::setPointerListener(std::function<void(QPoint)> moved)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->pointerMoved = std::move(moved);
    m_shared->lastPointer.reset();
}

void PipeWireStreams::setChangeListener(std::function<void()> changed)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->changed = std::move(changed);
}

} // namespace platform
