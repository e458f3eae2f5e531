// SPDX-License-Identifier: MIT
// The magnifier on a wlroots compositor (headless sway, one 1024 x 768 output), over another client
// that shows the test pattern full-screen: the copies, the zoomed view and the probe read the
// screen pixel for pixel; auto refresh follows a client that changes; a drag with real pointer
// input picks the block; other programs paste what the program copied. The session places the
// window at (640, 400), which a Wayland client cannot do itself.
#include "controls.h"
#include "filedialog.h"
#include "fmain.h"
#include "label.h"
#include "pattern.h"
#include "picturebox.h"
#include "tools.h"
#include "wltools.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <algorithm>

namespace {

constexpr QPoint WindowPlace(640, 400);
constexpr QSize Screen(1024, 768);

// The pattern in `area` as the screen shows it: black beyond the screen.
QImage expectedPattern(const QRect &area)
{
    return testsupport::patternOnScreen(area, Screen);
}

// Which of the blocks with their corners at `corners` `picture` shows, judged by its rows from
// `fromRow` on (those above may change); -1 for none.
int whichBlock(const QImage &picture, const QList<QPoint> &corners, int fromRow = 0)
{
    for (int i = 0; i < corners.size(); ++i) {
        const QRect rows(0, fromRow, 32, 32 - fromRow);
        if (picture.copy(rows) == expectedPattern(QRect(corners[i], QSize(32, 32))).copy(rows))
            return i;
    }
    return -1;
}

std::int32_t colourValue(QRgb rgb)
{
    return std::int32_t(qRed(rgb)) | std::int32_t(qGreen(rgb)) << 8 | std::int32_t(qBlue(rgb)) << 16;
}

} // namespace

class WaylandWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void copiesAndProbesTheBlock_data();
    void copiesAndProbesTheBlock();
    void aClickWhereThePointerCameBackCopiesWhatIsThereNow();
    void autoRefreshFollowsAClientThatChanges();
    void aKeyOverAChangingBlockShowsTheNewBlockNext();
    void keysAndReadsNeverEndOnAnOlderBlock_data();
    void keysAndReadsNeverEndOnAnOlderBlock();
    void aGrabAfterAnUnreportedChangeShowsIt_data();
    void aGrabAfterAnUnreportedChangeShowsIt();
    void dragPicksTheBlock_data();
    void dragPicksTheBlock();
    void dragFromAWindowAtAHalfPixel_data();
    void dragFromAWindowAtAHalfPixel();
    void aClickRightAfterADragReachesTheWindowUnderIt();
    void keepsWhatWaylandCannotDo();
    void followingIsNotOfferedWhereThePointerIsNotTold();
    // With a second output beside the first, at scale 2 (it stays to the end).
    void dragCarriesTheBlockOntoTheOtherOutput_data();
    void dragCarriesTheBlockOntoTheOtherOutput();
    void keysReachTheLayoutsFarEdges_data();
    void keysReachTheLayoutsFarEdges();

private:
    // Adds the second output right of the first and shows the pattern on it, once.
    bool addSecondOutput();
    // What the outputs show in `area` (device pixels of the layout), as another program reads
    // them; black where no output is.
    QImage screenPixels(const QRect &area) const;
    // Where the preview's block lies now, once its read of the screen is shown, and the block as
    // Copy Icon gives it to another program: both must be what the screen shows there.
    void checkBlockAsTheScreenShowsIt();
    void setCorner(int x, int y) { m_window->setBlockCorner(std::int16_t(x), std::int16_t(y)); }
    QPoint corner() const { return {m_window->captureRect().X1, m_window->captureRect().Y1}; }
    template <typename T>
    T *control(const char *name) const { return testsupport::control<T>(*m_window, name); }
    // Where a point of `widget` lies on the screen.
    QPoint onScreen(const QWidget *widget, QPoint pos) const
    {
        return m_place + widget->mapTo(m_window.get(), pos);
    }
    // Moves the window (a compositor's command: the client cannot) and waits until it is there.
    bool moveWindow(const QString &where);
    void drag(const QPoint &start, const QPoint &motion, const QPoint &picked);
    QImage preview() const
    {
        return control<PictureBox>("pTemp")->surface().convertToFormat(QImage::Format_RGB32);
    }
    // A key as the window's focused control receives it from the compositor.
    void pressKey(Qt::Key key)
    {
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused && focused->window() == m_window.get() ? focused : m_window.get(), key);
    }
    // Every picture the preview takes from now on, until the returned connection goes.
    QMetaObject::Connection recordPreviews(QList<QImage> *pictures)
    {
        return connect(control<PictureBox>("pTemp"), &PictureBox::surfaceChanged, this,
                       [this, pictures] { pictures->append(preview()); });
    }

    testsupport::LineProcess m_fixture;   // the pattern, full-screen
    testsupport::LineProcess m_secondFixture;   // the pattern over the second output
    bool m_secondOutput = false;
    testsupport::VirtualPointer m_pointer;
    testsupport::StandingKeyboard m_keyboard;
    std::unique_ptr<fMain> m_window;
    QPoint m_place = WindowPlace;   // where the compositor shows the window, rounded to whole pixels
};

