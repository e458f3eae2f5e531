// SPDX-License-Identifier: MIT
#pragma once

#include "diagnostics.h"
#include "screensource.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include <memory>

namespace platform {

class PipeWireStreams;
class PortalSession;

// The screen as the desktop portal's screen cast shows it, for compositors that let a program read
// the screen only that way (GNOME, KDE Plasma). The cast is asked for on the first grab and kept for
// the whole run. Until it runs, and after it failed, grabs are black; a failure is told once on
// standard error, and the cast is asked for again only on a grab of another area (the user moved the
// block), so a refused question is not put again on every tick.
class PortalScreenSource : public QObject, public ScreenSource, public ScreenGrant
{
    Q_OBJECT

public:
    enum class State { Idle, Asking, Running, Failed };

    // How long a running cast may go without a picture before the views' black is explained:
    // frames come 40 to 60 ms after the stream starts, and at least one whenever the screen
    // changes.
    static constexpr int PictureWaitMs = 2000;

    explicit PortalScreenSource(QObject *parent = nullptr);
    ~PortalScreenSource() override;

    // Whether there is a session bus on which a desktop portal could answer.
    static bool hasSessionBus();

    QRect screenGeometry() const override;
    QImage grab(const QRect &area) override;
    std::optional<QPoint> pointerPos() const override;
    bool watchArea(const QRect &area, std::function<void()> changed) override;
    void onShown(std::function<void()> shown) override { m_shown = std::move(shown); }
    // From the cast's cursor metadata, once the cast runs (it starts with the first grab). A
    // portal that sends no metadata never reports a move.
    bool watchPointer(std::function<void(QPoint)> moved) override;

    // Stands for the user's earlier answer; set before the first grab. After a cast has started it
    // is the token the portal handed out for the next run (none, where it gave none: a token is
    // good for one cast), and a token the portal refused is dropped.
    QString restoreToken() const { return m_restoreToken; }
    void setRestoreToken(const QString &token) { m_restoreToken = token; }
    // The restore token is what the desktop keeps between runs.
    ScreenGrant *screenGrant() override { return this; }
    QString grant() const override { return restoreToken(); }
    void setGrant(const QString &grant) override { setRestoreToken(grant); }

    State state() const { return m_state; }
    // Why the last cast failed, as told on standard error.
    QString failure() const { return m_failure; }
    // Frames with pixels delivered since the cast started.
    quint64 frames() const;

signals:
    void stateChanged(platform::PortalScreenSource::State state);

private:
    void ask();
    void onStarted();
    std::function<void()> changeForwarder();
    void firstPicture();
    void checkPicture();
    void onFailed(const QString &why);
    void setState(State state);

    State m_state = State::Idle;
    QString m_restoreToken;
    QString m_failure;
    QRect m_failedArea;
    QRect m_knownGeometry;
    QPointer<PortalSession> m_session;
    std::unique_ptr<PipeWireStreams> m_streams;
    std::function<void()> m_changed;
    std::function<void()> m_shown;
    std::function<void(QPoint)> m_pointerMoved;
    QRect m_watched;
    QTimer m_pictureWait;
    BlackScreenNotice m_notice{BlackScreenNotice::Extent::Whole};
};

} // namespace platform
