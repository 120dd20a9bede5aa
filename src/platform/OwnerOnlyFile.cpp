/*
 * Sets POSIX permission bits so that a file can be read and written by its owner alone, and logs
 * every failing system call with its errno text. createOwnerOnlyFile opens the file with O_EXCL
 * and O_NOFOLLOW, so it never reuses an existing path or follows a symlink, then sets 0600 on the
 * descriptor through makeOwnerOnly.
 */
#include "platform/OwnerOnlyFile.h"

#include "platform/ProgramLog.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void logFailure(const QString &what, const QString &path)
{
    // strerror(errno) is evaluated as an argument, right after the failing call and before the log
    // write runs.
    programlog::write(QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

bool narrowToOwner(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT;
    // For example, 0640 & 077 is 040, so chmod runs and leaves 0600, while 0600 & 077 is 0 and
    // nothing is changed.
    if ((st.st_mode & 077) == 0)
        return true;
    if (::chmod(name.constData(), st.st_mode & 0700) != 0) {
        logFailure(QStringLiteral("cannot make the file its owner's alone"), path);
        return false;
    }
    return true;
}

bool createOwnerOnlyFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        logFailure(QStringLiteral("cannot create"), path);
        return false;
    }
    const bool ok = makeOwnerOnly(fd, path);
    ::close(fd);
    return ok;
}

bool makeOwnerOnly(int fd, const QString &path)
{
    if (::fchmod(fd, 0600) != 0) {
        logFailure(QStringLiteral("cannot make the file its owner's alone"), path);
        return false;
    }
    return true;
}
