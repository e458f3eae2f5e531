// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace testsupport {

// A window over the whole screen of a Wayland compositor, which places windows itself: on a
// one-monitor session without panels it covers the monitor, so its pixels lie at known screen
// coordinates. It shows the test
// pattern in screen coordinates, or a solid colour.
class ScreenPattern : public QWidget
{
public:
    ScreenPattern();
    ~ScreenPattern() override;

    // Draws every shown pattern window again as it is: new damage for the compositor, which then
    // paints the screen again and sends a frame of it to its screen casts.
    static void redrawAll();

    // Shows the window over the whole screen and waits until it has been drawn.
    bool showAndWait();
    void showPattern();
    void showColour(QColor colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Stays up when a test's close key for another window reaches it instead.
    void closeEvent(QCloseEvent *event) override;

private:
    QColor m_colour;
};

} // namespace testsupport
