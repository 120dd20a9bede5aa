// A sale paid by another shop's member taken back after the selling shop (and a second one) gave
// the same card to a member of their own: a member who opened her card after the sale's day never
// gets what the sale used; when the day cannot tell the payer, the cashier is asked before anything
// is written; a member of the shop who opened her card on an earlier day is still found first.
// Stored dates come padded or not ("2026-9-3"), and are compared as days.
#include "CounterFixture.h"

#include "cashier/Cart.h"
#include "cashier/CheckoutState.h"
#include "cashier/CounterReturn.h"
#include "cashier/MemberPricing.h"
#include "cashier/SaleWriter.h"
#include "platform/MessageScript.h"

using namespace cashier;
using namespace countertest;
using F = CheckoutField;

namespace {

const QString kMembers = QStringLiteral("会员管理");
const QString kSales = QStringLiteral("销售明细");
const QString kSellingShop = QStringLiteral("一店");

struct LateTwinCase {
    const char *name;
    const char16_t *saleDate;    // the sale's 销售日期 as stored
    const char16_t *ownOpened;   // 开卡日期 of 一店's own 8888
    bool ownAtSale;              // 一店's 8888 existed at the sale (and so paid it)
    const char16_t *payer;       // the shop whose member gets the unit back; nullptr: the cashier is asked
};
void PrintTo(const LateTwinCase &c, std::ostream *os)
{
    *os << c.name;
}

class LateTwinMemberReturn : public ::testing::TestWithParam<std::tuple<data::Backend, LateTwinCase>> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
        c.context.currentShop = kSellingShop;
        c.context.shopSettings.销售 = QStringLiteral("2");
        c.context.shopSettings.抵扣值 = QStringLiteral("10");
        c.context.shopSettings.积分值 = QStringLiteral("100");
        stock = c.addStock({{QStringLiteral("吊牌价"), QStringLiteral("100")},
                            {QStringLiteral("折扣"), QStringLiteral("1")},
                            {QStringLiteral("所属店铺"), kSellingShop}});
    }
    qint64 addMember(const QString &shop, const QString &opened)
    {
        c.insert(kMembers, {{QStringLiteral("会员卡号"), QStringLiteral("8888")},
                            {QStringLiteral("积分"), QStringLiteral("500")},
                            {QStringLiteral("消费金额"), QStringLiteral("0")},
                            {QStringLiteral("会员储值"), QStringLiteral("150")},
                            {QStringLiteral("开卡日期"), opened},
                            {QStringLiteral("所属店铺"), shop}});
        return c.rows(kMembers).constLast().value(QStringLiteral("id")).toLongLong();
    }
    // An item of 100 bought with the card 8888 while 一店 shares its members: 50 in points, 50 from
    // stored value.
    SaleResult sell()
    {
        c.context.shopSettings.会员共享 = QStringLiteral("真");
        Cart cart;
        CheckoutState state(cart);
        MemberPricing pricing(c.context, state);
        state.memberCardChanged = [&pricing] { pricing.applyMemberCard(); };
        CartLine line = shirtLine(stock);
        line.折扣 = QStringLiteral("1");
        line.金额 = QStringLiteral("100");
        cart.append(line);
        computeCartTotals(cart);
        state.open(cart.totals, false);
        state.setText(F::会员卡号x, QStringLiteral("8888"));
        state.selectSplitPayment();
        pricing.useMemberPoints();
        state.setText(F::储值, QStringLiteral("50"));
        state.setText(F::现金, QStringLiteral("0"));
        EXPECT_EQ(state.text(F::积分编辑框), QStringLiteral("50"));
        EXPECT_EQ(state.text(F::实收款), QStringLiteral("100"));
        return confirmCheckout(c.context, cart, state.saleRequest(), SaleHooks{});
    }
    // 会员储值, 积分, 消费金额 of a member.
    QStringList figures(qint64 id)
    {
        return {c.text(kMembers, id, QStringLiteral("会员储值")), c.text(kMembers, id, QStringLiteral("积分")),
                c.text(kMembers, id, QStringLiteral("消费金额"))};
    }

    Counter c{std::get<0>(GetParam())};
    MessageScript script;
    qint64 stock = 0;
};

