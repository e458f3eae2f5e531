// SPDX-License-Identifier: MIT
// The magnifier window as it opens on a first run, its bounds, the zoomed view at every zoom level,
// and captures that leave nothing behind. Runs on 1024 x 768 and on 1280 x 1024 virtual screens.
#include "controls.h"
#include "assets.h"
#include "fmain.h"
#include "label.h"
#include "patternwindow.h"
#include "picturebox.h"
#include "xtools.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using testsupport::control;

// Drives real magnifier windows against a backdrop of known pixels and compares what they hold and
// capture with values worked out separately. A pattern window put up once before the tests covers
// the primary screen and stays for the whole run; captures read it, and the expected images come
// from the same pattern functions in testsupport. Each test builds its own fMain, so no block,
// zoom or focus carries over from one to the next. Controls are looked up by object name, so
// renaming one in the window breaks the tests that ask for it. Capture tests on a shown window
// pick blocks away from the top left corner, where the window opens.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot first by its reserved name, runs the other private slots in the
    // order declared, and feeds each test from the slot of the same name ending in _data. A
    // function that is not declared here as a slot does not run.
    void initTestCase();
    void firstRun();
    void layout_data();
    void layout();
    void menus();
    void bounds();
    void blockCorner_data();
    void blockCorner();
    void zoomedView_data();
    void zoomedView();
    void zoomChangeBeforeShowCapturesNothing();
    void zoomChangeCapturesAndFocusesTheView();
    void captureGrabsTheBlock();
    void capturesLeaveNothingBehind();

private:
    // Lives as long as the test object. QTEST_MAIN creates that object after the QApplication, so
    // the window is destroyed while the application still exists.
    std::unique_ptr<testsupport::PatternWindow> m_backdrop;
};

void MainWindowTest::initTestCase()
{
    // Starting at 0, 0 makes pattern coordinates equal to screen coordinates, which the
    // comparisons with patternImage and patternColour rely on.
    m_backdrop = std::make_unique<testsupport::PatternWindow>(
        QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size()));
    // A failure here makes Qt Test skip the test functions, since captures would have no known
    // pixels to be compared with.
    QVERIFY(m_backdrop->showAndWait());
}

void MainWindowTest::firstRun()
{
    fMain window;
    // Both corners are inclusive: -32 to -1 is 32 pixels, the whole block lying just off the
    // screen. The casts are there because QCOMPARE wants the same type on both sides.
    QCOMPARE(window.captureRect().X1, std::int16_t(-32));
    QCOMPARE(window.captureRect().Y1, std::int16_t(-32));
    QCOMPARE(window.captureRect().X2, std::int16_t(-1));
    QCOMPARE(window.captureRect().Y2, std::int16_t(-1));
    QCOMPARE(window.colourState(), std::int16_t(0));
    QCOMPARE(control<Label>(window, "lTopLeft")->text(), QStringLiteral("1600 x 1200"));
    QCOMPARE(control<Label>(window, "lColour")->text(), QStringLiteral("RGB(Red,Green,Blue)"));
    QCOMPARE(window.colourCaption()[1], QStringLiteral("HEX(Colour)"));
    QCOMPARE(window.colourCaption()[2], QStringLiteral("LONG(Colour)"));
    for (const QString &value : window.colourValue())
        QVERIFY(value.isEmpty());
    QVERIFY(!control<QAction>(window, "mnuOnTop")->isChecked());
    QVERIFY(!control<QAction>(window, "mnuAutoRefresh")->isChecked());
    QCOMPARE(control<QScrollBar>(window, "vZoom")->value(), 0);

    // No block picked: the preview holds the start picture, the view its 4x enlargement.
    const QImage start = assets::startPicture().convertToFormat(QImage::Format_RGB32);
    // QImage equality takes the pixel format into account, so the start picture has to be
    // converted to RGB32 before it can match.
    QCOMPARE(control<PictureBox>(window, "pTemp")->surface(), start);
    QCOMPARE(control<PictureBox>(window, "pView")->surface(), testsupport::zoomedView(start, 0));

    window.show();
    window.activateWindow(); // no window manager here hands out the focus
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The cast gives both sides of QCOMPARE the type QWidget *, which focusWidget() returns.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(control<PictureBox>(window, "pView")));
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(0, 0));
    // Ticks without auto refresh leave the preview alone.
    QTest::qWait(50);
    QCOMPARE(control<PictureBox>(window, "pTemp")->surface(), start);
}

void MainWindowTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // An invalid size marks a control that is not a picture box; layout() then skips the drawing
    // area checks.
    QTest::addColumn<QSize>("drawingArea");
    QTest::newRow("Image1") << "Image1" << QRect(5, 2, 16, 16) << QSize();
    QTest::newRow("iSize") << "iSize" << QRect(4, 21, 16, 16) << QSize();
    // The frame takes 2 pixels on each side: 36 - 2 * 2 = 32. The other two boxes follow the same
    // sum, 16 to 12 and 132 to 128.
    QTest::newRow("pTemp") << "pTemp" << QRect(116, 3, 36, 36) << QSize(32, 32);
    QTest::newRow("pColour") << "pColour" << QRect(3, 44, 16, 16) << QSize(12, 12);
    QTest::newRow("pView") << "pView" << QRect(3, 63, 132, 132) << QSize(128, 128);
    QTest::newRow("vZoom") << "vZoom" << QRect(140, 62, 18, 133) << QSize();
    // Labels fit their text; only their corner is fixed.
    QTest::newRow("lTopLeft") << "lTopLeft" << QRect(24, 7, -1, -1) << QSize();
    QTest::newRow("lHeightWidth") << "lHeightWidth" << QRect(24, 26, -1, -1) << QSize();
    QTest::newRow("lColour") << "lColour" << QRect(23, 47, -1, -1) << QSize();
}

void MainWindowTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QSize, drawingArea);
    fMain window;
    // Each control goes by its name.
    QWidget *widget = control<QWidget>(window, qPrintable(name));
    // Widget positions are relative to the parent, so the table's coordinates hold only for direct
    // children of the central widget.
    QCOMPARE(widget->parentWidget(), window.centralWidget());
    if (geometry.width() < 0)
        QCOMPARE(widget->pos(), geometry.topLeft());
    else
        QCOMPARE(widget->geometry(), geometry);
    if (drawingArea.isValid()) {
        auto *box = qobject_cast<PictureBox *>(widget);
        // The cast gives null for any other kind of widget; QVERIFY leaves the test before the
        // pointer is used.
        QVERIFY(box);
        QCOMPARE(box->contentsRect().size(), drawingArea);
        QCOMPARE(box->surface().size(), drawingArea);
    }
}

