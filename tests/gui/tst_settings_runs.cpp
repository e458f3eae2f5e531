// The settings across real runs of the program under a real window manager (openbox), each case
// with a configuration folder of its own: changes made with real input survive a restart; every
// way of closing writes the store; a garbled or unwritable store never breaks a run; a run that
// is killed leaves the last close's file; of two copies the one that closes last wins.
#include "storeprobe.h"
#include "xtools.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

class SettingsRunsTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyStoreOpensFirstRunAndCloseCreatesTwelveKeys();
    void changesSurviveRestarts();
    void garbledStoreStillRuns_data();
    void garbledStoreStillRuns();
    void unwritableStoreStillCloses_data();
    void unwritableStoreStillCloses();
    void killedRunLeavesTheLastClosesFile();
    void lastCloseWins_data();
    void lastCloseWins();
};

namespace {

constexpr int Patience = 30000; // milliseconds; the sanitizer build starts slowly

double twipsPerPixel()
{
    return 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX();
}

// One run of the real program with its own configuration folder.
class Program
{
public:
    explicit Program(const QString &configHome, const QString &shellPrefix = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        m_process.setProcessEnvironment(env);
        if (shellPrefix.isEmpty()) {
            m_process.setProgram(QStringLiteral(SPECKLET_APP_PATH));
        } else {
            // The shell's settings (limits, ignored signals) pass to the program through exec.
            m_process.setProgram(QStringLiteral("/bin/sh"));
            m_process.setArguments({QStringLiteral("-c"), shellPrefix + QStringLiteral("; exec \"$0\""),
                                    QStringLiteral(SPECKLET_APP_PATH)});
        }
    }

    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Starts the program and waits until its window is mapped, framed and has stopped moving.
    bool start()
    {
        m_process.start();
        if (!m_process.waitForStarted())
            return false;
        const QString pid = QString::number(m_process.processId());
        if (!QTest::qWaitFor([&] {
                const QByteArray found = testsupport::runTool(
                    QStringLiteral("xdotool"), {"search", "--all", "--onlyvisible", "--pid", pid, "--name", "^Specklet$"});
                m_window = found.trimmed().split('\n').value(0).toULong();
                return m_window != 0 || m_process.state() == QProcess::NotRunning;
            }, Patience) || !m_window)
            return false;
        if (!QTest::qWaitFor([&] { return testsupport::isFramed(m_window); }, Patience))
            return false;
        QRect last;
        return QTest::qWaitFor([&] {
            testsupport::syncX();
            const QRect now = testsupport::clientOnScreen(m_window);
            const bool settled = now == last;
            last = now;
            return settled;
        }, Patience);
    }

    unsigned long window() const { return m_window; }
    QString windowId() const { return QString::number(m_window); }

    // Real key presses into this window.
    void keys(const QStringList &keys)
    {
        testsupport::xdotool({"windowactivate", "--sync", windowId()});
        for (const QString &key : keys)
            testsupport::xdotool({"key", key});
    }

    // A menu command by its keys, e.g. ("alt+s", "o").
    void menu(const QString &entry, const QString &item) { keys({entry, item}); }

    // A right click on the middle of the zoomed view, which switches the readout format.
    void rightClickView()
    {
        // The zoomed view is 132 pixels square at (3, 63) of the 198-pixel-high area below the
        // menu bar, which sits at the bottom of the client window.
        const QRect client = testsupport::clientOnScreen(m_window);
        const QPoint centre(client.left() + 3 + 66, client.bottom() + 1 - 198 + 63 + 66);
        testsupport::xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
        testsupport::xdotool({"click", "3"});
    }

    // Closing through the window manager, as the close box does: WM_DELETE_WINDOW.
    void closeBox() { testsupport::pressCloseBox(m_window); }

    bool waitForOnTop(bool on)
    {
        return QTest::qWaitFor([&] {
            return testsupport::netWmState(m_window).contains(QLatin1String("_NET_WM_STATE_ABOVE")) == on;
        }, Patience);
    }

    // Waits for the program to end by itself; true when it exited with status 0.
    bool exitsCleanly()
    {
        if (!QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, Patience))
            return false;
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    void killHard()
    {
        m_process.kill(); // SIGKILL: no close, no unload
        m_process.waitForFinished();
    }

    QByteArray standardError() { return m_process.readAllStandardError(); }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    unsigned long m_window = 0;
};

// The twelve texts a close writes, the placement from the frame as the X server has it.
QMap<QString, QString> expectedTexts(const QRect &frame, QList<int> rectangle, int zoom, bool onTop,
                                     bool autoRefresh, int colourState)
{
    const double tpp = twipsPerPixel();
    const auto boolean = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    return {{"Top", QString::number(qRound(frame.y() * tpp))},
            {"Left", QString::number(qRound(frame.x() * tpp))},
            {"Width", QString::number(qRound(frame.width() * tpp))},
            {"Height", QString::number(qRound(frame.height() * tpp))},
            {"X1", QString::number(rectangle[0])}, {"Y1", QString::number(rectangle[1])},
            {"X2", QString::number(rectangle[2])}, {"Y2", QString::number(rectangle[3])},
            {"Zoom", QString::number(zoom)}, {"OnTop", boolean(onTop)},
            {"Auto Refresh", boolean(autoRefresh)}, {"ColourState", QString::number(colourState)}};
}

// Errors the program wrote that name the store's file.
QList<QByteArray> linesNaming(const QByteArray &text, const QString &file)
{
    QList<QByteArray> lines;
    for (const QByteArray &line : text.split('\n'))
        if (line.contains(file.toUtf8()))
            lines.append(line);
    return lines;
}

} // namespace

