// SPDX-License-Identifier: MIT
// The picture box: its persistent surface, pictures drawn onto it, and the positions its mouse
// events report.
#include "picturebox.h"
#include "stretch.h"

#include <QSignalSpy>
#include <QTest>

// Checks a PictureBox widget through its public surface, its signals and its cursor. Each test
// builds its own box, places it with a size 4 pixels larger each way than the drawing area it
// wants, since the border takes 2 on each side, and then compares pixels or recorded signals with
// values worked out by hand or by a direct stretch. The tests share no state, so they can run
// alone or in any order. Slots ending in _data fill a table, and Qt Test runs the slot of the same
// name without the suffix once for each row, which reads its columns with QFETCH.
class PictureBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void surfaceIsTheDrawingArea();
    void pictureOverBackground();
    void clsFillsWithBackground();
    void stretchedAgainOnlyWhereItChanged_data();
    void stretchedAgainOnlyWhereItChanged();
    void mousePositionsAreInDrawingAreaPixels_data();
    void mousePositionsAreInDrawingAreaPixels();
    void pointerFollowsMousePointer();
    void aPressComesAfterAMoveToItsPlace_data();
    void aPressComesAfterAMoveToItsPlace();
};

void PictureBoxTest::surfaceIsTheDrawingArea()
{
    PictureBox box;
    // The 36-pixel outer size less a 2-pixel frame on both sides leaves 32; the offset of 10 must
    // not enter into it.
    box.place(QRect(10, 10, 36, 36));
    // Usable before the box is ever shown: start-up draws into it while the window is hidden.
    QCOMPARE(box.surface().size(), QSize(32, 32));
    QCOMPARE(box.scaleWidth(), 32.0f);
    QCOMPARE(box.scaleHeight(), 32.0f);
    QCOMPARE(box.frameWidth(), 2);
}

void PictureBoxTest::pictureOverBackground()
{
    PictureBox box;
    box.setBackColor(QColor(1, 2, 3));
    box.place(QRect(0, 0, 36, 36));
    QImage picture(10, 6, QImage::Format_RGB32);
    picture.fill(QColor(200, 100, 50));
    box.setPicture(picture);
    QCOMPARE(box.surface().pixel(0, 0), qRgb(200, 100, 50));
    QCOMPARE(box.surface().pixel(9, 5), qRgb(200, 100, 50));
    // The picture covers x 0 to 9 and y 0 to 5, so (9,5) above is its last pixel, while (10,0) and
    // (0,6) are the first ones beyond its right and bottom edges.
    QCOMPARE(box.surface().pixel(10, 0), qRgb(1, 2, 3));
    QCOMPARE(box.surface().pixel(0, 6), qRgb(1, 2, 3));

    // A new picture replaces the old one entirely, even where it is smaller.
    QImage smaller(2, 2, QImage::Format_RGB32);
    smaller.fill(Qt::white);
    box.setPicture(smaller);
    // (5,5) lay inside the 10x6 picture but lies outside the 2x2 one, so a leftover of the old
    // picture would show here.
    QCOMPARE(box.surface().pixel(5, 5), qRgb(1, 2, 3));

    // No picture at all: the background alone.
    box.setPicture(QImage());
    QCOMPARE(box.surface().pixel(0, 0), qRgb(1, 2, 3));
}

void PictureBoxTest::clsFillsWithBackground()
{
    PictureBox box;
    box.place(QRect(0, 0, 20, 20));
    // Painting straight onto the surface stands for earlier drawing, which a change of background
    // colour must wipe without a call to cls().
    box.surface().fill(Qt::red);
    box.setBackColor(Qt::black);
    QCOMPARE(box.surface().pixel(3, 3), qRgb(0, 0, 0));
    box.surface().fill(Qt::red);
    box.cls();
    // A 20-pixel box has a 16-pixel surface, so this is its far corner: the fill must reach the
    // whole area.
    QCOMPARE(box.surface().pixel(15, 15), qRgb(0, 0, 0));
}

void PictureBoxTest::stretchedAgainOnlyWhereItChanged_data()
{
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QRect>("changed");     // pixels of the picture given a new colour
    QTest::addColumn<bool>("clearedBetween");
    QTest::addColumn<bool>("viewChanges");

    // The test's source is 22 pixels square from (5,5), so `whole` enlarges it 9 times (198 / 22)
    // and `centred` 8 times (176 / 22), leaving a margin of 11 background pixels all round.
    const QRect whole(0, 0, 198, 198), centred(11, 11, 176, 176);
    QTest::newRow("one pixel") << whole << QRect(13, 17, 1, 1) << false << true;
    QTest::newRow("a block of pixels") << whole << QRect(4, 9, 20, 6) << false << true;
    // The source spans 5 to 26 on both axes, so (26,26) is the last pixel inside it.
    QTest::newRow("the last pixel shown") << whole << QRect(26, 26, 1, 1) << false << true;
    // Rows 0 to 4 end just above the source's first row, 5, so the picture changes but the view
    // doesn't.
    QTest::newRow("only pixels the view crops") << whole << QRect(0, 0, 32, 5) << false << false;
    QTest::newRow("nothing") << whole << QRect() << false << false;
    QTest::newRow("whole pixels, centred") << centred << QRect(6, 6, 3, 3) << false << true;
    // The picture stays the same, yet the view must be drawn again because the surface no longer
    // holds it.
    QTest::newRow("the surface cleared in between") << centred << QRect() << true << true;
}

