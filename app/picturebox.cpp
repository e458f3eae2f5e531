// SPDX-License-Identifier: MIT
#include "picturebox.h"

#include "desktop.h"
#include "stretch.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {
constexpr int BorderWidth = 2;
}

PictureBox::PictureBox(QWidget *parent)
    : QFrame(parent)
    , m_backColor(palette().color(QPalette::Window))
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setLineWidth(BorderWidth);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void PictureBox::place(const QRect &outer)
{
    setGeometry(outer);
    // A hidden widget gets its resize event only when shown; the surface is needed before that.
    fitSurface();
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitSurface();
}

void PictureBox::setSurfaceUnit(SurfaceUnit unit)
{
    m_unit = unit;
    fitSurface();
}

bool PictureBox::event(QEvent *event)
{
    // Outside the box the pointer's place is not known; back inside, the first move tells it.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
        m_lastMove.reset();
    // On another screen the window may be scaled differently, and a surface in device pixels with
    // it.
    if (event->type() == QEvent::ScreenChangeInternal)
        fitSurface();
    return QFrame::event(event);
}

QSize PictureBox::deviceSize() const
{
    const qreal ratio = devicePixelRatioF();
    const QSize size = contentsRect().size();
    return {qRound(size.width() * ratio), qRound(size.height() * ratio)};
}

void PictureBox::fitSurface()
{
    m_ratio = devicePixelRatioF();
    const QSize size = m_unit == SurfaceUnit::DevicePixels ? deviceSize() : contentsRect().size();
    if (m_surface.size() == size)
        return;
    const bool drawnOn = !m_surface.isNull();
    m_unwritten = QRect();
    m_surface = QImage(size, QImage::Format_RGB32);
    m_surface.fill(m_backColor);
    if (!m_picture.isNull())
        setPicture(m_picture);
    if (drawnOn)
        emit surfaceResized();
}

QPoint PictureBox::drawingAreaOrigin() const
{
    // Qt places a widget at its layout position times the scale, rounded; the drawing area is
    // drawn from the device pixel that rounding gives, so that it starts on a whole pixel.
    const qreal ratio = devicePixelRatioF();
    const QPoint inWindow = mapTo(window(), contentsRect().topLeft());
    return {qRound(inWindow.x() * ratio), qRound(inWindow.y() * ratio)};
}

int PictureBox::devicePixelsPerPixel() const
{
    if (m_unit == SurfaceUnit::DevicePixels || m_surface.isNull())
        return 1;
    const QSize device = deviceSize();
    // Below 1 (a window scaled down) the pixels stay whole and the middle of the surface shows.
    return std::max(1, std::min(device.width() / m_surface.width(), device.height() / m_surface.height()));
}

QPoint PictureBox::deviceOrigin() const
{
    const QPoint area = drawingAreaOrigin();
    if (m_unit == SurfaceUnit::DevicePixels)
        return area;
    const int n = devicePixelsPerPixel();
    const QSize device = deviceSize();
    return area + QPoint((device.width() - n * m_surface.width()) / 2,
                         (device.height() - n * m_surface.height()) / 2);
}

namespace {

// Whether two images of the same size and format hold the same bytes.
bool sameBytes(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    const std::size_t rowBytes = std::size_t(a.width()) * std::size_t(a.depth()) / 8;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0)
            return false;
    return true;
}

} // namespace

void PictureBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    writeOut();
    if (picture.size() == m_surface.size() && picture.format() == QImage::Format_RGB32
        && m_surface.format() == QImage::Format_RGB32) {
        // A grab of the whole drawing area arrives on every refresh tick, mostly showing what the
        // box already shows: it is compared and copied in row by row, without a painter, and
        // repainted only when it differs.
        if (sameBytes(picture, m_surface))
            return;
        const std::size_t rowBytes = std::size_t(picture.width()) * 4;
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(m_surface.scanLine(y), picture.constScanLine(y), rowBytes);
    } else {
        m_surface.fill(m_backColor);
        if (!picture.isNull()) {
            QPainter painter(&m_surface);
            painter.drawImage(0, 0, picture);
        }
    }
    updateSurface();
}

void PictureBox::cls()
{
    m_unwritten = QRect();
    m_surface.fill(m_backColor);
    updateSurface();
}

