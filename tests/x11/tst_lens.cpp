// SPDX-License-Identifier: MIT
// The lens in a real window under a window manager, as the screen shows it: the window grown by the
// window manager and every device pixel of its view against the exact mapping; whole pixels at
// every zoom level; zoom by the wheel and the keys; the pixel grid and the outline on the screen
// and never in the copy; the coordinates under the pointer and Shift + drag measuring; saving the
// views; the size and the switches across runs, and a store of today's twelve keys. One program
// for every scale: SPECKLET_TEST_SCALE says which the run must have.
#include "controls.h"
#include "filedialog.h"
#include "fmain.h"
#include "label.h"
#include "pattern.h"
#include "picturebox.h"
#include "storeprobe.h"
#include "xtools.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using testsupport::control;
using testsupport::firstDifference;
using testsupport::moveTo;
using testsupport::onScreen;
using testsupport::windowOnScreen;

namespace {

// The block every case shows, right of the window at every size and scale.
constexpr QPoint Block(900, 40);
const QByteArray BlockStore = "[Settings]\nX1=900\nY1=40\nX2=931\nY2=71\n";

// The design's margins round the view: the window's smallest client area is 161 x 198, the view
// 132 x 132 at (3, 63), the zoom bar 18 wide 5 pixels right of it, 3 pixels to spare right of the
// bar and below the view.
constexpr int MenuBarHeight = 15; // of the 161 x 213 window, at the default font

QImage blockImage()
{
    return testsupport::patternImage(QRect(Block, QSize(32, 32)));
}

// Which block column device column d of a view W wide shows at zoom z, worked out here on its own.
int blockColumn(int d, int z, int side)
{
    return z + d * (32 - 2 * z) / side;
}

// The grid as the view must show it over `view` (the exact mapping at zoom z): a line on the first
// device column and row of every square but the first, each pixel of it halfway to black on a
// light colour and halfway to white on a dark one, and the square at `hovered` (a device pixel)
// ringed in black or white.
QImage withGrid(QImage view, int z, QPoint hovered)
{
    const int side = view.width();
    const auto luma = [](QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000; };
    const auto line = testsupport::gridLineColour;
    const QImage plain = view;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool column = x > 0 && blockColumn(x, z, side) != blockColumn(x - 1, z, side);
            const bool row = y > 0 && blockColumn(y, z, side) != blockColumn(y - 1, z, side);
            if (column || row)
                view.setPixel(x, y, line(plain.pixel(x, y)));
        }
    const int hx = blockColumn(hovered.x(), z, side);
    const int hy = blockColumn(hovered.y(), z, side);
    QRect square;
    for (int d = 0; d < side; ++d)
        for (int e = 0; e < side; ++e)
            if (blockColumn(d, z, side) == hx && blockColumn(e, z, side) == hy)
                square |= QRect(d, e, 1, 1);
    for (int y = square.top(); y <= square.bottom(); ++y)
        for (int x = square.left(); x <= square.right(); ++x)
            if (x == square.left() || x == square.right() || y == square.top() || y == square.bottom())
                view.setPixel(x, y, luma(view.pixel(x, y)) >= 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return view;
}

} // namespace

class LensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void grownViewShowsTheExactMapping_data();
    void grownViewShowsTheExactMapping();
    void autoRefreshKeepsTheExactMapping_data();
    void autoRefreshKeepsTheExactMapping();
    void wholePixelsAtEveryLevel_data();
    void wholePixelsAtEveryLevel();
    void zoomFromTheView_data();
    void zoomFromTheView();
    void gridOnTheScreenNeverInTheCopy_data();
    void gridOnTheScreenNeverInTheCopy();
    void coordinatesAndMeasure_data();
    void coordinatesAndMeasure();
    void savesTheViews();
    void followsThePointer_data();
    void followsThePointer();
    void sizeAndSwitchesAcrossRuns();
    void todaysStoreOpensTodaysWindow();

private:
    // A window restored from `store`, shown, framed by the window manager and active.
    std::unique_ptr<fMain> open(const QByteArray &store);
    // The window manager gives the window `size` (layout pixels, menu bar included).
    bool resizeTo(fMain &window, QSize size);
    QRect viewOnScreen(const fMain &window) const;
    // Waits until the view shows `expected`; false with the first difference in `why`.
    bool viewShows(const fMain &window, const QImage &expected, QString *why);
    void saveShot(const fMain &window, const QString &stage);

    qreal m_scale = 1;
    QString m_run;
    QProcess m_backdrop;
};

