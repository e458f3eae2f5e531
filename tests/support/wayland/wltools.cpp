// SPDX-License-Identifier: MIT
#include "wltools.h"

#include "tools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <csignal>

namespace testsupport {

bool LineProcess::start(const QString &program, const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, arguments);
    return m_process.waitForStarted() && readLine(20000) == "ready";
}

bool LineProcess::send(const QByteArray &command)
{
    m_process.write(command + '\n');
    return readLine(10000) == "ok";
}

bool LineProcess::sendWhileBusy(const QByteArray &command)
{
    m_process.write(command + '\n');
    return readLine(10000, false) == "ok";
}

QByteArray LineProcess::readLine(int timeoutMs, bool handleEvents)
{
    // This process's own events are handled meanwhile, as they come: input that the compositor
    // sends to a window of ours arrives in the order a user would make it.
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine()) {
        if (m_process.state() != QProcess::Running || deadline.hasExpired())
            return {};
        if (handleEvents)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        else
            m_process.waitForBytesWritten(5);
        m_process.waitForReadyRead(5);
    }
    return m_process.readLine().trimmed();
}

LineProcess::~LineProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(2000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

bool VirtualPointer::start(const QString &program, QSize layout)
{
    return LineProcess::start(program, {QStringLiteral("%1x%2").arg(layout.width()).arg(layout.height())});
}

bool VirtualPointer::moveTo(QPoint pos)
{
    return send("move " + QByteArray::number(pos.x()) + ' ' + QByteArray::number(pos.y()));
}

bool VirtualPointer::moveBy(QPoint delta)
{
    return send("by " + QByteArray::number(delta.x()) + ' ' + QByteArray::number(delta.y()));
}

bool VirtualPointer::setLayout(QSize layout)
{
    return send("layout " + QByteArray::number(layout.width()) + ' ' + QByteArray::number(layout.height()));
}

bool VirtualPointer::press()
{
    return send("press");
}

bool VirtualPointer::release()
{
    return send("release");
}

bool VirtualPointer::click(QPoint pos)
{
    return moveTo(pos) && press() && release();
}

bool Sway::start(const QByteArray &config)
{
    // The session says how it starts sway (as root: as another user, who must read the config).
    QStringList command = qEnvironmentVariable("SPECKLET_WAYLAND_SWAY", QStringLiteral("sway"))
                              .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!m_dir.isValid() || command.isEmpty())
        return false;
    QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ReadOther | QFile::ExeOther);
    QFile file(m_dir.filePath(QStringLiteral("sway.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
        return false;
    file.close();
    file.setPermissions(file.permissions() | QFile::ReadOther);
    const QDir runtime(qEnvironmentVariable("SPECKLET_WAYLAND_SWAY_RUNTIME", qEnvironmentVariable("XDG_RUNTIME_DIR")));
    // A sway that was killed leaves its socket behind, whose name the next one takes again: new is
    // a name not there before, or one made again since.
    QMap<QString, QDateTime> before;
    for (const QFileInfo &file : runtime.entryInfoList({QStringLiteral("wayland-*")}, QDir::System))
        before.insert(file.fileName(), file.lastModified());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    env.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QStringLiteral("1"));
    env.remove(QStringLiteral("SWAYSOCK"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    m_sway.setProcessEnvironment(env);
    m_sway.setStandardOutputFile(QProcess::nullDevice());
    m_sway.setStandardErrorFile(m_dir.filePath(QStringLiteral("sway.log")));
    const QString program = command.takeFirst();
    m_sway.start(program, command << QStringLiteral("--config") << file.fileName());
    if (!m_sway.waitForStarted())
        return false;
    const QString ipcName = QStringLiteral("sway-ipc.*.%1.sock").arg(m_sway.processId());
    return QTest::qWaitFor([&] {
        for (const QFileInfo &file : runtime.entryInfoList({QStringLiteral("wayland-*")}, QDir::System)) {
            const auto known = before.constFind(file.fileName());
            if (!file.fileName().endsWith(QLatin1String(".lock"))
                && (known == before.cend() || *known != file.lastModified()))
                m_socket = file.filePath();
        }
        const QStringList ipc = runtime.entryList({ipcName}, QDir::System);
        if (!ipc.isEmpty())
            m_ipc = runtime.filePath(ipc.constFirst());
        if (m_socket.isEmpty() || m_ipc.isEmpty() || m_sway.state() != QProcess::Running)
            return false;
        bool ok = false;
        runTool(QStringLiteral("swaymsg"), {QStringLiteral("-s"), m_ipc, QStringLiteral("-t"), QStringLiteral("get_outputs")}, &ok);
        return ok;
    }, 20000);
}

Sway::~Sway()
{
    // Ended as a session ends it, so that it takes its socket away.
    if (m_sway.state() != QProcess::NotRunning) {
        m_sway.terminate();
        if (!m_sway.waitForFinished(5000)) {
            m_sway.kill();
            m_sway.waitForFinished();
        }
    }
}

void Sway::end(int signal)
{
    if (m_sway.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_sway.processId()), signal);
    m_sway.waitForFinished(20000);
}

namespace {

void findWindows(const QJsonObject &node, const QString &appId, QList<QRect> *found)
{
    if (node.value(QStringLiteral("app_id")).toString() == appId) {
        const QJsonObject r = node.value(QStringLiteral("rect")).toObject();
        found->append(QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                            r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt()));
    }
    for (const char *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue &child : node.value(QLatin1String(children)).toArray())
            findWindows(child.toObject(), appId, found);
    }
}

} // namespace

