// The menu commands.
#include "fmain.h"

void fMain::mnuExit_Click() {}
void fMain::mnuCopy_Click() {}
void fMain::mnuCopyZoom_Click() {}
void fMain::mnuOnTop_Click() {}
void fMain::mnuAutoRefresh_Click() {}
