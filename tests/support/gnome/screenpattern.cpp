// SPDX-License-Identifier: MIT
#include "screenpattern.h"

#include "pattern.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTest>

namespace testsupport {

namespace {
QList<ScreenPattern *> &patternWindows()
{
    static QList<ScreenPattern *> windows;
    return windows;
}
} // namespace

ScreenPattern::ScreenPattern() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // No cursor of its own, so that the pointer over it keeps the compositor's.
    setCursor(Qt::ArrowCursor);
    patternWindows().append(this);
}

ScreenPattern::~ScreenPattern()
{
    patternWindows().removeOne(this);
}

void ScreenPattern::redrawAll()
{
    for (ScreenPattern *window : patternWindows()) {
        if (window->isVisible())
            window->update();
    }
}

bool ScreenPattern::showAndWait()
{
    // Maximized rather than full screen: a focused full-screen window would cover the windows of
    // the program under test.
    showMaximized();
    if (!QTest::qWaitForWindowExposed(this))
        return false;
    return QTest::qWaitFor([this] { return size() == screen()->size(); }, 5000);
}

void ScreenPattern::showPattern()
{
    m_colour = QColor();
    update();
}

void ScreenPattern::showColour(QColor colour)
{
    m_colour = colour;
    update();
}

void ScreenPattern::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_colour.isValid())
        painter.fillRect(event->rect(), m_colour);
    else
        painter.drawImage(event->rect().topLeft(), patternImage(event->rect()));
}

void ScreenPattern::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

} // namespace testsupport
