// SPDX-License-Identifier: MIT
// The screen through the desktop portal's screen cast, in a headless GNOME session (tests/sessions/gnome-run)
// whose one monitor a full-screen window covers with the test pattern. GNOME asks with its "Screen
// Share" dialog, which the test answers with the pointer through mutter's remote-desktop interface.
#include "mutterremote.h"
#include "pattern.h"
#include "portalsource.h"
#include "screenpattern.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

using platform::PortalScreenSource;
using State = PortalScreenSource::State;

namespace {

const QRect Monitor(0, 0, 1024, 768);
const QRect Block(200, 150, 32, 32);

QImage expected(const QRect &area)
{
    return testsupport::patternOnScreen(area, Monitor.size());
}

QImage black(const QRect &area)
{
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

} // namespace

class PortalSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstRunAsksOnce();
    void readsTheScreen_data();
    void readsTheScreen();
    void followsAChangingWindow();
    void pointerFromMetadata();
    void reportsEachPointerMove();
    void tellsWhenTheAreaChanges();
    void nextRunReusesTheToken();
    void staleTokenAsksAgain();
    void refusedIsNotAskedInALoop();
    void pipeWireDies();

private:
    std::unique_ptr<testsupport::ScreenPattern> m_window;
    std::unique_ptr<testsupport::MutterRemote> m_remote;
    std::unique_ptr<PortalScreenSource> m_source;
    QString m_token;
};

void PortalSourceTest::initTestCase()
{
    m_window = std::make_unique<testsupport::ScreenPattern>();
    QVERIFY(m_window->showAndWait());
    m_remote = std::make_unique<testsupport::MutterRemote>();
    QVERIFY2(m_remote->start(), qPrintable(m_remote->error()));
    QVERIFY2(m_remote->watchScreen(), qPrintable(m_remote->error()));
}

void PortalSourceTest::firstRunAsksOnce()
{
    m_source = std::make_unique<PortalScreenSource>();
    QSignalSpy states(m_source.get(), &PortalScreenSource::stateChanged);
    // Until the user has answered, the grab is black at once.
    QCOMPARE(m_source->grab(Block), black(Block));
    QCOMPARE(m_source->state(), State::Asking);
    QCOMPARE(m_source->grab(Block), black(Block));
    QVERIFY(m_remote->answerScreenShareDialog(true));
    QTRY_COMPARE_WITH_TIMEOUT(m_source->state(), State::Running, 10000);
    QCOMPARE(states.count(), 2); // asked once, not once a grab
    m_token = m_source->restoreToken();
    QVERIFY(!m_token.isEmpty());
    MUTTER_TRY_COMPARE(*m_remote, m_source->grab(Block), expected(Block));
    QCOMPARE(m_source->screenGeometry(), Monitor);
}

void PortalSourceTest::readsTheScreen_data()
{
    QTest::addColumn<QRect>("area");
    QTest::newRow("inside") << QRect(100, 80, 32, 32);
    QTest::newRow("bottom-right corner") << QRect(992, 736, 32, 32);
    QTest::newRow("one past the right and bottom") << QRect(993, 737, 32, 32);
    QTest::newRow("partly above and left") << QRect(-5, -31, 32, 32);
}

void PortalSourceTest::readsTheScreen()
{
    QFETCH(QRect, area);
    // A new area comes out of the newest frame at once: no waiting for the next.
    QCOMPARE(m_source->grab(area), expected(area));
}

void PortalSourceTest::followsAChangingWindow()
{
    for (const QColor colour : {QColor(0, 255, 0), QColor(250, 10, 130)}) {
        m_window->showColour(colour);
        MUTTER_TRY_COMPARE(*m_remote, QColor(m_source->grab(Block).pixel(31, 31)), colour);
    }
    m_window->showPattern();
    MUTTER_TRY_COMPARE(*m_remote, m_source->grab(Block), expected(Block));
}

void PortalSourceTest::pointerFromMetadata()
{
    for (const QPoint to : {QPoint(600, 500), QPoint(17, 700), QPoint(1023, 0)}) {
        m_remote->movePointer(to);
        MUTTER_TRY_COMPARE(*m_remote, m_source->pointerPos(), std::optional<QPoint>(to));
    }
}

// What following the pointer runs on: every move the metadata brings, reported on this thread
// through its event loop, until the watch ends.
void PortalSourceTest::reportsEachPointerMove()
{
    QList<QPoint> seen;
    QVERIFY(m_source->watchPointer([&seen](QPoint p) { seen.append(p); }));
    for (const QPoint to : {QPoint(300, 200), QPoint(301, 200), QPoint(900, 650)}) {
        m_remote->movePointer(to);
        MUTTER_TRY_VERIFY(*m_remote, !seen.isEmpty() && seen.last() == to);
    }
    QVERIFY(m_source->watchPointer({}));
    const qsizetype before = seen.size();
    m_remote->movePointer({100, 100});
    MUTTER_TRY_COMPARE(*m_remote, m_source->pointerPos(), std::optional<QPoint>(QPoint(100, 100)));
    QCOMPARE(seen.size(), before);
}

