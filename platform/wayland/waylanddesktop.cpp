// SPDX-License-Identifier: MIT
#include "waylanddesktop.h"

#include "diagnostics.h"
#include "portalsource.h"
#include "screensource.h"
#include "wlrhandles.h"
#include "wlrscreencopy.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// The sources in order of preference; the first that can read this compositor's screen is kept.
// The desktop portal comes last: GNOME and KDE Plasma let a program read the screen only through
// it. Whether it can is known only once the user has answered, on the first grab, which says why
// not if it cannot; so it is kept unless its bus is missing altogether.
std::unique_ptr<ScreenSource> firstUsableSource(QStringList *problems)
{
    auto screencopy = std::make_unique<WlrScreencopy>();
    if (screencopy->isUsable())
        return screencopy;
    if (PortalScreenSource::hasSessionBus())
        return std::make_unique<PortalScreenSource>();
    problems->append(screencopy->problem());
    problems->append(QCoreApplication::translate("platform", "no session bus for the desktop portal"));
    return nullptr;
}

} // namespace

bool WaylandDesktop::isAvailable()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QString WaylandDesktop::displayProblem()
{
    // Where the Wayland client library is going to connect: the socket named by WAYLAND_DISPLAY (a
    // full path, or one in XDG_RUNTIME_DIR), "wayland-0" when it is not set. A connection handed
    // over in WAYLAND_SOCKET comes before any name, and can be used only once: by Qt.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return {};
    const QByteArray name =
        qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ? qgetenv("WAYLAND_DISPLAY") : QByteArray("wayland-0");
    QByteArray path = name;
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return QCoreApplication::translate("platform", "cannot open the Wayland display \"%1\": XDG_RUNTIME_DIR is not set")
                .arg(QString::fromLocal8Bit(name));
        path = runtime + '/' + name;
    }
    // The check connects and leaves at once; a compositor takes that as any client that ends.
    int error = ENAMETOOLONG;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (std::size_t(path.size()) < sizeof address.sun_path) {
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        // Never waits: a compositor too busy to take the connection at once is there all the same.
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket < 0)
            return {};
        const int result = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        error = result == 0 ? 0 : errno;
        ::close(socket);
        if (error == 0 || error == EAGAIN || error == EINPROGRESS || error == EINTR)
            return {};
    }
    return QCoreApplication::translate("platform", "cannot open the Wayland display \"%1\": %2")
        .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(std::strerror(error)));
}

WaylandDesktop::WaylandDesktop()
{
    QStringList problems;
    m_source = firstUsableSource(&problems);
    if (!m_source)
        BlackScreenNotice(BlackScreenNotice::Extent::Whole).tell(problems.join(QStringLiteral("; ")));
}

WaylandDesktop::~WaylandDesktop() = default;

WId WaylandDesktop::rootWindow() const
{
    return 0;
}

QSize WaylandDesktop::screenSize() const
{
    if (m_source) {
        const QSize size = m_source->screenGeometry().size();
        if (!size.isEmpty())
            return size;
    }
    // What Qt knows of the outputs, in device pixels, so that the bounds stay sensible.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return (QSizeF(screen->virtualSize()) * screen->devicePixelRatio()).toSize();
}

ScreenPixels WaylandDesktop::grabWindowArea(WId window, bool, const QRect &area)
{
    ScreenPixels result;
    if (area.isEmpty())
        return result;
    // A Wayland client sees no other program's windows, nor where its own lie on the screen: only
    // the desktop as a whole can be read.
    if (window == rootWindow() && m_source)
        result.pixels = m_source->grab(area);
    if (result.pixels.size() != area.size()) {
        result.pixels = QImage(area.size(), QImage::Format_RGB32);
        result.pixels.fill(Qt::black);
    }
    return result;
}

void WaylandDesktop::onScreenShown(QObject *context, std::function<void()> shown)
{
    if (!m_source)
        return;
    m_source->onShown([guard = QPointer<QObject>(context), shown = std::move(shown)] {
        if (guard)
            shown();
    });
}

