// A member's sale taken back at the counter when the sharing setting changed in between, or when
// her card is held by members of several shops: the member the sale charged gets back what she
// paid, no other member's figures change, and when the member cannot be told nothing is written
// until the cashier agrees. Sold and returned with the counter's own checkout and return code.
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

struct PayingMemberCase {
    const char *name;
    const char16_t *sharingAtSale, *sharingAtReturn;
    QStringList holders;         // shops whose member holds C1 (the first is the oldest)
    const char16_t *charged;     // the shop whose member the sale charges
    bool told;                   // the return can tell the member
};
void PrintTo(const PayingMemberCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReturnToPayingMember : public ::testing::TestWithParam<std::tuple<data::Backend, PayingMemberCase>> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
        Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(14, 5, 9)));
        c.context.shopSettings.销售 = QStringLiteral("0");
        c.context.shopSettings.抵扣值 = QStringLiteral("10");
        c.context.shopSettings.积分值 = QStringLiteral("100");
        stock = c.addStock({{QStringLiteral("吊牌价"), QStringLiteral("100")}, {QStringLiteral("折扣"), QStringLiteral("1")}});
    }
    qint64 addMember(const QString &shop)
    {
        c.insert(kMembers, {{QStringLiteral("会员卡号"), QStringLiteral("C1")},
                            {QStringLiteral("积分"), QStringLiteral("0")},
                            {QStringLiteral("消费金额"), QStringLiteral("0")},
                            {QStringLiteral("会员储值"), QStringLiteral("150")},
                            {QStringLiteral("所属店铺"), shop}});
        return c.rows(kMembers).constLast().value(QStringLiteral("id")).toLongLong();
    }
    // An item of 100 bought with the card C1, paid wholly from stored value.
    SaleResult sell()
    {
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
        state.setText(F::会员卡号x, QStringLiteral("C1"));
        state.selectSplitPayment();
        state.setText(F::储值, QStringLiteral("100"));
        state.setText(F::现金, QStringLiteral("0"));
        EXPECT_EQ(state.text(F::实收款), QStringLiteral("100"));
        return confirmCheckout(c.context, cart, state.saleRequest(), SaleHooks{});
    }
    // 会员储值, 积分, 消费金额 of a member.
    QStringList figures(qint64 id)
    {
        return {c.text(kMembers, id, QStringLiteral("会员储值")), c.text(kMembers, id, QStringLiteral("积分")),
                c.text(kMembers, id, QStringLiteral("消费金额"))};
    }

    ClockGuard clock;
    Counter c{std::get<0>(GetParam())};
    MessageScript script;
    qint64 stock = 0;
};

TEST_P(ReturnToPayingMember, SheGetsBackWhatSheUsedAndNoOtherMemberChanges)
{
    const PayingMemberCase t = std::get<1>(GetParam());
    c.context.shopSettings.会员共享 = QString::fromUtf16(t.sharingAtSale);
    QMap<qint64, QString> shopOf;
    for (const QString &shop : t.holders)
        shopOf.insert(addMember(shop), shop);
    const SaleResult sale = sell();
    ASSERT_TRUE(sale.written()) << script.texts().join(u'|').toStdString();
    const QStringList before{"150", "0", "0"};
    const QStringList charged{"50", "100", "100"};
    for (auto it = shopOf.cbegin(); it != shopOf.cend(); ++it)
        ASSERT_EQ(figures(it.key()), it.value() == QString::fromUtf16(t.charged) ? charged : before) << it.value().toStdString();

    c.context.shopSettings.会员共享 = QString::fromUtf16(t.sharingAtReturn);
    const qint64 line = c.rows(QStringLiteral("销售明细")).value(0).value(QStringLiteral("id")).toLongLong();

    ReturnResult result = applyCounterReturn(c.context, line, false);
    if (!t.told) {
        // Nothing written before the cashier agrees; then no member changes.
        ASSERT_EQ(result.status, ReturnStatus::MemberUnknown);
        EXPECT_TRUE(result.memberQuestion.contains(QStringLiteral("储值 100 元"))) << result.memberQuestion.toStdString();
        EXPECT_EQ(c.count(QStringLiteral("销售明细")), 1);
        EXPECT_EQ(c.count(QStringLiteral("退货管理")), 0);
        EXPECT_EQ(c.text(QStringLiteral("采购入库"), stock, QStringLiteral("数量")), QStringLiteral("4"));
        result = applyCounterReturn(c.context, line, false, true);
    }
    ASSERT_EQ(result.status, ReturnStatus::Whole);
    EXPECT_EQ(c.count(QStringLiteral("销售明细")), 0);
    for (auto it = shopOf.cbegin(); it != shopOf.cend(); ++it) {
        const bool payer = it.value() == QString::fromUtf16(t.charged);
        EXPECT_EQ(figures(it.key()), payer && !t.told ? charged : before) << it.value().toStdString();
    }
}

const PayingMemberCase kCases[] = {
    {"B's member at A while A shares; A stops sharing", u"真", u"假", {"B店"}, u"B店", true},
    {"A has its own C1 too (B's is older); A stops sharing", u"真", u"假", {"B店", "A店"}, u"A店", true},
    {"A's own member, sharing never on", u"假", u"假", {"A店"}, u"A店", true},
    {"A's own member, sharing on all along, B holds the card too", u"真", u"真", {"B店", "A店"}, u"A店", true},
    {"the card is held in two other shops", u"真", u"真", {"B店", "C店"}, u"B店", false},
};

INSTANTIATE_TEST_SUITE_P(Backends, ReturnToPayingMember,
                         ::testing::Combine(::testing::Values(data::Backend::Sqlite, data::Backend::Postgres),
                                            ::testing::ValuesIn(kCases)));

} // namespace
