// SPDX-License-Identifier: MIT
// specklet-portalbench SECONDS: the screen through the desktop portal, in a headless GNOME session
// (tests/gnome-run). Answers GNOME's dialog through mutter's remote desktop, then prints one
// "name value" line per figure:
//   fps            frames with pixels delivered a second while another program redraws the screen
//                  on every frame of the monitor
//   grab_us        a grab of the block that the stream thread keeps up to date (median)
//   grab_new_us    a grab of a new block, copied out of the held frame (median)
//   cpu_still      this program's CPU, % of one core, grabbing every 10 ms on a still screen
//   cpu_changing   the same while the other program redraws the screen on every frame
// specklet-portalbench --client: that other program, a full-screen window changing colour at the
// monitor's rate.
#include "mutterremote.h"
#include "portalsource.h"
#include "screenpattern.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

const QRect Block(400, 300, 32, 32);

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <typename F>
double medianMicroseconds(int count, F &&call)
{
    std::vector<double> times;
    times.reserve(count);
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        timer.start();
        call(i);
        times.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::nth_element(times.begin(), times.begin() + count / 2, times.end());
    return times[count / 2];
}

// Grabs every 10 ms, as auto refresh does, for `seconds`; returns the CPU share.
double cpuAtAutoRefresh(platform::PortalScreenSource &source, double seconds)
{
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&source] { source.grab(Block); });
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    tick.start(10);
    QTest::qWait(int(seconds * 1000));
    tick.stop();
    return (cpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9) * 100;
}

int client()
{
    testsupport::ScreenPattern window;
    if (!window.showAndWait())
        return 1;
    int step = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { window.showColour(QColor::fromHsv((step += 7) % 360, 200, 200)); });
    timer.start(16);
    return qApp->exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (app.arguments().contains(QLatin1String("--client")))
        return client();
    const double seconds = argc > 1 ? std::max(1.0, QString::fromLocal8Bit(argv[1]).toDouble()) : 10;

    testsupport::ScreenPattern window;
    if (!window.showAndWait())
        return 1;
    testsupport::MutterRemote remote;
    if (!remote.start()) {
        std::fprintf(stderr, "specklet-portalbench: %s\n", qPrintable(remote.error()));
        return 1;
    }
    platform::PortalScreenSource source;
    source.grab(Block);
    remote.answerScreenShareDialog(true);
    if (!QTest::qWaitFor([&] { return source.state() == platform::PortalScreenSource::State::Running; }, 10000)) {
        std::fprintf(stderr, "specklet-portalbench: the screen cast did not start (%s)\n", qPrintable(source.failure()));
        return 1;
    }
    remote.movePointer(QPoint(1000, 20));
    QTest::qWait(1000);

    const double grab = medianMicroseconds(5000, [&](int) { source.grab(Block); });
    const double grabNew = medianMicroseconds(5000, [&](int i) { source.grab(Block.translated(i % 2, 0)); });
    const double cpuStill = cpuAtAutoRefresh(source, seconds);

    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--client")});
    if (!other.waitForStarted())
        return 1;
    QTest::qWait(2000);
    const quint64 frames0 = source.frames();
    QElapsedTimer wall;
    wall.start();
    const double cpuChanging = cpuAtAutoRefresh(source, seconds);
    const double fps = (source.frames() - frames0) / (wall.nsecsElapsed() / 1e9);
    other.kill();
    other.waitForFinished();

    std::printf("fps %.1f\ngrab_us %.2f\ngrab_new_us %.2f\ncpu_still %.2f\ncpu_changing %.2f\n", fps, grab, grabNew,
                cpuStill, cpuChanging);
    return 0;
}