bool WaylandWindowTest::moveWindow(const QString &where)
{
    const QList<QRect> before = testsupport::swayWindows(QStringLiteral("specklet"));
    if (!testsupport::swaymsg({QStringLiteral("[pid=%1]").arg(QCoreApplication::applicationPid()),
                               QStringLiteral("move position ") + where}))
        return false;
    QList<QRect> now;
    for (int i = 0; i < 100; ++i) {
        now = testsupport::swayWindows(QStringLiteral("specklet"));
        if (!now.isEmpty() && now != before)
            break;
        QTest::qWait(20);
    }
    if (now.isEmpty())
        return false;
    m_place = now.value(0).topLeft();
    return true;
}

void WaylandWindowTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    // The compositor knows the window by its desktop file name, as it knows the installed program.
    QGuiApplication::setDesktopFileName(QStringLiteral("specklet"));
    QVERIFY(m_fixture.start(QStringLiteral(SPECKLET_FIXTURE_PATH), {QStringLiteral("--backdrop")}));
    QVERIFY(m_pointer.start(QStringLiteral(SPECKLET_WLPOINTER_PATH), Screen));
    // The pointer and a keyboard are there before the window, as on a desktop.
    QVERIFY(m_keyboard.start());
    m_window = std::make_unique<fMain>();
    QCOMPARE(platform::desktop().screenSize(), Screen);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE_WITH_TIMEOUT(testsupport::swayWindows(QStringLiteral("specklet")).value(0).topLeft(),
                              WindowPlace, 10000);
    // Sway decorates windows itself (if told to, with a border alone): the window draws no title
    // bar of its own, and Qt none either.
    QVERIFY(!m_window->findChild<QWidget *>(QStringLiteral("titleStrip")));
    QCOMPARE(m_window->windowHandle()->frameMargins(), QMargins());
    // The pattern is on the screen once a grab shows it.
    init();
    setCorner(100, 80);
    QTRY_COMPARE_WITH_TIMEOUT((m_window->CaptureIt(), preview()), expectedPattern({100, 80, 32, 32}), 10000);
}

void WaylandWindowTest::init()
{
    // A compositor that draws the pointer itself (as a headless one does) draws it into what is
    // read, as it does into every screenshot: it waits over the window, away from every block.
    QVERIFY(m_pointer.moveTo(onScreen(control<Label>("lHeightWidth"), QPoint(4, 4))));
    QTRY_VERIFY(m_window->underMouse());
}

void WaylandWindowTest::cleanupTestCase()
{
    m_window.reset();
}

void WaylandWindowTest::copiesAndProbesTheBlock_data()
{
    QTest::addColumn<QPoint>("block");
    QTest::addColumn<int>("zoom");
    QTest::newRow("zoom 0") << QPoint(100, 80) << 0;
    QTest::newRow("zoom 8") << QPoint(100, 80) << 8;
    QTest::newRow("zoom 15") << QPoint(100, 80) << 15;
    QTest::newRow("one past the last block, black beyond the screen") << QPoint(993, 737) << 0;
}

void WaylandWindowTest::copiesAndProbesTheBlock()
{
    QFETCH(QPoint, block);
    QFETCH(int, zoom);
    setCorner(block.x(), block.y());
    control<QScrollBar>("vZoom")->setValue(zoom);
    m_window->CaptureIt();
    const QImage expected = expectedPattern(QRect(block, QSize(32, 32)));
    // The compositor's answer comes with its next frame, while the event loop runs.
    QTRY_COMPARE(preview(), expected);
    const QImage view = testsupport::zoomedView(expected, zoom);
    QCOMPARE(control<PictureBox>("pView")->surface().convertToFormat(QImage::Format_RGB32), view);

    // The probe under the real pointer, then a click that copies its value for other programs.
    auto *pView = control<PictureBox>("pView");
    const QPoint drawing = pView->contentsRect().topLeft();
    for (const QPoint at : {QPoint(0, 0), QPoint(70, 45), QPoint(127, 127)}) {
        QVERIFY(m_pointer.moveTo(onScreen(pView, drawing + at)));
        QTRY_COMPARE(m_window->colourValue()[2], QString::number(colourValue(view.pixel(at))));
    }
    QVERIFY(m_pointer.press() && m_pointer.release());
    const QString copied = m_window->colourValue()[std::size_t(m_window->colourState())];
    QTRY_COMPARE(QString::fromUtf8(testsupport::wlPaste(QStringLiteral("text/plain;charset=utf-8"))), copied);

    // Copy Icon: the block at true size, as another program pastes it.
    m_window->mnuCopy_Click();
    QImage pasted;
    QTRY_VERIFY((pasted = QImage::fromData(testsupport::wlPaste(QStringLiteral("image/png")), "PNG"),
                 !pasted.isNull()));
    QCOMPARE(pasted.convertToFormat(QImage::Format_RGB32), expected);
}

