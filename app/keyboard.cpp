// Keyboard nudging of the capture rectangle.
#include "fmain.h"

#include "picturebox.h"

#include <QKeyEvent>

#include <algorithm>
#include <limits>

namespace {

// Virtual-key codes of the keys that move the rectangle.
constexpr std::int16_t KeyLeft = 37;
constexpr std::int16_t KeyUp = 38;
constexpr std::int16_t KeyRight = 39;
constexpr std::int16_t KeyDown = 40;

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
    switch (KeyCode) {
    case KeyUp:
        Y1 = saturate16(Y1 - 1);
        Y2 = saturate16(Y1 + 31);
        break;
    case KeyDown:
        Y1 = saturate16(Y1 + 1);
        Y2 = saturate16(Y1 + 31);
        break;
    case KeyLeft:
        X1 = saturate16(X1 - 1);
        X2 = saturate16(X1 + 31);
        break;
    case KeyRight:
        X1 = saturate16(X1 + 1);
        X2 = saturate16(X1 + 31);
        break;
    default:
        break;
    }

    // Every key, an arrow or not, brings the rectangle within the bounds: the first key of a first
    // run places it at the top-left corner, and one restored for a larger screen comes back.
    const std::int32_t &MaxX = DragClip.right;
    const std::int32_t &MaxY = DragClip.bottom;
    if (X1 < 0) {
        X1 = 0;
        X2 = 31;
    } else if (X1 > MaxX) {
        X1 = saturate16(MaxX);
        X2 = saturate16(MaxX + 31);
    }
    if (Y1 < 0) {
        Y1 = 0;
        Y2 = 31;
    } else if (Y1 > MaxY) {
        Y1 = saturate16(MaxY);
        Y2 = saturate16(MaxY + 31);
    }

    CaptureIt();
}

std::int16_t fMain::keyCode(const QKeyEvent *event)
{
    const int key = event->key();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    // Letters and digits have the codes of their upper-case characters; keypad digits their own.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return std::int16_t('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return std::int16_t(keypad ? 96 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return std::int16_t(112 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    // The keypad's arrows (Num Lock off) are the same keys as the arrow block's.
    case Qt::Key_Left: return KeyLeft;
    case Qt::Key_Up: return KeyUp;
    case Qt::Key_Right: return KeyRight;
    case Qt::Key_Down: return KeyDown;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_Asterisk: return keypad ? 106 : 0;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Comma: return 188;
    default: return 0;
    }
}

std::int16_t fMain::shiftState(const QKeyEvent *event)
{
    return std::int16_t(PictureBox::shiftBits(event->modifiers()));
}