void LensTest::initTestCase()
{
    m_scale = qEnvironmentVariable("SPECKLET_TEST_SCALE", QStringLiteral("1")).toDouble();
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), m_scale);
    m_run = qEnvironmentVariable("SPECKLET_TEST_RUN", QStringLiteral("unnamed"));
    QProcessEnvironment unscaled = QProcessEnvironment::systemEnvironment();
    unscaled.remove(QStringLiteral("QT_SCALE_FACTOR"));
    m_backdrop.setProcessEnvironment(unscaled);
    m_backdrop.start(QStringLiteral(SPECKLET_FIXTURE_PATH), {QStringLiteral("--backdrop")});
    QVERIFY(m_backdrop.waitForStarted());
    while (!m_backdrop.canReadLine())
        QVERIFY2(m_backdrop.waitForReadyRead(), "the pattern never showed");
    QCOMPARE(m_backdrop.readLine().trimmed(), QByteArray("ready"));
    QTRY_COMPARE(testsupport::readScreen(QRect(Block, QSize(32, 32))), blockImage());
}

void LensTest::cleanupTestCase()
{
    m_backdrop.kill();
    m_backdrop.waitForFinished();
}

void LensTest::cleanup()
{
    testsupport::xdotool({QStringLiteral("keyup"), QStringLiteral("shift")});
    testsupport::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    moveTo({1000, 10});
}

std::unique_ptr<fMain> LensTest::open(const QByteArray &store)
{
    storeprobe::writeStore(store);
    auto window = std::make_unique<fMain>();
    window->show();
    const WId id = window->winId();
    if (!QTest::qWaitFor([&] { return testsupport::isFramed(id); }, 5000))
        return nullptr;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    testsupport::syncX();
    return window;
}

bool LensTest::resizeTo(fMain &window, QSize size)
{
    const QSize device = size * m_scale;
    testsupport::xdotool({QStringLiteral("windowsize"), QString::number(window.winId()),
                          QString::number(device.width()), QString::number(device.height())});
    const bool done = QTest::qWaitFor([&] {
        testsupport::syncX();
        return window.size() == size && testsupport::clientOnScreen(window.winId()).size() == device;
    }, 5000);
    if (!done)
        qWarning() << "asked for" << size << "device" << device << "got" << window.size() << "on the screen"
                   << testsupport::clientOnScreen(window.winId()).size();
    return done;
}

QRect LensTest::viewOnScreen(const fMain &window) const
{
    const auto *view = control<PictureBox>(window, "pView");
    return onScreen(*view, view->contentsRect(), m_scale);
}

bool LensTest::viewShows(const fMain &window, const QImage &expected, QString *why)
{
    return QTest::qWaitFor([&] {
        testsupport::syncX();
        *why = firstDifference(testsupport::readScreen(viewOnScreen(window)), expected);
        return why->isEmpty();
    }, 3000);
}

void LensTest::saveShot(const fMain &window, const QString &stage)
{
    testsupport::syncX();
    QDir().mkpath(QStringLiteral("shots"));
    testsupport::readScreen(testsupport::frameOnScreen(window.winId()))
        .save(QStringLiteral("shots/tst_lens-%1-%2.png").arg(m_run, stage));
}

void LensTest::grownViewShowsTheExactMapping_data()
{
    QTest::addColumn<QSize>("size");   // the window's, menu bar included, in layout pixels
    QTest::addColumn<int>("side");     // the view's outer side it must get
    QTest::addColumn<int>("zoom");
    // Width to spare: the view is as wide as the bar's place allows (232 - 3 - 5 - 18 - 3). The
    // sizes are multiples of 4: at 150 % Qt asks the window manager for sizes in steps of two
    // device pixels, which are whole layout pixels only every third step.
    for (int zoom : {0, 5, 15})
        QTest::addRow("232 x 344, zoom %d", zoom) << QSize(232, 344) << 203 << zoom;
    // Height to spare: the line below the view takes 13 pixels of it first.
    for (int zoom : {0, 7})
        QTest::addRow("332 x 296, zoom %d", zoom) << QSize(332, 296) << 202 << zoom;
    QTest::newRow("a little wider than the design") << QSize(172, 260) << 143 << 1;
    QTest::newRow("the design's size") << QSize(161, 198 + MenuBarHeight) << 132 << 3;
}

