// SPDX-License-Identifier: MIT
#include "runguard.h"

#include "fmain.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// The self-pipe: the signal handler only writes a byte into it (write() is async-signal-safe),
// and the event loop reads it like any other input.
int signalPipe[2] = {-1, -1};

constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onEndingSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    // Non-blocking: a flood of signals fills the pipe and the rest are dropped, which is fine,
    // one is enough.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

// Set while the window is open and its settings have not been written by a close.
fMain *unsavedWindow = nullptr;
std::thread::id guiThread;
// What saveOnExit says, put into the user's language beforehand: inside exit() nothing is looked up.
QByteArray lostDisplayMessage;
bool exitHookInstalled = false;

// Runs inside exit(). A normal end has disarmed the guard by then; what is left is an exit from
// the middle of the run, in practice Qt giving up on a broken display connection. exit() does not
// unwind the stack, so the window and the application object are still whole; the close's own
// save runs on them (nothing in it talks to the display server: the placement is what Qt last
// learnt). Only on the GUI thread, which owns the window; Qt's connection handling ends the run
// from there.
void saveOnExit()
{
    fMain *window = unsavedWindow;
    if (!window || std::this_thread::get_id() != guiThread)
        return;
    unsavedWindow = nullptr;
    std::fputs(lostDisplayMessage.constData(), stderr);
    std::int16_t cancel = 0;
    window->Form_Unload(cancel);
    // What exit() would still do is close the display connections, each of which Xlib then finds
    // broken and answers with another exit() from inside this one. Nothing else is left to keep.
    std::fflush(nullptr);
    ::_exit(1);
}

} // namespace

RunGuard::RunGuard(fMain &window)
    : m_window(window)
{
    guiThread = std::this_thread::get_id();
    unsavedWindow = &window;
    lostDisplayMessage =
        tr("specklet: the connection to the display was lost; saving the settings").toLocal8Bit() + '\n';
    // The window's close writes the settings itself; after it an exit has nothing to save.
    connect(qApp, &QGuiApplication::lastWindowClosed, this, [] { unsavedWindow = nullptr; });
    // Registered after the window was made, and so after what its settings code has first used:
    // exit() runs this before destroying any of that.
    if (!exitHookInstalled) {
        exitHookInstalled = true;
        std::atexit(saveOnExit);
    }

    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        std::fprintf(stderr, "%s: %s\n", qPrintable(tr("specklet: cannot watch for signals")),
                     std::strerror(error));
        return;
    }
    m_signals = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_signals, &QSocketNotifier::activated, this, &RunGuard::closeOnSignal);
    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : EndingSignals) {
        // A signal ignored when the program started (nohup, a service manager's choice) stays
        // ignored.
        struct sigaction previous = {};
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

RunGuard::~RunGuard()
{
    unsavedWindow = nullptr;
}

void RunGuard::closeOnSignal()
{
    char bytes[64];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    // Once is enough: signals that come while the window closes change nothing, and the store is
    // written in one step either way.
    m_signals->setEnabled(false);
    m_window.close();
    // A modal box (About) has an event loop of its own and keeps the application going after the
    // window's close; the run ends with the window all the same.
    QCoreApplication::quit();
}
