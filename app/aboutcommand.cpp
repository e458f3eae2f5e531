// SPDX-License-Identifier: MIT
// The About command: the About box, made on first use, shown modally.
#include "fmain.h"

#include "fabout.h"

void fMain::mnuAbout_Click()
{
    // One box for the whole run, so its logo carries on where the last opening left it. It has no
    // owner: the main window deletes it when it goes.
    if (!m_about)
        m_about = new fAbout;
    // The main window takes no input until the box is unloaded; its timers keep running.
    m_about->showModal();
}
