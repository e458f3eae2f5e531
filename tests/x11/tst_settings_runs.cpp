// SPDX-License-Identifier: MIT
// The settings across real runs of the program under a real window manager (openbox), each case
// with a configuration folder of its own: changes made with real input survive a restart; every
// way of closing writes the store; a garbled or unwritable store never breaks a run; a run that
// is killed leaves the last close's file; of two copies the one that closes last wins. And what
// users' desktops do to a store: a full disk, the signals of a shutdown or a closed terminal, a
// lock left behind, a file that is not a store at all, a stored place off every screen, a store that
// is a link or no file at all (as root and as an ordinary user), the configuration folder that the
// environment names, and foreign lines in a store.
#include "fileprobe.h"
#include "storeprobe.h"
#include "xtools.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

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
    void fullDiskKeepsTheOldStore();
    void signalClosesLikeTheCloseBox_data();
    void signalClosesLikeTheCloseBox();
    void signalIgnoredAtStartStaysIgnored();
    void lockLeftBehindNeverHangsTheClose_data();
    void lockLeftBehindNeverHangsTheClose();
    void foreignFileIsSetAside_data();
    void foreignFileIsSetAside();
    void placeOffEveryScreenComesBack_data();
    void placeOffEveryScreenComesBack();
    void storeThatIsNoFileOfTheUsersIsLeftAlone_data();
    void storeThatIsNoFileOfTheUsersIsLeftAlone();
    void configFolderFollowsTheEnvironment_data();
    void configFolderFollowsTheEnvironment();
    void foreignLinesSurviveARun();
    void colourToolsSurviveRealRuns();
};

namespace {

constexpr int Patience = 30000; // milliseconds; the sanitizer build starts slowly
constexpr int CloseBound = 15000; // far more than any close takes, far less than a stuck one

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

    // Before start(): the run's environment, working folder and user (by setpriv, as a login
    // would give them: no supplementary groups).
    void setEnvironment(const QString &name, const QString &value)
    {
        QProcessEnvironment env = m_process.processEnvironment();
        env.insert(name, value);
        m_process.setProcessEnvironment(env);
    }
    void unsetEnvironment(const QString &name)
    {
        QProcessEnvironment env = m_process.processEnvironment();
        env.remove(name);
        m_process.setProcessEnvironment(env);
    }
    void setWorkingDirectory(const QString &folder) { m_process.setWorkingDirectory(folder); }
    void runAs(uid_t user, gid_t group)
    {
        QStringList arguments{QStringLiteral("--reuid=%1").arg(user), QStringLiteral("--regid=%1").arg(group),
                              QStringLiteral("--clear-groups"), QStringLiteral("--"), m_process.program()};
        m_process.setArguments(arguments + m_process.arguments());
        m_process.setProgram(QStringLiteral("setpriv"));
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
    void rightClickView() { clickView(3); }

    // A click with `button` on the middle of the zoomed view.
    void clickView(int button)
    {
        // The zoomed view is 132 pixels square at (3, 63) of the 198-pixel-high area below the
        // menu bar, which sits at the bottom of the client window.
        const QRect client = testsupport::clientOnScreen(m_window);
        const QPoint centre(client.left() + 3 + 66, client.bottom() + 1 - 198 + 63 + 66);
        testsupport::xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
        testsupport::xdotool({"click", QString::number(button)});
    }

    // Whether this run shows a window called `title` (the palette, say).
    bool showsWindow(const QString &title)
    {
        return QTest::qWaitFor([&] {
            return !testsupport::runTool(QStringLiteral("xdotool"),
                                         {"search", "--all", "--onlyvisible", "--pid",
                                          QString::number(m_process.processId()), "--name", '^' + title + '$'})
                        .trimmed()
                        .isEmpty();
        }, Patience);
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
    bool exitsCleanly(int patience = Patience)
    {
        if (!QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, patience))
            return false;
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    void killHard()
    {
        m_process.kill(); // SIGKILL: no close, no unload
        m_process.waitForFinished();
    }

    QByteArray standardError() { return m_process.readAllStandardError(); }
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    // The most memory the program has held so far, in bytes.
    qint64 peakMemory() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
        return -1;
    }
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

namespace {

// The files in the store's folder.
QStringList storeFolder(const QString &configHome)
{
    return QDir(QFileInfo(storeprobe::storeFile(configHome)).absolutePath())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

const QByteArray SomeStore = "[Settings]\nTop=300\nLeft=600\nX1=100\nY1=100\nX2=131\nY2=131\nZoom=5\n";

} // namespace

void SettingsRunsTest::fullDiskKeepsTheOldStore()
{
    // A small file system of its own, filled up to one page: the lock takes that page and the new
    // store finds the disk full.
    QTemporaryDir dir;
    const QString mountPoint = dir.path();
    bool mounted = false;
    testsupport::runTool(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mountPoint}, &mounted);
    if (!mounted)
        QSKIP("cannot mount a small tmpfs here (mounting needs root); the full disk goes untested");
    const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mountPoint}); });
    storeprobe::writeStore(SomeStore, mountPoint);
    struct statvfs fs = {};
    QCOMPARE(statvfs(QFile::encodeName(mountPoint).constData(), &fs), 0);
    {
        QFile filler(mountPoint + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(qint64(fs.f_bavail - 1) * qint64(fs.f_frsize), 'x'));
    }
    QCOMPARE(statvfs(QFile::encodeName(mountPoint).constData(), &fs), 0);
    QCOMPARE(fs.f_bavail, fsblkcnt_t(1));

    Program run(mountPoint);
    QVERIFY(run.start());
    run.keys({"Right"}); // a change that cannot be kept
    run.closeBox();
    QVERIFY(run.exitsCleanly());
    QCOMPARE(linesNaming(run.standardError(), storeprobe::storeFile(mountPoint)).size(), 1);
    QCOMPARE(storeprobe::readStoreBytes(mountPoint), SomeStore);
    QCOMPARE(storeFolder(mountPoint), QStringList{QStringLiteral("Specklet.conf")});
}

