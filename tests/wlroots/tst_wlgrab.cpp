// SPDX-License-Identifier: MIT
// The screen grab on a wlroots compositor (headless sway, one 1024 x 768 output) against another
// client that shows the test pattern full-screen; how the output's transform and scale map onto
// screen pixels; and what a grab does when the compositor cannot be read.
#include "fakecompositor.h"
#include "pattern.h"
#include "screencapture.h"
#include "wlrscreencopy.h"
#include "wltools.h"

#include <QDir>
#include <cmath>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

QImage grab(const QRect &area)
{
    return GrabScreenArea(std::int16_t(area.x()), std::int16_t(area.y()), std::int16_t(area.width()),
                          std::int16_t(area.height()))
        .convertToFormat(QImage::Format_RGB32);
}

// Everything this process writes to standard error while `run` runs.
QByteArray standardErrorOf(const std::function<void()> &run)
{
    std::fflush(stderr);
    QTemporaryFile file;
    if (!file.open())
        return {};
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    run();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    file.seek(0);
    return file.readAll();
}

// What a test shows for a pointer not found: a place that no layout has.
constexpr QPoint NotFound(-1000, -1000);

// Asks `source` where the pointer is let go (or is, when nothing holds it), runs `meanwhile`, says
// the pointer is let go, and waits for the answer: the place, or nothing when the source gave up.
// False when it has no way to ask or never answered.
bool findPointer(platform::WlrScreencopy &source, std::optional<QPoint> *found,
                 const std::function<bool()> &meanwhile = [] { return true; })
{
    bool answered = false;
    if (!source.findReleasedPointer([&](std::optional<QPoint> at) {
            answered = true;
            *found = at;
        }))
        return false;
    if (!meanwhile())
        return false;
    source.pointerReleased();
    return QTest::qWaitFor([&] { return answered; }, 5000);
}

} // namespace

class WaylandGrabTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void grabsScreenPixels_data();
    void grabsScreenPixels();
    void followsTheOutputsTransformAndScale_data();
    void followsTheOutputsTransformAndScale();
    void fractionalScaleReadsTheScreensOwnPixels_data();
    void fractionalScaleReadsTheScreensOwnPixels();
    void readsAskedTogetherAreEachAnsweredInTurn();
    void watchedAreaSaysWhenItChanges();
    void findsThePointer_data();
    void findsThePointer();
    void aPointerHeldElsewhereIsFoundWhereLetGo();
    void laysOutEveryOutput();
    void withoutACompositorReadsBlack();
    void whatTheCompositorWillNotDoReadsBlack_data();
    void whatTheCompositorWillNotDoReadsBlack();
    void aCompositorThatGoesAwayReadsBlack();

private:
    testsupport::LineProcess m_fixture;   // the pattern, full-screen
};

void WaylandGrabTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    QVERIFY(m_fixture.start(QStringLiteral(SPECKLET_FIXTURE_PATH), {QStringLiteral("--backdrop")}));
    // The client's pixels reach the screen with the compositor's next frame.
    const QRect probe(100, 80, 32, 32);
    QTRY_COMPARE_WITH_TIMEOUT(grab(probe), testsupport::patternOnScreen(probe, {1024, 768}), 10000);
}

void WaylandGrabTest::grabsScreenPixels_data()
{
    testsupport::addScreenAreaRows();
    QTest::newRow("the whole screen") << QRect(0, 0, 1024, 768);
}

void WaylandGrabTest::grabsScreenPixels()
{
    QFETCH(QRect, area);
    QCOMPARE(grab(area), testsupport::patternOnScreen(area, {1024, 768}));
}

void WaylandGrabTest::followsTheOutputsTransformAndScale_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("scale");
    QTest::newRow("turned 90") << "transform" << "90" << QSize(768, 1024) << 1;
    QTest::newRow("turned 270") << "transform" << "270" << QSize(768, 1024) << 1;
    QTest::newRow("mirrored and turned 180") << "transform" << "flipped-180" << QSize(1024, 768) << 1;
    QTest::newRow("scale 2") << "scale" << "2" << QSize(1024, 768) << 2;
}

