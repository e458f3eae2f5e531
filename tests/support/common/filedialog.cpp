// SPDX-License-Identifier: MIT
#include "filedialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace testsupport {

void answerFileDialog(QObject *owner, const QString &name, QString *folder)
{
    auto *poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, owner, [poll, name, folder] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *edit = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!edit || !edit->isVisible())
            return;
        if (folder)
            *folder = dialog->directory().absolutePath();
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
        if (!dialog->isVisible()) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(100);
}

} // namespace testsupport