void SettingsRunsTest::signalClosesLikeTheCloseBox_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("twice");
    QTest::newRow("SIGTERM (kill, a shutdown)") << SIGTERM << false;
    QTest::newRow("SIGINT (Ctrl+C)") << SIGINT << false;
    QTest::newRow("SIGHUP (the terminal closed)") << SIGHUP << false;
    QTest::newRow("SIGTERM, then another while closing") << SIGTERM << true;
}

void SettingsRunsTest::signalClosesLikeTheCloseBox()
{
    QFETCH(int, signal);
    QFETCH(bool, twice);
    QTemporaryDir config;
    Program run(config.path());
    QVERIFY(run.start());
    run.keys({"Right", "Right"}); // to (1, 0)
    run.keys({"Tab", "End"});
    run.menu("alt+s", "a");
    const QRect frame = testsupport::frameOnScreen(run.window());
    run.signal(signal);
    if (twice)
        run.signal(signal);
    QVERIFY(run.exitsCleanly());
    QCOMPARE(storeprobe::readStore(config.path()), expectedTexts(frame, {1, 0, 32, 31}, 15, false, true, 0));
    QCOMPARE(storeFolder(config.path()), QStringList{QStringLiteral("Specklet.conf")});
}

void SettingsRunsTest::signalIgnoredAtStartStaysIgnored()
{
    // Started under nohup, the program is asked to outlive its terminal: SIGHUP neither ends the
    // run nor closes the window, which still takes keys afterwards.
    QTemporaryDir config;
    Program run(config.path(), QStringLiteral("trap '' HUP"));
    QVERIFY(run.start());
    run.signal(SIGHUP);
    run.keys({"Right", "Right"}); // to (1, 0)
    run.closeBox();
    QVERIFY(run.exitsCleanly());
    QCOMPARE(storeprobe::readStore(config.path()).value("X1"), QStringLiteral("1"));
}

