// SPDX-License-Identifier: MIT
// The screen through the desktop portal on headless GNOME with two monitors side by side
// (tests/sessions/gnome-run with two virtual monitors, 1024 x 768 and 800 x 600 right of it): the
// user shares both in GNOME's dialog, the portal gives a stream for each, and a block reads
// exactly where it lies on either monitor and across the seam between them, black only where no
// monitor is (below the smaller one). The program's window, started with what the dialog granted,
// takes the block across the seam with a drag of the real pointer through mutter, and to the
// layout's far edges with real keys; the preview and Copy Icon are what the monitors show there. A
// full-screen window on each monitor shows the test pattern in its own coordinates.
#include "controls.h"
#include "fmain.h"
#include "mutterremote.h"
#include "pattern.h"
#include "picturebox.h"
#include "portalsource.h"
#include "screencapture.h"
#include "screenpattern.h"
#include "sidebyside.h"
#include "storeprobe.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using platform::PortalScreenSource;
using State = PortalScreenSource::State;

namespace {

using testsupport::sidebyside::Left;
using testsupport::sidebyside::Right;

// What `area` of the layout shows: each monitor's pattern in its own coordinates, black between.
QImage expected(const QRect &area)
{
    return testsupport::sidebyside::layoutImage(area, [](const QRect &monitor, const QRect &part) {
        return testsupport::patternImage(part.translated(-monitor.topLeft()));
    });
}

} // namespace

class PortalMonitorsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsBothMonitors_data();
    void readsBothMonitors();
    // The program's window, with both monitors shared.
    void dragCarriesTheBlockOntoTheOtherMonitor_data();
    void dragCarriesTheBlockOntoTheOtherMonitor();
    void keysReachTheLayoutsFarEdges_data();
    void keysReachTheLayoutsFarEdges();

private:
    // Shows the window, once, with what the dialog granted the test's own cast.
    bool showWindow();
    // Where the screen shows the window's title bar, as it drew it.
    std::optional<QPoint> stripOnScreen();
    QPoint corner() const { return {m_window->captureRect().X1, m_window->captureRect().Y1}; }
    QImage preview() const
    {
        return testsupport::control<PictureBox>(*m_window, "pTemp")->surface().convertToFormat(QImage::Format_RGB32);
    }
    // The preview, and Copy Icon as the clipboard has it, are the block where it lies now.
    void checkBlockAsTheScreenShowsIt();

    std::unique_ptr<testsupport::MutterRemote> m_remote;
    testsupport::ScreenPattern m_left;
    testsupport::ScreenPattern m_right;
    std::unique_ptr<PortalScreenSource> m_source;
    std::unique_ptr<fMain> m_window;
};

void PortalMonitorsTest::initTestCase()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    m_remote = std::make_unique<testsupport::MutterRemote>();
    QVERIFY2(m_remote->start(), qPrintable(m_remote->error()));
    QVERIFY2(m_remote->watchScreen(), qPrintable(m_remote->error()));
    QVERIFY(m_left.showAndWait());
    // Mutter opens a window on the monitor under the pointer, which only relative motion takes
    // beyond the monitor that the remote session's stream shows.
    m_remote->movePointer(QPoint(1000, 300));
    m_remote->movePointerBy(QPoint(300, 0));
    QTest::qWait(300);
    QVERIFY(m_right.showAndWait());
    QCOMPARE(m_right.screen()->geometry(), Right);
    QCOMPARE(m_left.screen()->geometry(), Left);

    // The dialog opens on the monitor under the pointer; both monitors are picked, then shared.
    m_remote->movePointer(QPoint(1000, 700));
    QTest::qWait(300);
    m_source = std::make_unique<PortalScreenSource>();
    m_source->grab(QRect(0, 0, 32, 32));
    QVERIFY(m_remote->answerScreenShareDialog(true, 2));
    QTRY_COMPARE_WITH_TIMEOUT(m_source->state(), State::Running, 10000);
    QCOMPARE(m_source->screenGeometry(), Left | Right);
}

void PortalMonitorsTest::readsBothMonitors_data()
{
    testsupport::sidebyside::addAreaRows("monitor");
}

void PortalMonitorsTest::readsBothMonitors()
{
    QFETCH(QRect, area);
    MUTTER_TRY_COMPARE(*m_remote, m_source->grab(area), expected(area));
}

bool PortalMonitorsTest::showWindow()
{
    if (m_window)
        return true;
    // The test's own cast ends, and what the dialog granted it is the window's, as a next run
    // finds it in its settings: the window reads both monitors without asking again.
    const QString token = m_source->restoreToken();
    if (token.isEmpty())
        return false;
    m_source.reset();
    storeprobe::writeStore("[Settings]\nX1=500\nY1=300\nX2=531\nY2=331\nScreenCastToken=" + token.toUtf8() + '\n');
    // Opened on the left monitor, where the pointer is.
    m_remote->movePointer(QPoint(1000, 700));
    QTest::qWait(300);
    m_window = std::make_unique<fMain>();
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return false;
    return m_remote->waitFor(
        [this] { return m_window->CaptureIt(), preview() == expected(QRect(corner(), QSize(32, 32))); }, 20000);
}

