// The move of the single-machine file into a new network database at its edges: the server's own
// rows (the administrator, the default member tiers) recognised only by the text the file stores,
// texts too long for the server to index, and a unique index that holds only for some rows.
#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

#include "data/DataMove.h"
#include "data/FailureText.h"
#include "data/RecordSet.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlBuilder.h"
#include "support/LogCapture.h"
#include "support/TestDatabase.h"

using testsupport::TestDatabase;

namespace {

QList<QStringList> rowsOf(data::Connection &c, const QString &select)
{
    data::RecordSet rs(c);
    EXPECT_TRUE(rs.open(data::Sql(select))) << c.lastError().toStdString();
    QList<QStringList> rows;
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        QStringList row;
        for (int i = 0; i < rs.columns().size(); ++i)
            row << rs.text(i);
        rows << row;
    }
    return rows;
}

// Every row of every shop table and every index of the server.
QList<QList<QStringList>> snapshot(data::Connection &c)
{
    QList<QList<QStringList>> all;
    for (const QString &table : data::shopTables())
        all << rowsOf(c, QStringLiteral("SELECT * FROM ") + c.dialect().quoteTable(table) + QStringLiteral(" ORDER BY id"));
    all << rowsOf(c, QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname=current_schema()"
                                    " ORDER BY indexname"));
    return all;
}

// The message of a move that finds one value more than once where the server asks for each once.
QString duplicateMessage(const QString &column, const QString &value)
{
    return QStringLiteral("单机版数据中有多行的%1相同（“%2”），网络版数据库要求各行不同，没有搬迁任何数据。"
                          "单机版中空着的单元格搬迁后都是空白，也算相同；请先在单机版中改正后再搬迁。")
        .arg(column, value);
}

// A text of `size` letters and digits that does not compress.
QString incompressible(int size)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QRandomGenerator random(37);
    QString text;
    for (int i = 0; i < size; ++i)
        text += alphabet.at(random.bounded(int(alphabet.size())));
    return text;
}

class DataMoveServerRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(source.ok()) << source.error().toStdString();
        ASSERT_TRUE(target.ok()) << target.error().toStdString();
    }
    data::Connection &src() { return source.connection(); }
    data::Connection &dst() { return target.connection(); }
    void exec(const QString &statement)
    {
        ASSERT_TRUE(src().execute(data::Sql(statement))) << statement.toStdString() << src().lastError().toStdString();
    }

    TestDatabase source{data::Backend::Sqlite};
    TestDatabase target{data::Backend::Postgres};
};

// An account that names the administrator only once its NUL is gone is an account of its own: on
// the server it would be a second administrator, so the move fails whole as for a duplicate name,
// and the server's administrator keeps its password.
TEST_F(DataMoveServerRows, AnAccountThatIsTheAdministratorOnlyWithoutItsNulFailsTheMove)
{
    const QString passwords = QStringLiteral("SELECT 密码 FROM 帐号管理 WHERE 帐号='admin' ORDER BY id");
    const QList<QList<QStringList>> before = snapshot(dst());
    ASSERT_EQ(rowsOf(dst(), passwords), QList<QStringList>{{QStringLiteral("580417")}});
    // The file's own administrator has another password; the look-alikes a password of their own.
    exec(QStringLiteral("UPDATE 帐号管理 SET 密码='own' WHERE 帐号='admin'"));
    for (const char *name : {"'admin' || char(0)", "'ad' || char(0) || 'min'", "char(0) || 'admin'", "x'61646d696e'"}) {
        SCOPED_TRACE(name);
        exec(QStringLiteral("DELETE FROM 帐号管理 WHERE 帐号<>'admin'"));
        exec(QStringLiteral("INSERT INTO 帐号管理 (帐号, 密码) VALUES (%1, 'planted')").arg(QString::fromUtf8(name)));
        const data::DataMoveResult result = data::moveShopData(src(), dst());
        EXPECT_EQ(result.outcome, data::DataMoveResult::Failed);
        EXPECT_EQ(result.table.toStdString(), "帐号管理");
        EXPECT_EQ(result.error.toStdString(), duplicateMessage(QStringLiteral("帐号"), QStringLiteral("admin")).toStdString());
        EXPECT_TRUE(snapshot(dst()) == before) << "the server changed";
    }
}