void LensTest::grownViewShowsTheExactMapping()
{
    QFETCH(QSize, size);
    QFETCH(int, side);
    QFETCH(int, zoom);
    const std::unique_ptr<fMain> window = open(BlockStore);
    QVERIFY(window);
    QVERIFY(resizeTo(*window, size));
    control<QScrollBar>(*window, "vZoom")->setValue(zoom);

    // On a window scaled by a fraction, the largest side whose drawing area is whole device pixels.
    while (std::fmod((side - 4) * m_scale, 1.0) != 0)
        --side;
    auto *view = control<PictureBox>(*window, "pView");
    QCOMPARE(view->geometry(), QRect(3, 63, side, side));
    // The zoom bar along the view's right side, as tall as it plus one, as the design has it.
    QCOMPARE(control<QScrollBar>(*window, "vZoom")->geometry(), QRect(3 + side + 5, 62, 18, side + 1));
    // The rest where it always was.
    QCOMPARE(control<PictureBox>(*window, "pTemp")->geometry(), QRect(116, 3, 36, 36));
    QCOMPARE(control<Label>(*window, "lTopLeft")->pos(), QPoint(24, 7));

    const QRect area = viewOnScreen(*window);
    QCOMPARE(area.width(), qRound((side - 4) * m_scale));
    QString why;
    const bool shown = viewShows(*window, testsupport::zoomedView(blockImage(), zoom, area.width()), &why);
    saveShot(*window, QStringLiteral("grown-%1x%2-zoom%3").arg(size.width()).arg(size.height()).arg(zoom));
    QVERIFY2(shown, qPrintable(why));
}

void LensTest::autoRefreshKeepsTheExactMapping_data()
{
    // A part of the block (block pixels) that changes colour while Auto Refresh runs, the grown view
    // at zoom 5 showing block pixels 5 to 26 in squares of uneven widths.
    QTest::addColumn<QRect>("changed");
    QTest::newRow("one pixel inside") << QRect(13, 17, 1, 1);
    QTest::newRow("the first pixel shown") << QRect(5, 5, 1, 1);
    QTest::newRow("the last pixel shown") << QRect(26, 26, 1, 1);
    QTest::newRow("a band across the view") << QRect(2, 9, 28, 3);
    QTest::newRow("a column of the view") << QRect(20, 0, 1, 32);
    QTest::newRow("only pixels the view crops") << QRect(0, 0, 32, 4);
    QTest::newRow("the whole block") << QRect(0, 0, 32, 32);
}

void LensTest::autoRefreshKeepsTheExactMapping()
{
    // Tick after tick only the part of the view that shows changed pixels is drawn again, and on an
    // unscaled window it goes straight onto the screen: what the screen shows, what the copy takes
    // and what the window paints once the ticks rest must all be the exact mapping of the block.
    QFETCH(QRect, changed);
    constexpr int Zoom = 5;
    const std::unique_ptr<fMain> window = open(BlockStore);
    QVERIFY(window);
    QVERIFY(resizeTo(*window, {332, 296}));
    control<QScrollBar>(*window, "vZoom")->setValue(Zoom);
    window->mnuAutoRefresh_Click();
    QVERIFY(control<QAction>(*window, "mnuAutoRefresh")->isChecked());
    const int side = viewOnScreen(*window).width();
    QString why;
    QVERIFY2(viewShows(*window, testsupport::zoomedView(blockImage(), Zoom, side), &why), qPrintable(why));

    // A window of another program over that part, unscaled so that it covers those screen pixels
    // exactly, in one colour and then another.
    QImage block = blockImage();
    QProcess cover;
    cover.setProcessEnvironment(m_backdrop.processEnvironment());
    const auto answered = [&cover] {
        while (!cover.canReadLine())
            if (!cover.waitForReadyRead(5000))
                return QByteArray();
        return cover.readLine().trimmed();
    };
    const QRect place = changed.translated(Block);
    for (const QColor &colour : {QColor(250, 20, 120), QColor(10, 200, 30)}) {
        const QByteArray hex = colour.name().mid(1).toLatin1();
        if (cover.state() == QProcess::NotRunning) {
            cover.start(QStringLiteral(SPECKLET_FIXTURE_PATH),
                        {QStringLiteral("--place"), QStringLiteral("%1,%2,%3,%4").arg(place.x()).arg(place.y())
                             .arg(place.width()).arg(place.height()), QStringLiteral("--colour"), QString::fromLatin1(hex)});
            QVERIFY(cover.waitForStarted());
            QCOMPARE(answered(), QByteArray("ready"));
        } else {
            cover.write("colour " + hex + "\n");
            QCOMPARE(answered(), QByteArray("ok"));
        }
        for (int y = changed.top(); y <= changed.bottom(); ++y)
            for (int x = changed.left(); x <= changed.right(); ++x)
                block.setPixel(x, y, colour.rgb());
        QVERIFY2(viewShows(*window, testsupport::zoomedView(block, Zoom, side), &why),
                 qPrintable(colour.name() + QStringLiteral(": ") + why));
    }
    // Gone again: the pattern shows through once more.
    cover.kill();
    cover.waitForFinished();
    const QImage expected = testsupport::zoomedView(blockImage(), Zoom, side);
    QVERIFY2(viewShows(*window, expected, &why), qPrintable(why));
    window->mnuCopyZoom_Click();
    QCOMPARE(testsupport::pastedImage(), expected);
    // The ticks rest and the window paints the view itself.
    window->mnuAutoRefresh_Click();
    control<PictureBox>(*window, "pView")->repaint();
    QVERIFY2(viewShows(*window, expected, &why), qPrintable(why));
}

