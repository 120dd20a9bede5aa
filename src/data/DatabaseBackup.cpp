#include "data/DatabaseBackup.h"

#include "data/ClientTool.h"
#include "platform/ProgramLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

namespace {

// A file descriptor closed at the end of its scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
};

// The backup folder exists, is a folder, and only the program's user may enter it; what it holds
// already is readable by that user alone. "" when so, otherwise why not.
QString makePrivateFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("无法建立备份文件夹：") + folder + QStringLiteral("（") + QString::fromLocal8Bit(std::strerror(errno))
               + QStringLiteral("）");
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QStringLiteral("备份文件夹不是文件夹：") + folder;
    if ((st.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return QStringLiteral("无法把备份文件夹设为仅本用户可读写：") + folder;
    // Backups written before the folder was private.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        const QByteArray file = QFile::encodeName(entry.absoluteFilePath());
        struct stat fileStat {};
        if (::lstat(file.constData(), &fileStat) == 0 && S_ISREG(fileStat.st_mode) && (fileStat.st_mode & 077) != 0)
            ::chmod(file.constData(), fileStat.st_mode & 0700);
    }
    return QString();
}

// A backup's work file: ".<day>.<process id>.partial".
const QRegularExpression &partialName()
{
    static const QRegularExpression name(QStringLiteral("^\\..+\\.(\\d+)\\.partial$"));
    return name;
}

bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Removes the work files that killed backups left. A backup holds a lock on its work file while
// pg_dump writes it; a file that is locked, or whose backup's process still runs, is left alone.
void removeLeftoverPartials(const QString &folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = partialName().match(name);
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        if (pid == QCoreApplication::applicationPid() || processRuns(pid))
            continue;
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        Descriptor file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (file.fd < 0 || ::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        struct stat held {}, named {};
        // Still the file that was locked (not one made anew under the name meanwhile).
        if (::fstat(file.fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_ino == named.st_ino
            && held.st_dev == named.st_dev && ::unlink(path.constData()) == 0)
            programlog::write(QStringLiteral("已删除中断的备份留下的临时文件：") + QString::fromLocal8Bit(path));
    }
}

} // namespace

QString backupFileName(const QDate &day)
{
    return QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
}

QString backupFolder(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("backup"));
}

BackupResult backupDatabase(const ServerSettings &settings, const QString &programDir, const QDate &day,
                            const QDateTime &takenAt)
{
    BackupResult result;
    const QString folder = backupFolder(programDir);
    const QString name = backupFileName(day);
    result.file = QDir(folder).filePath(name);
    result.error = makePrivateFolder(folder);
    if (!result.error.isEmpty())
        return result;
    removeLeftoverPartials(folder);
    // A leading dot keeps the file out of the restore list while pg_dump writes it.
    const QString partial = QDir(folder).filePath(
        QStringLiteral(".%1.%2.partial").arg(name).arg(QCoreApplication::applicationPid()));
    const QByteArray partialPath = QFile::encodeName(partial);
    ::unlink(partialPath.constData()); // this process's own, from a backup that failed on the way
    // Made here, readable by this user alone, and locked while pg_dump writes into it (pg_dump
    // keeps the file and its mode).
    Descriptor lock(::open(partialPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.fd < 0 || ::fchmod(lock.fd, 0600) != 0 || ::flock(lock.fd, LOCK_EX) != 0) {
        ::unlink(partialPath.constData());
        result.error = QStringLiteral("无法建立备份临时文件：") + partial;
        return result;
    }
    const ClientToolResult dump = runClientTool(
        QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--file=") + partial}, settings,
        settings.data);
    if (!dump.ok) {
        ::unlink(partialPath.constData());
        result.error = dump.error;
        return result;
    }
    // The file's time is the time the backup was taken, which the restore list shows.
    if (takenAt.isValid()) {
        QFile file(partial);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(takenAt, QFileDevice::FileModificationTime);
    }
    // rename() replaces the day's earlier file in one step: there is always a whole backup under the name.
    if (std::rename(partialPath.constData(), QFile::encodeName(result.file).constData()) != 0) {
        ::unlink(partialPath.constData());
        result.error = QStringLiteral("无法把备份写成 ") + result.file;
        return result;
    }
    result.ok = true;
    return result;
}

QDateTime backupTakenAt(const QString &file)
{
    const QFileInfo info(file);
    return info.exists() ? info.lastModified() : QDateTime();
}

QString backupLabel(const QString &programDir, const QString &name)
{
    const QDateTime taken = backupTakenAt(QDir(backupFolder(programDir)).filePath(name));
    if (!taken.isValid())
        return name;
    if (backupFileName(taken.date()) == name)
        return name + u' ' + taken.toString(QStringLiteral("HH:mm:ss"));
    return name + QStringLiteral("（备份于 ") + taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("）");
}

} // namespace data
