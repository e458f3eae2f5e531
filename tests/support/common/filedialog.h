// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

namespace testsupport {

// Answers the next file dialog the program opens as a user does: `name` typed into its name line,
// and Enter. (The name is put in whole, so that the line's completer offers nothing for Enter to
// take; a dialog still open at the next look is answered again.) Where `folder` is given, it gets
// the folder the dialog showed. Looks every tenth of a second while `owner` lives.
void answerFileDialog(QObject *owner, const QString &name, QString *folder = nullptr);

} // namespace testsupport
