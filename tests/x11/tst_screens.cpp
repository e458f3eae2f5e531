// SPDX-License-Identifier: MIT
// Two screens side by side on one X server (tests/sessions/xorg-screens: X.Org's Xinerama, 1024 x
// 768 and 800 x 600 right of it): a block reads exactly where it lies on either screen and across
// the seam, black only where no screen is (below the smaller one); the keys reach the whole
// layout; a window restores onto the screen it was on.
#include "controls.h"
#include "fmain.h"
#include "patternwindow.h"
#include "picturebox.h"
#include "screencapture.h"
#include "sidebyside.h"
#include "storeprobe.h"
#include "xtools.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

namespace {

using testsupport::sidebyside::Left;
using testsupport::sidebyside::Right;
const QRect Layout = Left | Right;

// The pattern in `area` as the screens show it (one window over both, in layout coordinates):
// black where no screen is.
QImage expected(const QRect &area)
{
    const QImage pattern = testsupport::patternImage(area);
    return testsupport::sidebyside::layoutImage(area, [&](const QRect &, const QRect &part) {
        return pattern.copy(part.translated(-area.topLeft()));
    });
}

} // namespace

class ScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsEitherScreen_data();
    void readsEitherScreen();
    void keysReachTheWholeLayout();
    void dragCarriesTheBlockAcrossTheSeam_data();
    void dragCarriesTheBlockAcrossTheSeam();
    void restoresOntoTheScreenItWasOn_data();
    void restoresOntoTheScreenItWasOn();

private:
    std::unique_ptr<testsupport::PatternWindow> m_backdrop;
};

void ScreensTest::initTestCase()
{
    // Qt sees the root window's size; Xinerama's two screens are one to it.
    QCOMPARE(QGuiApplication::primaryScreen()->virtualGeometry(), Layout);
    m_backdrop = std::make_unique<testsupport::PatternWindow>(Layout);
    QVERIFY(m_backdrop->showAndWait());
}

void ScreensTest::readsEitherScreen_data()
{
    testsupport::sidebyside::addAreaRows("screen");
}

void ScreensTest::readsEitherScreen()
{
    QFETCH(QRect, area);
    const Picture picture = GrabScreenArea(std::int16_t(area.x()), std::int16_t(area.y()),
                                           std::int16_t(area.width()), std::int16_t(area.height()));
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), expected(area));
}

void ScreensTest::keysReachTheWholeLayout()
{
    storeprobe::removeStore();
    fMain window;
    window.show();
    window.activateWindow(); // no window manager here hands out the focus
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.setBlockCorner(1780, 720);
    // Real keys, through the X server.
    for (int i = 0; i < 20; ++i)
        testsupport::xdotool({QStringLiteral("key"), QStringLiteral("Right"), QStringLiteral("Down")});
    // As far as on one screen: the block one past the last whole one, on the right screen's
    // column, below it, where no screen is (so black).
    QTRY_COMPARE(QPoint(window.captureRect().X1, window.captureRect().Y1), QPoint(1793, 737));
    window.CaptureIt();
    QCOMPARE(testsupport::control<PictureBox>(window, "pTemp")->surface().convertToFormat(QImage::Format_RGB32),
             expected(QRect(1793, 737, 32, 32)));
}

void ScreensTest::dragCarriesTheBlockAcrossTheSeam_data()
{
    QTest::addColumn<QPoint>("release");
    QTest::newRow("onto the right screen") << QPoint(1500, 100);
    QTest::newRow("onto the seam") << QPoint(1008, 300);
    QTest::newRow("to the right screen's bottom-right corner") << QPoint(1792, 568);
}

void ScreensTest::dragCarriesTheBlockAcrossTheSeam()
{
    QFETCH(QPoint, release);
    storeprobe::removeStore();
    fMain window;
    window.move(300, 300);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.setBlockCorner(400, 200);
    auto *pTemp = testsupport::control<PictureBox>(window, "pTemp");
    const QPoint from = pTemp->mapToGlobal(pTemp->contentsRect().center());
    using testsupport::moveTo;
    // Real input through the X server, in steps from the preview to the release.
    moveTo(from + QPoint(1, 1));
    moveTo(from);
    testsupport::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 4; ++step)
        moveTo(from + (release - from) * step / 4);
    QTRY_COMPARE(QPoint(window.captureRect().X1, window.captureRect().Y1), release);
    testsupport::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTRY_COMPARE(pTemp->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(QPoint(window.captureRect().X1, window.captureRect().Y1), release);
    // The pointer goes back over the window, out of what is read; the block as Copy Icon gives
    // it to another program is what the screens show there.
    moveTo(window.mapToGlobal(QPoint(4, 4)));
    window.CaptureIt();
    const QImage shown = expected(QRect(release, QSize(32, 32)));
    QCOMPARE(pTemp->surface().convertToFormat(QImage::Format_RGB32), shown);
    window.mnuCopy_Click();
    QTRY_COMPARE(testsupport::pastedImage().convertToFormat(QImage::Format_RGB32), shown);
}

void ScreensTest::restoresOntoTheScreenItWasOn_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<QRect>("screen");
    QTest::newRow("on the right screen") << QPoint(1300, 200) << Right;
    QTest::newRow("on the left screen") << QPoint(300, 500) << Left;
    QTest::newRow("below the right screen, where no screen is") << QPoint(1300, 650) << Right;
}

void ScreensTest::restoresOntoTheScreenItWasOn()
{
    QFETCH(QPoint, stored);
    QFETCH(QRect, screen);
    // Left and top in twips, 15 a pixel at 96 dots an inch.
    storeprobe::writeStore("[Settings]\nLeft=" + QByteArray::number(stored.x() * 15) + "\nTop="
                           + QByteArray::number(stored.y() * 15) + "\n");
    fMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect frame = testsupport::frameOnScreen(window.winId());
    QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("the window lies at %1, %2, %3 x %4")
                                                    .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    if (screen.contains(QRect(stored, frame.size())))
        QCOMPARE(frame.topLeft(), stored);
}

QTEST_MAIN(ScreensTest)
#include "tst_screens.moc"