void WaylandGrabTest::followsTheOutputsTransformAndScale()
{
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QFETCH(QSize, screen);
    QFETCH(int, scale);
    const QString normal = setting == QLatin1String("scale") ? QStringLiteral("1") : QStringLiteral("normal");
    QVERIFY(testsupport::swaymsg({QStringLiteral("output"), QStringLiteral("HEADLESS-1"), setting, value}));
    const auto restore = qScopeGuard([&] {
        testsupport::swaymsg({QStringLiteral("output"), QStringLiteral("HEADLESS-1"), setting, normal});
        m_fixture.send("pattern");
    });
    // Corners and edges of the turned screen show whether it is turned the right way.
    const QList<QRect> areas = {QRect(0, 0, 32, 32), QRect(screen.width() - 32, 0, 32, 32),
                                QRect(0, screen.height() - 32, 32, 32),
                                QRect(screen.width() - 20, screen.height() - 20, 32, 32),
                                QRect(333, 555, 40, 24)};
    const auto matches = [&] {
        // The client learns of its new size from the compositor and draws the pattern anew.
        m_fixture.send("pattern");
        for (const QRect &area : areas) {
            if (grab(area) != testsupport::patternOnScreen(area, screen, scale))
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(matches(), 10000);
}

void WaylandGrabTest::fractionalScaleReadsTheScreensOwnPixels_data()
{
    QTest::addColumn<QString>("scale");
    // 1024 / 1.5 and 1024 / 1.25 are no whole numbers: the output's logical size is rounded, and
    // the compositor rounds where each logical pixel begins.
    QTest::newRow("1.5") << QStringLiteral("1.5");
    QTest::newRow("1.25") << QStringLiteral("1.25");
}

void WaylandGrabTest::fractionalScaleReadsTheScreensOwnPixels()
{
    QFETCH(QString, scale);
    QVERIFY(testsupport::swaymsg({QStringLiteral("output"), QStringLiteral("HEADLESS-1"), QStringLiteral("scale"), scale}));
    const auto restore = qScopeGuard([&] {
        testsupport::swaymsg({QStringLiteral("output"), QStringLiteral("HEADLESS-1"), QStringLiteral("scale"),
                              QStringLiteral("1")});
        m_fixture.send("pattern");
    });
    // The pattern client is drawn at 2 and scaled down by the compositor, so what it shows is
    // known only from the screen itself. A screenshot of the whole output comes through another
    // program that resamples at a fractional scale (most pixels a level off, edges more), so a
    // block near the corner is checked to be read where that screenshot shows it: nearer to the
    // screenshot's block there than to the one a row or a column away. And every block read is exactly the same
    // pixels as the whole screen read at once, the compositor's own copy of the output, up to its
    // last column and row (which no logical pixel reaches).
    const QList<QRect> areas = {QRect(0, 0, 32, 32), QRect(1, 1, 32, 32), QRect(100, 80, 32, 32),
                                QRect(101, 67, 32, 32), QRect(333, 555, 32, 32), QRect(640, 401, 32, 32),
                                QRect(990, 734, 32, 32), QRect(992, 736, 32, 32), QRect(993, 737, 32, 32),
                                QRect(-16, 500, 32, 32)};
    platform::WlrScreencopy source;
    QVERIFY(source.isUsable());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString shot = dir.filePath(QStringLiteral("screen.png"));
    const auto distance = [](const QImage &a, const QImage &b) {
        qint64 sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            }
        return sum;
    };
    QString mismatch;
    const auto matches = [&] {
        m_fixture.send("pattern");
        QProcess grim;
        grim.start(QStringLiteral("grim"), {QStringLiteral("-o"), QStringLiteral("HEADLESS-1"), shot});
        if (!grim.waitForFinished(10000) || grim.exitCode() != 0) {
            mismatch = QStringLiteral("grim failed");
            return false;
        }
        const QImage shown = QImage(shot).convertToFormat(QImage::Format_RGB32);
        const QImage screen = grab(QRect(0, 0, 1024, 768));
        for (const QRect &area : areas) {
            const QImage expected = screen.copy(area);   // black beyond the screen
            QImage later;
            if (!source.grabLater(area, [&later](QImage pixels) { later = std::move(pixels); }))
                return false;
            source.completeReads();
            for (const QImage &read : {grab(area), later}) {
                if (read != expected) {
                    mismatch = QStringLiteral("the block at %1,%2 is not the whole screen's").arg(area.x()).arg(area.y());
                    return false;
                }
            }
            // Near the output's corner, where the screenshot has the block and its neighbours a
            // pixel away. Further off its own rows drift: it scales by the output's rounded logical
            // width both ways, half a row off by the middle of this output.
            if (!QRect(1, 1, 200, 200).contains(area))
                continue;
            const qint64 here = distance(expected, shown.copy(area));
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                if (distance(expected, shown.copy(area.translated(step))) <= here) {
                    mismatch = QStringLiteral("the block at %1,%2 is nearer the screenshot's %3,%4 away")
                                   .arg(area.x()).arg(area.y()).arg(step.x()).arg(step.y());
                    return false;
                }
            }
        }
        return true;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(matches(), qPrintable(mismatch), 10000);
}

void WaylandGrabTest::readsAskedTogetherAreEachAnsweredInTurn()
{
    // Reads of the same area asked one after another, before the compositor has copied any (a
    // key held down, a zoom dragged), may share its frame; each is still answered, with its
    // area, in the order asked, an area between them included.
    platform::WlrScreencopy source;
    QVERIFY(source.isUsable());
    const QRect here(100, 80, 32, 32), there(400, 300, 32, 32);
    const QList<QRect> asked = {here, here, there, here, here};
    QList<std::pair<int, QImage>> answers;
    for (int i = 0; i < asked.size(); ++i)
        QVERIFY(source.grabLater(asked[i], [&answers, i](QImage pixels) { answers.append({i, std::move(pixels)}); }));
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), asked.size(), 5000);
    for (int i = 0; i < asked.size(); ++i) {
        QCOMPARE(answers[i].first, i);
        QCOMPARE(answers[i].second, testsupport::patternOnScreen(asked[i], QSize(1024, 768)));
    }
}

