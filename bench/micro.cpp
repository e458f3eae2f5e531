// SPDX-License-Identifier: MIT
// specklet-bench: micro-benchmarks of the work behind one refresh tick and one probe, beside the X
// server's own floor (a bare round trip and a bare 32 x 32 XGetImage of the root), all in one run.
// It needs an X server of its own showing nothing else (scripts/bench starts one): it covers the
// screen with the test pattern, opens the real main window at the top-left corner and grabs a block
// away from it.
#include "controls.h"
#include "fmain.h"
#include "patternwindow.h"
#include "picturebox.h"
#include "screencapture.h"
#include "stretch.h"
#include "xtools.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <memory>

using testsupport::control;

namespace {

// The block the benchmarks grab: on the pattern, well away from the window at (0, 0). With
// SPECKLET_BENCH_VIEWS set (on a screen wide enough for a window with a 1024-pixel view), further
// right, clear of the grown window.
QRect Block{400, 300, 32, 32};

struct Scene
{
    Display *display = nullptr;   // Qt's connection
    Display *plain = nullptr;     // one of our own
    Window root = 0;
    fMain *window = nullptr;
    testsupport::PatternWindow *patch = nullptr;   // covers the block, to change what it shows
};
Scene scene;

void pickBlock(fMain &window, QPoint topLeft)
{
    window.setBlockCorner(std::int16_t(topLeft.x()), std::int16_t(topLeft.y()));
}

// The zoomed view's drawing area on the screen.
QRect viewOnScreen(const fMain &window)
{
    const PictureBox *view = control<PictureBox>(window, "pView");
    return QRect(view->mapToGlobal(view->contentsRect().topLeft()), view->contentsRect().size());
}

// The floor is measured on both connections, Qt's and a plain one of the benchmark's own that no
// other thread reads; the lower of the two is the floor.
Display *floorDisplay(const benchmark::State &state)
{
    return state.range(0) ? scene.plain : scene.display;
}

void BM_RoundTrip(benchmark::State &state)
{
    Display *display = floorDisplay(state);
    for (auto _ : state)
        XSync(display, False);
}

void BM_GetImage(benchmark::State &state)
{
    Display *display = floorDisplay(state);
    for (auto _ : state) {
        XImage *image = XGetImage(display, scene.root, Block.x(), Block.y(), Block.width(),
                                  Block.height(), AllPlanes, ZPixmap);
        benchmark::DoNotOptimize(image);
        XDestroyImage(image);
    }
}

void BM_GrabScreenArea(benchmark::State &state)
{
    for (auto _ : state) {
        Picture picture = GrabScreenArea(std::int16_t(Block.x()), std::int16_t(Block.y()),
                                         std::int16_t(Block.width()), std::int16_t(Block.height()));
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void BM_CaptureIt(benchmark::State &state)
{
    for (auto _ : state)
        scene.window->CaptureIt();
}

// One tick that reads the screen, as auto refresh runs it once the block may have changed: CaptureIt,
// then one pass of the event loop, which paints what CaptureIt changed into Qt's backing store and
// sends it to the X server. The server handles a client's requests in order, so the next tick's
// grab returns only once the server has drawn this one: in a run of ticks each pays for its own
// drawing. Auto refresh itself stays off, so that no tick of its own comes in between.
void tick()
{
    scene.window->CaptureIt();
    QCoreApplication::processEvents();
}

// The block's patch of screen back to the pattern, and the views showing it.
void showPattern()
{
    scene.patch->showPattern();
    scene.patch->repaintAndSync();
    tick();
    XSync(scene.display, False);
}

// A tick after the screen under the block has changed, so that both views change and repaint:
// between ticks, with the clock stopped, the block's patch of screen switches between the pattern
// and a solid colour.
void BM_RefreshTick(benchmark::State &state)
{
    bool solid = false;
    for (auto _ : state) {
        state.PauseTiming();
        solid = !solid;
        if (solid)
            scene.patch->showColour(QColor(200, 30, 90));
        else
            scene.patch->showPattern();
        scene.patch->repaintAndSync();
        state.ResumeTiming();
        tick();
    }
    showPattern();
}

// A tick on a screen that stands still: what every tick costs where the desktop cannot report
// changes (elsewhere a still screen is not read at all).
void BM_RefreshTickStill(benchmark::State &state)
{
    for (auto _ : state)
        tick();
    XSync(scene.display, False);
}

// One pointer move over the zoomed view, on a new enlarged pixel each time so that the readout and
// the swatch change. The label and swatch repaint later, with the next pass of the event loop.
void BM_Probe(benchmark::State &state)
{
    showPattern();
    int i = 0;
    for (auto _ : state) {
        const float x = float((i * 37) % 128) + 0.5f;
        const float y = float((i * 11) % 128) + 0.5f;
        scene.window->pView_MouseMove(0, 0, x, y);
        ++i;
    }
    QCoreApplication::processEvents();
}

// Pointer moves that stay on one enlarged pixel, as most moves do: the readout stays as it is.
void BM_ProbeSamePixel(benchmark::State &state)
{
    showPattern();
    int i = 0;
    for (auto _ : state) {
        const float x = 40.25f + float(i % 3);
        scene.window->pView_MouseMove(0, 0, x, 41.5f);
        ++i;
    }
    QCoreApplication::processEvents();
}

// The full tick of BM_RefreshTick with the window grown so that the zoomed view is
// state.range(0) device pixels wide: the grab is the same, only the drawing grows. With
// state.range(1) the views go straight onto the window, as Auto Refresh puts them tick after tick
// while the block keeps changing (Qt's own copy of the window catches up when the ticks rest).
void BM_RefreshTickView(benchmark::State &state)
{
    fMain &window = *scene.window;
    const int side = int(state.range(0));
    const bool direct = state.range(1) != 0;
    // The view's outer side is its drawing area and the 2-pixel border round it; the window the
    // design's margins round it, the line below it and the menu bar.
    const QSize size(side + 4 + 29, window.menuBar()->height() + side + 4 + 66 + 13);
    window.resize(size);
    auto *view = control<PictureBox>(window, "pView");
    if (!QTest::qWaitFor([&] { return view->surface().width() == side; }, 5000)) {
        state.SkipWithError("the view did not grow to the size asked for");
        return;
    }
    tick();
    auto *preview = control<PictureBox>(window, "pTemp");
    view->setShownDirectly(direct);
    preview->setShownDirectly(direct);
    bool solid = false;
    for (auto _ : state) {
        state.PauseTiming();
        solid = !solid;
        if (solid)
            scene.patch->showColour(QColor(200, 30, 90));
        else
            scene.patch->showPattern();
        scene.patch->repaintAndSync();
        state.ResumeTiming();
        tick();
    }
    view->setShownDirectly(false);
    preview->setShownDirectly(false);
    showPattern();
}

void BM_Stretch(benchmark::State &state)
{
    const int z = int(state.range(0));
    const QImage preview = testsupport::patternImage(Block);
    QImage view(128, 128, QImage::Format_RGB32);
    view.fill(Qt::black);
    const QRect source(z, z, 32 - 2 * z, 32 - 2 * z);
    for (auto _ : state) {
        stretchNearest(view, QRect(0, 0, 128, 128), preview, source);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_RoundTrip)->ArgName("plain")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetImage)->ArgName("plain")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrabScreenArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureIt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshTickStill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Probe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProbeSamePixel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stretch)->Arg(0)->Arg(8)->Arg(15)->Unit(benchmark::kMicrosecond);

bool fail(const char *why)
{
    std::fprintf(stderr, "specklet-bench: %s\n", why);
    return false;
}

// Sets the scene up and checks that the benchmarks measure what they say: the grab reads the
// pattern, and a tick leaves the zoomed view on the screen.
bool setUp(fMain &window, testsupport::PatternWindow &patch)
{
    scene.display = testsupport::qtDisplay();
    if (!scene.display)
        return fail("needs an X server (QT_QPA_PLATFORM=xcb)");
    scene.plain = XOpenDisplay(DisplayString(scene.display));
    if (!scene.plain)
        return fail("cannot open a second connection to the X server");
    scene.root = DefaultRootWindow(scene.display);
    scene.window = &window;
    scene.patch = &patch;
    if (!patch.showAndWait())
        return fail("the patch over the block never showed");

    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window))
        return fail("the main window never showed");
    if (window.frameGeometry().intersects(Block))
        return fail("the main window covers the block");
    // The benchmarks run every tick themselves; auto refresh stays off.
    if (control<QTimer>(window, "tmrRefresh")->isActive())
        return fail("the refresh timer runs while Auto Refresh is off");

