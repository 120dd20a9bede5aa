// On the server, a transfer and a sale at another workstation of the same shop meet at the source
// row: the statement that lowers the source changes it only while it holds the units, so a unit
// sold meanwhile is never sent away as well.
#include "StockFixture.h"

#include "stock/StockTransfer.h"

#include <thread>

using namespace stock;

namespace {

class TransferRace : public stocktest::StockFixture {
protected:
    data::Backend backendUnderTest() const override { return data::Backend::Postgres; }
    void SetUp() override
    {
        StockFixture::SetUp();
        exec(QStringLiteral("INSERT INTO \"店铺名\" (店名) VALUES ('A'), ('B')"));
    }
    // A transfer from a workstation of shop A with its own connection, in a thread.
    std::thread transferring(qint64 source, const QString &quantity, TransferResult *result)
    {
        return std::thread([this, source, quantity, result] {
            AppContext other;
            if (!database->openAnother(other.connection()))
                return;
            other.runMode = AppContext::NetworkMode;
            other.currentShop = QStringLiteral("A");
            other.currentUserName = QStringLiteral("李四");
            *result = transferStockToShop(other, source, quantity, QStringLiteral("B"));
            other.connection().close();
        });
    }
    bool waiting()
    {
        for (long poll = 0; poll < 1000000; ++poll)
            if (testsupport::TestDatabase::waitingForLocks(db()) >= 1)
                return true;
        return false;
    }
};

// The till sells the last unit and holds its commit while the transfer of that unit waits for the
// row; then the till commits. The transfer is refused with its own text and writes nothing.
TEST_F(TransferRace, TheLastUnitSoldWhileTheTransferWaitsIsNotSentToo)
{
    const qint64 source = stockRow(QStringLiteral("A"), QStringLiteral("衬衫"), QStringLiteral("1")).toLongLong();
    data::Connection till;
    ASSERT_TRUE(database->openAnother(till));
    data::Transaction sale = till.transaction();
    ASSERT_TRUE(till.execute(data::Sql(QStringLiteral("UPDATE \"采购入库\" SET ") + till.dialect().increment(QStringLiteral("数量"))
                                           + QStringLiteral(",") + till.dialect().increment(QStringLiteral("已售"))
                                           + QStringLiteral(" WHERE id = ?"),
                                       {-1, 1, source})));

    TransferResult result;
    result.ok = true;
    std::thread transfer = transferring(source, QStringLiteral("1"), &result);
    EXPECT_TRUE(waiting()) << "the transfer never waited for the till";
    EXPECT_TRUE(sale.commit());
    transfer.join();

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, transfertexts::TooMany);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM \"采购入库\" ORDER BY id"), {"所属店铺", "数量", "已售"}),
              QStringList{QStringLiteral("A|0|1")});
    EXPECT_EQ(count(QStringLiteral("调拨记录")), 0);
}

// The two stock rows of a transfer are taken by id ascending, whichever of them is the source.
TEST_F(TransferRace, OntoAnOlderOrANewerRowOfTheReceiver)
{
    const qint64 olderReceiver = stockRow(QStringLiteral("B"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("0"),
                                          QStringLiteral("甲"), QStringLiteral("S1")).toLongLong();
    const qint64 source1 = stockRow(QStringLiteral("A"), QStringLiteral("衬衫"), QStringLiteral("5")).toLongLong();
    const qint64 source2 = stockRow(QStringLiteral("A"), QStringLiteral("裤子"), QStringLiteral("5"), QStringLiteral("0"),
                                    QStringLiteral("甲"), QStringLiteral("S2")).toLongLong();
    const qint64 newerReceiver = stockRow(QStringLiteral("B"), QStringLiteral("裤子"), QStringLiteral("1"), QStringLiteral("0"),
                                          QStringLiteral("甲"), QStringLiteral("S2")).toLongLong();
    for (const qint64 source : {source1, source2}) {
        const TransferResult result = transferStockToShop(ctx(), source, QStringLiteral("2"), QStringLiteral("B"));
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(result.sourceQuantity, QStringLiteral("3"));
    }
    for (const qint64 receiver : {olderReceiver, newerReceiver})
        EXPECT_EQ(rows(QStringLiteral("SELECT 数量 FROM \"采购入库\" WHERE id = ?"), {"数量"}, {receiver}),
                  QStringList{QStringLiteral("3")});
    EXPECT_EQ(count(QStringLiteral("采购入库")), 4);
}

} // namespace