void WaylandGrabTest::watchedAreaSaysWhenItChanges()
{
    platform::WlrScreencopy source;
    QVERIFY(source.isUsable());
    const QRect area(300, 200, 32, 32);
    int calls = 0;
    QVERIFY(source.watchArea(area, [&calls] { ++calls; }));
    // The first copy finds the output changed since none was asked for.
    QTRY_VERIFY_WITH_TIMEOUT(calls > 0, 5000);
    const auto restore = qScopeGuard([&] { m_fixture.send("pattern"); });
    for (const QByteArray &colour : {QByteArray("336699"), QByteArray("996633")}) {
        const int before = calls;
        QVERIFY(m_fixture.send("colour " + colour));
        QTRY_VERIFY_WITH_TIMEOUT(calls > before, 5000);
        // Grabs in between take nothing away from the watch.
        QImage expected(area.size(), QImage::Format_RGB32);
        expected.fill(QColor(QLatin1Char('#') + QLatin1String(colour)));
        QTRY_COMPARE_WITH_TIMEOUT(source.grab(area), expected, 5000);
    }
    // An empty area ends the watch.
    QVERIFY(!source.watchArea(QRect(), [&calls] { ++calls; }));
}

void WaylandGrabTest::findsThePointer_data()
{
    // The pointer at a logical place of the layout; the device pixel under it, the output's own
    // scale times the place, cut down.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QSize>("layout");
    QTest::addColumn<QList<QPoint>>("places");
    QTest::addColumn<QList<QPoint>>("device");
    const QList<QPoint> unscaled = {{0, 0}, {301, 207}, {1023, 767}};
    QTest::newRow("scale 1") << "scale" << "1" << QSize(1024, 768) << unscaled << unscaled;
    QTest::newRow("scale 2") << "scale" << "2" << QSize(512, 384) << QList<QPoint>{{0, 0}, {151, 103}, {511, 383}}
                             << QList<QPoint>{{0, 0}, {302, 206}, {1022, 766}};
    // The logical size is cut to whole pixels (682 x 512 at 1.5, 819 x 614 at 1.25): the pointer's
    // device pixel follows the compositor's own scale, not the rounded size's.
    QTest::newRow("scale 1.5") << "scale" << "1.5" << QSize(682, 512)
                               << QList<QPoint>{{1, 1}, {333, 341}, {681, 511}}
                               << QList<QPoint>{{1, 1}, {499, 511}, {1021, 766}};
    QTest::newRow("scale 1.25") << "scale" << "1.25" << QSize(819, 614)
                                << QList<QPoint>{{3, 3}, {401, 211}, {818, 613}}
                                << QList<QPoint>{{3, 3}, {501, 263}, {1022, 766}};
    QTest::newRow("turned 90") << "transform" << "90" << QSize(768, 1024)
                               << QList<QPoint>{{0, 0}, {700, 900}} << QList<QPoint>{{0, 0}, {700, 900}};
}

