// The magnifier window as it opens on a first run, its bounds, the zoomed view at every zoom level,
// and captures that leave nothing behind. Runs on 1024 x 768 and on 1280 x 1024 virtual screens.
#include "assets.h"
#include "fmain.h"
#include "label.h"
#include "pattern.h"
#include "picturebox.h"
#include "xtools.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

// Each test builds its own fMain, so coordinates, zoom and focus set by one do not carry over to
// the next; only the backdrop is shared. Qt Test runs the slots in the order declared here and
// calls a _data slot to fill the rows of the test with the same name.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstRun();
    void layout_data();
    void layout();
    void menus();
    void bounds();
    void zoomedView_data();
    void zoomedView();
    void zoomChangeBeforeShowCapturesNothing();
    void zoomChangeCapturesAndFocusesTheView();
    void captureGrabsTheBlock();
    void capturesLeaveNothingBehind();

private:
    std::unique_ptr<testsupport::PatternWindow> m_backdrop;
};

// Covers the whole primary screen with the known pattern, so that captured pixels can be compared
// with patternImage() or patternColour() for the same coordinates. Qt Test runs this once before
// the tests, and a failure here skips them all.
void MainWindowTest::initTestCase()
{
    m_backdrop = std::make_unique<testsupport::PatternWindow>(
        QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size()));
    QVERIFY(m_backdrop->showAndWait());
}

void MainWindowTest::firstRun()
{
    fMain window;
    // Both corners are inclusive, so -32 to -1 is a full 32-pixel block (-1 + 32 + 1) lying wholly
    // off the screen, up and left of its origin.
    QCOMPARE(window.X1, std::int16_t(-32));
    QCOMPARE(window.Y1, std::int16_t(-32));
    QCOMPARE(window.X2, std::int16_t(-1));
    QCOMPARE(window.Y2, std::int16_t(-1));
    QCOMPARE(window.ColourState, std::int16_t(0));
    QCOMPARE(window.lTopLeft->text(), QStringLiteral("1600 x 1200"));
    QCOMPARE(window.lColour->text(), QStringLiteral("RGB(Red,Green,Blue)"));
    QCOMPARE(window.ColourCaption[1], QStringLiteral("HEX(Colour)"));
    QCOMPARE(window.ColourCaption[2], QStringLiteral("LONG(Colour)"));
    for (const QString &value : window.ColourValue)
        QVERIFY(value.isEmpty());
    QVERIFY(!window.mnuOnTop->isChecked());
    QVERIFY(!window.mnuAutoRefresh->isChecked());
    QCOMPARE(window.vZoom->value(), 0);

    // No block picked: the preview holds the start picture, the view its 4x enlargement.
    const QImage start = assets::startPicture().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(window.pTemp->surface(), start);
    QCOMPARE(window.pView->surface(), testsupport::zoomedView(start, 0));

    window.show();
    window.activateWindow(); // no window manager here hands out the focus
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window.pView));
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(0, 0));
    // Ticks without auto refresh leave the preview alone.
    QTest::qWait(50);
    // The refresh timer has a 10 ms interval, so the wait leaves room for several ticks before the
    // picture is compared again.
    QCOMPARE(window.pTemp->surface(), start);
}

