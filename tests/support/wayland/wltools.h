// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Helpers for tests in a headless Wayland session (tests/sessions/wayland-session): other programs that the
// tests talk to, as the user's desktop would hold them.
namespace testsupport {

// A program that answers each command line on its standard input with one line.
class LineProcess
{
public:
    // Starts `program` and waits until it says "ready".
    bool start(const QString &program, const QStringList &arguments);
    // Sends one command and waits for its answer; false on anything but `ok`.
    bool send(const QByteArray &command);
    // The same while this process is busy: its event loop does not run until the answer is in,
    // and what the compositor sends it meanwhile waits in its sockets.
    bool sendWhileBusy(const QByteArray &command);
    ~LineProcess();

private:
    QByteArray readLine(int timeoutMs, bool handleEvents = true);
    QProcess m_process;
};

// Pointer input through the compositor's virtual pointer: `program` is specklet-wlpointer, and
// `layout` the size of the compositor's layout, in logical pixels.
class VirtualPointer : public LineProcess
{
public:
    bool start(const QString &program, QSize layout);
    bool moveTo(QPoint pos);
    bool moveBy(QPoint delta);
    // The layout has become `layout` large (an output came or went): where moveTo goes.
    bool setLayout(QSize layout);
    bool press();
    bool release();
    bool click(QPoint pos);
};

// A headless sway of a test's own beside the session's, for a test that ends the compositor under
// a program: in the session's runtime folder, started as the session starts its own (as root: as
// another user). Killed when this goes.
class Sway
{
public:
    // Starts sway with `config` (a sway configuration's text) and waits until it takes clients
    // and answers on its IPC socket.
    bool start(const QByteArray &config);
    ~Sway();

    // WAYLAND_DISPLAY and SWAYSOCK for clients of this compositor: full paths.
    QString socket() const { return m_socket; }
    QString ipcSocket() const { return m_ipc; }
    // Sends `signal` and waits for sway to end.
    void end(int signal);

private:
    QTemporaryDir m_dir;
    QProcess m_sway;
    QString m_socket;
    QString m_ipc;
};

// Where the compositor shows each window of `appId`, in layout pixels.
QList<QRect> swayWindows(const QString &appId);

// Runs swaymsg with `arguments`; false when it fails.
bool swaymsg(const QStringList &arguments);

// What the compositor shows in `area` (layout pixels at scale 1), as grim copies it; RGB32.
QImage grimShot(const QRect &area);

// The clipboard's content of MIME type `type`, as another program reads it (wl-paste).
QByteArray wlPaste(const QString &type);

// What the compositor shows on the output `name`, in its device pixels, as another program reads
// it (grim); null when it could not.
QImage grimOutput(const QString &name);

// Presses and releases each key of `keys` (key names such as "Right") in turn, through the
// compositor's virtual keyboard, for the window that has the keyboard focus (wtype).
bool typeKeys(const QStringList &keys);

// A keyboard that the compositor's seat keeps while this lives (a wtype that waits), as a desktop
// has one before any program starts. Without one, each typeKeys brings the seat a keyboard and
// takes it away again: a program asks for its keyboard only once it has heard of the new one, and
// keys typed before that are lost, and Qt then loses track of which window has the keyboard.
class StandingKeyboard
{
public:
    // Starts it and waits until the compositor lists it.
    bool start();
    ~StandingKeyboard();

private:
    QProcess m_wtype;
};

} // namespace testsupport