void SettingsRunsTest::lockLeftBehindNeverHangsTheClose_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QString>("age");
    QTest::addColumn<bool>("lockStays");
    QTest::newRow("an empty folder, days old") << QStringLiteral("folder") << QStringLiteral("3 days ago") << false;
    QTest::newRow("a folder with a file in it") << QStringLiteral("full folder") << QStringLiteral("3 days ago") << true;
    // Recent: no age tells that it is stale, and its contents do not say whose it is.
    QTest::newRow("a file of rubbish, just made") << QStringLiteral("rubbish") << QStringLiteral("now") << false;
    QTest::newRow("a lock of a process that is gone") << QStringLiteral("dead process") << QStringLiteral("now") << false;
}

void SettingsRunsTest::lockLeftBehindNeverHangsTheClose()
{
    QFETCH(QString, lock);
    QFETCH(QString, age);
    QFETCH(bool, lockStays);
    QTemporaryDir config;
    storeprobe::writeStore(SomeStore, config.path());
    const QString lockName = storeprobe::storeFile(config.path()) + QStringLiteral(".lock");
    if (lock.endsWith(QLatin1String("folder"))) {
        QVERIFY(QDir().mkdir(lockName));
        if (lock == QLatin1String("full folder")) {
            QFile inside(lockName + QStringLiteral("/inside"));
            QVERIFY(inside.open(QIODevice::WriteOnly));
        }
    } else {
        QFile file(lockName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lock == QLatin1String("rubbish") ? QByteArray("\xff\xfe\x01garbage\n\n\n")
                                                   : QByteArray("999999999\nspecklet\n") + QSysInfo::machineHostName().toUtf8() + '\n');
    }
    QProcess::execute(QStringLiteral("touch"), {"-d", age, lockName});

    Program run(config.path());
    QVERIFY(run.start());
    run.keys({"Right"});
    run.closeBox();
    // A close that waits for such a lock until it looks stale waits for ever, or half a minute.
    QVERIFY(run.exitsCleanly(CloseBound));
    const QMap<QString, QString> saved = storeprobe::readStore(config.path());
    QCOMPARE(saved.value("X1"), QStringLiteral("101"));
    QCOMPARE(saved.value("Zoom"), QStringLiteral("5"));
    QStringList expected{QStringLiteral("Specklet.conf")};
    if (lockStays)
        expected.append(QStringLiteral("Specklet.conf.lock"));
    QCOMPARE(storeFolder(config.path()), expected);
}

void SettingsRunsTest::foreignFileIsSetAside_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("measure");
    constexpr int Size = 50 << 20;
    QByteArray lines;
    lines.reserve(Size + 64);
    for (int i = 0; lines.size() < Size; ++i)
        lines += "[Section" + QByteArray::number(i % 977) + "]\nkey" + QByteArray::number(i) + "=some value\n";
    QTest::newRow("50 MB of foreign lines") << lines << true;
    QByteArray bytes(Size, '\0');
    QRandomGenerator random(31);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), Size / 4);
    QTest::newRow("50 MB of random bytes") << bytes << true;
    QTest::newRow("a small file that is not text") << QByteArray("[Settings]\nX1=5\n\0\0\x01\x02", 20) << false;
}

void SettingsRunsTest::foreignFileIsSetAside()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, measure);
    // What the program takes with a store of its own, for comparison.
    qint64 baseline = 0;
    if (measure) {
        QTemporaryDir config;
        Program run(config.path());
        QVERIFY(run.start());
        baseline = run.peakMemory();
        run.closeBox();
        QVERIFY(run.exitsCleanly());
    }
    QTemporaryDir config;
    storeprobe::writeStore(file, config.path());
    const QByteArray digest = QCryptographicHash::hash(file, QCryptographicHash::Sha1);
    Program run(config.path());
    QVERIFY(run.start());
    if (measure) // nothing like the file's size was ever held
        QVERIFY2(run.peakMemory() < baseline + (16 << 20),
                 qPrintable(QStringLiteral("%1 MiB against %2 MiB").arg(run.peakMemory() >> 20).arg(baseline >> 20)));
    run.keys({"Right"});
    run.closeBox();
    QVERIFY(run.exitsCleanly());

    // A fresh store of the twelve keys, and the old file whole beside it under a dated name.
    const QMap<QString, QString> saved = storeprobe::readStore(config.path());
    QCOMPARE(saved.size(), 12);
    QCOMPARE(saved.value("X1"), QStringLiteral("0"));
    QVERIFY(storeprobe::readStoreBytes(config.path()).size() < 512);
    const QStringList folder = storeFolder(config.path());
    QCOMPARE(folder.size(), 2);
    const QString aside = folder.value(0) == QLatin1String("Specklet.conf") ? folder.value(1) : folder.value(0);
    QVERIFY2(QRegularExpression(QStringLiteral("^Specklet\\.conf\\.broken-\\d{8}-\\d{6}$")).match(aside).hasMatch(),
             qPrintable(aside));
    QFile old(QFileInfo(storeprobe::storeFile(config.path())).absolutePath() + u'/' + aside);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(QCryptographicHash::hash(old.readAll(), QCryptographicHash::Sha1), digest);
    const QByteArray errors = run.standardError();
    QCOMPARE(linesNaming(errors, aside).size(), 1);
}