bool WaylandDesktop::grabScreenAreaLater(const QRect &area, QObject *context,
                                         std::function<void(ScreenPixels)> done)
{
    if (area.isEmpty() || !m_source || !context || !done)
        return false;
    return m_source->grabLater(area, [context = QPointer<QObject>(context), done = std::move(done),
                                      size = area.size()](QImage pixels) {
        if (!context)
            return;
        ScreenPixels result;
        result.pixels = std::move(pixels);
        if (result.pixels.size() != size) {
            result.pixels = QImage(size, QImage::Format_RGB32);
            result.pixels.fill(Qt::black);
        }
        done(std::move(result));
    });
}

void WaylandDesktop::completeScreenReads()
{
    if (m_source)
        m_source->completeReads();
}

bool WaylandDesktop::watchArea(const QRect &area, std::function<void()> changed)
{
    // Whether the screen can tell of changes is up to the way it is read.
    return m_source && m_source->watchArea(area, std::move(changed));
}

ScreenPoint WaylandDesktop::cursorPos() const
{
    if (m_source) {
        if (const std::optional<QPoint> pos = m_source->pointerPos())
            return {pos->x(), pos->y()};
    }
    // Qt's idea of it: the position within the window under the pointer, not on the screen.
    const QPoint pos = QCursor::pos();
    return {pos.x(), pos.y()};
}

bool WaylandDesktop::toolkitDrawsTitleBars() const
{
    // Qt's Wayland platform asks the compositor to decorate each window where it offers the
    // decoration protocol, and draws a title bar of its own everywhere else, unless told not to.
    if (!m_toolkitDrawsTitleBars) {
        bool offered = false;
        if (const WlDisplay display{wl_display_connect(nullptr)}) {
            static const wl_registry_listener listener = {
                [](void *data, wl_registry *, std::uint32_t, const char *interface, std::uint32_t) {
                    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                        *static_cast<bool *>(data) = true;
                },
                [](void *, wl_registry *, std::uint32_t) {},
            };
            const WlRegistry registry{wl_display_get_registry(display.get())};
            wl_registry_add_listener(registry.get(), &listener, &offered);
            wl_display_roundtrip(display.get());
            m_toolkitDrawsTitleBars = !offered && !qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION");
        } else {
            m_toolkitDrawsTitleBars = false;
        }
    }
    return *m_toolkitDrawsTitleBars;
}

bool WaylandDesktop::readsShowPointer() const
{
    return m_source && m_source->readsShowPointer();
}

bool WaylandDesktop::knowsPointerPosition() const
{
    return m_source && m_source->pointerPos().has_value();
}

bool WaylandDesktop::findReleasedPointer(QObject *context, std::function<void(std::optional<ScreenPoint>)> found)
{
    if (!m_source || !context || !found)
        return false;
    return m_source->findReleasedPointer([context = QPointer<QObject>(context), found = std::move(found)](
                                       std::optional<QPoint> at) {
        if (!context)
            return;
        found(at ? std::optional<ScreenPoint>(ScreenPoint{at->x(), at->y()}) : std::nullopt);
    });
}

void WaylandDesktop::pointerReleased()
{
    if (m_source)
        m_source->pointerReleased();
}

bool WaylandDesktop::confinePointer(QWidget *, const EdgeRect &, const QImage &, QPoint)
{
    // A client may confine the pointer only to its own surface, which would stop a drag at the
    // window's edge; the program keeps the block in bounds itself. The compositor keeps sending
    // the moves and the release to the preview while the button is held, and keeps showing the
    // preview's pointer image meanwhile.
    return false;
}

void WaylandDesktop::releasePointer()
{
}

bool WaylandDesktop::tilesGrowableWindows() const
{
    return m_source && m_source->tilesGrowableWindows();
}

bool WaylandDesktop::watchPointer(QObject *context, std::function<void(ScreenPoint)> moved)
{
    if (!m_source)
        return false;
    if (!moved)
        return m_source->watchPointer({});
    // The callback ends with the object it serves.
    QPointer<QObject> alive(context);
    return m_source->watchPointer([alive, moved = std::move(moved)](QPoint p) {
        if (alive)
            moved({p.x(), p.y()});
    });
}

QString WaylandDesktop::pointerWatchUnavailable() const
{
    if (!m_source)
        return Desktop::pointerWatchUnavailable();
    return m_source->pointerWatchUnavailable();
}

ScreenGrant *WaylandDesktop::screenGrant()
{
    return m_source ? m_source->screenGrant() : nullptr;
}

} // namespace platform
