// A shop database of the first release, holding rows, is brought up to the current schema: it then
// equals a fresh database, keeps its rows and finds its stock rows through the contains-search. An
// upgrade that fails leaves the database as it was; a newer database is left alone.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include "data/RecordSet.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlBuilder.h"
#include "support/TestDatabase.h"

using data::Backend;
using data::SchemaUpgrade;
using testsupport::TestDatabase;

namespace {

// Runs sql and flattens each row to its cells joined by '|'. simplified() trims and collapses
// whitespace, so stored definitions that differ only in line breaks or indentation compare equal.
// A failed open is reported as a test failure and yields whatever was read, which is nothing.
QStringList listOf(data::Connection &connection, const data::Sql &sql)
{
    QStringList out;
    data::RecordSet rs(connection);
    EXPECT_TRUE(rs.open(sql)) << connection.lastError().toStdString();
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.columns().size(); ++i)
            cells << rs.text(i).simplified();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Everything a schema is made of: tables with their columns, indexes, triggers and constraints,
// and the schema version.
QStringList schemaOf(data::Connection &connection)
{
    // schemaVersion's answer is appended last on both backends, so a version mismatch shows up in
    // the comparison even when the objects match.
    const QString version = QStringLiteral("version %1").arg(data::schemaVersion(connection));
    // sqlite_master's sql column holds each table's, index's and trigger's CREATE text. Objects
    // are therefore compared by their full definitions, together with user_version read directly.
    if (connection.backend() == Backend::Sqlite)
        return listOf(connection, data::Sql("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                            "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"))
               + listOf(connection, data::Sql("PRAGMA user_version")) + QStringList{version};
    // PostgreSQL stores no CREATE text, so five catalog queries rebuild the schema. They list
    // column types, defaults and nullability, index definitions, triggers, constraints, and
    // installed extensions.
    return listOf(connection, data::Sql("SELECT table_name, column_name, data_type, column_default, is_nullable "
                                        "FROM information_schema.columns WHERE table_schema = 'public' "
                                        "ORDER BY table_name, ordinal_position"))
           + listOf(connection, data::Sql("SELECT tablename, indexname, indexdef FROM pg_indexes "
                                          "WHERE schemaname = 'public' ORDER BY indexname"))
           + listOf(connection, data::Sql("SELECT event_object_table, trigger_name, event_manipulation, action_statement "
                                          "FROM information_schema.triggers ORDER BY trigger_name, event_manipulation"))
           + listOf(connection, data::Sql("SELECT c.conname, pg_get_constraintdef(c.oid) FROM pg_constraint c "
                                          "JOIN pg_namespace n ON n.oid = c.connamespace WHERE n.nspname = 'public' "
                                          "ORDER BY c.conname"))
           + listOf(connection, data::Sql("SELECT extname FROM pg_extension ORDER BY extname")) + QStringList{version};
}

QStringList rowsOf(data::Connection &connection, const QString &table)
{
    // The table name goes through the dialect's quoting, and ORDER BY id gives a stable order to
    // compare.
    return listOf(connection, data::Sql(QStringLiteral("SELECT * FROM ") + connection.dialect().quoteTable(table)
                                        + QStringLiteral(" ORDER BY id")));
}

// Every row of the shop's tables.
QMap<QString, QStringList> contentOf(data::Connection &connection)
{
    QMap<QString, QStringList> content;
    for (const QString &table : data::shopTables())
        content[table] = rowsOf(connection, table);
    return content;
}

bool insert(data::Connection &c, const QString &table, const data::Pairs &pairs)
{
    // The INSERT is built through this connection's dialect from column/value pairs. A failure is
    // reported with the connection's error and also returned.
    const bool ok = c.execute(data::buildInsertSql(c.dialect(), table, pairs));
    EXPECT_TRUE(ok) << c.lastError().toStdString();
    return ok;
}

// A shop that has worked with the first release: a shop, an account, stock rows and a sale.
void fillFirstReleaseShop(data::Connection &c)
{
    // The rows are written with the current code's insert into a database made with FirstRelease
    // content. Every column used here must therefore already exist at version 1.
    insert(c, QStringLiteral("店铺名"), {{"店名", "东店"}, {"销售", "2"}});
    insert(c, QStringLiteral("帐号管理"), {{"帐号", "li"}, {"密码", "1"}, {"姓名", "李四"}, {"所属店铺", "东店"}, {"前台收银", "√"}});
    insert(c, QStringLiteral("采购入库"), {{"款号", "3001A"}, {"名称", "羽绒服"}, {"拼音检索", "yrf"}, {"数量", "4"},
                                          {"已售", "1"}, {"吊牌价", "399"}, {"所属店铺", "东店"}});
    insert(c, QStringLiteral("采购入库"), {{"款号", "3002"}, {"名称", "白衬衫"}, {"拼音检索", "bcs"}, {"数量", "2"},
                                          {"已售", "0"}, {"吊牌价", "99"}, {"所属店铺", "东店"}});
    insert(c, QStringLiteral("销售明细"), {{"小票单号", "20150311140509"}, {"款号", "3001A"}, {"金额", "399"},
                                          {"数量", "1"}, {"销售日期", "2015-03-11"}, {"所属店铺", "东店"}});
}

// Ids of the shop's stock rows whose column contains key, as the counter searches them.
QList<qint64> stockContaining(data::Connection &c, const QString &column, const QString &key)
{
    const data::Dialect &d = c.dialect();
    // The index hint follows the searched column: 款号 uses idx_stock_shop_style, and any other
    // column uses the pinyin index.
    const QString index = column == QStringLiteral("款号") ? QStringLiteral("idx_stock_shop_style")
                                                           : QStringLiteral("idx_stock_shop_pinyin");
    const data::Dialect::ContainsSearch search =
        d.containsSearch(QStringLiteral("采购入库"), column, key, index, QStringLiteral("stock_search"));
    data::RecordSet rs(c);
    // The candidates from containsSearch are ANDed with LIKE '%key%'. Whatever the candidate
    // condition lets through is then narrowed to true contains-matches.
    EXPECT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT id FROM ") + search.from + QStringLiteral(" WHERE "))
                        + data::both(search.candidates, d.like(column, u'%' + key + u'%'))))
        << c.lastError().toStdString();
    QList<qint64> ids;
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
        ids << rs.integer(0);
    // Sorted, so the comparison does not depend on the order in which the index returns rows.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// BothBackends runs each test once per backend. The content() override makes the fixture's
// database one of the first release.
class SchemaUpgradeTest : public testsupport::BothBackends {
protected:
    TestDatabase::Content content() const override { return TestDatabase::FirstRelease; }

    // Writes upgrade scripts of this backend into a folder of their own: version -> statements.
    QString scriptFolder(const QMap<int, QString> &scripts)
    {
        for (auto it = scripts.cbegin(); it != scripts.cend(); ++it) {
            // Each file is named by upgradeScriptPath for this backend and version, as checked at
            // the end of this file. Files already in the folder stay unless a later call writes
            // the same version again.
            QFile file(data::upgradeScriptPath(folder.path(), backend(), it.key()));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(it.value().toUtf8());
        }
        return folder.path();
    }
    QString setVersionSql(int version) const
    {
        // SQLite keeps the version in user_version. On PostgreSQL the script to version 2 creates
        // schema_version with its single row (id 1), because the first release has no such table.
        // Later scripts update that row; for example, setVersionSql(3) gives "UPDATE
        // schema_version SET version = 3;".
        return backend() == Backend::Sqlite
                   ? QStringLiteral("PRAGMA user_version = %1;\n").arg(version)
                   : (version == 2 ? QStringLiteral("CREATE TABLE schema_version (id integer PRIMARY KEY, version integer);\n"
                                                    "INSERT INTO schema_version VALUES (1, 2);\n")
                                   : QStringLiteral("UPDATE schema_version SET version = %1;\n").arg(version));
    }

    // Shared by every scriptFolder call of one test and removed with the fixture.
    QTemporaryDir folder;
};

TEST_P(SchemaUpgradeTest, FirstReleaseDatabaseWithRowsBecomesTheCurrentSchemaAndKeepsItsRows)
{
    fillFirstReleaseShop(conn());
    EXPECT_EQ(data::schemaVersion(conn()), 1);
    // A snapshot of every shop table's rows before the upgrade.
    const QMap<QString, QStringList> before = contentOf(conn());

    // With no target or folder given, the upgrade runs from version 1 to currentSchemaVersion
    // using the program's own scripts.
    const SchemaUpgrade upgrade = data::upgradeSchema(conn());
    ASSERT_EQ(upgrade.outcome, SchemaUpgrade::Upgraded) << upgrade.error.toStdString();
    EXPECT_EQ(upgrade.from, 1);
    EXPECT_EQ(upgrade.to, data::currentSchemaVersion);
    EXPECT_EQ(data::schemaVersion(conn()), data::currentSchemaVersion);

    TestDatabase fresh(backend());
    ASSERT_TRUE(fresh.ok()) << fresh.error().toStdString();
    // Each schema is joined into one string so that a failure prints a readable diff of the two.
    EXPECT_EQ(schemaOf(conn()).join(u'\n').toStdString(), schemaOf(fresh.connection()).join(u'\n').toStdString());
    EXPECT_EQ(contentOf(conn()), before) << "rows intact";
    // The shipped rows come first in both.
    for (const QString &table : data::shopTables()) {
        const QStringList shipped = rowsOf(fresh.connection(), table);
        EXPECT_EQ(rowsOf(conn(), table).mid(0, shipped.size()), shipped) << table.toStdString();
    }

    // The stock rows that were there are found by the counter's searches, three characters or more
    // (the trigram index on SQLite) and fewer.
    const QList<qint64> ids = {1, 2};
    // "001a" matches "3001A" but not "3002", so the search ignores case.
    EXPECT_EQ(stockContaining(conn(), QStringLiteral("款号"), QStringLiteral("001a")), QList<qint64>{ids[0]});
    // "300" is three characters and matches both styles.
    EXPECT_EQ(stockContaining(conn(), QStringLiteral("款号"), QStringLiteral("300")), ids);
    EXPECT_EQ(stockContaining(conn(), QStringLiteral("拼音检索"), QStringLiteral("bcs")), QList<qint64>{ids[1]});
    // "rf" has only two characters, below trigram length, and must still find "yrf".
    EXPECT_EQ(stockContaining(conn(), QStringLiteral("拼音检索"), QStringLiteral("rf")), QList<qint64>{ids[0]});
    if (backend() == Backend::Sqlite)
        EXPECT_TRUE(conn().execute(data::Sql("INSERT INTO stock_search (stock_search, rank) VALUES ('integrity-check', 1)")))
            << conn().lastError().toStdString();

    // Once up to date, nothing more is done.
    EXPECT_EQ(data::upgradeSchema(conn()).outcome, SchemaUpgrade::UpToDate);
}

TEST_P(SchemaUpgradeTest, ScriptsRunInOrderInOneTransactionAndAFailureLeavesTheDatabaseAsItWas)
{
    fillFirstReleaseShop(conn());
    const QStringList schemaBefore = schemaOf(conn());
    const QMap<QString, QStringList> contentBefore = contentOf(conn());
    const QString probe = QStringLiteral("CREATE TABLE upgrade_probe (x text);\n");
    const QString useProbe = QStringLiteral("INSERT INTO upgrade_probe (x) VALUES ('a');\n");
    const QString broken = QStringLiteral("INSERT INTO no_such_table (x) VALUES ('b');\n");
    struct Case {
        const char *name;
        QString third; // the script to version 3
        bool upgraded;
    };
    // Each failing case must leave the database at version 1, so every case starts from the same
    // state. The successful case comes last because it leaves version 3 and upgrade_probe behind.
    const Case cases[] = {
        {"the last script fails", useProbe + broken + setVersionSql(3), false},
        {"a script that does not set its version", useProbe, false},
        {"every script runs, in order", useProbe + setVersionSql(3), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The version 2 script creates upgrade_probe. The third script depends on it, which only
        // works if scripts run in version order.
        const QString scripts = scriptFolder({{2, probe + setVersionSql(2)}, {3, c.third}});
        // The target is version 3 and the scripts come from the test's own folder instead of the
        // program's.
        const SchemaUpgrade upgrade = data::upgradeSchema(conn(), 3, scripts);
        if (!c.upgraded) {
            EXPECT_EQ(upgrade.outcome, SchemaUpgrade::Failed);
            EXPECT_FALSE(upgrade.error.isEmpty());
            // A failure in script 3 also undoes script 2, because both run in one transaction.
            EXPECT_EQ(data::schemaVersion(conn()), 1);
            EXPECT_EQ(schemaOf(conn()), schemaBefore) << "nothing of the first script is kept either";
            EXPECT_EQ(contentOf(conn()), contentBefore);
            continue;
        }
        EXPECT_EQ(upgrade.outcome, SchemaUpgrade::Upgraded) << upgrade.error.toStdString();
        EXPECT_EQ(data::schemaVersion(conn()), 3);
        // The probe row shows that script 3 ran after script 2 had made its table.
        EXPECT_EQ(listOf(conn(), data::Sql("SELECT x FROM upgrade_probe")), QStringList{QStringLiteral("a")});
        EXPECT_EQ(contentOf(conn()), contentBefore);
    }
}

TEST_P(SchemaUpgradeTest, AMissingScriptFailsAndTouchesNothing)
{
    const QStringList before = schemaOf(conn());
    // The folder is empty, so the script for version 2 is missing. The error must name that file,
    // ending in "-002.sql".
    const SchemaUpgrade upgrade = data::upgradeSchema(conn(), 2, scriptFolder({}));
    EXPECT_EQ(upgrade.outcome, SchemaUpgrade::Failed);
    EXPECT_TRUE(upgrade.error.contains(QStringLiteral("-002.sql"))) << upgrade.error.toStdString();
    EXPECT_EQ(schemaOf(conn()), before);
}

SHOPDESK_BOTH_BACKENDS(SchemaUpgradeTest);

// The default fixture content, a current database, is used with no override.
class NewerOrForeignDatabase : public testsupport::BothBackends {};

TEST_P(NewerOrForeignDatabase, ADatabaseOfANewerProgramIsRefusedUntouched)
{
    // Version 7 is above currentSchemaVersion on either backend.
    ASSERT_TRUE(conn().execute(data::Sql(backend() == Backend::Sqlite ? "PRAGMA user_version = 7"
                                                                      : "UPDATE schema_version SET version = 7")));
    const QStringList before = schemaOf(conn());
    const SchemaUpgrade upgrade = data::upgradeSchema(conn());
    EXPECT_EQ(upgrade.outcome, SchemaUpgrade::Newer);
    EXPECT_EQ(upgrade.from, 7);
    EXPECT_EQ(upgrade.to, data::currentSchemaVersion);
    EXPECT_EQ(schemaOf(conn()), before);
    // The text takes both numbers as given; here the second is 2, independent of
    // currentSchemaVersion. Its two lines are separated by \r\n.
    EXPECT_EQ(data::newerSchemaText(7, 2),
              QStringLiteral("数据库是较新版本的程序建立或升级的（数据库版本 7，本程序只能使用版本 2 及以前的数据库）。\r\n"
                             "请安装新版本的程序；数据库没有任何改动。"));
}

TEST_P(NewerOrForeignDatabase, ADatabaseWithoutTheShopTablesIsNotTouched)
{
    // An Empty database has no tables at all.
    TestDatabase empty(backend(), TestDatabase::Empty);
    ASSERT_TRUE(empty.ok()) << empty.error().toStdString();
    EXPECT_FALSE(data::hasShopTables(empty.connection()));
    EXPECT_EQ(data::upgradeSchema(empty.connection()).outcome, SchemaUpgrade::NotShopDatabase);
    data::RecordSet rs(empty.connection());
    ASSERT_TRUE(rs.open(data::Sql(backend() == Backend::Sqlite
                                      ? "SELECT name FROM sqlite_master"
                                      : "SELECT table_name FROM information_schema.tables WHERE table_schema='public'")));
    // No table appeared, so the refusal created nothing.
    EXPECT_EQ(rs.rowCount(), 0);
    // The fixture's own database, made from the template, is recognised as a shop database.
    EXPECT_TRUE(data::hasShopTables(conn()));
}

SHOPDESK_BOTH_BACKENDS(NewerOrForeignDatabase);

// A qi.db in rollback-journal mode, as an older or newer program may leave it, opened and checked
// the way start-up does (open, version check, close). A newer one is refused with not one byte of
// the file changed and no file added beside it; one this program knows is switched to WAL as usual.
TEST(SchemaUpgradeSqlite, ANewerRollbackJournalDatabaseIsRefusedWithoutAByteWritten)
{
    // Two versions above the current one, one just above and one far above, must be refused and
    // left untouched in delete journal mode. The current version is accepted and switched to WAL,
    // which changes the file.
    const struct {
        int version;
        SchemaUpgrade::Outcome outcome;
        bool untouched;
        const char *journal;
    } cases[] = {
        {data::currentSchemaVersion + 1, SchemaUpgrade::Newer, true, "delete"},
        {99, SchemaUpgrade::Newer, true, "delete"},
        {data::currentSchemaVersion, SchemaUpgrade::UpToDate, false, "wal"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        TestDatabase made(Backend::Sqlite);
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
        const QString path = made.sqlitePath();
        // The fixture's connection is closed first so that it holds no lock while another
        // connection changes the journal mode.
        made.connection().close();
        {
            // A separately named Qt connection, so the fixture's default connection is not
            // disturbed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("journal-maker"));
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
            ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA user_version=%1").arg(c.version)));
            // The query is finished and the database closed inside the block, so nothing uses the
            // connection when removeDatabase runs after the block ends.
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("journal-maker"));
        // A SHA-256 of the whole file catches a change to any single byte.
        const auto digest = [&path] {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        };
        const QByteArray before = digest();
        // The directory listing taken before opening catches any -wal or -shm file that opening
        // might add.
        const QStringList filesBefore = QDir(made.dir()).entryList(QDir::Files, QDir::Name);

        data::Connection connection;
        ASSERT_TRUE(connection.openSqlite(path, data::shopTables())) << connection.lastError().toStdString();
        EXPECT_EQ(data::upgradeSchema(connection).outcome, c.outcome);
        data::RecordSet rs(connection);
        // The mode is read back through the program's connection: "delete" where the database was
        // refused, "wal" where it was accepted.
        ASSERT_TRUE(rs.open(data::Sql("PRAGMA journal_mode")));
        EXPECT_EQ(rs.text(0), QString::fromLatin1(c.journal));
        // The record set is cleared so no statement is left open when the connection closes.
        rs.clear();
        connection.close();

        if (c.untouched) {
            EXPECT_EQ(digest(), before);
            EXPECT_EQ(QDir(made.dir()).entryList(QDir::Files, QDir::Name), filesBefore) << "no -wal or -shm file";
        } else {
            // Switching to WAL changes the database header, so the digest must differ.
            EXPECT_NE(digest(), before);
        }
    }
}

TEST(SchemaUpgradeScripts, TheProgramCarriesItsSchemaAndEveryUpgradeScript)
{
    for (const Backend backend : {Backend::Sqlite, Backend::Postgres}) {
        EXPECT_TRUE(QFile::exists(data::schemaScriptPath(backend)));
        // Starts at 2 because version 1 comes from the schema template and has no upgrade script.
        for (int version = 2; version <= data::currentSchemaVersion; ++version)
            EXPECT_TRUE(QFile::exists(data::upgradeScriptPath(data::upgradeScriptFolder(), backend, version))) << version;
    }
    // Fixes the naming pattern under the given folder: the backend's name, a dash, the version in
    // three digits, then ".sql".
    EXPECT_EQ(data::upgradeScriptPath(QStringLiteral(":/db/upgrade"), Backend::Postgres, 2),
              QStringLiteral(":/db/upgrade/postgres-002.sql"));
}

} // namespace
