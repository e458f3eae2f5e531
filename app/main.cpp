#include "fmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    fMain window;
    window.show();
    return app.exec();
}
