// SPDX-License-Identifier: MIT
// The screen through the desktop portal on headless GNOME with two monitors side by side
// (tests/sessions/gnome-run with two virtual monitors, 1024 x 768 and 800 x 600 right of it): the
// user shares both in GNOME's dialog, the portal gives a stream for each, and a block reads
// exactly where it lies on either monitor and across the seam between them, black only where no
// monitor is (below the smaller one). A full-screen window on each monitor shows the test pattern
// in its own coordinates.
#include "mutterremote.h"
#include "pattern.h"
#include "portalsource.h"
#include "screenpattern.h"
#include "sidebyside.h"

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

private:
    std::unique_ptr<testsupport::MutterRemote> m_remote;
    testsupport::ScreenPattern m_left;
    testsupport::ScreenPattern m_right;
    std::unique_ptr<PortalScreenSource> m_source;
};

void PortalMonitorsTest::initTestCase()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    m_remote = std::make_unique<testsupport::MutterRemote>();
    QVERIFY2(m_remote->start(), qPrintable(m_remote->error()));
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
    QTest::qWait(1500);
    for (const QPoint at : {QPoint(342, 410), QPoint(342, 465), QPoint(724, 256)}) {
        m_remote->movePointer(at);
        QTest::qWait(300);
        m_remote->click();
        QTest::qWait(300);
    }
    m_remote->movePointer(QPoint(1000, 700));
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

QTEST_MAIN(PortalMonitorsTest)
#include "tst_portalmonitors.moc"
