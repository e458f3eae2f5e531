// SPDX-License-Identifier: MIT
// The window on a scaled desktop, as the screen shows it. After a real drag over the test pattern:
// every device pixel of the preview and of the zoomed view at several zoom levels, both copies as
// another program pastes them, the readout under the real pointer, the drag pointer, and that the
// layout still fits; then where a stored window opens. One program for every scale: each run gets
// its scale from QT_SCALE_FACTOR or from Xft.dpi, and SPECKLET_TEST_SCALE says which it must be.
#include "assets.h"
#include "controls.h"
#include "fmain.h"
#include "label.h"
#include "pattern.h"
#include "picturebox.h"
#include "storeprobe.h"
#include "xtools.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

using testsupport::control;
using testsupport::firstDifference;
using testsupport::moveTo;
using testsupport::onScreen;
using testsupport::windowOnScreen;

namespace {

// What each scale must show, in device pixels: the side of the preview's drawing area and of each
// screen pixel in it, and the side of the zoomed view's drawing area.
struct Scale
{
    qreal factor;
    int previewSide;
    int previewSquare;
    int viewSide;
};
constexpr Scale Scales[] = {{1.0, 32, 1, 128},  {1.25, 40, 1, 160}, {1.5, 48, 1, 192},
                            {1.75, 56, 1, 224}, {2.0, 64, 2, 256},  {2.5, 80, 2, 320},
                            {3.0, 96, 3, 384}};

// Where the drag leaves the block: clear of the window at every scale.
constexpr QPoint Block(640, 400);
// Where the window opens, in layout pixels: odd, so that at 125 % and 150 % it lies across device
// pixels.
constexpr QPoint WindowPos(3, 7);

QRect drawingArea(const PictureBox &box, qreal scale)
{
    return onScreen(box, box.contentsRect(), scale);
}

// The preview as it must look: each pixel of the block an n x n square, centred, on the
// background colour.
QImage expectedPreview(const Scale &scale, QColor background)
{
    QImage image(scale.previewSide, scale.previewSide, QImage::Format_RGB32);
    image.fill(background);
    const int n = scale.previewSquare;
    const int margin = (scale.previewSide - 32 * n) / 2;
    for (int y = 0; y < 32 * n; ++y)
        for (int x = 0; x < 32 * n; ++x)
            image.setPixel(margin + x, margin + y, testsupport::patternColour(Block.x() + x / n, Block.y() + y / n));
    return image;
}

// The zoomed view as it must look at zoom 0: each pixel of the block a square of W / 32.
QImage expectedViewAtZoom0(const Scale &scale)
{
    QImage image(scale.viewSide, scale.viewSide, QImage::Format_RGB32);
    const int side = scale.viewSide / 32;
    for (int y = 0; y < scale.viewSide; ++y)
        for (int x = 0; x < scale.viewSide; ++x)
            image.setPixel(x, y, testsupport::patternColour(Block.x() + x / side, Block.y() + y / side));
    return image;
}

QImage expectedView(const Scale &scale, int zoom)
{
    return zoom == 0 ? expectedViewAtZoom0(scale)
                     : testsupport::zoomedView(testsupport::patternImage(QRect(Block, QSize(32, 32))), zoom,
                                               scale.viewSide);
}

QString rgbText(QRgb colour)
{
    return QStringLiteral("%1, %2, %3").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour));
}

} // namespace

class ScaleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dragPicksInScreenPixels();
    void viewsShowEvenSquares_data();
    void viewsShowEvenSquares();
    void copiesAreDevicePixels();
    void probeReadsThePixelUnderThePointer();
    void layoutFits();
    void storedPlacement_data();
    void storedPlacement();

private:
    // Saves what the screen shows of the window as a PNG in the test's folder, to look at.
    void saveShot(const QString &stage);

    Scale m_scale{};
    QString m_run;
    QProcess m_backdrop;
    std::unique_ptr<fMain> m_window;
};

