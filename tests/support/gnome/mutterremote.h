// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

namespace platform {
class PipeWireStreams;
}

namespace testsupport {

// Input and a screen stream from mutter's own remote-desktop interface on the session bus: what a
// test uses to move and click the pointer and watch the screen of a headless GNOME session, with
// no dialog in between.
class MutterRemote : public QObject
{
    Q_OBJECT

public:
    MutterRemote();
    ~MutterRemote() override;

    // Starts a remote-desktop session with a stream of the primary monitor, cursor as metadata.
    // False, with the reason in error(), when mutter refuses.
    bool start();
    QString error() const { return m_error; }

    // The PipeWire node of the monitor's stream, once mutter has announced it (0 before).
    quint32 node() const { return m_node; }
    // Waits for the node; false when none came.
    bool waitForNode();
    // Reads the stream of the primary monitor (1024 x 768) from now on, which answering the
    // dialog needs; a test that reads the stream itself reads it through streams(). False, with
    // the reason in error(), when it cannot.
    bool watchScreen();
    // The primary monitor as the newest frame shows it (black before the first; needs watchScreen()).
    QImage screen();
    platform::PipeWireStreams &streams() { return *m_screen; }

    // Moves the pointer to (x, y) on the monitor; clicks the left button where it is.
    void movePointer(QPoint to);
    // Moves the pointer by `delta` from where it is, which also reaches monitors other than the
    // one the stream shows.
    void movePointerBy(QPoint delta);
    void click();
    // The left button down, and up again, where the pointer is.
    void press();
    void release();
    // Presses and releases the key of X keysym `keysym` (0xff53 Right, 0xff54 Down), for the
    // window that has the keyboard focus.
    void key(quint32 keysym);

    // Answers GNOME's "Screen Share" dialog, which the portal shows in the middle of the
    // 1024 x 768 monitor some while after it was asked (seconds on a busy machine): waits until
    // the stream shows it with its list, picks the first `monitors` monitors of the list and
    // shares them, or cancels, and waits until it has gone. The pointer then rests in a corner,
    // away from every window. False when no dialog came, or it did not take the answer.
    bool answerScreenShareDialog(bool share, int monitors = 1);
    // Whether the stream shows the dialog now, with at least `monitors` monitors in its list.
    bool screenShareDialogShown(int monitors = 1);

    // Waits until `done` holds. Mutter 43 can keep back the last frame of a quick run of changes
    // until the screen changes again (a window drawn just before its stream started, a colour
    // shown just after another): now and then the pointer twitches by a pixel and comes back, and
    // the test's pattern windows are drawn again as they are, which makes it send one. The pointer
    // alone, sent as metadata, did not always (the pattern missing for 10 s and more on a busy
    // machine).
    bool waitFor(const std::function<bool()> &done, int timeoutMs = 10000);

private slots:
    void onStreamAdded(quint32 node);

private:
    QString m_error;
    QString m_session;
    QString m_castSession;
    QString m_stream;
    quint32 m_node = 0;
    std::unique_ptr<platform::PipeWireStreams> m_screen;
    QPoint m_pointer{1000, 700};
};

} // namespace testsupport

// QTRY_COMPARE and QTRY_VERIFY for what a frame of the screen cast shows, through waitFor().
#define MUTTER_TRY_COMPARE(remote, actual, expected)                                                  \
    do {                                                                                              \
        (void)(remote).waitFor([&] { return (actual) == (expected); });                               \
        QCOMPARE(actual, expected);                                                                   \
    } while (false)
#define MUTTER_TRY_VERIFY(remote, condition)                                                          \
    do {                                                                                              \
        (void)(remote).waitFor([&] { return bool(condition); });                                      \
        QVERIFY(condition);                                                                           \
    } while (false)
