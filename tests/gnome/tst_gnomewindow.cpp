// SPDX-License-Identifier: MIT
// The main window on headless GNOME (tests/sessions/gnome-run), where mutter draws no title bars
// and Qt would draw its own: one with a maximise button that the fixed-size window cannot use,
// and the title cut short between its icon and its buttons. The window draws its own instead,
// with the whole title and only the buttons its flags ask for, and the screen shows it as drawn.
// Real pointer input through mutter's remote desktop moves the window by its title bar and
// closes it. The About box, which cannot grow either, draws its own the same way; the windows
// that grow keep Qt's.
#include "controls.h"
#include "blockcolourswindow.h"
#include "fabout.h"
#include "fmain.h"
#include "mutterremote.h"
#include "palettewindow.h"
#include "pattern.h"
#include "pipewirestream.h"
#include "portalsource.h"
#include "titlestrip.h"
#include "waylanddesktop.h"

#include <QAction>
#include <QDir>
#include <QFontMetrics>
#include <QScopeGuard>
#include <QWindow>
#include <QTest>

namespace {

const QRect Monitor(0, 0, 1024, 768);

} // namespace

class GnomeWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawsItsOwnTitleBar();
    void showsItWholeOnTheScreen();
    void movesByItsTitleBar();
    void resizesByItsEdges_data();
    void resizesByItsEdges();
    void otherWindowsShowTheirCaptionsWhole_data();
    void otherWindowsShowTheirCaptionsWhole();
    void closesByItsCloseButton();
    void opensAsLargeAsItClosed();

private:
    TitleStrip *strip() const { return m_window->findChild<TitleStrip *>(QStringLiteral("titleStrip")); }
    // The title bar as drawn, in the window's own pixels.
    QImage drawnStrip() const
    {
        return strip()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Where the screen shows the title bar.
    std::optional<QPoint> stripOnScreen()
    {
        std::optional<QPoint> found;
        const QImage drawn = drawnStrip();
        (void)m_remote->waitFor([&] {
            return (found = testsupport::findIn(m_remote->screen().convertToFormat(QImage::Format_RGB32), drawn)).has_value();
        });
        return found;
    }

    std::unique_ptr<testsupport::MutterRemote> m_remote;
    std::unique_ptr<fMain> m_window;
    QSize m_closedSize;   // the window's when its close button closed it
};

void GnomeWindowTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    m_remote = std::make_unique<testsupport::MutterRemote>();
    QVERIFY2(m_remote->start(), qPrintable(m_remote->error()));
    QVERIFY2(m_remote->watchScreen(), qPrintable(m_remote->error()));
    m_window = std::make_unique<fMain>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Where the window's first grab has asked to share the screen, the dialog is cancelled: this
    // test looks only at the window.
    auto *desktop = dynamic_cast<platform::WaylandDesktop *>(&platform::desktop());
    QVERIFY(desktop);
    auto *portal = dynamic_cast<platform::PortalScreenSource *>(desktop->source());
    if (portal && portal->state() == platform::PortalScreenSource::State::Asking)
        QVERIFY(m_remote->answerScreenShareDialog(false));
}

