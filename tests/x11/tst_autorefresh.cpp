// SPDX-License-Identifier: MIT
// Auto refresh against the screen, on a virtual X server with a real window manager (openbox):
// nothing ticks while it is off, a still screen is not read at all, a change in the block reaches
// the views and one elsewhere is not read, other windows mapped, moved, restacked and unmapped
// over the block show as they happen, a block that keeps changing is followed to its last picture
// on the screen too, after an expose as well, and a minimised window reads nothing until it is
// shown again. Run again on a server without the X Damage extension and on the Qt-only backend, where
// every tick reads the screen instead. Grabs are told apart by the preview's picture, which every
// grab replaces.
#include "blockcolourswindow.h"
#include "controls.h"
#include "fmain.h"
#include "patternwindow.h"
#include "picturebox.h"
#include "xtools.h"

#include <QAction>
#include <QTest>
#include <QTimer>

#include <X11/Xlib.h>

#include <memory>

class AutoRefreshTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void offRunsNoTimer();
    void stillScreen();
    void changes_data();
    void changes();
    void windowsOverTheBlock_data();
    void windowsOverTheBlock();
    void keepsFollowing();
    void blockColoursFollow();
    void gridStaysOnTheScreen();
    void minimisedReadsNothing();

private:
    bool m_damage = false;   // the desktop reports changes on the screen
    std::unique_ptr<testsupport::PatternWindow> m_patch;   // covers the block and its surroundings
    std::unique_ptr<fMain> m_window;
};

namespace {

// The block, inside the patch, well away from the window at the top-left corner.
constexpr QRect Block{500, 400, 32, 32};
constexpr QRect Patch{460, 360, 112, 112};
// How long a screen is watched for a grab that should not come: many ticks.
constexpr int StillMs = 250;

const QColor Red(200, 0, 0);
const QColor Blue(0, 0, 200);
const QColor Green(0, 160, 0);

using testsupport::control;

qint64 lastGrab(const fMain &window)
{
    return control<PictureBox>(window, "pTemp")->picture().cacheKey();
}

const QImage &preview(const fMain &window)
{
    return control<PictureBox>(window, "pTemp")->surface();
}

QColor viewCentre(const fMain &window)
{
    return QColor(control<PictureBox>(window, "pView")->surface().pixel(64, 64));
}

// The middle of a view as the screen shows it, read from the X server.
QColor onScreen(const fMain &window, const char *view)
{
    const auto *box = control<PictureBox>(window, view);
    const QPoint middle = box->mapToGlobal(box->contentsRect().center());
    return QColor(testsupport::readScreen(QRect(middle, QSize(1, 1))).pixel(0, 0));
}

const QTimer *timer(const fMain &window)
{
    return control<QTimer>(window, "tmrRefresh");
}

QPoint corner(const fMain &window)
{
    return QPoint(window.captureRect().X1, window.captureRect().Y1);
}

bool serverHasDamage()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    int opcode = 0, event = 0, error = 0;
    return x11 && XQueryExtension(x11->display(), "DAMAGE", &opcode, &event, &error);
}

} // namespace

void AutoRefreshTest::initTestCase()
{
    // The Qt-only backend cannot tell when the screen changes, whatever the server offers.
    m_damage = serverHasDamage() && qgetenv("SPECKLET_BACKEND") != "qt";
    qInfo("Changes on the screen %s reported", m_damage ? "are" : "are not");
}

void AutoRefreshTest::init()
{
    m_patch = std::make_unique<testsupport::PatternWindow>(Patch);
    m_patch->showColour(Red);
    QVERIFY(m_patch->showAndWait());
    m_window = std::make_unique<fMain>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->setBlockCorner(std::int16_t(Block.x()), std::int16_t(Block.y()));
    m_window->CaptureIt();
    QCOMPARE(viewCentre(*m_window), Red);
}

void AutoRefreshTest::cleanup()
{
    m_window.reset();
    m_patch.reset();
}

