#include "fabout.h"

fAbout::fAbout(QWidget *parent)
    : QDialog(parent)
{
}
