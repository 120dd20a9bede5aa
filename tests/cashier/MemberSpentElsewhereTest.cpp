// On the server: the checkout read a member's stored value and points when her card was typed; while
// the sale is being written, another till of the shop is spending them (its transaction holds her
// row). The sale waits for that till, then finds she no longer holds what it takes: it is refused
// whole, says what she holds now, and keeps the cart. Nothing is overdrawn.
#include "CounterFixture.h"

#include "cashier/Cart.h"
#include "cashier/SaleWriter.h"
#include "platform/MessageScript.h"

#include <atomic>
#include <thread>

using namespace cashier;
using namespace countertest;

namespace {

// Sessions of this database waiting for another transaction's lock.
bool waitingForLock(data::Connection &connection)
{
    data::RecordSet rs(connection);
    for (long poll = 0; poll < 200000; ++poll)
        if (rs.open(data::Sql(QStringLiteral("SELECT COUNT(*) AS n FROM pg_stat_activity "
                                             "WHERE datname = current_database() AND wait_event_type = 'Lock'")))
            && rs.integer(QStringLiteral("n")) >= 1)
            return true;
    return false;
}

struct SpentCase {
    const char *name;
    const char *column, *now;                  // what the other till leaves her
    const char *storedLeft, *pointsLeft;       // 会员储值x and 会员积分x of this till's checkout
    const char *message;
};

TEST(MemberSpentElsewhere, TheSaleWaitsThenIsRefusedWithHerFiguresNow)
{
    const SpentCase cases[] = {
        {"stored value", "会员储值", "50", "400.1", "2120",
         "会员储值不足：该会员现在的储值为【50】，本单储值支付【99.9】，本单没有保存。\r\n储值可能已在其他收银台使用，请重新输入会员卡号后再结算。"},
        {"points", "积分", "70", "500", "20",
         "会员积分不足：该会员现在的积分为【70】，本单积分抵扣需要【2100】分（积分低于100分不能使用），本单没有保存。\r\n积分可能已在其他收银台使用，请重新输入会员卡号后再结算。"},
    };
    for (const SpentCase &k : cases) {
        SCOPED_TRACE(k.name);
        ClockGuard clock;
        Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(14, 5, 9)));
        Counter c{data::Backend::Postgres};
        ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
        MessageScript script;
        const qint64 stock = c.addStock({{QStringLiteral("数量"), QStringLiteral("1")}});
        c.insert(QStringLiteral("会员管理"), {{QStringLiteral("会员卡号"), QStringLiteral("V1")},
                                          {QStringLiteral("会员储值"), QStringLiteral("500")},
                                          {QStringLiteral("积分"), QStringLiteral("2120")},
                                          {QStringLiteral("消费金额"), QStringLiteral("0")},
                                          {QStringLiteral("所属店铺"), kShop}});
        const qint64 memberId = c.rows(QStringLiteral("会员管理")).value(0).value(QStringLiteral("id")).toLongLong();

        // The other till's sale: her row changed, not yet committed.
        data::Connection other;
        ASSERT_TRUE(c.db.openAnother(other));
        data::Transaction spending = other.transaction();
        ASSERT_TRUE(spending.isActive());
        ASSERT_TRUE(other.execute(data::buildUpdateSql(other.dialect(), QStringLiteral("会员管理"),
                                                       data::Pairs{{QString::fromUtf8(k.column), QString::fromUtf8(k.now)}},
                                                       data::eq(QStringLiteral("id"), memberId), true)));

        SaleResult result;
        Cart cart;
        std::thread till([&] {
            AppContext context;
            context.accountRights.前台收银 = AppContext::Granted; // a till's clerk
            if (!c.db.openAnother(context.connection()))
                return;
            context.currentShop = kShop;
            context.currentUserName = QStringLiteral("站");
            context.runMode = AppContext::NetworkMode;
            context.shopSettings.积分值 = QStringLiteral("100");
            CartLine line;
            line.id = QString::number(stock);
            line.款号 = QStringLiteral("1001");
            line.商品名称 = QStringLiteral("衬衫");
            line.数量 = QStringLiteral("1");
            line.金额 = QStringLiteral("100");
            line.结付 = kPayOther;
            cart.append(line);
            SaleRequest request;
            request.payable = request.received = QStringLiteral("100");
            request.member.会员卡号 = QStringLiteral("V1");
            request.member.id = memberId;
            request.member.储值AsRead = QStringLiteral("500");
            request.member.会员储值 = QString::fromUtf8(k.storedLeft);
            request.member.积分AsRead = QStringLiteral("2120");
            request.member.会员积分 = QString::fromUtf8(k.pointsLeft);
            request.member.消费金额AsRead = QStringLiteral("0");
            result = confirmCheckout(context, cart, request, SaleHooks{});
            context.connection().close();
        });
        const bool waited = waitingForLock(c.conn());
        EXPECT_TRUE(waited) << "the sale never waited for the other till";
        EXPECT_TRUE(spending.commit());
        till.join();

        EXPECT_EQ(result.status, SaleStatus::Refused);
        EXPECT_EQ(result.message, QString::fromUtf8(k.message));
        const auto member = c.rows(QStringLiteral("会员管理")).value(0);
        EXPECT_EQ(member.value(QString::fromUtf8(k.column)), QString::fromUtf8(k.now));
        EXPECT_EQ(c.count(QStringLiteral("销售明细")), 0);
        EXPECT_EQ(c.count(QStringLiteral("销量排行")), 0);
        EXPECT_EQ(c.text(QStringLiteral("采购入库"), stock, QStringLiteral("数量")), QStringLiteral("1"));
        EXPECT_EQ(cart.count(), 1);
        other.close();
    }
}

} // namespace