void PortalSourceTest::tellsWhenTheAreaChanges()
{
    int calls = 0;
    QVERIFY(m_source->watchArea(Block, [&calls] { ++calls; }));
    m_window->showColour(QColor(1, 2, 3));
    // Delivered on this thread, through its event loop.
    MUTTER_TRY_VERIFY(*m_remote, calls > 0);
    QCOMPARE(QColor(m_source->grab(Block).pixel(0, 0)), QColor(1, 2, 3));
    QVERIFY(m_source->watchArea(Block, {}));
    m_window->showPattern();
    MUTTER_TRY_COMPARE(*m_remote, m_source->grab(Block), expected(Block));
}

void PortalSourceTest::nextRunReusesTheToken()
{
    m_source.reset(); // ends the first cast
    m_source = std::make_unique<PortalScreenSource>();
    m_source->setRestoreToken(m_token);
    m_source->grab(Block);
    // No dialog this time: nobody answers one, and the cast starts all the same.
    QTRY_COMPARE_WITH_TIMEOUT(m_source->state(), State::Running, 10000);
    MUTTER_TRY_COMPARE(*m_remote, m_source->grab(Block), expected(Block));
    // The token for the run after this one.
    QVERIFY(!m_source->restoreToken().isEmpty());
    m_token = m_source->restoreToken();
    m_source.reset();
}

void PortalSourceTest::staleTokenAsksAgain()
{
    PortalScreenSource source;
    source.setRestoreToken(QStringLiteral("0f9c4d2e-0000-4000-8000-000000000000"));
    source.grab(Block);
    QCOMPARE(source.state(), State::Asking);
    QVERIFY(m_remote->answerScreenShareDialog(true));
    QTRY_COMPARE_WITH_TIMEOUT(source.state(), State::Running, 10000);
    QVERIFY(!source.restoreToken().isEmpty());
    MUTTER_TRY_COMPARE(*m_remote, source.grab(Block), expected(Block));
}

void PortalSourceTest::refusedIsNotAskedInALoop()
{
    PortalScreenSource source;
    QSignalSpy states(&source, &PortalScreenSource::stateChanged);
    source.grab(Block);
    QVERIFY(m_remote->answerScreenShareDialog(false));
    QTRY_COMPARE_WITH_TIMEOUT(source.state(), State::Failed, 10000);
    QCOMPARE(source.failure(), QStringLiteral("the screen share was refused"));
    QVERIFY(source.restoreToken().isEmpty());
    // Auto refresh grabs the same block again and again: no new question.
    for (int tick = 0; tick < 5; ++tick)
        QCOMPARE(source.grab(Block), black(Block));
    QCOMPARE(source.state(), State::Failed);
    QCOMPARE(states.count(), 2);
    // The user moves the block: the question comes again, once.
    source.grab(Block.translated(1, 0));
    QCOMPARE(source.state(), State::Asking);
    source.grab(Block.translated(2, 0));
    QCOMPARE(states.count(), 3);
    QVERIFY(m_remote->answerScreenShareDialog(false));
    QTRY_COMPARE_WITH_TIMEOUT(source.state(), State::Failed, 10000);
}

void PortalSourceTest::pipeWireDies()
{
    const qint64 pid = qEnvironmentVariableIntValue("SPECKLET_PIPEWIRE_PID");
    QVERIFY(pid > 0);
    PortalScreenSource source;
    source.setRestoreToken(m_token);
    source.grab(Block);
    // The kept answer may be taken, or the dialog come again: whichever the portal does, which
    // takes a while on a busy machine.
    QVERIFY(m_remote->waitFor([&] { return source.state() == State::Running || m_remote->screenShareDialogShown(); }, 30000));
    if (source.state() != State::Running)
        QVERIFY(m_remote->answerScreenShareDialog(true));
    QTRY_COMPARE_WITH_TIMEOUT(source.state(), State::Running, 10000);
    MUTTER_TRY_COMPARE(*m_remote, source.grab(Block), expected(Block));
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    // The fault shows on the next grab: black, and the program goes on.
    QTRY_COMPARE_WITH_TIMEOUT(source.grab(Block), black(Block), 10000);
    QCOMPARE(source.state(), State::Failed);
    // Mutter ends the cast when PipeWire goes, and the portal may say so first.
    QVERIFY(!source.failure().isEmpty());
    QVERIFY(!source.pointerPos());
}

QTEST_MAIN(PortalSourceTest)
#include "tst_portalsource.moc"
