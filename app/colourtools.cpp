// SPDX-License-Identifier: MIT
// The colour tools of the main window: more readout formats, the probe's sample size, the zoomed
// view drawn as someone with a colour-vision deficiency sees it, the palette and the block's
// colours. Each is off or closed until the user asks for it, and kept under settings keys of its
// own, written only once they hold something other than the first run's value.
#include "fmain.h"

#include "blockcolourswindow.h"
#include "desktop.h"
#include "formats.h"
#include "label.h"
#include "palettewindow.h"
#include "lensview.h"
#include "sampling.h"
#include "settingsstore.h"
#include "vision.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <algorithm>

namespace {

const QString MoreFormatsKey = QStringLiteral("MoreFormats");
const QString SampleSizeKey = QStringLiteral("SampleSize");
const QString ColourVisionKey = QStringLiteral("ColourVision");
const QString PaletteOpenKey = QStringLiteral("PaletteOpen");
const QString PaletteLimitKey = QStringLiteral("PaletteLimit");
const QString PaletteLeftKey = QStringLiteral("PaletteLeft");
const QString PaletteTopKey = QStringLiteral("PaletteTop");
const QString PaletteWidthKey = QStringLiteral("PaletteWidth");
const QString PaletteHeightKey = QStringLiteral("PaletteHeight");

// A missing key is read with an empty default and goes through the same parser as stored text, so
// the caller gets an optional and picks its own fallback with value_or.
std::optional<std::int16_t> storedInt16(const SettingsStore &store, const QString &key)
{
    return int16FromText(store.read(key, QString()));
}

std::optional<bool> storedBoolean(const SettingsStore &store, const QString &key)
{
    return booleanFromText(store.read(key, QString()));
}

// A key of the colour tools goes into the file once it holds something a first run does not, and
// from then on at every close, so that switching back is kept too.
void writeKept(SettingsStore &store, const QString &key, const QString &text, const QString &firstRun)
{
    // For example, ColourVision at 0 is not written on a first run; once set to 2 it is written,
    // and when set back to 0 the key already holds "2", so 0 replaces it. Without the second test
    // the old 2 would stay and return at the next start.
    if (text != firstRun || !store.read(key, QString()).isEmpty())
        store.write(key, text);
}

// Indexed by the same number that is kept under ColourVision and cast to colour::Vision, so the
// order must match that enum, and moving an entry would change what a stored number means. The
// macro only marks the texts for translation; createColourMenus passes them through tr().
const char *const VisionNames[colour::VisionCount] = {
    QT_TRANSLATE_NOOP("fMain", "&Normal"),
    QT_TRANSLATE_NOOP("fMain", "&Protanopia (no red cones)"),
    QT_TRANSLATE_NOOP("fMain", "&Deuteranopia (no green cones)"),
    QT_TRANSLATE_NOOP("fMain", "&Tritanopia (no blue cones)"),
    QT_TRANSLATE_NOOP("fMain", "&Achromatopsia (no colour)"),
};

} // namespace

