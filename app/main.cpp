#include "assets.h"
#include "fmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The names the desktop knows the program by: its desktop entry, its icon and its WM_CLASS.
    QApplication::setApplicationName(QStringLiteral("specklet"));
    QApplication::setApplicationDisplayName(QStringLiteral("Specklet"));
    QApplication::setDesktopFileName(QStringLiteral("specklet"));
    QApplication app(argc, argv);
    QApplication::setWindowIcon(assets::mainIcon());
    fMain window;
    window.show();
    return app.exec();
}