void WaylandWindowTest::aClickWhereThePointerCameBackCopiesWhatIsThereNow()
{
    testsupport::selectColourFormat(*m_window, 2);   // LONG: the value is the colour's number
    setCorner(100, 80);
    control<QScrollBar>("vZoom")->setValue(0);
    m_window->CaptureIt();
    QTRY_COMPARE(preview(), expectedPattern({100, 80, 32, 32}));
    auto *pView = control<PictureBox>("pView");
    const QPoint at = pView->contentsRect().topLeft() + QPoint(70, 45);
    QVERIFY(m_pointer.moveTo(onScreen(pView, at)));
    const QString before = QString::number(colourValue(testsupport::zoomedView(expectedPattern({100, 80, 32, 32}), 0).pixel(70, 45)));
    QTRY_COMPARE(m_window->colourValue()[2], before);

    // The pointer leaves the window in one jump, the view comes to show another block meanwhile,
    // and the pointer jumps back to the same place: the compositor then tells the window that the
    // pointer entered there, and of no move. The click there copies the colour the view shows
    // there now, as it does wherever the pointer had to move to get there.
    QVERIFY(m_pointer.moveTo(QPoint(20, 20)));
    QTRY_VERIFY(!m_window->underMouse());
    setCorner(101, 80);
    m_window->CaptureIt();
    const QImage block = expectedPattern({101, 80, 32, 32});
    QTRY_COMPARE(preview(), block);
    QVERIFY(m_pointer.moveTo(onScreen(pView, at)));
    QTRY_VERIFY(m_window->underMouse());
    QVERIFY(m_pointer.press() && m_pointer.release());
    const QString now = QString::number(colourValue(testsupport::zoomedView(block, 0).pixel(70, 45)));
    QVERIFY(now != before);
    QTRY_COMPARE(QString::fromUtf8(testsupport::wlPaste(QStringLiteral("text/plain;charset=utf-8"))), now);
}

void WaylandWindowTest::autoRefreshFollowsAClientThatChanges()
{
    setCorner(200, 200);
    control<QScrollBar>("vZoom")->setValue(0);
    m_window->mnuAutoRefresh_Click();
    QVERIFY(m_window->isAutoRefresh());
    const auto restore = qScopeGuard([&] {
        m_window->mnuAutoRefresh_Click();
        m_fixture.send("pattern");
    });
    // Over a still screen the compositor completes no copy, so nothing is read and the timer
    // rests: a grab to start from, then none (each grab replaces the preview's picture). The
    // window's own first drawing of the block changes the output, which wlroots reports as a
    // change anywhere on it: one more read follows, and finds the block as it was.
    const auto restsFor300ms = [&] {
        const qint64 before = control<PictureBox>("pTemp")->picture().cacheKey();
        QTest::qWait(300);
        return !control<QTimer>("tmrRefresh")->isActive()
            && control<PictureBox>("pTemp")->picture().cacheKey() == before;
    };
    QTRY_VERIFY_WITH_TIMEOUT(restsFor300ms(), 5000);
    QCOMPARE(preview(), expectedPattern(QRect(200, 200, 32, 32)));
    QVERIFY(restsFor300ms());
    // Nothing but the refresh timer grabs meanwhile.
    for (const QColor colour : {QColor(0x33, 0x66, 0x99), QColor(0x99, 0x66, 0x33)}) {
        QVERIFY(m_fixture.send("colour " + colour.name().mid(1).toLatin1()));
        QTRY_COMPARE(QColor(preview().pixel(0, 0)), colour);
        QCOMPARE(QColor(preview().pixel(31, 31)), colour);
        QTRY_COMPARE(QColor(control<PictureBox>("pView")->surface().pixel(64, 64)), colour);
    }
}

void WaylandWindowTest::aKeyOverAChangingBlockShowsTheNewBlockNext()
{
    // Auto Refresh over a block whose top rows change with every frame: a read of the block is
    // nearly always under way. After a key the next picture is of the block where the key put it,
    // never the one under way when it was pressed.
    QTRY_VERIFY(m_window->isActiveWindow());
    setCorner(300, 300);
    control<QScrollBar>("vZoom")->setValue(0);
    QVERIFY(m_fixture.send("changing 300 300 40 6"));
    m_window->mnuAutoRefresh_Click();
    const auto restore = qScopeGuard([&] {
        m_window->mnuAutoRefresh_Click();
        m_fixture.send("pattern");
    });
    for (int key = 1; key <= 6; ++key) {
        const QList<QPoint> blocks = {QPoint(300 + key - 1, 300), QPoint(300 + key, 300)};
        QTRY_COMPARE(whichBlock(preview(), blocks, 6), 0);
        // The reads go on while the screen changes.
        QList<QImage> shown;
        {
            const QMetaObject::Connection recording = recordPreviews(&shown);
            QTRY_VERIFY(shown.size() >= 2);
            disconnect(recording);
        }
        shown.clear();
        const QMetaObject::Connection recording = recordPreviews(&shown);
        pressKey(Qt::Key_Right);
        QCOMPARE(corner(), blocks[1]);
        QTRY_VERIFY(!shown.isEmpty());
        disconnect(recording);
        QCOMPARE(whichBlock(shown.first(), blocks, 6), 1);
    }
}

