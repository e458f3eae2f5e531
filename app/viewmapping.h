// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// How the zoomed view shows the block: the centre square of the preview (`source`, in block
// pixels) stretched over `target` (device pixels of the view's surface), nearest neighbour. Device
// column d of the target shows block column source.x + floor(d * source.width / target.width),
// rows likewise; the stretch, the probe, the coordinates and the grid all go by this one rule.
struct ViewMapping
{
    QRect target;
    QRect source;

    // The exact mapping stretches the centre over the whole view, so that squares differ by a
    // device pixel where the view is not a whole multiple of the source; with `wholePixels` every
    // block pixel is a square of the largest whole side that fits, the squares centred in the view
    // and the rest of it left as the background. `preview` is the preview's surface size, `zoom`
    // the number of pixels cropped from each side.
    static ViewMapping of(QSize view, QSize preview, int zoom, bool wholePixels);

    // The block pixel that the view's device pixel `device` shows; nothing outside the target.
    std::optional<QPoint> blockPixelAt(QPoint device) const;
    // The device pixels of the target that show block pixel `pixel` (empty for a pixel the view
    // does not show).
    QRect squareOf(QPoint pixel) const;
    // The narrowest square's side in device pixels, across and down.
    int smallestSquare() const;

    friend bool operator==(const ViewMapping &, const ViewMapping &) = default;
};
