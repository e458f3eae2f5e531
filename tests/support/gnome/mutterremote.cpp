// SPDX-License-Identifier: MIT
#include "mutterremote.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QTest>
#include <QVariantMap>

namespace testsupport {

namespace {

const QString Service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString CastService = QStringLiteral("org.gnome.Mutter.ScreenCast");

// Plain method calls: an interface object would introspect mutter first, for nothing.
QDBusMessage call(const QString &service, const QString &path, const QString &interface, const QString &method,
                  const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

QDBusMessage callSession(const QString &path, const QString &method, const QVariantList &arguments = {})
{
    return call(Service, path, QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), method, arguments);
}

// The object path a call returned, or empty with the error in `error`.
QString pathFrom(const QDBusMessage &reply, QString &error)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        error = reply.errorMessage();
        return {};
    }
    return reply.arguments().first().value<QDBusObjectPath>().path();
}

} // namespace

MutterRemote::MutterRemote() = default;

MutterRemote::~MutterRemote()
{
    if (!m_stream.isEmpty()) {
        QDBusConnection::sessionBus().disconnect(CastService, m_stream, QStringLiteral("org.gnome.Mutter.ScreenCast.Stream"),
                                                 QStringLiteral("PipeWireStreamAdded"), this, SLOT(onStreamAdded(quint32)));
    }
    if (!m_session.isEmpty())
        callSession(m_session, QStringLiteral("Stop"));
}

bool MutterRemote::start()
{
    m_session = pathFrom(call(Service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), Service,
                              QStringLiteral("CreateSession")), m_error);
    if (m_session.isEmpty())
        return false;
    const QDBusMessage id = call(Service, m_session, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("Get"),
                                 {QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), QStringLiteral("SessionId")});
    if (id.type() != QDBusMessage::ReplyMessage) {
        m_error = id.errorMessage();
        return false;
    }
    const QString sessionId = id.arguments().first().value<QDBusVariant>().variant().toString();

    // A screen cast tied to the remote-desktop session: absolute pointer motion is given in the
    // coordinates of one of its streams.
    m_castSession = pathFrom(call(CastService, QStringLiteral("/org/gnome/Mutter/ScreenCast"), CastService,
                                  QStringLiteral("CreateSession"),
                                  {QVariantMap{{QStringLiteral("remote-desktop-session-id"), sessionId}}}),
                             m_error);
    if (m_castSession.isEmpty())
        return false;
    // Cursor mode 2: the pointer as metadata, not painted into the frames.
    m_stream = pathFrom(call(CastService, m_castSession, QStringLiteral("org.gnome.Mutter.ScreenCast.Session"),
                             QStringLiteral("RecordMonitor"),
                             {QString(), QVariantMap{{QStringLiteral("cursor-mode"), 2u}}}),
                        m_error);
    if (m_stream.isEmpty())
        return false;
    QDBusConnection::sessionBus().connect(CastService, m_stream, QStringLiteral("org.gnome.Mutter.ScreenCast.Stream"),
                                          QStringLiteral("PipeWireStreamAdded"), this, SLOT(onStreamAdded(quint32)));
    const QDBusMessage started = callSession(m_session, QStringLiteral("Start"));
    if (started.type() == QDBusMessage::ErrorMessage) {
        m_error = started.errorMessage();
        return false;
    }
    return true;
}

bool MutterRemote::waitForNode()
{
    return QTest::qWaitFor([this] { return m_node != 0; }, 10000);
}

void MutterRemote::onStreamAdded(quint32 node)
{
    m_node = node;
}

void MutterRemote::answerScreenShareDialog(bool share, int monitors)
{
    QTest::qWait(1500);
    // Each monitor's entry lies below the one before; then Share. Or Cancel.
    QList<QPoint> clicks;
    if (share) {
        for (int i = 0; i < monitors; ++i)
            clicks.append(QPoint(342, 410 + 55 * i));
        clicks.append(QPoint(724, 256));
    } else {
        clicks.append(QPoint(302, 256));
    }
    for (const QPoint at : clicks) {
        movePointer(at);
        QTest::qWait(300);
        click();
        QTest::qWait(300);
    }
    movePointer(QPoint(1000, 700));
}

bool MutterRemote::waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.hasExpired(timeoutMs))
            return false;
        QTest::qWait(200);
        if (done())
            return true;
        const QPoint rest = m_pointer;
        movePointer(rest + QPoint(rest.x() > 0 ? -1 : 1, 0));
        QTest::qWait(50);
        movePointer(rest);
    }
    return true;
}

void MutterRemote::movePointer(QPoint to)
{
    m_pointer = to;
    callSession(m_session, QStringLiteral("NotifyPointerMotionAbsolute"), {m_stream, double(to.x()), double(to.y())});
}

void MutterRemote::movePointerBy(QPoint delta)
{
    callSession(m_session, QStringLiteral("NotifyPointerMotionRelative"), {double(delta.x()), double(delta.y())});
}

void MutterRemote::click()
{
    press();
    release();
}

namespace {
constexpr int LeftButton = 0x110; // BTN_LEFT
} // namespace

void MutterRemote::press()
{
    callSession(m_session, QStringLiteral("NotifyPointerButton"), {LeftButton, true});
}

void MutterRemote::release()
{
    callSession(m_session, QStringLiteral("NotifyPointerButton"), {LeftButton, false});
}

void MutterRemote::key(quint32 keysym)
{
    for (const bool down : {true, false})
        callSession(m_session, QStringLiteral("NotifyKeyboardKeysym"), {keysym, down});
}

} // namespace testsupport
