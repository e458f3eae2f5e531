// SPDX-License-Identifier: MIT
#include "fmain.h"

#include "assets.h"
#include "fabout.h"
#include "formats.h"
#include "label.h"
#include "lensview.h"
#include "picturebox.h"
#include "titlestrip.h"
#include "units.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace {

// Design positions and sizes, in pixels of the client area.
constexpr QRect Image1Rect{5, 2, 16, 16};
constexpr QPoint TopLeftPos{24, 7};
constexpr QRect SizeGlyphRect{4, 21, 16, 16};
constexpr QPoint HeightWidthPos{24, 26};
constexpr QRect PreviewRect{116, 3, 36, 36};
constexpr QRect SwatchRect{3, 44, 16, 16};
constexpr QPoint ColourLabelPos{23, 47};
constexpr QRect ViewRect{3, 63, 132, 132};
constexpr QRect ZoomRect{140, 62, 18, 133};

constexpr int RefreshInterval = 10; // milliseconds
constexpr int ZoomMax = 15;

Label *makeLabel(QWidget *parent, QPoint pos, const QString &text)
{
    auto *label = new Label(parent);
    label->move(pos);
    label->setCaption(text);
    return label;
}

QLabel *makeGlyph(QWidget *parent, const QRect &rect, const QPixmap &glyph)
{
    auto *image = new QLabel(parent);
    image->setGeometry(rect);
    image->setScaledContents(true);
    image->setPixmap(glyph);
    return image;
}

} // namespace

fMain::fMain(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                              | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Specklet"));
    setWindowIcon(assets::mainIcon());
    // The layout was drawn for an 8-point font; larger defaults would not fit the fixed window. It
    // was drawn at 96 dots per inch, in pixels: where the desktop asks for a higher DPI and Qt does
    // not scale the window for it (QT_ENABLE_HIGHDPI_SCALING=0), the text keeps the pixel size it
    // was drawn with, or it would not fit either. A scaled window has 96 logical DPI.
    QFont small = font();
    small.setPointSizeF(logicalDpiY() > 0 ? 8.0 * 96.0 / logicalDpiY() : 8.0);
    setFont(small);
    createControls();
    QMenuBar *bar = nullptr;
    // Qt's own title bar would offer to maximise a window that cannot grow and cut its title
    // short: the window goes without it and draws its own above the menu bar.
    m_titleStrip = TitleStrip::replaceToolkitTitleBar(this);
    if (m_titleStrip) {
        auto *top = new QWidget(this);
        auto *column = new QVBoxLayout(top);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(m_titleStrip);
        bar = new QMenuBar(top);
        column->addWidget(bar);
        // The menu bar lies inside the menu widget: QMainWindow::menuBar() would replace both.
        setMenuWidget(top);
    } else {
        bar = menuBar();
    }
    createMenus(bar);
    // The window is at least the menu bar above the 161 x 198 client area, and opens at that size;
    // the user may make it larger, and the zoomed view grows with it.
    // Where the desktop would tile a window that can change size, it keeps its design size. Where
    // the window draws its own title bar (GNOME), the strip gives it the edges to drag.
    const bool fixed = platform::desktop().tilesGrowableWindows();
    layout()->setSizeConstraint(fixed ? QLayout::SetFixedSize : QLayout::SetMinimumSize);
    resize(smallestSize());
    connectHandlers();
    // The window previews every key before the control that has the focus.
    qApp->installEventFilter(this);
    Form_Load();
}

fMain::~fMain()
{
    // The desktop would go on calling back into a window that is gone.
    if (!m_watchedBlock.isEmpty())
        platform::desktop().watchArea({}, nullptr);
    delete m_about;
}

