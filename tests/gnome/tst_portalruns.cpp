// SPDX-License-Identifier: MIT
// The real program on headless GNOME (tests/sessions/gnome-run), reading the screen through the
// desktop portal, over a window of this test that covers the monitor with the test pattern: the
// "Screen Share" dialog once, its answer kept in the settings for the next run, a kept answer the
// portal will not take, and a refusal that leaves the program running. What the program shows is
// read off the screen through mutter's own screen cast; the block it should show is the pattern's.
#include "mutterremote.h"
#include "pattern.h"
#include "pipewirestream.h"
#include "screenpattern.h"
#include "storeprobe.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QRect Monitor(0, 0, 1024, 768);
// The block the runs pick: away from the top-left corner, where GNOME opens the program's window
// over a maximised one.
constexpr QPoint Corner(640, 480);

// Where the zoomed view shows `block` (32 x 32) at zoom 0, each pixel a 4 x 4 square.
std::optional<QPoint> findView(const QImage &screen, const QImage &block)
{
    for (int y = 0; y + 128 <= screen.height(); ++y) {
        for (int x = 0; x + 128 <= screen.width(); ++x) {
            bool match = true;
            for (int j = 0; match && j < 32; ++j)
                for (int i = 0; match && i < 32; ++i)
                    match = screen.pixel(x + 4 * i, y + 4 * j) == block.pixel(i, j)
                            && screen.pixel(x + 4 * i + 3, y + 4 * j + 3) == block.pixel(i, j);
            if (match)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

QByteArray picked(bool autoRefresh, const QString &token)
{
    QByteArray settings = "[Settings]\nX1=640\nY1=480\nX2=671\nY2=511\nZoom=0\nAuto Refresh=";
    settings += autoRefresh ? "True\n" : "False\n";
    if (!token.isEmpty())
        settings += "ScreenCastToken=" + token.toUtf8() + '\n';
    return settings;
}

} // namespace

class PortalRunsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void runShowsTheBlock_data();
    void runShowsTheBlock();
    void refusedTokenAsksOnceMore();
    void refusedRunKeepsGoing();

private:
    void startProgram(const QByteArray &settings);
    // Ends the run as a session's end would (SIGTERM), which closes the window as its close box
    // does and saves the settings. No key or click: which window has the focus is up to the
    // compositor's focus-stealing rules.
    bool closeProgram();
    // Whether the program's zoomed view shows the block as the screen shows it: now, and within a
    // while (the pointer moved meanwhile, so that mutter sends frames).
    bool viewShownNow() const;
    bool viewShown();
    QString storedToken() const
    {
        return storeprobe::readStore(m_config.path()).value(QStringLiteral("ScreenCastToken"));
    }

    std::unique_ptr<testsupport::ScreenPattern> m_pattern;
    std::unique_ptr<testsupport::MutterRemote> m_remote;
    QTemporaryDir m_config;
    QProcess m_program;
    QString m_token; // the last answer the dialog gave
};

void PortalRunsTest::initTestCase()
{
    m_pattern = std::make_unique<testsupport::ScreenPattern>();
    QVERIFY(m_pattern->showAndWait());
    m_remote = std::make_unique<testsupport::MutterRemote>();
    QVERIFY2(m_remote->start(), qPrintable(m_remote->error()));
    QVERIFY2(m_remote->watchScreen(), qPrintable(m_remote->error()));
    // The first frame with the pattern: beside the whole sanitizer suite it came within 0.2 to
    // 0.8 s (frames before it can still show the desktop behind the window, and one that mutter
    // keeps back comes when waitFor draws the pattern again); the bound is for a machine far
    // slower than that, not a sleep.
    QVERIFY(m_remote->waitFor(
        [this] { return m_remote->screen() == testsupport::patternOnScreen(Monitor, Monitor.size()); }, 30000));
    QVERIFY(m_config.isValid());
}

void PortalRunsTest::cleanup()
{
    // A row that failed half-way leaves its run behind: it must not be taken for the next row's.
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
        (void)m_remote->waitFor([this] { return !viewShownNow(); });
    }
}