void LensTest::wholePixelsAtEveryLevel_data()
{
    QTest::addColumn<int>("zoom");
    for (int zoom = 0; zoom <= 15; ++zoom)
        QTest::addRow("zoom %d", zoom) << zoom;
}

void LensTest::wholePixelsAtEveryLevel()
{
    QFETCH(int, zoom);
    const std::unique_ptr<fMain> window = open(BlockStore + "WholePixels=True\n");
    QVERIFY(window);
    QVERIFY(resizeTo(*window, {332, 296}));
    QVERIFY(control<QAction>(*window, "mnuWholePixels")->isChecked());
    control<QScrollBar>(*window, "vZoom")->setValue(zoom);

    // Every screen pixel a square of the largest whole side that fits, centred; the rest of the
    // view its background.
    const int side = viewOnScreen(*window).width();
    const int pixels = 32 - 2 * zoom;
    const int square = side / pixels;
    const int margin = (side - pixels * square) / 2;
    QImage expected(side, side, QImage::Format_RGB32);
    expected.fill(control<PictureBox>(*window, "pView")->backColor());
    const QImage block = blockImage();
    for (int y = 0; y < pixels * square; ++y)
        for (int x = 0; x < pixels * square; ++x)
            expected.setPixel(margin + x, margin + y, block.pixel(zoom + x / square, zoom + y / square));
    QString why;
    QVERIFY2(viewShows(*window, expected, &why), qPrintable(why));
    // Copy zoomed icon takes the view as drawn.
    window->mnuCopyZoom_Click();
    QCOMPARE(testsupport::pastedImage(), expected);
    if (zoom == 5)
        saveShot(*window, QStringLiteral("whole-pixels-zoom5"));
}

void LensTest::zoomFromTheView_data()
{
    QTest::addColumn<QStringList>("input"); // xdotool's arguments
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    const QStringList wheelUp{QStringLiteral("click"), QStringLiteral("4")};
    const QStringList wheelDown{QStringLiteral("click"), QStringLiteral("5")};
    const auto key = [](const char *name) { return QStringList{QStringLiteral("key"), QString::fromLatin1(name)}; };
    QTest::newRow("wheel away: in") << wheelUp << 3 << 4;
    QTest::newRow("wheel towards: out") << wheelDown << 3 << 2;
    QTest::newRow("wheel away at the last level") << wheelUp << 15 << 15;
    QTest::newRow("wheel towards at the first level") << wheelDown << 0 << 0;
    QTest::newRow("plus") << key("plus") << 3 << 4;
    QTest::newRow("equals, the plus key without Shift") << key("equal") << 3 << 4;
    QTest::newRow("minus") << key("minus") << 3 << 2;
    QTest::newRow("keypad plus") << key("KP_Add") << 8 << 9;
    QTest::newRow("keypad minus") << key("KP_Subtract") << 8 << 7;
    QTest::newRow("minus at the first level") << key("minus") << 0 << 0;
}

