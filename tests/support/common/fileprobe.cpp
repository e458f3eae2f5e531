// SPDX-License-Identifier: MIT
#include "fileprobe.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fileprobe {

User userNamed(const QString &name)
{
    if (name == QLatin1String("root"))
        return {0, 0};
    const passwd *entry = ::getpwnam(qPrintable(name));
    return entry ? User{entry->pw_uid, entry->pw_gid} : User{uid_t(-1), gid_t(-1)};
}

bool giveTo(const QString &path, const User &user)
{
    return ::lchown(QFile::encodeName(path).constData(), user.uid, user.gid) == 0;
}

QString folderOf(const QTemporaryDir &dir, const QString &name, const User &user, mode_t mode)
{
    const QString folder = dir.filePath(name);
    if (!QDir().mkpath(folder) || !giveTo(folder, user) || ::chmod(QFile::encodeName(folder).constData(), mode) != 0)
        qFatal("cannot make %s for user %u", qPrintable(folder), unsigned(user.uid));
    return folder;
}

UserFolders::UserFolders(const QString &user)
    : runner(userNamed(user))
    , other(runner.uid == 0 ? userNamed(QStringLiteral("nobody")) : User{0, 0})
{
    if (!valid())
        return;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    configHome = folderOf(dir, QStringLiteral("config"), runner);
    programFolder = folderOf(dir, QStringLiteral("config/Specklet"), runner);
    things = folderOf(dir, QStringLiteral("things"), runner);
}

bool make(const QString &path, const QString &what, const QByteArray &bytes, bool zero)
{
    const QByteArray name = QFile::encodeName(path);
    if (what == QLatin1String("device"))
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, zero ? 5 : 3)) == 0;
    if (what == QLatin1String("FIFO"))
        return ::mkfifo(name.constData(), 0644) == 0;
    if (what == QLatin1String("folder"))
        return QDir().mkpath(path + QStringLiteral("/inside"));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString layForRunner(const UserFolders &folders, const QString &place, const QString &what, bool viaLink,
                     const QByteArray &bytes, const User &owner, mode_t fileMode)
{
    const QString target = viaLink ? folders.things + QStringLiteral("/target") : place;
    const QByteArray targetName = QFile::encodeName(target);
    const bool file = what.endsWith(QLatin1String("file"));
    if (what != QLatin1String("nothing")) {
        if (!make(target, file ? QStringLiteral("file") : what, bytes) || !giveTo(target, owner)
            || (file && ::chmod(targetName.constData(), fileMode) != 0))
            return {};
    }
    if (viaLink
        && (::symlink(targetName.constData(), QFile::encodeName(place).constData()) != 0 || !giveTo(place, folders.runner)))
        return {};
    return target;
}

QString describe(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::lstat(name.constData(), &status) != 0)
        return QStringLiteral("nothing");
    QString kind;
    if (S_ISLNK(status.st_mode)) {
        kind = QStringLiteral("link to ") + QFile::symLinkTarget(path);
    } else if (S_ISCHR(status.st_mode)) {
        kind = QStringLiteral("device %1,%2").arg(major(status.st_rdev)).arg(minor(status.st_rdev));
    } else if (S_ISFIFO(status.st_mode)) {
        kind = QStringLiteral("FIFO");
    } else if (S_ISDIR(status.st_mode)) {
        kind = QStringLiteral("folder of ")
            + QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System).join(u' ');
    } else {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        kind = QStringLiteral("file of ") + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
    }
    return kind + QStringLiteral(", mode %1, owner %2:%3").arg(status.st_mode & 07777, 0, 8).arg(status.st_uid).arg(status.st_gid);
}

} // namespace fileprobe
