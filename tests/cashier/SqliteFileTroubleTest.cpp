// A counter in single-machine mode whose database file is busy with another program, takes no
// writes, or is damaged: the clerk reads the program's own sentence for SQLite's result code,
// SQLite's words go to the log, nothing is written and the list keeps its goods.
#include "CounterFixture.h"

#include "cashier/Cart.h"
#include "cashier/CartScanning.h"
#include "cashier/SaleWriter.h"
#include "data/Transaction.h"
#include "platform/MessageScript.h"
#include "support/LogCapture.h"

#include <QFile>
#include <memory>
#include <string>

using namespace cashier;
using namespace countertest;

namespace {

enum class Trouble { Busy, ReadOnly, Corrupt };

struct TroubleCase {
    const char *name;
    Trouble trouble;
    bool scan; // a scan, or else a sale
    const char *said;
    const char *sqliteWords; // SQLite's own words, which the log holds
};
void PrintTo(const TroubleCase &c, std::ostream *os)
{
    *os << c.name;
}

class SqliteFileTrouble : public ::testing::TestWithParam<TroubleCase> {
protected:
    void SetUp() override
    {
        counter = std::make_unique<Counter>(data::Backend::Sqlite);
        ASSERT_TRUE(counter->ok()) << counter->db.error().toStdString();
        counter->context.receiptPrintFlag = QStringLiteral("假");
        stock = counter->addStock({{QStringLiteral("商品条码"), QStringLiteral("6900000000017")}});
    }
    // Overwrites every page of the file but the first (the schema stays readable, the tables' rows
    // do not), with the file closed by everyone.
    void damageTheFile()
    {
        ASSERT_TRUE(counter->conn().execute(data::Sql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))));
        qint64 page = 0;
        {
            data::RecordSet pageSize(counter->conn());
            ASSERT_TRUE(pageSize.open(data::Sql(QStringLiteral("PRAGMA page_size"))));
            page = pageSize.integer(0);
        }
        counter->conn().close();
        counter->db.connection().close();
        QFile file(counter->db.sqlitePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_GT(file.size(), page);
        ASSERT_TRUE(file.seek(page));
        ASSERT_EQ(file.write(QByteArray(file.size() - page, '\xA5')), file.size() - page);
        file.close();
        ASSERT_TRUE(counter->conn().openSqlite(counter->db.sqlitePath())) << counter->conn().lastError().toStdString();
    }

    std::unique_ptr<Counter> counter;
    qint64 stock = 0;
    Cart cart;
    MessageScript script;
    testsupport::LogCapture log;
};

TEST_P(SqliteFileTrouble, TheClerkReadsTheProgramsSentenceAndTheListKeepsItsGoods)
{
    const TroubleCase c = GetParam();
    cart.append(shirtLine(stock));
    const QList<CartLine> before = cart.lines();
    data::Connection other;
    std::unique_ptr<data::Transaction> held;
    switch (c.trouble) {
    case Trouble::Busy:
        // Another program holds the file's write lock; the counter waits only briefly for it.
        ASSERT_TRUE(counter->conn().execute(data::Sql(QStringLiteral("PRAGMA busy_timeout = 20"))));
        ASSERT_TRUE(counter->db.openAnother(other));
        held = std::make_unique<data::Transaction>(other.transaction());
        ASSERT_TRUE(held->isActive());
        break;
    case Trouble::ReadOnly:
        ASSERT_TRUE(counter->conn().execute(data::Sql(QStringLiteral("PRAGMA query_only = 1"))));
        break;
    case Trouble::Corrupt:
        damageTheFile();
        if (HasFatalFailure())
            return;
        break;
    }
    if (c.scan)
        EXPECT_EQ(scanItemIntoCart(counter->context, cart, QStringLiteral("6900000000017")), -1);
    else
        EXPECT_EQ(writeSale(counter->context, cart, SplitPayment{}, SaleMember{}, QStringLiteral("80"), SaleHooks{}).status,
                  SaleStatus::Failed);
    if (held)
        held->rollback();
    ASSERT_EQ(script.texts().size(), 1) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(script.texts().at(0), QString::fromUtf8(c.said));
    EXPECT_EQ(cart.count(), before.size());
    EXPECT_EQ(cart.lines().at(0).id, before.at(0).id);
    EXPECT_TRUE(log.text().contains(QString::fromUtf8(c.sqliteWords))) << log.text().toStdString();
    if (c.trouble != Trouble::Corrupt) {
        ASSERT_TRUE(counter->conn().execute(data::Sql(QStringLiteral("PRAGMA query_only = 0"))));
        EXPECT_EQ(counter->count(QStringLiteral("销售明细")), 0);
        EXPECT_EQ(counter->text(QStringLiteral("采购入库"), stock, QStringLiteral("数量")), QStringLiteral("5"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Troubles, SqliteFileTrouble,
    ::testing::Values(
        TroubleCase{"SaleOnABusyFile", Trouble::Busy, false,
                    "本单没有保存：另一台电脑此刻正在修改相同的商品或会员，本次操作没有写入任何数据，请再试一次！",
                    "database is locked"},
        TroubleCase{"SaleOnAFileThatTakesNoWrites", Trouble::ReadOnly, false,
                    "本单保存失败，没有写入任何数据，请重试：数据库不能写入（只读或没有权限）", "readonly"},
        TroubleCase{"ScanOnADamagedFile", Trouble::Corrupt, true,
                    "查询库存失败，请检查数据库连接：数据库文件已损坏或不是数据库文件，请用备份恢复数据库", "malformed"}),
    [](const ::testing::TestParamInfo<TroubleCase> &info) { return std::string(info.param.name); });

} // namespace