void LensTest::zoomFromTheView()
{
    QFETCH(QStringList, input);
    QFETCH(int, from);
    QFETCH(int, to);
    const std::unique_ptr<fMain> window = open(BlockStore + "Zoom=" + QByteArray::number(from) + "\n");
    QVERIFY(window);
    const QRect view = viewOnScreen(*window);
    moveTo(view.center());
    testsupport::xdotool(input);
    auto *vZoom = control<QScrollBar>(*window, "vZoom");
    QTRY_COMPARE(vZoom->value(), to);
    QString why;
    QVERIFY2(viewShows(*window, testsupport::zoomedView(blockImage(), to, view.width()), &why), qPrintable(why));
    // The arrows still move the block, a pixel a press.
    testsupport::xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    QTRY_COMPARE(window->captureRect().X1, std::int16_t(Block.x() + 1));
    QCOMPARE(vZoom->value(), to);
}

void LensTest::gridOnTheScreenNeverInTheCopy_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("pointer"); // a device pixel of the view
    QTest::newRow("design size, zoom 0: squares of 4 and more") << QSize(161, 198 + MenuBarHeight) << 0 << QPoint(17, 9);
    QTest::newRow("grown, zoom 5, squares of uneven widths") << QSize(332, 296) << 5 << QPoint(100, 40);
    QTest::newRow("grown, zoom 14, the pointer on the last square") << QSize(332, 296) << 14 << QPoint(-1, -1);
}

void LensTest::gridOnTheScreenNeverInTheCopy()
{
    QFETCH(QSize, size);
    QFETCH(int, zoom);
    QFETCH(QPoint, pointer);
    const std::unique_ptr<fMain> window = open(BlockStore + "Zoom=" + QByteArray::number(zoom) + "\n");
    QVERIFY(window);
    QVERIFY(resizeTo(*window, size));
    auto *grid = control<QAction>(*window, "mnuPixelGrid");
    QVERIFY(!grid->isChecked());
    grid->trigger();
    QVERIFY(grid->isChecked());

    const QRect view = viewOnScreen(*window);
    const int side = view.width();
    const QPoint at(pointer.x() < 0 ? side + pointer.x() : pointer.x(), pointer.y() < 0 ? side + pointer.y() : pointer.y());
    moveTo(view.topLeft() + at);
    const QImage plain = testsupport::zoomedView(blockImage(), zoom, side);
    QString why;
    QVERIFY2(viewShows(*window, withGrid(plain, zoom, at), &why), qPrintable(why));
    saveShot(*window, QStringLiteral("grid-%1x%2-zoom%3").arg(size.width()).arg(size.height()).arg(zoom));

    // The copy and the probe take the view without the grid.
    window->mnuCopyZoom_Click();
    QCOMPARE(testsupport::pastedImage(), plain);
    QCOMPARE(control<PictureBox>(*window, "pColour")->backColor(), QColor(plain.pixel(at)));

    // Off again: the view as without it.
    grid->trigger();
    QVERIFY2(viewShows(*window, plain, &why), qPrintable(why));
}

void LensTest::coordinatesAndMeasure_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("inLine"); // the line below the view, or else the title
    QTest::newRow("grown: the line below the view") << QSize(332, 296) << true;
    QTest::newRow("design size: the title") << QSize(161, 198 + MenuBarHeight) << false;
}