void AutoRefreshTest::offRunsNoTimer()
{
    fMain &window = *m_window;
    QVERIFY(!window.isAutoRefresh());
    QVERIFY(!timer(window)->isActive());
    // Switched on and off again, it stops; the keys still move the block and read the screen.
    window.mnuAutoRefresh_Click();
    QVERIFY(timer(window)->isActive() || m_damage);
    window.mnuAutoRefresh_Click();
    QVERIFY(!timer(window)->isActive());
    const qint64 before = lastGrab(window);
    window.Form_KeyDown(0x27, 0);   // right arrow
    QCOMPARE(corner(window), Block.topLeft() + QPoint(1, 0));
    QVERIFY(lastGrab(window) != before);
    QVERIFY(!timer(window)->isActive());
}

void AutoRefreshTest::stillScreen()
{
    fMain &window = *m_window;
    window.mnuAutoRefresh_Click();
    if (m_damage) {
        // One grab to start from, then nothing: the timer stops and no tick reads the screen.
        QTRY_VERIFY(!timer(window)->isActive());
        const qint64 settled = lastGrab(window);
        QTest::qWait(StillMs);
        QCOMPARE(lastGrab(window), settled);
        QVERIFY(!timer(window)->isActive());
    } else {
        const qint64 before = lastGrab(window);
        QTRY_VERIFY(lastGrab(window) != before);
        QVERIFY(timer(window)->isActive());
    }
}

void AutoRefreshTest::changes_data()
{
    // A window of its own turns this part of the screen blue; nothing else is drawn.
    QTest::addColumn<QRect>("changed");
    QTest::addColumn<QPoint>("moveTo");   // where the block is moved first, by keys
    const QPoint at = Block.topLeft();
    QTest::newRow("the block") << Block << at;
    QTest::newRow("the block's last pixel") << QRect(Block.bottomRight(), QSize(1, 1)) << at;
    QTest::newRow("right beside the block") << QRect(Block.right() + 1, Block.top(), 8, 32) << at;
    QTest::newRow("just below the block") << QRect(Block.left(), Block.bottom() + 1, 32, 1) << at;
    QTest::newRow("where the block was moved by keys")
        << Block.translated(40, 40) << at + QPoint(40, 40);
    QTest::newRow("where the block was before the keys") << Block << at + QPoint(40, 40);
}

void AutoRefreshTest::changes()
{
    QFETCH(QRect, changed);
    QFETCH(QPoint, moveTo);
    fMain &window = *m_window;
    window.mnuAutoRefresh_Click();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (int i = Block.x(); i < moveTo.x(); ++i)
        window.Form_KeyDown(39, 0);   // right
    for (int i = Block.y(); i < moveTo.y(); ++i)
        window.Form_KeyDown(40, 0);   // down
    QCOMPARE(corner(window), moveTo);
    if (m_damage)
        QTRY_VERIFY(!timer(window)->isActive());
    const qint64 settled = lastGrab(window);

    testsupport::PatternWindow change(changed);
    change.showColour(Blue);
    QVERIFY(change.showAndWait());

    const QRect block(moveTo, QSize(32, 32));
    QImage expected(32, 32, QImage::Format_RGB32);
    expected.fill(Red);
    const QRect blue = changed.intersected(block).translated(-moveTo);
    for (int y = blue.top(); y <= blue.bottom(); ++y)
        for (int x = blue.left(); x <= blue.right(); ++x)
            expected.setPixel(x, y, Blue.rgb());
    if (!blue.isEmpty()) {
        QTRY_COMPARE(preview(window), expected);
        QCOMPARE(viewCentre(window), blue.contains(16, 16) ? Blue : Red);
        // Read, the change is spent: the timer rests again and nothing more is read.
        if (m_damage) {
            QTRY_VERIFY(!timer(window)->isActive());
            const qint64 shown = lastGrab(window);
            QTest::qWait(StillMs);
            QCOMPARE(lastGrab(window), shown);
        }
    } else {
        QTest::qWait(StillMs);
        if (m_damage)
            QCOMPARE(lastGrab(window), settled);
        QCOMPARE(preview(window), expected);
    }
}