void ScaleTest::initTestCase()
{
    const qreal wanted = qEnvironmentVariable("SPECKLET_TEST_SCALE", QStringLiteral("1")).toDouble();
    const auto found = std::find_if(std::begin(Scales), std::end(Scales),
                                    [wanted](const Scale &s) { return qFuzzyCompare(s.factor, wanted); });
    QVERIFY2(found != std::end(Scales), "SPECKLET_TEST_SCALE names no scale this test knows");
    m_scale = *found;
    // The run must really be scaled as it says, or it would test the unscaled window again.
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), m_scale.factor);
    m_run = qEnvironmentVariable("SPECKLET_TEST_RUN", QStringLiteral("unnamed"));

    // The pattern is painted by a program of its own, in device pixels as the screen has them.
    QProcessEnvironment unscaled = QProcessEnvironment::systemEnvironment();
    unscaled.remove(QStringLiteral("QT_SCALE_FACTOR"));
    unscaled.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    m_backdrop.setProcessEnvironment(unscaled);
    m_backdrop.start(QStringLiteral(SPECKLET_FIXTURE_PATH), {QStringLiteral("--backdrop")});
    QVERIFY(m_backdrop.waitForStarted());
    while (!m_backdrop.canReadLine())
        QVERIFY2(m_backdrop.waitForReadyRead(), "the pattern never showed");
    QCOMPARE(m_backdrop.readLine().trimmed(), QByteArray("ready"));
    QCOMPARE(testsupport::readScreen(QRect(Block, QSize(32, 32))),
             testsupport::patternImage(QRect(Block, QSize(32, 32))));

    m_window = std::make_unique<fMain>();
    m_window->move(WindowPos);
    m_window->show();
    m_window->activateWindow(); // no window manager here hands out the focus
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    testsupport::syncX();
}

void ScaleTest::cleanupTestCase()
{
    testsupport::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    m_window.reset();
    m_backdrop.kill();
    m_backdrop.waitForFinished();
}

void ScaleTest::saveShot(const QString &stage)
{
    m_window->repaint();
    testsupport::syncX();
    const QRect window(windowOnScreen(*m_window), m_window->size() * m_scale.factor);
    QDir().mkpath(QStringLiteral("shots"));
    testsupport::readScreen(window).save(QStringLiteral("shots/tst_scale-%1-%2.png").arg(m_run, stage));
}

void ScaleTest::dragPicksInScreenPixels()
{
    fMain &window = *m_window;
    const QRect preview = drawingArea(*control<PictureBox>(window, "pTemp"), m_scale.factor);
    moveTo(preview.center() + QPoint(1, 1));
    moveTo(preview.center());
    testsupport::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    QTRY_COMPARE(control<PictureBox>(window, "pTemp")->mousePointer(), int(PictureBox::CustomPointer));

    moveTo({300, 250});
    moveTo(Block);
    QCOMPARE(testsupport::pointerPos(), Block);
    QTRY_COMPARE(window.captureRect().X1, std::int16_t(Block.x()));
    QCOMPARE(window.captureRect().Y1, std::int16_t(Block.y()));
    // The pointer frames the block being picked: 32 x 32 screen pixels, its hot spot (the block's
    // corner) at the pointer, whatever the scale.
    const testsupport::PointerImage pointer = testsupport::pointerImage();
    QCOMPARE(pointer.image.size(), QSize(32, 32));
    QCOMPARE(pointer.image, testsupport::asTwoToneCursor(assets::dragPointerImage()));
    QCOMPARE(pointer.hotSpot, assets::DragHotSpot);
    QCOMPARE(pointer.position, Block);

    testsupport::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTRY_COMPARE(control<PictureBox>(window, "pTemp")->mousePointer(), int(PictureBox::DefaultPointer));
    QCOMPARE(window.captureRect().X1, std::int16_t(Block.x()));
    QCOMPARE(window.captureRect().Y1, std::int16_t(Block.y()));
    QCOMPARE(control<Label>(window, "lTopLeft")->text(), QStringLiteral("%1, %2").arg(Block.x()).arg(Block.y()));
    // The pointer goes where it covers neither view.
    moveTo({900, 700});
    saveShot(QStringLiteral("picked"));
}

