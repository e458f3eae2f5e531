#include "picturebox.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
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

void PictureBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    if (picture.format() == QImage::Format_RGB32 && m_surface.format() == QImage::Format_RGB32) {
        // A grab arrives in the surface's own format on every refresh tick: its rows are copied in
        // directly, without setting up a painter each time.
        const int width = std::min(picture.width(), m_surface.width());
        const int height = std::min(picture.height(), m_surface.height());
        if (width < m_surface.width() || height < m_surface.height())
            m_surface.fill(m_backColor);
        for (int y = 0; y < height; ++y)
            std::memcpy(m_surface.scanLine(y), picture.constScanLine(y), std::size_t(width) * 4);
    } else {
        m_surface.fill(m_backColor);
        if (!picture.isNull()) {
            QPainter painter(&m_surface);
            painter.drawImage(0, 0, picture);
        }
    }
    update();
}

void PictureBox::cls()
{
    m_surface.fill(m_backColor);
    update();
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