void WaylandWindowTest::keysAndReadsNeverEndOnAnOlderBlock_data()
{
    // Each step: a key (">" right, "v" down), "read" (the event loop runs until the preview shows
    // the block where the keys put it) or "copy" (Copy Icon).
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("key, read, key") << QStringList{">", "read", ">"};
    QTest::newRow("keys before any read comes") << QStringList{">", "v", ">", "v"};
    QTest::newRow("key, copy, key") << QStringList{">", "copy", "v"};
    QTest::newRow("key, copy, key, copy") << QStringList{"v", "copy", ">", "copy"};
}

void WaylandWindowTest::keysAndReadsNeverEndOnAnOlderBlock()
{
    QFETCH(QStringList, steps);
    // As a first run has it: Auto Refresh off, each key reads the block once.
    QVERIFY(!m_window->isAutoRefresh());
    QTRY_VERIFY(m_window->isActiveWindow());
    setCorner(400, 200);
    m_window->CaptureIt();
    QTRY_COMPARE(preview(), expectedPattern(QRect(400, 200, 32, 32)));
    QList<QPoint> blocks = {corner()};
    QList<QImage> shown;
    const QMetaObject::Connection recording = recordPreviews(&shown);
    const auto stop = qScopeGuard([&] { disconnect(recording); });
    for (const QString &step : steps) {
        if (step == QLatin1String(">") || step == QLatin1String("v")) {
            pressKey(step == QLatin1String(">") ? Qt::Key_Right : Qt::Key_Down);
            blocks.append(corner());
        } else if (step == QLatin1String("read")) {
            QTRY_COMPARE(preview(), expectedPattern(QRect(blocks.last(), QSize(32, 32))));
        } else {
            // What is copied is what the preview shows, and that is the block where it is now.
            m_window->mnuCopy_Click();
            QCOMPARE(preview(), expectedPattern(QRect(blocks.last(), QSize(32, 32))));
            QImage pasted;
            QTRY_VERIFY((pasted = QImage::fromData(testsupport::wlPaste(QStringLiteral("image/png")), "PNG"),
                         !pasted.isNull() && pasted.convertToFormat(QImage::Format_RGB32) == preview()));
        }
    }
    QTRY_COMPARE(preview(), expectedPattern(QRect(blocks.last(), QSize(32, 32))));
    // A while longer: no read still on its way brings an older block back.
    QTest::qWait(100);
    QCOMPARE(preview(), expectedPattern(QRect(blocks.last(), QSize(32, 32))));
    // Every picture shown was of a block the keys went to, each no older than the one before.
    int last = 0;
    for (const QImage &picture : shown) {
        const int block = whichBlock(picture, blocks);
        QVERIFY2(block >= last, qPrintable(QStringLiteral("block %1 after block %2").arg(block).arg(last)));
        last = block;
    }
}

void WaylandWindowTest::aGrabAfterAnUnreportedChangeShowsIt_data()
{
    QTest::addColumn<QString>("then");   // what is done right after the grab
    QTest::newRow("the views") << QString();
    QTest::newRow("Copy Icon") << QStringLiteral("copy");
    QTest::newRow("Save Icon As") << QStringLiteral("save");
}

void WaylandWindowTest::aGrabAfterAnUnreportedChangeShowsIt()
{
    QFETCH(QString, then);
    // As on a first run, Auto Refresh off: nothing tells the program that a window redraws the
    // block (nor that the pointer, which the compositor draws into each copy, moves over it).
    QVERIFY(!m_window->isAutoRefresh());
    setCorner(500, 300);
    control<QScrollBar>("vZoom")->setValue(0);
    m_window->CaptureIt();
    QTRY_COMPARE(preview(), expectedPattern(QRect(500, 300, 32, 32)));
    const auto restore = qScopeGuard([&] { m_fixture.send("pattern"); });

    // A grab of the same block, on a program too busy to take the answer in: the compositor's
    // question of a buffer is answered (the event loop turns once), it copies the block from its
    // next frame, and its answer waits in the socket while a window redraws the block.
    m_window->CaptureIt();
    QThread::msleep(50);
    QCoreApplication::processEvents();
    QThread::msleep(50);
    const QColor colour(0x33, 0x66, 0x99);
    QVERIFY(m_fixture.sendWhileBusy("colour " + colour.name().mid(1).toLatin1()));
    QThread::msleep(50);
    // Asked for again now, the block comes as the screen shows it now, and so does what is copied
    // or saved of it right after.
    QImage filled(32, 32, QImage::Format_RGB32);
    filled.fill(colour);
    m_window->CaptureIt();
    if (then == QLatin1String("copy")) {
        m_window->mnuCopy_Click();
        QImage pasted;
        QTRY_VERIFY((pasted = QImage::fromData(testsupport::wlPaste(QStringLiteral("image/png")), "PNG"),
                     !pasted.isNull()));
        QCOMPARE(pasted.convertToFormat(QImage::Format_RGB32), filled);
    } else if (then == QLatin1String("save")) {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("block.png"));
        testsupport::answerFileDialog(this, file);
        m_window->mnuSaveIcon_Click();
        // The dialog had the pointer while the window did not take it: it leaves, so that the next
        // move brings it into the window as a user's does.
        QVERIFY(m_pointer.moveTo(QPoint(20, 20)));
        QCOMPARE(QImage(file, "PNG").convertToFormat(QImage::Format_RGB32), filled);
    }
    QTRY_COMPARE(preview(), filled);
}

