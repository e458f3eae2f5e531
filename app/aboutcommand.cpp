// The About command: the About box, made on first use, shown modally.
#include "fmain.h"

void fMain::mnuAbout_Click() {}
