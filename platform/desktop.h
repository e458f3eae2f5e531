// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace platform {

// A rectangle in screen pixels given by its edges; right and bottom lie just outside it, as the
// pointer confinement treats them.
struct EdgeRect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const EdgeRect &, const EdgeRect &) = default;
};

struct ScreenPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const ScreenPoint &, const ScreenPoint &) = default;
};

// What a grab reads: the pixels and, on a palette display, the palette as it was at that moment.
// With a palette the pixels are Format_Indexed8 indexes into it; without one they are RGB32.
struct ScreenPixels
{
    QImage pixels;
    QList<QRgb> palette;
};

// What the desktop granted in an earlier run, kept in the settings so that it need not ask the user
// again: the screen cast's restore token on GNOME and KDE. Empty where there is none yet.
class ScreenGrant
{
public:
    virtual QString grant() const = 0;
    // Stands for the user's earlier answer; set before the screen is first read.
    virtual void setGrant(const QString &grant) = 0;

protected:
    ~ScreenGrant() = default;
};

// The few things Qt does not offer, or offers too slowly, for a program that reads the whole screen.
// One backend per windowing system; desktop() picks the one for the running platform, or the one
// that SPECKLET_BACKEND names (see backend.h).
class Desktop
{
public:
    virtual ~Desktop() = default;

    // The desktop's own window: the one that spans the whole screen, every monitor.
    virtual WId rootWindow() const = 0;

    // The size of the whole screen in device pixels.
    virtual QSize screenSize() const = 0;

    // Runs `changed` on the GUI thread, for as long as `context` lives, whenever the screen's size
    // changes while the program runs (a monitor plugged in or out, another mode, a laptop docked);
    // screenSize() has the new size by then.
    virtual void onScreenResized(QObject *context, std::function<void()> changed);

    // The monitors, each as its whole area and the part of it that windows may take (less the
    // panels), in Qt's logical pixels. By default Qt's screens.
    struct Monitor
    {
        QRect geometry;
        QRect available;
    };
    virtual QList<Monitor> monitors() const;

    // Runs `shown` on the GUI thread, for as long as `context` lives, whenever the screen can show
    // what a grab read as black before: where the screen comes as streams that start a while after
    // the grab that asked for them (the desktop portal's screen cast), when a monitor's first
    // picture arrives. The caller grabs again; nothing else would, with Auto Refresh off.
    virtual void onScreenShown(QObject *context, std::function<void()> shown);

    // Makes sure that a window that was just shown does appear: a window manager starting at the
    // same moment can lose the request to show it.
    virtual void keepShown(QWidget *window);

    // Copies `area` of `window` into an image of exactly area.size(). The area is in the coordinates
    // of the window's client area, or of its outer frame when `withFrame` is set. Whatever of the area
    // lies outside the window or the screen is black and is never read.
    virtual ScreenPixels grabWindowArea(WId window, bool withFrame, const QRect &area) = 0;

    // Starts reading `area` of the screen (device pixels, as grabWindowArea on the root window takes
    // them) and returns at once, so that the GUI thread never waits on the desktop: `done` runs
    // later on the GUI thread, from the event loop, while `context` lives, with the pixels (exactly
    // area.size(), black where nothing can be read). Reads are called back in the order they were
    // asked for. Returns false, calling nothing, where the desktop answers at once anyway or has no
    // such way: grabWindowArea serves there.
    virtual bool grabScreenAreaLater(const QRect &area, QObject *context, std::function<void(ScreenPixels)> done);

    // Waits until every read that grabScreenAreaLater started is done, calling each back before it
    // returns: for a caller that needs the pixels now (a copy of what the views show).
    virtual void completeScreenReads() {}

    // Calls `changed` on the GUI thread whenever something inside `area` of the screen (device
    // pixels, as grabWindowArea on the root window takes them) may have changed since the last
    // grab. Returns false where the backend cannot tell; the caller then has to grab on every
    // tick. A new watch replaces the last, and reports nothing drawn before it began: the caller
    // grabs the area once to start from. An empty area or no callback ends the watch.
    virtual bool watchArea(const QRect &area, std::function<void()> changed);

    // Takes in what the watch has been told, without waiting, and returns whether the watched area
    // may have changed since the last grab. A caller that keeps grabbing on a timer asks this on
    // every tick after `changed`: where the backend supports it, reports then wait for the tick
    // instead of waking the program once more for each, and `changed` is called again once a tick
    // has found nothing. Elsewhere every report comes through `changed`, and this is false.
    virtual bool takeChanges();

    // Puts `image` (RGB32) straight onto the screen at `at`, device pixels of `window`'s client
    // area, over what the toolkit last painted there: one request, without a pass of the toolkit's
    // painting, for views that change on every refresh tick. False where the backend cannot; the
    // caller paints as usual then. The toolkit's own copy of the window stays as it was, and an
    // expose shows that copy: the caller repaints through the toolkit too once the ticks rest.
    virtual bool putOnScreen(QWidget *window, QPoint at, const QImage &image);
    // The same without a copy of the pixels, where the display server can read them where they
    // are (X11 with shared memory): screenImage() lends an RGB32 image of `size` to draw on, and
    // putScreenImage() puts its top-left `size` as putOnScreen puts an image. The image stays the
    // desktop's: it is valid until the next screenImage() and must not be kept; its pixels are what
    // the caller drew, nothing else. A null image where the backend has none for `window`.
    virtual QImage screenImage(QWidget *window, QSize size);
    virtual bool putScreenImage(QWidget *window, QPoint at, QSize size);