QList<QRect> swayWindows(const QString &appId)
{
    bool ok = false;
    const QByteArray tree = runTool(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")}, &ok);
    QList<QRect> found;
    if (ok)
        findWindows(QJsonDocument::fromJson(tree).object(), appId, &found);
    return found;
}

bool swaymsg(const QStringList &arguments)
{
    bool ok = false;
    runTool(QStringLiteral("swaymsg"), arguments, &ok);
    return ok;
}

QImage grimShot(const QRect &area)
{
    const QString geometry =
        QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    const QByteArray png = runTool(QStringLiteral("grim"), {QStringLiteral("-g"), geometry, QStringLiteral("-")});
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

QByteArray wlPaste(const QString &type)
{
    return runTool(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline"), QStringLiteral("--type"), type});
}

QImage grimOutput(const QString &name)
{
    bool ok = false;
    const QByteArray png = runTool(QStringLiteral("grim"), {QStringLiteral("-t"), QStringLiteral("png"),
                                                          QStringLiteral("-o"), name, QStringLiteral("-")}, &ok);
    return ok ? QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32) : QImage();
}

bool typeKeys(const QStringList &keys)
{
    QStringList arguments;
    for (const QString &key : keys)
        arguments << QStringLiteral("-k") << key;
    bool ok = false;
    runTool(QStringLiteral("wtype"), arguments, &ok);
    return ok;
}

namespace {

int keyboardsListed()
{
    bool ok = false;
    const QByteArray inputs = runTool(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_inputs")}, &ok);
    if (!ok)
        return -1;
    int keyboards = 0;
    for (const QJsonValue &input : QJsonDocument::fromJson(inputs).array())
        keyboards += input.toObject().value(QStringLiteral("type")).toString() == QLatin1String("keyboard");
    return keyboards;
}

} // namespace

bool StandingKeyboard::start()
{
    const int before = keyboardsListed();
    if (before < 0)
        return false;
    // wtype makes its keyboard first, then waits before the one key it is given: longer than a test
    // program may run (ctest ends one after 10 minutes), short enough that one left behind by a
    // test that crashed does not wait for long.
    m_wtype.start(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("900000"),
                                            QStringLiteral("-k"), QStringLiteral("Shift_L")});
    return m_wtype.waitForStarted()
        && QTest::qWaitFor([&] { return m_wtype.state() == QProcess::Running && keyboardsListed() > before; }, 20000);
}

StandingKeyboard::~StandingKeyboard()
{
    if (m_wtype.state() == QProcess::NotRunning)
        return;
    m_wtype.kill();
    m_wtype.waitForFinished(2000);
}

} // namespace testsupport