// A tier whose shop is "---" only once its NUL is gone (or only as a blob) is a shop's own tier: on
// the server it would be one more default tier, shown to every shop without tiers of its own and
// copied at its first save. The move fails whole naming the tier, and the server keeps the default
// tiers the template has. The file's own default tiers stay behind as ever, and a tier of a shop
// of another name moves.
TEST_F(DataMoveServerRows, ATierThatIsADefaultTierOnlyWithoutItsNulFailsTheMove)
{
    const QString tiers = QStringLiteral("SELECT 会员类别, 会员折扣, 所属店铺 FROM 会员类别 ORDER BY id");
    const QList<QStringList> templateTiers = rowsOf(dst(), tiers);
    ASSERT_EQ(templateTiers.size(), 3);
    exec(QStringLiteral("UPDATE 会员类别 SET 会员折扣='0.5' WHERE 所属店铺='---'")); // stays behind
    exec(QStringLiteral("INSERT INTO 会员类别 (会员类别, 会员折扣, 所属店铺) VALUES ('银卡', '0.8', '--')"));
    const QList<QList<QStringList>> before = snapshot(dst());
    for (const char *shop : {"'--' || char(0) || '-'", "x'2d2d2d'", "char(0) || '---'"}) {
        SCOPED_TRACE(shop);
        exec(QStringLiteral("DELETE FROM 会员类别 WHERE 会员类别='钻石卡'"));
        exec(QStringLiteral("INSERT INTO 会员类别 (会员类别, 会员折扣, 所属店铺) VALUES ('钻石卡', '0.7', %1)")
                 .arg(QString::fromUtf8(shop)));
        const data::DataMoveResult result = data::moveShopData(src(), dst());
        EXPECT_EQ(result.outcome, data::DataMoveResult::Failed);
        EXPECT_EQ(result.table.toStdString(), "会员类别");
        EXPECT_EQ(result.error.toStdString(),
                  "单机版数据中会员类别“钻石卡”所属店铺的店名搬迁后成了“---”（单机版中它不是这个店名，例如含有网络版数据库"
                  "不能保存的空字符），而“---”在网络版中是各店共用的默认会员类别，没有搬迁任何数据。请先在单机版中改正该店铺"
                  "的店名后再搬迁。");
        EXPECT_TRUE(snapshot(dst()) == before) << "the server changed";
    }

    // Without it, the shop's own tier moves and the default tiers stay as the template has them.
    exec(QStringLiteral("DELETE FROM 会员类别 WHERE 会员类别='钻石卡'"));
    const data::DataMoveResult result = data::moveShopData(src(), dst());
    ASSERT_EQ(result.outcome, data::DataMoveResult::Moved) << result.table.toStdString() << result.error.toStdString();
    const QList<QStringList> moved = {{QStringLiteral("银卡"), QStringLiteral("0.8"), QStringLiteral("--")}};
    EXPECT_TRUE(rowsOf(dst(), tiers) == templateTiers + moved);
}