void SettingsRunsTest::emptyStoreOpensFirstRunAndCloseCreatesTwelveKeys()
{
    QTemporaryDir config;
    Program run(config.path());
    QVERIFY(run.start());
    const QRect frame = testsupport::frameOnScreen(run.window());
    QCOMPARE(frame.topLeft(), QPoint(0, 0));
    QVERIFY(!testsupport::netWmState(run.window()).contains(QLatin1String("_NET_WM_STATE_ABOVE")));
    run.closeBox(); // no key press: that would pick the screen's corner block
    QVERIFY(run.exitsCleanly());
    QCOMPARE(storeprobe::readStore(config.path()), expectedTexts(frame, {-32, -32, -1, -1}, 0, false, false, 0));
}

void SettingsRunsTest::changesSurviveRestarts()
{
    QTemporaryDir config;
    QRect frame;
    {
        // First run: every setting changed by real input, then File > Exit by its keys.
        Program run(config.path());
        QVERIFY(run.start());
        run.keys({"Right", "Right", "Right", "Right", "Right", "Down", "Down", "Down"}); // to (4, 3)
        run.keys({"Tab", "End"}); // the zoom bar to its bottom end
        run.rightClickView();     // HEX
        run.menu("alt+s", "o");   // On top
        QVERIFY(run.waitForOnTop(true));
        run.menu("alt+s", "a");   // Auto Refresh
        frame = testsupport::frameOnScreen(run.window());
        run.menu("alt+f", "e");
        QVERIFY(run.exitsCleanly());
    }
    const QMap<QString, QString> first = expectedTexts(frame, {4, 3, 35, 34}, 15, true, true, 1);
    QCOMPARE(storeprobe::readStore(config.path()), first);
    const QByteArray firstBytes = storeprobe::readStoreBytes(config.path());
    {
        // Second run: opens with all of it, topmost where the first one was; moved by the window
        // manager and closed through the close box.
        Program run(config.path());
        QVERIFY(run.start());
        QCOMPARE(testsupport::frameOnScreen(run.window()), frame);
        QVERIFY(run.waitForOnTop(true));
        run.closeBox();
        QVERIFY(run.exitsCleanly());
    }
    // Nothing changed, so the close wrote exactly what the first one did: every value came back.
    QCOMPARE(storeprobe::readStoreBytes(config.path()), firstBytes);
    {
        Program run(config.path());
        QVERIFY(run.start());
        testsupport::runTool(QStringLiteral("wmctrl"), {"-i", "-r", run.windowId(), "-e", "0,200,150,-1,-1"});
        const auto moved = [&] { return testsupport::frameOnScreen(run.window()).topLeft() == QPoint(200, 150); };
        QVERIFY(QTest::qWaitFor(moved, Patience));
        frame = testsupport::frameOnScreen(run.window());
        run.keys({"alt+F4"});
        QVERIFY(run.exitsCleanly());
    }
    const QMap<QString, QString> moved = expectedTexts(frame, {4, 3, 35, 34}, 15, true, true, 1);
    QCOMPARE(storeprobe::readStore(config.path()), moved);
    {
        // The frame opens where it was left.
        Program run(config.path());
        QVERIFY(run.start());
        QCOMPARE(testsupport::frameOnScreen(run.window()), frame);
        run.closeBox();
        QVERIFY(run.exitsCleanly());
    }
    QCOMPARE(storeprobe::readStore(config.path()), moved);
}

void SettingsRunsTest::garbledStoreStillRuns_data()
{
    QTest::addColumn<QByteArray>("file");
    for (quint32 seed : {21u, 22u}) {
        QRandomGenerator random(seed);
        QByteArray bytes(8192, '\0');
        for (char &b : bytes)
            b = char(random.bounded(256));
        QTest::addRow("random bytes, seed %u", seed) << bytes;
        QTest::addRow("random bytes in the section, seed %u", seed) << "[Settings]\n" + bytes;
    }
    QTest::newRow("huge values") << QByteArray("[Settings]\nTop=1e38\nLeft=-1e38\nWidth=3e38\nHeight=-3e38\n"
                                               "X1=-32768\nY1=32767\nX2=32767\nY2=-32768\nZoom=32767\n"
                                               "ColourState=-32768\n");
}

