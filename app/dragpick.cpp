// SPDX-License-Identifier: MIT
// Drag picking: the left button held on the preview places the capture rectangle at the pointer.
#include "fmain.h"

#include "picturebox.h"

#include <QCursor>
#include <QPixmap>

namespace {
// Button values as the preview reports them; in a move they are summed over every button held.
constexpr std::int16_t LeftButton = 1;
} // namespace

void fMain::pTemp_MouseDown(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    Q_UNUSED(Shift); Q_UNUSED(x); Q_UNUSED(y);
    if (Button != LeftButton)
        return;
    pTemp->setMousePointer(PictureBox::CustomPointer);
    // The X server keeps the pointer where a whole block fits and shows the frame wherever the
    // pointer goes, also away from the preview. When another program holds the pointer this fails
    // and the drag goes on unconfined: the moves still pick.
    const QCursor &frame = pTemp->mouseIcon();
    platform::desktop().confinePointer(pTemp, DragClip, frame.pixmap().toImage(), frame.hotSpot());
}

void fMain::pTemp_MouseMove(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    // The event's own position is relative to the preview; the block follows the pointer's hot
    // spot on the screen, which the confinement keeps in bounds.
    Q_UNUSED(Shift); Q_UNUSED(x); Q_UNUSED(y);
    if (Button != LeftButton)
        return;
    CursorPos = platform::desktop().cursorPos();
    setBlockCorner(std::int16_t(CursorPos.x), std::int16_t(CursorPos.y));
    CaptureIt();
}

void fMain::pTemp_MouseUp(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    Q_UNUSED(Shift); Q_UNUSED(x); Q_UNUSED(y);
    if (Button != LeftButton)
        return;
    // The block where the last move left it; the pointer is not read again.
    CaptureIt();
    pTemp->setMousePointer(PictureBox::DefaultPointer);
    // X11 keeps no confinement beyond a grab: ending it frees the pointer over the whole screen.
    platform::desktop().releasePointer();
}
