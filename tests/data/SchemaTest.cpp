// The two schema templates create the same tables and columns, and ship the same rows.
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

#include "data/RecordSet.h"
#include "data/SchemaUpgrade.h"
#include "data/Sql.h"
#include "support/TestDatabase.h"

using data::Backend;
using testsupport::TestDatabase;

namespace {

// Tables one backend keeps for itself: the trigram index of the stock rows and its FTS5 tables on
// SQLite, the schema version's table on PostgreSQL (SQLite keeps the version in its header).
bool backendOwnTable(const QString &name)
{
    // The prefix match drops stock_search and any table whose name starts with it, such as FTS5's
    // own tables for that index, while schema_version is matched exactly.
    return name.startsWith(QStringLiteral("stock_search")) || name == QStringLiteral("schema_version");
}

// table -> its columns in order, names lower-cased (PostgreSQL folds unquoted names); the tables
// both backends share.
QMap<QString, QStringList> tablesOf(TestDatabase &db)
{
    QMap<QString, QStringList> tables;
    // On SQLite all table names are collected into a list first, and only then does each table get
    // its own record set for its columns.
    data::RecordSet rs(db.connection());
    if (db.backend() == Backend::Sqlite) {
        // Leaves out SQLite's internal tables such as sqlite_sequence, which have no PostgreSQL
        // counterpart.
        rs.open(data::Sql("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"));
        QStringList names;
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
            names << rs.text(0);
        for (const QString &name : names) {
            data::RecordSet cols(db.connection());
            cols.open(data::Sql(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(name)));
            for (cols.moveFirst(); !cols.pastLast(); cols.moveNext())
                tables[name.toLower()] << cols.text(0).toLower();
        }
    } else {
        // Restricting to the public schema keeps PostgreSQL's catalogs out. Lower-casing keys and
        // columns lets a SQLite column declared as "ID" compare equal to PostgreSQL's folded "id".
        rs.open(data::Sql("SELECT table_name, column_name FROM information_schema.columns "
                          "WHERE table_schema='public' ORDER BY table_name, ordinal_position"));
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
            tables[rs.text(0).toLower()] << rs.text(1).toLower();
    }
    // keys() returns a copy of the key list, so removing entries inside the loop does not disturb
    // the iteration.
    for (const QString &name : tables.keys())
        if (backendOwnTable(name))
            tables.remove(name);
    return tables;
}

// Each row becomes its cells' text joined by '|', in id order. Two backends therefore compare
// equal only when ids, column order and text all agree. Any table passed in needs an id column.
QStringList rowsOf(TestDatabase &db, const QString &table)
{
    QStringList rows;
    data::RecordSet rs(db.connection());
    rs.open(data::Sql(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table)));
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        QStringList cells;
        // Cells are read by name, in the order the record set reports its columns.
        for (const QString &column : rs.columns())
            cells << rs.text(column);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

TEST(Schema, BothBackendsCreateTheSameTablesColumnsAndShippedRows)
{
    TestDatabase lite(Backend::Sqlite), pg(Backend::Postgres);
    ASSERT_TRUE(lite.ok()) << lite.error().toStdString();
    ASSERT_TRUE(pg.ok()) << pg.error().toStdString();

    // QMap keeps keys sorted, so comparing the key lists checks that both backends have the same
    // set of shared tables.
    const auto liteTables = tablesOf(lite), pgTables = tablesOf(pg);
    EXPECT_EQ(liteTables.keys(), pgTables.keys());
    // The count of 26 is of shared tables only, after backendOwnTable has removed each backend's
    // own.
    EXPECT_EQ(liteTables.size(), 26);
    // A table missing on PostgreSQL gives value() an empty list, so the mismatch is reported under
    // that table's name.
    for (auto it = liteTables.cbegin(); it != liteTables.cend(); ++it)
        EXPECT_EQ(it.value(), pgTables.value(it.key())) << it.key().toStdString();

    for (const QString &table : {QStringLiteral("帐号管理"), QStringLiteral("会员类别")})
        EXPECT_EQ(rowsOf(lite, table), rowsOf(pg, table)) << table.toStdString();

    // Both scripts leave the database at the program's schema version.
    EXPECT_EQ(data::schemaVersion(lite.connection()), data::currentSchemaVersion);
    EXPECT_EQ(data::schemaVersion(pg.connection()), data::currentSchemaVersion);
    // Pins the number itself, so changing currentSchemaVersion makes this line fail until the test
    // is changed with it.
    EXPECT_EQ(data::currentSchemaVersion, 4);
}

TEST(Schema, ShipsTheAdministratorWithEveryRightAndTheDefaultMemberTiers)
{
    TestDatabase lite(Backend::Sqlite);
    ASSERT_TRUE(lite.ok()) << lite.error().toStdString();
    data::RecordSet rs(lite.connection());
    ASSERT_TRUE(rs.open(data::Sql("SELECT * FROM 帐号管理 WHERE 帐号=?", {QStringLiteral("admin")})));
    // Exactly one row means the template ships one account under that name, not duplicates.
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.text("密码"), QStringLiteral("580417"));
    const QStringList rights = {"前台收银", "实况播报", "销售明细", "销售简表", "销量排行", "退货管理", "导出明细",
                                "会员管理", "添加会员", "积分调整", "导出会员", "采购入库", "调整价格", "采购报表",
                                "库存管理", "库存调拨", "分类管理", "开支管理", "查看进价", "系统设置"};
    // Each right is a column of its own, read by name and expected to hold the tick mark.
    for (const QString &right : rights)
        EXPECT_EQ(rs.text(right), QStringLiteral("√")) << right.toStdString();

