// SPDX-License-Identifier: MIT
#include "wlrscreencopy.h"

#include "wlrchangewatch.h"
#include "wlrconnection.h"
#include "wlrcopy.h"
#include "wlrpointerfinder.h"
#include "wlrread.h"
#include "wlrshmbuffer.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>

namespace platform {

WlrScreencopy::WlrScreencopy(const QByteArray &socket)
    : m_connection(std::make_unique<WlrConnection>(socket))
{
    // A read, or a search for the pointer, gives up at its deadline only on what the socket has not
    // brought by then: the answer may be waiting in it, unread, when the timer comes first on a
    // busy GUI thread.
    const auto takeIn = [this] {
        m_connection->dispatchPending();
        serviceEvents();
    };
    for (QTimer *timer : {&m_expiry, &m_searchExpiry}) {
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, &m_context, takeIn);
    }
}

WlrScreencopy::~WlrScreencopy() = default;

bool WlrScreencopy::isUsable() const
{
    return m_connection->isUsable();
}

QString WlrScreencopy::problem() const
{
    return m_connection->problem();
}

QRect WlrScreencopy::screenGeometry() const
{
    auto *self = const_cast<WlrScreencopy *>(this);
    self->m_connection->dispatchPending();
    self->m_bounds = layOut(m_connection->outputs());
    // What was taken in may answer reads under way: the socket will not tell again.
    self->serviceEvents();
    return QRect(QPoint(0, 0), m_bounds.size());
}

bool WlrScreencopy::takeEvents()
{
    WlrConnection &connection = *m_connection;
    if (!connection.isUsable()) {
        if (!connection.problem().isEmpty())
            connection.report(connection.problem());
        return false;
    }
    if (!connection.dispatchPending())
        return false;
    m_bounds = layOut(connection.outputs());
    return true;
}

QImage WlrScreencopy::grab(const QRect &area)
{
    QImage result(area.size(), QImage::Format_RGB32);
    if (result.isNull())
        return result;
    result.fill(Qt::black);
    if (!takeEvents())
        return result;
    // Screen coordinates have the layout's top-left corner at (0, 0).
    WlrRead read(*m_connection, m_pool, area.translated(m_bounds.topLeft()), nullptr);
    while (!read.advance())
        m_connection->waitForEvents(read.deadline());
    // The wait may have taken in what the compositor said to the watch and the other reads.
    serviceEvents();
    return read.pixels();
}

bool WlrScreencopy::grabLater(const QRect &area, std::function<void(QImage)> done)
{
    if (area.isEmpty() || !done || !takeEvents())
        return false;
    const QRect onScreen = area.translated(m_bounds.topLeft());
    // The newest read, of the same area, whose copies the compositor has still to make (as far as
    // the events taken in just now tell) serves this one too: it shows the screen no earlier than
    // now, and another would only wait for the same frame. Once a copy is made it may show a frame
    // from before whatever has changed since, told or not (a window while nothing watches, the
    // pointer where the compositor draws it): a new read is asked then.
    if (!m_reads.empty() && m_reads.back()->area() == onScreen && !m_reads.back()->advance()
        && m_reads.back()->copiesNothingYet()) {
        std::function<void(QImage)> &shared = m_reads.back()->done();
        shared = [earlier = std::move(shared), done = std::move(done)](QImage pixels) {
            earlier(pixels);
            done(std::move(pixels));
        };
        serviceEvents();
        return true;
    }
    m_reads.push_back(std::make_unique<WlrRead>(*m_connection, m_pool, onScreen, std::move(done)));
    listen();
    serviceEvents();
    return true;
}

void WlrScreencopy::completeReads()
{
    const auto unfinished = [this] {
        for (const auto &read : m_reads) {
            if (!read->advance())
                return read.get();
        }
        return static_cast<WlrRead *>(nullptr);
    };
    while (WlrRead *read = unfinished())
        m_connection->waitForEvents(read->deadline());
    if (m_watch)
        m_watch->service();
    deliver();
}

void WlrScreencopy::listen()
{
    if (m_notifier)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(m_connection->display()),
                                                   QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &m_context, [this] {
        if (!m_connection->dispatchPending())
            m_notifier->setEnabled(false);   // the connection is gone: nothing more will come
        serviceEvents();
    });
}

