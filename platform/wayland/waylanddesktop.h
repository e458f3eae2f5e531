// SPDX-License-Identifier: MIT
#pragma once

#include "desktop.h"

#include <memory>
#include <optional>

namespace platform {

class ScreenSource;

// The backend for Qt's Wayland platform. A Wayland client is told neither where its windows are
// nor where the pointer is, and cannot confine the pointer, place its own window or keep it on
// top: what it reads of the screen comes from one ScreenSource, the first that works on this
// compositor. Without any, the screen reads black and the program says why once.
class WaylandDesktop final : public Desktop
{
public:
    // True when the application runs on Qt's Wayland platform.
    static bool isAvailable();

    // Why the compositor Qt's Wayland plugin is going to connect to cannot be reached, or an empty
    // text when it can (or when only Qt can tell); asked before Qt tries it.
    static QString displayProblem();

    WaylandDesktop();
    ~WaylandDesktop() override;

    // What reads the screen, or null when nothing can.
    ScreenSource *source() const { return m_source.get(); }

    WId rootWindow() const override;
    QSize screenSize() const override;
    ScreenPixels grabWindowArea(WId window, bool withFrame, const QRect &area) override;
    void onScreenShown(QObject *context, std::function<void()> shown) override;
    bool grabScreenAreaLater(const QRect &area, QObject *context, std::function<void(ScreenPixels)> done) override;
    void completeScreenReads() override;
    bool watchArea(const QRect &area, std::function<void()> changed) override;
    ScreenPoint cursorPos() const override;
    bool knowsPointerPosition() const override;
    bool findReleasedPointer(QObject *context, std::function<void(std::optional<ScreenPoint>)> found) override;
    void pointerReleased() override;
    bool pointerPositionLags() const override { return true; }
    bool readsShowPointer() const override;
    bool knowsWindowPlacement() const override { return false; }
    bool toolkitDrawsTitleBars() const override;
    bool confinePointer(QWidget *grabber, const EdgeRect &clip, const QImage &cursor,
                        QPoint hotSpot) override;
    void releasePointer() override;
    bool tilesGrowableWindows() const override;
    bool watchPointer(QObject *context, std::function<void(ScreenPoint)> moved) override;
    QString pointerWatchUnavailable() const override;
    // The screen cast's restore token, where the desktop portal reads the screen.
    ScreenGrant *screenGrant() override;

private:
    std::unique_ptr<ScreenSource> m_source;
    mutable std::optional<bool> m_toolkitDrawsTitleBars;
};

} // namespace platform