// Has to run before restoreColourSettings, which ticks and enables the actions made here.
void fMain::createColourMenus()
{
    mnuEdit->addSeparator();
    mnuCopySimulated = mnuEdit->addAction(tr("Copy &simulated view"));
    mnuCopySimulated->setObjectName(QStringLiteral("mnuCopySimulated"));
    mnuCopySimulated->setEnabled(false);
    mnuPalette = mnuEdit->addAction(tr("&Palette"));
    mnuPalette->setObjectName(QStringLiteral("mnuPalette"));
    mnuPalette->setCheckable(true);
    mnuBlockColours = mnuEdit->addAction(tr("&Block colours"));
    mnuBlockColours->setObjectName(QStringLiteral("mnuBlockColours"));
    mnuBlockColours->setCheckable(true);

    mnuSettings->addSeparator();
    mnuMoreFormats = mnuSettings->addAction(tr("&More colour formats"));
    mnuMoreFormats->setObjectName(QStringLiteral("mnuMoreFormats"));
    mnuMoreFormats->setCheckable(true);

    mnuSampleSize = mnuSettings->addMenu(tr("Sample si&ze"));
    mnuSampleSize->setObjectName(QStringLiteral("mnuSampleSize"));
    mnuSampleSize->menuAction()->setObjectName(QStringLiteral("mnuSampleSize"));
    // An action group is exclusive by default: ticking one item unticks the others, so
    // setSampleSize and setColourVision need to tick just the new one.
    auto *sizes = new QActionGroup(this);
    for (const int size : colour::SampleSizes) {
        // arg() replaces both %1 markers at once, so a size of 3 gives "3 x 3 average".
        QAction *item = mnuSampleSize->addAction(size == 1 ? tr("&1 pixel")
                                                           : tr("&%1 x %1 average").arg(size));
        // The object name is also the lookup key: setSampleSize builds the same name to find the
        // item among the menu's children. Change both together; the mnuVision names work the same
        // way with setColourVision.
        item->setObjectName(QStringLiteral("mnuSample%1").arg(size));
        item->setCheckable(true);
        item->setChecked(size == m_sampleSize);
        sizes->addAction(item);
        // Connected to triggered, not toggled: the setChecked call inside setSampleSize does not
        // emit triggered, so the slot is not entered again.
        connect(item, &QAction::triggered, this, [this, size] { setSampleSize(size); });
    }

    mnuColourVision = mnuSettings->addMenu(tr("Colour &vision"));
    mnuColourVision->setObjectName(QStringLiteral("mnuColourVision"));
    mnuColourVision->menuAction()->setObjectName(QStringLiteral("mnuColourVision"));
    auto *visions = new QActionGroup(this);
    for (int vision = 0; vision < colour::VisionCount; ++vision) {
        QAction *item = mnuColourVision->addAction(tr(VisionNames[vision]));
        item->setObjectName(QStringLiteral("mnuVision%1").arg(vision));
        item->setCheckable(true);
        item->setChecked(vision == m_colourVision);
        visions->addAction(item);
        connect(item, &QAction::triggered, this, [this, vision] { setColourVision(vision); });
    }

    connect(mnuCopySimulated, &QAction::triggered, this, &fMain::mnuCopySimulated_Click);
    connect(mnuPalette, &QAction::triggered, this, &fMain::mnuPalette_Click);
    connect(mnuBlockColours, &QAction::triggered, this, &fMain::mnuBlockColours_Click);
    connect(mnuMoreFormats, &QAction::triggered, this, &fMain::mnuMoreFormats_Click);
}

void fMain::mnuMoreFormats_Click()
{
    // The member is flipped and the tick is set from it, because restoreColourSettings also calls
    // this without a click having changed the tick.
    m_moreFormats = !m_moreFormats;
    mnuMoreFormats->setChecked(m_moreFormats);
    // A CSS format shown when the switch goes off falls back as a stored one would: to the last
    // format there is.
    if (ColourState >= colourFormatCount()) {
        // Formats count from 0: with 5 formats left, a state of 7 becomes 4. The caption and
        // whichever colour windows exist are then brought to the same format; a window built later
        // takes ColourState when it is made.
        ColourState = std::int16_t(colourFormatCount() - 1);
        lColour->setCaption(ColourCaption[std::size_t(ColourState)]);
        if (m_palette)
            m_palette->setFormat(ColourState);
        if (m_blockColours)
            m_blockColours->setFormat(ColourState);
    }
}

void fMain::setSampleSize(int size)
{
    // A stored number can be anything, so a size that is not in the list becomes 1 before it is
    // kept or used to look up a menu item.
    if (std::find(std::begin(colour::SampleSizes), std::end(colour::SampleSizes), size)
        == std::end(colour::SampleSizes))
        size = 1;
    m_sampleSize = size;
    if (QAction *item = mnuSampleSize->findChild<QAction *>(QStringLiteral("mnuSample%1").arg(size)))
        item->setChecked(true);
}

void fMain::setColourVision(int vision)
{
    // Checked before the number is kept, used in an item name and cast to colour::Vision in the
    // filter: a stored -1 becomes 0, which ticks mnuVision0 and removes the filter.
    if (vision < 0 || vision >= colour::VisionCount)
        vision = 0;
    m_colourVision = vision;
    if (QAction *item = mnuColourVision->findChild<QAction *>(QStringLiteral("mnuVision%1").arg(vision)))
        item->setChecked(true);
    // Drawn only: the view's surface, which the probe reads and Copy zoomed icon copies, keeps the
    // true colours.
    if (vision == 0)
        pView->setShownFilter({});
    else
        pView->setShownFilter([vision](QImage &image) { colour::simulate(image, colour::Vision(vision)); });
    mnuCopySimulated->setEnabled(vision != 0);
}

void fMain::mnuCopySimulated_Click()
{
    if (m_colourVision == 0)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(pView->shownSurface());
}