void MainWindowTest::menus()
{
    fMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Specklet"));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    // It opens at the design's size, which is also the smallest it can be made; larger is the
    // user's choice.
    QCOMPARE(window.centralWidget()->size(), fMain::ClientSize);
    QCOMPARE(window.size(), window.minimumSize());
    // QWIDGETSIZE_MAX is Qt's default maximum, so this shows that no upper limit was set.
    QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QCOMPARE(window.centralWidget()->y(), window.menuBar()->height());
    const auto *tmrRefresh = control<QTimer>(window, "tmrRefresh");
    QCOMPARE(tmrRefresh->interval(), 10);
    QVERIFY(!tmrRefresh->isActive()); // Auto Refresh is off: nothing to tick for
    QCOMPARE(control<Label>(window, "lHeightWidth")->text(), QStringLiteral("32 x 32"));

    const QList<QAction *> bar = window.menuBar()->actions();
    QCOMPARE(bar.size(), 4);
    QCOMPARE(bar[0]->text(), QStringLiteral("&File"));
    QCOMPARE(bar[1]->text(), QStringLiteral("&Edit"));
    QCOMPARE(bar[2]->text(), QStringLiteral("&Settings"));
    auto *mnuAbout = control<QAction>(window, "mnuAbout");
    // The fourth entry is a plain action on the bar itself, which is why it must have no menu
    // below.
    QCOMPARE(bar[3], mnuAbout);
    QCOMPARE(mnuAbout->text(), QStringLiteral("&About"));
    QVERIFY(!mnuAbout->menu());
    auto *mnuExit = control<QAction>(window, "mnuExit");
    auto *mnuCopy = control<QAction>(window, "mnuCopy");
    auto *mnuCopyZoom = control<QAction>(window, "mnuCopyZoom");
    auto *mnuOnTop = control<QAction>(window, "mnuOnTop");
    auto *mnuAutoRefresh = control<QAction>(window, "mnuAutoRefresh");
    QCOMPARE(bar[0]->menu(), control<QMenu>(window, "mnuFile"));
    QCOMPARE(bar[1]->menu(), control<QMenu>(window, "mnuEdit"));
    QCOMPARE(bar[2]->menu(), control<QMenu>(window, "mnuSettings"));
    QCOMPARE(bar[0]->menu()->actions(), QList<QAction *>{mnuExit});
    // Today's items first, in today's order; the colour tools follow them, after a separator.
    const auto names = [](const QMenu *menu) {
        QStringList found;
        for (const QAction *action : menu->actions())
            found.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
        return found;
    };
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    QCOMPARE(bar[1]->menu()->actions().mid(0, 2), (QList<QAction *>{mnuCopy, mnuCopyZoom}));
    QCOMPARE(bar[2]->menu()->actions().mid(0, 2), (QList<QAction *>{mnuOnTop, mnuAutoRefresh}));
    // Comparing names with "-" for separators pins the grouping as well as the order, so adding or
    // moving an entry means changing this list.
    QCOMPARE(names(bar[1]->menu()),
             (QStringList{"mnuCopy", "mnuCopyZoom", "-", "mnuCopySimulated", "mnuPalette", "mnuBlockColours",
                          "-", "mnuSaveIcon", "mnuSaveZoom"}));
    QCOMPARE(names(bar[2]->menu()), (QStringList{"mnuOnTop", "mnuAutoRefresh", "-", "mnuMoreFormats",
                                                 "mnuSampleSize", "mnuColourVision", "-", "mnuWholePixels",
                                                 "mnuPixelGrid", "mnuFollow"}));
    for (const char *name : {"mnuWholePixels", "mnuPixelGrid", "mnuFollow"}) {
        QVERIFY2(control<QAction>(window, name)->isCheckable(), name);
        QVERIFY2(!control<QAction>(window, name)->isChecked(), name);
    }
    QCOMPARE(mnuExit->text(), QStringLiteral("&Exit"));
    QCOMPARE(mnuCopy->text(), QStringLiteral("&Copy Icon"));
    QCOMPARE(mnuCopy->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    QCOMPARE(mnuCopyZoom->text(), QStringLiteral("&Copy zoomed icon"));
    QCOMPARE(mnuOnTop->text(), QStringLiteral("&On top"));
    QCOMPARE(mnuAutoRefresh->text(), QStringLiteral("&Auto Refresh"));
    // Every entry must be reachable: none may be pushed into the menu bar's overflow.
    for (QAction *action : bar)
        QVERIFY2(window.menuBar()->actionGeometry(action).right() < window.menuBar()->width(),
                 qPrintable(action->text()));
}

void MainWindowTest::bounds()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Each limit is the screen size less 31: 1024 - 31 = 993 and 768 - 31 = 737. A block with its
    // corner there reaches one pixel past the screen, from 993 to 1024 where the last column is
    // 1023.
    const QMap<QString, platform::EdgeRect> dragClip{{"1024x768", {0, 0, 993, 737}},
                                                     {"1280x1024", {0, 0, 1249, 993}}};
    const QString key = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    // Without this check an unlisted screen size would be compared with the default rectangle that
    // value() returns for a missing key.
    QVERIFY2(dragClip.contains(key), qPrintable(key));
    fMain window;
    QCOMPARE(window.dragClip(), dragClip.value(key));
    QCOMPARE(window.screenRect(), (platform::EdgeRect{0, 0, screen.width(), screen.height()}));
}

void MainWindowTest::blockCorner_data()
{
    QTest::addColumn<int>("corner");
    // The inclusive far edge is the corner plus 31, held at the 16-bit maximum: 200 gives 231,
    // while 32737 + 31 = 32768 no longer fits and stays at 32767.
    QTest::addColumn<int>("edge");
    QTest::newRow("on the screen") << 200 << 231;
    QTest::newRow("no block") << -32 << -1;
    QTest::newRow("lowest corner") << -32768 << -32737;
    QTest::newRow("last whole block") << 32736 << 32767;
    QTest::newRow("one past it: ends at the range's end") << 32737 << 32767;
    QTest::newRow("highest corner") << 32767 << 32767;
}

void MainWindowTest::blockCorner()
{
    QFETCH(int, corner);
    QFETCH(int, edge);
    fMain window;
    // The other axis moves elsewhere, so that each edge is seen to follow its own corner.
    window.setBlockCorner(std::int16_t(corner), 100);
    QCOMPARE(window.captureRect(), (fMain::CaptureRect{std::int16_t(corner), 100, std::int16_t(edge), 131}));
    window.setBlockCorner(5, std::int16_t(corner));
    QCOMPARE(window.captureRect(), (fMain::CaptureRect{5, std::int16_t(corner), 36, std::int16_t(edge)}));
}

void MainWindowTest::zoomedView_data()
{
    QTest::addColumn<int>("zoom");
    // Zoom 15 is the last level that leaves any pixels: 32 - 2 * 15 = 2 a side, where 16 would
    // leave none.
    for (int z = 0; z <= 15; ++z)
        QTest::addRow("zoom %d", z) << z;
}

