#include "assets.h"
#include "displaycheck.h"
#include "fmain.h"
#include "runguard.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The names the desktop knows the program by: its desktop entry, its icon and its WM_CLASS.
    // No display name: Qt would append it to every window title, the About box's too.
    QApplication::setApplicationName(QStringLiteral("specklet"));
    QApplication::setDesktopFileName(QStringLiteral("specklet"));
    // Specklet reads the X screen: on a Wayland desktop it runs through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (const QString problem = platform::displayProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "specklet: %s\n", qPrintable(problem));
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setWindowIcon(assets::mainIcon());
    fMain window;
    const RunGuard guard(window);
    window.show();
    return app.exec();
}