// A server that refuses an account row says why in a detail that quotes the row, its password among
// its cells. The move fails whole; neither the log nor the message holds the password or that detail.
TEST_F(DataMoveServerRows, AnAccountRowTheServerRefusesLeavesItsPasswordOutOfTheLog)
{
    const QString password = QStringLiteral("Pw-7q!x-geheim");
    exec(QStringLiteral("INSERT INTO 帐号管理 (帐号, 密码, 姓名, 所属店铺) VALUES ('cs', '%1', '收银员', 'A')").arg(password));
    ASSERT_TRUE(dst().execute(data::Sql(QStringLiteral("ALTER TABLE 帐号管理 ADD CONSTRAINT no_cs CHECK (帐号 <> 'cs')"))));
    const QList<QList<QStringList>> before = snapshot(dst());
    testsupport::LogCapture log;

    const data::DataMoveResult result = data::moveShopData(src(), dst());
    EXPECT_EQ(result.outcome, data::DataMoveResult::Failed);
    EXPECT_EQ(result.table.toStdString(), "帐号管理");
    EXPECT_TRUE(result.error.contains(data::failureSentence(data::FailureKind::Constraint))) << result.error.toStdString();
    EXPECT_TRUE(snapshot(dst()) == before) << "the server changed";
    const QString logged = log.text();
    EXPECT_TRUE(logged.contains(QStringLiteral("no_cs"))) << "the refusal is logged: " << logged.toStdString();
    for (const QString &text : {logged, result.error}) {
        EXPECT_FALSE(text.contains(password)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Failing row contains"))) << text.toStdString();
    }
}

// Single-machine mode keeps texts of any length; the server indexes a text only up to about 2,700
// bytes. The move then says in Chinese which table and column hold the text, and moves nothing. A
// long text that compresses well enough is indexed and moves.
TEST_F(DataMoveServerRows, ATextTooLongToIndexFailsTheMoveNamingItsTableAndColumn)
{
    struct Case {
        const char *table;
        const char *column;
        QString text;
        bool moves;
    };
    const QString tooLong = incompressible(3000);
    const Case cases[] = {
        {"会员管理", "会员卡号", tooLong, false},
        {"帐号管理", "帐号", tooLong, false},
        {"采购入库", "商品条码", tooLong, false},
        {"采购入库", "款号", tooLong, false},
        {"店铺名", "店名", tooLong, false},
        {"会员管理", "会员卡号", QStringLiteral("V").repeated(3000), true},
    };
    for (const Case &c : cases) {
        const QString table = QString::fromUtf8(c.table);
        const QString column = QString::fromUtf8(c.column);
        SCOPED_TRACE(c.table + std::string(".") + c.column + (c.moves ? " (compresses)" : ""));
        TestDatabase file{data::Backend::Sqlite};
        TestDatabase server{data::Backend::Postgres};
        ASSERT_TRUE(file.ok() && server.ok()) << file.error().toStdString() << server.error().toStdString();
        ASSERT_TRUE(file.connection().execute(data::buildInsertSql(file.connection().dialect(), table, {{column, c.text}})));
        const QList<QList<QStringList>> before = snapshot(server.connection());

        const data::DataMoveResult result = data::moveShopData(file.connection(), server.connection());
        if (c.moves) {
            EXPECT_EQ(result.outcome, data::DataMoveResult::Moved) << result.error.toStdString();
            continue;
        }
        EXPECT_EQ(result.outcome, data::DataMoveResult::Failed);
        EXPECT_EQ(result.table.toStdString(), table.toStdString());
        EXPECT_EQ(result.error.toStdString(),
                  QStringLiteral("单机版数据中%1的%2有一个文字太长（3000字节，开头是“%3…”），网络版数据库只能为约2700字节"
                                 "以内的文字建立索引，没有搬迁任何数据。请先在单机版中改短后再搬迁。")
                      .arg(table, column, c.text.left(10))
                      .toStdString());
        EXPECT_TRUE(snapshot(server.connection()) == before) << "the server changed";
    }
}

// The first-level codes of the categories are unique among the rows that have one; the
// second-level rows all hold an empty one. A file that repeats a code names that code.
TEST_F(DataMoveServerRows, ARepeatedTopLevelCategoryCodeIsNamedNotTheEmptyCodeOfSecondLevelRows)
{
    exec(QStringLiteral("DROP INDEX idx_category_top_code"));
    exec(QStringLiteral("INSERT INTO 分类例表 (项目名称, 一级编号, 二级编号, 所属店铺) VALUES"
                        " ('上衣', 'A01', '', '总店'), ('T恤', '', 'A0101', '总店'), ('衬衫', '', 'A0102', '总店'),"
                        " ('外套', 'A01', '', '总店'), ('裤子', 'B01', '', '总店')"));
    const QList<QList<QStringList>> before = snapshot(dst());

    const data::DataMoveResult result = data::moveShopData(src(), dst());
    EXPECT_EQ(result.outcome, data::DataMoveResult::Failed);
    EXPECT_EQ(result.table.toStdString(), "分类例表");
    EXPECT_EQ(result.error.toStdString(), duplicateMessage(QStringLiteral("一级编号"), QStringLiteral("A01")).toStdString());
    EXPECT_TRUE(snapshot(dst()) == before) << "the server changed";
}

} // namespace