void SettingsRunsTest::placeOffEveryScreenComesBack_data()
{
    QTest::addColumn<QByteArray>("place");
    // Left and top in twips on the 1024 x 768 screen (15 twips a pixel at 96 dots an inch).
    QTest::newRow("far right, a monitor unplugged") << QByteArray("Left=25000\nTop=300");
    QTest::newRow("above the screen") << QByteArray("Left=6000\nTop=-3000");
    QTest::newRow("past the bottom right corner") << QByteArray("Left=15000\nTop=11400");
    QTest::newRow("far left and below") << QByteArray("Left=-90000\nTop=90000");
}

void SettingsRunsTest::placeOffEveryScreenComesBack()
{
    QFETCH(QByteArray, place);
    QTemporaryDir config;
    storeprobe::writeStore("[Settings]\n" + place + "\n", config.path());
    Program run(config.path());
    QVERIFY(run.start());
    // The whole title bar on the screen: from the frame's top down to the client window, as wide
    // as the client window. (The window's own size does not count the frame's borders, so a
    // border may lie on the edge.)
    const QRect frame = testsupport::frameOnScreen(run.window());
    const QRect client = testsupport::clientOnScreen(run.window());
    const QRect titleBar(QPoint(client.left(), frame.top()), QPoint(client.right(), client.top() - 1));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY2(!titleBar.isEmpty() && screen.contains(titleBar),
             qPrintable(QStringLiteral("frame at %1, %2").arg(frame.x()).arg(frame.y())));
    run.closeBox();
    QVERIFY(run.exitsCleanly());
}

namespace {

using fileprobe::User;
using fileprobe::describe;
using fileprobe::folderOf;
using fileprobe::giveTo;
using fileprobe::userNamed;

// Gives the run `user`, with a home, runtime and cache folder of that user's in `dir`.
void runAsUser(Program &run, const QTemporaryDir &dir, const User &user)
{
    if (user.uid == ::geteuid())
        return;
    run.setEnvironment(QStringLiteral("HOME"), folderOf(dir, QStringLiteral("home"), user));
    run.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), folderOf(dir, QStringLiteral("runtime"), user, 0700));
    run.setEnvironment(QStringLiteral("XDG_CACHE_HOME"), folderOf(dir, QStringLiteral("cache"), user));
    run.runAs(user.uid, user.gid);
}

} // namespace

void SettingsRunsTest::storeThatIsNoFileOfTheUsersIsLeftAlone_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("viaLink");
    QTest::addColumn<QString>("user");
    const QStringList kinds{QStringLiteral("device"), QStringLiteral("FIFO"), QStringLiteral("folder"),
                            QStringLiteral("nothing"), QStringLiteral("another user's file"), QStringLiteral("own file")};
    for (const char *user : {"root", "nobody"}) {
        for (const QString &kind : kinds)
            QTest::addRow("%s: a link to %s", user, qPrintable(kind)) << kind << true << QString::fromLatin1(user);
    }
    for (const QString &kind : kinds.mid(0, 3) + kinds.mid(4, 1))
        QTest::addRow("root: the store is %s", qPrintable(kind)) << kind << false << QStringLiteral("root");
    QTest::newRow("nobody: the store is a FIFO") << QStringLiteral("FIFO") << false << QStringLiteral("nobody");
}