void LensTest::coordinatesAndMeasure()
{
    QFETCH(QSize, size);
    QFETCH(bool, inLine);
    const int zoom = 4;
    const std::unique_ptr<fMain> window = open(BlockStore + "Zoom=4\n");
    QVERIFY(window);
    QVERIFY(resizeTo(*window, size));
    auto *line = control<Label>(*window, "lWhere");
    QCOMPARE(line->isVisible(), inLine);
    const auto shown = [&] { return inLine ? line->text() : window->windowTitle(); };
    const auto said = [&](const QString &text) {
        return inLine ? text : QStringLiteral("Specklet – %1").arg(text);
    };

    const QRect view = viewOnScreen(*window);
    const int side = view.width();
    const auto screenPixel = [&](QPoint d) {
        return Block + QPoint(blockColumn(d.x(), zoom, side), blockColumn(d.y(), zoom, side));
    };
    const auto text = [](QPoint p) { return QStringLiteral("%1, %2").arg(p.x()).arg(p.y()); };
    // The first and the last device pixel of the view, and one inside.
    for (const QPoint d : {QPoint(0, 0), QPoint(side - 1, side - 1), QPoint(side / 3, side / 2)}) {
        moveTo(view.topLeft() + d);
        QTRY_COMPARE(shown(), said(text(screenPixel(d))));
    }
    // Away from the view, nothing; the title is the window's name again.
    moveTo({1000, 10});
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("Specklet"));
    QCOMPARE(line->text(), QString());

    // Shift + drag marks a rectangle of screen pixels, both ends included, whichever way it goes.
    const QPoint from(side - 2, side / 4);
    const QPoint to(side / 5, side - 3);
    moveTo(view.topLeft() + from);
    testsupport::xdotool({QStringLiteral("keydown"), QStringLiteral("shift")});
    testsupport::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    moveTo(view.topLeft() + to);
    testsupport::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    testsupport::xdotool({QStringLiteral("keyup"), QStringLiteral("shift")});
    const QPoint a = screenPixel(from);
    const QPoint b = screenPixel(to);
    const QString measured = QStringLiteral("%1 × %2").arg(std::abs(a.x() - b.x()) + 1).arg(std::abs(a.y() - b.y()) + 1);
    QTRY_COMPARE(shown(), said(text(b) + QStringLiteral("   ") + measured));
    // The mark is on the screen round the measured pixels, not in the copy.
    window->mnuCopyZoom_Click();
    const QImage plain = testsupport::zoomedView(blockImage(), zoom, side);
    QCOMPARE(testsupport::pastedImage(), plain);
    const QImage onScreenNow = testsupport::readScreen(view);
    QVERIFY(onScreenNow != plain);
    saveShot(*window, QStringLiteral("measure-%1x%2").arg(size.width()).arg(size.height()));
    // Escape ends the measurement.
    testsupport::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_COMPARE(shown(), said(text(b)));
    QString why;
    QVERIFY2(viewShows(*window, plain, &why), qPrintable(why));

    // Shift and a click without a drag copies the colour, as a click without Shift does.
    moveTo(view.topLeft() + from);
    testsupport::xdotool({QStringLiteral("keydown"), QStringLiteral("shift")});
    testsupport::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    testsupport::xdotool({QStringLiteral("keyup"), QStringLiteral("shift")});
    QTRY_COMPARE(control<Label>(*window, "lColour")->text(), QStringLiteral("RGB Copied to cliboard"));
    const QRgb colour = plain.pixel(from);
    QCOMPARE(QString::fromUtf8(testsupport::runTool(QStringLiteral("xclip"),
                                                    {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")})),
             QStringLiteral("%1, %2, %3").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour)));
}

void LensTest::savesTheViews()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    std::unique_ptr<fMain> window = open(BlockStore + "Zoom=2\n");
    QVERIFY(window);
    QVERIFY(resizeTo(*window, {232, 344}));
    // The dialog is answered the way a user does: a name typed into it and Enter.
    QString dialogFolder;
    testsupport::answerFileDialog(this, folder.filePath(QStringLiteral("zoomed")), &dialogFolder);
    window->mnuSaveZoom_Click();
    // A name without the ending gets it.
    const QImage zoomed(folder.filePath(QStringLiteral("zoomed.png")), "PNG");
    QCOMPARE(zoomed.convertToFormat(QImage::Format_RGB32), testsupport::zoomedView(blockImage(), 2, viewOnScreen(*window).width()));
    // The next save opens the same folder.
    testsupport::answerFileDialog(this, QStringLiteral("block.png"), &dialogFolder);
    window->mnuSaveIcon_Click();
    QCOMPARE(dialogFolder, QDir(folder.path()).absolutePath());
    QCOMPARE(QImage(folder.filePath(QStringLiteral("block.png")), "PNG").convertToFormat(QImage::Format_RGB32), blockImage());
    // And so does one in the next run.
    window->close();
    QCOMPARE(storeprobe::readStore().value(QStringLiteral("SaveFolder")), QDir(folder.path()).absolutePath());
    window = open(storeprobe::readStoreBytes());
    QVERIFY(window);
    testsupport::answerFileDialog(this, QStringLiteral("again.png"), &dialogFolder);
    window->mnuSaveIcon_Click();
    QCOMPARE(dialogFolder, QDir(folder.path()).absolutePath());
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("again.png"))));
}

