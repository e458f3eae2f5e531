// SPDX-License-Identifier: MIT
// The menu commands: leave, copy either view to the clipboard as a bitmap, and the two switches.
// The switches are the window's own state; their menu items' check marks show it.
#include "fmain.h"

#include "desktop.h"
#include "lensview.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

namespace {

// Empties the clipboard of every format, then offers `image` (on X11 as image/png and the other
// image types Qt converts to). Only what the surface holds goes out: nothing is grabbed or redrawn.
void copyBitmap(const QImage &image)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(image);
}

} // namespace

void fMain::mnuExit_Click()
{
    // The same way out as the close box, so the settings are written.
    close();
}

void fMain::mnuCopy_Click()
{
    // A copy right after a key or a drag is of the block where it is now: the views take in the
    // reads still under way before the copy is made of what they show.
    platform::desktop().completeScreenReads();
    copyBitmap(pTemp->image());
}

void fMain::mnuCopyZoom_Click()
{
    platform::desktop().completeScreenReads();
    copyBitmap(pView->image());
}

void fMain::mnuOnTop_Click()
{
    // The switch changes first; its mark and the window's stacking follow it.
    m_onTop = !m_onTop;
    mnuOnTop->setChecked(m_onTop);
    platform::desktop().setStaysOnTop(this, m_onTop);
}

void fMain::mnuAutoRefresh_Click()
{
    // Takes effect at once: followScreen() starts or ends the watch of the block and the refresh
    // timer.
    setAutoRefresh(!m_autoRefresh);
}
