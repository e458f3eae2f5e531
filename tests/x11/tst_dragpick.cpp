// SPDX-License-Identifier: MIT
// Drag picking from the preview, driven by real input through the X server (XTest, as xdotool
// sends it) on a 1024 x 768 virtual screen covered by the test pattern: the confinement, the
// buttons, the pointer image, and a pointer that another program holds. The pattern is shown by
// another process, as the desktop would be: Qt sends moves over any window of its own to the window
// that took the press, which would hide a drag that loses the pointer once it leaves ours.
#include "controls.h"
#include "assets.h"
#include "fmain.h"
#include "label.h"
#include "pattern.h"
#include "picturebox.h"
#include "xtools.h"

#include <QProcess>
#include <QTest>

#include <X11/Xlib.h>

#include <algorithm>
#include <memory>

using testsupport::control;
using testsupport::moveTo;
using testsupport::pointerPos;
using testsupport::qtDisplay;
using testsupport::xdotool;

namespace {

QImage dragPointerAsShown()
{
    return testsupport::asTwoToneCursor(assets::dragPointerImage());
}

bool showsDragPointer()
{
    const testsupport::PointerImage now = testsupport::pointerImage();
    return now.image == dragPointerAsShown() && now.hotSpot == assets::DragHotSpot;
}

void press(int button)
{
    xdotool({QStringLiteral("mousedown"), QString::number(button)});
}

void release(int button)
{
    xdotool({QStringLiteral("mouseup"), QString::number(button)});
}

// The preview's drawing-area point `p` on the screen.
QPoint onPreview(const fMain &window, QPoint p = {16, 16})
{
    const auto *pTemp = control<PictureBox>(window, "pTemp");
    return pTemp->mapToGlobal(pTemp->contentsRect().topLeft() + p);
}

// What the preview's mouse signals delivered, with the last move's position on the screen.
struct Recorder
{
    explicit Recorder(const fMain &window)
    {
        PictureBox *box = control<PictureBox>(window, "pTemp");
        const auto global = [box](float x, float y) {
            return box->mapToGlobal(box->contentsRect().topLeft() + QPoint(int(x), int(y)));
        };
        QObject::connect(box, &PictureBox::mouseDown, box, [this](int b) { downs.append(b); });
        QObject::connect(box, &PictureBox::mouseUp, box, [this](int b) { ups.append(b); });
        QObject::connect(box, &PictureBox::mouseMove, box, [this, global](int b, int, float x, float y) {
            lastMove = {b, global(x, y)};
        });
    }
    QList<int> downs;
    QList<int> ups;
    QPair<int, QPoint> lastMove{-1, {}};
};

// Puts the pointer over the preview and waits until the preview has seen it there. Qt drops a move
// to the place where it last saw the pointer, so the pointer comes in from a point beside it.
bool hover(const fMain &window, const Recorder &recorder, QPoint p = {16, 16})
{
    moveTo(onPreview(window, p + QPoint(1, 1)));
    moveTo(onPreview(window, p));
    return QTest::qWaitFor([&] { return recorder.lastMove.second == onPreview(window, p); });
}

void place(fMain &window, QPoint topLeft, std::int16_t x1, std::int16_t y1)
{
    window.move(topLeft);
    window.setBlockCorner(x1, y1);
}

bool showAndActivate(fMain &window)
{
    window.show();
    window.activateWindow(); // no window manager here hands out the focus
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    testsupport::syncX();
    return true;
}

// The root window's children: a confinement that failed must leave none of its own behind.
QList<Window> rootChildren()
{
    Display *display = qtDisplay();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    QList<Window> result;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            result.append(children[i]);
        XFree(children);
    }
    std::sort(result.begin(), result.end());
    return result;
}


#define QCOMPARE_RECT(window, x, y)                                                               \
    do {                                                                                          \
        QCOMPARE(window.captureRect().X1, std::int16_t(x));                                       \
        QCOMPARE(window.captureRect().Y1, std::int16_t(y));                                       \
        QCOMPARE(window.captureRect().X2, std::int16_t((x) + 31));                                \
        QCOMPARE(window.captureRect().Y2, std::int16_t((y) + 31));                                \
    } while (false)

