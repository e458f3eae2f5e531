// SPDX-License-Identifier: MIT
// specklet-bare: the least a Qt Widgets program does to put a window on the screen, a QLabel with
// one line of text. Start-up times of Specklet are given relative to it.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Specklet"));
    label.setWindowTitle(QStringLiteral("Bare window"));
    label.show();
    return app.exec();
}
