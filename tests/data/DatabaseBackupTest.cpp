// The backup folder and its files are the program's user's alone, from the moment each is made;
// what killed backups and restores left behind goes with the next one, never what still runs.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/DatabaseBackup.h"
#include "data/DatabaseRestore.h"
#include "data/RecordSet.h"
#include "support/TestDatabase.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool writeFile(const QString &path, const QByteArray &bytes, int mode)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

// PATH leads to `dir` first while it lives.
struct PathFirst {
    QByteArray saved = qgetenv("PATH");
    explicit PathFirst(const QString &dir) { qputenv("PATH", QFile::encodeName(dir) + ':' + saved); }
    ~PathFirst() { qputenv("PATH", saved); }
};

// A backup over a folder an earlier version made world-readable: pg_dump finds its file made
// 0600 in a 0700 folder before it writes a byte, and afterwards the folder is 0700 and every
// backup in it, old and new, 0600.
TEST(BackupFiles, AreReadableByTheProgramsUserAloneFromTheirCreation)
{
    testsupport::TestDatabase db(data::Backend::Postgres);
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    const QString folder = data::backupFolder(db.dir());
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    const QString older = QDir(folder).filePath(QStringLiteral("2015-3-10"));
    ASSERT_TRUE(writeFile(older, "an older backup", 0644));

    // pg_dump as the backup runs it, noting the modes of its file and folder as it starts.
    const QString realDump = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    ASSERT_FALSE(realDump.isEmpty());
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString noted = bin.filePath(QStringLiteral("noted"));
    const QString script = QStringLiteral("#!/bin/sh\nfor a; do case \"$a\" in --file=*) f=\"${a#--file=}\";; esac; done\n"
                                          "stat -c %a \"$f\" \"$(dirname \"$f\")\" > '%1'\nexec '%2' \"$@\"\n")
                               .arg(noted, realDump);
    ASSERT_TRUE(writeFile(bin.filePath(QStringLiteral("pg_dump")), script.toUtf8(), 0755));
    data::BackupResult backup;
    {
        PathFirst path(bin.path());
        backup = data::backupDatabase(db.serverSettings(), db.dir(), QDate(2015, 3, 11),
                                      QDateTime(QDate(2015, 3, 11), QTime(21, 30, 5)));
    }
    ASSERT_TRUE(backup.ok) << backup.error.toStdString();
    QFile notes(noted);
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly)) << "pg_dump was not run through PATH";
    EXPECT_EQ(QString::fromUtf8(notes.readAll()).split(u'\n', Qt::SkipEmptyParts), (QStringList{"600", "700"}));

    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(backup.file), 0600);
    EXPECT_EQ(modeOf(older), 0600);
    EXPECT_GT(QFileInfo(backup.file).size(), 0);
    // The list names the backup by its day and the time it was taken.
    EXPECT_EQ(data::backupLabel(db.dir(), QStringLiteral("2015-3-11")), QStringLiteral("2015-3-11 21:30:05"));
}

// Work files of backups: one whose process is gone is removed by the next backup; one whose
// process still runs is left alone.
TEST(BackupFiles, TheNextBackupRemovesTheWorkFilesOfKilledBackupsOnly)
{
    testsupport::TestDatabase db(data::Backend::Postgres);
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    const QString folder = data::backupFolder(db.dir());
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 gonePid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString killed = QDir(folder).filePath(QStringLiteral(".2015-3-10.%1.partial").arg(gonePid));
    const QString running = QDir(folder).filePath(QStringLiteral(".2015-3-11.%1.partial").arg(qint64(::getppid())));
    ASSERT_TRUE(writeFile(killed, "half a dump", 0600));
    ASSERT_TRUE(writeFile(running, "a dump being written", 0600));

    const data::BackupResult backup = data::backupDatabase(db.serverSettings(), db.dir(), QDate(2015, 3, 11));
    ASSERT_TRUE(backup.ok) << backup.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(running));
    EXPECT_TRUE(QFileInfo::exists(backup.file));
}

QStringList databasesLike(data::Connection &c, const QString &pattern)
{
    data::RecordSet rs(c);
    EXPECT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ? ORDER BY datname"), {pattern})));
    QStringList names;
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
        names << rs.text(0);
    return names;
}

// Databases killed restores left under their temporary names: the next restore drops those that
// no restore runs for and nobody is connected to, even when the restore itself then fails.
TEST(RestoreLeftovers, TheNextRestoreDropsThoseNoRestoreRunsForAndNobodyUses)
{
    testsupport::TestDatabase db(data::Backend::Postgres);
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    data::ServerSettings admin;
    QString error;
    ASSERT_TRUE(testsupport::TestDatabase::testServer(&admin, &error)) << error.toStdString();
    admin.data = QStringLiteral("postgres");
    data::Connection server;
    ASSERT_TRUE(server.openPostgres(admin)) << server.lastError().toStdString();
    // Unlikely process ids, unique to this test program.
    const QString stamp = QStringLiteral("9%1").arg(QCoreApplication::applicationPid());
    const auto name = [&stamp](const char *kind, int n) {
        return QStringLiteral("shopdesk_%1_%2%3_1").arg(QString::fromLatin1(kind), stamp).arg(n);
    };
    const QString abandonedNew = name("restore", 1), abandonedOld = name("replaced", 2), inUse = name("restore", 3),
                  stillRunning = name("replaced", 4);
    // The restore that made one still has its session, and someone is connected to another. Both are
    // in place as soon as their databases exist: a restore of another test program running meanwhile
    // would drop them otherwise.
    data::Connection runningRestore;
    ASSERT_TRUE(runningRestore.openPostgres(admin));
    ASSERT_TRUE(runningRestore.execute(data::Sql(QStringLiteral("SELECT set_config('application_name', ?, false)"),
                                                 {QStringLiteral("shopdesk_restore_") + stillRunning.mid(18)})));
    for (const QString &n : {abandonedNew, abandonedOld, stillRunning})
        ASSERT_TRUE(server.execute(data::Sql(QStringLiteral("CREATE DATABASE %1").arg(n)))) << server.lastError().toStdString();
    data::ServerSettings inUseSettings = admin;
    inUseSettings.data = inUse;
    data::Connection user;
    ASSERT_TRUE(server.execute(data::Sql(QStringLiteral("CREATE DATABASE %1").arg(inUse)))) << server.lastError().toStdString();
    ASSERT_TRUE(user.openPostgres(inUseSettings)) << user.lastError().toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString damaged = dir.filePath(QStringLiteral("2015-3-1"));
    ASSERT_TRUE(writeFile(damaged, "no backup", 0600));
    EXPECT_FALSE(data::restoreDatabase(db.serverSettings(), damaged).ok);

    const QString mine = QStringLiteral("shopdesk\\_%\\_") + stamp + QStringLiteral("%");
    QStringList left = databasesLike(server, mine);
    left.sort();
    QStringList kept{inUse, stillRunning};
    kept.sort();
    EXPECT_EQ(left, kept);
    user.close();
    runningRestore.close();
    for (const QString &n : {inUse, stillRunning})
        EXPECT_TRUE(server.execute(data::Sql(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(n))));
}

} // namespace
