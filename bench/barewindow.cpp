// SPDX-License-Identifier: MIT
// specklet-bare [--tracking]: the least a Qt Widgets program does to put a window on the screen, a
// QLabel with one line of text. Start-up times of Specklet are given relative to it. With
// --tracking the label is the size of the zoomed view and receives every pointer move over it, and
// does nothing with them: the floor for the probe's cost per move.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Specklet"));
    label.setWindowTitle(QStringLiteral("Bare window"));
    if (app.arguments().contains(QStringLiteral("--tracking"))) {
        label.setFixedSize(128, 128);
        label.setMouseTracking(true);
    }
    label.show();
    return app.exec();
}