void PictureBoxTest::stretchedAgainOnlyWhereItChanged()
{
    // A view drawn again from a picture that changed in places comes out exactly as one drawn whole
    // from it; where nothing it shows changed, nothing is drawn or announced; a copy taken before
    // keeps its pixels.
    QFETCH(QRect, target);
    QFETCH(QRect, changed);
    QFETCH(bool, clearedBetween);
    QFETCH(bool, viewChanges);
    const QRect source(5, 5, 22, 22);
    QImage picture(32, 32, QImage::Format_RGB32);
    // Red follows x and green follows y, so no two pixels share a colour and a shifted or wrongly
    // scaled copy can't pass by chance.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, qRgb(x * 8, y * 8, (x * y) & 0xff));
    PictureBox box;
    box.setBackColor(QColor(1, 2, 3));
    box.setSurfaceUnit(PictureBox::SurfaceUnit::DevicePixels);
    box.place(QRect(0, 0, 202, 202));
    QCOMPARE(box.surface().size(), QSize(198, 198));
    // The expected view is built from nothing on every call: background first, so that the margin
    // around a centred target matches, then one full stretch.
    const auto drawnWhole = [&](const QImage &from) {
        QImage view(198, 198, QImage::Format_RGB32);
        view.fill(QColor(1, 2, 3));
        stretchNearest(view, target, from, source);
        return view;
    };
    box.showStretched(picture, target, source);
    // Keeps the unchanged pixels, because `picture` itself is edited below and `before` is
    // compared with them again at the end.
    const QImage original = picture.copy();
    const QImage before = box.image();
    QCOMPARE(before, drawnWhole(original));

    if (clearedBetween)
        box.cls();
    // Inverting the colour bits makes every touched pixel differ from its old value, with alpha
    // kept opaque. A null QRect has its bottom at -1, so the loop doesn't run for rows without a
    // change.
    for (int y = changed.top(); y <= changed.bottom(); ++y)
        for (int x = changed.left(); x <= changed.right(); ++x)
            picture.setPixel(x, y, ~picture.pixel(x, y) | 0xff000000);
    // Created after cls() so that only signals from the second showStretched() are counted.
    QSignalSpy announced(&box, &PictureBox::surfaceChanged);
    box.showStretched(picture, target, source);
    QCOMPARE(box.surface(), drawnWhole(picture));
    QCOMPARE(announced.size(), viewChanges ? 1 : 0);
    QCOMPARE(before, drawnWhole(original));
}

void PictureBoxTest::mousePositionsAreInDrawingAreaPixels_data()
{
    QTest::addColumn<QPoint>("widgetPos");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("buttonBits");
    QTest::addColumn<int>("shiftBits");
    QTest::newRow("left on the first pixel") << QPoint(2, 2) << Qt::LeftButton << Qt::KeyboardModifiers() << 1 << 0;
    // A press on the border is still reported, with negative coordinates: (0,1) becomes (-2,-1).
    QTest::newRow("right on the border") << QPoint(0, 1) << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2 << 1;
    // Shift counts 1, Ctrl 2 and Alt 4, so Ctrl with Alt gives 6.
    QTest::newRow("middle with ctrl+alt") << QPoint(20, 30) << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << 4 << 6;
}

void PictureBoxTest::mousePositionsAreInDrawingAreaPixels()
{
    QFETCH(QPoint, widgetPos);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, buttonBits);
    QFETCH(int, shiftBits);
    PictureBox box;
    box.place(QRect(0, 0, 36, 36));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy down(&box, &PictureBox::mouseDown);
    QSignalSpy up(&box, &PictureBox::mouseUp);
    QTest::mousePress(&box, button, modifiers, widgetPos);
    QTest::mouseRelease(&box, button, modifiers, widgetPos);
    QCOMPARE(down.size(), 1);
    QCOMPARE(up.size(), 1);
    // The signal's arguments are button, modifiers, x and y, in that order.
    QCOMPARE(down[0][0].toInt(), buttonBits);
    QCOMPARE(down[0][1].toInt(), shiftBits);
    // The drawing area starts inside the 2-pixel border.
    QCOMPARE(down[0][2].toFloat(), float(widgetPos.x() - 2));
    QCOMPARE(down[0][3].toFloat(), float(widgetPos.y() - 2));
}

