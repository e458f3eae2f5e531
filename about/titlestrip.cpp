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
    if (windowCanGrow())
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
    return QWidget::event(event);
}
