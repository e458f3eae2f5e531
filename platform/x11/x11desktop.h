// SPDX-License-Identifier: MIT
#pragma once

#include "desktop.h"
#include "x11display.h"
#include "x11grab.h"
#include "x11pointer.h"
#include "x11windowmanager.h"

#include <QPointer>

namespace platform {

// The X11 backend, on Qt's own connection: one part for each thing it does, over one shared
// X11Display.
class X11Desktop final : public Desktop
{
public:
    // True when the application runs on X11 with an Xlib connection to share.
    static bool isAvailable();

    // Why the X display `name` (empty: the one the environment names) cannot be reached, or an
    // empty text when it can; asked before Qt tries it.
    static QString displayProblem(const QByteArray &name);
    // Whether Qt can draw windows on its X display: not where the default visual is a palette's.
    static bool canDrawWindows();

    X11Desktop();
    X11Desktop(const X11Desktop &) = delete;
    X11Desktop &operator=(const X11Desktop &) = delete;

    WId rootWindow() const override;
    QSize screenSize() const override;
    QList<Monitor> monitors() const override;
    void onScreenResized(QObject *context, std::function<void()> changed) override;
    void keepShown(QWidget *window) override;
    ScreenPixels grabWindowArea(WId window, bool withFrame, const QRect &area) override;
    bool watchArea(const QRect &area, std::function<void()> changed) override;
    bool takeChanges() override;
    bool putOnScreen(QWidget *window, QPoint at, const QImage &image) override;
    QImage screenImage(QWidget *window, QSize size) override;
    bool putScreenImage(QWidget *window, QPoint at, QSize size) override;
    ScreenPoint cursorPos() const override;
    bool confinePointer(QWidget *grabber, const EdgeRect &clip, const QImage &cursor,
                        QPoint hotSpot) override;
    void releasePointer() override;
    void setSkipTaskbar(QWidget *window, bool skip) override;
    QMargins frameMargins(QWidget *window) override;
    bool clipboardHoldsOwnText(const QString &text) const override;
    bool watchPointer(QObject *context, std::function<void(ScreenPoint)> moved) override;
    QString pointerWatchUnavailable() const override;

private:
    X11Display m_display;   // first: the parts below keep a reference to it
    X11Grabber m_grabber;
    X11Pointer m_pointer;
    X11WindowManager m_windowManager;
    // While a watch runs; it goes with the object it serves.
    QPointer<class X11PointerWatch> m_pointerWatch;
};

} // namespace platform
