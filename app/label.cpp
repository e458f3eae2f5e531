// SPDX-License-Identifier: MIT
#include "label.h"

#include <QMouseEvent>

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    // Filled with the window's own background colour, the label is opaque: a new caption repaints
    // the label alone, not the window and the client area beneath it first.
    setAutoFillBackground(true);
}

void Label::setCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
    // The size adjustSize() gives a plain one-line label, laid out once: QLabel's own size hints
    // lay the text out for three widths, and the readout under the probe changes on most moves.
    // An empty label is sized by other rules, and never under the probe.
    if (caption.isEmpty())
        adjustSize();
    else
        resize(fittedSize(caption));
}

QSize Label::fittedSize(const QString &caption) const
{
    // No margin, indent, frame or word wrap, left-aligned plain text: QLabel's hint for a text
    // is its layout rectangle, no smaller than the minimum size.
    return fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, caption).size()
        .expandedTo(minimumSize());
}

void Label::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}