// Builds the window on first use. Code that merely updates an existing palette tests m_palette
// instead, so that a change of format does not create one.
PaletteWindow *fMain::palette()
{
    if (!m_palette) {
        // The limit is handed over at construction, so restoreColourSettings must set
        // m_paletteLimit before its first call of palette().
        m_palette = new PaletteWindow(this, m_paletteLimit.value_or(colour::Palette::DefaultLimit));
        m_palette->setFormat(ColourState);
        if (m_probed)
            m_palette->setPointerColour(*m_probed);
        // The tick follows the window's own signal rather than the click, which has already
        // flipped it by the time the slot runs.
        connect(m_palette, &PaletteWindow::shownChanged, mnuPalette, &QAction::setChecked);
    }
    return m_palette;
}

void fMain::mnuPalette_Click()
{
    PaletteWindow *window = palette();
    // What happens depends on whether the window is visible, not on the menu's tick, so a call
    // from code works like a click.
    if (window->isVisible()) {
        window->hide();
        return;
    }
    placePalette();
    window->show();
    window->raise();
}

// restoreColourSettings may already have built the palette, with ColourState as it stood then. A
// palette not built yet needs nothing here, since palette() gives it the current format.
void fMain::colourFormatRestored()
{
    if (m_palette)
        m_palette->setFormat(ColourState);
}

void fMain::placePalette()
{
    // The first time beside the main window, on its right; later where the user left it.
    PaletteWindow *window = palette();
    // An unset property reads as false. It is set once the window has a place, either here or from
    // the settings, and saveColourSettings writes a position only when it is set.
    if (window->property("placed").toBool())
        return;
    const QRect frame = frameGeometry();
    QPoint place(frame.right() + 8, frame.top());
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. On an area from 0 to 1919, a window 300 wide goes no further right than
        // 1619; one wider than the area starts at its left edge.
        place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() - window->width())));
        place.setY(std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() - window->height())));
    }
    window->move(place);
    window->setProperty("placed", true);
}

void fMain::reopenColourWindows()
{
    if (m_palette && m_palette->property("reopen").toBool()) {
        // Cleared first, so a later call does not bring back a palette the user has closed since.
        m_palette->setProperty("reopen", false);
        placePalette();
        m_palette->show();
    }
}

