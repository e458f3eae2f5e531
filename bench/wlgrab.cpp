// SPDX-License-Identifier: MIT
// specklet-wlbench [benchmark options] | specklet-wlbench pixel X Y
// The screen grab on a wlroots compositor: GrabScreenArea of a 32 x 32 block back to back, and at
// one read every 10 ms as auto refresh reads. A read waits for the output's next frame, so the two
// differ. It needs a Wayland session showing the test pattern (scripts/bench starts one), and
// checks that the grab reads it before measuring. "pixel X Y" prints the screen's pixel there as
// RRGGBB and ends.
#include "pattern.h"
#include "screencapture.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr QRect Block{400, 300, 32, 32};

Picture grabBlock()
{
    return GrabScreenArea(std::int16_t(Block.x()), std::int16_t(Block.y()),
                          std::int16_t(Block.width()), std::int16_t(Block.height()));
}

void BM_WaylandGrab(benchmark::State &state)
{
    for (auto _ : state) {
        Picture picture = grabBlock();
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// Each grab a refresh interval after the one before, as the refresh timer asks for them; only the
// grab is timed.
void BM_WaylandGrabEvery10ms(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    for (auto _ : state) {
        std::this_thread::sleep_until(next);
        next += std::chrono::milliseconds(10);
        const auto start = Clock::now();
        Picture picture = grabBlock();
        benchmark::DoNotOptimize(picture.constBits());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

} // namespace

BENCHMARK(BM_WaylandGrab)->Unit(benchmark::kMicrosecond);
// Paced grabs take as long as the pace, whatever the time measured: a fixed count keeps that short.
BENCHMARK(BM_WaylandGrabEvery10ms)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "pixel") == 0) {
        const Picture pixel = GrabScreenArea(std::int16_t(std::atoi(argv[2])),
                                             std::int16_t(std::atoi(argv[3])), 1, 1);
        std::printf("%06X\n", pixel.isNull() ? 0u : unsigned(pixel.pixel(0, 0) & 0xffffff));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    if (grabBlock().convertToFormat(QImage::Format_RGB32) != testsupport::patternImage(Block)) {
        std::fprintf(stderr, "specklet-wlbench: the grab does not read the pattern\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