void WaylandWindowTest::dragPicksTheBlock_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("motion");
    QTest::addColumn<QPoint>("picked");
    // The compositor tells a client only how far the pointer went: during the drag the block
    // moves as far (at release it settles under the pointer, see drag()).
    QTest::newRow("down and right") << QPoint(300, 300) << QPoint(150, 100) << QPoint(450, 400);
    QTest::newRow("up and left") << QPoint(300, 300) << QPoint(-120, -77) << QPoint(180, 223);
    QTest::newRow("stops at the last block") << QPoint(900, 700) << QPoint(200, 200) << QPoint(992, 736);
    QTest::newRow("stops at the top-left") << QPoint(100, 100) << QPoint(-200, -200) << QPoint(0, 0);
    // Over the window's own labels, left of the preview: the block shows them.
    QTest::newRow("ending inside the window") << QPoint(300, 300) << QPoint(-123, -15) << QPoint(177, 285);
    // The pointer stops at the screen's corner, 250 and 332 pixels on from the press at (773, 435):
    // the block settles where a whole block fits.
    QTest::newRow("ending at the screen's bottom-right corner") << QPoint(100, 100) << QPoint(400, 400)
                                                                 << QPoint(350, 432);
    QTest::newRow("press and release") << QPoint(300, 300) << QPoint(0, 0) << QPoint(300, 300);
}

void WaylandWindowTest::dragPicksTheBlock()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, motion);
    QFETCH(QPoint, picked);
    drag(start, motion, picked);
}

void WaylandWindowTest::drag(const QPoint &start, const QPoint &motion, const QPoint &picked)
{
    setCorner(start.x(), start.y());
    m_window->CaptureIt();
    auto *pTemp = control<PictureBox>("pTemp");
    const QPoint pressed = onScreen(pTemp, pTemp->rect().center());
    QVERIFY(m_pointer.moveTo(pressed));
    QVERIFY(m_pointer.press());
    QTRY_COMPARE(pTemp->cursor().shape(), Qt::BitmapCursor);   // the frame shows during the drag
    // Beyond the window the moves keep coming, to the preview that took the press.
    for (int step = 1; step <= 4; ++step)
        QVERIFY(m_pointer.moveBy(motion / 4));
    QVERIFY(m_pointer.moveBy(motion - 4 * (motion / 4)));
    QTRY_COMPARE(corner(), picked);
    QCOMPARE(control<Label>("lTopLeft")->caption(), QStringLiteral("%1, %2").arg(picked.x()).arg(picked.y()));
    QVERIFY(m_pointer.release());
    QTRY_COMPARE(pTemp->cursor().shape(), Qt::ArrowCursor);
    // Let go, the block settles where a drag on X11 leaves it: its corner under the pointer (which
    // the compositor keeps on the screen), where a whole block fits. A press and release without a
    // move leaves it where it was.
    const QPoint pointer(std::clamp(pressed.x() + motion.x(), 0, Screen.width() - 1),
                         std::clamp(pressed.y() + motion.y(), 0, Screen.height() - 1));
    const QPoint settled = motion.isNull() ? picked
                                           : QPoint(std::min(pointer.x(), Screen.width() - 32),
                                                    std::min(pointer.y(), Screen.height() - 32));
    QTRY_COMPARE(corner(), settled);
    QCOMPARE(control<Label>("lTopLeft")->caption(), QStringLiteral("%1, %2").arg(settled.x()).arg(settled.y()));
    // And there it stays.
    QTest::qWait(150);
    QCOMPARE(corner(), settled);
    // The compositor draws the pointer into what is read, and it was let go on the block: back in
    // the window, off the block, the preview and Copy Icon show what the screen shows there
    // without it, as the compositor's own screenshot has it. Let go over the window itself, the
    // pointer never leaves the window: it moves away from the block within it (to the window's
    // corner farthest from it), and stays there. On the way it stops just up and left of the
    // block, where its hot spot is off the block but the arrow drawn from it is not: a read there
    // would keep part of the arrow.
    const QRect window(m_place, m_window->frameGeometry().size());
    const QRect block(settled, QSize(32, 32));
    if (window.contains(pointer)) {
        const QPoint nearBlock = settled - QPoint(6, 6);
        if (window.contains(nearBlock) && !motion.isNull()) {
            QVERIFY(m_pointer.moveTo(nearBlock));
            QTest::qWait(100);
        }
        const QRect inside = window.adjusted(8, 8, -8, -8);
        const QPoint away(block.center().x() < window.center().x() ? inside.right() : inside.left(),
                          block.center().y() < window.center().y() ? inside.bottom() : inside.top());
        QVERIFY(!block.adjusted(-48, -48, 0, 0).contains(away));
        QVERIFY(m_pointer.moveTo(away));
    } else {
        init();
    }
    const QImage expected = testsupport::grimShot(block);
    QCOMPARE(expected.size(), block.size());
    if (!block.intersects(window))
        QCOMPARE(expected, expectedPattern(block));
    QTRY_COMPARE(preview(), expected);
    m_window->mnuCopy_Click();
    QImage pasted;
    QTRY_VERIFY((pasted = QImage::fromData(testsupport::wlPaste(QStringLiteral("image/png")), "PNG"),
                 !pasted.isNull() && pasted.convertToFormat(QImage::Format_RGB32) == expected));
}