void PortalRunsTest::startProgram(const QByteArray &settings)
{
    storeprobe::writeStore(settings, m_config.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    m_program.setProcessEnvironment(env);
    m_program.start(QStringLiteral(SPECKLET_APP_PATH), {});
    QVERIFY(m_program.waitForStarted());
}

bool PortalRunsTest::closeProgram()
{
    m_program.terminate();
    const bool closed = m_program.waitForFinished(10000) && m_program.exitStatus() == QProcess::NormalExit
                        && m_program.exitCode() == 0;
    if (!closed)
        qWarning("the program did not close cleanly (exit code %d): %s", m_program.exitCode(),
                 m_program.readAllStandardError().constData());
    // Until the compositor sends a frame without the window, the next run could be taken for
    // this one.
    (void)m_remote->waitFor([this] { return !viewShownNow(); });
    return closed;
}

bool PortalRunsTest::viewShownNow() const
{
    return findView(m_remote->screen(), testsupport::patternImage({Corner, QSize(32, 32)})).has_value();
}

bool PortalRunsTest::viewShown()
{
    if (m_remote->waitFor([this] { return viewShownNow(); }))
        return true;
    // What the screen showed instead, to look at.
    QDir().mkpath(QStringLiteral("shots"));
    const QString name = QString::fromLatin1(QTest::currentDataTag() ? QTest::currentDataTag() : QTest::currentTestFunction());
    m_remote->screen().save(QStringLiteral("shots/tst_portalruns-%1.png").arg(QString(name).replace(u' ', u'-').remove(u',')));
    return false;
}

void PortalRunsTest::runShowsTheBlock_data()
{
    QTest::addColumn<bool>("autoRefresh");
    QTest::addColumn<bool>("firstRun"); // the dialog, or the answer kept from the row before
    // The default first: nothing but the first picture of the cast reads the block again.
    QTest::newRow("auto refresh off, first run") << false << true;
    QTest::newRow("auto refresh off, next run") << false << false;
    QTest::newRow("auto refresh on, first run") << true << true;
    QTest::newRow("auto refresh on, next run") << true << false;
}

void PortalRunsTest::runShowsTheBlock()
{
    QFETCH(bool, autoRefresh);
    QFETCH(bool, firstRun);
    if (!firstRun)
        QVERIFY2(!m_token.isEmpty(), "no answer kept from the run before");
    // A block picked, as an earlier run on X11 would leave it.
    startProgram(picked(autoRefresh, firstRun ? QString() : m_token));
    if (firstRun)
        QVERIFY(m_remote->answerScreenShareDialog(true));
    // Nobody answers a dialog on a next run: the view shows the block all the same.
    QVERIFY2(viewShown(), "the zoomed view never showed the block");

    QVERIFY(closeProgram());
    const QString errors = QString::fromLocal8Bit(m_program.readAllStandardError());
    QVERIFY2(!errors.contains(QLatin1String("cannot read the screen")), qPrintable(errors));
    const QMap<QString, QString> stored = storeprobe::readStore(m_config.path());
    QCOMPARE(stored.value(QStringLiteral("X1")), QStringLiteral("640"));
    QCOMPARE(stored.value(QStringLiteral("Auto Refresh")), autoRefresh ? QStringLiteral("True") : QStringLiteral("False"));
    // What the portal handed out for this cast is the next run's answer.
    const QString token = stored.value(QStringLiteral("ScreenCastToken"));
    QVERIFY(!token.isEmpty());
    m_token = token;
}

void PortalRunsTest::refusedTokenAsksOnceMore()
{
    // A token the portal never handed out (edited by hand, or left by another program's version):
    // "Restore token is not a valid UUID string". The dialog comes once, as on a first run.
    startProgram(picked(false, QStringLiteral("not-a-token")));
    QVERIFY(m_remote->answerScreenShareDialog(true));
    QVERIFY2(viewShown(), "the zoomed view never showed the block after the dialog");
    QVERIFY(closeProgram());
    const QString errors = QString::fromLocal8Bit(m_program.readAllStandardError());
    QVERIFY2(!errors.contains(QLatin1String("cannot read the screen")), qPrintable(errors));
    // What is kept is the dialog's answer: the next run needs none.
    const QString token = storedToken();
    QVERIFY(!token.isEmpty());
    QVERIFY(token != QLatin1String("not-a-token"));
    startProgram(storeprobe::readStoreBytes(m_config.path()));
    QVERIFY2(viewShown(), "the run after did not read the screen without a dialog");
    QVERIFY(closeProgram());
}

void PortalRunsTest::refusedRunKeepsGoing()
{
    // A store without the key: the dialog comes, and is cancelled.
    startProgram(picked(true, QString()));
    QVERIFY(m_remote->answerScreenShareDialog(false));
    // Auto refresh keeps grabbing the same block a hundred times a second: no new dialog, one line
    // on standard error, and the program goes on.
    QTest::qWait(2000);
    QCOMPARE(m_program.state(), QProcess::Running);
    // Black where it cannot read.
    QVERIFY(!viewShownNow());
    QVERIFY(closeProgram());
    const QString errors = QString::fromLocal8Bit(m_program.readAllStandardError());
    QCOMPARE(errors.count(QLatin1String("specklet: cannot read the screen: the screen share was refused; it shows black\n")), 1);
    QCOMPARE(errors.count(QLatin1String("cannot read the screen")), 1);
    // Nothing granted, nothing kept.
    QCOMPARE(storedToken(), QString());
}

QTEST_MAIN(PortalRunsTest)
#include "tst_portalruns.moc"