void LensTest::followsThePointer_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("the pointer at the block's centre") << QPoint(700, 500) << QPoint(684, 484);
    QTest::newRow("near the top-left corner: the block stays on the screen") << QPoint(3, 700) << QPoint(0, 684);
    // Where a whole block fits, as a drag keeps it: 1024 - 32 across, 768 - 32 down.
    QTest::newRow("the bottom-right corner") << QPoint(1023, 767) << QPoint(992, 736);
}

void LensTest::followsThePointer()
{
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, corner);
    const std::unique_ptr<fMain> window = open(BlockStore);
    QVERIFY(window);
    auto *follow = control<QAction>(*window, "mnuFollow");
    QVERIFY(follow->isEnabled());
    follow->trigger();
    QVERIFY(window->isFollowingPointer());
    // Real pointer motion (through XTest, as a mouse moves it; a warp of the pointer is no
    // motion of a device), which no one grabs: the block follows it, and the view shows the
    // screen there.
    moveTo(pointer + QPoint(0, -40));
    const auto moveBy = [](QPoint d) {
        testsupport::xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QString::number(d.x()),
                              QString::number(d.y())});
    };
    moveBy({0, 40});
    QCOMPARE(testsupport::pointerPos(), pointer);
    QTRY_COMPARE(QPoint(window->captureRect().X1, window->captureRect().Y1), corner);
    QString why;
    const QRect view = viewOnScreen(*window);
    QVERIFY2(viewShows(*window, testsupport::zoomedView(testsupport::patternImage(QRect(corner, QSize(32, 32))), 0, view.width()), &why),
             qPrintable(why));
    // And it keeps up with the screen where the block now is, with Auto Refresh off as on a
    // first run: a window of another program comes over the block's middle.
    QVERIFY(!control<QAction>(*window, "mnuAutoRefresh")->isChecked());
    {
        const QRect place(corner + QPoint(8, 8), QSize(16, 16));
        QProcess cover;
        cover.setProcessEnvironment(m_backdrop.processEnvironment());
        cover.start(QStringLiteral(SPECKLET_FIXTURE_PATH),
                    {QStringLiteral("--place"), QStringLiteral("%1,%2,%3,%4").arg(place.x()).arg(place.y())
                         .arg(place.width()).arg(place.height()), QStringLiteral("--colour"), QStringLiteral("fa1478")});
        QVERIFY(cover.waitForStarted());
        while (!cover.canReadLine())
            QVERIFY2(cover.waitForReadyRead(5000), "the cover never showed");
        QCOMPARE(cover.readLine().trimmed(), QByteArray("ready"));
        QImage covered = testsupport::patternImage(QRect(corner, QSize(32, 32)));
        for (int y = 8; y < 24; ++y)
            for (int x = 8; x < 24; ++x)
                covered.setPixel(x, y, qRgb(0xfa, 0x14, 0x78));
        QVERIFY2(viewShows(*window, testsupport::zoomedView(covered, 0, view.width()), &why), qPrintable(why));
        cover.kill();
        cover.waitForFinished();
    }
    // Over the window itself the block stays, so that the view can be probed.
    moveTo(view.center() + QPoint(-5, -5));
    moveBy({5, 5});
    QTRY_VERIFY(window->colourCaption()[0].startsWith(QStringLiteral("RGB(")));
    QCOMPARE(QPoint(window->captureRect().X1, window->captureRect().Y1), corner);
    // A key that moves the block ends following; the pointer moves on without it.
    testsupport::xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    QTRY_VERIFY(!window->isFollowingPointer());
    QVERIFY(!follow->isChecked());
    const QPoint nudged = corner - QPoint(0, corner.y() > 0 ? 1 : 0);
    QTRY_COMPARE(QPoint(window->captureRect().X1, window->captureRect().Y1), nudged);
    moveBy({300, 200});
    QTest::qWait(100);
    QCOMPARE(QPoint(window->captureRect().X1, window->captureRect().Y1), nudged);
}

