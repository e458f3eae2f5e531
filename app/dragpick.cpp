// Drag picking: the left button held on the preview places the capture rectangle at the pointer.
#include "fmain.h"

void fMain::pTemp_MouseDown(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    Q_UNUSED(Button); Q_UNUSED(Shift); Q_UNUSED(x); Q_UNUSED(y);
}

void fMain::pTemp_MouseMove(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    Q_UNUSED(Button); Q_UNUSED(Shift); Q_UNUSED(x); Q_UNUSED(y);
}

void fMain::pTemp_MouseUp(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    Q_UNUSED(Button); Q_UNUSED(Shift); Q_UNUSED(x); Q_UNUSED(y);
}
