// The network database's daily backup at closing and its restore from the database settings
// window, on the PostgreSQL test server with the program's clock fixed.
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "data/DatabaseBackup.h"
#include "data/DatabaseRestore.h"
#include "data/SchemaUpgrade.h"
#include "platform/Clock.h"
#include "platform/MessageScript.h"
#include "shell/DatabaseCare.h"
#include "shell/DatabaseSettingsWindow.h"
#include "shell/MainPages.h"
#include "support/RealKeys.h"

using shell::DatabaseSettingsWindow;

namespace {

const QString Sales = QStringLiteral("销售明细");

class DatabaseBackupRestoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixing the clock before the workstation is built names every backup without its own
        // setFixed after the same day. Tests can then expect that file name, and the list text
        // ending in 09:30:00.
        Clock::setFixed(QDateTime(QDate(2015, 3, 1), QTime(9, 30)));
        // A fatal ASSERT here ends SetUp, and gtest then skips the test body, so no test runs
        // against a server that did not open.
        ws = std::make_unique<shelltest::Workstation>(data::Backend::Postgres);
        ASSERT_TRUE(ws->db->ok()) << ws->db->error().toStdString();
        ASSERT_TRUE(ws->openContext(QStringLiteral("总店")));
        // installDatabaseCare fills the pages' backupNetworkDatabase slot. The fixture keeps its
        // own copy of that std::function, so the local pages object may go out of scope when SetUp
        // returns.
        shell::MainPages pages;
        shell::installDatabaseCare(pages);
        backup = pages.backupNetworkDatabase;
    }
    void TearDown() override
    {
        // Window hooks and the fixed clock are static state shared by every test. Clearing them
        // here means the next test starts only from what its own SetUp sets.
        DatabaseSettingsWindow::setHooks({});
        Clock::reset();
        ws.reset();
    }

    // The folder sits under the database's directory and does not exist until the first backup
    // makes it.
    QString backupDir() const { return QDir(ws->db->dir()).filePath(QStringLiteral("backup")); }
    // Every entry of the backup folder, hidden ones too.
    QStringList backupEntries() const
    {
        // Hidden entries are listed too, so a temporary or partial file left by a dump would show
        // up. Sorting by name makes the list comparable with QStringList equality.
        return QDir(backupDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    bool sell(const QString &receipt)
    {
        // Inserts one sale for the shop with the given receipt number. Returns false when the
        // insert is refused.
        return ws->insert(Sales, {{QStringLiteral("小票单号"), receipt}, {QStringLiteral("所属店铺"), QStringLiteral("总店")}});
    }
    // The receipt numbers of the sales, read on a new connection.
    QStringList receipts()
    {
        // A separate connection reads the committed state even when the shop connection is closed,
        // as it is after a successful restore.
        data::Connection c;
        EXPECT_TRUE(ws->db->openAnother(c)) << c.lastError().toStdString();
        data::RecordSet rs(c);
        EXPECT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT 小票单号 FROM 销售明细 ORDER BY id"))));
        QStringList list;
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
            list << rs.text(0);
        return list;
    }
    // Databases this program's restores made under a temporary name and left behind (other tests
    // may be restoring on the same server at the same time).
    QStringList leftoverDatabases()
    {
        data::Connection c;
        EXPECT_TRUE(ws->db->openAnother(c));
        data::RecordSet list(c);
        // The process id in the patterns limits the search to this process's temporary names. The
        // escaped underscores match literally in LIKE, and the trailing % matches the rest of the
        // name.
        const QString pid = QString::number(QCoreApplication::applicationPid());
        EXPECT_TRUE(list.open(data::Sql(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ? OR datname LIKE ?"),
                                        {QStringLiteral("shopdesk\\_restore\\_") + pid + QStringLiteral("\\_%"),
                                         QStringLiteral("shopdesk\\_replaced\\_") + pid + QStringLiteral("\\_%")})));
        QStringList names;
        for (list.moveFirst(); !list.pastLast(); list.moveNext())
            names << list.text(0);
        return names;
    }
    QByteArray fileBytes(const QString &path) const
    {
        QFile f(path);
        // An unreadable or missing file yields an empty array, which callers that assert non-empty
        // content treat as a failure.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The restore button and the backup list are found by their object names in the window.
    QPushButton *restoreButton(DatabaseSettingsWindow &w) { return w.findChild<QPushButton *>(QStringLiteral("按钮5")); }
    QComboBox *backupList(DatabaseSettingsWindow &w) { return w.findChild<QComboBox *>(QStringLiteral("组合框1")); }
    // Chooses the backup file `name` in the list, as the user picks its entry.
    void choose(DatabaseSettingsWindow &w, const QString &name) { backupList(w)->setCurrentIndex(backupList(w)->findData(name)); }

    // Owns the workstation and its database for one test; reset in TearDown.
    std::unique_ptr<shelltest::Workstation> ws;
    // The closing-time backup action, called with the shop context to dump the network database
    // into the backup folder.
    std::function<void(AppContext &)> backup;
};

// Single-digit months and days stay one digit, two-digit ones keep both digits, and no extension
// is added.
TEST(BackupFileName, DayWithoutLeadingZerosAndWithoutExtension)
{
    const struct {
        QDate day;
        const char *name;
    } cases[] = {
        {QDate(2015, 3, 1), "2015-3-1"},
        {QDate(2015, 3, 11), "2015-3-11"},
        {QDate(2015, 10, 5), "2015-10-5"},
        {QDate(2015, 12, 31), "2015-12-31"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(data::backupFileName(c.day), QString::fromUtf8(c.name)) << c.name;
}

TEST_F(DatabaseBackupRestoreTest, TwoClosingsOnOneDayLeaveOneFileWithTheLaterDump)
{
    // Checks the precondition that no backup folder exists before the first backup runs.
    ASSERT_FALSE(QDir(backupDir()).exists()) << "the folder is made by the first backup";
    ASSERT_TRUE(sell(QStringLiteral("first-closing")));
    backup(ws->ctx);
    ASSERT_EQ(backupEntries(), QStringList{QStringLiteral("2015-3-1")});
    ASSERT_TRUE(sell(QStringLiteral("second-closing")));
    // A later time on the same day gives the same file name, so the second backup replaces the
    // file rather than adding one.
    Clock::setFixed(QDateTime(QDate(2015, 3, 1), QTime(21, 5)));
    backup(ws->ctx);
    EXPECT_EQ(backupEntries(), QStringList{QStringLiteral("2015-3-1")});

    // The file is a pg_dump archive holding both sales.
    QProcess restore;
    // With --file=- pg_restore writes an SQL script to standard output instead of into a database.
    // --data-only and --table keep only the sales rows, so both receipt numbers appear in the
    // script.
    restore.start(QStringLiteral("pg_restore"),
                  {QStringLiteral("--data-only"), QStringLiteral("--table=") + Sales, QStringLiteral("--file=-"),
                   QDir(backupDir()).filePath(QStringLiteral("2015-3-1"))});
    // waitForFinished returns false after 60 seconds, failing the test instead of hanging it.
    ASSERT_TRUE(restore.waitForFinished(60000));
    ASSERT_EQ(restore.exitCode(), 0) << restore.readAllStandardError().toStdString();
    const QString script = QString::fromUtf8(restore.readAllStandardOutput());
    EXPECT_TRUE(script.contains(QStringLiteral("first-closing")));
    EXPECT_TRUE(script.contains(QStringLiteral("second-closing")));
}

TEST_F(DatabaseBackupRestoreTest, AFailedDumpKeepsTheDaysEarlierFileAndGoesToTheLog)
{
    // The first backup gives the day's file that the failed one must leave untouched.
    backup(ws->ctx);
    const QString file = QDir(backupDir()).filePath(QStringLiteral("2015-3-1"));
    const QByteArray earlier = fileBytes(file);
    ASSERT_FALSE(earlier.isEmpty());
    // The test server trusts every known account whatever its password: an unknown account is refused.
    ws->ctx.sqlServerSettings.user = QStringLiteral("no_such_account");
    ws->ctx.sqlServerSettings.password = QStringLiteral("pw-secret-7");
    ASSERT_TRUE(sell(QStringLiteral("after-the-first")));
    backup(ws->ctx);
    // Byte equality shows the failed dump neither overwrote nor truncated the earlier file.
    EXPECT_EQ(fileBytes(file), earlier);
    EXPECT_EQ(backupEntries(), QStringList{QStringLiteral("2015-3-1")}) << "nothing of the failed dump is left";
    const QString log = QString::fromUtf8(fileBytes(ProgramDir::file(ProgramDir::logFileName())));
    EXPECT_TRUE(log.contains(QStringLiteral("数据自动备份失败"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("no_such_account"))) << "pg_dump's own words";
    EXPECT_FALSE(log.contains(QStringLiteral("pw-secret-7"))) << "the password is never written down";
}

TEST_F(DatabaseBackupRestoreTest, ARestoreIsRefusedOrDeclinedBeforeAnyConnectionIsTouched)
{
    // The chosen backup by its day and the time it was taken.
    const QString question = shell::RestoreQuestionText.arg(QStringLiteral("2015-2-27 21:00:00"));
    const struct {
        const char *what;
        bool ticked;
        int files;      // backups of the days before today
        const char *chosen; // "" : none chosen
        QString text;
        // Defaults to false, so the first four rows answer through the script.
        bool enter = false; // the real box, closed by Enter (else the script answers No)
    } cases[] = {
        {"single-machine mode", false, 3, "", QStringLiteral("单机版无需还原数据库！")},
        {"no backup at all", true, 0, "", QStringLiteral("还未选择要还原的日期！")},
        {"backups, none chosen", true, 3, "", QStringLiteral("还未选择要还原的日期！")},
        {"a day chosen, the question answered No", true, 3, "2015-2-27", question},
        {"a day chosen, Enter on the question", true, 3, "2015-2-27", question, true},
    };
    // Gives the backups something to hold before each case runs.
    ASSERT_TRUE(sell(QStringLiteral("before-backups")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the folder makes each case start with exactly c.files backups.
        QDir(backupDir()).removeRecursively();
        for (int day = 1; day <= c.files; ++day) {
            // For files == 3 this makes days 25, 26 and 27 of the month before at 21:00. All lie
            // before the fixed day, and the last one is the day the chosen rows pick.
            Clock::setFixed(QDateTime(QDate(2015, 2, 24 + day), QTime(21, 0)));
            backup(ws->ctx);
        }
        // The clock goes back to the fixed day. A sale made after the backups would vanish on any
        // restore, so the receipt comparison would detect one.
        Clock::setFixed(QDateTime(QDate(2015, 3, 1), QTime(9, 30)));
        ASSERT_TRUE(sell(QStringLiteral("after-backups")));
        const QStringList before = receipts();
        // Unticked means single-machine mode, where the window refuses a restore outright.
        ws->ctx.runMode = c.ticked ? AppContext::NetworkMode : AppContext::SingleMachineMode;
        DatabaseSettingsWindow w(ws->ctx);
        ASSERT_EQ(backupList(w)->count(), c.files);
        // An empty string literal means nothing is chosen, and its first character is then the
        // terminator.
        if (*c.chosen)
            choose(w, QString::fromUtf8(c.chosen));
        ASSERT_EQ(w.selectedBackupFile(), QString::fromUtf8(c.chosen));
        MessageScript script; // answers No
        if (c.enter) {
            w.show();
            script.setRealBoxes([](QMessageBox *box) {
                testsupport::pressKeyOnBox(box, Qt::Key_Return);
                testsupport::releaseKey(Qt::Key_Return);
            });
        }
        restoreButton(w)->click();
        EXPECT_EQ(script.texts(), QStringList{c.text});
        // The last shown message is the one that decided the case, and it must not have been
        // answered Yes.
        EXPECT_FALSE(script.messages().constLast().answeredYes);
        EXPECT_TRUE(ws->ctx.connection().isOpen());
        // A plain query on the workstation's connection proves its server session is still alive.
        EXPECT_TRUE(ws->db->connection().execute(data::Sql(QStringLiteral("SELECT 1")))) << "no session was ended";
        EXPECT_EQ(receipts(), before) << "the database is as it was";
        EXPECT_TRUE(leftoverDatabases().isEmpty());
    }
}

TEST_F(DatabaseBackupRestoreTest, ARestoreBringsBackTheFilesStateWhileAnotherSessionHoldsTheDatabase)
{
    ASSERT_TRUE(sell(QStringLiteral("before-backup")));
    backup(ws->ctx);
    ASSERT_TRUE(sell(QStringLiteral("after-backup")));
    // A second connection stands for another workstation. Its backend pid is kept so the test can
    // later check that the restore ended that session.
    data::Connection otherWorkstation;
    ASSERT_TRUE(ws->db->openAnother(otherWorkstation));
    data::RecordSet otherSession(otherWorkstation);
    ASSERT_TRUE(otherSession.open(data::Sql(QStringLiteral("SELECT pg_backend_pid()"))));
    const qint64 otherPid = otherSession.integer(0);

    DatabaseSettingsWindow w(ws->ctx);
    choose(w, QStringLiteral("2015-3-1"));
    // The list text joins the file's day with the time it was taken, the fixed 09:30:00.
    EXPECT_EQ(backupList(w)->currentText(), QStringLiteral("2015-3-1 09:30:00"));
    ASSERT_EQ(w.selectedBackupFile(), QStringLiteral("2015-3-1"));
    MessageScript script;
    // One Yes answers the restore question.
    script.queueAnswers({true});
    // The program ends once the success message is closed: run its event loop for that.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // After 120 seconds the watchdog exits the loop with 99, so a hang fails the check on exec
    // instead of blocking the run.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(120000);
    // The click is posted with a zero timer so it runs inside exec's event loop, which the success
    // path ends with code 0.
    QTimer::singleShot(0, &w, [&] { restoreButton(w)->click(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);

    // Exactly two messages are expected: the question and the success message.
    ASSERT_EQ(script.messages().size(), 2);
    const ShownMessage &asked = script.messages().first();
    EXPECT_TRUE(asked.question);
    EXPECT_EQ(asked.text, shell::RestoreQuestionText.arg(QStringLiteral("2015-3-1 09:30:00")));
    EXPECT_TRUE(asked.text.contains(QStringLiteral("2015-3-1")) && asked.text.contains(QStringLiteral("所有工作站")));
    EXPECT_EQ(script.messages().last().text, QStringLiteral("还原成功!，请重启软件！"));
    EXPECT_FALSE(ws->ctx.connection().isOpen()) << "the shop connection was closed first";
    // Only the sale made before the backup is left; the later one is gone with the restore.
    EXPECT_EQ(receipts(), QStringList{QStringLiteral("before-backup")});
    // The restore ended the other workstation's session; its next statement finds another database
    // under the name and is refused, saying why.
    data::Connection look;
    ASSERT_TRUE(ws->db->openAnother(look));
    data::RecordSet sessions(look);
    // A count of zero for the remembered pid means the server no longer has that session.
    ASSERT_TRUE(sessions.open(data::Sql(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {otherPid})));
    EXPECT_EQ(sessions.integer(0), 0) << "the other session was ended";
    // The old session's next statement fails, and its connection reports the replaced database
    // with the shared text.
    EXPECT_FALSE(otherSession.open(data::Sql(QStringLiteral("SELECT pg_backend_pid()"))));
    EXPECT_TRUE(otherWorkstation.databaseReplaced());
    EXPECT_EQ(otherWorkstation.lastError(), data::DatabaseReplacedText);
    EXPECT_TRUE(leftoverDatabases().isEmpty()) << leftoverDatabases().join(QLatin1Char(' ')).toStdString();
}

// Another workstation keeps working while this one restores: its next write finds another
// database under the name, writes nothing, says so in Chinese and the program ends, as the
// restoring one does.
TEST_F(DatabaseBackupRestoreTest, AWorkstationWhoseDatabaseWasRestoredElsewhereSaysSoAndEnds)
{
    ASSERT_TRUE(sell(QStringLiteral("before-backup")));
    backup(ws->ctx);
    ASSERT_TRUE(sell(QStringLiteral("after-backup")));
    // A second context with its own connection stands for another workstation.
    // endWhenDatabaseReplaced is expected to show the message and end the program when that
    // connection meets a replaced database.
    AppContext other;
    ASSERT_TRUE(ws->db->openAnother(other.connection()));
    shell::endWhenDatabaseReplaced(other);
    // The restore goes straight through the data layer, without the window, and must succeed for
    // the rest to mean anything.
    const data::RestoreResult restored =
        data::restoreDatabase(ws->ctx.sqlServerSettings, QDir(backupDir()).filePath(QStringLiteral("2015-3-1")));
    ASSERT_TRUE(restored.ok) << restored.error.toStdString();

    MessageScript script;
    bool written = true;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(120000);
    // The insert runs inside the event loop, so ending the program makes exec return.
    QTimer::singleShot(0, [&] {
        written = other.connection().execute(data::Sql(QStringLiteral("INSERT INTO 销售明细 (小票单号, 所属店铺) VALUES (?, ?)"),
                                                       {QStringLiteral("after-restore"), QStringLiteral("总店")}));
    });
    // A return of 99 here would mean the watchdog fired rather than the program ending.
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the program ends";
    EXPECT_FALSE(written);
    EXPECT_EQ(script.texts(), QStringList{data::DatabaseReplacedText});
    EXPECT_EQ(receipts(), QStringList{QStringLiteral("before-backup")});
}

// pg_restore of `file` into a scratch database: true when it failed after it had made the shop's
// tables, that is when the file is cut off inside its data.
bool failsAfterMakingTables(const data::ServerSettings &server, const QString &file)
{
    // The scratch database is created and dropped from the server's postgres database. A
    // connection to the scratch database itself could not drop it.
    data::ServerSettings admin = server;
    admin.data = QStringLiteral("postgres");
    data::Connection c;
    EXPECT_TRUE(c.openPostgres(admin)) << c.lastError().toStdString();
    // The process id keeps scratch names apart when several test processes share the server.
    const QString scratch = QStringLiteral("shopdesk_cutcheck_%1").arg(QCoreApplication::applicationPid());
    EXPECT_TRUE(c.execute(data::Sql(QStringLiteral("CREATE DATABASE %1").arg(scratch))));
    QProcess restore;
    // --no-password stops pg_restore from waiting on a prompt. --exit-on-error stops it at the
    // first error with a non-zero exit code.
    restore.start(QStringLiteral("pg_restore"),
                  {QStringLiteral("--no-password"), QStringLiteral("--exit-on-error"), QStringLiteral("--host=") + server.ip,
                   QStringLiteral("--port=") + server.port, QStringLiteral("--username=") + server.user,
                   QStringLiteral("--dbname=") + scratch, file});
    EXPECT_TRUE(restore.waitForFinished(120000));
    // Only a normal exit with a non-zero code counts as failed, so a crash or a timeout is not
    // mistaken for a cut file.
    const bool failed = restore.exitStatus() == QProcess::NormalExit && restore.exitCode() != 0;
    bool tablesMade = false;
    {
        // The block opens a check connection on the scratch database and closes it before the drop
        // below.
        data::ServerSettings filled = server;
        filled.data = scratch;
        data::Connection check;
        EXPECT_TRUE(check.openPostgres(filled)) << check.lastError().toStdString();
        tablesMade = data::hasShopTables(check);
    }
    // WITH (FORCE) ends any session still on the scratch database so the drop does not fail.
    EXPECT_TRUE(c.execute(data::Sql(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(scratch))));
    // Returns true only when both hold, the failure and the tables it left behind.
    return failed && tablesMade;
}

TEST_F(DatabaseBackupRestoreTest, AFailedRestoreLeavesTheDatabaseAsItWas)
{
    // Enough log rows that the table data make up most of the backup file.
    ASSERT_TRUE(ws->db->connection().execute(data::Sql(QStringLiteral(
        "INSERT INTO 日志记录 (用户名, 操作内容) SELECT 'bulk', md5(g::text) || md5((g * 7)::text) "
        "FROM generate_series(1, 40000) AS g"))));
    ASSERT_TRUE(sell(QStringLiteral("before-backup")));
    backup(ws->ctx);
    ASSERT_TRUE(sell(QStringLiteral("after-backup")));
    // Counts the log rows on a fresh connection, so a restore that touched the table would change
    // the text.
    const auto logRows = [this] {
        data::Connection c;
        EXPECT_TRUE(ws->db->openAnother(c));
        data::RecordSet rs(c);
        EXPECT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT COUNT(*) FROM 日志记录"))));
        return rs.text(0);
    };
    const QString logRowsBefore = logRows();
    // Damaged files: the first part of a good one, cut off inside its table data, so that pg_restore
    // fails after it has made and filled some tables.
    const QByteArray bytes = fileBytes(QDir(backupDir()).filePath(QStringLiteral("2015-3-1")));
    const struct {
        int percent;
        const char *file;
    } cuts[] = {{50, "2015-2-5"}, {70, "2015-2-7"}, {80, "2015-2-8"}, {90, "2015-2-9"}};
    for (const auto &cut : cuts) {
        QFile damaged(QDir(backupDir()).filePath(QString::fromUtf8(cut.file)));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // Keeps the first percent of the good file. For example, a 1,000,000-byte file cut at 70
        // keeps 700,000 bytes.
        damaged.write(bytes.left(bytes.size() * cut.percent / 100));
        damaged.close();
        // Proves each cut really fails after creating tables, so the cases below exercise a
        // half-made restore rather than an early refusal.
        ASSERT_TRUE(failsAfterMakingTables(ws->db->serverSettings(), damaged.fileName())) << cut.percent << "%";
    }
    // An account that may not create databases.
    const QString account = QStringLiteral("shopdesk_nocreate_%1").arg(QCoreApplication::applicationPid());
    // With NOCREATEDB this role cannot make the temporary database that the restore needs, which
    // is the last case.
    ASSERT_TRUE(ws->db->connection().execute(data::Sql(QStringLiteral("CREATE ROLE %1 LOGIN NOCREATEDB").arg(account))));

    // The owner account works for the four cut files, so their failure comes from the files alone.
    const QString owner = ws->ctx.sqlServerSettings.user;
    const struct {
        const char *what;
        const char *file;
        QString user;
    } cases[] = {
        {"the first 50 % of a good file", "2015-2-5", owner},
        {"the first 70 % of a good file", "2015-2-7", owner},
        {"the first 80 % of a good file", "2015-2-8", owner},
        {"the first 90 % of a good file", "2015-2-9", owner},
        {"an account without the right to create databases", "2015-3-1", account},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Only the context's settings change; the workstation's own connection keeps the owner
        // account.
        ws->ctx.sqlServerSettings.user = c.user;
        data::Connection otherWorkstation;
        // This session must survive, since a failed restore should end no other workstation.
        ASSERT_TRUE(ws->db->openAnother(otherWorkstation));
        DatabaseSettingsWindow w(ws->ctx);
        choose(w, QString::fromUtf8(c.file));
        ASSERT_EQ(w.selectedBackupFile(), QString::fromUtf8(c.file));
        MessageScript script;
        script.queueAnswers({true});
        // The click runs directly without an event loop, because the failure path keeps the
        // program running.
        restoreButton(w)->click();
        // The question text is built from the list's current text, the chosen file's day and time.
        EXPECT_EQ(script.texts(), (QStringList{shell::RestoreQuestionText.arg(backupList(w)->currentText()),
                                               QStringLiteral("还原失败!")}));
        EXPECT_EQ(receipts(), (QStringList{QStringLiteral("before-backup"), QStringLiteral("after-backup")}));
        EXPECT_EQ(logRows(), logRowsBefore);
        EXPECT_TRUE(ws->ctx.connection().isOpen()) << "the shop connection is opened again";
        EXPECT_TRUE(ws->ctx.connection().execute(data::Sql(QStringLiteral("SELECT 1"))));
        EXPECT_TRUE(otherWorkstation.execute(data::Sql(QStringLiteral("SELECT 1")))) << "no session was ended";
        EXPECT_TRUE(leftoverDatabases().isEmpty()) << leftoverDatabases().join(QLatin1Char(' ')).toStdString();
        const QString log = QString::fromUtf8(fileBytes(ProgramDir::file(ProgramDir::logFileName())));
        // The log names the file that failed to restore.
        EXPECT_TRUE(log.contains(QStringLiteral("数据库还原失败：") + QString::fromUtf8(c.file)));
    }
    // The context still names the test role from the last case. The shop connection is closed
    // before the role is dropped through the workstation's own connection.
    ws->ctx.connection().close();
    EXPECT_TRUE(ws->db->connection().execute(data::Sql(QStringLiteral("DROP ROLE %1").arg(account))));
}

} // namespace
