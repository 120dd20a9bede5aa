// The files that hold secrets are the program's user's alone: sql.ini (the server's password) and
// the SQLite database with its -wal and -shm files (every account's password) are 0600 when the
// program makes them, and a file of a wider mode is narrowed when the program next writes it.
// Other files the program writes keep their mode.
#include "data/Connection.h"
#include "data/SettingsFile.h"
#include "platform/IniFile.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

void setMode(const QString &path, int mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0) << path.toStdString();
}

class SecretFileMode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldMask = ::umask(022); // the usual mask, under which a new file would be 0644
    }
    void TearDown() override { ::umask(oldMask); }

    QTemporaryDir dir;
    mode_t oldMask = 0;
    testsupport::LogCapture log;
};

TEST_F(SecretFileMode, TheSettingsFileIsMadeAndKeptTheOwnersAlone)
{
    const QString path = dir.filePath(SettingsFile::FileName);
    const SettingsFile file(path);
    const struct {
        const char *name;
        std::function<bool()> write;
    } writes[] = {
        {"a plain value", [&] { return file.writeSetting(SettingsFile::PrintSection, SettingsFile::ReceiptKey, QStringLiteral("真")); }},
        {"an enciphered value",
         [&] {
             return file.writeEncipheredSetting(SettingsFile::VersionSection, SettingsFile::VersionKey,
                                                QStringLiteral("单机版"), SettingsFile::CipherForm::Bare);
         }},
        {"the server's five values",
         [&] {
             return file.writeEncipheredSettings(SettingsFile::DatabaseSection,
                                                 {{SettingsFile::IpKey, QStringLiteral("10.0.0.5")},
                                                  {SettingsFile::PasswordKey, QStringLiteral("pw-1")}},
                                                 SettingsFile::CipherForm::Bare);
         }},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.name);
        QFile::remove(path);
        ASSERT_TRUE(w.write());
        EXPECT_EQ(modeOf(path), 0600) << "made";
        for (const int wider : {0644, 0666, 0640}) {
            setMode(path, wider);
            ASSERT_TRUE(w.write());
            EXPECT_EQ(modeOf(path), 0600) << "narrowed from " << std::oct << wider;
        }
    }
    EXPECT_EQ(file.readEncipheredSetting(SettingsFile::DatabaseSection, SettingsFile::PasswordKey), QStringLiteral("pw-1"));

    // A file without secrets (the print layouts) keeps the mode it has.
    const QString layouts = dir.filePath(QStringLiteral("print.ini"));
    ASSERT_TRUE(writeIniValue(layouts, QStringLiteral("小票"), QStringLiteral("标题"), QStringLiteral("欢迎光临")));
    EXPECT_EQ(modeOf(layouts), 0644);
}

TEST_F(SecretFileMode, TheDatabaseAndItsJournalFilesAreTheOwnersAlone)
{
    const QString path = dir.filePath(QStringLiteral("qi.db"));
    data::Connection writer;
    ASSERT_TRUE(writer.createSqlite(path)) << writer.lastError().toStdString();
    ASSERT_TRUE(writer.execute(data::Sql(QStringLiteral("CREATE TABLE t (x TEXT)"))));
    ASSERT_TRUE(writer.execute(data::Sql(QStringLiteral("INSERT INTO t VALUES ('1')"))));
    const QStringList files{path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
    for (const QString &f : files)
        EXPECT_EQ(modeOf(f), 0600) << "made: " << f.toStdString();

    // A database left readable by others (as an older set-up made it): the next open for writing
    // narrows it and the journal files the first connection keeps; the owner's rights stay.
    for (const int wider : {0644, 0664, 0604}) {
        for (const QString &f : files)
            setMode(f, wider);
        data::Connection next;
        ASSERT_TRUE(next.openSqlite(path)) << next.lastError().toStdString();
        for (const QString &f : files)
            EXPECT_EQ(modeOf(f), 0600) << "narrowed from " << std::oct << wider << ": " << f.toStdString();
        ASSERT_TRUE(next.execute(data::Sql(QStringLiteral("INSERT INTO t VALUES ('2')"))));
    }
}

} // namespace
