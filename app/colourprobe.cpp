// SPDX-License-Identifier: MIT
// The colour probe over the zoomed view: every pointer move reads the enlarged pixel under the
// pointer (or the average of the screen pixels round it) into the swatch and the readouts; a left
// click copies the readout shown, a right click or a click on the readout switches between the
// formats.
#include "fmain.h"

#include "blockcolourswindow.h"
#include "desktop.h"
#include "formats.h"
#include "label.h"
#include "lensview.h"
#include "palettewindow.h"
#include "picturebox.h"
#include "sampling.h"
#include "screencapture.h"
#include "units.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringBuilder>

#include <algorithm>
#include <array>

namespace {

// The colour value of a position that holds no pixel.
constexpr std::int32_t NoColour = -1;

// What the readout says after a copy, per format: taken, or not taken by the clipboard (shown so
// that nobody pastes an old value believing it new).
constexpr std::array<const char *, fMain::ColourFormats> CopiedCaption{
    QT_TRANSLATE_NOOP("fMain", "RGB Copied to cliboard"), QT_TRANSLATE_NOOP("fMain", "HEX Copied to cliboard"),
    QT_TRANSLATE_NOOP("fMain", "LONG Copied to cliboard"), QT_TRANSLATE_NOOP("fMain", "#RRGGBB copied"),
    QT_TRANSLATE_NOOP("fMain", "rgb() copied"), QT_TRANSLATE_NOOP("fMain", "hsl() copied"),
    QT_TRANSLATE_NOOP("fMain", "oklch() copied")};
constexpr std::array<const char *, fMain::ColourFormats> NotCopiedCaption{
    QT_TRANSLATE_NOOP("fMain", "RGB Copy failed"), QT_TRANSLATE_NOOP("fMain", "HEX Copy failed"),
    QT_TRANSLATE_NOOP("fMain", "LONG Copy failed"), QT_TRANSLATE_NOOP("fMain", "#RRGGBB copy failed"),
    QT_TRANSLATE_NOOP("fMain", "rgb() copy failed"), QT_TRANSLATE_NOOP("fMain", "hsl() copy failed"),
    QT_TRANSLATE_NOOP("fMain", "oklch() copy failed")};
static_assert(fMain::ColourFormats == std::size_t(colour::FormatCount));

// The colour value (red in the lowest byte, blue in the third) of the surface's pixel nearest to
// (x, y), or NoColour when that pixel lies outside the surface. This runs on every pointer move,
// so it reads the surface in memory and nothing else.
std::int32_t pixelAt(const QImage &surface, float x, float y)
{
    // Anything at or beyond these limits rounds to a position outside; ruling it out first also
    // keeps the conversion to an integer defined for any float (NaN fails every comparison).
    if (!(x > -1.0f && y > -1.0f && x < float(surface.width()) && y < float(surface.height())))
        return NoColour;
    const int px = units::roundHalfEven(x);
    const int py = units::roundHalfEven(y);
    if (px < 0 || py < 0 || px >= surface.width() || py >= surface.height())
        return NoColour;
    const QRgb rgb = surface.pixel(px, py);
    return std::int32_t(qRed(rgb)) | std::int32_t(qGreen(rgb)) << 8 | std::int32_t(qBlue(rgb)) << 16;
}

// A part of a colour value as decimal text; a part that does not exist is the empty text.
QString partText(std::int32_t colour, std::int16_t part)
{
    const std::optional<std::int16_t> value = ColourPart(colour, part);
    return value ? QString::number(*value) : QString();
}

} // namespace

