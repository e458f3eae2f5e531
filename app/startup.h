// SPDX-License-Identifier: MIT
#pragma once

class QCoreApplication;

namespace startup {

// Installs the catalogues for the user's language: Specklet's own, built into the program, and
// Qt's for the texts Qt itself shows (standard buttons, the command line's help). English is the
// language of the source and needs none.
void loadTranslations(QCoreApplication &app);

// Everything main() does: the command line, the checks on the display, then the window until it
// closes. Returns the program's exit status.
int run(int argc, char *argv[]);

} // namespace startup
