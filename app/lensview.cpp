// SPDX-License-Identifier: MIT
#include "lensview.h"

#include "stretch.h"
#include "units.h"

#include <QWheelEvent>

#include <algorithm>
#include <vector>

namespace {

constexpr int Notch = 120; // eighths of a degree: one click of an ordinary wheel

int luma(QRgb c)
{
    return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000;
}

// A ring of one device pixel just inside `square`, each pixel given the outline colour of what it
// covers.
void outline(QImage &image, const QRect &square)
{
    const QRect ring = square.intersected(image.rect());
    if (ring.isEmpty())
        return;
    const auto mark = [&image](int x, int y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        row[x] = LensView::outlineColour(row[x]);
    };
    for (int x = ring.left(); x <= ring.right(); ++x) {
        if (ring.top() == square.top())
            mark(x, ring.top());
        if (ring.bottom() == square.bottom() && ring.bottom() != ring.top())
            mark(x, ring.bottom());
    }
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        if (ring.left() == square.left())
            mark(ring.left(), y);
        if (ring.right() == square.right() && ring.right() != ring.left())
            mark(ring.right(), y);
    }
}

} // namespace

LensView::LensView(QWidget *parent)
    : PictureBox(parent)
{
}

QRgb LensView::gridColour(QRgb under)
{
    const auto shift = [light = luma(under) >= 128](int c) { return light ? c / 2 : c + (255 - c) / 2; };
    return qRgb(shift(qRed(under)), shift(qGreen(under)), shift(qBlue(under)));
}

QRgb LensView::outlineColour(QRgb under)
{
    return luma(under) >= 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
}

QPoint LensView::devicePixel(float x, float y)
{
    return {units::roundHalfEven(x), units::roundHalfEven(y)};
}

void LensView::setMapping(const ViewMapping &mapping)
{
    if (mapping == m_mapping)
        return;
    // Lines that the new squares are too small for go as well.
    const bool decorated = hasDecoration();
    m_mapping = mapping;
    if (decorated || hasDecoration())
        update(contentsRect());
}

void LensView::setGrid(bool on)
{
    if (on == m_grid)
        return;
    m_grid = on;
    update(contentsRect());
}

void LensView::setHovered(std::optional<QPoint> pixel)
{
    if (pixel == m_hovered)
        return;
    m_hovered = pixel;
    if (m_grid)
        update(contentsRect());
}

void LensView::setMeasured(std::optional<QRect> pixels)
{
    if (pixels == m_measured)
        return;
    m_measured = pixels;
    update(contentsRect());
}

bool LensView::hasDecoration() const
{
    // Only what decorate() would draw: with squares too small for lines and no pixel under the
    // pointer, the grid switch alone shows the surface as it is.
    return m_measured.has_value() || (m_grid && (m_hovered || m_mapping.smallestSquare() >= MinGridSquare));
}

void LensView::decorate(QImage &shown) const
{
    const ViewMapping &m = m_mapping;
    const QRect target = m.target.intersected(shown.rect());
    if (m_grid && m.smallestSquare() >= MinGridSquare && !target.isEmpty()) {
        // A line on the first device column of every square but the first, and on the first row
        // of every square but the top one: between the pixels, never round the outside.
        std::vector<char> onColumnLine(std::size_t(shown.width()), 0);
        for (int i = 1; i < m.source.width(); ++i) {
            const int x = m.squareOf({m.source.x() + i, m.source.y()}).left();
            if (x < target.left() || x > target.right())
                continue;
            onColumnLine[std::size_t(x)] = 1;
            for (int y = target.top(); y <= target.bottom(); ++y) {
                auto *row = reinterpret_cast<QRgb *>(shown.scanLine(y));
                row[x] = gridColour(row[x]);
            }
        }
        for (int j = 1; j < m.source.height(); ++j) {
            const int y = m.squareOf({m.source.x(), m.source.y() + j}).top();
            if (y < target.top() || y > target.bottom())
                continue;
            auto *row = reinterpret_cast<QRgb *>(shown.scanLine(y));
            // A crossing is one line's pixel, not shifted twice.
            for (int x = target.left(); x <= target.right(); ++x)
                if (!onColumnLine[std::size_t(x)])
                    row[x] = gridColour(row[x]);
        }
    }
    if (m_measured) {
        // Round the squares of the measured pixels that the view shows.
        if (const QRect squares = stretchTargetOf(m.target, m.source, *m_measured); !squares.isEmpty())
            outline(shown, squares);
    }
    if (m_grid && m_hovered)
        outline(shown, m.squareOf(*m_hovered));
}

void LensView::wheelEvent(QWheelEvent *event)
{
    m_wheelRest += event->angleDelta().y();
    const int steps = m_wheelRest / Notch;
    m_wheelRest -= steps * Notch;
    event->accept();
    if (steps != 0)
        emit wheelSteps(steps);
}

void LensView::leaveEvent(QEvent *event)
{
    PictureBox::leaveEvent(event);
    emit pointerLeft();
}
