// SPDX-License-Identifier: MIT
#include "portalsource.h"

#include "pipewirestream.h"
#include "portalsession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>

namespace platform {

namespace {

QImage black(const QRect &area)
{
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

} // namespace

PortalScreenSource::PortalScreenSource(QObject *parent) : QObject(parent)
{
    m_pictureWait.setSingleShot(true);
    m_pictureWait.setInterval(PictureWaitMs);
    connect(&m_pictureWait, &QTimer::timeout, this, &PortalScreenSource::checkPicture);
}

bool PortalScreenSource::hasSessionBus()
{
    return QDBusConnection::sessionBus().isConnected();
}

PortalScreenSource::~PortalScreenSource()
{
    // The stream thread stops before the session (and with it the cast) goes.
    m_streams.reset();
    delete m_session;
}

QRect PortalScreenSource::screenGeometry() const
{
    if (m_knownGeometry.isValid())
        return m_knownGeometry;
    // Before the cast has told where the monitors are, Qt's idea of them, in device pixels.
    QRect box;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        box |= QRect(QPoint(qRound(g.x() * ratio), qRound(g.y() * ratio)), screen->size() * ratio);
    }
    return box;
}

QImage PortalScreenSource::grab(const QRect &area)
{
    if (m_streams) {
        if (const std::optional<QString> why = m_streams->failure()) {
            onFailed(*why);
            m_failedArea = area;
        }
    }
    switch (m_state) {
    case State::Idle:
        ask();
        break;
    case State::Failed:
        if (area != m_failedArea)
            ask();
        break;
    case State::Running:
        return m_streams->read(area);
    case State::Asking:
        break;
    }
    m_failedArea = area;
    return black(area);
}

std::optional<QPoint> PortalScreenSource::pointerPos() const
{
    return m_state == State::Running ? m_streams->pointer() : std::nullopt;
}

bool PortalScreenSource::watchArea(const QRect &area, std::function<void()> changed)
{
    m_watched = area;
    m_changed = std::move(changed);
    if (m_state != State::Running)
        return false;
    m_streams->read(area);
    if (!m_changed) {
        m_streams->setChangeListener({});
        return true;
    }
    m_streams->setChangeListener(changeForwarder());
    return true;
}

std::function<void()> PortalScreenSource::changeForwarder()
{
    // From the stream thread to ours. The stream thread stops before this object goes, and a call
    // still queued then is dropped with it.
    return [this] {
        QMetaObject::invokeMethod(this, [this] {
            if (m_changed)
                m_changed();
        }, Qt::QueuedConnection);
    };
}

bool PortalScreenSource::watchPointer(std::function<void(QPoint)> moved)
{
    m_pointerMoved = std::move(moved);
    if (m_state != State::Running)
        return bool(m_pointerMoved);
    if (!m_pointerMoved) {
        m_streams->setPointerListener({});
        return true;
    }
    // From the stream thread to ours, as the change reports go.
    m_streams->setPointerListener([this](QPoint p) {
        QMetaObject::invokeMethod(this, [this, p] {
            if (m_pointerMoved)
                m_pointerMoved(p);
        }, Qt::QueuedConnection);
    });
    return true;
}

quint64 PortalScreenSource::frames() const
{
    return m_streams ? m_streams->frames() : 0;
}

void PortalScreenSource::ask()
{
    m_pictureWait.stop();
    m_streams.reset();
    delete m_session;
    m_session = new PortalSession(this);
    connect(m_session, &PortalSession::started, this, &PortalScreenSource::onStarted);
    connect(m_session, &PortalSession::failed, this, &PortalScreenSource::onFailed);
    // Not to be written back: the dialog comes instead, and its answer brings a token of its own.
    connect(m_session, &PortalSession::tokenRefused, this, [this] { m_restoreToken.clear(); });
    setState(State::Asking);
    m_notice.forget();
    m_session->start(m_restoreToken);
}

void PortalScreenSource::onStarted()
{
    m_restoreToken = m_session->restoreToken();
    QList<PipeWireStreams::Output> outputs;
    QRect box;
    for (const PortalSession::Stream &stream : m_session->streams()) {
        outputs.append({stream.node, stream.position, stream.size});
        box |= QRect(stream.position, stream.size);
    }
    m_knownGeometry = box;
    auto streams = std::make_unique<PipeWireStreams>();
    // Listened to before the streams start, since a frame may come at once: every grab so far
    // was black, and with Auto Refresh off none follows unless the first picture asks for it.
    streams->setFirstFrameListener([this] {
        QMetaObject::invokeMethod(this, &PortalScreenSource::firstPicture, Qt::QueuedConnection);
    });
    if (m_changed) {
        streams->read(m_watched);
        streams->setChangeListener(changeForwarder());
    }
    QString error;
    if (!streams->start(m_session->takePipeWireFd(), outputs, &error)) {
        onFailed(error);
        return;
    }
    m_streams = std::move(streams);
    setState(State::Running);
    if (m_pointerMoved)
        watchPointer(m_pointerMoved);
    m_pictureWait.start();
}

void PortalScreenSource::firstPicture()
{
    if (m_state == State::Running && m_shown)
        m_shown();
}

void PortalScreenSource::checkPicture()
{
    // The stream runs, but what came had no picture (only the pointer's metadata, say): the views
    // stay black, and the user is told so once. A picture that comes later still shows.
    if (m_state == State::Running && m_streams && m_streams->frames() == 0)
        m_notice.tell(QCoreApplication::translate("platform", "the screen cast sends no picture"));
}

void PortalScreenSource::onFailed(const QString &why)
{
    if (m_state == State::Failed)
        return;
    m_failure = why;
    // The same line as when no source can read the screen at all; told again after the user
    // was asked anew.
    m_notice.tell(why);
    m_pictureWait.stop();
    m_streams.reset();
    if (m_session)
        m_session->deleteLater();
    m_session = nullptr;
    setState(State::Failed);
}

void PortalScreenSource::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

} // namespace platform
