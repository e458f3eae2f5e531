// SPDX-License-Identifier: MIT
// Capture and zoomed view: CaptureIt grabs the capture rectangle into the preview and stretches the
// preview's centre over the zoomed view, cropped by the zoom level.
#include "fmain.h"

#include "label.h"
#include "lensview.h"
#include "screencapture.h"
#include "units.h"
#include "viewmapping.h"

#include <QAction>
#include <QScrollBar>
#include <QTimer>

void fMain::CaptureIt()
{
    if (m_capture.X1 >= 0) {
        const QRect block = m_capture.area();
        lTopLeft->setCaption(QString::number(block.x()) + QStringLiteral(", ") + QString::number(block.y()));
        m_screenChanged = false;
        m_sinceGrab.start();
        // Where the desktop answers later, the preview follows when the pixels come; the zoomed
        // view is drawn from the preview as it is meanwhile.
        if (!grabBlockLater(block))
            pTemp->setPicture(GrabScreenArea(m_capture.X1, m_capture.Y1, std::int16_t(block.width()),
                                             std::int16_t(block.height())));
    }
    drawView();
}

bool fMain::grabBlockLater(const QRect &block)
{
    if (block.width() <= 0 || block.height() <= 0)
        return false;
    const std::uint64_t number = m_readsAsked + 1;
    const bool later = platform::desktop().grabScreenAreaLater(
        block, this, [this, number, block](platform::ScreenPixels grabbed) {
            blockRead(number, block, BitmapToPicture(grabbed.pixels, grabbed.palette));
        });
    if (later)
        m_readsAsked = number;
    return later;
}

void fMain::blockRead(std::uint64_t number, const QRect &block, const QImage &picture)
{
    // Never an older picture after a newer one. Nor one of a block the rectangle has left since
    // (a key moved it): the next read shows where it is now. During a drag the newest picture
    // there is keeps the views moving with the pointer, however fast the moves come.
    if (number <= m_readShown)
        return;
    if (!m_dragging && block != m_capture.area())
        return;
    m_readShown = number;
    pTemp->setPicture(picture);
    drawView();
}

void fMain::drawView()
{
    const int dw = units::roundHalfEven(pView->scaleWidth());
    const int dh = units::roundHalfEven(pView->scaleHeight());
    const std::int16_t z = std::int16_t(vZoom->value());
    const QSize preview(units::roundHalfEven(pTemp->scaleWidth()), units::roundHalfEven(pTemp->scaleHeight()));
    const ViewMapping mapping = ViewMapping::of(QSize(dw, dh), preview, z, m_wholePixels);
    pView->setMapping(mapping);
    // A new block or zoom puts another screen pixel under a pointer that stands still.
    updateWhere();
    // The background, and the preview stretched over it. Under auto refresh this runs a hundred
    // times a second on a screen that mostly stands still: drawn from the same preview as last
    // time the view comes out the same and is left alone, and when the preview changed only the
    // part of the view that shows its changed pixels is drawn again, repainted and sent to the
    // screen.
    pView->showStretched(pTemp->surface(), mapping.target, mapping.source);
}

void fMain::vZoom_Change()
{
    // The focus cannot move while the window is still hidden; the handler then ends there, and the
    // window's first capture draws the view at this level.
    if (!moveFocusTo(pView))
        return;
    CaptureIt();
}

void fMain::vZoom_Scroll()
{
    if (!moveFocusTo(pView))
        return;
    CaptureIt();
}

void fMain::tmrRefresh_Timer()
{
    if (!m_autoRefresh && !m_following)
        return;
    // Where the desktop reports changes, a tick with nothing reported is the last until the next
    // report: a still screen costs nothing. While the screen goes on changing, its reports wait
    // for the tick instead of waking the program between ticks.
    if (m_screenWatched && !m_screenChanged && !platform::desktop().takeChanges()) {
        tmrRefresh->stop();
        showViewsDirectly(false);
        return;
    }
    // Tick after tick the views go straight onto the screen; the window's own copy catches up
    // when the ticks rest.
    showViewsDirectly(true);
    CaptureIt();
}

void fMain::showViewsDirectly(bool on)
{
    pTemp->setShownDirectly(on);
    pView->setShownDirectly(on);
}

void fMain::followScreen()
{
    const bool showing = isVisible() && !isMinimized();
    // Following the pointer keeps up with the screen too.
    const bool wanted = (m_autoRefresh || m_following) && showing && m_capture.X1 >= 0;
    const QRect block = wanted ? m_capture.area() : QRect();
    if (block != m_watchedBlock) {
        m_watchedBlock = block;
        // An empty block ends the watch. Of a new one nothing is known until it is read.
        m_screenWatched = platform::desktop().watchArea(block, [this] { screenChanged(); });
        m_screenChanged = true;
    }
    const bool shownAgain = showing && !m_showing;
    m_showing = showing;
    if (!wanted) {
        tmrRefresh->stop();
        showViewsDirectly(false);
        return;
    }
    if (shownAgain)
        CaptureIt();
    if (!tmrRefresh->isActive() && (m_screenChanged || !m_screenWatched))
        tmrRefresh->start();
}

void fMain::screenChanged()
{
    m_screenChanged = true;
    if (tmrRefresh->isActive())
        return;   // the next tick reads it
    // After a still spell the first change shows at once, unless the last grab was less than a
    // tick ago; the tick that follows grabs again only if the screen went on changing.
    if (!m_sinceGrab.isValid() || m_sinceGrab.elapsed() >= tmrRefresh->interval())
        CaptureIt();
    tmrRefresh->start();
}