void fMain::pView_MouseMove(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    // The probe runs whether or not a button is held, whatever the modifiers.
    Q_UNUSED(Shift);
    pView->setMousePointer(PictureBox::CustomPointer);

    // Where the view shows a screen pixel: with whole pixels the background round the squares
    // holds none.
    const QPoint device = LensView::devicePixel(x, y);
    const bool onSquares = pView->mapping().target.contains(device);
    std::int32_t colour = onSquares ? pixelAt(pView->surface(), x, y) : NoColour;
    // A larger sample is the average of the screen pixels round the one the view enlarges there,
    // read from the block itself (the preview), as far as the block reaches.
    if (colour != NoColour && m_sampleSize > 1) {
        colour = NoColour;
        if (const auto blockPixel = pView->mapping().blockPixelAt(device)) {
            if (const auto mean = colour::averageAround(pTemp->surface(), *blockPixel, m_sampleSize))
                colour = std::int32_t(qRed(*mean)) | std::int32_t(qGreen(*mean)) << 8
                    | std::int32_t(qBlue(*mean)) << 16;
        }
    }
    if (pView->surface().rect().contains(device))
        m_overView = device;
    else
        m_overView.reset();
    if (m_measuring && (Button & 1)) {
        // The drag reaches on to the edge of what the view shows, also from beyond it.
        const QRect &target = pView->mapping().target;
        const QPoint inside(std::clamp(device.x(), target.left(), target.right()),
                            std::clamp(device.y(), target.top(), target.bottom()));
        if (const std::optional<QPoint> at = screenPixelAt(inside))
            m_measured = QRect(QPoint(std::min(m_measureAnchor.x(), at->x()), std::min(m_measureAnchor.y(), at->y())),
                               QPoint(std::max(m_measureAnchor.x(), at->x()), std::max(m_measureAnchor.y(), at->y())));
    }
    updateWhere();
    if (colour != NoColour) {
        // Most moves stay on the same enlarged pixel; the swatch already shows its colour, and
        // repainting it would cost more than the whole probe.
        const QColor probed(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
        if (pColour->backColor() != probed)
            pColour->setBackColor(probed);
        // Every format is rebuilt, whichever is shown, so that a switch shows this colour at once.
        ColourValue[0] = partText(colour, 1) % QLatin1String(", ") % partText(colour, 2)
            % QLatin1String(", ") % partText(colour, 3);
        ColourValue[1] = QString::number(colour, 16).toUpper();
        ColourValue[2] = QString::number(colour);
        ColourCaption[0] = QLatin1String("RGB(") % ColourValue[0] % QLatin1Char(')');
        ColourCaption[1] = QLatin1String("HEX(") % ColourValue[1] % QLatin1Char(')');
        ColourCaption[2] = QLatin1String("LONG(") % ColourValue[2] % QLatin1Char(')');
        // The CSS formats name themselves: the value is the caption.
        const QRgb rgb = probed.rgb();
        for (std::size_t format = colour::ClassicFormats; format < ColourFormats; ++format) {
            ColourValue[format] = colour::valueText(rgb, int(format));
            ColourCaption[format] = ColourValue[format];
        }
        lColour->setCaption(ColourCaption[std::size_t(ColourState)]);
        m_probed = rgb;
        if (m_palette)
            m_palette->setPointerColour(rgb);
    }

    // The probe pointer stays for a margin around the view: while a button is held the moves keep
    // coming from beyond its edges, and only well beyond them does the default pointer return.
    if (x < -1.0f || y < -1.0f || x > pView->scaleWidth() + 2.0f || y > pView->scaleHeight() + 2.0f)
        pView->setMousePointer(PictureBox::DefaultPointer);
}

void fMain::pView_MouseDown(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    // A press ends what was measured; Shift and the left button begin measuring from the screen
    // pixel under the pointer (the copy of a click waits for the release, in case it is one).
    if (Button == 1 && m_measured) {
        m_measured.reset();
        updateWhere();
    }
    if (Button == 1 && (Shift & 1)) {
        if (const std::optional<QPoint> at = screenPixelAt(LensView::devicePixel(x, y))) {
            m_measuring = true;
            m_measureAnchor = *at;
            m_measured = QRect(*at, QSize(1, 1));
            updateWhere();
            return;
        }
    }
    // The copy takes the last colour probed, not the pixel under the click.
    const auto state = std::size_t(ColourState);
    if (Button == 1) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(ColourValue[state]);
        // Setting the clipboard reports nothing; whether the copy took is asked afterwards.
        const bool copied = platform::desktop().clipboardHoldsOwnText(ColourValue[state]);
        lColour->setCaption(tr(copied ? CopiedCaption[state] : NotCopiedCaption[state]));
        // What was copied goes into the palette too, while it is open: only a colour, never the
        // empty value of a window that has probed nothing yet.
        if (copied && m_probed && m_palette && m_palette->isVisible())
            m_palette->colourCopied(*m_probed);
    } else if (Button == 2) {
        lColour_Click();
    }
}

void fMain::lColour_Click()
{
    ColourState = std::int16_t(ColourState + 1);
    if (ColourState >= colourFormatCount())
        ColourState = 0;
    lColour->setCaption(ColourCaption[std::size_t(ColourState)]);
    // The colour tools' windows show their values in the same format.
    if (m_palette)
        m_palette->setFormat(ColourState);
    if (m_blockColours)
        m_blockColours->setFormat(ColourState);
}

int fMain::colourFormatCount() const
{
    return m_moreFormats ? colour::FormatCount : colour::ClassicFormats;
}