// One step of a sequence of real input on the preview.
struct Step
{
    enum Kind { Press, Release, Move } kind;
    int button = 0;       // for presses and releases, as xdotool numbers them (1 left, 2 middle, 3 right)
    QPoint to;            // for moves: where the pointer is sent
    QPoint pointer;       // for moves: where the X server lets it go
    QPoint rect;          // the rectangle's top-left afterwards
    bool reachesPreview = true; // whether the preview hears of it at all
};

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class DragPickTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void dragStopsAtTheLastBlock();
    void pressAndReleaseWithoutAMove();
    void buttons_data();
    void buttons();
    void dragFromAPreviewOutsideTheBounds();
    void pointerImage();
    void pointerHeldByAnotherProgram();

private:
    QProcess m_backdrop;
    // Each test's window, shown and active at the screen's top-left corner with the block at
    // (200, 150), and what its preview reports.
    std::unique_ptr<fMain> m_window;
    std::unique_ptr<Recorder> m_recorder;
};

void DragPickTest::initTestCase()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(screen, QSize(1024, 768));
    m_backdrop.start(QStringLiteral(SPECKLET_FIXTURE_PATH), {QStringLiteral("--backdrop")});
    QVERIFY(m_backdrop.waitForStarted());
    while (!m_backdrop.canReadLine())
        QVERIFY2(m_backdrop.waitForReadyRead(), "the pattern never showed");
    QCOMPARE(m_backdrop.readLine().trimmed(), QByteArray("ready"));
    QCOMPARE(testsupport::readScreen(QRect(992, 736, 32, 32)),
             testsupport::patternImage(QRect(992, 736, 32, 32)));
    QVERIFY(!dragPointerAsShown().isNull());
}

void DragPickTest::cleanupTestCase()
{
    m_backdrop.kill();
    m_backdrop.waitForFinished();
}

void DragPickTest::init()
{
    m_window = std::make_unique<fMain>();
    place(*m_window, {0, 0}, 200, 150);
    QVERIFY(showAndActivate(*m_window));
    m_recorder = std::make_unique<Recorder>(*m_window);
}

void DragPickTest::cleanup()
{
    m_recorder.reset();
    m_window.reset();
    // A failed check must not leave a button down or the pointer confined for the next test.
    for (int button : {1, 2, 3})
        release(button);
    platform::desktop().releasePointer();
    testsupport::syncX();
}

void DragPickTest::dragStopsAtTheLastBlock()
{
    fMain &window = *m_window;
    Recorder &recorder = *m_recorder;

    QVERIFY(hover(window, recorder));
    press(1);
    QTRY_COMPARE(recorder.downs, QList<int>{1});
    QCOMPARE(control<PictureBox>(window, "pTemp")->mousePointer(), 99);

    // On the way the block follows the pointer's screen position, not the event's own.
    moveTo({300, 200});
    QCOMPARE(pointerPos(), QPoint(300, 200));
    QTRY_COMPARE(window.captureRect().X1, std::int16_t(300));
    QCOMPARE_RECT(window, 300, 200);

    // Past the bottom-right corner the X server holds the pointer one pixel short of MaxX, MaxY.
    moveTo({1100, 900});
    QCOMPARE(pointerPos(), QPoint(992, 736));
    QTRY_COMPARE(window.captureRect().X1, std::int16_t(992));
    QCOMPARE_RECT(window, 992, 736);
    QCOMPARE(window.cursorPos(), (platform::ScreenPoint{992, 736}));
    QCOMPARE(control<Label>(window, "lTopLeft")->text(), QStringLiteral("992, 736"));
    QCOMPARE(control<PictureBox>(window, "pTemp")->surface(),
             testsupport::patternImage(QRect(992, 736, 32, 32)));
    QCOMPARE(control<PictureBox>(window, "pTemp")->surface(),
             testsupport::readScreen(QRect(992, 736, 32, 32)));

    // The release captures again where the last move left the block.
    control<PictureBox>(window, "pTemp")->setPicture(QImage());
    release(1);
    QTRY_COMPARE(recorder.ups, QList<int>{1});
    QCOMPARE(control<PictureBox>(window, "pTemp")->mousePointer(), 0);
    QCOMPARE_RECT(window, 992, 736);
    QCOMPARE(control<PictureBox>(window, "pTemp")->surface(),
             testsupport::patternImage(QRect(992, 736, 32, 32)));

    // Free again: the pointer goes anywhere, and moves without a button pick nothing.
    moveTo({1020, 760});
    QCOMPARE(pointerPos(), QPoint(1020, 760));
    QVERIFY(hover(window, recorder, {5, 5}));
    QCOMPARE_RECT(window, 992, 736);
}