void PictureBox::prepareRedraw()
{
    writeOut();
    if (m_next.size() != m_surface.size() || m_next.format() != m_surface.format())
        m_next = QImage(m_surface.size(), m_surface.format());
    m_next.fill(m_backColor);
}

void PictureBox::finishRedraw()
{
    if (sameBytes(m_next, m_surface))
        return;
    // Anyone holding a copy of the surface keeps it: the two images trade their data, and the
    // next fill of the spare one detaches it from such a copy.
    m_surface.swap(m_next);
    updateSurface();
}

void PictureBox::updateSurface()
{
    updateSurface(m_surface.rect());
}

void PictureBox::updateSurface(const QRect &part)
{
    // Whichever way the pixels reach the screen, they changed: what follows the surface (the block
    // colour window) is told either way.
    if (!m_direct || !showDirectly(part))
        update(widgetRectOf(part));
    emit surfaceChanged();
}

QRect PictureBox::widgetRectOf(const QRect &part) const
{
    if (part.contains(m_surface.rect()) || m_unit != SurfaceUnit::DevicePixels)
        return contentsRect();
    // Device pixels to the widget's, rounded outwards, and a pixel more on each side for the
    // rounding of the widget's own place on a scaled window.
    const qreal ratio = m_ratio > 0 ? m_ratio : 1.0;
    const QRectF inWidget(part.x() / ratio, part.y() / ratio, part.width() / ratio, part.height() / ratio);
    const int margin = ratio == 1.0 ? 0 : 1;
    return inWidget.toAlignedRect()
        .adjusted(-margin, -margin, margin, margin)
        .translated(contentsRect().topLeft())
        .intersected(contentsRect());
}