std::optional<QPoint> PortalMonitorsTest::stripOnScreen()
{
    auto *strip = m_window->findChild<QWidget *>(QStringLiteral("titleStrip"));
    if (!strip)
        return std::nullopt;
    const QImage drawn = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::optional<QPoint> found;
    // Read as the window reads the screen.
    (void)m_remote->waitFor([&] {
        const QImage screen = GrabScreenArea(0, 0, std::int16_t(Left.width()), std::int16_t(Left.height()));
        return (found = testsupport::findIn(screen.convertToFormat(QImage::Format_RGB32), drawn)).has_value();
    });
    return found;
}

void PortalMonitorsTest::checkBlockAsTheScreenShowsIt()
{
    const QImage shown = expected(QRect(corner(), QSize(32, 32)));
    MUTTER_TRY_COMPARE(*m_remote, (m_window->CaptureIt(), preview()), shown);
    m_window->mnuCopy_Click();
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), shown);
}

void PortalMonitorsTest::dragCarriesTheBlockOntoTheOtherMonitor_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("release");   // where the pointer is let go
    QTest::addColumn<QRect>("monitor");    // where the block ends, whole
    QTest::newRow("from the left monitor onto the right") << QPoint(500, 300) << QPoint(1500, 100) << Right;
    QTest::newRow("a block on the right monitor brought onto the left") << QPoint(1500, 100) << QPoint(600, 500) << Left;
}

void PortalMonitorsTest::dragCarriesTheBlockOntoTheOtherMonitor()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, release);
    QFETCH(QRect, monitor);
    QVERIFY(showWindow());
    m_window->setBlockCorner(std::int16_t(start.x()), std::int16_t(start.y()));
    const std::optional<QPoint> strip = stripOnScreen();
    QVERIFY2(strip, "the screen does not show the window's title bar");
    auto *pTemp = testsupport::control<PictureBox>(*m_window, "pTemp");
    const QWidget *titleStrip = m_window->findChild<QWidget *>(QStringLiteral("titleStrip"));
    const QPoint from = *strip + pTemp->mapTo(m_window.get(), pTemp->rect().center())
                        - titleStrip->mapTo(m_window.get(), QPoint(0, 0));
    // Real input through mutter: the pointer rests on the preview, then the button goes down and
    // the pointer moves in steps, by relative motion, past the monitor the stream shows.
    m_remote->movePointer(from);
    QTest::qWait(300);
    m_remote->press();
    QTRY_COMPARE(pTemp->cursor().shape(), Qt::BitmapCursor);
    for (int step = 0; step < 4; ++step) {
        m_remote->movePointerBy((release - from) / 4);
        QTest::qWait(100);
    }
    m_remote->release();
    QTRY_COMPARE(pTemp->cursor().shape(), Qt::ArrowCursor);
    QVERIFY2(monitor.contains(QRect(corner(), QSize(32, 32))),
             qPrintable(QStringLiteral("the block ended at %1, %2").arg(corner().x()).arg(corner().y())));
    checkBlockAsTheScreenShowsIt();
}

void PortalMonitorsTest::keysReachTheLayoutsFarEdges_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<quint32>("keysym");
    QTest::addColumn<QPoint>("end");
    // As far as on one monitor: the block one past the last whole one, the last column black.
    QTest::newRow("right, to the right monitor's right edge") << QPoint(1780, 100) << quint32(0xff53) << QPoint(1793, 100);
    QTest::newRow("down, to the left monitor's bottom edge") << QPoint(300, 720) << quint32(0xff54) << QPoint(300, 737);
}

void PortalMonitorsTest::keysReachTheLayoutsFarEdges()
{
    QFETCH(QPoint, start);
    QFETCH(quint32, keysym);
    QFETCH(QPoint, end);
    QVERIFY(showWindow());
    // A click on its title bar gives it the keyboard.
    const std::optional<QPoint> strip = stripOnScreen();
    QVERIFY(strip);
    m_remote->movePointer(*strip + QPoint(8, 8));
    QTest::qWait(200);
    m_remote->click();
    QTRY_VERIFY(m_window->isActiveWindow());
    m_window->setBlockCorner(std::int16_t(start.x()), std::int16_t(start.y()));
    // Real keys through mutter, until the block is at the edge (mutter may drop the first keys of
    // its virtual keyboard while it sets it up), then more: the block stays there.
    QVERIFY(QTest::qWaitFor([&] { return corner() == end || (m_remote->key(keysym), false); }, 10000));
    for (int i = 0; i < 5; ++i)
        m_remote->key(keysym);
    QTest::qWait(200);
    QCOMPARE(corner(), end);
    checkBlockAsTheScreenShowsIt();
}

QTEST_MAIN(PortalMonitorsTest)
#include "tst_portalmonitors.moc"