void fMain::createControls()
{
    auto *client = new QWidget(this);
    client->setMinimumSize(ClientSize);
    client->resize(ClientSize);
    setCentralWidget(client);

    Image1 = makeGlyph(client, Image1Rect, assets::positionGlyph());
    lTopLeft = makeLabel(client, TopLeftPos, QStringLiteral("1600 x 1200"));
    iSize = makeGlyph(client, SizeGlyphRect, assets::sizeGlyph());
    lHeightWidth = makeLabel(client, HeightWidthPos, QStringLiteral("32 x 32"));

    pTemp = new PictureBox(client);
    pTemp->place(PreviewRect);
    pTemp->setPicture(assets::startPicture());
    pTemp->setMouseIcon(assets::dragCursor());

    pColour = new PictureBox(client);
    pColour->place(SwatchRect);
    pColour->setBackColor(Qt::black);

    lColour = makeLabel(client, ColourLabelPos, tr("RGB(Red,Green, Blue)"));

    pView = new LensView(client);
    pView->place(ViewRect);
    // The view is stretched over every device pixel it covers, so that on a scaled window each
    // enlarged pixel is still an equal square.
    pView->setSurfaceUnit(PictureBox::SurfaceUnit::DevicePixels);
    pView->setMouseIcon(assets::probeCursor());

    vZoom = new QScrollBar(Qt::Vertical, client);
    vZoom->setGeometry(ZoomRect);
    vZoom->setRange(0, ZoomMax);
    vZoom->setSingleStep(1);
    vZoom->setPageStep(1);
    vZoom->setValue(0);

    // Shown only in a window that has grown room for it below the view.
    lWhere = makeLabel(client, {ViewRect.left(), ViewRect.bottom() + 3}, QString());
    lWhere->hide();

    tmrRefresh = new QTimer(this);
    tmrRefresh->setInterval(RefreshInterval);
    tmrRefresh->setTimerType(Qt::PreciseTimer);

    // Each control goes by its name, so that tests and tools can find it.
    Image1->setObjectName(QStringLiteral("Image1"));
    lTopLeft->setObjectName(QStringLiteral("lTopLeft"));
    iSize->setObjectName(QStringLiteral("iSize"));
    lHeightWidth->setObjectName(QStringLiteral("lHeightWidth"));
    pTemp->setObjectName(QStringLiteral("pTemp"));
    pColour->setObjectName(QStringLiteral("pColour"));
    lColour->setObjectName(QStringLiteral("lColour"));
    pView->setObjectName(QStringLiteral("pView"));
    vZoom->setObjectName(QStringLiteral("vZoom"));
    lWhere->setObjectName(QStringLiteral("lWhere"));
    tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));

    // Tab order; labels never take the focus.
    for (QWidget *w : {static_cast<QWidget *>(pView), static_cast<QWidget *>(vZoom),
                       static_cast<QWidget *>(pTemp), static_cast<QWidget *>(pColour)})
        w->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(pView, vZoom);
    QWidget::setTabOrder(vZoom, pTemp);
    QWidget::setTabOrder(pTemp, pColour);
    pView->setFocus();
}

void fMain::layoutLens(QSize client)
{
    // The design's margins stay: 3 pixels left of the view, 5 between it and the zoom bar, 3 right
    // of the bar and below the view. Height beyond the design's goes first to the line below the
    // view, then to the view; the view stays square, so width beyond what the height allows is
    // left empty on the right.
    const int lineHeight = lWhere->fittedSize(QStringLiteral("0")).height();
    const int across = client.width() - (ClientSize.width() - ViewRect.width());
    const int down = client.height() - (ClientSize.height() - ViewRect.height());
    int side = std::max(ViewRect.width(), std::min(across, std::max(ViewRect.height(), down - lineHeight)));
    // On a window scaled by a fraction the drawing area must be whole device pixels, or its last
    // column would fall half under the border: at 150 % an even side, at 125 % a multiple of 4.
    const qreal ratio = devicePixelRatioF();
    const auto whole = [ratio](int s) {
        const qreal device = (s - 4) * ratio;
        return qFuzzyCompare(device, qreal(qRound(device)));
    };
    while (side > ViewRect.width() && !whole(side))
        --side;
    const int grown = side - ViewRect.width();
    pView->place(QRect(ViewRect.topLeft(), QSize(side, side)));
    vZoom->setGeometry(ZoomRect.adjusted(grown, 0, grown, grown));
    lWhere->move(ViewRect.left(), ViewRect.top() + side + 1);
    const bool room = down - side >= lineHeight;
    if (room != lWhere->isVisibleTo(this)) {
        lWhere->setVisible(room);
        updateWhere();
    }
}

