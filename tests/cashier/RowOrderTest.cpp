// Two workstations on the server meet at the rows they both change, at the very moment where two
// writers that took those rows in opposite orders would wait for each other in a circle (the
// server then ends one of them as a deadlock's victim). A third connection holds one row until both
// wait for a lock; then both operations go through, once each, and the server never had to break
// a deadlock.
#include "CounterFixture.h"

#include "cashier/Cart.h"
#include "cashier/CounterReturn.h"
#include "cashier/SaleWriter.h"
#include "platform/MessageScript.h"
#include "support/LogCapture.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace cashier;
using namespace countertest;

namespace {

class RowOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(14, 5, 9)));
        ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
        day = testsupport::serverDate(c.conn());
    }
    void TearDown() override { Clock::reset(); }

    // Runs work on a workstation of the shop with a connection of its own, in a thread.
    std::thread workstation(std::function<void(AppContext &)> work)
    {
        return std::thread([this, work] {
            AppContext context;
            context.accountRights.前台收银 = AppContext::Granted; // a till's clerk
            if (!c.db.openAnother(context.connection()))
                return;
            context.currentShop = kShop;
            context.currentUserName = QStringLiteral("收银");
            context.currentAccount = QStringLiteral("sy");
            context.runMode = AppContext::NetworkMode;
            context.shopSettings.销售 = QStringLiteral("2");
            context.shopSettings.抵扣值 = QStringLiteral("100");
            work(context);
            context.connection().close();
        });
    }
    // A third connection holds the row locked.
    void hold(const QString &table, qint64 id)
    {
        ASSERT_TRUE(c.db.openAnother(holder));
        holding = std::make_unique<data::Transaction>(holder.transaction());
        data::RecordSet rs(holder);
        ASSERT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT id FROM ") + holder.dialect().quoteTable(table)
                                          + QStringLiteral(" WHERE id = ? FOR UPDATE"),
                                      {id})));
        ASSERT_EQ(rs.rowCount(), 1);
    }
    // True once `count` transactions of the database wait for a lock.
    bool waiting(int count)
    {
        for (long poll = 0; poll < 1000000; ++poll)
            if (testsupport::TestDatabase::waitingForLocks(c.conn()) >= count)
                return true;
        return false;
    }
    qint64 lastId(const QString &table)
    {
        data::RecordSet rs(c.conn());
        rs.open(data::Sql(QStringLiteral("SELECT max(id) AS m FROM ") + c.conn().dialect().quoteTable(table)));
        return rs.integer(QStringLiteral("m"));
    }
    static CartLine lineOf(qint64 stock, const QString &styleNo, const QString &card = QString())
    {
        CartLine line;
        line.id = QString::number(stock);
        line.款号 = styleNo;
        line.商品名称 = QStringLiteral("衬衫");
        line.数量 = QStringLiteral("1");
        line.吊牌价 = QStringLiteral("80");
        line.金额 = QStringLiteral("80");
        line.结付 = kPayCash;
        line.会员卡号 = card;
        return line;
    }

    Counter c{data::Backend::Postgres};
    QString day; // today by the server's clock, as the workstations date their sales
    data::Connection holder;
    std::unique_ptr<data::Transaction> holding;
    testsupport::LogCapture log;
    MessageScript script;
};

