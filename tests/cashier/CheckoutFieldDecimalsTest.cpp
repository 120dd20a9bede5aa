// The checkout's money fields take as many decimals as the amount due has (at most two), or the
// shop's own when it has more: an item at its special price keeps its cents in a shop that rounds
// its sales to whole money, and a bank card or stored value alone then pays it exactly. A sale of
// whole money takes whole numbers only, and the fields follow the amount due as it changes.
#include "CheckoutFixture.h"

#include "cashier/LinePrice.h"

#include <QTest>

using namespace cashier;
using F = CheckoutField;

namespace {

class CheckoutFieldDecimals : public checkouttest::CheckoutFixture {
protected:
    // Types each key as the cashier does, over the field's whole text.
    static void typeKeys(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        for (const QChar c : text)
            QTest::keyClicks(field, QString(c));
    }
    data::RecordSet sale()
    {
        data::RecordSet rs(context.connection());
        EXPECT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT * FROM 销售明细"))));
        return rs;
    }
};

// 279.7 in a whole-money shop, paid wholly by card, wholly by stored value and split over stored
// value, card and cash, every amount typed key by key: no key is refused and the sale is stored
// to the cent.
TEST_F(CheckoutFieldDecimals, ASpecialPriceIsPaidExactlyByEveryKind)
{
    const struct {
        const char *name;
        int key;               // F2 card, F3 split
        const char *stored;    // 储值
        const char *bank;      // 银行
        const char *cash;      // 现金
        const char *payment;   // 结付方式 stored
        const char *storedLeft; // the member's stored value after the sale
    } cases[] = {
        {"card", Qt::Key_F2, "", "", "", "刷卡", "500"},
        {"stored value", Qt::Key_F3, "279.7", "", "", "其它", "220.3"},
        {"split", Qt::Key_F3, "100.5", "79.2", "100", "其它", "399.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        cart.removeAll();
        exec(QStringLiteral("DELETE FROM 销售明细"));
        exec(QStringLiteral("DELETE FROM 会员管理"));
        addMember(QStringLiteral("V1"), QStringLiteral("普通"), QStringLiteral("0"), QStringLiteral("500"));
        addLine(QStringLiteral("279.7"), QStringLiteral("0.8"), QStringLiteral("1"), kSpecialPriceMark);
        auto window = openWindow();
        paste(*window, QStringLiteral("V1"));
        ASSERT_EQ(window->state().text(F::应付款), "279.7");
        ASSERT_TRUE(window->handleCheckoutKey(c.key));
        if (c.key == Qt::Key_F2) {
            typeKeys(window->field(F::实收款), QStringLiteral("279.7"));
        } else {
            typeKeys(window->field(F::储值), QString::fromUtf8(c.stored));
            if (*c.bank)
                typeKeys(window->field(F::银行), QString::fromUtf8(c.bank));
            if (*c.cash)
                typeKeys(window->field(F::现金), QString::fromUtf8(c.cash));
        }
        EXPECT_EQ(script.texts(), QStringList{});
        EXPECT_EQ(window->state().text(F::实收款), "279.7");
        EXPECT_EQ(window->state().text(F::找零), "0");
        ASSERT_TRUE(window->handleCheckoutKey(Qt::Key_Return));
        ASSERT_TRUE(window->lastResult().written()) << script.texts().join(u'|').toStdString();
        data::RecordSet rs = sale();
        EXPECT_EQ(rs.text(QStringLiteral("金额")), "279.7");
        EXPECT_EQ(rs.text(QStringLiteral("结付方式")), QString::fromUtf8(c.payment));
        if (c.key == Qt::Key_F3) {
            EXPECT_EQ(rs.text(QStringLiteral("储值")), QString::fromUtf8(c.stored));
            EXPECT_EQ(rs.text(QStringLiteral("银行")), *c.bank ? QString::fromUtf8(c.bank) : QStringLiteral("0"));
        }
        EXPECT_EQ(memberText(QStringLiteral("V1"), QStringLiteral("会员储值")), QString::fromUtf8(c.storedLeft));
    }
}

// A sale of whole money in the same shop takes whole numbers only, in every money field.
TEST_F(CheckoutFieldDecimals, AWholeMoneySaleTakesWholeNumbersOnly)
{
    addMember(QStringLiteral("V1"), QStringLiteral("普通"), QStringLiteral("0"), QStringLiteral("500"));
    addLine(QStringLiteral("280"), QStringLiteral("1"));
    const struct {
        int key;
        F field;
    } cases[] = {{Qt::Key_F1, F::实收款}, {Qt::Key_F2, F::实收款}, {Qt::Key_F3, F::现金},
                 {Qt::Key_F3, F::银行},   {Qt::Key_F3, F::优惠券}, {Qt::Key_F3, F::储值}};
    for (const auto &c : cases) {
        SCOPED_TRACE(checkoutFieldName(c.field).toStdString() + " " + std::to_string(c.key));
        script.clear();
        auto window = openWindow();
        paste(*window, QStringLiteral("V1")); // stored value to pay with
        ASSERT_EQ(window->state().text(F::应付款), "280");
        ASSERT_TRUE(window->handleCheckoutKey(c.key));
        typeKeys(window->field(c.field), QStringLiteral("27.9"));
        EXPECT_EQ(window->field(c.field)->text(), "279");
        EXPECT_EQ(script.texts(), QStringList{"金额只能输入整数！"});
        window->reject();
    }
}

// The amount due changes inside the checkout (typed over with 自由优惠): the fields take the
// decimals of the amount due as it is now. An amount taken in before keeps its text and can be
// edited; nothing typed is rewritten.
TEST_F(CheckoutFieldDecimals, TheFieldsFollowTheAmountDueAsItChanges)
{
    context.discountScheme.自由优惠 = AppContext::FlagOn;
    addLine(QStringLiteral("279.7"), QStringLiteral("0.8"), QStringLiteral("1"), kSpecialPriceMark);
    auto window = openWindow();
    ASSERT_TRUE(window->handleCheckoutKey(Qt::Key_F3));
    QLineEdit *bank = window->field(F::银行);
    QLineEdit *cash = window->field(F::现金);
    typeKeys(bank, QStringLiteral("100.5"));
    EXPECT_EQ(script.texts(), QStringList{});

    // The amount due typed as the shop types amounts: whole money.
    window->payableOverride().beginPayableEdit();
    typeKeys(window->field(F::应付款), QStringLiteral("250."));
    EXPECT_EQ(window->field(F::应付款)->text(), "250");
    EXPECT_EQ(script.texts(), QStringList{"金额只能输入整数！"});
    script.clear();
    window->payableOverride().endPayableEdit();

    EXPECT_EQ(bank->text(), "100.5"); // kept as typed
    EXPECT_EQ(window->state().text(F::实收款), "100.5");
    typeKeys(cash, QStringLiteral("149."));
    EXPECT_EQ(cash->text(), "149");
    EXPECT_EQ(script.texts(), QStringList{"金额只能输入整数！"});
    script.clear();

    // The amount with cents is edited down to whole money; a point is not typed in again.
    bank->setFocus();
    bank->end(false);
    QTest::keyClick(bank, Qt::Key_Backspace);
    QTest::keyClick(bank, Qt::Key_Backspace);
    EXPECT_EQ(bank->text(), "100");
    EXPECT_EQ(script.texts(), QStringList{});
    QTest::keyClicks(bank, QStringLiteral("."));
    EXPECT_EQ(bank->text(), "100");
    EXPECT_EQ(script.texts(), QStringList{"金额只能输入整数！"});
    window->reject();
}

} // namespace