void MainWindowTest::zoomedView()
{
    QFETCH(int, zoom);
    fMain window;
    window.setBlockCorner(200, 150);
    control<QScrollBar>(window, "vZoom")->setValue(zoom);
    // Changing the zoom of a hidden window captures nothing, so the capture has to be asked for.
    // Being hidden, the window cannot cover the block either.
    window.CaptureIt();
    const QImage block = testsupport::patternImage(QRect(200, 150, 32, 32));
    QCOMPARE(control<PictureBox>(window, "pTemp")->surface(), block);
    QCOMPARE(control<PictureBox>(window, "pView")->surface(), testsupport::zoomedView(block, zoom));
    // Each zoom step crops one pixel from every side of the block. Zoom 8 leaves 16 pixels, each
    // drawn as a square of 128 / 16 = 8.
    const int side = 32 - 2 * zoom;
    const int square = 128 / side;
    // Holds for zoom 0, 8, 12, 14 and 15. At zoom 1 the side is 30, which does not divide 128, so
    // squares would differ in size and only the full image comparison above applies.
    if (128 % side == 0) {
        // Each pixel of the cropped block becomes a square of the view.
        const QImage &view = control<PictureBox>(window, "pView")->surface();
        // Walks the diagonal and samples the top right pixel of each square, where a shift by one
        // would show. At zoom 8 with i = 1, view pixel 15, 8 must equal block pixel 9, 9.
        for (int i = 0; i < side; ++i)
            QCOMPARE(view.pixel(i * square + square - 1, i * square), block.pixel(zoom + i, zoom + i));
    }
}

void MainWindowTest::zoomChangeBeforeShowCapturesNothing()
{
    fMain window;
    // Kept by value, so it still holds the earlier picture when the surface is compared again
    // below.
    const QImage view = control<PictureBox>(window, "pView")->surface();
    window.setBlockCorner(0, 0);
    control<QScrollBar>(window, "vZoom")->setValue(15); // the window is hidden: the focus cannot move
    QCOMPARE(control<Label>(window, "lTopLeft")->text(), QStringLiteral("1600 x 1200"));
    QCOMPARE(control<PictureBox>(window, "pView")->surface(), view);
}

void MainWindowTest::zoomChangeCapturesAndFocusesTheView()
{
    fMain window;
    window.show();
    window.activateWindow(); // no window manager here hands out the focus
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.setBlockCorner(610, 420);
    // The view has the focus when the window opens, so it must be moved away first; otherwise the
    // focus check below would pass without the zoom change doing anything.
    control<QScrollBar>(window, "vZoom")->setFocus();
    QTest::keyClick(control<QScrollBar>(window, "vZoom"), Qt::Key_PageDown);
    QCOMPARE(control<QScrollBar>(window, "vZoom")->value(), 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(control<PictureBox>(window, "pView")));
    QCOMPARE(control<Label>(window, "lTopLeft")->text(), QStringLiteral("610, 420"));
    QCOMPARE(control<PictureBox>(window, "pView")->surface(),
             testsupport::zoomedView(testsupport::patternImage(QRect(610, 420, 32, 32)), 1));
}

void MainWindowTest::captureGrabsTheBlock()
{
    fMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Out of the window's way, at the screen's far corner, and one column past it.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // On a 1024 x 768 screen this is 993, 737, the far limit checked in bounds().
    window.setBlockCorner(std::int16_t(window.dragClip().right), std::int16_t(window.dragClip().bottom));
    window.CaptureIt();
    QCOMPARE(control<Label>(window, "lTopLeft")->text(),
             QStringLiteral("%1, %2").arg(screen.width() - 31).arg(screen.height() - 31));
    const QImage &preview = control<PictureBox>(window, "pTemp")->surface();
    QCOMPARE(preview.pixel(0, 0), testsupport::patternColour(screen.width() - 31, screen.height() - 31));
    // Block pixel 30 is the last one on the screen: 993 + 30 = 1023. Pixel 31 falls outside in
    // either direction and must come out black.
    QCOMPARE(preview.pixel(30, 30), testsupport::patternColour(screen.width() - 1, screen.height() - 1));
    QCOMPARE(preview.pixel(31, 0), qRgb(0, 0, 0));
    QCOMPARE(preview.pixel(0, 31), qRgb(0, 0, 0));
}

void MainWindowTest::capturesLeaveNothingBehind()
{
    fMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setBlockCorner(400, 300);
    // Repeating the capture makes even a small leftover per call add up. The returned text is
    // empty on success and otherwise serves as the failure message.
    const QString growth = testsupport::growthOver(10000, [&](int) { window.CaptureIt(); });
    QVERIFY2(growth.isEmpty(), qPrintable(growth));
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