void DragPickTest::pressAndReleaseWithoutAMove()
{
    fMain &window = *m_window;
    Recorder &recorder = *m_recorder;
    window.setBlockCorner(400, 300);
    QVERIFY(hover(window, recorder));

    press(1);
    QTRY_COMPARE(recorder.downs, QList<int>{1});
    QCOMPARE(control<PictureBox>(window, "pTemp")->mousePointer(), 99);
    testsupport::syncX();
    QCOMPARE_RECT(window, 400, 300);

    control<PictureBox>(window, "pTemp")->setPicture(QImage());
    release(1);
    QTRY_COMPARE(recorder.ups, QList<int>{1});
    QCOMPARE(control<PictureBox>(window, "pTemp")->mousePointer(), 0);
    // One capture, of the rectangle as it was.
    QCOMPARE_RECT(window, 400, 300);
    QCOMPARE(control<Label>(window, "lTopLeft")->text(), QStringLiteral("400, 300"));
    QCOMPARE(control<PictureBox>(window, "pTemp")->surface(),
             testsupport::patternImage(QRect(400, 300, 32, 32)));

    moveTo({1020, 760});
    QCOMPARE(pointerPos(), QPoint(1020, 760));
}

void DragPickTest::buttons_data()
{
    QTest::addColumn<QList<Step>>("steps");
    const QPoint start(200, 150);
    QTest::newRow("right alone does nothing, confines nothing")
        << QList<Step>{{Step::Press, 3, {}, {}, start},
                       {Step::Move, 0, {500, 400}, {500, 400}, start},
                       {Step::Move, 0, {1020, 760}, {1020, 760}, start},
                       {Step::Release, 3, {}, {}, start}};
    QTest::newRow("middle alone does nothing, confines nothing")
        << QList<Step>{{Step::Press, 2, {}, {}, start},
                       {Step::Move, 0, {500, 400}, {500, 400}, start},
                       {Step::Move, 0, {1020, 760}, {1020, 760}, start},
                       {Step::Release, 2, {}, {}, start}};
    QTest::newRow("left and right together pick nothing, the left alone again picks")
        << QList<Step>{{Step::Press, 1, {}, {}, start},
                       {Step::Move, 0, {300, 200}, {300, 200}, {300, 200}},
                       {Step::Press, 3, {}, {}, {300, 200}},
                       {Step::Move, 0, {400, 300}, {400, 300}, {300, 200}},
                       {Step::Move, 0, {1100, 900}, {992, 736}, {300, 200}},
                       {Step::Release, 3, {}, {}, {300, 200}},
                       {Step::Move, 0, {500, 400}, {500, 400}, {500, 400}},
                       {Step::Release, 1, {}, {}, {500, 400}},
                       // No button held: the move goes to the window beneath, not to us.
                       {Step::Move, 0, {1020, 760}, {1020, 760}, {500, 400}, false}};
    QTest::newRow("the right released after the left leaves the pick alone")
        << QList<Step>{{Step::Press, 1, {}, {}, start},
                       {Step::Move, 0, {600, 500}, {600, 500}, {600, 500}},
                       {Step::Press, 3, {}, {}, {600, 500}},
                       {Step::Release, 1, {}, {}, {600, 500}},
                       // Free again although the right is still down; the move goes elsewhere.
                       {Step::Move, 0, {1020, 760}, {1020, 760}, {600, 500}, false},
                       {Step::Release, 3, {}, {}, {600, 500}, false}};
}

