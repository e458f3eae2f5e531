// SPDX-License-Identifier: MIT
// Real runs of the program on a sway of the test's own: a Wayland session that logs out (SIGTERM)
// or whose compositor crashes (SIGKILL), where what the user changed in the run is kept, as when an
// X server goes away; and drags from the preview on outputs of other scales and layouts, where the
// block lands where the pointer is let go.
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
    void dragLandsWhereThePointerIsLetGo_data();
    void dragLandsWhereThePointerIsLetGo();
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

// A drag from `from` by `motion`, at the pace of a hand rather than a program: a few moves a
// twentieth of a second apart, and as long after the release before anything else. The program
// answers the press and the release within a millisecond or two, far sooner than a hand moves on;
// what comes sooner (a click within that moment of the release) can go to the overlay that finds
// where the pointer was let go, not to the window under it.
bool dragAtAHandsPace(testsupport::VirtualPointer &pointer, QPoint from, QPoint motion)
{
    if (!pointer.moveTo(from) || !pointer.press())
        return false;
    for (int step = 1; step <= 4; ++step) {
        QTest::qWait(50);
        if (!pointer.moveTo(from + motion * step / 4))
            return false;
    }
    QTest::qWait(50);
    if (!pointer.release())
        return false;
    QTest::qWait(50);
    return true;
}

// The compositor for these runs: `outputs`, no borders, and the program's window put at `window`.
QByteArray swayConfig(const QByteArray &outputs, QPoint window)
{
    return outputs + "\ndefault_border none\ndefault_floating_border none\n"
                     "focus_follows_mouse no\nxwayland disable\n"
                     "for_window [app_id=\"^specklet$\"] move position "
        + QByteArray::number(window.x()) + ' ' + QByteArray::number(window.y()) + '\n';
}

// Starts the program as a user does, on `sway`, with its settings in `config`. Qt's Wayland plugin
// (6.4) keeps what was put on the clipboard to the end of the process; at an ordinary exit the leak
// checker would report it (the X11 tests check the copies for leaks). Once its window shows at
// `place`, `client` is where its client area begins: the window's last rows, below the menu bar.
bool startProgram(QProcess &run, const testsupport::Sway &sway, const QString &config, QPoint place, QPoint *client)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")).replace(QStringLiteral("detect_leaks=1"), QStringLiteral("detect_leaks=0")));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), sway.socket());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(SPECKLET_APP_PATH), {});
    if (!run.waitForStarted())
        return false;
    QRect window;
    if (!QTest::qWaitFor([&] {
            window = testsupport::swayWindows(QStringLiteral("specklet")).value(0);
            return window.topLeft() == place;
        }, Patience))
        return false;
    *client = window.topLeft() + QPoint(0, window.height() - fMain::ClientSize.height());
    return true;
}

bool copied()
{
    return !testsupport::wlPaste(QStringLiteral("text/plain;charset=utf-8")).isEmpty();
}

// A click on the view copies its readout: once another program can paste that, the program takes
// input (a window the compositor shows may not yet). A click is repeated only after a while: each
// new copy ends the paste of the one before. The clipboard is emptied again afterwards.
bool takesInput(testsupport::VirtualPointer &pointer, QPoint client)
{
    if (!QTest::qWaitFor([&] { return pointer.click(client + ViewMiddle) && QTest::qWaitFor(copied, 5000); }, Patience))
        return false;
    bool cleared = false;
    testsupport::runTool(QStringLiteral("wl-copy"), {QStringLiteral("--clear")}, &cleared);
    return cleared && QTest::qWaitFor([] { return !copied(); }, Patience);
}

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
    QVERIFY(sway.start(swayConfig("output HEADLESS-1 mode --custom 1024x768@60Hz position 0 0", WindowPlace)));
    const ToolsOn tools(sway);
    QTemporaryDir config;
    QVERIFY(config.isValid());
    storeprobe::writeStore("[Settings]\nX1=100\nY1=50\nX2=131\nY2=81\n", config.path());

    // The pointer is there before the program starts, as a user's is. One that comes later is
    // taken in by the program only once it has heard of it, and a click before that is lost.
    testsupport::VirtualPointer pointer;
    QVERIFY(pointer.start(QStringLiteral(SPECKLET_WLPOINTER_PATH), Screen));

    QProcess run;
    const auto stop = qScopeGuard([&] {
        run.kill();
        run.waitForFinished();
    });
    QPoint client;
    QVERIFY(startProgram(run, sway, config.path(), WindowPlace, &client));
    QVERIFY(takesInput(pointer, client));
    // A drag from the preview: the block lands where the pointer is let go. The click after it
    // copies again, and once that can be pasted the program has taken the drag too.
    QVERIFY(dragAtAHandsPace(pointer, client + PreviewMiddle, {20, 12}));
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
    const QPoint released = client + PreviewMiddle + QPoint(20, 12);
    QCOMPARE(saved.value("X1"), QString::number(released.x()));
    QCOMPARE(saved.value("Y1"), QString::number(released.y()));
    QCOMPARE(saved.value("X2"), QString::number(released.x() + 31));
    QCOMPARE(saved.value("Y2"), QString::number(released.y() + 31));
}

