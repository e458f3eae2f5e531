// SPDX-License-Identifier: MIT
// Keyboard nudging of the capture rectangle.
#include "fmain.h"

#include "picturebox.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <limits>

namespace {

// Virtual-key codes of the keys that move the rectangle.
constexpr std::int16_t KeyLeft = 37;
constexpr std::int16_t KeyUp = 38;
constexpr std::int16_t KeyRight = 39;
constexpr std::int16_t KeyDown = 40;
// The keys that zoom: + and - of the main block and of the keypad, and Escape, which ends a
// measurement.
constexpr std::int16_t KeyEscape = 27;
constexpr std::int16_t KeyAdd = 107;
constexpr std::int16_t KeySubtract = 109;
constexpr std::int16_t KeyPlus = 187;
constexpr std::int16_t KeyMinus = 189;

// Coordinates are 16-bit. A step past either end of that range (only a hand-edited settings file
// can put a coordinate there) stays at the end instead of wrapping round to the other one, so the
// clamp that follows pulls it back to the near edge of the screen, not the far one.
std::int16_t saturate16(int value)
{
    return std::int16_t(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                        std::numeric_limits<std::int16_t>::max()));
}

} // namespace

void fMain::Form_KeyDown(std::int16_t KeyCode, std::int16_t Shift)
{
    Q_UNUSED(Shift); // Shift with an arrow moves one pixel, like the arrow alone
    std::int16_t x = m_capture.X1;
    std::int16_t y = m_capture.Y1;
    switch (KeyCode) {
    case KeyUp:
        y = saturate16(y - 1);
        break;
    case KeyDown:
        y = saturate16(y + 1);
        break;
    case KeyLeft:
        x = saturate16(x - 1);
        break;
    case KeyRight:
        x = saturate16(x + 1);
        break;
    default:
        break;
    }
    // A key that moves the block ends following the pointer.
    if (KeyCode >= KeyLeft && KeyCode <= KeyDown && m_following)
        setFollowing(false);

    // Every key, an arrow or not, brings the rectangle within the bounds: the first key of a first
    // run places it at the top-left corner, and one restored for a larger screen comes back. The
    // bounds are the screen's as it is now: where the desktop's layout is read on a connection of
    // the backend's own (wlroots), an output that came may reach it after Qt told of it.
    computeBounds();
    const std::int32_t &MaxX = DragClip.right;
    const std::int32_t &MaxY = DragClip.bottom;
    if (x < 0)
        x = 0;
    else if (x > MaxX)
        x = saturate16(MaxX);
    if (y < 0)
        y = 0;
    else if (y > MaxY)
        y = saturate16(MaxY);
    setBlockCorner(x, y);

    // The zoom keys set the bar quietly: the one capture below draws the view at the new level.
    if (KeyCode == KeyAdd || KeyCode == KeyPlus || KeyCode == KeySubtract || KeyCode == KeyMinus) {
        const int step = KeyCode == KeyAdd || KeyCode == KeyPlus ? 1 : -1;
        const QSignalBlocker quiet(vZoom);
        vZoom->setValue(std::clamp(vZoom->value() + step, vZoom->minimum(), vZoom->maximum()));
    } else if (KeyCode == KeyEscape && m_measured) {
        m_measured.reset();
        updateWhere();
    }

    CaptureIt();
}

std::int16_t fMain::keyCode(const QKeyEvent *event)
{
    // Only the arrows move the block and only + and - zoom; every other key is 0 (or Escape),
    // which still brings the block within bounds.
    // The keypad's arrows (Num Lock off) are the same keys as the arrow block's.
    switch (event->key()) {
    case Qt::Key_Left: return KeyLeft;
    case Qt::Key_Up: return KeyUp;
    case Qt::Key_Right: return KeyRight;
    case Qt::Key_Down: return KeyDown;
    // + is Shift and = on many layouts: the key without Shift zooms as well.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return event->modifiers() & Qt::KeypadModifier ? KeyAdd : KeyPlus;
    case Qt::Key_Minus:
        return event->modifiers() & Qt::KeypadModifier ? KeySubtract : KeyMinus;
    case Qt::Key_Escape: return KeyEscape;
    default: return 0;
    }
}

std::int16_t fMain::shiftState(const QKeyEvent *event)
{
    return std::int16_t(PictureBox::shiftBits(event->modifiers()));
}