void fMain::createMenus(QMenuBar *bar)
{
    // Inside the window on every desktop, so the client area always sits right below it.
    bar->setNativeMenuBar(false);
    // Four entries have to fit across a 161-pixel window.
    bar->setStyleSheet(QStringLiteral("QMenuBar { spacing: 0px; } QMenuBar::item { padding: 1px 4px; }"));

    mnuFile = bar->addMenu(tr("&File"));
    mnuExit = mnuFile->addAction(tr("&Exit"));

    mnuEdit = bar->addMenu(tr("&Edit"));
    mnuCopy = mnuEdit->addAction(tr("&Copy Icon"));
    mnuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuCopyZoom = mnuEdit->addAction(tr("&Copy zoomed icon"));

    mnuSettings = bar->addMenu(tr("&Settings"));
    mnuOnTop = mnuSettings->addAction(tr("&On top"));
    mnuOnTop->setCheckable(true);
    mnuAutoRefresh = mnuSettings->addAction(tr("&Auto Refresh"));
    mnuAutoRefresh->setCheckable(true);

    mnuAbout = bar->addAction(tr("&About"));
    createColourMenus();
    // The lens's commands and switches come after the colour tools', each group after a separator.
    mnuEdit->addSeparator();
    mnuSaveIcon = mnuEdit->addAction(tr("&Save Icon As..."));
    mnuSaveZoom = mnuEdit->addAction(tr("Save &zoomed icon As..."));
    mnuSettings->addSeparator();
    mnuWholePixels = mnuSettings->addAction(tr("&Whole pixels"));
    mnuWholePixels->setCheckable(true);
    mnuPixelGrid = mnuSettings->addAction(tr("Pixel &grid"));
    mnuPixelGrid->setCheckable(true);
    mnuFollow = mnuSettings->addAction(tr("&Follow the pointer"));
    mnuFollow->setCheckable(true);
    // Where the desktop never says where the pointer is, the item says why it is not offered.
    if (const QString why = platform::desktop().pointerWatchUnavailable(); !why.isEmpty()) {
        mnuFollow->setEnabled(false);
        mnuFollow->setText(tr("&Follow the pointer (%1)").arg(why));
    }

    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuCopy->setObjectName(QStringLiteral("mnuCopy"));
    mnuCopyZoom->setObjectName(QStringLiteral("mnuCopyZoom"));
    mnuSettings->setObjectName(QStringLiteral("mnuSettings"));
    mnuOnTop->setObjectName(QStringLiteral("mnuOnTop"));
    mnuAutoRefresh->setObjectName(QStringLiteral("mnuAutoRefresh"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    mnuSaveIcon->setObjectName(QStringLiteral("mnuSaveIcon"));
    mnuSaveZoom->setObjectName(QStringLiteral("mnuSaveZoom"));
    mnuWholePixels->setObjectName(QStringLiteral("mnuWholePixels"));
    mnuPixelGrid->setObjectName(QStringLiteral("mnuPixelGrid"));
    mnuFollow->setObjectName(QStringLiteral("mnuFollow"));
}

void fMain::connectHandlers()
{
    connect(pTemp, &PictureBox::mouseDown, this, [this](int b, int s, float x, float y) {
        pTemp_MouseDown(std::int16_t(b), std::int16_t(s), x, y);
    });
    connect(pTemp, &PictureBox::mouseMove, this, [this](int b, int s, float x, float y) {
        pTemp_MouseMove(std::int16_t(b), std::int16_t(s), x, y);
    });
    connect(pTemp, &PictureBox::mouseUp, this, [this](int b, int s, float x, float y) {
        pTemp_MouseUp(std::int16_t(b), std::int16_t(s), x, y);
    });
    connect(pView, &PictureBox::mouseMove, this, [this](int b, int s, float x, float y) {
        pView_MouseMove(std::int16_t(b), std::int16_t(s), x, y);
    });
    connect(pView, &PictureBox::mouseDown, this, [this](int b, int s, float x, float y) {
        pView_MouseDown(std::int16_t(b), std::int16_t(s), x, y);
    });
    connect(pView, &PictureBox::mouseUp, this, [this](int b, int s, float x, float y) {
        pView_MouseUp(std::int16_t(b), std::int16_t(s), x, y);
    });
    connect(pView, &LensView::wheelSteps, this, &fMain::zoomBy);
    connect(pView, &LensView::pointerLeft, this, [this] {
        m_overView.reset();
        updateWhere();
    });
    connect(lColour, &Label::clicked, this, &fMain::lColour_Click);
    // On a screen with another scale the view has a new surface, still blank; after the move has
    // been handled it is drawn again.
    connect(pView, &PictureBox::surfaceResized, this, &fMain::CaptureIt, Qt::QueuedConnection);

    // Dragging the thumb scrolls; clicks, keys and values set in code change.
    connect(vZoom, &QScrollBar::valueChanged, this, [this] {
        if (vZoom->isSliderDown())
            vZoom_Scroll();
        else
            vZoom_Change();
    });
    connect(tmrRefresh, &QTimer::timeout, this, &fMain::tmrRefresh_Timer);

    // A checkable action flips its own mark before it reports the trigger. The two switches keep
    // their state in the window, not in the mark: their commands flip that state and set the mark
    // from it, which after the automatic flip changes nothing.
    const auto command = [this](QAction *action, void (fMain::*handler)()) {
        connect(action, &QAction::triggered, this, handler);
    };
    command(mnuExit, &fMain::mnuExit_Click);
    command(mnuCopy, &fMain::mnuCopy_Click);
    command(mnuCopyZoom, &fMain::mnuCopyZoom_Click);
    command(mnuOnTop, &fMain::mnuOnTop_Click);
    command(mnuAutoRefresh, &fMain::mnuAutoRefresh_Click);
    command(mnuAbout, &fMain::mnuAbout_Click);
    command(mnuSaveIcon, &fMain::mnuSaveIcon_Click);
    command(mnuSaveZoom, &fMain::mnuSaveZoom_Click);
    command(mnuWholePixels, &fMain::mnuWholePixels_Click);
    command(mnuPixelGrid, &fMain::mnuPixelGrid_Click);
    command(mnuFollow, &fMain::mnuFollow_Click);
}

void fMain::setBlockCorner(std::int16_t x, std::int16_t y)
{
    // Coordinates are 16-bit: a right or bottom edge past the end of that range stays at the end
    // instead of wrapping round to a negative one.
    const auto edge = [](std::int16_t corner) {
        return std::int16_t(std::min<int>(corner + 31, std::numeric_limits<std::int16_t>::max()));
    };
    m_capture = {x, y, edge(x), edge(y)};
    // The block moved by a key, a drag or the followed pointer is the one to watch from now on.
    if (m_autoRefresh || m_following)
        followScreen();
}

void fMain::setAutoRefresh(bool on)
{
    m_autoRefresh = on;
    mnuAutoRefresh->setChecked(on);
    // The refresh timer runs only while the switch is on.
    followScreen();
}

double fMain::twipsPerPixelX() const
{
    const QScreen *s = screen();
    return units::twipsPerPixel(s ? s->logicalDotsPerInchX() : 96.0);
}

double fMain::twipsPerPixelY() const
{
    const QScreen *s = screen();
    return units::twipsPerPixel(s ? s->logicalDotsPerInchY() : 96.0);
}

namespace {

// Twips to whole pixels, kept within what a window position can be on X11 (16 bits): a
// hand-edited "1e30" must not overflow the conversion.
int twipsToPixels(float twips, double twipsPerPixel)
{
    constexpr double Limit = 32767.0;
    return units::roundHalfEven(std::clamp(double(twips) / twipsPerPixel, -Limit - 1.0, Limit));
}

} // namespace

// Position and size of the outer frame: title bar, borders and menu bar included. Until the window
// manager has framed the window (before the first show, or with no manager at all) the frame is
// the window itself.
float fMain::Top() const { return float(frameGeometry().y() * twipsPerPixelY()); }
float fMain::Left() const { return float(frameGeometry().x() * twipsPerPixelX()); }
float fMain::Width() const { return float(frameGeometry().width() * twipsPerPixelX()); }
float fMain::Height() const { return float(frameGeometry().height() * twipsPerPixelY()); }

void fMain::moveFrameTo(QPoint topLeft)
{
    // For a window that is not shown yet this is the frame's place too: see showEvent.
    move(topLeft);
}

namespace {

// How far `point` lies from `area`: 0 inside it.
int distance(QPoint point, const QRect &area)
{
    const int dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
    const int dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
    return dx + dy;
}

} // namespace

// Twips follow the logical DPI, and a scaled desktop has larger logical pixels: a store written at
// 100 % near the right edge puts the window beyond the edge at 200 %, as does one written on a
// larger screen. A window that would open out of reach (its top, where the title bar is, above
// the screen, or less than half of it on the screen) goes the least distance that brings it wholly
// onto the nearest screen; one that is merely partly off an edge stays where the user left it.
void fMain::keepOnScreen()
{
    QRect window(pos(), size());
    const QList<platform::Desktop::Monitor> monitors = platform::desktop().monitors();
    if (monitors.isEmpty() || window.isEmpty())
        return;
    const auto nearest = std::min_element(monitors.begin(), monitors.end(), [&](const auto &a, const auto &b) {
        return distance(window.center(), a.geometry) < distance(window.center(), b.geometry);
    });
    const QRect area = nearest->available;
    // A window grown larger than this screen (stored on a larger one, or at a smaller scale) first
    // shrinks to fit it, frame included, never below its smallest size.
    // (A window of its smallest size has nothing to give, and its frame is not asked for.)
    if (const QSize smallest = smallestSize(); size() != smallest) {
        const QMargins margins = platform::desktop().frameMargins(this);
        const QSize fits(std::max(smallest.width(), area.width() - margins.left() - margins.right()),
                         std::max(smallest.height(), area.height() - margins.top() - margins.bottom()));
        if (window.width() > fits.width() || window.height() > fits.height()) {
            resize(size().boundedTo(fits));
            window.setSize(size());
        }
    }
    const QRect shown = window.intersected(area);
    const qint64 shownArea = qint64(shown.width()) * shown.height();
    const qint64 wholeArea = qint64(window.width()) * window.height();
    if (window.top() >= area.top() && 2 * shownArea >= wholeArea)
        return;
    // Wholly means the frame that the window manager is going to put around it too (its borders
    // would leave the end of the title bar off the edge).
    const QMargins frame = platform::desktop().frameMargins(this);
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const int x = std::max(area.left(), std::min(window.left(), area.right() + 1 - window.width() - frameWidth));
    const int y = std::max(area.top(), std::min(window.top(), area.bottom() + 1 - window.height() - frameHeight));
    moveFrameTo({x, y});
}

QSize fMain::smallestSize() const
{
    // What the layout makes the window's minimum once it is shown; asked of it before then too.
    return layout()->totalMinimumSize();
}

void fMain::setTop(float twips)
{
    moveFrameTo({frameGeometry().x(), twipsToPixels(twips, twipsPerPixelY())});
}

void fMain::setLeft(float twips)
{
    moveFrameTo({twipsToPixels(twips, twipsPerPixelX()), frameGeometry().y()});
}

// The outer size, frame included, as the settings keep it: the window takes what is left of it
// once the frame the window manager gives it is taken off (taking it as the window's own size
// would grow the window by its frame on every run), and never less than its smallest size.
void fMain::setWidth(float twips)
{
    const QMargins frame = platform::desktop().frameMargins(this);
    const int outer = twipsToPixels(twips, twipsPerPixelX());
    resize(std::clamp(outer - frame.left() - frame.right(), smallestSize().width(), QWIDGETSIZE_MAX), height());
}

void fMain::setHeight(float twips)
{
    const QMargins frame = platform::desktop().frameMargins(this);
    const int outer = twipsToPixels(twips, twipsPerPixelY());
    resize(width(), std::clamp(outer - frame.top() - frame.bottom(), smallestSize().height(), QWIDGETSIZE_MAX));
}

void fMain::showEvent(QShowEvent *event)
{
    // Before the window is mapped Qt hands its position to the window manager as that of the
    // client area (static gravity), so the frame would land above and left of the stored point
    // with the title bar off a screen edge. Giving the frame's own position just before mapping
    // makes the manager put the frame's top-left corner there. The native window's size is set
    // first: the show that follows would otherwise bring it to the widget's size and, in doing so,
    // fall back to placing the client area.
    bool mapping = false;
    if (!event->spontaneous()) {
        if (QWindow *handle = windowHandle(); handle && !handle->isVisible()) {
            handle->resize(size());
            handle->setFramePosition(pos());
            mapping = true;
        }
    }
    QMainWindow::showEvent(event);
    if (mapping)
        platform::desktop().keepShown(this);
    followScreen();
    reopenColourWindows();
}

// A minimised or hidden window shows nothing, so it reads nothing; shown again it reads the screen
// at once. Qt reports a minimise as a spontaneous hide and a restore as a show.
void fMain::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    followScreen();
}

void fMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        followScreen();
}

