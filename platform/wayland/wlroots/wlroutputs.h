// SPDX-License-Identifier: MIT
#pragma once

#include "wlrhandles.h"

#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>

namespace platform {

// Whether an output's transform turns it by a quarter (90 or 270 degrees, flipped or not).
bool swapsSides(std::int32_t transform);

// One output as the compositor describes it: its current mode, its transform and, through
// xdg-output, its place and size in the compositor's layout.
struct WlrOutput
{
    std::uint32_t name = 0;   // the registry's
    WlOutput output;
    XdgOutput xdgOutput;
    QRect logical;            // in the compositor's layout
    QSize mode;               // the current mode, as the hardware scans it out
    std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    QRect device;             // in screen coordinates, worked out by layOut()

    // Binds the registry's output `name` and listens to it (and to its xdg-output, where the
    // compositor offers `xdgOutputs`).
    static std::shared_ptr<WlrOutput> bind(wl_registry *registry, std::uint32_t name,
                                           std::uint32_t version, zxdg_output_manager_v1 *xdgOutputs);
    // Asks for the output's place in the layout, unless that is asked already.
    void describeWith(zxdg_output_manager_v1 *xdgOutputs);

    // Device pixels per logical pixel: above 1 on a scaled output.
    double factor() const;
    // The compositor's own scale, as near as the sizes tell it: the logical size is the device
    // size divided by the scale and cut to a whole number, which at a fractional scale makes
    // factor() a little too large (1024 / 682 at 1.5); the scale is the simplest fraction within
    // what both sides allow (3/2 there). factor() where the sides disagree.
    double scale() const;
    // The device pixel of the output (from its own corner, as the layout shows it) that holds the
    // logical place `at` on it.
    QPoint devicePoint(QPointF at) const;
    QSize deviceSize() const { return swapsSides(transform) ? mode.transposed() : mode; }
};

// Screen coordinates are device pixels. Each output keeps its place in the compositor's layout:
// one that lies beyond another (right of it, or below) starts where the other's device pixels
// end, plus the layout's gap between them, so that outputs side by side stay side by side at any
// mix of scales (a block across the seam reads both) and never overlap; with one scale everywhere
// the layout is exact, and only where the layout has no output does a grab read black. Sets every
// output's `device` and returns their bounding box.
QRect layOut(const QList<std::shared_ptr<WlrOutput>> &outputs);

} // namespace platform
