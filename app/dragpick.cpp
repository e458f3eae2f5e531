// SPDX-License-Identifier: MIT
// Drag picking: the left button held on the preview places the capture rectangle at the pointer.
#include "fmain.h"

#include "picturebox.h"
#include "units.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Button values as the preview reports them; in a move they are summed over every button held.
constexpr std::int16_t LeftButton = 1;
// How often, and how many times, the place a screen cast tells of the pointer is looked at while
// it may still be catching up with the pointer: the place must hold from one look to the next.
constexpr int CastLookMs = 100;
constexpr int CastLooks = 30;
// After a drop the pointer soon goes on: the cast is looked at more often then.
constexpr int DropLookMs = 40;
constexpr int DropLooks = 75;
// The points kept of the pointer's way over the preview, and of the places the cast told meanwhile.
constexpr qsizetype HoverPoints = 8;
// How far up and left of the block the drawn pointer may still reach into it: pointer themes draw
// the arrow right of and below its hot spot, 24 pixels at the usual size; this allows twice that.
constexpr int PointerReach = 48;

// Where the desktop says the pointer is, read once, where it knows.
std::optional<QPoint> pointerPlace(const platform::Desktop &desktop)
{
    if (!desktop.knowsPointerPosition())
        return std::nullopt;
    const platform::ScreenPoint at = desktop.cursorPos();
    return QPoint(at.x, at.y);
}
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
    // The new drag reads the block as it goes: no read waits for the pointer to leave it.
    m_readOffBlock = false;
    // The bounds as the screen is now, as for a key.
    computeBounds();
    findWhereReleased();
    m_dragCorner = clampToDragClip({m_capture.X1, m_capture.Y1});
    // A screen cast tells the pointer's place a little after the move that took it there, and
    // the press itself may be handled after the next move's place came in; a drag that read it on
    // every move would land where the pointer was a move before or after. The preview's place on
    // the screen holds for the whole drag: it comes from the pointer at rest on the preview before
    // the press, else from the place the cast tells at the press (or at the first move, where it
    // had told none yet). That one may be a move or more behind: the drop is put right once the
    // cast has caught up (settleDrop).
    m_dragOrigin.reset();
    m_dragTrail.clear();
    m_dragCasts.clear();
    const platform::Desktop &desktop = platform::desktop();
    if (desktop.pointerPositionLags()) {
        if (m_restTimer)
            m_restTimer->stop();
        if (m_settleTimer)
            m_settleTimer->stop();
        const QPoint inPreview = devicePoint(x, y);
        if (m_restOrigin && inPreview == m_restPoint) {
            m_dragOrigin = m_restOrigin;
        } else {
            m_dragTrail.append(inPreview);
            noteDragCast();
            if (const std::optional<QPoint> origin = originFromHover()) {
                m_dragOrigin = origin;
            } else if (desktop.knowsPointerPosition()) {
                const platform::ScreenPoint at = desktop.cursorPos();
                m_dragOrigin = QPoint(at.x - inPreview.x(), at.y - inPreview.y());
            }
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
    if (!m_dragTrail.isEmpty()) {
        m_dragTrail.append(devicePoint(x, y));
        noteDragCast();
        // The cast's place came only after the press: from then on it is where the pointer is.
        if (!m_dragOrigin && platform::desktop().knowsPointerPosition()) {
            const platform::ScreenPoint at = platform::desktop().cursorPos();
            m_dragOrigin = QPoint(at.x - m_dragTrail.constLast().x(), at.y - m_dragTrail.constLast().y());
        }
    }
    CursorPos = dragPointer(x, y);
    setBlockCorner(std::int16_t(CursorPos.x), std::int16_t(CursorPos.y));
    CaptureIt();
}

// Where the places the cast told while the pointer came over the preview say the preview lies:
// the one place that puts two of them or more on the pointer's own points there. A single place
// may be a move behind or ahead of the pointer.
std::optional<QPoint> fMain::originFromHover() const
{
    std::optional<QPoint> best;
    int bestVotes = 1;
    bool tie = false;
    for (const QPoint told : m_hoverCasts) {
        for (const QPoint at : m_hoverTrail) {
            const QPoint origin = told - at;
            const int votes = int(std::count_if(m_hoverCasts.cbegin(), m_hoverCasts.cend(), [&](QPoint other) {
                return m_hoverTrail.contains(other - origin);
            }));
            if (votes > bestVotes) {
                best = origin;
                bestVotes = votes;
                tie = false;
            } else if (votes == bestVotes && best && origin != *best) {
                tie = true;
            }
        }
    }
    return tie ? std::nullopt : best;
}

// The cast's place now, kept once for each place it told during a drag that did not start from a rest.
void fMain::noteDragCast()
{
    const platform::Desktop &desktop = platform::desktop();
    if (!desktop.knowsPointerPosition())
        return;
    const platform::ScreenPoint at = desktop.cursorPos();
    const QPoint place(at.x, at.y);
    if (m_dragCasts.isEmpty() || m_dragCasts.constLast() != place)
        m_dragCasts.append(place);
    // A long drag keeps its latest stretch, which is where the drop is looked for.
    constexpr qsizetype DragPoints = 1024;
    if (m_dragTrail.size() > DragPoints)
        m_dragTrail.remove(0, m_dragTrail.size() - DragPoints);
    if (m_dragCasts.size() > DragPoints)
        m_dragCasts.remove(0, m_dragCasts.size() - DragPoints);
}

void fMain::pTemp_MouseUp(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    Q_UNUSED(Shift);
    if (Button != LeftButton)
        return;
    // The block where the last move left it; the pointer is not read again, but where the
    // desktop tells where it is only now, the block settles there once it does, and where the
    // place came from a cast that may have been behind, the cast is looked at again once it has
    // caught up (settleDrop).
    m_dragging = false;
    m_readOffBlock = m_dragMoved && platform::desktop().readsShowPointer();
    m_releasedCorner = platform::ScreenPoint{m_capture.X1, m_capture.Y1};
    m_releasedInPreview = devicePoint(x, y);
    platform::desktop().pointerReleased();
    if (!settleWhereReleased())
        CaptureIt();
    pTemp->setMousePointer(PictureBox::DefaultPointer);
    // X11 keeps no confinement beyond a grab: ending it frees the pointer over the whole screen.
    platform::desktop().releasePointer();
    if (!m_dragTrail.isEmpty()) {
        m_dragTrail.append(devicePoint(x, y));
        noteDragCast();
        settleDrop();
    }
}

void fMain::enterEvent(QEnterEvent *event)
{
    QMainWindow::enterEvent(event);
    // Let go on the block, the pointer lay in it when it was read: back in the window, it may be
    // off the block.
    readOnceOffBlock(event->position());
}

// After a drag let go with the pointer on the block, where reads show the pointer: the block is
// read again once the pointer is off it. Where the release was placed exactly, the block's place
// in the window is known, and a pointer in the window is off the block once neither its hot spot
// nor the arrow drawn from it lies over the block (the block may show the window itself, and the
// pointer then never leaves the window). Otherwise the pointer back in the window is taken as off
// the block.
void fMain::readOnceOffBlock(QPointF inWindow)
{
    if (!m_readOffBlock)
        return;
    if (m_blockInPreview) {
        const QPointF inPreview = pTemp->mapFrom(this, inWindow);
        const QPoint at = devicePoint(float(inPreview.x()), float(inPreview.y()));
        const int reach = int(std::ceil(PointerReach * pTemp->devicePixelsPerPixel()));
        if (m_blockInPreview->adjusted(-reach, -reach, 0, 0).contains(at))
            return;
    }
    m_readOffBlock = false;
    m_blockInPreview.reset();
    CaptureIt();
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
    m_blockInPreview.reset();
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
    // Let go at a known point of the preview and a known place on the screen: the block's place
    // is known in the preview's own terms too.
    m_blockInPreview = m_capture.area().translated(m_releasedInPreview - QPoint(at.x, at.y));
    CaptureIt();
    return true;
}

// After a drag that began without the pointer at rest on the preview, and so took the preview's
// place on the screen from a cast that may have been a move or more behind the pointer (or had
// told no place at all yet): once the cast's place holds still, the pointer has come to rest where
// it was let go, unless it went on; the drop point then gives the preview's true place. It is
// taken only when a place the cast told during the drag lies on the drag's own path from there,
// which a pointer that went on elsewhere would not give.
void fMain::settleDrop()
{
    if (!m_settleTimer) {
        m_settleTimer = new QTimer(this);
        m_settleTimer->setSingleShot(true);
        m_settleTimer->setInterval(DropLookMs);
        connect(m_settleTimer, &QTimer::timeout, this, [this] {
            const platform::Desktop &desktop = platform::desktop();
            // A key or another drag since has the last word.
            if (m_dragging || m_dragTrail.isEmpty() || m_capture.X1 != m_dropCorner.x || m_capture.Y1 != m_dropCorner.y)
                return;
            const std::optional<QPoint> cast = pointerPlace(desktop);
            if (!cast || cast != m_settleCast) {
                m_settleCast = cast;
                if (++m_settleLooks < DropLooks)
                    m_settleTimer->start();
                return;
            }
            const QPoint drop = m_dragTrail.constLast();
            const QPoint origin = *cast - drop;
            const bool onPath = std::any_of(m_dragCasts.cbegin(), m_dragCasts.cend(), [&](QPoint told) {
                return told != *cast && m_dragTrail.contains(told - origin);
            });
            if (!onPath)
                return;
            const platform::ScreenPoint corner = clampToDragClip({cast->x(), cast->y()});
            if (corner.x == m_capture.X1 && corner.y == m_capture.Y1)
                return;
            CursorPos = corner;
            setBlockCorner(std::int16_t(corner.x), std::int16_t(corner.y));
            CaptureIt();
        });
    }
    m_dropCorner = {m_capture.X1, m_capture.Y1};
    m_settleLooks = 0;
    m_settleCast.reset();
    m_settleTimer->start();
}

// Where the pointer's screen place lags its events, the pointer resting on the preview gives the
// preview's place on the screen: once no move has come for a look (CastLookMs) and the place the
// cast tells has held from one look to the next, the cast has caught up with the pointer. A busy
// machine can deliver the cast's places well after the moves, and one look alone then took the
// place of a move before.
void fMain::noteRest(float x, float y)
{
    if (!platform::desktop().pointerPositionLags())
        return;
    m_restOrigin.reset();
    m_restPoint = devicePoint(x, y);
    // A pointer that comes back after a while may find the window elsewhere.
    if (!m_sinceHover.isValid() || m_sinceHover.hasExpired(500)) {
        m_hoverTrail.clear();
        m_hoverCasts.clear();
    }
    m_sinceHover.start();
    m_hoverTrail.append(m_restPoint);
    if (platform::desktop().knowsPointerPosition()) {
        const platform::ScreenPoint at = platform::desktop().cursorPos();
        if (m_hoverCasts.isEmpty() || m_hoverCasts.constLast() != QPoint(at.x, at.y))
            m_hoverCasts.append(QPoint(at.x, at.y));
    }
    while (m_hoverTrail.size() > HoverPoints)
        m_hoverTrail.removeFirst();
    while (m_hoverCasts.size() > HoverPoints)
        m_hoverCasts.removeFirst();
    // The pointer went on from where a drag let it go: the cast's place no longer tells the drop's.
    if (m_settleTimer && !m_dragTrail.isEmpty() && m_restPoint != m_dragTrail.constLast())
        m_settleTimer->stop();
    if (!m_restTimer) {
        m_restTimer = new QTimer(this);
        m_restTimer->setSingleShot(true);
        m_restTimer->setInterval(CastLookMs);
        connect(m_restTimer, &QTimer::timeout, this, [this] {
            const platform::Desktop &desktop = platform::desktop();
            if (QGuiApplication::mouseButtons() != Qt::NoButton)
                return;
            const std::optional<QPoint> cast = pointerPlace(desktop);
            if (cast && (m_hoverCasts.isEmpty() || m_hoverCasts.constLast() != *cast)) {
                m_hoverCasts.append(*cast);
                if (m_hoverCasts.size() > HoverPoints)
                    m_hoverCasts.removeFirst();
            }
            if (!cast || cast != m_restCast) {
                m_restCast = cast;
                if (++m_restLooks < CastLooks)
                    m_restTimer->start();
                return;
            }
            m_restOrigin = *cast - m_restPoint;
        });
    }
    m_restLooks = 0;
    m_restCast.reset();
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
