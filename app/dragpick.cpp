// SPDX-License-Identifier: MIT
// Drag picking: the left button held on the preview places the capture rectangle at the pointer.
#include "fmain.h"

#include "picturebox.h"
#include "units.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Button values as the preview reports them; in a move they are summed over every button held.
constexpr std::int16_t LeftButton = 1;
} // namespace

void fMain::pTemp_MouseDown(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    Q_UNUSED(Shift);
    if (Button != LeftButton)
        return;
    // Picking by hand ends following the pointer.
    if (m_following)
        setFollowing(false);
    m_dragPress = QPointF(x, y);
    m_dragging = true;
    // The bounds as the screen is now, as for a key.
    computeBounds();
    findWhereReleased();
    m_dragCorner = clampToDragClip({m_capture.X1, m_capture.Y1});
    // A screen cast tells the pointer's place a little after the move that took it there, and
    // the press itself may be handled after the next move's place came in; a drag that read it on
    // every move would land where the pointer was a move before or after. The preview's place on
    // the screen holds for the whole drag: it comes from the pointer at rest on the preview before
    // the press, else from the place the cast tells at the press.
    m_dragOrigin.reset();
    const platform::Desktop &desktop = platform::desktop();
    if (desktop.pointerPositionLags()) {
        if (m_restTimer)
            m_restTimer->stop();
        const QPoint inPreview = devicePoint(x, y);
        if (m_restOrigin && inPreview == m_restPoint) {
            m_dragOrigin = m_restOrigin;
        } else if (desktop.knowsPointerPosition()) {
            const platform::ScreenPoint at = desktop.cursorPos();
            m_dragOrigin = QPoint(at.x - inPreview.x(), at.y - inPreview.y());
        }
    }
    pTemp->setMousePointer(PictureBox::CustomPointer);
    // The X server keeps the pointer where a whole block fits and shows the frame wherever the
    // pointer goes, also away from the preview. When another program holds the pointer this fails
    // and the drag goes on unconfined: the moves still pick.
    const QCursor &frame = pTemp->mouseIcon();
    platform::desktop().confinePointer(pTemp, DragClip, frame.pixmap().toImage(), frame.hotSpot());
}

void fMain::pTemp_MouseMove(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    // The block follows the pointer's hot spot on the screen, which the confinement keeps in
    // bounds.
    Q_UNUSED(Shift);
    if (Button != LeftButton) {
        noteRest(x, y);
        return;
    }
    m_dragMoved = true;
    CursorPos = dragPointer(x, y);
    setBlockCorner(std::int16_t(CursorPos.x), std::int16_t(CursorPos.y));
    CaptureIt();
}

void fMain::pTemp_MouseUp(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    Q_UNUSED(Shift); Q_UNUSED(x); Q_UNUSED(y);
    if (Button != LeftButton)
        return;
    // The block where the last move left it; the pointer is not read again, but where the
    // desktop tells where it is only now, the block settles there once it does.
    m_dragging = false;
    m_releasedCorner = platform::ScreenPoint{m_capture.X1, m_capture.Y1};
    platform::desktop().pointerReleased();
    if (!settleWhereReleased())
        CaptureIt();
    pTemp->setMousePointer(PictureBox::DefaultPointer);
    // X11 keeps no confinement beyond a grab: ending it frees the pointer over the whole screen.
    platform::desktop().releasePointer();
}

// Where a client is not told where the pointer is (wlroots), the block follows the pointer's
// motion from where it was during the drag, which need not be under the pointer; the desktop can
// tell where the button is let go. The block then settles where a drag on X11 leaves it: its
// corner at the pointer's hot spot, where a whole block fits. Where the desktop cannot tell, the
// block stays where the motion took it; a key or a new drag since the release says where it goes
// instead. A press and release without a move leaves the block, as on X11.
void fMain::findWhereReleased()
{
    m_dragMoved = false;
    m_releasedAt.reset();
    m_releasedCorner.reset();
    ++m_dragNumber;
    platform::Desktop &desktop = platform::desktop();
    if (desktop.knowsPointerPosition())
        return;
    desktop.findReleasedPointer(this, [this, drag = m_dragNumber](std::optional<platform::ScreenPoint> at) {
        if (!at || drag != m_dragNumber)
            return;
        // The desktop may tell before the toolkit has passed on the release, or even the last
        // moves before it: kept for the release.
        m_releasedAt = at;
        settleWhereReleased();
    });
}