void WlrScreencopy::serviceEvents()
{
    if (m_watch)
        m_watch->service();
    bool finished = false;
    for (const auto &read : m_reads)
        finished = read->advance() || finished;
    if (finished && !m_deliveryPosted) {
        // Called back from the event loop, never from inside a grab that took the events in.
        m_deliveryPosted = true;
        QMetaObject::invokeMethod(&m_context, [this] { deliver(); }, Qt::QueuedConnection);
    }
    serviceSearch();
    // The oldest read still waiting gives up at its deadline, if no event comes first.
    for (const auto &read : m_reads) {
        if (!read->isFinished()) {
            m_expiry.start(std::max<int>(1, int(read->deadline().remainingTime())));
            return;
        }
    }
    m_expiry.stop();
}

bool WlrScreencopy::findReleasedPointer(std::function<void(std::optional<QPoint>)> found)
{
    if (!found || !takeEvents() || !WlrPointerFinder::canFind(*m_connection))
        return false;
    if (!m_finder)
        m_finder = std::make_unique<WlrPointerFinder>(*m_connection);
    m_pointerFound = nullptr;
    if (!m_finder->start())
        return false;
    m_pointerFound = std::move(found);
    listen();
    serviceEvents();
    return true;
}

void WlrScreencopy::pointerReleased()
{
    if (!m_finder || !m_pointerFound)
        return;
    m_finder->released();
    // The compositor tells at the release itself: the answer is here already or comes within a
    // millisecond (on headless sway), and waiting that long spares a read of the block where the
    // motion took it before the one where it settles.
    constexpr int ReleaseWaitMs = 5;
    const QDeadlineTimer soon(ReleaseWaitMs);
    m_connection->dispatchPending();
    while (!m_finder->advance() && m_connection->waitForEvents(soon)) {
    }
    serviceSearch(true);
    serviceEvents();
}

void WlrScreencopy::serviceSearch(bool callNow)
{
    if (!m_pointerFound)
        return;
    if (!m_finder->advance()) {
        if (m_finder->deadline().isForever())
            m_searchExpiry.stop();
        else
            m_searchExpiry.start(std::max<int>(1, int(m_finder->deadline().remainingTime())));
        return;
    }
    m_searchExpiry.stop();
    std::optional<QPoint> at;
    if (const auto &found = m_finder->result()) {
        m_bounds = layOut(m_connection->outputs());
        at = found->output->device.topLeft() - m_bounds.topLeft() + found->output->devicePoint(found->at);
    }
    std::function<void(std::optional<QPoint>)> found = std::move(m_pointerFound);
    m_pointerFound = nullptr;
    if (callNow) {
        found(at);
        return;
    }
    // Called back from the event loop, never from inside a grab that took the events in.
    QMetaObject::invokeMethod(&m_context, [found = std::move(found), at] { found(at); }, Qt::QueuedConnection);
}

void WlrScreencopy::deliver()
{
    m_deliveryPosted = false;
    // A call back may ask for another read, or complete them all: each is taken off first.
    while (!m_reads.empty() && m_reads.front()->isFinished()) {
        const std::unique_ptr<WlrRead> read = std::move(m_reads.front());
        m_reads.pop_front();
        const std::function<void(QImage)> done = std::move(read->done());
        done(read->pixels());
    }
}

bool WlrScreencopy::watchArea(const QRect &area, std::function<void()> changed)
{
    m_watch.reset();
    WlrConnection &connection = *m_connection;
    if (area.isEmpty() || !changed || !connection.isUsable() || connection.screencopyVersion() < 2
        || !connection.dispatchPending())
        return false;
    m_bounds = layOut(connection.outputs());
    serviceEvents();
    const QRect onScreen = area.translated(m_bounds.topLeft());
    std::weak_ptr<WlrOutput> watched;
    QRect device;
    for (const auto &output : connection.outputs()) {
        if (output->device.intersects(onScreen) && !output->logical.isEmpty()) {
            watched = output;
            device = onScreen.intersected(output->device);
            break;
        }
    }
    m_watch = std::make_unique<WlrChangeWatch>(connection, watched, device, std::move(changed));
    listen();
    m_watch->arm();
    return true;
}


QString WlrScreencopy::pointerWatchUnavailable() const
{
    return QCoreApplication::translate("platform", "the compositor does not tell where the pointer is");
}

} // namespace platform