void SettingsRunsTest::storeThatIsNoFileOfTheUsersIsLeftAlone()
{
    // A dotfile manager links the store to a file of the user's: read and written through, the
    // link kept. A link to /dev/null (a usual way to keep a program's settings off), to anything
    // else that is no regular file, to nothing, or to another user's file, and such a thing in the
    // store's own place, is neither read nor replaced: the window opens with the defaults (even a
    // FIFO, which no one writes to), one line says why, and the thing is as it was afterwards.
    QFETCH(QString, what);
    QFETCH(bool, viaLink);
    QFETCH(QString, user);
    FILEPROBE_USER_FOLDERS(folders, user);
    const User &runner = folders.runner;
    const User &other = folders.other;
    const QString &configHome = folders.configHome;
    const QString &storeFolder = folders.programFolder;
    const QString &things = folders.things;
    const QTemporaryDir &dir = folders.dir;
    const QString store = storeprobe::storeFile(configHome);
    // A stored place that the window would open at (40, 20) if the store were read.
    const QByteArray stored = "# kept as it is\n[Settings]\nLeft=600\nTop=300\nX1=100\nY1=100\nX2=131\nY2=131\n";

    const User owner = what == QLatin1String("another user's file") ? other : runner;
    const QString target = fileprobe::layForRunner(folders, store, what, viaLink, stored, owner,
                                                   0640 | (owner.uid == runner.uid ? 0 : 0004));
    QVERIFY(!target.isEmpty());
    const QByteArray targetName = QFile::encodeName(target);
    const QString storeBefore = describe(store);
    const QString targetBefore = describe(target);

    Program run(configHome);
    runAsUser(run, dir, runner);
    QVERIFY(run.start());
    const QPoint place = testsupport::frameOnScreen(run.window()).topLeft();
    run.keys({"Right"});
    run.closeBox();
    QVERIFY(run.exitsCleanly());
    const QByteArray errors = run.standardError();

    if (what == QLatin1String("own file")) {
        QCOMPARE(place, QPoint(qRound(600 / twipsPerPixel()), qRound(300 / twipsPerPixel())));
        QVERIFY2(linesNaming(errors, store).isEmpty(), errors.constData());
        QCOMPARE(describe(store), storeBefore);
        QCOMPARE(storeprobe::readStore(configHome).value("X1"), QStringLiteral("101"));
        QVERIFY(storeprobe::readStoreBytes(configHome).startsWith("# kept as it is\n[Settings]\nLeft="));
        struct stat status = {};
        QCOMPARE(::stat(targetName.constData(), &status), 0);
        QCOMPARE(int(status.st_mode & 07777), 0640);
        QCOMPARE(status.st_uid, runner.uid);
        QCOMPARE(QDir(things).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"target"});
    } else {
        QCOMPARE(place, QPoint(0, 0));
        QVERIFY2(linesNaming(errors, store).size() == 1, errors.constData());
        QCOMPARE(describe(store), storeBefore);
        QCOMPARE(describe(target), targetBefore);
        if (viaLink)
            QCOMPARE(QDir(things).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
                     what == QLatin1String("nothing") ? QStringList() : QStringList{"target"});
    }
    QCOMPARE(QDir(storeFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
             what == QLatin1String("nothing") && !viaLink ? QStringList() : QStringList{"Specklet.conf"});
}

void SettingsRunsTest::configFolderFollowsTheEnvironment_data()
{
    QTest::addColumn<QString>("setting");
    QTest::newRow("XDG_CONFIG_HOME relative: ignored") << QStringLiteral("relative");
    QTest::newRow("XDG_CONFIG_HOME not UTF-8: its bytes") << QStringLiteral("not UTF-8");
    QTest::newRow("HOME unset: the passwd entry's home") << QStringLiteral("no HOME");
    QTest::newRow("no home at all: the defaults") << QStringLiteral("no home");
}