    // The pointer's position on the screen, in device pixels.
    virtual ScreenPoint cursorPos() const = 0;

    // Whether cursorPos() is the pointer's place on the screen. Where it is not (a Wayland client
    // is not told), a drag can only follow the pointer's motion.
    virtual bool knowsPointerPosition() const { return true; }
    // Where cursorPos() does not know the pointer's place, finds where the button pressed on one of
    // the program's windows is let go. Called at the press; `found` runs later on the GUI thread,
    // from the event loop, while `context` lives, once the desktop tells: with the place of the
    // release in device pixels (it may come just before the toolkit's own release event), or
    // with nothing when the desktop did not tell within a short while (a tenth of a second) of
    // pointerReleased(). A new search replaces one under way, which then calls nothing. Returns
    // false, calling nothing, where the desktop has no such way. The pointer not held, the place
    // comes at once.
    virtual bool findReleasedPointer(QObject *context, std::function<void(std::optional<ScreenPoint>)> found);
    // The button of the press that began findReleasedPointer was let go. Waits a moment (a few
    // milliseconds at most) for the desktop to tell where, and calls `found` before it returns
    // where it did.
    virtual void pointerReleased() {}

    // Whether a read of the screen may show the pointer where it lies over the area read: a
    // compositor that draws the pointer into its own frames (as wlroots does with one it draws in
    // software) puts it into every copy. A block read with the pointer on it shows it until the
    // block is read again.
    virtual bool readsShowPointer() const { return false; }

    // Whether cursorPos() may still show where the pointer was a move or two ago, as when it comes
    // with the frames of a screen cast after the input events. A drag then takes the screen place
    // of its window once, at the press, and follows the pointer's own events from there.
    virtual bool pointerPositionLags() const { return false; }

    // Whether Qt draws the windows' title bars itself, with buttons that do not follow a window's
    // flags (on a Wayland compositor without server-side decorations, such as GNOME's); the
    // window then draws its own instead.
    virtual bool toolkitDrawsTitleBars() const { return false; }

    // While the mouse button that went down on `grabber` is held, keeps the pointer inside `clip`
    // (its right and bottom edges excluded) and shows `cursor` (hot spot `hotSpot`) wherever the
    // pointer goes; the grabber keeps receiving the moves and the release. Returns false when the
    // pointer cannot be had (another client holds it); nothing is confined then.
    virtual bool confinePointer(QWidget *grabber, const EdgeRect &clip, const QImage &cursor,
                                QPoint hotSpot) = 0;

    // Ends a confinement: the pointer moves freely over the whole screen again.
    virtual void releasePointer() = 0;

    // Keeps a top-level window above all others, or stops doing so, without moving, resizing or
    // re-showing it.
    virtual void setStaysOnTop(QWidget *window, bool on);

    // Tells the window manager whether a top-level window belongs in the task bar.
    virtual void setSkipTaskbar(QWidget *window, bool skip);

    // Whether a top-level window's position (QWidget::pos, frameGeometry) is where it is on the
    // screen. A Wayland client is never told, nor may it place its windows.
    virtual bool knowsWindowPlacement() const { return true; }

    // The frame that the window manager puts around a top-level window, in the window's own
    // (logical) pixels, as Qt's geometry counts them. For a window that has not been shown yet, the
    // frame it is going to get, where the window manager can say.
    virtual QMargins frameMargins(QWidget *window);

    // Whether the clipboard holds `text` as this program's own, asked right after setting it: the
    // set reports nothing, and it can fail unseen (on X11 when another program took the selection
    // after the event that asked for the copy, the server ignores our claim).
    virtual bool clipboardHoldsOwnText(const QString &text) const;

    // Whether the desktop tiles a window that can change size, filling part of the screen with it,
    // where it floats one of a fixed size (sway does): a window there keeps its design size, or it
    // would cover what it magnifies.
    virtual bool tilesGrowableWindows() const { return false; }

    // Calls `moved` on the GUI thread, for as long as `context` lives or until the next call, with
    // the pointer's place on the screen (device pixels) whenever it moves, wherever it is, without
    // taking the pointer from any program. No callback ends it. Returns false where the desktop
    // does not tell: pointerWatchUnavailable() then says why, in words for the user.
    virtual bool watchPointer(QObject *context, std::function<void(ScreenPoint)> moved);
    virtual QString pointerWatchUnavailable() const;

    // Where the desktop keeps what it granted between runs; null where it keeps nothing.
    virtual ScreenGrant *screenGrant() { return nullptr; }
};

Desktop &desktop();

} // namespace platform