void GnomeWindowTest::drawsItsOwnTitleBar()
{
    QVERIFY(strip());
    QVERIFY(m_window->windowFlags() & Qt::FramelessWindowHint);
    // Qt draws no frame round it.
    QCOMPARE(m_window->windowHandle()->frameMargins(), QMargins());
    QCOMPARE(strip()->caption(), m_window->windowTitle());
    QFont bold = strip()->font();
    bold.setBold(true);
    QVERIFY2(QFontMetrics(bold).horizontalAdvance(strip()->caption()) <= strip()->captionRect().width(),
             "the title does not fit between the buttons");
    // The window opens at its smallest size and may grow, but offers no maximise: it asks for
    // none.
    QCOMPARE(m_window->size(), m_window->minimumSize());
    QCOMPARE(m_window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const QList<TitleStrip::Button> buttons{TitleStrip::Button::Minimise, TitleStrip::Button::Close};
    QCOMPARE(strip()->buttons(), buttons);
    QCOMPARE(strip()->width(), m_window->width());
    QCOMPARE(strip()->geometry().top(), 0);
}

void GnomeWindowTest::showsItWholeOnTheScreen()
{
    // The title bar on the screen is the one the window drew, pixel for pixel: caption and all.
    const std::optional<QPoint> at = stripOnScreen();
    QVERIFY2(at, "the screen does not show the window's title bar as drawn");
}

void GnomeWindowTest::movesByItsTitleBar()
{
    const std::optional<QPoint> before = stripOnScreen();
    QVERIFY(before);
    const QPoint grip = *before + QPoint(8, strip()->height() / 2);
    constexpr QPoint By(150, 90);
    m_remote->movePointer(grip);
    QTest::qWait(200);
    m_remote->press();
    for (int step = 1; step <= 5; ++step) {
        m_remote->movePointer(grip + By * step / 5);
        QTest::qWait(50);
    }
    m_remote->release();
    QTest::qWait(300);
    std::optional<QPoint> after;
    (void)m_remote->waitFor([&] { return (after = stripOnScreen()) && *after == *before + By; });
    QVERIFY(after);
    QCOMPARE(*after, *before + By);
}

void GnomeWindowTest::resizesByItsEdges_data()
{
    // The rows follow on from each other: each drags the window as the last one left it.
    QTest::addColumn<int>("edges");       // Qt::Edges the pointer takes the window by
    QTest::addColumn<QPoint>("by");       // how far it drags
    QTest::addColumn<QSize>("grows");     // how much larger the window comes out; none: its smallest
    QTest::addColumn<QPoint>("moves");    // how far the window's top-left corner goes
    QTest::addColumn<int>("cursor");      // the pointer's shape over that place
    const int bottomRight = Qt::BottomEdge | Qt::RightEdge, bottomLeft = Qt::BottomEdge | Qt::LeftEdge;
    QTest::newRow("the bottom-right corner") << bottomRight << QPoint(60, 50) << QSize(60, 50) << QPoint()
                                             << int(Qt::SizeFDiagCursor);
    QTest::newRow("the right edge") << int(Qt::RightEdge) << QPoint(40, 30) << QSize(40, 0) << QPoint()
                                    << int(Qt::SizeHorCursor);
    QTest::newRow("inwards, past the smallest size") << bottomRight << QPoint(-300, -300) << QSize() << QPoint()
                                                     << int(Qt::SizeFDiagCursor);
    QTest::newRow("the bottom edge") << int(Qt::BottomEdge) << QPoint(30, 30) << QSize(0, 30) << QPoint()
                                     << int(Qt::SizeVerCursor);
    QTest::newRow("the left edge") << int(Qt::LeftEdge) << QPoint(-30, 20) << QSize(30, 0) << QPoint(-30, 0)
                                   << int(Qt::SizeHorCursor);
    QTest::newRow("the bottom-left corner") << bottomLeft << QPoint(-20, 30) << QSize(20, 30) << QPoint(-20, 0)
                                            << int(Qt::SizeBDiagCursor);
}

void GnomeWindowTest::resizesByItsEdges()
{
    // mutter gives a window without its decorations no edges to drag: the window's own, dragged
    // with the real pointer, resize it through mutter, never below its smallest size, and the view
    // grows with it.
    QFETCH(int, edges);
    QFETCH(QPoint, by);
    QFETCH(QSize, grows);
    QFETCH(QPoint, moves);
    QFETCH(int, cursor);
    const QSize start = m_window->size();
    const std::optional<QPoint> before = stripOnScreen();
    QVERIFY(before);
    const auto *view = testsupport::control<QWidget>(*m_window, "pView");
    const int viewBefore = view->width();
    // Just inside the window's side, halfway along it, or at its corner.
    const int w = start.width(), h = start.height();
    const int x = (edges & Qt::LeftEdge) ? 1 : (edges & Qt::RightEdge) ? w - 2 : w / 2;
    const int y = (edges & Qt::BottomEdge) ? h - 2 : h / 2;
    QCOMPARE(int(strip()->resizeEdgesAt({x, y})), edges);
    const QPoint grip = *before + QPoint(x, y);
    m_remote->movePointer(grip + QPoint(0, -1));
    m_remote->movePointer(grip);
    QTRY_COMPARE(int(m_window->cursor().shape()), cursor);
    m_remote->press();
    for (int step = 1; step <= 5; ++step) {
        m_remote->movePointer(grip + by * step / 5);
        QTest::qWait(50);
    }
    m_remote->release();
    const QSize expected = grows.isValid() ? start + grows : m_window->minimumSize();
    QVERIFY2(m_remote->waitFor([&] { return m_window->size() == expected; }),
             qPrintable(QStringLiteral("%1 x %2, expected %3 x %4").arg(m_window->width()).arg(m_window->height())
                            .arg(expected.width()).arg(expected.height())));
    if (!grows.isValid())
        QCOMPARE(view->width(), 132);
    else if (grows.width() > 0 && grows.height() > 0)
        QVERIFY2(view->width() > viewBefore, qPrintable(QString::number(view->width())));
    std::optional<QPoint> after;
    (void)m_remote->waitFor([&] { return (after = stripOnScreen()) && *after == *before + moves; });
    QVERIFY(after);
    if (grows.isValid())
        QCOMPARE(*after, *before + moves);
    if (edges == (Qt::BottomEdge | Qt::LeftEdge)) {
        QDir().mkpath(QStringLiteral("shots"));
        m_remote->screen().copy(QRect(*after, m_window->size()).adjusted(-8, -8, 8, 8))
            .save(QStringLiteral("shots/tst_gnomewindow-grown.png"));
    }
    // Away from the edges the pointer is the window's own again.
    m_remote->movePointer(*after + QPoint(m_window->width() / 2, m_window->height() / 2));
    QTRY_VERIFY(m_window->cursor().shape() != Qt::CursorShape(cursor));
}

void GnomeWindowTest::otherWindowsShowTheirCaptionsWhole_data()
{
    QTest::addColumn<QString>("which");
    // The buttons of the window's own title bar; none where Qt's stays.
    QTest::addColumn<QList<TitleStrip::Button>>("buttons");
    // The About box cannot grow and asks for no minimise or maximise, which Qt's bar would offer.
    QTest::newRow("the About box") << "about" << QList<TitleStrip::Button>{TitleStrip::Button::Close};
    // These grow: Qt's bar, whose maximise they can use and whose edges resize them, stays.
    QTest::newRow("the palette window") << "palette" << QList<TitleStrip::Button>{};
    QTest::newRow("the block colours window") << "block colours" << QList<TitleStrip::Button>{};
}

void GnomeWindowTest::otherWindowsShowTheirCaptionsWhole()
{
    QFETCH(QString, which);
    QFETCH(QList<TitleStrip::Button>, buttons);
    std::unique_ptr<fAbout> about;
    QWidget *window = nullptr;
    if (which == QLatin1String("about")) {
        about = std::make_unique<fAbout>(m_window.get());
        about->load();
        window = about.get();
    } else {
        testsupport::control<QAction>(*m_window, which == QLatin1String("palette") ? "mnuPalette" : "mnuBlockColours")
            ->trigger();
        window = which == QLatin1String("palette") ? static_cast<QWidget *>(m_window->paletteWindow())
                                                   : m_window->blockColoursWindow();
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const auto hide = qScopeGuard([window] { window->hide(); });
    auto *strip = window->findChild<TitleStrip *>(QStringLiteral("titleStrip"));
    if (buttons.isEmpty()) {
        QVERIFY(!strip);
        QVERIFY(window->minimumSize() != window->maximumSize());
        return;
    }
    QVERIFY(strip);
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window->windowHandle()->frameMargins(), QMargins());
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(strip->buttons(), buttons);
    QCOMPARE(strip->caption(), window->windowTitle());
    QFont bold = strip->font();
    bold.setBold(true);
    QVERIFY2(QFontMetrics(bold).horizontalAdvance(strip->caption()) <= strip->captionRect().width(),
             "the title does not fit between the buttons");
    QCOMPARE(strip->geometry(), QRect(0, 0, window->width(), strip->height()));

    // The screen shows the title bar as drawn, and the close button, pressed with the real
    // pointer, closes the window.
    const QImage drawn = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::optional<QPoint> at;
    (void)m_remote->waitFor([&] {
        return (at = testsupport::findIn(m_remote->screen().convertToFormat(QImage::Format_RGB32), drawn)).has_value();
    });
    QDir().mkpath(QStringLiteral("shots"));
    m_remote->screen().save(QStringLiteral("shots/tst_gnomewindow-%1.png").arg(QString(which).replace(u' ', u'-')));
    QVERIFY2(at, "the screen does not show the window's title bar as drawn");
    m_remote->movePointer(*at + strip->buttonRect(TitleStrip::Button::Close).center());
    QTest::qWait(200);
    m_remote->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
}

void GnomeWindowTest::closesByItsCloseButton()
{
    const std::optional<QPoint> at = stripOnScreen();
    QVERIFY(at);
    m_remote->movePointer(*at + strip()->buttonRect(TitleStrip::Button::Close).center());
    QTest::qWait(200);
    m_remote->click();
    m_closedSize = m_window->size();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 5000);
}

void GnomeWindowTest::opensAsLargeAsItClosed()
{
    // The size the user gave it comes back in the next run, and the compositor keeps it.
    QVERIFY(m_closedSize.isValid());
    QVERIFY(m_closedSize != m_window->minimumSize());
    m_window.reset();
    m_window = std::make_unique<fMain>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_window->size(), m_closedSize);
    std::optional<QPoint> shown;
    QVERIFY(m_remote->waitFor([&] { return (shown = stripOnScreen()).has_value(); }));
    QCOMPARE(m_window->size(), m_closedSize);
}

QTEST_MAIN(GnomeWindowTest)
#include "tst_gnomewindow.moc"