void SettingsRunsTest::garbledStoreStillRuns()
{
    QFETCH(QByteArray, file);
    QTemporaryDir config;
    storeprobe::writeStore(file, config.path());
    Program run(config.path());
    QVERIFY(run.start());
    run.closeBox();
    QVERIFY(run.exitsCleanly());
    const QMap<QString, QString> saved = storeprobe::readStore(config.path());
    for (const char *key : {"Top", "Left", "Width", "Height", "X1", "Y1", "X2", "Y2", "Zoom", "OnTop",
                            "Auto Refresh", "ColourState"})
        QVERIFY2(saved.contains(key), key);
    QVERIFY(saved.value("Zoom").toInt() >= 0 && saved.value("Zoom").toInt() <= 15);
    QVERIFY(saved.value("ColourState").toInt() >= 0 && saved.value("ColourState").toInt() <= 2);
    QCOMPARE(saved.value("X2").toInt(), saved.value("X1").toInt() + 31);
    QCOMPARE(saved.value("Y2").toInt(), saved.value("Y1").toInt() + 31);
}

void SettingsRunsTest::unwritableStoreStillCloses_data()
{
    QTest::addColumn<bool>("folderIsAFile");
    QTest::addColumn<QString>("shellPrefix");
    // The configuration folder is an ordinary file, so the store's folder cannot be made in it.
    QTest::newRow("folder cannot be created") << true << QString();
    // No file may grow by a single byte: as good as a full disk.
    QTest::newRow("disk full") << false << QStringLiteral("ulimit -f 0; trap '' XFSZ");
}

void SettingsRunsTest::unwritableStoreStillCloses()
{
    QFETCH(bool, folderIsAFile);
    QFETCH(QString, shellPrefix);
    QTemporaryDir dir;
    QString configHome = dir.path();
    QByteArray before;
    if (folderIsAFile) {
        configHome = dir.filePath(QStringLiteral("not-a-folder"));
        QFile plain(configHome);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    } else {
        before = "[Settings]\nX1=100\nY1=100\nX2=131\nY2=131\nZoom=5\n";
        storeprobe::writeStore(before, configHome);
    }
    Program run(configHome, shellPrefix);
    QVERIFY(run.start());
    run.keys({"Right"}); // a change that cannot be kept
    run.closeBox();
    QVERIFY(run.exitsCleanly());
    const QString file = storeprobe::storeFile(configHome);
    QCOMPARE(linesNaming(run.standardError(), file).size(), 1);
    QCOMPARE(storeprobe::readStoreBytes(configHome), before);
    if (!folderIsAFile) // and no half-written file lies next to it
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Specklet.conf")});
}

void SettingsRunsTest::killedRunLeavesTheLastClosesFile()
{
    QTemporaryDir config;
    {
        Program run(config.path());
        QVERIFY(run.start());
        run.keys({"Right", "Right"});
        run.menu("alt+f", "e");
        QVERIFY(run.exitsCleanly());
    }
    const QByteArray closed = storeprobe::readStoreBytes(config.path());
    QCOMPARE(storeprobe::readStore(config.path()).value("X1"), QStringLiteral("1"));
    {
        Program run(config.path());
        QVERIFY(run.start());
        run.keys({"Right", "Down"});
        run.menu("alt+s", "a");
        run.killHard();
    }
    QCOMPARE(storeprobe::readStoreBytes(config.path()), closed);
}

void SettingsRunsTest::lastCloseWins_data()
{
    QTest::addColumn<bool>("firstClosesFirst");
    QTest::newRow("second copy closes last") << true;
    QTest::newRow("first copy closes last") << false;
}

void SettingsRunsTest::lastCloseWins()
{
    QFETCH(bool, firstClosesFirst);
    QTemporaryDir config;
    storeprobe::writeStore("[Settings]\nTop=1500\nLeft=1500\nX1=100\nY1=100\nX2=131\nY2=131\n", config.path());
    Program first(config.path());
    QVERIFY(first.start());
    Program second(config.path());
    QVERIFY(second.start());

    // Different changes in each copy, so that a mix of the two would show.
    first.keys({"Right", "Right", "Right"});
    first.menu("alt+s", "a");
    second.keys({"Down", "Down"});
    second.keys({"Tab", "End"});
    second.rightClickView();
    second.menu("alt+s", "o");
    QVERIFY(second.waitForOnTop(true));
    const QRect firstFrame = testsupport::frameOnScreen(first.window());
    const QRect secondFrame = testsupport::frameOnScreen(second.window());
    const QMap<QString, QString> firstTexts = expectedTexts(firstFrame, {103, 100, 134, 131}, 0, false, true, 0);
    const QMap<QString, QString> secondTexts = expectedTexts(secondFrame, {100, 102, 131, 133}, 15, true, false, 1);

    Program &early = firstClosesFirst ? first : second;
    Program &late = firstClosesFirst ? second : first;
    early.menu("alt+f", "e");
    QVERIFY(early.exitsCleanly());
    QCOMPARE(storeprobe::readStore(config.path()), firstClosesFirst ? firstTexts : secondTexts);
    late.closeBox();
    QVERIFY(late.exitsCleanly());
    QCOMPARE(storeprobe::readStore(config.path()), firstClosesFirst ? secondTexts : firstTexts);
}

QTEST_MAIN(SettingsRunsTest)
#include "tst_settings_runs.moc"
