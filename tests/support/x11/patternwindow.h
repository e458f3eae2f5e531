// SPDX-License-Identifier: MIT
#pragma once

#include "pattern.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

namespace testsupport {

// A borderless window the window manager leaves alone, at a fixed place on the screen, showing the
// pattern in screen coordinates or a solid colour.
class PatternWindow : public QWidget
{
public:
    // A backdrop is left to the window manager, which keeps it below every other window; without a
    // window manager, or as a plain fixture, it bypasses it and stays exactly where it is put.
    explicit PatternWindow(const QRect &geometry, bool backdrop = false, QWidget *parent = nullptr);

    void showPattern();
    // The pattern one colour a device pixel, in the window's own device pixels: on a scaled output
    // every device pixel differs from its neighbours too.
    void showDevicePattern();
    void showColour(QColor colour);
    // Any picture, its top-left corner at the window's.
    void showImage(const QImage &image);
    // Paints `area` (window coordinates) of what is shown in `colour`, and only that part anew.
    void fillArea(const QRect &area, QColor colour);
    // Shows the window and waits until the X server has drawn it.
    bool showAndWait();
    // Repaints now and waits until the X server has the new pixels.
    void repaintAndSync();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    bool m_devicePixels = false;
};

} // namespace testsupport
