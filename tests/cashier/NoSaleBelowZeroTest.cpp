// The amount due never goes below 0 at the checkout: a promotion pair stored before reductions were
// checked (满50减200) takes a sale of 100 to 0, the sale stores lines of 0 and leaves the member's
// points and spending as they were; a typed negative amount due is refused at the field.
#include "CounterFixture.h"

#include "cashier/Cart.h"
#include "cashier/CheckoutState.h"
#include "cashier/MemberPricing.h"
#include "cashier/PayableOverride.h"
#include "cashier/SaleWriter.h"
#include "platform/MessageScript.h"
#include "platform/NumberText.h"

using namespace cashier;
using namespace countertest;
using F = CheckoutField;

namespace {

class NoSaleBelowZero : public ::testing::TestWithParam<data::Backend> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
        // The clock is fixed so that the promotion's last day and the sale's stored time do not
        // depend on when the test runs; TearDown resets it.
        Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(14, 5, 9)));
        // The context's date parts are set by hand to the same day as the fixed clock, 2015-03-11
        // at 14:05.
        c.context.today = {QStringLiteral("2015"), QStringLiteral("03"), QStringLiteral("11"), QStringLiteral("14"),
                           QStringLiteral("5")};
        c.context.shopSettings.满就送 = QStringLiteral("真");
        // With 升级模式 and 折上折 off, the member card changes no line price and only goes onto the
        // lines, so the totals stay at the tag prices.
        c.context.shopSettings.积分模式 = QStringLiteral("真"); // points mode: the card only goes on the lines
        c.context.shopSettings.升级模式 = QStringLiteral("假");
        c.context.shopSettings.折上折 = QStringLiteral("假");
        c.context.discountScheme.自由优惠 = QStringLiteral("真");
        c.insert(QStringLiteral("会员管理"), {{QStringLiteral("会员卡号"), QStringLiteral("V1")},
                                          {QStringLiteral("积分"), QStringLiteral("500")},
                                          {QStringLiteral("消费金额"), QStringLiteral("0")},
                                          {QStringLiteral("会员储值"), QStringLiteral("0")},
                                          {QStringLiteral("所属店铺"), kShop}});
        // Two items at 60 and 40 with discount 1 give a cart of exactly 100, which is the figure
        // the promotion is tested against.
        for (const char *tag : {"60", "40"}) {
            const qint64 id = c.addStock({{QStringLiteral("吊牌价"), QString::fromUtf8(tag)}, {QStringLiteral("折扣"), QStringLiteral("1")}});
            CartLine line;
            line.id = QString::number(id);
            line.款号 = QStringLiteral("1001");
            line.商品名称 = QStringLiteral("衬衫");
            line.数量 = QStringLiteral("1");
            line.吊牌价 = line.金额 = QString::fromUtf8(tag);
            line.折扣 = QStringLiteral("1");
            line.结付 = kPayCash;
            cart.append(line);
        }
        // The totals must be computed before state.open, which reads cart.totals for the opening
        // amount due.
        computeCartTotals(cart);
        // The hooks pass state changes on: a new card makes pricing reprice the cart, and a new
        // amount due makes the override spread it over the lines.
        state.memberCardChanged = [this] { pricing.applyMemberCard(); };
        state.payableChanged = [this] { override.applyPayableOverride(); };
        state.open(cart.totals, true);
    }
    void TearDown() override { Clock::reset(); }

    // The members are built in the order they are declared: state needs cart, pricing needs the
    // context and state, and override needs all of them, so this order must be kept.
    Counter c{GetParam()};
    MessageScript script;
    Cart cart;
    CheckoutState state{cart};
    MemberPricing pricing{c.context, state};
    PayableOverride override{c.context, state, pricing, cart};
};

TEST_P(NoSaleBelowZero, AnOldPairAboveItsThresholdTakesTheSaleToZero)
{
    // Stored by an older release, which did not compare the pair.
    QString error;
    // storeAsIs writes the pair without comparing it, so 满50减200 is stored even though its
    // reduction is larger than its threshold.
    ASSERT_TRUE(testsupport::TestDatabase::storeAsIs(c.conn(), QStringLiteral("满额促销"),
                                                     {{QStringLiteral("满"), QStringLiteral("50")},
                                                      {QStringLiteral("送"), QStringLiteral("200")},
                                                      {QStringLiteral("截止时间"), QStringLiteral("2099-12-31")},
                                                      {QStringLiteral("所属店铺"), kShop}},
                                                     &error))
        << error.toStdString();
    state.setText(F::会员卡号x, QStringLiteral("V1"));
    ASSERT_TRUE(override.checkActivePromotion());
    // The cart of 100 exceeds 50, so this pair applies; 100 − 200 would be −100, so the amount due
    // stops at 0 and 优惠 takes the whole 100.
    ASSERT_TRUE(override.applyPromotionAtCheckout());
    EXPECT_EQ(state.text(F::应付款), QStringLiteral("0"));
    EXPECT_EQ(state.text(F::实收款), QStringLiteral("0"));
    EXPECT_EQ(state.text(F::优惠), QStringLiteral("100"));
    for (const CartLine &line : cart.lines())
        EXPECT_GE(textToNumber(line.金额), 0.0) << line.金额.toStdString();

    // The request is taken from the checkout state, so it carries the clamped amount due of 0.
    const SaleResult sale = confirmCheckout(c.context, cart, state.saleRequest(), SaleHooks{});
    ASSERT_TRUE(sale.written()) << script.texts().join(u'|').toStdString();
    for (const auto &line : c.rows(QStringLiteral("销售明细")))
        EXPECT_EQ(textToNumber(line.value(QStringLiteral("金额"))), 0.0) << line.value(QStringLiteral("金额")).toStdString();
    const auto member = c.rows(QStringLiteral("会员管理")).value(0);
    // A sale of 0 leaves her points at 500 and her spending at 0.
    EXPECT_EQ(member.value(QStringLiteral("积分")), QStringLiteral("500"));
    EXPECT_EQ(member.value(QStringLiteral("消费金额")), QStringLiteral("0"));
}

TEST_P(NoSaleBelowZero, ATypedNegativeAmountDueIsRefused)
{
    // A key "-" typed over the selected amount, and a pasted "-50".
    EXPECT_FALSE(state.acceptTyping(F::应付款, QStringLiteral("100"), 0, 3, QStringLiteral("-")));
    EXPECT_FALSE(state.acceptEdit(F::应付款, QStringLiteral("-50")));
    // Each of the two refused attempts shows the refusal message once, and the amount stays at
    // 100.
    EXPECT_EQ(script.texts(), (QStringList{kNegativePayableRefused, kNegativePayableRefused}));
    EXPECT_EQ(state.text(F::应付款), QStringLiteral("100"));
    // A positive value is still accepted after the refusals.
    EXPECT_TRUE(state.acceptEdit(F::应付款, QStringLiteral("50")));
}

// Every test in this suite runs once against each database backend.
SHOPDESK_BOTH_BACKENDS(NoSaleBelowZero);

} // namespace