void WaylandSessionRunsTest::dragLandsWhereThePointerIsLetGo_data()
{
    // The outputs (a sway configuration, and commands once it runs), the layout's size in logical
    // pixels, where the window is put, the pointer's motion from the preview's middle, and the
    // block's corner the run stores: the device pixel under the pointer where it was let go.
    QTest::addColumn<QByteArray>("outputs");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QSize>("layout");
    QTest::addColumn<QPoint>("window");
    QTest::addColumn<QPoint>("motion");
    QTest::addColumn<QPoint>("corner");
    const QByteArray one = "output HEADLESS-1 mode --custom 1024x768@60Hz position 0 0";
    // From (774, 436).
    QTest::newRow("scale 1, ending left of and above the window")
        << one << QStringList() << QSize(1024, 768) << WindowPlace << QPoint(-300, -200) << QPoint(474, 236);
    QTest::newRow("scale 1, ending right of and below the window")
        << one << QStringList() << QSize(1024, 768) << WindowPlace << QPoint(150, 250) << QPoint(924, 686);
    // From (234, 136) to (434, 286).
    QTest::newRow("scale 2") << one + " scale 2" << QStringList() << QSize(512, 384) << QPoint(100, 100)
                             << QPoint(200, 150) << QPoint(868, 572);
    // From (334, 186) to (84, 386); the drag itself moves by Qt's scale (2) there, the block lands
    // on the output's own (1.5).
    QTest::newRow("scale 1.5") << one + " scale 1.5" << QStringList() << QSize(682, 512) << QPoint(200, 150)
                               << QPoint(-250, 200) << QPoint(126, 579);
    // From (774, 436) on the first output to (1174, 136): (150, 136) on the second, whose device
    // pixels start at 1024.
    QTest::newRow("two outputs, ending on the second at scale 2")
        << one
        << QStringList{QStringLiteral("create_output"),
                       QStringLiteral("-- output HEADLESS-2 mode --custom 640x480@60Hz position 1024 0 scale 2")}
        << QSize(1024 + 320, 768) << WindowPlace << QPoint(400, -300) << QPoint(1024 + 300, 272);
}

void WaylandSessionRunsTest::dragLandsWhereThePointerIsLetGo()
{
    QFETCH(QByteArray, outputs);
    QFETCH(QStringList, commands);
    QFETCH(QSize, layout);
    QFETCH(QPoint, window);
    QFETCH(QPoint, motion);
    QFETCH(QPoint, corner);
    testsupport::Sway sway;
    QVERIFY(sway.start(swayConfig(outputs, window)));
    const ToolsOn tools(sway);
    for (const QString &command : commands)
        QVERIFY(testsupport::swaymsg(command.split(QLatin1Char(' '))));
    QTemporaryDir config;
    QVERIFY(config.isValid());
    storeprobe::writeStore("[Settings]\nX1=100\nY1=50\nX2=131\nY2=81\n", config.path());

    // The pointer is there before the program starts, as a user's is.
    testsupport::VirtualPointer pointer;
    QVERIFY(pointer.start(QStringLiteral(SPECKLET_WLPOINTER_PATH), layout));

    // As a user starts it: default settings but for the block's place.
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    const auto stop = qScopeGuard([&] {
        run.kill();
        run.waitForFinished();
    });
    QPoint client;
    QVERIFY(startProgram(run, sway, config.path(), window, &client));
    QVERIFY(takesInput(pointer, client));

    QVERIFY(dragAtAHandsPace(pointer, client + PreviewMiddle, motion));
    // Taken in once the click after it can be pasted; then the compositor closes the window.
    QVERIFY(pointer.click(client + ViewMiddle));
    QVERIFY(QTest::qWaitFor(copied, Patience));
    QVERIFY(testsupport::swaymsg({QStringLiteral("[pid=%1]").arg(run.processId()), QStringLiteral("kill")}));
    QVERIFY(run.waitForFinished(Patience));
    QCOMPARE(run.exitCode(), 0);
    const QMap<QString, QString> saved = storeprobe::readStore(config.path());
    QCOMPARE(QPoint(saved.value("X1").toInt(), saved.value("Y1").toInt()), corner);
}


QTEST_GUILESS_MAIN(WaylandSessionRunsTest)
#include "tst_wlsession_runs.moc"
