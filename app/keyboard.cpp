// Keyboard nudging of the capture rectangle.
#include "fmain.h"

#include <QKeyEvent>

void fMain::Form_KeyDown(std::int16_t KeyCode, std::int16_t Shift)
{
    Q_UNUSED(KeyCode);
    Q_UNUSED(Shift);
}

std::int16_t fMain::keyCode(const QKeyEvent *event)
{
    Q_UNUSED(event);
    return 0;
}

std::int16_t fMain::shiftState(const QKeyEvent *event)
{
    Q_UNUSED(event);
    return 0;
}
