// The window's settings: restored at start-up, written at every close.
#include "fmain.h"

void fMain::restoreSettings()
{
    // First-run values until the settings store is in place.
    setTop(0);
    setLeft(0);
    X1 = -32;
    Y1 = -32;
    X2 = -1;
    Y2 = -1;
    ColourState = 0;
}

void fMain::saveSettings()
{
}
