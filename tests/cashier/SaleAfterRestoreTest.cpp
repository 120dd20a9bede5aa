// Two workstations on one server: one restores the morning's backup while the other keeps its
// checkout open. The other's next sale finds, at its reconnect, that the database under the shop's
// name is another one: it writes nothing, says why in Chinese, and every later statement is
// refused the same way.
#include "CounterFixture.h"

#include "cashier/Cart.h"
#include "cashier/SaleWriter.h"
#include "data/DatabaseBackup.h"
#include "data/DatabaseRestore.h"
#include "platform/MessageScript.h"

using namespace cashier;
using namespace countertest;

namespace {

TEST(SaleAfterRestore, TheOtherWorkstationsSaleIsRefusedAndNothingIsWritten)
{
    ClockGuard clock;
    Counter second(data::Backend::Postgres); // 二店's workstation
    ASSERT_TRUE(second.ok()) << second.db.error().toStdString();
    second.context.receiptPrintFlag = QStringLiteral("假");
    const qint64 stock = second.addStock({{QStringLiteral("数量"), QStringLiteral("5")}});
    int replacedCalls = 0;
    second.conn().setDatabaseReplacedHandler([&replacedCalls] { ++replacedCalls; });

    const data::BackupResult morning = data::backupDatabase(second.db.serverSettings(), second.db.dir(), QDate(2015, 3, 11));
    ASSERT_TRUE(morning.ok) << morning.error.toStdString();

    Cart cart;
    const auto fill = [&cart, stock] { cart.append(shirtLine(stock)); };
    const auto sell = [&] {
        return writeSale(second.context, cart, SplitPayment{}, SaleMember{}, QStringLiteral("80"), SaleHooks{});
    };
    MessageScript script;
    fill();
    ASSERT_TRUE(sell().written()) << script.texts().join(u'|').toStdString();
    fill(); // the second sale waits in the open checkout

    // 一店 restores the morning's backup.
    const data::RestoreResult restored = data::restoreDatabase(second.db.serverSettings(), morning.file);
    ASSERT_TRUE(restored.ok) << restored.error.toStdString();

    // The loss may show only when the first statement fails: a second try must be refused too.
    script.clear();
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(sell().status, SaleStatus::Failed);
    EXPECT_TRUE(second.conn().databaseReplaced());
    EXPECT_EQ(replacedCalls, 1);
    ASSERT_FALSE(script.texts().isEmpty());
    EXPECT_TRUE(script.texts().constLast().contains(data::DatabaseReplacedText)) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(cart.count(), 1) << "the cart is kept";
    EXPECT_FALSE(second.conn().execute(data::Sql(QStringLiteral("SELECT 1"))));
    EXPECT_EQ(second.conn().lastError(), data::DatabaseReplacedText);

    // The restored database holds the morning's state, and nothing of the refused sale.
    data::Connection look;
    ASSERT_TRUE(second.db.openAnother(look)) << look.lastError().toStdString();
    data::RecordSet rs(look);
    ASSERT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT COUNT(*) FROM 销售明细"))));
    EXPECT_EQ(rs.integer(0), 0);
    ASSERT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT 数量 FROM 采购入库 WHERE id=?"), {stock})));
    EXPECT_EQ(rs.text(0), QStringLiteral("5"));
}

} // namespace