void WaylandGrabTest::findsThePointer()
{
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QFETCH(QSize, layout);
    QFETCH(QList<QPoint>, places);
    QFETCH(QList<QPoint>, device);
    const QString normal = setting == QLatin1String("scale") ? QStringLiteral("1") : QStringLiteral("normal");
    QVERIFY(testsupport::swaymsg({QStringLiteral("output"), QStringLiteral("HEADLESS-1"), setting, value}));
    const auto restore = qScopeGuard([&] {
        testsupport::swaymsg({QStringLiteral("output"), QStringLiteral("HEADLESS-1"), setting, normal});
    });
    platform::WlrScreencopy source;
    QVERIFY(source.isUsable());
    testsupport::VirtualPointer pointer;
    QVERIFY(pointer.start(QStringLiteral(SPECKLET_WLPOINTER_PATH), layout));
    for (qsizetype i = 0; i < places.size(); ++i) {
        QVERIFY(pointer.moveTo(places[i]));
        // A pointer that nothing holds is found at once, and found again where it went since.
        std::optional<QPoint> found;
        QVERIFY(findPointer(source, &found));
        QCOMPARE(found.value_or(NotFound), device[i]);
    }
}

void WaylandGrabTest::aPointerHeldElsewhereIsFoundWhereLetGo()
{
    // While a button held on another client's window keeps the pointer there, the compositor
    // tells nothing; once it is let go, it tells at once where, though the pointer moves on.
    platform::WlrScreencopy source;
    QVERIFY(source.isUsable());
    testsupport::VirtualPointer pointer;
    QVERIFY(pointer.start(QStringLiteral(SPECKLET_WLPOINTER_PATH), {1024, 768}));
    QVERIFY(pointer.moveTo({400, 300}));
    QVERIFY(pointer.press());
    std::optional<QPoint> found;
    bool told = false;
    QVERIFY(source.findReleasedPointer([&](std::optional<QPoint> at) {
        told = true;
        found = at;
    }));
    QVERIFY(pointer.moveBy({20, 10}));
    QVERIFY(pointer.moveBy({-35, 7}));
    QTest::qWait(50);
    QVERIFY(!told);
    QVERIFY(pointer.release());
    QVERIFY(pointer.moveBy({100, 100}));
    source.pointerReleased();
    QTRY_VERIFY(told);
    QCOMPARE(found.value_or(NotFound), QPoint(385, 317));

    // Asked only once the button is held and let go, where it cannot tell at the release: the
    // search gives up within its bound and answers nothing, its overlay gone by then.
    QVERIFY(pointer.press());
    found = QPoint(0, 0);
    QVERIFY(findPointer(source, &found));
    QCOMPARE(found.value_or(NotFound), NotFound);
    QVERIFY(pointer.release());
    QVERIFY(findPointer(source, &found));
    QCOMPARE(found.value_or(NotFound), QPoint(485, 417));
}