void MainWindowTest::layout_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    // The area inside the box's border, which takes 2 pixels on each side: 36 becomes 32 and 132
    // becomes 128. A default QSize is invalid and marks controls that have no such area to check.
    QTest::addColumn<QSize>("drawingArea");
    QTest::newRow("Image1") << "Image1" << QRect(5, 2, 16, 16) << QSize();
    QTest::newRow("iSize") << "iSize" << QRect(4, 21, 16, 16) << QSize();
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
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QFETCH(QSize, drawingArea);
    fMain window;
    const QMap<QString, QWidget *> controls{
        {"Image1", window.Image1}, {"iSize", window.iSize}, {"pTemp", window.pTemp},
        {"pColour", window.pColour}, {"pView", window.pView}, {"vZoom", window.vZoom},
        {"lTopLeft", window.lTopLeft}, {"lHeightWidth", window.lHeightWidth},
        {"lColour", window.lColour}};
    // A name missing from the map gives a null pointer, which the next check turns into a failure
    // instead of a crash.
    QWidget *widget = controls.value(control);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), window.centralWidget());
    // A width of -1 in the row marks a label, whose size depends on its text and font, so just its
    // corner is compared.
    if (geometry.width() < 0)
        QCOMPARE(widget->pos(), geometry.topLeft());
    else
        QCOMPARE(widget->geometry(), geometry);
    if (drawingArea.isValid()) {
        auto *box = qobject_cast<PictureBox *>(widget);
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
    QCOMPARE(window.minimumSize(), window.maximumSize()); // a fixed border
    QCOMPARE(window.centralWidget()->size(), fMain::ClientSize);
    QCOMPARE(window.centralWidget()->y(), window.menuBar()->height());
    QCOMPARE(window.tmrRefresh->interval(), 10);
    QVERIFY(window.tmrRefresh->isActive());
    QCOMPARE(window.lHeightWidth->text(), QStringLiteral("32 x 32"));

    const QList<QAction *> bar = window.menuBar()->actions();
    QCOMPARE(bar.size(), 4);
    QCOMPARE(bar[0]->text(), QStringLiteral("&File"));
    QCOMPARE(bar[1]->text(), QStringLiteral("&Edit"));
    QCOMPARE(bar[2]->text(), QStringLiteral("&Settings"));
    QCOMPARE(bar[3], window.mnuAbout);
    QCOMPARE(window.mnuAbout->text(), QStringLiteral("&About"));
    QVERIFY(!window.mnuAbout->menu());
    QCOMPARE(window.mnuFile->actions(), QList<QAction *>{window.mnuExit});
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    QCOMPARE(window.mnuEdit->actions(), (QList<QAction *>{window.mnuCopy, window.mnuCopyZoom}));
    QCOMPARE(window.mnuSettings->actions(), (QList<QAction *>{window.mnuOnTop, window.mnuAutoRefresh}));
    QCOMPARE(window.mnuExit->text(), QStringLiteral("&Exit"));
    QCOMPARE(window.mnuCopy->text(), QStringLiteral("&Copy Icon"));
    QCOMPARE(window.mnuCopy->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    QCOMPARE(window.mnuCopyZoom->text(), QStringLiteral("&Copy zoomed icon"));
    QCOMPARE(window.mnuOnTop->text(), QStringLiteral("&On top"));
    QCOMPARE(window.mnuAutoRefresh->text(), QStringLiteral("&Auto Refresh"));
    // Every entry must be reachable: none may be pushed into the menu bar's overflow.
    for (QAction *action : bar)
        QVERIFY2(window.menuBar()->actionGeometry(action).right() < window.menuBar()->width(),
                 qPrintable(action->text()));
}

void MainWindowTest::bounds()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The right and bottom limits are the screen size less 31: 1024 - 31 = 993 and 768 - 31 = 737.
    // Another screen size has no entry here and fails below with its size as the message.
    const QMap<QString, platform::EdgeRect> dragClip{{"1024x768", {0, 0, 993, 737}},
                                                     {"1280x1024", {0, 0, 1249, 993}}};
    const QString key = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    QVERIFY2(dragClip.contains(key), qPrintable(key));
    fMain window;
    QCOMPARE(window.DragClip, dragClip.value(key));
    QCOMPARE(window.ScreenRect, (platform::EdgeRect{0, 0, screen.width(), screen.height()}));
}

void MainWindowTest::zoomedView_data()
{
    QTest::addColumn<int>("zoom");
    for (int z = 0; z <= 15; ++z)
        QTest::addRow("zoom %d", z) << z;
}