    pickBlock(window, Block.topLeft());
    if (GrabScreenArea(std::int16_t(Block.x()), std::int16_t(Block.y()), 32, 32)
        != testsupport::patternImage(Block))
        return fail("the grab does not read the pattern");

    // The patch turns solid, and one tick puts it into both views on the screen.
    testsupport::syncX();
    scene.patch->showColour(QColor(200, 30, 90));
    scene.patch->repaintAndSync();
    tick();
    XSync(scene.display, False);
    QImage solid(128, 128, QImage::Format_RGB32);
    solid.fill(QColor(200, 30, 90));
    const QImage &view = control<PictureBox>(window, "pView")->surface();
    if (view != solid || testsupport::readScreen(viewOnScreen(window)) != view)
        return fail("one tick does not put the zoomed view on the screen");
    showPattern();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    testsupport::PatternWindow backdrop(QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size()));
    if (!backdrop.showAndWait())
        return fail("the pattern never showed"), 1;
    const bool views = qEnvironmentVariableIsSet("SPECKLET_BENCH_VIEWS");
    if (views) {
        Block.moveTo(1500, 300);
        benchmark::RegisterBenchmark("BM_RefreshTickView", BM_RefreshTickView)
            ->ArgNames({"side", "direct"})
            ->ArgsProduct({{128, 512, 1024}, {0, 1}})
            ->Unit(benchmark::kMicrosecond);
    }
    testsupport::PatternWindow patch(Block);
    fMain window;
    if (!setUp(window, patch))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    XCloseDisplay(scene.plain);
    return 0;
}