// The return lowers the month's ranking row and puts the unit back into its stock row; the sale
// takes the unit from that stock row and counts it on that ranking row. The ranking row is held:
// the return comes first to it and waits there, the sale after it.
TEST_F(RowOrder, AReturnAndASaleOfOneItemBothGoThrough)
{
    const qint64 stock = c.addStock({{QStringLiteral("数量"), QStringLiteral("10")}, {QStringLiteral("已售"), QStringLiteral("3")}});
    c.insert(QStringLiteral("会员管理"), {{QStringLiteral("会员卡号"), QStringLiteral("V1")},
                                      {QStringLiteral("积分"), QStringLiteral("100")},
                                      {QStringLiteral("消费金额"), QStringLiteral("1000")},
                                      {QStringLiteral("会员储值"), QStringLiteral("50")},
                                      {QStringLiteral("所属店铺"), kShop}});
    const qint64 member = lastId(QStringLiteral("会员管理"));
    c.insert(QStringLiteral("销售明细"),
             {{QStringLiteral("小票单号"), QStringLiteral("R1")}, {QStringLiteral("款号"), QStringLiteral("1001")},
              {QStringLiteral("颜色"), QStringLiteral("白")},      {QStringLiteral("尺码"), QStringLiteral("M")},
              {QStringLiteral("数量"), QStringLiteral("1")},       {QStringLiteral("金额"), QStringLiteral("80")},
              {QStringLiteral("现金"), QStringLiteral("80")},      {QStringLiteral("会员编号"), QStringLiteral("V1")},
              {QStringLiteral("结付方式"), kPayCash},             {QStringLiteral("销售日期"), day},
              {QStringLiteral("所属店铺"), kShop}});
    const qint64 sold = lastId(QStringLiteral("销售明细"));
    c.insert(QStringLiteral("销量排行"), {{QStringLiteral("款号"), QStringLiteral("1001")},
                                      {QStringLiteral("当月时间"), day.left(8)},
                                      {QStringLiteral("已售数量"), QStringLiteral("5")},
                                      {QStringLiteral("所属店铺"), kShop}});
    hold(QStringLiteral("销量排行"), lastId(QStringLiteral("销量排行")));

    ReturnStatus returned = ReturnStatus::Failed;
    std::thread returner = workstation([&](AppContext &context) { returned = applyCounterReturn(context, sold, false).status; });
    EXPECT_TRUE(waiting(1)) << "the return never waited";
    std::atomic<bool> written{false};
    std::thread seller = workstation([&](AppContext &context) {
        Cart cart;
        cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("V1")));
        SaleMember buyer;
        buyer.会员卡号 = QStringLiteral("V1");
        buyer.id = member;
        buyer.会员积分 = buyer.积分AsRead = QStringLiteral("100");
        buyer.消费金额AsRead = QStringLiteral("1000");
        written = writeSale(context, cart, SplitPayment{}, buyer, QStringLiteral("80"), SaleHooks{}).written();
    });
    EXPECT_TRUE(waiting(2)) << "the sale never waited";
    EXPECT_TRUE(holding->commit());
    returner.join();
    seller.join();

    EXPECT_EQ(returned, ReturnStatus::Whole);
    EXPECT_TRUE(written);
    EXPECT_FALSE(log.text().contains(QStringLiteral("deadlock"))) << log.text().toStdString();
    EXPECT_EQ(c.text(QStringLiteral("采购入库"), stock, QStringLiteral("数量")), QStringLiteral("10"));
    EXPECT_EQ(c.text(QStringLiteral("采购入库"), stock, QStringLiteral("已售")), QStringLiteral("3"));
    EXPECT_EQ(c.rows(QStringLiteral("销量排行")).value(0).value(QStringLiteral("已售数量")), QStringLiteral("5"));
    EXPECT_EQ(c.text(QStringLiteral("会员管理"), member, QStringLiteral("积分")), QStringLiteral("100"));
    EXPECT_EQ(c.text(QStringLiteral("会员管理"), member, QStringLiteral("消费金额")), QStringLiteral("1000"));
    EXPECT_EQ(c.count(QStringLiteral("销售明细")), 1); // the return deleted its line; the sale wrote one
    EXPECT_EQ(c.count(QStringLiteral("退货管理")), 1);
}

// Two carts hold the same two items in opposite orders. The lower stock row is held: the first
// sale waits for it, the second after it.
TEST_F(RowOrder, TwoSalesOfTheSameTwoRowsInOppositeOrdersBothGoThrough)
{
    const qint64 low = c.addStock({{QStringLiteral("数量"), QStringLiteral("10")}});
    const qint64 high = c.addStock({{QStringLiteral("款号"), QStringLiteral("1002")}, {QStringLiteral("数量"), QStringLiteral("10")}});
    hold(QStringLiteral("采购入库"), low);

    std::atomic<int> written{0};
    const auto sell = [&](QList<CartLine> lines) {
        return [&written, lines](AppContext &context) {
            Cart cart;
            for (const CartLine &line : lines)
                cart.append(line);
            if (writeSale(context, cart, SplitPayment{}, SaleMember{}, QStringLiteral("160"), SaleHooks{}).written())
                ++written;
        };
    };
    std::thread first = workstation(sell({lineOf(low, QStringLiteral("1001")), lineOf(high, QStringLiteral("1002"))}));
    EXPECT_TRUE(waiting(1)) << "the first sale never waited";
    std::thread second = workstation(sell({lineOf(high, QStringLiteral("1002")), lineOf(low, QStringLiteral("1001"))}));
    EXPECT_TRUE(waiting(2)) << "the second sale never waited";
    EXPECT_TRUE(holding->commit());
    first.join();
    second.join();

    EXPECT_EQ(written, 2);
    EXPECT_FALSE(log.text().contains(QStringLiteral("deadlock"))) << log.text().toStdString();
    for (const qint64 row : {low, high}) {
        EXPECT_EQ(c.text(QStringLiteral("采购入库"), row, QStringLiteral("数量")), QStringLiteral("8"));
        EXPECT_EQ(c.text(QStringLiteral("采购入库"), row, QStringLiteral("已售")), QStringLiteral("2"));
    }
    EXPECT_EQ(c.count(QStringLiteral("销售明细")), 4);
}

} // namespace
