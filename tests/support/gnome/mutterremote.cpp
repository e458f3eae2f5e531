// SPDX-License-Identifier: MIT
#include "mutterremote.h"

#include "pipewirestream.h"
#include "screenpattern.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QVariantMap>

#include <algorithm>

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

bool MutterRemote::watchScreen()
{
    if (!waitForNode()) {
        m_error = QStringLiteral("mutter announced no stream");
        return false;
    }
    m_screen = std::make_unique<platform::PipeWireStreams>();
    return m_screen->start(-1, {{m_node, {}, QSize(1024, 768)}}, &m_error);
}

QImage MutterRemote::screen()
{
    return m_screen ? m_screen->read(QRect(0, 0, 1024, 768)) : QImage();
}

void MutterRemote::onStreamAdded(quint32 node)
{
    m_node = node;
}

namespace {

// The dialog as GNOME 43 draws it in the middle of a 1024 x 768 monitor: its light body, one
// white row a monitor below another, and the Share button in the title bar, pale until a monitor
// is picked. The test pattern behind it has none of these colours at these places.
constexpr QRgb DialogBody = 0xfffafafa;
constexpr QRgb ListRow = 0xffffffff;
constexpr QPoint InBody(262, 300);
constexpr QPoint InShareButton(700, 262);
QPoint inRow(int monitor)
{
    return {700, 410 + 55 * monitor};
}

bool dialogShown(const QImage &screen, int monitors)
{
    if (screen.isNull() || screen.pixel(InBody) != DialogBody)
        return false;
    for (int i = 0; i < monitors; ++i) {
        if (screen.pixel(inRow(i)) != ListRow)
            return false;
    }
    return true;
}

// On a busy machine the portal takes seconds to show its dialog and to take a click.
constexpr int DialogPatience = 30000;

} // namespace

bool MutterRemote::screenShareDialogShown(int monitors)
{
    return dialogShown(screen(), monitors);
}

bool MutterRemote::answerScreenShareDialog(bool share, int monitors)
{
    if (!m_screen) {
        qWarning("answerScreenShareDialog: the screen is not watched (watchScreen())");
        return false;
    }
    if (!waitFor([&] { return dialogShown(screen(), std::max(monitors, 1)); }, DialogPatience)) {
        // What the screen showed instead, to look at.
        QDir().mkpath(QStringLiteral("shots"));
        const QString shot = QStringLiteral("shots/%1-no-dialog.png").arg(QCoreApplication::applicationName());
        screen().save(shot);
        qWarning("no Screen Share dialog came (the screen: %s)", qPrintable(shot));
        return false;
    }
    // Each click comes after the pointer has rested on its target, as a hand's would.
    const auto clickAt = [this](QPoint at) {
        movePointer(at);
        QTest::qWait(300);
        click();
    };
    if (share) {
        const QRgb unpicked = screen().pixel(InShareButton);
        // Each monitor's entry lies below the one before; then Share, once it can be pressed.
        for (int i = 0; i < monitors; ++i) {
            clickAt(QPoint(342, 410 + 55 * i));
            QTest::qWait(300);
        }
        if (!waitFor([&] { return screen().pixel(InShareButton) != unpicked; }, DialogPatience)) {
            qWarning("the Screen Share dialog took no monitor");
            return false;
        }
        clickAt(QPoint(724, 256));
    } else {
        clickAt(QPoint(302, 256));
    }
    movePointer(QPoint(1000, 700));
    if (!waitFor([&] { return !dialogShown(screen(), 0); }, DialogPatience)) {
        qWarning("the Screen Share dialog stayed");
        return false;
    }
    return true;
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
        ScreenPattern::redrawAll();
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
