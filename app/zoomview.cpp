// SPDX-License-Identifier: MIT
// Capture and zoomed view: CaptureIt grabs the capture rectangle into the preview and stretches the
// preview's centre over the zoomed view, cropped by the zoom level.
#include "fmain.h"

#include "label.h"
#include "picturebox.h"
#include "screencapture.h"
#include "stretch.h"
#include "units.h"

#include <QAction>
#include <QScrollBar>

void fMain::CaptureIt()
{
    const auto &[X1, Y1, X2, Y2] = m_capture;
    if (X1 >= 0) {
        lTopLeft->setCaption(QString::number(X1) + QStringLiteral(", ") + QString::number(Y1));
        // Sizes are worked out in full-width integers, so that a block at the end of the 16-bit
        // range comes out narrower, never negative.
        pTemp->setPicture(GrabScreenArea(X1, Y1, std::int16_t(int(X2) - int(X1) + 1),
                                         std::int16_t(int(Y2) - int(Y1) + 1)));
    }

    const int dw = platform::roundHalfEven(pView->scaleWidth());
    const int dh = platform::roundHalfEven(pView->scaleHeight());
    const std::int16_t z = std::int16_t(vZoom->value());
    const float twoZ = float(std::int16_t(2 * z));
    const int sw = platform::roundHalfEven(pTemp->scaleWidth() - twoZ);
    const int sh = platform::roundHalfEven(pTemp->scaleHeight() - twoZ);
    // Cleared, then stretched into. Under auto refresh this runs a hundred times a second on a
    // screen that mostly stands still: drawn from the same preview as last time the view would come
    // out the same, and when it does change it is repainted only if its pixels did.
    const QRect target(0, 0, dw, dh);
    const QRect source(z, z, sw, sh);
    if (m_viewDrawnFrom == ViewSource{pTemp->surface().cacheKey(), pView->surface().cacheKey(), target, source})
        return;
    pView->redraw([&](QImage &view) { stretchNearest(view, target, pTemp->surface(), source); });
    m_viewDrawnFrom = {pTemp->surface().cacheKey(), pView->surface().cacheKey(), target, source};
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
    if (m_autoRefresh)
        CaptureIt();
}