void LensTest::sizeAndSwitchesAcrossRuns()
{
    std::unique_ptr<fMain> window = open(BlockStore);
    QVERIFY(window);
    QVERIFY(resizeTo(*window, {332, 296}));
    control<QAction>(*window, "mnuWholePixels")->trigger();
    control<QAction>(*window, "mnuPixelGrid")->trigger();
    testsupport::syncX();
    const QRect frame = testsupport::frameOnScreen(window->winId());
    const QRect outer = window->frameGeometry();
    window->close();
    QMap<QString, QString> stored = storeprobe::readStore();
    const double tpp = 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    QCOMPARE(stored.value("Width"), QString::number(qRound(outer.width() * tpp)));
    QCOMPARE(stored.value("Height"), QString::number(qRound(outer.height() * tpp)));
    QCOMPARE(stored.value("Resized"), QStringLiteral("True"));
    QCOMPARE(stored.value("WholePixels"), QStringLiteral("True"));
    QCOMPARE(stored.value("PixelGrid"), QStringLiteral("True"));
    QVERIFY(!stored.contains("FollowPointer"));

    // The next run opens at that size with the switches on, the view as large as before.
    window = open(storeprobe::readStoreBytes());
    QVERIFY(window);
    QTRY_COMPARE(window->size(), QSize(332, 296));
    QCOMPARE(window->frameGeometry().size(), outer.size());
    QCOMPARE(testsupport::frameOnScreen(window->winId()).size(), frame.size());
    QVERIFY(window->isWholePixels());
    QVERIFY(window->isPixelGrid());
    QCOMPARE(control<PictureBox>(*window, "pView")->width(), 202);

    // Back to the design's size and the switches off: the keys say so, and the run after that
    // is today's window again.
    QVERIFY(resizeTo(*window, {161, 198 + MenuBarHeight}));
    control<QAction>(*window, "mnuWholePixels")->trigger();
    control<QAction>(*window, "mnuPixelGrid")->trigger();
    window->close();
    stored = storeprobe::readStore();
    QCOMPARE(stored.value("Resized"), QStringLiteral("False"));
    QCOMPARE(stored.value("WholePixels"), QStringLiteral("False"));
    QCOMPARE(stored.value("PixelGrid"), QStringLiteral("False"));
    window = open(storeprobe::readStoreBytes());
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(161, 198 + MenuBarHeight));
    QVERIFY(!window->isWholePixels());
    QVERIFY(!window->isPixelGrid());

    // A store of a window larger than this screen opens it on the screen, no larger than fits.
    window->close();
    window = open(BlockStore + "Resized=True\nWidth=90000\nHeight=90000\n");
    QVERIFY(window);
    testsupport::syncX();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTRY_VERIFY(screen.contains(window->frameGeometry()));
    QVERIFY(window->width() > 161);

    // Following the pointer comes back in the next run, and so does turning it off.
    for (const bool on : {true, false}) {
        control<QAction>(*window, "mnuFollow")->trigger();
        QCOMPARE(window->isFollowingPointer(), on);
        window->close();
        QCOMPARE(storeprobe::readStore().value("FollowPointer"), on ? QStringLiteral("True") : QStringLiteral("False"));
        window = open(storeprobe::readStoreBytes());
        QVERIFY(window);
        QCOMPARE(window->isFollowingPointer(), on);
        QCOMPARE(control<QAction>(*window, "mnuFollow")->isChecked(), on);
    }
}

void LensTest::todaysStoreOpensTodaysWindow()
{
    // The store as today's version writes it, with an outer size measured under another frame.
    const QByteArray today = "[Settings]\nAuto Refresh=False\nColourState=0\nHeight=3510\nLeft=1500\nOnTop=False\n"
                             "Top=1500\nWidth=2445\nX1=900\nX2=931\nY1=40\nY2=71\nZoom=8\n";
    std::unique_ptr<fMain> window = open(today);
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(161, 198 + MenuBarHeight));
    QCOMPARE(window->centralWidget()->size(), fMain::ClientSize);
    QCOMPARE(control<PictureBox>(*window, "pView")->geometry(), QRect(3, 63, 132, 132));
    QCOMPARE(window->windowTitle(), QStringLiteral("Specklet"));
    for (const char *name : {"mnuWholePixels", "mnuPixelGrid", "mnuFollow"})
        QVERIFY2(!control<QAction>(*window, name)->isChecked(), name);
    QString why;
    QVERIFY2(viewShows(*window, testsupport::zoomedView(blockImage(), 8, viewOnScreen(*window).width()), &why),
             qPrintable(why));
    window->close();
    // Written back as the same twelve keys, none added.
    const QMap<QString, QString> stored = storeprobe::readStore();
    QCOMPARE(stored.size(), 12);
    QVERIFY(!stored.contains("Resized"));
}

QTEST_MAIN(LensTest)
#include "tst_lens.moc"
