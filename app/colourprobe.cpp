// The colour probe over the zoomed view and its readouts.
#include "fmain.h"

void fMain::pView_MouseMove(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    Q_UNUSED(Button); Q_UNUSED(Shift); Q_UNUSED(x); Q_UNUSED(y);
}

void fMain::pView_MouseDown(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    Q_UNUSED(Button); Q_UNUSED(Shift); Q_UNUSED(x); Q_UNUSED(y);
}

void fMain::lColour_Click()
{
}