void fMain::Form_Load()
{
    ColourCaption = {tr("RGB(Red,Green,Blue)"), tr("HEX(Colour)"), tr("LONG(Colour)")};
    for (std::size_t format = colour::ClassicFormats; format < ColourFormats; ++format)
        ColourCaption[format] = colour::placeholder(int(format));

    computeBounds();
    // The bounds follow the screen: docked to a larger monitor the new area can be picked at
    // once, and after a shrink the next key brings the block back onto the screen.
    platform::desktop().onScreenResized(this, [this] { computeBounds(); });
    // Where the screen arrives a while after the first grab (a screen cast that starts once the
    // user has answered), the block is read again as soon as the screen shows, Auto Refresh or not.
    platform::desktop().onScreenShown(this, [this] { CaptureIt(); });

    restoreSettings();

    lColour->setCaption(ColourCaption[std::size_t(ColourState)]);
    CaptureIt();
    followScreen();
}

void fMain::computeBounds()
{
    // From the screen as it is now, through its size in twips.
    const QSize screenPixels = platform::desktop().screenSize();
    const float tppX = float(twipsPerPixelX());
    const float tppY = float(twipsPerPixelY());
    const float screenWidthTwips = float(screenPixels.width()) * tppX;
    const float screenHeightTwips = float(screenPixels.height()) * tppY;
    DragClip.left = 0;
    DragClip.top = 0;
    DragClip.right = units::roundHalfEven(screenWidthTwips / tppX - 31.0f);
    DragClip.bottom = units::roundHalfEven(screenHeightTwips / tppY - 31.0f);
    ScreenRect.top = 0;
    ScreenRect.left = 0;
    ScreenRect.right = units::roundHalfEven(screenWidthTwips / tppX);
    ScreenRect.bottom = units::roundHalfEven(screenHeightTwips / tppY);
}