TEST_P(LateTwinMemberReturn, NoMemberWhoJoinedAfterTheSaleIsTakenForThePayer)
{
    const LateTwinCase t = std::get<1>(GetParam());
    const QStringList before{"150", "500", "0"};
    QMap<qint64, QString> shopOf;
    shopOf.insert(addMember(QStringLiteral("三店"), QStringLiteral("2026-1-5")), QStringLiteral("三店"));
    if (t.ownAtSale)
        shopOf.insert(addMember(kSellingShop, QString::fromUtf16(t.ownOpened)), kSellingShop);
    ASSERT_TRUE(sell().written()) << script.texts().join(u'|').toStdString();
    const QString paidBy = t.ownAtSale ? kSellingShop : QStringLiteral("三店");
    QMap<qint64, QStringList> afterSale;
    for (auto it = shopOf.cbegin(); it != shopOf.cend(); ++it) {
        afterSale.insert(it.key(), figures(it.key()));
        ASSERT_EQ(afterSale.value(it.key()) == before, it.value() != paidBy) << it.value().toStdString();
    }
    // The sale's day as the case stores it; then the late twins: 二店's, and 一店's own, sharing off.
    ASSERT_TRUE(c.conn().execute(data::buildUpdateSql(c.conn().dialect(), kSales,
                                                      data::Pairs{{QStringLiteral("销售日期"), QString::fromUtf16(t.saleDate)}},
                                                      data::Sql(), false)));
    shopOf.insert(addMember(QStringLiteral("二店"), QStringLiteral("2026-9-30")), QStringLiteral("二店"));
    if (!t.ownAtSale)
        shopOf.insert(addMember(kSellingShop, QString::fromUtf16(t.ownOpened)), kSellingShop);
    for (auto it = shopOf.cbegin(); it != shopOf.cend(); ++it)
        afterSale.insert(it.key(), figures(it.key()));
    c.context.shopSettings.会员共享 = QStringLiteral("假");
    const qint64 line = c.rows(kSales).value(0).value(QStringLiteral("id")).toLongLong();

    ReturnResult result = applyCounterReturn(c.context, line, false);
    if (!t.payer) {
        ASSERT_EQ(result.status, ReturnStatus::MemberUnknown);
        EXPECT_TRUE(result.memberQuestion.contains(QStringLiteral("储值 50 元和积分 500 分")))
            << result.memberQuestion.toStdString();
        EXPECT_EQ(c.count(kSales), 1);
        EXPECT_EQ(c.count(QStringLiteral("退货管理")), 0);
        for (auto it = shopOf.cbegin(); it != shopOf.cend(); ++it)
            EXPECT_EQ(figures(it.key()), afterSale.value(it.key())) << it.value().toStdString();
        result = applyCounterReturn(c.context, line, false, true);
    }
    ASSERT_EQ(result.status, ReturnStatus::Whole);
    EXPECT_EQ(c.count(kSales), 0);
    for (auto it = shopOf.cbegin(); it != shopOf.cend(); ++it) {
        const bool payer = t.payer && it.value() == QString::fromUtf16(t.payer);
        EXPECT_EQ(figures(it.key()), payer ? before : afterSale.value(it.key())) << it.value().toStdString();
    }
}

const LateTwinCase kCases[] = {
    {"一店's own twin opened after the sale", u"2026-09-25", u"2026-10-2", false, u"三店"},
    {"the same, the sale's day stored unpadded", u"2026-9-25", u"2026-10-2", false, u"三店"},
    {"一店's own twin opened on the sale's day", u"2026-09-25", u"2026-9-25", false, nullptr},
    {"一店's own member opened on an earlier day", u"2026-09-25", u"2026-9-3", true, u"一店"},
};

INSTANTIATE_TEST_SUITE_P(Backends, LateTwinMemberReturn,
                         ::testing::Combine(::testing::Values(data::Backend::Sqlite, data::Backend::Postgres),
                                            ::testing::ValuesIn(kCases)));

} // namespace
