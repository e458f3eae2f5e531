#pragma once

#include <QDialog>

// The About box. Made once by the main window and kept for the whole run.
class fAbout : public QDialog
{
    Q_OBJECT

public:
    explicit fAbout(QWidget *parent = nullptr);
};
