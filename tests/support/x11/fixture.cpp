// SPDX-License-Identifier: MIT
// specklet-fixture [--backdrop | --sheet | --place X,Y,W,H] [--colour RRGGBB | --device-pixels]
// Shows the test pattern (or a solid colour) at a fixed place; --sheet is a backdrop showing a page
// of icons instead; --device-pixels shows the pattern one colour a device pixel of the window.
// Reads commands from standard input, one a line: "colour RRGGBB", "pattern", or
// "changing X Y W H", which repaints that area in another colour every 10 ms over what is shown
// until the next command.
// Prints "ready" once the window is on the screen.
#include "iconsheet.h"
#include "patternwindow.h"

#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QRect geometry(0, 0, 256, 256);
    QString colour;
    bool backdrop = false;
    bool sheet = false;
    bool devicePixels = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--backdrop") || args[i] == QLatin1String("--sheet")) {
            geometry = QGuiApplication::primaryScreen()->geometry();
            backdrop = true;
            sheet = args[i] == QLatin1String("--sheet");
        }
        else if (args[i] == QLatin1String("--place") && i + 1 < args.size()) {
            const QStringList p = args[++i].split(QLatin1Char(','));
            if (p.size() == 4)
                geometry = QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt());
        } else if (args[i] == QLatin1String("--colour") && i + 1 < args.size())
            colour = args[++i];
        else if (args[i] == QLatin1String("--device-pixels"))
            devicePixels = true;
    }
    testsupport::PatternWindow window(geometry, backdrop);
    if (sheet)
        window.showImage(testsupport::iconSheet(geometry.size()));
    if (devicePixels)
        window.showDevicePattern();
    if (!colour.isEmpty())
        window.showColour(QColor(QLatin1Char('#') + colour));
    if (!window.showAndWait())
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);

    QTimer changing;
    QRect changingArea;
    int changes = 0;
    QObject::connect(&changing, &QTimer::timeout, &window, [&] {
        window.fillArea(changingArea, ++changes % 2 ? QColor(0xff, 0x30, 0x30) : QColor(0x30, 0x30, 0xff));
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[128];
        if (!std::fgets(line, sizeof line, stdin)) {
            input.setEnabled(false);
            return;
        }
        const QString command = QString::fromLatin1(line).trimmed();
        changing.stop();
        int x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(line, "changing %d %d %d %d", &x, &y, &w, &h) == 4) {
            changingArea = QRect(window.mapFromGlobal(QPoint(x, y)), QSize(w, h));
            changing.start(10);
        } else if (command.startsWith(QLatin1String("colour ")))
            window.showColour(QColor(QLatin1Char('#') + command.mid(7)));
        else if (command == QLatin1String("pattern"))
            window.showPattern();
        window.repaintAndSync();
        std::printf("ok\n");
        std::fflush(stdout);
    });
    return app.exec();
}
