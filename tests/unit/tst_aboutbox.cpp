// SPDX-License-Identifier: MIT
// The About box without a display: its layout, the name and its shadow, the centring rule, and
// the logo's frames across ticks and openings.
#include "assets.h"
#include "fabout.h"
#include "homepage.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class AboutBoxUnitTest : public QObject
{
    Q_OBJECT

private slots:
    void window();
    void layout_data();
    void layout();
    void nameHasItsShadow();
    void centring_data();
    void centring();
    void ticks_data();
    void ticks();
    void reopening_data();
    void reopening();
};

namespace {

QImage shown(const QLabel *label)
{
    return label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage frame(int i)
{
    return assets::logoFrame(i).convertToFormat(QImage::Format_RGB32);
}

// An opening without a screen to show it on: what the modal show does before and after.
void open(fAbout &box)
{
    box.load();
}

void unload(fAbout &box)
{
    box.close();
}

} // namespace

void AboutBoxUnitTest::window()
{
    fAbout box;
    QCOMPARE(box.windowTitle(), QStringLiteral("About"));
    QCOMPARE(box.size(), QSize(289, 84));
    QCOMPARE(box.minimumSize(), box.maximumSize()); // a fixed border
    const Qt::WindowFlags flags = box.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(box.palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(box.windowIcon().pixmap(32).toImage(), assets::aboutIcon().pixmap(32).toImage());

    QCOMPARE(box.bOk->text(), QStringLiteral("&Ok"));
    QVERIFY(!box.bOk->isDefault());
    QVERIFY(!box.bOk->autoDefault()); // would make it the default whenever it has the focus
    QCOMPARE(box.pLogo->nextInFocusChain(), static_cast<QWidget *>(box.bOk));
    for (const QLabel *label : {box.Label1, box.Label2, box.lHome})
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);

    QCOMPARE(box.Label1->text(), QStringLiteral("Norvane"));
    QCOMPARE(box.Label2->text(), QStringLiteral("Norvane"));
    QCOMPARE(box.lHome->text(), QStringLiteral(SPECKLET_HOME_PAGE));
    QCOMPARE(box.lHome->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(box.lHome->font().pointSizeF(), 8.25);
    QVERIFY(box.lHome->font().underline());
    QVERIFY(!box.lHome->font().bold());
    for (const QLabel *label : {box.Label1, box.Label2}) {
        QCOMPARE(label->font().family(), QStringLiteral("Arial Black"));
        QCOMPARE(label->font().pointSizeF(), 24.0);
        QVERIFY(label->font().bold());
    }
    QCOMPARE(box.lHome->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    QCOMPARE(box.Label1->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    QCOMPARE(box.Label2->palette().color(QPalette::WindowText), QColor(128, 128, 128));

    // The link's own pointer, pointing with its finger tip.
    const QCursor cursor = box.lHome->cursor();
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), QPoint(5, 0));
    QCOMPARE(cursor.pixmap().toImage(), assets::linkCursor().pixmap().toImage());

    // The frame store: loaded with the window, never shown.
    for (int i = 0; i < fAbout::LogoFrames; ++i) {
        QVERIFY(box.iLogo[std::size_t(i)]->isHidden());
        QCOMPARE(shown(box.iLogo[std::size_t(i)]), frame(i));
    }
    QCOMPARE(box.Timer1->interval(), 50);
    QVERIFY(!box.Timer1->isActive());
    QCOMPARE(box.LogoFrame, std::int16_t(0));
}

void AboutBoxUnitTest::layout_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry"); // labels fit their text: only the corner is fixed
    QTest::newRow("bOk") << "bOk" << QRect(254, 52, 27, 25);
    QTest::newRow("pLogo") << "pLogo" << QRect(250, 9, 32, 32);
    QTest::newRow("lHome") << "lHome" << QRect(36, 53, -1, -1);
    QTest::newRow("Label1") << "Label1" << QRect(6, -1, -1, -1);
    QTest::newRow("Label2") << "Label2" << QRect(9, 3, -1, -1);
    QTest::newRow("iLogo(0)") << "iLogo0" << QRect(16, 271, 32, 32);
    QTest::newRow("iLogo(9), end of the first row") << "iLogo9" << QRect(304, 271, 32, 32);
    QTest::newRow("iLogo(10), start of the second row") << "iLogo10" << QRect(16, 303, 32, 32);
    QTest::newRow("iLogo(35)") << "iLogo35" << QRect(176, 367, 32, 32);
}

void AboutBoxUnitTest::layout()
{
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    fAbout box;
    const QMap<QString, QWidget *> controls{
        {"bOk", box.bOk}, {"pLogo", box.pLogo}, {"lHome", box.lHome}, {"Label1", box.Label1},
        {"Label2", box.Label2}, {"iLogo0", box.iLogo[0]}, {"iLogo9", box.iLogo[9]},
        {"iLogo10", box.iLogo[10]}, {"iLogo35", box.iLogo[35]}};
    QWidget *widget = controls.value(control);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), static_cast<QWidget *>(&box));
    if (geometry.width() < 0) {
        QCOMPARE(widget->pos(), geometry.topLeft());
        QCOMPARE(widget->size(), widget->sizeHint());
    } else {
        QCOMPARE(widget->geometry(), geometry);
    }
}