void MainWindowTest::zoomedView()
{
    QFETCH(int, zoom);
    fMain window;
    window.X1 = 200;
    window.Y1 = 150;
    window.X2 = 231;
    window.Y2 = 181;
    window.vZoom->setValue(zoom);
    // Called directly because a zoom change in a hidden window does not capture. The window is not
    // shown in this test, so it cannot cover the backdrop.
    window.CaptureIt();
    const QImage block = testsupport::patternImage(QRect(200, 150, 32, 32));
    QCOMPARE(window.pTemp->surface(), block);
    QCOMPARE(window.pView->surface(), testsupport::zoomedView(block, zoom));
    // Each zoom step crops one pixel from every side, so the side runs from 32 at zoom 0 down to 2
    // at zoom 15. It divides 128 evenly at zooms 0, 8, 12, 14 and 15; at the others the squares
    // cannot all be equal, and just the whole-image comparison above applies.
    const int side = 32 - 2 * zoom;
    const int square = 128 / side;
    if (128 % side == 0) {
        // Each pixel of the cropped block becomes a square of the view.
        for (int i = 0; i < side; ++i)
            QCOMPARE(window.pView->surface().pixel(i * square + square - 1, i * square),
                     block.pixel(zoom + i, zoom + i));
    }
}

void MainWindowTest::zoomChangeBeforeShowCapturesNothing()
{
    fMain window;
    const QImage view = window.pView->surface();
    window.X1 = 0;
    window.Y1 = 0;
    window.X2 = 31;
    window.Y2 = 31;
    window.vZoom->setValue(15); // the window is hidden: the focus cannot move
    // A capture would have replaced this caption with the block's corner, 0 and 0, so the old text
    // shows that none ran.
    QCOMPARE(window.lTopLeft->text(), QStringLiteral("1600 x 1200"));
    QCOMPARE(window.pView->surface(), view);
}

void MainWindowTest::zoomChangeCapturesAndFocusesTheView()
{
    fMain window;
    window.show();
    window.activateWindow(); // no window manager here hands out the focus
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.X1 = 610;
    window.Y1 = 420;
    window.X2 = 641;
    window.Y2 = 451;
    // The bar needs the focus to receive the key, and starting there makes the move to the view
    // visible in the check below.
    window.vZoom->setFocus();
    QTest::keyClick(window.vZoom, Qt::Key_PageDown);
    QCOMPARE(window.vZoom->value(), 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window.pView));
    QCOMPARE(window.lTopLeft->text(), QStringLiteral("610, 420"));
    QCOMPARE(window.pView->surface(), testsupport::zoomedView(testsupport::patternImage(QRect(610, 420, 32, 32)), 1));
}

void MainWindowTest::captureGrabsTheBlock()
{
    fMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Out of the window's way, at the screen's far corner, and one column past it.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // On a 1024 x 768 screen the block runs from 993 to 1024 across and from 737 to 768 down, so
    // its last column and row fall outside the screen.
    window.X1 = std::int16_t(window.DragClip.right);
    window.Y1 = std::int16_t(window.DragClip.bottom);
    window.X2 = std::int16_t(window.X1 + 31);
    window.Y2 = std::int16_t(window.Y1 + 31);
    window.CaptureIt();
    QCOMPARE(window.lTopLeft->text(),
             QStringLiteral("%1, %2").arg(screen.width() - 31).arg(screen.height() - 31));
    const QImage &preview = window.pTemp->surface();
    QCOMPARE(preview.pixel(0, 0), testsupport::patternColour(screen.width() - 31, screen.height() - 31));
    // Preview pixel 30 maps to the last screen column and row, on a 1024-pixel width 993 + 30 =
    // 1023; index 31 lies beyond them and must come out black.
    QCOMPARE(preview.pixel(30, 30), testsupport::patternColour(screen.width() - 1, screen.height() - 1));
    QCOMPARE(preview.pixel(31, 0), qRgb(0, 0, 0));
    QCOMPARE(preview.pixel(0, 31), qRgb(0, 0, 0));
}

void MainWindowTest::capturesLeaveNothingBehind()
{
    fMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.X1 = 400;
    window.Y1 = 300;
    window.X2 = 431;
    window.Y2 = 331;
    // Repeats the same capture 10000 times at one unchanged position. An empty text from
    // growthOver() counts as a pass; any other text becomes the failure message.
    const QString growth = testsupport::growthOver(10000, [&](int) { window.CaptureIt(); });
    QVERIFY2(growth.isEmpty(), qPrintable(growth));
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