void fMain::mnuBlockColours_Click()
{
    if (!m_blockColours) {
        m_blockColours = new BlockColoursWindow(this);
        m_blockColours->setFormat(ColourState);
        connect(m_blockColours, &BlockColoursWindow::addToPalette, this, [this](const QList<QRgb> &colours) {
            // mnuPalette_Click toggles, so it is called only while the palette is hidden;
            // otherwise adding colours would close it.
            if (!palette()->isVisible())
                mnuPalette_Click();
            palette()->addColours(colours);
        });
        connect(m_blockColours, &BlockColoursWindow::shownChanged, mnuBlockColours, &QAction::setChecked);
        // It follows the block: every new grab in the preview.
        connect(pTemp, &PictureBox::surfaceChanged, m_blockColours, [this] {
            // Grabs are skipped while the window is hidden; the click that shows it again hands
            // over the current surface first.
            if (m_blockColours->isVisible())
                m_blockColours->setBlock(pTemp->surface());
        });
    }
    if (m_blockColours->isVisible()) {
        m_blockColours->hide();
        return;
    }
    m_blockColours->setBlock(pTemp->surface());
    if (!m_blockColours->property("placed").toBool()) {
        // Beside the main window, or beside the palette where that is open there, and wholly on
        // the screen: a window taller than the main one once lost its title bar above the top.
        QRect beside = frameGeometry();
        // The union's right edge is the further of the two: with the main window ending at 499 and
        // the palette at 815, the place is 823. A palette on the left changes nothing, and the top
        // still comes from the main window.
        if (m_palette && m_palette->isVisible())
            beside = beside.united(m_palette->frameGeometry());
        QPoint place(beside.right() + 8, frameGeometry().top());
        if (const QScreen *s = screen()) {
            const QRect area = s->availableGeometry();
            const QSize size = m_blockColours->frameGeometry().size();
            // QRect's right() is the last pixel inside, hence the + 1: on an area from 0 to 1919,
            // a frame 300 wide may start at 1620 and ends exactly at 1919.
            place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
            place.setY(std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
        }
        m_blockColours->move(place);
        m_blockColours->setProperty("placed", true);
    }
    m_blockColours->show();
}

void fMain::restoreColourSettings(const SettingsStore &store)
{
    // This toggles, so it relies on m_moreFormats still being false when the settings are read.
    if (storedBoolean(store, MoreFormatsKey).value_or(false))
        mnuMoreFormats_Click();
    setSampleSize(storedInt16(store, SampleSizeKey).value_or(1));
    setColourVision(storedInt16(store, ColourVisionKey).value_or(0));

    const std::optional<std::int16_t> limit = storedInt16(store, PaletteLimitKey);
    const std::optional<float> left = singleFromText(store.read(PaletteLeftKey, QString()));
    const std::optional<float> top = singleFromText(store.read(PaletteTopKey, QString()));
    const std::optional<float> width = singleFromText(store.read(PaletteWidthKey, QString()));
    const std::optional<float> height = singleFromText(store.read(PaletteHeightKey, QString()));
    const bool open = storedBoolean(store, PaletteOpenKey).value_or(false);
    // With none of these stored, the palette is not built at start-up. Width and height need no
    // test here, as saveColourSettings writes them together with the limit and the open state.
    if (!limit && !left && !top && !open)
        return;
    if (limit)
        m_paletteLimit = *limit;
    PaletteWindow *window = palette();
    if (left && top) {
        const auto pixels = [](float twips, double perPixel) {
            // Positions are stored in twips: at 15 to the pixel, 1500 gives 100. The clamp comes
            // before the rounding so that a huge stored value still fits an int.
            return int(std::lround(std::clamp(double(twips) / perPixel, -32767.0, 32767.0)));
        };
        window->move(pixels(*left, twipsPerPixelX()), pixels(*top, twipsPerPixelY()));
        window->setProperty("placed", true);
        // The values as read are kept beside the window, so saveColourSettings can write them back
        // unchanged where the platform does not tell a window's place.
        window->setProperty("storedLeft", *left);
        window->setProperty("storedTop", *top);
    }
    // A size is taken only when both parts are there and positive, and is capped at 4000 pixels
    // each way: at 15 twips to the pixel, 90000 would be 6000 and becomes 4000.
    if (width && height && *width > 0 && *height > 0)
        window->resize(int(std::lround(std::min(double(*width) / twipsPerPixelX(), 4000.0))),
                       int(std::lround(std::min(double(*height) / twipsPerPixelY(), 4000.0))));
    // Shown again once the main window shows.
    window->setProperty("reopen", open);
}

void fMain::saveColourSettings(SettingsStore &store)
{
    writeKept(store, MoreFormatsKey, textFromBoolean(m_moreFormats), textFromBoolean(false));
    writeKept(store, SampleSizeKey, textFromInt16(std::int16_t(m_sampleSize)), textFromInt16(1));
    writeKept(store, ColourVisionKey, textFromInt16(std::int16_t(m_colourVision)), textFromInt16(0));
    // If no palette was built in this run, its stored keys stay as they are.
    if (!m_palette)
        return;
    // The open state is read from the window itself, so this must run before closing down hides
    // the palette.
    store.write(PaletteOpenKey, textFromBoolean(m_palette->isVisible()));
    store.write(PaletteLimitKey, textFromInt16(std::int16_t(m_palette->palette().limit())));
    // Where the platform never says where a window is, the place read at start-up stays.
    const bool placed = platform::desktop().knowsWindowPlacement();
    const QRect frame = m_palette->frameGeometry();
    // A palette can exist without a place, for instance when just its limit was restored. Writing
    // its frame then would make the next start take that as the user's choice and skip the placing
    // beside the main window.
    if (m_palette->property("placed").toBool()) {
        const QVariant storedLeft = m_palette->property("storedLeft");
        const QVariant storedTop = m_palette->property("storedTop");
        store.write(PaletteLeftKey, textFromSingle(placed || !storedLeft.isValid()
                                                       ? float(frame.x() * twipsPerPixelX())
                                                       : storedLeft.toFloat()));
        store.write(PaletteTopKey, textFromSingle(placed || !storedTop.isValid()
                                                      ? float(frame.y() * twipsPerPixelY())
                                                      : storedTop.toFloat()));
    }
    // The inner size, without the frame, because resize() takes that at the next start; the
    // position above is the frame's, as move() expects.
    store.write(PaletteWidthKey, textFromSingle(float(m_palette->width() * twipsPerPixelX())));
    store.write(PaletteHeightKey, textFromSingle(float(m_palette->height() * twipsPerPixelY())));
}
