// SPDX-License-Identifier: MIT
// The picture box: its persistent surface, pictures drawn onto it, and the positions its mouse
// events report.
#include "picturebox.h"

#include <QSignalSpy>
#include <QTest>

class PictureBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void surfaceIsTheDrawingArea();
    void pictureOverBackground();
    void clsFillsWithBackground();
    void mousePositionsAreInDrawingAreaPixels_data();
    void mousePositionsAreInDrawingAreaPixels();
    void pointerFollowsMousePointer();
};

void PictureBoxTest::surfaceIsTheDrawingArea()
{
    PictureBox box;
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
    QCOMPARE(box.surface().pixel(10, 0), qRgb(1, 2, 3));
    QCOMPARE(box.surface().pixel(0, 6), qRgb(1, 2, 3));

    // A new picture replaces the old one entirely, even where it is smaller.
    QImage smaller(2, 2, QImage::Format_RGB32);
    smaller.fill(Qt::white);
    box.setPicture(smaller);
    QCOMPARE(box.surface().pixel(5, 5), qRgb(1, 2, 3));

    // No picture at all: the background alone.
    box.setPicture(QImage());
    QCOMPARE(box.surface().pixel(0, 0), qRgb(1, 2, 3));
}

void PictureBoxTest::clsFillsWithBackground()
{
    PictureBox box;
    box.place(QRect(0, 0, 20, 20));
    box.surface().fill(Qt::red);
    box.setBackColor(Qt::black);
    QCOMPARE(box.surface().pixel(3, 3), qRgb(0, 0, 0));
    box.surface().fill(Qt::red);
    box.cls();
    QCOMPARE(box.surface().pixel(15, 15), qRgb(0, 0, 0));
}

void PictureBoxTest::mousePositionsAreInDrawingAreaPixels_data()
{
    QTest::addColumn<QPoint>("widgetPos");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("buttonBits");
    QTest::addColumn<int>("shiftBits");
    QTest::newRow("left on the first pixel") << QPoint(2, 2) << Qt::LeftButton << Qt::KeyboardModifiers() << 1 << 0;
    QTest::newRow("right on the border") << QPoint(0, 1) << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2 << 1;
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
    QVERIFY(!box.testAttribute(Qt::WA_SetCursor));
    box.setMousePointer(PictureBox::CustomPointer);
    QCOMPARE(box.cursor().shape(), Qt::CrossCursor);
    box.setMousePointer(PictureBox::DefaultPointer);
    QVERIFY(!box.testAttribute(Qt::WA_SetCursor));
}

QTEST_MAIN(PictureBoxTest)
#include "tst_picturebox.moc"
