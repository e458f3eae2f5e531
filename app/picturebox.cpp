#include "picturebox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cstring>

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

void PictureBox::fitSurface()
{
    const QSize size = contentsRect().size();
    if (m_surface.size() == size)
        return;
    m_surface = QImage(size, QImage::Format_RGB32);
    m_surface.fill(m_backColor);
    if (!m_picture.isNull())
        setPicture(m_picture);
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
    m_surface.fill(m_backColor);
    updateSurface();
}

void PictureBox::prepareRedraw()
{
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
    update(contentsRect());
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
    return event->position() - QPointF(contentsRect().topLeft());
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    // Drawing the sunken border costs more than the whole drawing area; only an expose or a
    // change of style reaches it.
    if (!contentsRect().contains(event->rect()))
        QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), m_surface);
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = drawingPos(event);
    emit mouseDown(buttonBits(event->button()), shiftBits(event->modifiers()), float(pos.x()),
                   float(pos.y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = drawingPos(event);
    emit mouseMove(buttonBits(event->buttons()), shiftBits(event->modifiers()), float(pos.x()),
                   float(pos.y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF pos = drawingPos(event);
    emit mouseUp(buttonBits(event->button()), shiftBits(event->modifiers()), float(pos.x()),
                 float(pos.y()));
}