void DragPickTest::buttons()
{
    QFETCH(QList<Step>, steps);
    fMain &window = *m_window;
    Recorder &recorder = *m_recorder;
    QVERIFY(hover(window, recorder));

    const QMap<int, int> bits{{1, 1}, {2, 4}, {3, 2}}; // xdotool's numbers, the preview's bits
    int held = 0;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Step &step = steps[i];
        const QByteArray where = QByteArrayLiteral("step ") + QByteArray::number(i);
        switch (step.kind) {
        case Step::Press:
            held |= bits[step.button];
            press(step.button);
            if (step.reachesPreview)
                QTRY_VERIFY2(recorder.downs.contains(bits[step.button]), where.constData());
            break;
        case Step::Release:
            held &= ~bits[step.button];
            release(step.button);
            if (step.reachesPreview)
                QTRY_VERIFY2(recorder.ups.contains(bits[step.button]), where.constData());
            break;
        case Step::Move:
            moveTo(step.to);
            QCOMPARE(pointerPos(), step.pointer);
            // Wait for the move to arrive, then look at what it changed.
            if (step.reachesPreview)
                QTRY_COMPARE(recorder.lastMove, qMakePair(held, step.pointer));
            else
                testsupport::syncX();
            break;
        }
        const fMain::CaptureRect rect = window.captureRect();
        QVERIFY2(rect.X1 == step.rect.x() && rect.Y1 == step.rect.y(), where.constData());
        QCOMPARE(rect.X2, std::int16_t(rect.X1 + 31));
        QCOMPARE(rect.Y2, std::int16_t(rect.Y1 + 31));
        QCOMPARE(control<PictureBox>(window, "pTemp")->mousePointer(), held & 1 ? 99 : 0);
    }
}

void DragPickTest::dragFromAPreviewOutsideTheBounds()
{
    fMain &window = *m_window;
    Recorder &recorder = *m_recorder;
    // The window near the bottom-right corner, part of it beyond the screen, so that the point
    // pressed on the preview lies beyond MaxX and MaxY.
    const QPoint pressed(1005, 750);
    const auto *pTemp = control<PictureBox>(window, "pTemp");
    const QPoint inWindow = pTemp->mapTo(&window, pTemp->contentsRect().topLeft() + QPoint(16, 16));
    place(window, pressed - inWindow, 100, 100);
    QTRY_COMPARE(onPreview(window), pressed);
    testsupport::syncX();

    QVERIFY(hover(window, recorder));
    QCOMPARE(pointerPos(), pressed);
    press(1);
    QTRY_COMPARE(recorder.downs, QList<int>{1});
    // Brought inside at once, before any move of our own.
    QCOMPARE(pointerPos(), QPoint(992, 736));

    moveTo({500, 400});
    QTRY_COMPARE(window.captureRect().X1, std::int16_t(500));
    QCOMPARE_RECT(window, 500, 400);
    QCOMPARE(control<PictureBox>(window, "pTemp")->surface(),
             testsupport::patternImage(QRect(500, 400, 32, 32)));
    moveTo({1100, 900});
    QCOMPARE(pointerPos(), QPoint(992, 736));
    QTRY_COMPARE(window.captureRect().X1, std::int16_t(992));
    QCOMPARE_RECT(window, 992, 736);

    release(1);
    QTRY_COMPARE(recorder.ups, QList<int>{1});
    moveTo({1020, 760});
    QCOMPARE(pointerPos(), QPoint(1020, 760));
    QCOMPARE_RECT(window, 992, 736);
}