void WaylandGrabTest::laysOutEveryOutput()
{
    // A second output right of the first in the layout, at scale 2: it starts where the first
    // one's device pixels end, so a block across the seam reads both, and black lies only where
    // the layout has no output (below the smaller one). Nothing shows on it but the compositor's
    // background.
    QVERIFY(testsupport::swaymsg({QStringLiteral("create_output")}));
    QVERIFY(testsupport::swaymsg({QStringLiteral("--"), QStringLiteral("output"), QStringLiteral("HEADLESS-2"),
                                  QStringLiteral("mode"), QStringLiteral("--custom"), QStringLiteral("320x240@60Hz"),
                                  QStringLiteral("position"), QStringLiteral("1024"), QStringLiteral("0"),
                                  QStringLiteral("scale"), QStringLiteral("2")}));
    // A headless output cannot be taken away again; the tests after this one read no layout.
    platform::WlrScreencopy source;
    QVERIFY(source.isUsable());
    QTRY_COMPARE_WITH_TIMEOUT(source.screenGeometry(), QRect(0, 0, 1024 + 320, 768), 5000);

    const QRect edge(1000, 0, 24, 16);
    QCOMPARE(source.grab(edge), testsupport::patternOnScreen(edge, {1024, 768}));

    const QRect seam(1016, 10, 16, 8);
    const QImage across = source.grab(seam);
    const QImage first = testsupport::patternOnScreen(seam, {1024, 768});
    const QRgb background = across.pixel(8, 0);
    QVERIFY(qGray(background) > 0);
    for (int y = 0; y < across.height(); ++y) {
        for (int x = 0; x < across.width(); ++x)
            QCOMPARE(across.pixel(x, y), x < 8 ? first.pixel(x, y) : background);
    }
    const QImage corner = source.grab(QRect(1336, 232, 16, 16));
    for (int y = 0; y < corner.height(); ++y) {
        for (int x = 0; x < corner.width(); ++x)
            QCOMPARE(corner.pixel(x, y), x < 8 && y < 8 ? background : qRgb(0, 0, 0));
    }
    // The pointer on the second output (160 x 120 logical pixels at scale 2, at 1024 in the
    // layout) is found on its device pixels, which start where the first output's end.
    {
        testsupport::VirtualPointer pointer;
        QVERIFY(pointer.start(QStringLiteral(SPECKLET_WLPOINTER_PATH), {1024 + 160, 768}));
        for (const auto &[place, device] : {std::pair{QPoint(1100, 50), QPoint(1024 + 152, 100)},
                                            std::pair{QPoint(1183, 119), QPoint(1024 + 318, 238)},
                                            std::pair{QPoint(1023, 700), QPoint(1023, 700)}}) {
            QVERIFY(pointer.moveTo(place));
            std::optional<QPoint> found;
            QVERIFY(findPointer(source, &found));
            QCOMPARE(found.value_or(NotFound), device);
        }
    }

    // Moved below the first, it is read where it now is: right under it.
    QVERIFY(testsupport::swaymsg({QStringLiteral("output"), QStringLiteral("HEADLESS-2"),
                                  QStringLiteral("position"), QStringLiteral("0"), QStringLiteral("768")}));
    QTRY_COMPARE_WITH_TIMEOUT(source.screenGeometry(), QRect(0, 0, 1024, 768 + 240), 5000);
    const QRect under(0, 762, 8, 12);
    const QImage below = source.grab(under);
    const QImage above = testsupport::patternOnScreen(under, {1024, 768});
    for (int y = 0; y < below.height(); ++y)
        QCOMPARE(below.pixel(3, y), y < 6 ? above.pixel(3, y) : background);
    // Beyond its right edge lies no output.
    const QImage beside = source.grab(QRect(316, 1000, 8, 4));
    for (int x = 0; x < beside.width(); ++x)
        QCOMPARE(beside.pixel(x, 0), x < 4 ? background : qRgb(0, 0, 0));
}

void WaylandGrabTest::withoutACompositorReadsBlack()
{
    // Whatever goes wrong, the picture has the full size and is black, and the reason is said once.
    platform::WlrScreencopy source("specklet-no-such-compositor");
    QVERIFY(!source.isUsable());
    QVERIFY(source.problem().contains(QLatin1String("connect")));
    QImage first, second;
    const QByteArray said = standardErrorOf([&] {
        first = source.grab(QRect(10, 10, 32, 32));
        second = source.grab(QRect(10, 10, 32, 32));
    });
    QImage black(32, 32, QImage::Format_RGB32);
    black.fill(Qt::black);
    QCOMPARE(first, black);
    QCOMPARE(second, black);
    QCOMPARE(said.count('\n'), 1);
    QVERIFY2(said.contains("cannot read the screen"), said.constData());
}

void WaylandGrabTest::whatTheCompositorWillNotDoReadsBlack_data()
{
    QTest::addColumn<int>("screencopy");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("said");
    QTest::addColumn<int>("refusals");
    QTest::newRow("no screencopy (as on GNOME and KDE)")
        << int(testsupport::FakeCompositor::NoScreencopy) << false << "does not offer screencopy" << 0;
    // A refusal is no reason to stop asking: the next read asks again.
    QTest::newRow("every copy refused")
        << int(testsupport::FakeCompositor::RefusingScreencopy) << true << "refused to copy" << 3;
    // Rows of 2 GiB: mapping them would be asking for the impossible, and a pool of that size a
    // protocol error that ends the connection.
    QTest::newRow("a buffer too large for shared memory")
        << int(testsupport::FakeCompositor::OversizedBuffer) << true << "impossible size" << 0;
}

