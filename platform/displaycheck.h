// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace platform {

// Asked before the application object is made, with the program's command line: why the windowing
// system the program is going to use cannot be reached, or an empty text when it can (or when
// only Qt itself can tell). Qt's own answer to a missing display is an abort with a core dump and
// advice to reinstall.
QString displayProblem(int argc, char *argv[]);

// Asked once the application object is made: whether Qt can draw windows on its display. Qt draws
// a window into an image of the window's own pixel format and has none for pixels that are
// indexes into a palette: on an 8-bit palette X display every paint fails.
bool displayCanDrawWindows();

} // namespace platform