    // The default tiers belong to the shop "---" rather than to a real shop, and three of them are
    // expected.
    ASSERT_TRUE(rs.open(data::Sql("SELECT * FROM 会员类别 WHERE 所属店铺=?", {QStringLiteral("---")})));
    EXPECT_EQ(rs.rowCount(), 3);
}

TEST(Schema, ColumnsNotWrittenReadAsEmptyTextNotNull)
{
    TestDatabase lite(Backend::Sqlite), pg(Backend::Postgres);
    ASSERT_TRUE(lite.ok() && pg.ok());
    for (TestDatabase *db : {&lite, &pg}) {
        // Only 款号 is written. In SQL a NULL compared with <> gives unknown, not true, so the row
        // is counted only if both templates default 特价 to empty text.
        ASSERT_TRUE(db->connection().execute(data::Sql("INSERT INTO 采购入库 (款号) VALUES (?)", {QStringLiteral("1001")})));
        data::RecordSet rs(db->connection());
        // A condition on a column nobody wrote must see the row (a NULL would hide it).
        ASSERT_TRUE(rs.open(data::Sql("SELECT * FROM 采购入库 WHERE 特价<>?", {QStringLiteral("√")})));
        EXPECT_EQ(rs.rowCount(), 1) << TestDatabase::backendName(db->backend());
    }
}

TEST(Schema, UniqueKeysRefuseASecondShopRankingRowOrTopCategoryCode)
{
    TestDatabase lite(Backend::Sqlite), pg(Backend::Postgres);
    ASSERT_TRUE(lite.ok() && pg.ok());
    const QString shop = QStringLiteral("总店");
    for (TestDatabase *db : {&lite, &pg}) {
        data::Connection &c = db->connection();
        const char *name = TestDatabase::backendName(db->backend());
        EXPECT_TRUE(c.execute(data::Sql("INSERT INTO 店铺名 (店名) VALUES (?)", {shop})));
        // The second insert of the same shop name must be refused, on both backends.
        EXPECT_FALSE(c.execute(data::Sql("INSERT INTO 店铺名 (店名) VALUES (?)", {shop}))) << name;

        const data::Sql ranking("INSERT INTO 销量排行 (所属店铺, 当月时间, 款号) VALUES (?, ?, ?)",
                                {shop, QStringLiteral("2015-03-"), QStringLiteral("1001")});
        EXPECT_TRUE(c.execute(ranking));
        // Running the same three values again must fail, so the key covers shop, month and style
        // together.
        EXPECT_FALSE(c.execute(ranking)) << name;

        // Top-level categories carry a code; second-level rows leave it empty and may be many.
        const auto category = [&](const QString &top, const QString &second) {
            return c.execute(data::Sql("INSERT INTO 分类例表 (项目名称, 一级编号, 二级编号, 所属店铺) VALUES (?, ?, ?, ?)",
                                       {QStringLiteral("上衣"), top, second, shop}));
        };
        // The top-level code "1" with an empty second-level code is accepted once.
        EXPECT_TRUE(category(QStringLiteral("1"), QString()));
        // The same top-level code "1" is then refused for the same shop.
        EXPECT_FALSE(category(QStringLiteral("1"), QString())) << name;
        EXPECT_TRUE(category(QString(), QStringLiteral("1")));
        // Two rows with an empty top-level code and second-level "1" are both accepted, so the
        // uniqueness applies to top-level rows only.
        EXPECT_TRUE(category(QString(), QStringLiteral("1")));
    }
}
