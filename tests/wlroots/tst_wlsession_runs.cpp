// SPDX-License-Identifier: MIT
// Real runs of the program on a sway of the test's own, since each case ends the compositor under
// the program: a Wayland session that logs out (SIGTERM) or whose compositor crashes (SIGKILL).
// What the user changed in the run is kept, as when an X server goes away.
#include "fmain.h"
#include "storeprobe.h"
#include "tools.h"
#include "wltools.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class WaylandSessionRunsTest : public QObject
{
    Q_OBJECT

private slots:
    void endedCompositorKeepsTheSettings_data();
    void endedCompositorKeepsTheSettings();
};

namespace {

constexpr int Patience = 30000; // milliseconds; the sanitizer build starts slowly
constexpr QSize Screen(1024, 768);
constexpr QPoint WindowPlace(640, 400);
// Where the preview and the zoomed view lie in the window's client area, below the menu bar: the
// middle of each.
constexpr QPoint PreviewMiddle(116 + 18, 3 + 18);
constexpr QPoint ViewMiddle(3 + 66, 63 + 66);

// Points the tools of wltools.h (swaymsg, wl-paste, the virtual pointer) at `sway` while it lives.
class ToolsOn
{
public:
    explicit ToolsOn(const testsupport::Sway &sway)
        : m_display(qgetenv("WAYLAND_DISPLAY"))
        , m_ipc(qgetenv("SWAYSOCK"))
    {
        qputenv("WAYLAND_DISPLAY", sway.socket().toLocal8Bit());
        qputenv("SWAYSOCK", sway.ipcSocket().toLocal8Bit());
    }
    ~ToolsOn()
    {
        qputenv("WAYLAND_DISPLAY", m_display);
        qputenv("SWAYSOCK", m_ipc);
    }

private:
    QByteArray m_display;
    QByteArray m_ipc;
};

} // namespace

void WaylandSessionRunsTest::endedCompositorKeepsTheSettings_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("the session logs out (SIGTERM)") << int(SIGTERM);
    QTest::newRow("the compositor crashes (SIGKILL)") << int(SIGKILL);
}

void WaylandSessionRunsTest::endedCompositorKeepsTheSettings()
{
    QFETCH(int, signal);
    testsupport::Sway sway;
    QVERIFY(sway.start(QByteArrayLiteral("output HEADLESS-1 mode --custom 1024x768@60Hz position 0 0\n"
                                         "default_border none\ndefault_floating_border none\n"
                                         "focus_follows_mouse no\nxwayland disable\n"
                                         "for_window [app_id=\"^specklet$\"] move position 640 400\n")));
    const ToolsOn tools(sway);
    QTemporaryDir config;
    QVERIFY(config.isValid());
    storeprobe::writeStore("[Settings]\nX1=100\nY1=50\nX2=131\nY2=81\n", config.path());

    // The pointer is there before the program starts, as a user's is. One that comes later is
    // taken in by the program only once it has heard of it, and a click before that is lost.
    testsupport::VirtualPointer pointer;
    QVERIFY(pointer.start(QStringLiteral(SPECKLET_WLPOINTER_PATH), Screen));

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), sway.socket());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(SPECKLET_APP_PATH), {});
    QVERIFY(run.waitForStarted());
    const auto stop = qScopeGuard([&] {
        run.kill();
        run.waitForFinished();
    });
    QRect window;
    QVERIFY(QTest::qWaitFor([&] {
        window = testsupport::swayWindows(QStringLiteral("specklet")).value(0);
        return window.topLeft() == WindowPlace;
    }, Patience));
    // The client area is the window's last rows; the menu bar is above it.
    const QPoint client = window.topLeft() + QPoint(0, window.height() - fMain::ClientSize.height());

    // A click on the view copies its readout: once another program can paste that, the program
    // takes input (a window the compositor shows may not yet). A click is repeated only after a
    // while: each new copy ends the paste of the one before.
    const auto copied = [] { return !testsupport::wlPaste(QStringLiteral("text/plain;charset=utf-8")).isEmpty(); };
    QVERIFY(QTest::qWaitFor([&] { return pointer.click(client + ViewMiddle) && QTest::qWaitFor(copied, 5000); }, Patience));
    bool cleared = false;
    testsupport::runTool(QStringLiteral("wl-copy"), {QStringLiteral("--clear")}, &cleared);
    QVERIFY(cleared);
    QVERIFY(QTest::qWaitFor([&] { return !copied(); }, Patience));
    // A drag from the preview moves the block as far as the pointer went; the click after it
    // copies again, and once that can be pasted the program has taken the drag too.
    QVERIFY(pointer.moveTo(client + PreviewMiddle));
    QVERIFY(pointer.press());
    for (int step = 0; step < 4; ++step)
        QVERIFY(pointer.moveBy({5, 3}));
    QVERIFY(pointer.release());
    QVERIFY(pointer.click(client + ViewMiddle));
    QVERIFY(QTest::qWaitFor(copied, Patience));

    sway.end(signal);
    QVERIFY(run.waitForFinished(Patience));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 1);
    const QByteArray errors = run.readAllStandardError();
    QVERIFY2(errors.contains("specklet: the connection to the display was lost; saving the settings\n"),
             errors.constData());
    const QMap<QString, QString> saved = storeprobe::readStore(config.path());
    QCOMPARE(saved.size(), 12);
    QCOMPARE(saved.value("X1"), QStringLiteral("120"));
    QCOMPARE(saved.value("Y1"), QStringLiteral("62"));
    QCOMPARE(saved.value("X2"), QStringLiteral("151"));
    QCOMPARE(saved.value("Y2"), QStringLiteral("93"));
}

QTEST_GUILESS_MAIN(WaylandSessionRunsTest)
#include "tst_wlsession_runs.moc"