void SettingsRunsTest::configFolderFollowsTheEnvironment()
{
    QFETCH(QString, setting);
    if (::geteuid() != 0)
        QSKIP("running as another user needs root");
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString work = folderOf(dir, QStringLiteral("work"), {0, 0});
    Program run(QString(), setting == QLatin1String("not UTF-8")
                    ? QStringLiteral("export XDG_CONFIG_HOME=\"$SPECKLET_TEST_DIR/$(printf 'caf\\351')\"")
                    : QString());
    run.setWorkingDirectory(work);
    run.setEnvironment(QStringLiteral("SPECKLET_TEST_DIR"), dir.path());
    const QString home = folderOf(dir, QStringLiteral("home"), {0, 0});
    run.setEnvironment(QStringLiteral("HOME"), home);
    QString expected;      // where the store must be
    QString expectedError; // or what the one line on standard error must hold
    if (setting == QLatin1String("relative")) {
        run.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("rel"));
        expected = home + QStringLiteral("/.config/Specklet/Specklet.conf");
    } else if (setting == QLatin1String("not UTF-8")) {
        expected = QStringLiteral("<bytes>");
    } else {
        run.unsetEnvironment(QStringLiteral("XDG_CONFIG_HOME"));
        run.unsetEnvironment(QStringLiteral("HOME"));
        User user;
        if (setting == QLatin1String("no HOME")) {
            // Root's own home is not to be written by a test; an ordinary user's is.
            user = userNamed(QStringLiteral("nobody"));
            const passwd *entry = ::getpwnam("nobody");
            QVERIFY(entry);
            if (QFileInfo::exists(QString::fromLocal8Bit(entry->pw_dir)))
                QSKIP("nobody's home folder exists here, and a test does not write in it");
            // It cannot be made, so the close says where it would have gone.
            expectedError = QString::fromLocal8Bit(entry->pw_dir) + QStringLiteral("/.config/Specklet/Specklet.conf");
        } else {
            user = {54321, 54321};
            QVERIFY2(!::getpwuid(user.uid), "user 54321 has a passwd entry here");
            expectedError = QStringLiteral("XDG_CONFIG_HOME");
        }
        QVERIFY(giveTo(work, user));
        run.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), folderOf(dir, QStringLiteral("runtime"), user, 0700));
        run.setEnvironment(QStringLiteral("XDG_CACHE_HOME"), folderOf(dir, QStringLiteral("cache"), user));
        run.runAs(user.uid, user.gid);
    }
    QVERIFY(run.start());
    run.keys({"Right"});
    run.closeBox();
    QVERIFY(run.exitsCleanly());
    const QByteArray errors = run.standardError();
    // Nothing in the working folder, which a relative path would name.
    QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    if (!expectedError.isEmpty()) {
        QVERIFY2(linesNaming(errors, expectedError).size() == 1, errors.constData());
        QVERIFY2(!errors.contains("/.config/Specklet/Specklet.conf") || expectedError.startsWith(u'/'),
                 errors.constData());
        return;
    }
    QVERIFY2(errors.isEmpty() || !errors.contains("Specklet.conf"), errors.constData());
    if (expected == QLatin1String("<bytes>")) {
        const QByteArray file = QFile::encodeName(dir.path()) + "/caf\xe9/Specklet/Specklet.conf";
        // No folder named with the replacement character instead.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(QChar(0xfffd)), QStringList());
        QByteArray bytes;
        if (FILE *stream = std::fopen(file.constData(), "rb")) {
            char buffer[4096];
            bytes = QByteArray(buffer, qsizetype(std::fread(buffer, 1, sizeof buffer, stream)));
            std::fclose(stream);
        }
        QVERIFY2(bytes.contains("\nX1=0\n"), bytes.constData());
    } else {
        QFile file(expected);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(expected));
        QVERIFY(file.readAll().contains("\nX1=0\n"));
    }
}