void PictureBoxTest::pointerFollowsMousePointer()
{
    QWidget parent;
    PictureBox box(&parent);
    box.setMouseIcon(QCursor(Qt::CrossCursor));
    // Qt sets this attribute while a widget has a cursor of its own; choosing an icon alone must
    // not set it, as the icon takes effect only with CustomPointer.
    QVERIFY(!box.testAttribute(Qt::WA_SetCursor));
    box.setMousePointer(PictureBox::CustomPointer);
    QCOMPARE(box.cursor().shape(), Qt::CrossCursor);
    box.setMousePointer(PictureBox::DefaultPointer);
    QVERIFY(!box.testAttribute(Qt::WA_SetCursor));
}

void PictureBoxTest::aPressComesAfterAMoveToItsPlace_data()
{
    // Events as the window hands them to the box, each "what x y" in widget pixels ("enter" and
    // "leave" without a place); and what the box reports, in drawing-area pixels with the buttons
    // held (a move) or pressed (a press).
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("reported");
    QTest::newRow("a press at the place of the last move")
        << QStringList{"move 10 10", "left 10 10"} << QStringList{"move 0 8,8", "down 1 8,8"};
    // The box must supply the move itself, with no button held, before it reports the press.
    QTest::newRow("a press with no move before it")
        << QStringList{"left 10 10"} << QStringList{"move 0 8,8", "down 1 8,8"};
    QTest::newRow("a press away from the last move")
        << QStringList{"move 10 10", "left 20 12"}
        << QStringList{"move 0 8,8", "move 0 18,10", "down 1 18,10"};
    // Leaving makes the box forget the last place, so a move is reported again although the
    // position is the same.
    QTest::newRow("back in at the same place, with no move")
        << QStringList{"move 10 10", "leave", "enter", "left 10 10"}
        << QStringList{"move 0 8,8", "move 0 8,8", "down 1 8,8"};
    // The supplied move carries only the button held before the press (left, 1), and the press
    // only the new one (right, 2).
    QTest::newRow("a second button, the first held")
        << QStringList{"move 10 10", "left 10 10", "right 14 10"}
        << QStringList{"move 0 8,8", "down 1 8,8", "move 1 12,8", "down 2 12,8"};
}

void PictureBoxTest::aPressComesAfterAMoveToItsPlace()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, reported);
    PictureBox box;
    box.place(QRect(0, 0, 36, 36));
    QStringList seen;
    // Makes a slot that writes a signal in the notation of the `reported` column; whole floats
    // print without decimals, so 8.0 gives "8". `what` is kept as a pointer, which string literals
    // outlive.
    const auto note = [&seen](const char *what) {
        return [&seen, what](int buttons, int, float x, float y) {
            seen << QStringLiteral("%1 %2 %3,%4").arg(QLatin1String(what)).arg(buttons).arg(x).arg(y);
        };
    };
    connect(&box, &PictureBox::mouseMove, this, note("move"));
    connect(&box, &PictureBox::mouseDown, this, note("down"));

    // Buttons pressed so far; no row releases one, so the set only grows.
    Qt::MouseButtons held;
    for (const QString &event : events) {
        const QStringList parts = event.split(QLatin1Char(' '));
        // These events have no coordinates, so they must be handled before parts[1] and parts[2]
        // are read.
        if (parts[0] == QLatin1String("enter") || parts[0] == QLatin1String("leave")) {
            QEvent crossing(parts[0] == QLatin1String("enter") ? QEvent::Enter : QEvent::Leave);
            QCoreApplication::sendEvent(&box, &crossing);
            continue;
        }
        const QPointF pos(parts[1].toInt(), parts[2].toInt());
        if (parts[0] == QLatin1String("move")) {
            QMouseEvent move(QEvent::MouseMove, pos, pos, Qt::NoButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(&box, &move);
        } else {
            const Qt::MouseButton button = parts[0] == QLatin1String("left") ? Qt::LeftButton : Qt::RightButton;
            // As in Qt's own press events, the button state already includes the button going
            // down, so the box has to take it out again for the move it reports first.
            held |= button;
            QMouseEvent press(QEvent::MouseButtonPress, pos, pos, button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(&box, &press);
        }
    }
    // sendEvent() delivers at once, so the list is complete here; comparing it whole also catches
    // extra or misordered signals.
    QCOMPARE(seen, reported);
}

QTEST_MAIN(PictureBoxTest)
#include "tst_picturebox.moc"