void PictureBox::showStretched(const QImage &from, const QRect &target, const QRect &source)
{
    Stretched &last = m_stretched;
    const bool sameAreas = !last.from.isNull() && last.surfaceKey == m_surface.cacheKey()
        && last.target == target && last.source == source && last.back == m_backColor.rgb()
        && last.from.size() == from.size() && from.format() == QImage::Format_RGB32
        && last.from.format() == QImage::Format_RGB32 && m_surface.format() == QImage::Format_RGB32;
    if (!sameAreas) {
        redraw([&](QImage &view) { stretchNearest(view, target, from, source); });
        last = {from.convertToFormat(QImage::Format_RGB32), target, source, m_backColor.rgb(), m_surface.cacheKey()};
        // A copy of its own: the picture's next change must not reach it.
        last.from.detach();
        return;
    }
    // The source pixels that changed since the last draw, as one rectangle.
    const QRect read = source.intersected(from.rect());
    int left = read.right() + 1, right = read.left() - 1, top = -1, bottom = -1;
    for (int y = read.top(); y <= read.bottom(); ++y) {
        const auto *now = reinterpret_cast<const QRgb *>(from.constScanLine(y));
        const auto *before = reinterpret_cast<const QRgb *>(last.from.constScanLine(y));
        int x = read.left();
        while (x <= read.right() && now[x] == before[x])
            ++x;
        if (x > read.right())
            continue;
        int end = read.right();
        while (now[end] == before[end])
            --end;
        left = std::min(left, x);
        right = std::max(right, end);
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (top < 0)
        return;
    const QRect changed(QPoint(left, top), QPoint(right, bottom));
    for (int y = top; y <= bottom; ++y)
        std::memcpy(last.from.scanLine(y) + left * 4, from.constScanLine(y) + left * 4, std::size_t(right - left + 1) * 4);
    const QRect part = stretchTargetOf(target, source, changed).intersected(m_surface.rect());
    if (part.isEmpty())
        return;
    // Tick after tick onto the screen without passing through the surface, which is written when
    // someone looks at it or the toolkit paints it.
    if (stretchDirectly(part)) {
        m_unwritten |= part;
        emit surfaceChanged();
        return;
    }
    // Painted by the toolkit: the paint stretches the part straight into the window's backing
    // store, so that the view is written once on its way to the screen; the surface is written
    // when someone reads it (or where the paint cannot draw so).
    const QRect shown = part | m_unwritten;
    m_unwritten = shown;
    updateSurface(shown);
}

bool PictureBox::paintUnwritten(QPainter &painter, const QRegion &area)
{
    // The surface as it is, without a shown filter or a decoration over it, painted into an image
    // of device pixels that the painter only moves (the window's backing store, unscaled).
    if (m_filter || hasDecoration() || m_unit != SurfaceUnit::DevicePixels || m_surface.format() != QImage::Format_RGB32)
        return false;
    QPaintEngine *const engine = painter.paintEngine();
    QPaintDevice *const device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto *const store = static_cast<QImage *>(device);
    const QTransform toDevice = painter.deviceTransform();
    // A store with alpha takes the surface's pixels as they are where they are all opaque, as
    // the toolkit's own copy would make them.
    const bool opaqueStore = store->format() == QImage::Format_ARGB32_Premultiplied && stretchedOpaque();
    if ((store->format() != QImage::Format_RGB32 && !opaqueStore) || store->devicePixelRatio() != 1.0
        || toDevice.type() > QTransform::TxTranslate || toDevice.dx() != std::round(toDevice.dx())
        || toDevice.dy() != std::round(toDevice.dy()))
        return false;
    const QPoint corner = contentsRect().topLeft();
    const QPoint offset = QPoint(int(toDevice.dx()), int(toDevice.dy())) + corner;
    // In surface pixels: what the paint covers, and of it what only the screen is to show. Only
    // the rectangles painted are written: a widget over the box outside them keeps its pixels.
    const QRegion painted = area.translated(-corner) & QRegion(m_surface.rect());
    const QRegion stretched = painted & QRegion(m_unwritten);
    for (const QRect &part : stretched)
        if (!store->rect().contains(part.translated(offset)))
            return false;
    // The rest of the paint from the surface, which holds every pixel outside the unwritten part.
    const QRegion rest = painted - stretched;
    if (!rest.isEmpty()) {
        painter.save();
        painter.setClipRegion(rest.translated(corner), Qt::IntersectClip);
        painter.drawImage(corner, m_surface);
        painter.restore();
    }
    // The same stretch, the store standing where the surface's pixel (0, 0) lies in it.
    const Stretched &last = m_stretched;
    for (const QRect &part : stretched) {
        const QRect inStore = part.translated(offset);
        QImage piece(store->bits() + qsizetype(inStore.y()) * store->bytesPerLine() + qsizetype(inStore.x()) * 4,
                     inStore.width(), inStore.height(), store->bytesPerLine(), store->format());
        stretchNearest(piece, last.target.translated(-part.topLeft()), last.from, last.source, piece.rect());
    }
    return true;
}

bool PictureBox::stretchedOpaque() const
{
    const Stretched &last = m_stretched;
    const QRect read = last.source.intersected(last.from.rect());
    for (int y = read.top(); y <= read.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(last.from.constScanLine(y));
        for (int x = read.left(); x <= read.right(); ++x)
            if (qAlpha(row[x]) != 255)
                return false;
    }
    return true;
}

void PictureBox::writeUnwritten()
{
    stretchNearest(m_surface, m_stretched.target, m_stretched.from, m_stretched.source, m_unwritten);
    m_unwritten = QRect();
    m_stretched.surfaceKey = m_surface.cacheKey();
}

bool PictureBox::stretchDirectly(const QRect &part)
{
    // The surface as it is, without a shown filter or a decoration over it.
    if (!m_direct || m_filter || hasDecoration() || m_unit != SurfaceUnit::DevicePixels)
        return false;
    QWidget *const top = directWindow();
    if (!top)
        return false;
    QImage lent = platform::desktop().screenImage(top, part.size());
    if (lent.isNull())
        return false;
    // The same stretch, the image standing where `part` lies in the surface.
    const Stretched &last = m_stretched;
    stretchNearest(lent, last.target.translated(-part.topLeft()), last.from, last.source, lent.rect());
    if (!platform::desktop().putScreenImage(top, deviceOrigin() + part.topLeft(), part.size()))
        return false;
    m_directShown = true;
    return true;
}

void PictureBox::setShownFilter(std::function<void(QImage &)> filter)
{
    m_filter = std::move(filter);
    m_filtered = QImage();
    m_filteredFrom = 0;
    m_shownFrom = 0;
    update(contentsRect());
}

const QImage &PictureBox::drawnSurface()
{
    writeOut();
    if (!m_filter)
        return m_surface;
    if (m_filteredFrom != m_surface.cacheKey() || m_filtered.isNull()) {
        m_filtered = m_surface.copy();
        m_filter(m_filtered);
        m_filteredFrom = m_surface.cacheKey();
        m_shownFrom = 0;
    }
    return m_filtered;
}

QImage PictureBox::shownSurface()
{
    return drawnSurface();
}

void PictureBox::setShownDirectly(bool on)
{
    m_direct = on;
    if (!on && std::exchange(m_directShown, false))
        update(contentsRect());
}

QWidget *PictureBox::directWindow()
{
    // Drawn 1:1 only: a scaled window shows the surface through shownImage().
    if (!isVisible() || m_ratio != 1.0 || devicePixelRatioF() != 1.0)
        return nullptr;
    QWidget *const top = window();
    QWindow *const handle = top->windowHandle();
    if (!handle)
        return nullptr;
    if (m_exposeWatched != handle) {
        if (m_exposeWatched)
            m_exposeWatched->removeEventFilter(this);
        handle->installEventFilter(this);
        m_exposeWatched = handle;
    }
    return top;
}

bool PictureBox::showDirectly(const QRect &part)
{
    QWidget *const top = directWindow();
    if (!top)
        return false;
    // What a paint would show: the surface with its shown filter and its decoration (the grid),
    // of it the part that changed, read in place.
    const QImage &shown = deviceImage();
    const QRect put = part.intersected(shown.rect());
    if (put.isEmpty())
        return true;
    const QImage piece(shown.constBits() + qsizetype(put.y()) * shown.bytesPerLine() + qsizetype(put.x()) * 4,
                       put.width(), put.height(), shown.bytesPerLine(), shown.format());
    if (shown.depth() != 32 || !platform::desktop().putOnScreen(top, deviceOrigin() + put.topLeft(), piece))
        return false;
    m_directShown = true;
    return true;
}

bool PictureBox::eventFilter(QObject *watched, QEvent *event)
{
    // An expose shows the toolkit's copy of the window, which lacks what went straight onto the
    // screen: it is painted afresh right after.
    if (watched == m_exposeWatched && event->type() == QEvent::Expose && std::exchange(m_directShown, false))
        update(contentsRect());
    return QFrame::eventFilter(watched, event);
}

void PictureBox::setBackColor(const QColor &colour)
{
    m_backColor = colour;
    cls();
}

void PictureBox::setMousePointer(int pointer)
{
    if (pointer == m_mousePointer)
        return;
    m_mousePointer = pointer;
    if (pointer == CustomPointer)
        setCursor(m_mouseIcon);
    else
        unsetCursor();
}

int PictureBox::buttonBits(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
        | (buttons & Qt::MiddleButton ? 4 : 0);
}

int PictureBox::shiftBits(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

QPointF PictureBox::drawingPos(const QMouseEvent *event) const
{
    // The pointer is on a whole device pixel; the window is told its position from the window's
    // corner, which on Wayland can lie half-way between two pixels (a compositor centring a window
    // of odd size). Qt rounds that position into the widget half away from zero, so a pointer left
    // of or above the window would come out a pixel further than one inside it. Rounded the same
    // way on either side, a motion comes out exactly as long as the pointer's.
    const qreal ratio = devicePixelRatioF();
    const QPointF inWindow = event->scenePosition() * ratio;
    const QPointF device(std::floor(inWindow.x() + 0.5), std::floor(inWindow.y() + 0.5));
    if (ratio == 1.0) {
        const QPointF inWidget = device - QPointF(mapTo(window(), QPoint(0, 0)));
        // An event made for the widget alone (a test's) may know no place in a window.
        if (std::abs(inWidget.x() - event->position().x()) > 1 || std::abs(inWidget.y() - event->position().y()) > 1)
            return event->position() - QPointF(contentsRect().topLeft());
        return inWidget - QPointF(contentsRect().topLeft());
    }
    // Qt rounds the position in the widget to whole layout pixels, which on a scaled window can be
    // a device pixel or two away; the position in the window is left as the device pixel divided
    // by the scale, and times the scale gives it back.
    return (device - QPointF(deviceOrigin())) / devicePixelsPerPixel();
}

const QImage &PictureBox::deviceImage()
{
    const QImage &drawn = drawnSurface();
    if (m_unit != SurfaceUnit::DevicePixels || !hasDecoration())
        return drawn;
    // Copied row by row into the image of the last paint, which keeps its memory from one paint
    // to the next.
    if (m_decorated.size() != drawn.size() || m_decorated.format() != drawn.format())
        m_decorated = QImage(drawn.size(), drawn.format());
    const std::size_t rowBytes = std::size_t(drawn.width()) * std::size_t(drawn.depth()) / 8;
    for (int y = 0; y < drawn.height(); ++y)
        std::memcpy(m_decorated.scanLine(y), drawn.constScanLine(y), rowBytes);
    decorate(m_decorated);
    return m_decorated;
}

QImage PictureBox::shownImage()
{
    if (m_unit == SurfaceUnit::DevicePixels) {
        // The surface's own pixels, marked as device pixels so that the painter copies them 1:1;
        // a view of them rather than a copy, for the moment of painting.
        const QImage &shown = deviceImage();
        QImage view(const_cast<uchar *>(shown.constBits()), shown.width(), shown.height(),
                    shown.bytesPerLine(), shown.format());
        view.setDevicePixelRatio(m_ratio);
        return view;
    }
    // Each surface pixel as an n x n square, made here once per change of the surface rather than
    // left to the painter, whose enlargement by a fraction gives uneven pixels.
    const QSize device = deviceSize();
    const QImage &drawn = drawnSurface();
    if (m_shown.size() != device || m_shown.devicePixelRatio() != m_ratio
        || m_shownFrom != m_surface.cacheKey()) {
        m_shown = QImage(device, QImage::Format_RGB32);
        m_shown.setDevicePixelRatio(m_ratio);
        m_shown.fill(m_backColor);
        const int n = devicePixelsPerPixel();
        const QRect block(deviceOrigin() - drawingAreaOrigin(), m_surface.size() * n);
        stretchNearest(m_shown, block, drawn, drawn.rect());
        m_shownFrom = m_surface.cacheKey();
    }
    return m_shown;
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    // Drawing the sunken border costs more than the whole drawing area; only an expose or a
    // change of style reaches it.
    if (!contentsRect().contains(event->rect()))
        QFrame::paintEvent(event);
    QPainter painter(this);
    if (devicePixelRatioF() != m_ratio)
        fitSurface();
    if (m_ratio == 1.0) {
        if (!m_unwritten.isEmpty() && paintUnwritten(painter, event->region()))
            return;
        painter.drawImage(contentsRect().topLeft(), deviceImage());
        return;
    }
    // Drawn from a whole device pixel, in device pixels: the painter moves the image but never
    // resamples it. On the window that is the pixel drawingAreaOrigin() names; worked out from the
    // painter, it also holds where the box is rendered on its own (QWidget::grab).
    const QTransform toDevice = painter.deviceTransform();
    const QPointF area = toDevice.map(QPointF(contentsRect().topLeft()));
    const QPointF origin(std::round(area.x()), std::round(area.y()));
    painter.drawImage(toDevice.inverted().map(origin), shownImage());
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = drawingPos(event);
    // The handlers rely on a move to a press's place coming before it, as it does wherever the
    // pointer had to move there. Qt makes one up only for a press away from where it last saw the
    // pointer; on Wayland the pointer may have come back to that place by entering the window (an
    // enter is no move), or the press before was lost while the window did not yet take pointer
    // input. The probe would then copy an older colour, or nothing at all.
    if (m_lastMove != pos)
        reportMove(event->buttons() & ~event->button(), event->modifiers(), pos);
    emit mouseDown(buttonBits(event->button()), shiftBits(event->modifiers()), float(pos.x()),
                   float(pos.y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    reportMove(event->buttons(), event->modifiers(), drawingPos(event));
}

void PictureBox::reportMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPointF pos)
{
    m_lastMove = pos;
    emit mouseMove(buttonBits(buttons), shiftBits(modifiers), float(pos.x()), float(pos.y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF pos = drawingPos(event);
    emit mouseUp(buttonBits(event->button()), shiftBits(event->modifiers()), float(pos.x()),
                 float(pos.y()));
}