void WaylandWindowTest::aClickRightAfterADragReachesTheWindowUnderIt()
{
    // What finds the pointer at the release is gone before the next click: one at once after the
    // block settled, with the pointer where it was let go, reaches the window under it (not
    // nothing, as it would if the compositor were left with no window under the pointer).
    auto *pTemp = control<PictureBox>("pTemp");
    auto *pView = control<PictureBox>("pView");
    QTRY_VERIFY(m_window->isActiveWindow());
    setCorner(200, 200);
    m_window->CaptureIt();
    bool cleared = false;
    testsupport::runTool(QStringLiteral("wl-copy"), {QStringLiteral("--clear")}, &cleared);
    QVERIFY(cleared);
    // Ending over the zoomed view: the click copies its readout, as another program pastes it.
    const QPoint pressed = onScreen(pTemp, pTemp->rect().center());
    const QPoint overView = onScreen(pView, pView->rect().center());
    const auto readout = [this] { return m_window->colourValue()[std::size_t(m_window->colourState())]; };
    QVERIFY(m_pointer.moveTo(overView));
    QTRY_VERIFY(!readout().isEmpty());
    QVERIFY(m_pointer.moveTo(pressed));
    QVERIFY(m_pointer.press());
    QVERIFY(m_pointer.moveBy(overView - pressed));
    QVERIFY(m_pointer.release());
    // The block settles once the program knows where the pointer was let go; the click follows at
    // once, the pointer not moved.
    QTRY_COMPARE(corner(), overView);
    QVERIFY(m_pointer.press() && m_pointer.release());
    QTRY_COMPARE(QString::fromUtf8(testsupport::wlPaste(QStringLiteral("text/plain;charset=utf-8"))), readout());

    // Ending over another program's window (the pattern behind): the click there gives that window
    // the keyboard, which this one loses.
    const QPoint outside(300, 200);
    QVERIFY(m_pointer.moveTo(pressed));
    QVERIFY(m_pointer.press());
    QVERIFY(m_pointer.moveBy(outside - pressed));
    QVERIFY(m_pointer.release());
    QTRY_COMPARE(corner(), outside);
    QVERIFY(m_pointer.press() && m_pointer.release());
    QTRY_VERIFY(!m_window->isActiveWindow());
    QVERIFY(m_pointer.click(onScreen(control<Label>("lHeightWidth"), QPoint(4, 4))));
    QTRY_VERIFY(m_window->isActiveWindow());
}

void WaylandWindowTest::dragFromAWindowAtAHalfPixel_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("motion");
    QTest::addColumn<QPoint>("picked");
    // Where the compositor centres the window (as it does any new floating window), its corner
    // lies half-way between two pixels, and so does every position the window is told: the block
    // still moves exactly as far as the pointer, on either side of the window.
    QTest::newRow("ending left of the window") << QPoint(600, 300) << QPoint(-480, 0) << QPoint(120, 300);
    QTest::newRow("ending above the window") << QPoint(600, 400) << QPoint(0, -300) << QPoint(600, 100);
    QTest::newRow("ending left of and above the window") << QPoint(600, 400) << QPoint(-300, -250)
                                                         << QPoint(300, 150);
    QTest::newRow("ending right of and below the window") << QPoint(300, 200) << QPoint(350, 280)
                                                          << QPoint(650, 480);
}

void WaylandWindowTest::dragFromAWindowAtAHalfPixel()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, motion);
    QFETCH(QPoint, picked);
    QVERIFY(moveWindow(QStringLiteral("center")));
    const auto restore = qScopeGuard([&] {
        QVERIFY(moveWindow(QStringLiteral("%1 %2").arg(WindowPlace.x()).arg(WindowPlace.y())));
        QCOMPARE(m_place, WindowPlace);
    });
    // (1024 - width) / 2 and (768 - height) / 2, which are odd for this window's size.
    QCOMPARE(m_place, QPoint((Screen.width() - m_window->frameGeometry().width()) / 2,
                             (Screen.height() - m_window->frameGeometry().height()) / 2));
    drag(start, motion, picked);
}