void WaylandGrabTest::whatTheCompositorWillNotDoReadsBlack()
{
    QFETCH(int, screencopy);
    QFETCH(bool, usable);
    QFETCH(QString, said);
    QFETCH(int, refusals);
    testsupport::FakeCompositor compositor{testsupport::FakeCompositor::Screencopy(screencopy)};
    QVERIFY(!compositor.socket().isEmpty());
    platform::WlrScreencopy source(compositor.socket());
    QCOMPARE(source.isUsable(), usable);
    QCOMPARE(source.screenGeometry(), QRect(0, 0, 640, 480));
    QImage black(32, 32, QImage::Format_RGB32);
    black.fill(Qt::black);
    QImage reads[3];
    const QByteArray stderrText = standardErrorOf([&] {
        for (QImage &image : reads)
            image = source.grab(QRect(100, 100, 32, 32));
    });
    for (const QImage &image : reads)
        QCOMPARE(image, black);
    QCOMPARE(stderrText.count('\n'), 1);
    QVERIFY2(stderrText.contains(said.toUtf8()), stderrText.constData());
    QCOMPARE(compositor.refused(), refusals);
    // Without the layer shell the pointer cannot be found: no search starts, nothing is called.
    QVERIFY(!source.findReleasedPointer([](std::optional<QPoint>) { QFAIL("a search that cannot start answered"); }));
    QTest::qWait(0);
    // Nothing the compositor said was taken for a reason to drop the connection.
    QCOMPARE(source.isUsable(), usable);
}

void WaylandGrabTest::aCompositorThatGoesAwayReadsBlack()
{
    // A second compositor of our own, to be stopped while its screen is being read.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The session says how it starts sway (as root: as another user, who must read the config).
    QStringList command = qEnvironmentVariable("SPECKLET_WAYLAND_SWAY", QStringLiteral("sway"))
                              .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
    QFile config(dir.filePath(QStringLiteral("sway.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("output HEADLESS-1 mode --custom 640x480@60Hz\nxwayland disable\n");
    config.close();
    const QDir runtime(qEnvironmentVariable("SPECKLET_WAYLAND_SWAY_RUNTIME",
                                            qEnvironmentVariable("XDG_RUNTIME_DIR")));
    const QStringList before = runtime.entryList({QStringLiteral("wayland-*")}, QDir::System);

    QProcess sway;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    env.remove(QStringLiteral("SWAYSOCK"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    sway.setProcessEnvironment(env);
    sway.setStandardOutputFile(QProcess::nullDevice());
    sway.setStandardErrorFile(dir.filePath(QStringLiteral("sway.log")));
    config.setPermissions(config.permissions() | QFile::ReadOther);
    const QString program = command.takeFirst();
    sway.start(program, command << QStringLiteral("--config") << config.fileName());
    QVERIFY(sway.waitForStarted());
    const auto stop = qScopeGuard([&] {
        sway.kill();
        sway.waitForFinished();
    });
    QString socket;
    const auto newSocket = [&] {
        for (const QString &name : runtime.entryList({QStringLiteral("wayland-*")}, QDir::System)) {
            if (!before.contains(name) && !name.endsWith(QLatin1String(".lock")))
                socket = runtime.filePath(name);
        }
        return !socket.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(newSocket(), 10000);

    QImage black(32, 32, QImage::Format_RGB32);
    black.fill(Qt::black);
    std::unique_ptr<platform::WlrScreencopy> source;
    QTRY_VERIFY_WITH_TIMEOUT((source = std::make_unique<platform::WlrScreencopy>(socket.toUtf8()),
                              source->isUsable() && source->screenGeometry().size() == QSize(640, 480)),
                             10000);
    QCOMPARE(source->grab(QRect(0, 0, 32, 32)).size(), QSize(32, 32));

    sway.terminate();
    QVERIFY(sway.waitForFinished());
    QImage after[3];
    const QByteArray said = standardErrorOf([&] {
        for (QImage &image : after)
            image = source->grab(QRect(0, 0, 32, 32));
    });
    for (const QImage &image : after)
        QCOMPARE(image, black);
    QVERIFY(!source->isUsable());
    QCOMPARE(said.count('\n'), 1);
    QVERIFY2(said.contains("closed the connection"), said.constData());
}

QTEST_MAIN(WaylandGrabTest)
#include "tst_wlgrab.moc"
