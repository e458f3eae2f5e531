// SPDX-License-Identifier: MIT
#include "titlestrip.h"

#include "desktop.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int Height = 20;
constexpr int Margin = 2;

} // namespace

TitleStrip *TitleStrip::replaceToolkitTitleBar(QWidget *window)
{
    if (!platform::desktop().toolkitDrawsTitleBars())
        return nullptr;
    const Qt::WindowFlags asked = window->windowFlags();
    // A frameless window has no title, system menu or buttons for the toolkit to draw (Qt drops
    // the flag beside any of those hints).
    window->setWindowFlags(window->windowType() | Qt::FramelessWindowHint);
    auto *strip = new TitleStrip(window, asked);
    strip->setObjectName(QStringLiteral("titleStrip"));
    return strip;
}

TitleStrip::TitleStrip(QWidget *window, Qt::WindowFlags asked) : QWidget(window), m_asked(asked)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TitleStrip::sizeHint() const
{
    return {3 * Height, Height};
}

bool TitleStrip::windowCanGrow() const
{
    const QWidget *w = window();
    return w->minimumSize() != w->maximumSize();
}

QList<TitleStrip::Button> TitleStrip::buttons() const
{
    QList<Button> shown;
    if (m_asked & Qt::WindowMinimizeButtonHint)
        shown.append(Button::Minimise);
    if ((m_asked & Qt::WindowMaximizeButtonHint) && windowCanGrow())
        shown.append(Button::Maximise);
    if (m_asked & Qt::WindowCloseButtonHint)
        shown.append(Button::Close);
    return shown;
}

QRect TitleStrip::buttonRect(Button button) const
{
    const QList<Button> shown = buttons();
    const int index = int(shown.indexOf(button));
    if (index < 0)
        return {};
    const int side = height() - 2 * Margin;
    const int right = width() - Margin - (int(shown.size()) - 1 - index) * (side + Margin);
    return QRect(right - side, Margin, side, side);
}

QRect TitleStrip::captionRect() const
{
    // Centred in the strip, as far as the buttons leave room on either side alike.
    const int reserved = int(buttons().size()) * (height() - Margin) + Margin;
    return QRect(reserved, 0, std::max(0, width() - 2 * reserved), height());
}

QString TitleStrip::caption() const
{
    return window()->windowTitle();
}

TitleStrip::Button TitleStrip::buttonAt(QPoint pos) const
{
    for (const Button button : buttons()) {
        if (buttonRect(button).contains(pos))
            return button;
    }
    return Button::None;
}

void TitleStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool active = window()->isActiveWindow();
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width(), height() - 1);

    const QColor ink = palette().color(active ? QPalette::Active : QPalette::Inactive, QPalette::ButtonText);
    painter.setPen(ink);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    // The whole title, never elided: the window is wide enough for it.
    painter.drawText(captionRect(), Qt::AlignCenter, caption());

    QPen pen(ink, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    for (const Button button : buttons()) {
        const QRectF box = QRectF(buttonRect(button)).adjusted(4.5, 4.5, -4.5, -4.5);
        switch (button) {
        case Button::Minimise:
            painter.drawLine(box.bottomLeft(), box.bottomRight());
            break;
        case Button::Maximise:
            painter.drawRect(box);
            break;
        case Button::Close:
            painter.drawLine(box.topLeft(), box.bottomRight());
            painter.drawLine(box.bottomLeft(), box.topRight());
            break;
        case Button::None:
            break;
        }
    }
}

void TitleStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = buttonAt(event->position().toPoint());
    if (m_pressed == Button::None && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
}

void TitleStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Button pressed = m_pressed;
    m_pressed = Button::None;
    if (pressed == Button::None || buttonAt(event->position().toPoint()) != pressed)
        return;
    QWidget *w = window();
    switch (pressed) {
    case Button::Minimise:
        w->showMinimized();
        break;
    case Button::Maximise:
        if (w->isMaximized())
            w->showNormal();
        else
            w->showMaximized();
        break;
    case Button::Close:
        w->close();
        break;
    case Button::None:
        break;
    }
}

bool TitleStrip::event(QEvent *event)
{
    // The caption's ink follows whether the window has the focus.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    // The window's pointer events, whichever widget they go to: the edges lie over its contents.
    if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) {
        QObject *const handle = window()->windowHandle();
        if (handle != m_watchedHandle) {
            if (m_watchedHandle)
                m_watchedHandle->removeEventFilter(this);
            if (handle)
                handle->installEventFilter(this);
            m_watchedHandle = handle;
        }
    }
    return QWidget::event(event);
}

Qt::Edges TitleStrip::resizeEdgesAt(QPoint pos) const
{
    const QWidget *w = window();
    if (!windowCanGrow() || w->isMaximized() || w->isFullScreen())
        return {};
    const QRect area = w->rect();
    // Below the strip only: its own top and sides move the window and hold its buttons.
    if (!area.contains(pos) || pos.y() < mapTo(w, QPoint(0, height())).y())
        return {};
    const int fromLeft = pos.x() - area.left();
    const int fromRight = area.right() - pos.x();
    const int fromBottom = area.bottom() - pos.y();
    Qt::Edges edges;
    if (fromLeft < EdgeWidth || (fromBottom < EdgeWidth && fromLeft < CornerLength))
        edges |= Qt::LeftEdge;
    else if (fromRight < EdgeWidth || (fromBottom < EdgeWidth && fromRight < CornerLength))
        edges |= Qt::RightEdge;
    if (fromBottom < EdgeWidth || (edges && fromBottom < CornerLength))
        edges |= Qt::BottomEdge;
    return edges;
}

void TitleStrip::showEdgeCursor(Qt::Edges edges)
{
    if (edges == m_cursorEdges)
        return;
    QWidget *w = window();
    if (!m_cursorEdges)
        m_windowCursor = w->testAttribute(Qt::WA_SetCursor) ? std::optional<QCursor>(w->cursor()) : std::nullopt;
    m_cursorEdges = edges;
    if (!edges) {
        if (m_windowCursor)
            w->setCursor(*m_windowCursor);
        else
            w->unsetCursor();
        return;
    }
    const bool corner = (edges & Qt::BottomEdge) && (edges & (Qt::LeftEdge | Qt::RightEdge));
    if (corner)
        w->setCursor((edges & Qt::LeftEdge) ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor);
    else
        w->setCursor((edges & Qt::BottomEdge) ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

bool TitleStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_watchedHandle)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() == Qt::NoButton)
            showEdgeCursor(resizeEdgesAt(mouse->position().toPoint()));
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const Qt::Edges edges = resizeEdgesAt(mouse->position().toPoint());
        // Taken from the widget under the pointer: the compositor resizes the window from here.
        if (mouse->button() == Qt::LeftButton && edges && window()->windowHandle()->startSystemResize(edges))
            return true;
        break;
    }
    case QEvent::Leave:
        showEdgeCursor({});
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