void WaylandWindowTest::followingIsNotOfferedWhereThePointerIsNotTold()
{
    // A wlroots compositor tells no client where the pointer is: the item says so and does nothing.
    auto *follow = control<QAction>("mnuFollow");
    QVERIFY(!follow->isEnabled());
    QCOMPARE(follow->text(), QStringLiteral("&Follow the pointer (the compositor does not tell where the pointer is)"));
    follow->trigger();
    m_window->mnuFollow_Click();
    QVERIFY(!m_window->isFollowingPointer());
    QVERIFY(!follow->isChecked());
}

void WaylandWindowTest::keepsWhatWaylandCannotDo()
{
    // The real program, with settings written on an X11 desktop: a place that a Wayland client
    // cannot take, and On top, which it cannot have. Closed by the compositor, it keeps both for a
    // desktop that can, instead of the place Qt makes up.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QString file = config.filePath(QStringLiteral("Specklet/Specklet.conf"));
    {
        QSettings stored(file, QSettings::IniFormat);
        stored.beginGroup(QStringLiteral("Settings"));
        stored.setValue(QStringLiteral("Top"), QStringLiteral("4500"));
        stored.setValue(QStringLiteral("Left"), QStringLiteral("3015"));
        stored.setValue(QStringLiteral("OnTop"), QStringLiteral("True"));
        stored.setValue(QStringLiteral("X1"), QStringLiteral("300"));
        stored.setValue(QStringLiteral("Y1"), QStringLiteral("200"));
        stored.setValue(QStringLiteral("X2"), QStringLiteral("331"));
        stored.setValue(QStringLiteral("Y2"), QStringLiteral("231"));
    }
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QStringLiteral(SPECKLET_APP_PATH), {});
    QVERIFY(app.waitForStarted());
    // Two windows of the same name now: ours, and the program's, placed by the same rule.
    QTRY_COMPARE_WITH_TIMEOUT(testsupport::swayWindows(QStringLiteral("specklet")).size(), 2, 10000);
    QVERIFY(testsupport::swaymsg({QStringLiteral("[pid=%1]").arg(app.processId()), QStringLiteral("kill")}));
    QVERIFY(app.waitForFinished(10000));
    QCOMPARE(app.exitCode(), 0);

    QSettings stored(file, QSettings::IniFormat);
    stored.beginGroup(QStringLiteral("Settings"));
    QCOMPARE(stored.value(QStringLiteral("Top")).toString(), QStringLiteral("4500"));
    QCOMPARE(stored.value(QStringLiteral("Left")).toString(), QStringLiteral("3015"));
    QCOMPARE(stored.value(QStringLiteral("OnTop")).toString(), QStringLiteral("True"));
    QCOMPARE(stored.value(QStringLiteral("X1")).toString(), QStringLiteral("300"));
}

namespace {

// The outputs in the layout's device pixels: the second, at scale 2, starts where the first one's
// device pixels end.
const QRect FirstOutput(0, 0, 1024, 768);
const QRect SecondOutput(1024, 0, 640, 480);
const QSize LogicalLayout(1024 + 320, 768);

} // namespace

bool WaylandWindowTest::addSecondOutput()
{
    if (m_secondOutput)
        return true;
    if (!testsupport::swaymsg({QStringLiteral("create_output")})
        || !testsupport::swaymsg({QStringLiteral("--"), QStringLiteral("output"), QStringLiteral("HEADLESS-2"),
                                  QStringLiteral("mode"), QStringLiteral("--custom"), QStringLiteral("640x480@60Hz"),
                                  QStringLiteral("position"), QStringLiteral("1024"), QStringLiteral("0"),
                                  QStringLiteral("scale"), QStringLiteral("2")}))
        return false;
    // The pattern in the second output's own device pixels, in a window that opens there.
    if (!testsupport::swaymsg({QStringLiteral("focus"), QStringLiteral("output"), QStringLiteral("HEADLESS-2")})
        || !m_secondFixture.start(QStringLiteral(SPECKLET_FIXTURE_PATH),
                                  {QStringLiteral("--backdrop"), QStringLiteral("--device-pixels")})
        || !testsupport::swaymsg({QStringLiteral("[pid=%1]").arg(QCoreApplication::applicationPid()),
                                  QStringLiteral("focus")})
        || !m_pointer.setLayout(LogicalLayout))
        return false;
    m_secondOutput = true;
    // Drawn once more at the output's scale after it first came up at 1: the output shows the
    // pattern in its device pixels once grim reads it so.
    const QImage pattern = testsupport::patternImage(QRect(QPoint(0, 0), SecondOutput.size()));
    return QTest::qWaitFor([] { return platform::desktop().screenSize() == (FirstOutput | SecondOutput).size(); }, 5000)
           && QTest::qWaitFor([&] { return testsupport::grimOutput(QStringLiteral("HEADLESS-2")) == pattern; }, 10000)
           && QTest::qWaitFor([this] { return m_window->isActiveWindow(); }, 5000);
}