namespace {

enum class Step { Move, RaiseLower, LowerUpper, HideUpper };

struct Layer
{
    QRect area;
    QColor colour;
};

// What a grab of the block shows of `layers`, bottom to top.
QImage blockOf(const QList<Layer> &layers)
{
    QImage image(Block.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    for (const Layer &layer : layers)
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (layer.area.contains(Block.topLeft() + QPoint(x, y)))
                    image.setPixel(x, y, layer.colour.rgb());
    return image;
}

} // namespace
Q_DECLARE_METATYPE(Step)

void AutoRefreshTest::windowsOverTheBlock_data()
{
    // Another program's windows over the red patch: an upper (blue) one, and maybe a lower (green)
    // one beneath it, both there before auto refresh goes on. Then one step, and nothing drawn but
    // what the server and the windows draw for it.
    QTest::addColumn<QRect>("lower");   // empty for none
    QTest::addColumn<QRect>("upper");
    QTest::addColumn<Step>("step");
    QTest::addColumn<QRect>("movedTo");
    const QRect over = Block.adjusted(-10, -10, 10, 10);
    const QRect away(620, 520, 52, 52);
    const QRect none;
    QTest::newRow("moved onto the block") << none << away << Step::Move << over;
    QTest::newRow("moved off the block") << none << over << Step::Move << away;
    QTest::newRow("moved onto half the block") << none << away << Step::Move << QRect(516, 380, 60, 80);
    QTest::newRow("moved along the block's edge, never onto it")
        << none << away << Step::Move << QRect(Block.right() + 1, Block.top(), 20, 32);
    QTest::newRow("the lower window raised") << over << over << Step::RaiseLower << none;
    QTest::newRow("the upper window lowered beneath all") << over << over << Step::LowerUpper << none;
    QTest::newRow("unmapped from over the block") << none << over << Step::HideUpper << none;
    QTest::newRow("unmapped from over another window") << over << over << Step::HideUpper << none;
}

void AutoRefreshTest::windowsOverTheBlock()
{
    QFETCH(QRect, lower);
    QFETCH(QRect, upper);
    QFETCH(Step, step);
    QFETCH(QRect, movedTo);
    fMain &window = *m_window;
    std::unique_ptr<testsupport::PatternWindow> lowerWindow;
    QList<Layer> layers{{Patch, Red}};
    if (!lower.isEmpty()) {
        lowerWindow = std::make_unique<testsupport::PatternWindow>(lower);
        lowerWindow->showColour(Green);
        QVERIFY(lowerWindow->showAndWait());
        layers.append({lower, Green});
    }
    testsupport::PatternWindow upperWindow(upper);
    upperWindow.showColour(Blue);
    QVERIFY(upperWindow.showAndWait());
    layers.append({upper, Blue});
    const QImage before = blockOf(layers);

    window.mnuAutoRefresh_Click();
    QTRY_COMPARE(preview(window), before);
    if (m_damage)
        QTRY_VERIFY(!timer(window)->isActive());
    const qint64 settled = lastGrab(window);

    switch (step) {
    case Step::Move:
        upperWindow.setGeometry(movedTo);
        layers.last().area = movedTo;
        break;
    case Step::RaiseLower:
        lowerWindow->raise();
        layers.move(1, 2);
        break;
    case Step::LowerUpper:
        // Beneath every other window, the patch too.
        upperWindow.lower();
        layers.move(layers.size() - 1, 0);
        break;
    case Step::HideUpper:
        upperWindow.hide();
        layers.removeLast();
        break;
    }
    testsupport::syncX();

    const QImage after = blockOf(layers);
    if (after != before) {
        QTRY_COMPARE(preview(window), after);
        QCOMPARE(viewCentre(window), QColor(after.pixel(16, 16)));
        if (m_damage)
            QTRY_VERIFY(!timer(window)->isActive());
    } else {
        // Nothing over the block changed: nothing is read.
        QTest::qWait(StillMs);
        if (m_damage)
            QCOMPARE(lastGrab(window), settled);
        QCOMPARE(preview(window), after);
    }
}

void AutoRefreshTest::keepsFollowing()
{
    // A block that changes faster than the refresh ticks: whatever comes between two ticks, the
    // last picture is the one the views end on, and then the timer rests.
    fMain &window = *m_window;
    window.mnuAutoRefresh_Click();
    if (m_damage)
        QTRY_VERIFY(!timer(window)->isActive());
    const QColor colours[] = {Blue, Green, Red, Blue, Green, Blue, Red, Green};
    for (const QColor &colour : colours) {
        m_patch->showColour(colour);
        m_patch->repaintAndSync();
        QTest::qWait(4);
    }
    QTRY_COMPARE(viewCentre(window), Green);
    QImage expected(32, 32, QImage::Format_RGB32);
    expected.fill(Green);
    QCOMPARE(preview(window), expected);
    // What the views hold is what the screen shows, ...
    QTRY_COMPARE(onScreen(window, "pView"), Green);
    QTRY_COMPARE(onScreen(window, "pTemp"), Green);
    if (m_damage)
        QTRY_VERIFY(!timer(window)->isActive());
    // ... and again once the window has been covered and uncovered: the window's own copy, which
    // an expose shows, has it too.
    {
        testsupport::PatternWindow cover(window.frameGeometry().adjusted(-4, -4, 4, 4));
        cover.showColour(Blue);
        QVERIFY(cover.showAndWait());
        QTRY_COMPARE(onScreen(window, "pView"), Blue);
    }
    testsupport::syncX();
    QTRY_COMPARE(onScreen(window, "pView"), Green);
    QTRY_COMPARE(onScreen(window, "pTemp"), Green);
}

void AutoRefreshTest::blockColoursFollow()
{
    // The block colour window follows the block while auto refresh reads it, tick after tick,
    // however the views reach the screen.
    fMain &window = *m_window;
    control<QAction>(window, "mnuBlockColours")->trigger();
    BlockColoursWindow *colours = window.blockColoursWindow();
    QVERIFY(colours && QTest::qWaitForWindowExposed(colours));
    if (colours->frameGeometry().intersects(Patch))
        colours->move(Patch.right() + 20, Patch.top());
    QCOMPARE(colours->colours(), (QList<colour::ColourCount>{{Red.rgb(), 1024}}));
    window.mnuAutoRefresh_Click();
    for (const QColor &colour : {Blue, Green}) {
        m_patch->showColour(colour);
        m_patch->repaintAndSync();
        QTRY_COMPARE(viewCentre(window), colour);
        QTRY_COMPARE(colours->colours(), (QList<colour::ColourCount>{{colour.rgb(), 1024}}));
    }
    if (m_damage)
        QTRY_VERIFY(!timer(window)->isActive());
    QCOMPARE(colours->colours(), (QList<colour::ColourCount>{{Green.rgb(), 1024}}));
}

void AutoRefreshTest::gridStaysOnTheScreen()
{
    // The pixel grid is drawn over the view, also when the ticks put a changed view straight onto
    // the screen.
    fMain &window = *m_window;
    control<QAction>(window, "mnuPixelGrid")->trigger();
    const auto *view = control<PictureBox>(window, "pView");
    const QRect onScreen(view->mapToGlobal(view->contentsRect().topLeft()), view->contentsRect().size());
    // The block is all one colour: the view shows squares of it, and the grid's lines between them.
    const auto gridLines = [&](const QColor &under) {
        testsupport::syncX();
        const QImage shown = testsupport::readScreen(onScreen);
        const QRgb line = testsupport::gridLineColour(under.rgb()) & 0xffffff;
        int lines = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                lines += (shown.pixel(x, y) & 0xffffff) == line;
        return lines;
    };
    QTRY_VERIFY(gridLines(Red) > onScreen.width());
    window.mnuAutoRefresh_Click();
    for (const QColor &colour : {Blue, Red, Green}) {
        m_patch->showColour(colour);
        m_patch->repaintAndSync();
        QTRY_COMPARE(viewCentre(window), colour);
        // Whatever the ticks do next (rest, or go on over a still screen), the grid is there.
        QTest::qWait(100);
        QVERIFY2(gridLines(colour) > onScreen.width(), qPrintable(colour.name()));
    }
}

void AutoRefreshTest::minimisedReadsNothing()
{
    fMain &window = *m_window;
    window.mnuAutoRefresh_Click();
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    QTRY_VERIFY(!timer(window)->isActive());
    const qint64 hidden = lastGrab(window);
    m_patch->showColour(Blue);
    m_patch->repaintAndSync();
    QTest::qWait(StillMs);
    QCOMPARE(lastGrab(window), hidden);
    QCOMPARE(viewCentre(window), Red);

    // Shown again, it reads the screen at once: no tick has to come first.
    window.showNormal();
    QTRY_VERIFY(!window.isMinimized());
    QVERIFY(lastGrab(window) != hidden);
    QCOMPARE(viewCentre(window), Blue);
}

QTEST_MAIN(AutoRefreshTest)
#include "tst_autorefresh.moc"