bool fMain::settleWhereReleased()
{
    if (m_dragging || !m_dragMoved || !m_releasedAt || !m_releasedCorner)
        return false;
    const platform::ScreenPoint at = *std::exchange(m_releasedAt, std::nullopt);
    const platform::ScreenPoint left = *std::exchange(m_releasedCorner, std::nullopt);
    if (m_capture.X1 != left.x || m_capture.Y1 != left.y)
        return false;
    CursorPos = clampToDragClip(at);
    setBlockCorner(std::int16_t(CursorPos.x), std::int16_t(CursorPos.y));
    CaptureIt();
    return true;
}

// Where the pointer's screen place lags its events, the pointer resting on the preview for a
// moment (no move for RestMs) gives the preview's place on the screen: by then the cast has told
// where the pointer is, and no other move has come since.
void fMain::noteRest(float x, float y)
{
    if (!platform::desktop().pointerPositionLags())
        return;
    constexpr int RestMs = 100;
    m_restOrigin.reset();
    m_restPoint = devicePoint(x, y);
    if (!m_restTimer) {
        m_restTimer = new QTimer(this);
        m_restTimer->setSingleShot(true);
        m_restTimer->setInterval(RestMs);
        connect(m_restTimer, &QTimer::timeout, this, [this] {
            const platform::Desktop &desktop = platform::desktop();
            if (QGuiApplication::mouseButtons() != Qt::NoButton || !desktop.knowsPointerPosition())
                return;
            const platform::ScreenPoint at = desktop.cursorPos();
            m_restOrigin = QPoint(at.x - m_restPoint.x(), at.y - m_restPoint.y());
        });
    }
    m_restTimer->start();
}

// A point of the preview in device pixels. Floored, not rounded: two points a whole number of
// device pixels apart stay exactly that far apart, wherever the window lies between pixels.
QPoint fMain::devicePoint(float x, float y) const
{
    const double ratio = pTemp->devicePixelsPerPixel();
    return QPoint(int(std::floor(x * ratio)), int(std::floor(y * ratio)));
}

// The hot spot's reach during a confined drag: the clip's right and bottom edges excluded.
platform::ScreenPoint fMain::clampToDragClip(platform::ScreenPoint point) const
{
    return {std::clamp(point.x, DragClip.left, std::max(DragClip.left, DragClip.right - 1)),
            std::clamp(point.y, DragClip.top, std::max(DragClip.top, DragClip.bottom - 1))};
}

platform::ScreenPoint fMain::dragPointer(float x, float y) const
{
    if (m_dragOrigin) {
        const QPoint inPreview = devicePoint(x, y);
        return clampToDragClip({m_dragOrigin->x() + inPreview.x(), m_dragOrigin->y() + inPreview.y()});
    }
    const platform::Desktop &desktop = platform::desktop();
    if (desktop.knowsPointerPosition())
        return desktop.cursorPos();
    // Where the screen position of the pointer is not known (a Wayland client sees only its
    // motion), the block moves as far as the pointer has since the press, in device pixels, and
    // stays where a whole block fits, as the confinement would keep it.
    const double ratio = pTemp->devicePixelsPerPixel();
    const std::int32_t dx = units::roundHalfEven((x - m_dragPress.x()) * ratio);
    const std::int32_t dy = units::roundHalfEven((y - m_dragPress.y()) * ratio);
    return clampToDragClip({m_dragCorner.x + dx, m_dragCorner.y + dy});
}