QImage WaylandWindowTest::screenPixels(const QRect &area) const
{
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (const auto &[name, output] : {std::pair{QStringLiteral("HEADLESS-1"), FirstOutput},
                                      std::pair{QStringLiteral("HEADLESS-2"), SecondOutput}}) {
        const QRect part = area.intersected(output);
        if (part.isEmpty())
            continue;
        const QImage shown = testsupport::grimOutput(name);
        if (shown.size() != output.size())
            return {};
        painter.drawImage(part.topLeft() - area.topLeft(), shown, part.translated(-output.topLeft()));
    }
    return image;
}

void WaylandWindowTest::checkBlockAsTheScreenShowsIt()
{
    // The pointer comes back into the window, off the block it was let go on (the compositor
    // draws it into every read).
    init();
    const QRect block(corner(), QSize(32, 32));
    QTRY_COMPARE(preview(), screenPixels(block));
    m_window->mnuCopy_Click();
    QImage pasted;
    QTRY_VERIFY((pasted = QImage::fromData(testsupport::wlPaste(QStringLiteral("image/png")), "PNG"),
                 !pasted.isNull()));
    QCOMPARE(pasted.convertToFormat(QImage::Format_RGB32), screenPixels(block));
}

void WaylandWindowTest::dragCarriesTheBlockOntoTheOtherOutput_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QList<QPoint>>("moves");   // the pointer's, from the preview
    QTest::addColumn<QRect>("output");          // where the block ends, whole
    // Up first, to rows the smaller output has, then across the seam: the pointer leaves the
    // window and the first output, and the preview keeps taking its moves.
    QTest::newRow("from the first output onto the second")
        << QPoint(900, 100) << QList<QPoint>{{0, -150}, {0, -150}, {250, 0}, {250, 0}} << SecondOutput;
    QTest::newRow("from the second output back onto the first")
        << QPoint(1400, 100) << QList<QPoint>{{0, -150}, {0, -150}, {-300, 0}, {-300, 0}} << FirstOutput;
}

void WaylandWindowTest::dragCarriesTheBlockOntoTheOtherOutput()
{
    QFETCH(QPoint, start);
    QFETCH(QList<QPoint>, moves);
    QFETCH(QRect, output);
    QVERIFY(addSecondOutput());
    setCorner(start.x(), start.y());
    m_window->CaptureIt();
    auto *pTemp = control<PictureBox>("pTemp");
    QPoint pointer = onScreen(pTemp, pTemp->rect().center());
    QVERIFY(m_pointer.moveTo(pointer));
    QVERIFY(m_pointer.press());
    QTRY_COMPARE(pTemp->cursor().shape(), Qt::BitmapCursor);
    for (const QPoint &move : moves) {
        QVERIFY(m_pointer.moveBy(move));
        pointer += move;
    }
    QVERIFY(m_pointer.release());
    QTRY_COMPARE(pTemp->cursor().shape(), Qt::ArrowCursor);
    // Let go, the block settles with its corner under the pointer: on the second output (at 1024
    // in the layout) two device pixels to a logical one.
    const QPoint settled = pointer.x() >= SecondOutput.left()
        ? QPoint(SecondOutput.left() + (pointer.x() - SecondOutput.left()) * 2, pointer.y() * 2)
        : pointer;
    QTRY_COMPARE(corner(), settled);
    QVERIFY2(output.contains(QRect(corner(), QSize(32, 32))),
             qPrintable(QStringLiteral("the block ended at %1, %2").arg(corner().x()).arg(corner().y())));
    checkBlockAsTheScreenShowsIt();
}

void WaylandWindowTest::keysReachTheLayoutsFarEdges_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QPoint>("end");
    // As far as on one output: the block one past the last whole one, the last column black.
    QTest::newRow("right, to the second output's right edge") << QPoint(1620, 300) << "Right" << QPoint(1633, 300);
    QTest::newRow("down, to the first output's bottom edge") << QPoint(300, 720) << "Down" << QPoint(300, 737);
    QTest::newRow("down, below the second output, where none is") << QPoint(1500, 720) << "Down" << QPoint(1500, 737);
}

void WaylandWindowTest::keysReachTheLayoutsFarEdges()
{
    QFETCH(QPoint, start);
    QFETCH(QString, key);
    QFETCH(QPoint, end);
    QVERIFY(addSecondOutput());
    // Whatever held the keyboard focus before, the window holds it when the keys come: the focus
    // goes elsewhere and comes back.
    QVERIFY(testsupport::swaymsg({QStringLiteral("focus"), QStringLiteral("output"), QStringLiteral("HEADLESS-2")}));
    QTRY_VERIFY(!m_window->isActiveWindow());
    QVERIFY(testsupport::swaymsg({QStringLiteral("[pid=%1]").arg(QCoreApplication::applicationPid()),
                                  QStringLiteral("focus")}));
    QTRY_VERIFY(m_window->isActiveWindow());
    setCorner(start.x(), start.y());
    // Real keys, from the compositor's virtual keyboard: more than it takes to reach the edge.
    QVERIFY(testsupport::typeKeys(QStringList(20, key)));
    QTRY_COMPARE(corner(), end);
    checkBlockAsTheScreenShowsIt();
}

QTEST_MAIN(WaylandWindowTest)
#include "tst_wlwindow.moc"
