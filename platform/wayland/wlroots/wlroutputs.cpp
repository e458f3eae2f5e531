// SPDX-License-Identifier: MIT
#include "wlroutputs.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace platform {

namespace {

const wl_output_listener outputListener = {
    // geometry
    [](void *data, wl_output *, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
       const char *, const char *, std::int32_t transform) {
        static_cast<WlrOutput *>(data)->transform = transform;
    },
    // mode
    [](void *data, wl_output *, std::uint32_t flags, std::int32_t width, std::int32_t height,
       std::int32_t) {
        if (flags & WL_OUTPUT_MODE_CURRENT)
            static_cast<WlrOutput *>(data)->mode = QSize(width, height);
    },
    [](void *, wl_output *) {},                       // done
    [](void *, wl_output *, std::int32_t) {},         // scale: the modes and logical sizes say it
    [](void *, wl_output *, const char *) {},         // name
    [](void *, wl_output *, const char *) {},         // description
};

const zxdg_output_v1_listener xdgOutputListener = {
    // logical_position
    [](void *data, zxdg_output_v1 *, std::int32_t x, std::int32_t y) {
        static_cast<WlrOutput *>(data)->logical.moveTo(x, y);
    },
    // logical_size
    [](void *data, zxdg_output_v1 *, std::int32_t width, std::int32_t height) {
        static_cast<WlrOutput *>(data)->logical.setSize(QSize(width, height));
    },
    [](void *, zxdg_output_v1 *) {},                  // done
    [](void *, zxdg_output_v1 *, const char *) {},    // name
    [](void *, zxdg_output_v1 *, const char *) {},    // description
};

} // namespace

bool swapsSides(std::int32_t transform)
{
    return transform & WL_OUTPUT_TRANSFORM_90;   // 90 and 270, flipped or not
}

std::shared_ptr<WlrOutput> WlrOutput::bind(wl_registry *registry, std::uint32_t name,
                                           std::uint32_t version, zxdg_output_manager_v1 *xdgOutputs)
{
    auto output = std::make_shared<WlrOutput>();
    output->name = name;
    output->output.reset(static_cast<wl_output *>(
        wl_registry_bind(registry, name, &wl_output_interface, std::min<std::uint32_t>(version, 3))));
    wl_output_add_listener(output->output.get(), &outputListener, output.get());
    output->describeWith(xdgOutputs);
    return output;
}

void WlrOutput::describeWith(zxdg_output_manager_v1 *xdgOutputs)
{
    if (!xdgOutputs || xdgOutput)
        return;
    xdgOutput.reset(zxdg_output_manager_v1_get_xdg_output(xdgOutputs, output.get()));
    zxdg_output_v1_add_listener(xdgOutput.get(), &xdgOutputListener, this);
}

double WlrOutput::factor() const
{
    const int width = swapsSides(transform) ? mode.height() : mode.width();
    return logical.width() > 0 && width > 0 ? double(width) / logical.width() : 1.0;
}

double WlrOutput::scale() const
{
    const QSize size = deviceSize();
    if (logical.isEmpty() || size.isEmpty())
        return 1.0;
    const double low = std::max(double(size.width()) / (logical.width() + 1),
                                double(size.height()) / (logical.height() + 1));
    const double high = std::min(double(size.width()) / logical.width(), double(size.height()) / logical.height());
    if (low >= high)
        return factor();
    // Denominators up to 120 hold every scale a user sets by hand (eighths, tenths, 1.33).
    for (int q = 1; q <= 120; ++q) {
        const double p = std::floor(high * q + 1e-9);
        if (p / q > low)
            return p / q;
    }
    return high;
}

QPoint WlrOutput::devicePoint(QPointF at) const
{
    const double s = scale();
    const QSize size = deviceSize();
    return QPoint(std::clamp(int(std::floor(at.x() * s)), 0, std::max(0, size.width() - 1)),
                  std::clamp(int(std::floor(at.y() * s)), 0, std::max(0, size.height() - 1)));
}

namespace {

// Where each of a row of spans starts in device pixels: `start` and `length` in the layout,
// `deviceLength` on the output. A span that lies wholly beyond others starts where the last of
// their device pixels ends, plus the layout's gap between them, so that neighbours stay
// neighbours at any mix of scales and nothing overlaps; one with none before it starts at its
// layout position times `factor`.
QList<int> deviceStarts(const QList<int> &start, const QList<int> &length, const QList<int> &deviceLength,
                        double factor)
{
    const qsizetype n = start.size();
    QList<qsizetype> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return start[a] < start[b]; });
    QList<int> device(n, 0);
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype at = order[i];
        std::optional<int> after;
        for (qsizetype j = 0; j < i; ++j) {
            const qsizetype before = order[j];
            const int gap = start[at] - (start[before] + length[before]);
            if (gap >= 0)
                after = std::max(after.value_or(0), device[before] + deviceLength[before] + gap);
        }
        device[at] = after.value_or(int(std::lround(start[at] * factor)));
    }
    return device;
}

} // namespace

QRect layOut(const QList<std::shared_ptr<WlrOutput>> &outputs)
{
    double factor = 1.0;
    for (const auto &output : outputs)
        factor = std::max(factor, output->factor());
    QList<int> x, y, width, height, deviceWidth, deviceHeight;
    for (const auto &output : outputs) {
        x.append(output->logical.x());
        y.append(output->logical.y());
        width.append(output->logical.width());
        height.append(output->logical.height());
        deviceWidth.append(output->deviceSize().width());
        deviceHeight.append(output->deviceSize().height());
    }
    const QList<int> left = deviceStarts(x, width, deviceWidth, factor);
    const QList<int> top = deviceStarts(y, height, deviceHeight, factor);
    QRect bounds;
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        outputs[i]->device = QRect(QPoint(left[i], top[i]), outputs[i]->deviceSize());
        bounds |= outputs[i]->device;
    }
    return bounds;
}

} // namespace platform