void fMain::Form_Unload(std::int16_t &Cancel)
{
    Q_UNUSED(Cancel); // the close is never refused
    saveSettings();
}

void fMain::closeEvent(QCloseEvent *event)
{
    std::int16_t cancel = 0;
    Form_Unload(cancel);
    event->accept();
}

bool fMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == centralWidget())
        layoutLens(static_cast<QResizeEvent *>(event)->size());
    // Every move of the pointer over the window reaches its own window first, whichever widget
    // it is over and whether or not that one tracks the pointer.
    if (event->type() == QEvent::MouseMove && m_readOffBlock && watched == windowHandle())
        readOnceOffBlock(static_cast<QMouseEvent *>(event)->position());
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        // A key goes first to the widget with the focus (or the window when none has it) and may
        // then travel up to its parents; it is previewed once, on its first stop.
        QWidget *first = QApplication::focusWidget();
        if (!first)
            first = this;
        if (watched == first && first->window() == this) {
            const auto *key = static_cast<QKeyEvent *>(event);
            Form_KeyDown(keyCode(key), shiftState(key));
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool fMain::moveFocusTo(QWidget *widget)
{
    if (!widget->isVisible() || !widget->isEnabled())
        return false;
    widget->setFocus(Qt::OtherFocusReason);
    return true;
}