void DragPickTest::pointerImage()
{
    fMain &window = *m_window;
    Recorder &recorder = *m_recorder;
    QVERIFY(hover(window, recorder));
    const testsupport::PointerImage before = testsupport::pointerImage();
    QVERIFY(!before.image.isNull());
    QVERIFY(!showsDragPointer());

    press(1);
    QTRY_COMPARE(recorder.downs, QList<int>{1});
    QVERIFY(showsDragPointer());
    // Wherever the pointer goes, not only over the preview or the window.
    for (const QPoint p : {QPoint(600, 450), QPoint(0, 700), QPoint(1100, 900)}) {
        moveTo(p);
        QVERIFY2(showsDragPointer(), qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
    }
    moveTo(onPreview(window));
    QVERIFY(showsDragPointer());

    release(1);
    QTRY_COMPARE(recorder.ups, QList<int>{1});
    QVERIFY(!showsDragPointer());
    QCOMPARE(testsupport::pointerImage().image, before.image);
    moveTo({600, 450});
    QVERIFY(!showsDragPointer());
}

void DragPickTest::pointerHeldByAnotherProgram()
{
    fMain &window = *m_window;
    Recorder &recorder = *m_recorder;

    // A first drag for the pointer image, which is made once and kept.
    QVERIFY(hover(window, recorder));
    press(1);
    QTRY_COMPARE(recorder.downs, QList<int>{1});
    release(1);
    QTRY_COMPARE(recorder.ups, QList<int>{1});
    testsupport::syncX();
    const QList<Window> windowsBefore = rootChildren();

    // Another client takes the pointer. Input then goes to that client, so the preview's events
    // are given to the handlers as the preview would report them; the pointer itself still moves
    // by real input and is read from the X server.
    Display *other = XOpenDisplay(nullptr);
    QVERIFY(other);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    const Window holder = XCreateWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, InputOnly,
                                        CopyFromParent, CWOverrideRedirect, &attrs);
    XMapWindow(other, holder);
    XSync(other, False);
    QCOMPARE(XGrabPointer(other, holder, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                          GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
             GrabSuccess);
    XSync(other, False);
    const QList<Window> withHolder = rootChildren();

    moveTo({1010, 760}); // outside DragClip
    window.pTemp_MouseDown(1, 0, 16, 16);
    testsupport::syncX();
    QCOMPARE(control<PictureBox>(window, "pTemp")->mousePointer(), 99);
    QCOMPARE(pointerPos(), QPoint(1010, 760)); // not brought inside: nothing confines it
    moveTo({1020, 700});
    QCOMPARE(pointerPos(), QPoint(1020, 700));
    window.pTemp_MouseMove(1, 0, 16, 16);
    QCOMPARE_RECT(window, 1020, 700);
    QCOMPARE(control<PictureBox>(window, "pTemp")->surface(),
             testsupport::patternOnScreen(QRect(1020, 700, 32, 32)));
    window.pTemp_MouseUp(1, 0, 16, 16);
    testsupport::syncX();
    QCOMPARE(control<PictureBox>(window, "pTemp")->mousePointer(), 0);
    QCOMPARE_RECT(window, 1020, 700);
    QCOMPARE(rootChildren(), withHolder);

    // The other client still holds the pointer: we did not take it from under it.
    Display *third = XOpenDisplay(nullptr);
    QVERIFY(third);
    QCOMPARE(XGrabPointer(third, DefaultRootWindow(third), False, ButtonPressMask, GrabModeAsync,
                          GrabModeAsync, None, None, CurrentTime),
             AlreadyGrabbed);
    XCloseDisplay(third);

    XUngrabPointer(other, CurrentTime);
    XDestroyWindow(other, holder);
    XCloseDisplay(other);
    testsupport::syncX();
    QCOMPARE(rootChildren(), windowsBefore);

    // Once it lets go, the next drag is confined as ever.
    QVERIFY(hover(window, recorder));
    press(1);
    QTRY_COMPARE(recorder.downs, (QList<int>{1, 1}));
    moveTo({1100, 900});
    QCOMPARE(pointerPos(), QPoint(992, 736));
    QTRY_COMPARE(window.captureRect().X1, std::int16_t(992));
    QVERIFY(showsDragPointer());
    release(1);
    QTRY_COMPARE(recorder.ups, (QList<int>{1, 1}));
    moveTo({1020, 760});
    QCOMPARE(pointerPos(), QPoint(1020, 760));
}

QTEST_MAIN(DragPickTest)
#include "tst_dragpick.moc"