void AboutBoxUnitTest::nameHasItsShadow()
{
    fAbout box;
    const QRect nameArea(0, 0, 240, 50); // above the link, left of the logo
    const auto pixelsOf = [&](QRgb colour) {
        const QImage picture = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QRect bounds;
        int count = 0;
        for (int y = nameArea.top(); y <= nameArea.bottom(); ++y)
            for (int x = nameArea.left(); x <= nameArea.right(); ++x)
                if ((picture.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) {
                    bounds |= QRect(x, y, 1, 1);
                    ++count;
                }
        return std::pair{bounds, count};
    };
    const auto [yellow, yellowPixels] = pixelsOf(qRgb(255, 255, 0));
    const auto [grey, greyPixels] = pixelsOf(qRgb(128, 128, 128));
    QVERIFY(yellowPixels > 0);
    QVERIFY(greyPixels > 0);
    // Nothing but the black window shows between the letters.
    QCOMPARE(box.grab().toImage().pixel(2, 48) & 0xffffff, 0u);
    // The shadow reaches 3 pixels further right and 4 further down than the name.
    QCOMPARE(grey.right() - yellow.right(), 3);
    QCOMPARE(grey.bottom() - yellow.bottom(), 4);
    // The yellow name lies on top: taking the shadow away uncovers no more of it.
    box.Label2->hide();
    QCOMPARE(pixelsOf(qRgb(255, 255, 0)).second, yellowPixels);
}

void AboutBoxUnitTest::centring_data()
{
    QTest::addColumn<double>("screen");
    QTest::addColumn<double>("window");
    QTest::addColumn<int>("offset");
    // The difference is rounded to a whole number first (halves to even), then halved toward zero.
    QTest::newRow("even difference") << 15360.0 << 4500.0 << 5430;
    QTest::newRow("odd difference drops the half") << 15360.0 << 4335.0 << 5512;
    QTest::newRow("no difference") << 4335.0 << 4335.0 << 0;
    QTest::newRow("a fraction below a half rounds down") << 103.4 << 0.0 << 51;
    QTest::newRow("a fraction above a half rounds up before halving") << 103.7 << 0.0 << 52;
    QTest::newRow("half to the even neighbour below") << 102.5 << 0.0 << 51;
    QTest::newRow("half to the even neighbour above") << 103.5 << 0.0 << 52;
    QTest::newRow("window one twip wider") << 4335.0 << 4336.0 << 0;
    QTest::newRow("window 3 twips wider: toward zero") << 4335.0 << 4338.0 << -1;
    QTest::newRow("window 3.5 twips wider: rounds to -4") << 100.0 << 103.5 << -2;
    QTest::newRow("window 2.5 twips wider: rounds to -2") << 100.0 << 102.5 << -1;
    QTest::newRow("window far wider than the screen") << 4800.0 << 9615.0 << -2407;
}

void AboutBoxUnitTest::centring()
{
    QFETCH(double, screen);
    QFETCH(double, window);
    QFETCH(int, offset);
    QCOMPARE(fAbout::centredOffset(screen, window), offset);
}

void AboutBoxUnitTest::ticks_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("lastShown");
    QTest::addColumn<int>("next");
    // The first tick shows frame 0, the same as the initial picture; the cycle has 36 frames.
    QTest::newRow("first tick") << 1 << 0 << 1;
    QTest::newRow("second tick") << 2 << 1 << 2;
    QTest::newRow("frame 35") << 36 << 35 << 0;
    QTest::newRow("after frame 35 comes frame 0") << 37 << 0 << 1;
    QTest::newRow("two cycles and a bit") << 36 * 2 + 5 << 4 << 5;
}

void AboutBoxUnitTest::ticks()
{
    QFETCH(int, ticks);
    QFETCH(int, lastShown);
    QFETCH(int, next);
    fAbout box;
    open(box);
    QVERIFY(box.Timer1->isActive());
    QCOMPARE(shown(box.pLogo), frame(0));
    for (int i = 0; i < ticks; ++i) {
        box.Timer1_Timer();
        QVERIFY(box.LogoFrame >= 0 && box.LogoFrame < fAbout::LogoFrames);
    }
    QCOMPARE(shown(box.pLogo), frame(lastShown));
    QCOMPARE(box.LogoFrame, std::int16_t(next));
}

void AboutBoxUnitTest::reopening_data()
{
    QTest::addColumn<int>("ticksBeforeClose");
    QTest::addColumn<int>("firstFrameAfter");
    QTest::newRow("closed after frame 10") << 11 << 11;
    QTest::newRow("closed after frame 35") << 36 << 0;
    QTest::newRow("closed before any tick") << 0 << 0;
}

void AboutBoxUnitTest::reopening()
{
    QFETCH(int, ticksBeforeClose);
    QFETCH(int, firstFrameAfter);
    fAbout box;
    open(box);
    for (int i = 0; i < ticksBeforeClose; ++i)
        box.Timer1_Timer();
    unload(box);
    QVERIFY(!box.Timer1->isActive());
    QCOMPARE(box.LogoFrame, std::int16_t(firstFrameAfter));

    // Loaded again: the controls start from their design, the count carries on.
    open(box);
    QVERIFY(box.Timer1->isActive());
    QCOMPARE(shown(box.pLogo), frame(0));
    QCOMPARE(box.LogoFrame, std::int16_t(firstFrameAfter));
    box.Timer1_Timer();
    QCOMPARE(shown(box.pLogo), frame(firstFrameAfter));
    QCOMPARE(box.LogoFrame, std::int16_t((firstFrameAfter + 1) % 36));
}

QTEST_MAIN(AboutBoxUnitTest)
#include "tst_aboutbox.moc"
