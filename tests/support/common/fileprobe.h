// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// The files a test lays where the program keeps its own (the store, the palette) and looks at
// afterwards, as root or as another user.
namespace fileprobe {

// Who runs the program: root (the tests' own user) or an ordinary one.
struct User
{
    uid_t uid = 0;
    gid_t gid = 0;
};

// Root, or the user of that name; uid -1 when there is none.
User userNamed(const QString &name);

// Gives `path` (a link itself, not what it points at) to `user`.
bool giveTo(const QString &path, const User &user);

// A folder `name` inside `dir` (made with the ones above it) that belongs to `user`, with `mode`.
QString folderOf(const QTemporaryDir &dir, const QString &name, const User &user, mode_t mode = 0755);

// The folders of a run as `user` ("root" or "nobody"), all that user's, in a temporary folder that
// anyone may enter: a configuration folder with the program's own folder in it, and one for things
// elsewhere that a link may point at. `other` is a user whose files are not the runner's: nobody
// for root, root for anyone else. Not valid() when there is no such user; then nothing is made.
struct UserFolders
{
    explicit UserFolders(const QString &user);
    bool valid() const { return runner.uid != uid_t(-1) && other.uid != uid_t(-1); }

    User runner;
    User other;
    QTemporaryDir dir;
    QString configHome;
    QString programFolder;
    QString things;
};

// Makes `path` the thing a row names: a device (with the numbers of /dev/null, or of /dev/zero when
// `zero`), a FIFO, a folder with something in it, or a file holding `bytes`. True when made.
bool make(const QString &path, const QString &what, const QByteArray &bytes = {}, bool zero = false);

// Lays what a row names where a run as folders.runner keeps its file, `place`: `what` is "device",
// "FIFO", "folder", "nothing" or a kind of "file" holding `bytes`; it is given to `owner`, and a
// file gets `fileMode`. With `viaLink` the thing is "target" in folders.things, and `place` a link
// to it that belongs to the runner. The thing's path, or empty when it could not be made.
QString layForRunner(const UserFolders &folders, const QString &place, const QString &what, bool viaLink,
                     const QByteArray &bytes, const User &owner, mode_t fileMode);

// What a path is, as lstat sees it, with what matters to tell whether it was touched.
QString describe(const QString &path);

} // namespace fileprobe

// In a test function: `folders`, the UserFolders of a run as `user`; the row is skipped without
// root (devices and other users' files need it) and fails where there is no such user.
#define FILEPROBE_USER_FOLDERS(folders, user)                                                         \
    if (::geteuid() != 0)                                                                             \
        QSKIP("making devices and other users' files needs root");                                    \
    const fileprobe::UserFolders folders(user);                                                       \
    QVERIFY2(folders.valid(), "no user nobody")