void ScaleTest::viewsShowEvenSquares_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("zoom 0: squares of a 32nd of the view") << 0;
    // 22 source pixels over the view: the squares differ by one device pixel, as the mapping says.
    QTest::newRow("zoom 5") << 5;
    QTest::newRow("zoom 15: two pixels over the whole view") << 15;
}

void ScaleTest::viewsShowEvenSquares()
{
    QFETCH(int, zoom);
    fMain &window = *m_window;
    control<QScrollBar>(window, "vZoom")->setValue(zoom);

    const QRect preview = drawingArea(*control<PictureBox>(window, "pTemp"), m_scale.factor);
    const QRect view = drawingArea(*control<PictureBox>(window, "pView"), m_scale.factor);
    QCOMPARE(preview.size(), QSize(m_scale.previewSide, m_scale.previewSide));
    QCOMPARE(view.size(), QSize(m_scale.viewSide, m_scale.viewSide));
    const QImage previewWanted = expectedPreview(m_scale, control<PictureBox>(window, "pTemp")->backColor());
    const QImage viewWanted = expectedView(m_scale, zoom);
    // Every device pixel of both drawing areas, once the window has been repainted.
    QString previewDiffers, viewDiffers;
    const bool shown = QTest::qWaitFor([&] {
        testsupport::syncX();
        previewDiffers = firstDifference(testsupport::readScreen(preview), previewWanted);
        viewDiffers = firstDifference(testsupport::readScreen(view), viewWanted);
        return previewDiffers.isEmpty() && viewDiffers.isEmpty();
    });
    saveShot(QStringLiteral("zoom%1").arg(zoom));
    QVERIFY2(shown, qPrintable(QStringLiteral("preview: %1; zoomed view: %2")
                                   .arg(previewDiffers.isEmpty() ? QStringLiteral("right") : previewDiffers,
                                        viewDiffers.isEmpty() ? QStringLiteral("right") : viewDiffers)));
}

void ScaleTest::copiesAreDevicePixels()
{
    fMain &window = *m_window;
    control<QScrollBar>(window, "vZoom")->setValue(0);
    window.mnuCopy_Click();
    QCOMPARE(testsupport::pastedImage(), testsupport::patternImage(QRect(Block, QSize(32, 32))));
    // The zoomed view as it is drawn: one pixel of the copy for each device pixel of the view.
    window.mnuCopyZoom_Click();
    QCOMPARE(testsupport::pastedImage(), expectedViewAtZoom0(m_scale));
}

