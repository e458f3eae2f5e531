// SPDX-License-Identifier: MIT
#include "safefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The texts' context.
class SafeFile
{
    Q_DECLARE_TR_FUNCTIONS(SafeFile)
};

namespace safefile {

namespace {

QString kindOf(const struct stat &status, Owner owner)
{
    if (S_ISDIR(status.st_mode))
        return SafeFile::tr("a folder");
    if (S_ISFIFO(status.st_mode))
        return SafeFile::tr("a FIFO");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return SafeFile::tr("a device");
    if (S_ISSOCK(status.st_mode))
        return SafeFile::tr("a socket");
    if (S_ISREG(status.st_mode) && owner == Owner::User && status.st_uid != ::geteuid())
        return SafeFile::tr("another user's file");
    return {};
}

// The modes of files set aside in this run, by the name they had: the fresh file that takes the
// place of one is no more open than it was.
QHash<QByteArray, mode_t> &setAsideModes()
{
    static QHash<QByteArray, mode_t> modes;
    return modes;
}

// Whom a new file or folder in `folder` goes to. As root in someone else's folder (a home that root
// was started with, by sudo keeping HOME, say) it goes to that folder's owner: a file of root's in
// a user's own configuration would refuse every later write of the user's own runs, so what they
// change would never again be kept. Anywhere else it stays the maker's.
std::optional<std::pair<uid_t, gid_t>> ownerForNew(const QByteArray &folder)
{
    if (::geteuid() != 0)
        return std::nullopt;
    struct stat status = {};
    if (::stat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid == 0)
        return std::nullopt;
    return std::pair(status.st_uid, status.st_gid);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

// Writes `bytes` to a new file beside `fileName` and renames it over the old one. `mode` is the
// mode the file gets, or nothing for the umask's; `group` the group to keep where the user may give
// it.
QString replaceFile(const QByteArray &fileName, const QByteArray &bytes, std::optional<mode_t> mode,
                    std::optional<gid_t> group)
{
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = fileName + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // A mode to keep is put on once the file is whole: until then only the user may read it.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    mode ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return errnoText(errno);
    }
    if (fd < 0)
        return errnoText(EEXIST);
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return errnoText(error);
    };
    if (!writeAll(fd, bytes))
        return fail(errno);
    if (::fsync(fd) != 0)
        return fail(errno);
    struct stat written = {};
    if (::fstat(fd, &written) != 0)
        return fail(errno);
    if (written.st_size != bytes.size())
        return fail(ENOSPC);
    // Where the group is not one of the user's, the file stays in the user's own.
    if (group && written.st_gid != *group)
        (void)!::fchown(fd, uid_t(-1), *group);
    if (!group) {
        if (const auto owner = ownerForNew(folderOf(fileName)); owner && ::fchown(fd, owner->first, owner->second) != 0)
            return fail(errno);
    }
    if (mode && ::fchmod(fd, *mode) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return errnoText(error);
    }
    if (::rename(temporary.constData(), fileName.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return errnoText(error);
    }
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(folderOf(fileName).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

} // namespace

QString nameOf(const QByteArray &fileName)
{
    return QFile::decodeName(fileName);
}

void say(const QString &line)
{
    static QSet<QString> said;
    if (said.contains(line))
        return;
    said.insert(line);
    std::fputs(qPrintable(line + u'\n'), stderr);
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray folderOf(const QByteArray &fileName)
{
    const qsizetype slash = fileName.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : fileName.left(slash);
}

QByteArray setAside(const QByteArray &fileName, mode_t mode)
{
    const QByteArray stem = fileName + ".broken-"
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1();
    QByteArray aside = stem;
    struct stat taken = {};
    for (int n = 2; ::lstat(aside.constData(), &taken) == 0; ++n)
        aside = stem + '-' + QByteArray::number(n);
    if (::rename(fileName.constData(), aside.constData()) != 0)
        return {};
    setAsideModes().insert(fileName, mode);
    return aside;
}

File look(const QByteArray &fileName, Owner owner)
{
    File file;
    file.target = fileName;
    const auto refuse = [&](const QString &what) {
        file.state = File::Refused;
        file.why = what;
        return file;
    };
    const auto unreadable = [&](int error) {
        file.state = File::Unreadable;
        file.why = errnoText(error);
        return file;
    };

    struct stat status = {};
    if (::lstat(fileName.constData(), &status) != 0) {
        // No file, or no folder for it (a part of the path is not a folder): a new one may be
        // made, or the writer says why not.
        if (errno == ENOENT || errno == ENOTDIR)
            return file;
        return unreadable(errno);
    }
    if (S_ISLNK(status.st_mode)) {
        char *real = ::realpath(fileName.constData(), nullptr);
        if (!real) {
            if (errno != ENOENT)
                return refuse(SafeFile::tr("a link that cannot be followed (%1)").arg(errnoText(errno)));
            char to[4096];
            const ssize_t length = ::readlink(fileName.constData(), to, sizeof to);
            return refuse(SafeFile::tr("a link to %1, which does not exist")
                              .arg(nameOf(QByteArray(to, length > 0 ? length : 0))));
        }
        file.target = real;
        std::free(real);
        if (::stat(file.target.constData(), &status) != 0)
            return refuse(SafeFile::tr("a link that cannot be followed (%1)").arg(errnoText(errno)));
        if (const QString kind = kindOf(status, owner); !kind.isEmpty())
            return refuse(SafeFile::tr("a link to %1, %2").arg(nameOf(file.target), kind));
    } else if (const QString kind = kindOf(status, owner); !kind.isEmpty()) {
        return refuse(kind);
    }
    if (!S_ISREG(status.st_mode))
        return refuse(SafeFile::tr("no regular file"));
    file.status = status;
    file.state = File::Usable;
    return file;
}

File read(const QByteArray &fileName, qint64 maxSize, Owner owner)
{
    File file = look(fileName, owner);
    if (file.state != File::Usable)
        return file;
    const struct stat status = file.status;
    file.state = File::Unreadable;
    const int fd = ::open(file.target.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) {
            file.state = File::Refused;
            file.why = SafeFile::tr("a link");
        } else {
            file.why = errnoText(errno);
        }
        return file;
    }
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != status.st_dev || opened.st_ino != status.st_ino) {
        ::close(fd);
        file.state = File::Refused;
        file.why = SafeFile::tr("a file that changed while it was opened");
        return file;
    }
    file.status = opened;
    // Never more than the bound: a huge foreign file is not read into memory.
    file.bytes.resize(maxSize + 1);
    qsizetype got = 0;
    while (got < file.bytes.size()) {
        const ssize_t n = ::read(fd, file.bytes.data() + got, size_t(file.bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            file.why = errnoText(errno);
            ::close(fd);
            file.bytes.clear();
            return file;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    file.bytes.truncate(got);
    file.state = File::Usable;
    return file;
}

QString replace(const File &now, const QByteArray &bytes)
{
    std::optional<mode_t> mode;
    std::optional<gid_t> group;
    if (now.state == File::Usable) {
        mode = now.status.st_mode & 07777;
        group = now.status.st_gid;
    } else if (const auto aside = setAsideModes().constFind(now.target); aside != setAsideModes().cend()) {
        mode = *aside;
    }
    return replaceFile(now.target, bytes, mode, group);
}

QString leftAlone(const File &file)
{
    return SafeFile::tr("it is %1").arg(file.why);
}

QString replaceChosen(const QByteArray &fileName, const QByteArray &bytes)
{
    const File now = look(fileName, Owner::User);
    if (now.state == File::Refused)
        return leftAlone(now);
    if (now.state == File::Unreadable)
        return now.why;
    return replace(now, bytes);
}

bool makeFolders(const QByteArray &folder)
{
    struct stat status = {};
    if (::stat(folder.constData(), &status) == 0)
        return S_ISDIR(status.st_mode);
    if (errno != ENOENT)
        return false;
    const QByteArray above = folderOf(folder);
    if (above != folder && !makeFolders(above))
        return false;
    if (::mkdir(folder.constData(), 0777) != 0)
        return errno == EEXIST;
    const auto owner = ownerForNew(above);
    if (!owner)
        return true;
    // The folder that was made, opened without following a link: the owner of the folder above
    // may have put a link to anything in its place meanwhile, which a chown by name (as root)
    // would hand to them.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool given = ::fchown(fd, owner->first, owner->second) == 0;
    ::close(fd);
    return given;
}

Lock::Lock(const QByteArray &fileName)
    : m_name(fileName + ".lock")
{
    QDeadlineTimer deadline(WaitMs);
    for (;;) {
        m_fd = ::open(m_name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            // A folder by that name goes only when empty.
            if (errno == EISDIR && ::rmdir(m_name.constData()) == 0)
                continue;
            return;
        }
        struct stat opened = {}, named = {};
        if (::fstat(m_fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            release(false);
            return;
        }
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            // The copy that held it may have removed it meanwhile: then this lock is on a file
            // that no one else will find.
            if (::stat(m_name.constData(), &named) == 0 && named.st_dev == opened.st_dev
                && named.st_ino == opened.st_ino) {
                m_held = true;
                // Who holds it, as a person looking at it would want to know.
                const QByteArray who = QByteArray::number(qint64(::getpid())) + "\nspecklet\n"
                    + QSysInfo::machineHostName().toUtf8() + '\n';
                if (::ftruncate(m_fd, 0) == 0)
                    writeAll(m_fd, who); // on a full disk it stays empty, and is a lock all the same
                return;
            }
        }
        release(false);
        if (deadline.hasExpired())
            return;
        QThread::msleep(10);
    }
}

void Lock::release(bool remove)
{
    if (remove)
        ::unlink(m_name.constData());
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_held = false;
}

} // namespace safefile
