// SPDX-License-Identifier: MIT
#pragma once

#include "picturebox.h"
#include "viewmapping.h"

#include <optional>

// The zoomed view: a picture box in device pixels that knows how its surface shows the block
// (the mapping of its last draw) and marks, over the surface and never in it, what helps to find
// and count pixels: a grid between the enlarged pixels with an outline round the one under the
// pointer, and a measured rectangle of block pixels. It also turns the wheel into zoom steps.
class LensView : public PictureBox
{
    Q_OBJECT

public:
    explicit LensView(QWidget *parent = nullptr);

    void setMapping(const ViewMapping &mapping);
    const ViewMapping &mapping() const { return m_mapping; }

    // The grid switch. Lines are drawn only where every square is at least MinGridSquare device
    // pixels wide and high; the outline follows the hovered pixel whenever the grid is on.
    static constexpr int MinGridSquare = 4;
    void setGrid(bool on);
    bool grid() const { return m_grid; }

    // The block pixel under the pointer (block coordinates, 0 to 31), or none.
    void setHovered(std::optional<QPoint> pixel);
    std::optional<QPoint> hovered() const { return m_hovered; }
    // The measured rectangle in block coordinates (it may reach beyond the block), or none.
    void setMeasured(std::optional<QRect> pixels);
    std::optional<QRect> measured() const { return m_measured; }

    // The view's device pixel nearest to a position in surface pixels, as the probe rounds it.
    static QPoint devicePixel(float x, float y);

    // The colours the marks take over a pixel of colour `under`: a grid line shifts it halfway
    // towards black or white, whichever is further, so that it shows on any colour and keeps a
    // hint of the colour beneath; an outline is black or white outright.
    static QRgb gridColour(QRgb under);
    static QRgb outlineColour(QRgb under);

signals:
    // Whole notches of the wheel over the view: positive turned away from the user.
    void wheelSteps(int steps);
    // The pointer left the view.
    void pointerLeft();

protected:
    bool hasDecoration() const override;
    void decorate(QImage &shown) const override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ViewMapping m_mapping;
    bool m_grid = false;
    std::optional<QPoint> m_hovered;
    std::optional<QRect> m_measured;
    int m_wheelRest = 0; // eighths of a degree not yet a whole notch (high-resolution wheels)
};