void SettingsRunsTest::foreignLinesSurviveARun()
{
    // What a person or another program put in the store stays as it was, in its place; the
    // program's own keys are rewritten where they stand, the last of a key given twice being the
    // one that counts, and a missing one goes after the section's last key.
    QTemporaryDir config;
    const QByteArray before = "; written by hand\n"
                              "Settings/Zoom=15\n"
                              "[Settings]\n"
                              "a/b=1\n"
                              "X1=7\n"
                              "  Zoom = 9  \n"
                              "# old corner below\n"
                              "X1=100\n"
                              "Y1=100\n"
                              "\n"
                              "[Other]\n"
                              "Zoom=2\n"
                              "key with blanks = text, with, commas\n";
    storeprobe::writeStore(before, config.path());
    Program run(config.path());
    QVERIFY(run.start());
    run.keys({"Right"}); // the stored corner (100, 100) moves right; the zoom stays 9
    run.closeBox();
    QVERIFY(run.exitsCleanly());
    const QByteArray after = storeprobe::readStoreBytes(config.path());
    // Everything up to the new keys, with X1 rewritten and the unchanged Zoom line as it was.
    const QByteArray head = "; written by hand\n"
                            "Settings/Zoom=15\n"
                            "[Settings]\n"
                            "a/b=1\n"
                            "X1=7\n"
                            "  Zoom = 9  \n"
                            "# old corner below\n"
                            "X1=101\n"
                            "Y1=100\n";
    const QByteArray tail = "\n[Other]\nZoom=2\nkey with blanks = text, with, commas\n";
    QVERIFY2(after.startsWith(head) && after.endsWith(tail), after.constData());
    const QMap<QString, QString> saved = storeprobe::readStore(config.path());
    QCOMPARE(saved.value("X2"), QStringLiteral("132"));
    QCOMPARE(saved.value("Y2"), QStringLiteral("131"));
    // The nine keys it lacked added, one line each, between them.
    QCOMPARE(after.mid(head.size(), after.size() - head.size() - tail.size()).count('\n'), 9);
}

void SettingsRunsTest::colourToolsSurviveRealRuns()
{
    // The CSS formats and the palette, chosen with real keys and clicks, through a shutdown's
    // SIGTERM and into the next run: the switch, the format, the open palette and its colour.
    QTemporaryDir config;
    QByteArray palette;
    {
        Program run(config.path());
        QVERIFY(run.start());
        run.menu("alt+s", "m");
        for (int i = 0; i < 3; ++i)
            run.rightClickView(); // HEX, LONG, #RRGGBB
        run.menu("alt+e", "p");
        QVERIFY(run.showsWindow(QStringLiteral("Palette")));
        run.clickView(1); // copies the colour under the pointer, into the palette
        const QString file = config.filePath(QStringLiteral("Specklet/palette.gpl"));
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(file); }, Patience));
        run.signal(SIGTERM);
        QVERIFY(run.exitsCleanly());
        const QMap<QString, QString> stored = storeprobe::readStore(config.path());
        QCOMPARE(stored.value("MoreFormats"), QStringLiteral("True"));
        QCOMPARE(stored.value("ColourState"), QStringLiteral("3"));
        QCOMPARE(stored.value("PaletteOpen"), QStringLiteral("True"));
        QFile gpl(file);
        QVERIFY(gpl.open(QIODevice::ReadOnly));
        palette = gpl.readAll();
        QVERIFY2(palette.startsWith("GIMP Palette\nName: Specklet\n"), palette.constData());
        // One colour line after the header and the comment.
        QCOMPARE(palette.count('\n'), 4);
    }
    {
        Program run(config.path());
        QVERIFY(run.start());
        QVERIFY(run.showsWindow(QStringLiteral("Palette")));
        run.closeBox();
        QVERIFY(run.exitsCleanly());
        QCOMPARE(storeprobe::readStore(config.path()).value("ColourState"), QStringLiteral("3"));
        QCOMPARE(storeprobe::readStore(config.path()).value("PaletteOpen"), QStringLiteral("True"));
        QFile gpl(config.filePath(QStringLiteral("Specklet/palette.gpl")));
        QVERIFY(gpl.open(QIODevice::ReadOnly));
        QCOMPARE(gpl.readAll(), palette);
    }
}

QTEST_MAIN(SettingsRunsTest)
#include "tst_settings_runs.moc"