void ScaleTest::probeReadsThePixelUnderThePointer()
{
    fMain &window = *m_window;
    control<QScrollBar>(window, "vZoom")->setValue(0);
    const QRect view = drawingArea(*control<PictureBox>(window, "pView"), m_scale.factor);
    const int side = m_scale.viewSide / 32;
    const int last = m_scale.viewSide - 1;
    // The first and last device pixels of squares, next to one another: each move reads a colour
    // other than the one before, so that the readout is seen to follow.
    const QList<QPoint> devicePixels{{0, 0}, {side, side}, {side - 1, side - 1}, {last, last},
                                     {last - side, last - side + 1}, {last - side + 1, last - side},
                                     {side * 7, side * 3 - 1}};
    const QImage shown = expectedViewAtZoom0(m_scale);
    for (const QPoint p : devicePixels) {
        moveTo(view.topLeft() + p);
        const QString wanted = rgbText(shown.pixel(p));
        QTRY_COMPARE_WITH_TIMEOUT(window.colourValue()[0], wanted, 2000);
        QCOMPARE(control<PictureBox>(window, "pColour")->backColor(), QColor(shown.pixel(p)));
    }
    // A click copies the value read; another program pastes it.
    if (window.colourState() != 0)
        QSKIP("the readout does not start as RGB");
    testsupport::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    QTRY_COMPARE(control<Label>(window, "lColour")->text(), QStringLiteral("RGB Copied to cliboard"));
    bool ok = false;
    const QByteArray pasted = testsupport::runTool(
        QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")}, &ok);
    QVERIFY(ok);
    QCOMPARE(QString::fromUtf8(pasted), rgbText(shown.pixel(devicePixels.last())));
    saveShot(QStringLiteral("probe"));
    moveTo({900, 700});
}

void ScaleTest::layoutFits()
{
    fMain &window = *m_window;
    QWidget *client = window.centralWidget();
    QCOMPARE(client->size(), fMain::ClientSize);
    QCOMPARE(client->y(), window.menuBar()->height());

    // Every item of the menu bar whole, and none moved into the overflow button.
    QMenuBar *bar = window.menuBar();
    for (QAction *item : bar->actions())
        QVERIFY2(bar->rect().contains(bar->actionGeometry(item)), qPrintable(item->text()));
    const auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(!overflow || !overflow->isVisible());

    // Every control inside the client area, no two overlapping, every label as wide as its text;
    // the readout with each text it shows after the probe and the copy (the copy message first).
    for (int format = 0; format < 4; ++format) {
        if (format > 0)
            window.lColour_Click();
        const QList<QWidget *> controls = client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *control : controls) {
            if (!control->isVisible())
                continue;
            const QString name = QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ')
                + (qobject_cast<QLabel *>(control) ? qobject_cast<QLabel *>(control)->text() : QString());
            QVERIFY2(client->rect().contains(control->geometry()), qPrintable(name));
            if (auto *label = qobject_cast<QLabel *>(control); label && label->pixmap().isNull())
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(name));
            for (QWidget *other : controls)
                if (other != control && other->isVisible())
                    QVERIFY2(!control->geometry().intersects(other->geometry()), qPrintable(name));
        }
    }
    saveShot(QStringLiteral("layout"));
}

void ScaleTest::storedPlacement_data()
{
    QTest::addColumn<QPoint>("stored"); // Left and Top, in twips
    QTest::addColumn<bool>("keptAtEveryScale");
    QTest::newRow("written at 100 % at 100, 100") << QPoint(1500, 1500) << true;
    QTest::newRow("written at 100 % partly off the left edge") << QPoint(-120, 300) << true;
    // At 100 % near the bottom-right corner of this screen; on a scaled one beyond it.
    QTest::newRow("written at 100 % at 800, 500") << QPoint(12000, 7500) << false;
}

void ScaleTest::storedPlacement()
{
    QFETCH(QPoint, stored);
    QFETCH(bool, keptAtEveryScale);
    storeprobe::writeStore(QStringLiteral("[Settings]\nLeft=%1\nTop=%2\n").arg(stored.x()).arg(stored.y()).toLatin1());
    fMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    testsupport::syncX();

    // Twips follow the logical DPI: 15 to a layout pixel on a window that Qt scales, whose logical
    // DPI is 96; 10 at 144 DPI on one it does not.
    const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    if (m_scale.factor != 1.0)
        QCOMPARE(dpi, 96.0);
    const int twipsPerPixel = qRound(1440 / dpi);
    const QPoint wanted = stored / twipsPerPixel;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect placed = window.frameGeometry();
    if (keptAtEveryScale || screen.contains(QRect(wanted, placed.size()))) {
        QCOMPARE(placed.topLeft(), wanted);
    } else {
        // Wholly on the screen, moved no further than that takes.
        QVERIFY(screen.contains(placed));
        QCOMPARE(placed.right(), screen.right());
        QCOMPARE(placed.bottom(), screen.bottom());
    }
    // On the screen where Qt put it, in device pixels.
    QCOMPARE(windowOnScreen(window),
             QPoint(qRound(placed.x() * m_scale.factor), qRound(placed.y() * m_scale.factor)));

    // Written back as it opened, so the next run at this scale opens it there again.
    window.close();
    const QMap<QString, QString> saved = storeprobe::readStore();
    QCOMPARE(saved.value(QStringLiteral("Left")), QString::number(placed.x() * twipsPerPixel));
    QCOMPARE(saved.value(QStringLiteral("Top")), QString::number(placed.y() * twipsPerPixel));
}

QTEST_MAIN(ScaleTest)
#include "tst_scale.moc"
