// The price calculator: profit and margin from the clerk's typing, the tag price from a wanted
// profit, and the prices handed back to the purchase form only on 确认填写.
#include "context/AppContext.h"
#include "platform/MessageScript.h"
#include "stock/PriceCalculator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace stock;

namespace {

TEST(PriceCalculatorRule, ProfitAndMarginAtTheSaleDecimals)
{
    // Each case gives profit as tag × discount − cost, rounded to the given decimals with trailing
    // zeros dropped, and margin as profit ÷ cost. For example, 99 × 0.7 − 40 = 29.3 at two
    // decimals, but 29 at none. An empty discount counts as 0, so the profit is −40 and the margin
    // −100%. A cost of 0 gives no margin at all.
    const struct {
        const char *cost, *tag, *discount;
        int decimals;
        const char *profit, *margin;
    } cases[] = {
        {"40", "100", "0.7", 0, "30", "75%"},   {"40", "99", "0.7", 2, "29.3", "73.24%"},
        {"40", "99", "0.7", 0, "29", "72.5%"},  {"40", "100", "", 0, "-40", "-100%"},
        {"40", "99.5", "0.7", 1, "29.6", "74.00%"} /* 69.65 is 69.6499 in single precision */, {"0", "100", "0.7", 0, "70", ""}, // no margin on no cost
    };
    for (const auto &c : cases) {
        const QString profit = calculatorProfit(QString::fromUtf8(c.cost), QString::fromUtf8(c.tag),
                                                QString::fromUtf8(c.discount), c.decimals);
        EXPECT_EQ(profit, QString::fromUtf8(c.profit)) << c.tag << ' ' << c.discount;
        EXPECT_EQ(calculatorMargin(profit, QString::fromUtf8(c.cost)), QString::fromUtf8(c.margin)) << c.tag;
    }
    // 29.9 ÷ 40 is 0.7475, which is shown with two decimals as 74.74%.
    EXPECT_EQ(calculatorMargin(QStringLiteral("29.9"), QStringLiteral("40")), QStringLiteral("74.74%"));
    // A margin with four whole digits keeps no decimals: 12345 ÷ 1000 is 1234.5%, shown as
    // "1234.%".
    EXPECT_EQ(calculatorMargin(QStringLiteral("12345"), QStringLiteral("1000")), QStringLiteral("1234.%"));
}

TEST(PriceCalculatorRule, TagPriceFromAWantedProfit)
{
    // The tag price is (cost + profit) ÷ discount as a whole number. For example, (40 + 31) ÷ 0.7
    // = 101.43 gives 101, and (50 + 30) ÷ 0.7 = 114.29 gives 114.
    const struct {
        const char *cost, *profit, *discount, *tag;
    } cases[] = {{"40", "30", "0.7", "100"}, {"40", "31", "0.7", "101"}, {"50", "30", "0.7", "114"}};
    for (const auto &c : cases)
        EXPECT_EQ(calculatorTagPrice(QString::fromUtf8(c.cost), QString::fromUtf8(c.profit), QString::fromUtf8(c.discount)),
                  QString::fromUtf8(c.tag));
    // With a discount of 0 or none there is nothing to divide by, so no tag price comes back.
    EXPECT_FALSE(calculatorTagPrice(QStringLiteral("40"), QStringLiteral("30"), QStringLiteral("0")));
    EXPECT_FALSE(calculatorTagPrice(QStringLiteral("40"), QStringLiteral("30"), QString()));
}

// The three boxes stand for the purchase form's fields that the calculator reads and may write
// back. The script answers the modal window by running the handler inside it and returning its
// result code.
class PriceCalculatorWindowTest : public ::testing::Test {
protected:
    AppContext context;
    MessageScript script;
    QLineEdit cost, tag, discount;
};

TEST_F(PriceCalculatorWindowTest, TypingRecomputesAndConfirmingWritesBack)
{
    // With 销售 set to "0", profits show as whole numbers, as in the 30 checked below.
    context.shopSettings.销售 = QStringLiteral("0");
    cost.setText(QStringLiteral("40"));
    tag.setText(QStringLiteral("100"));
    discount.setText(QStringLiteral("0.7"));
    script.setDialogHandler([](QDialog *dialog) {
        auto *window = static_cast<PriceCalculatorWindow *>(dialog);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("定价计算器"));
        EXPECT_EQ(window->field(QStringLiteral("毛利"))->text(), QStringLiteral("30"));
        EXPECT_EQ(window->field(QStringLiteral("利润率"))->text(), QStringLiteral("75%"));
        EXPECT_EQ(window->field(QStringLiteral("吊牌价"))->toolTip(), QStringLiteral("结果取整"));
        // A new cost sets the tag price at once; profit and margin keep their texts.
        QLineEdit *costBox = window->field(QStringLiteral("成本价B"));
        costBox->selectAll();
        // A new cost keeps the profit and derives the tag price from it: (50 + 30) ÷ 0.7 gives
        // 114.
        QTest::keyClicks(costBox, QStringLiteral("50"));
        EXPECT_EQ(window->field(QStringLiteral("吊牌价"))->text(), QStringLiteral("114"));
        EXPECT_EQ(window->field(QStringLiteral("毛利"))->text(), QStringLiteral("30"));
        EXPECT_EQ(window->field(QStringLiteral("利润率"))->text(), QStringLiteral("75%"));
        // A discount typed down to 0 leaves the tag price as it was.
        QLineEdit *discountBox = window->field(QStringLiteral("折扣"));
        discountBox->selectAll();
        QTest::keyClicks(discountBox, QStringLiteral("0"));
        // Asked to work back with a discount of 0, the window keeps the tag price it had.
        window->backCalcTagPrice();
        EXPECT_EQ(window->field(QStringLiteral("吊牌价"))->text(), QStringLiteral("114"));
        discountBox->selectAll();
        // A new discount recomputes the profit from the kept tag price: 114 × 0.8 − 50 = 41.2,
        // shown as 41.
        QTest::keyClicks(discountBox, QStringLiteral("0.8"));
        EXPECT_EQ(window->field(QStringLiteral("毛利"))->text(), QStringLiteral("41"));
        // 按钮2 writes the cost, tag price and discount back into the three form boxes, as checked
        // after the window closes.
        window->findChild<QPushButton *>(QStringLiteral("按钮2"))->click();
        return window->result();
    });
    openPriceCalculatorWindow(context, &cost, &tag, &discount, nullptr);
    EXPECT_EQ(cost.text(), QStringLiteral("50"));
    EXPECT_EQ(tag.text(), QStringLiteral("114"));
    EXPECT_EQ(discount.text(), QStringLiteral("0.8"));
}

// A tag price that sells below cost at the discount gives no profit below zero to show, nor a tag
// price below zero to write back.
TEST_F(PriceCalculatorWindowTest, BelowCostNothingNegativeIsShownOrWrittenBack)
{
    context.shopSettings.销售 = QStringLiteral("0");
    cost.setText(QStringLiteral("40"));
    tag.setText(QStringLiteral("50"));
    discount.setText(QStringLiteral("0.7"));
    script.setDialogHandler([](QDialog *dialog) {
        auto *window = static_cast<PriceCalculatorWindow *>(dialog);
        QLineEdit *profit = window->field(QStringLiteral("毛利"));
        QLineEdit *margin = window->field(QStringLiteral("利润率"));
        QLineEdit *tagBox = window->field(QStringLiteral("吊牌价"));
        EXPECT_EQ(profit->text(), QString()); // 50 × 0.7 − 40 = −5
        EXPECT_EQ(margin->text(), QString());
        EXPECT_FALSE(profit->placeholderText().isEmpty());
        // The same when the clerk types the tag price down below cost.
        tagBox->selectAll();
        // A tag price of 100 gives 100 × 0.7 − 40 = 30. A tag price of 20 then gives 14 − 40,
        // which is below zero, so the profit and margin boxes are left empty.
        QTest::keyClicks(tagBox, QStringLiteral("100"));
        EXPECT_EQ(profit->text(), QStringLiteral("30"));
        tagBox->selectAll();
        QTest::keyClicks(tagBox, QStringLiteral("20"));
        EXPECT_EQ(profit->text(), QString());
        EXPECT_EQ(margin->text(), QString());
        // Back from an empty profit: the tag price that sells at cost.
        window->findChild<QPushButton *>(QStringLiteral("按钮1"))->click();
        EXPECT_EQ(tagBox->text(), QStringLiteral("57"));
        // The profit box does not take the minus sign, so "-5" is kept as 5. 按钮1 then gives (40 +
        // 5) ÷ 0.7 = 64.29, shown as 64.
        QTest::keyClicks(profit, QStringLiteral("-5"));
        EXPECT_EQ(profit->text(), QStringLiteral("5"));
        window->findChild<QPushButton *>(QStringLiteral("按钮1"))->click();
        EXPECT_EQ(tagBox->text(), QStringLiteral("64"));
        window->findChild<QPushButton *>(QStringLiteral("按钮2"))->click();
        return window->result();
    });
    openPriceCalculatorWindow(context, &cost, &tag, &discount, nullptr);
    EXPECT_EQ(tag.text(), QStringLiteral("64"));
}

TEST_F(PriceCalculatorWindowTest, ClosingOtherwiseLeavesTheFormAlone)
{
    cost.setText(QStringLiteral("40"));
    tag.setText(QStringLiteral("100"));
    discount.setText(QStringLiteral("0.7"));
    script.setDialogHandler([](QDialog *dialog) {
        auto *window = static_cast<PriceCalculatorWindow *>(dialog);
        QLineEdit *costBox = window->field(QStringLiteral("成本价B"));
        costBox->selectAll();
        QTest::keyClicks(costBox, QStringLiteral("60"));
        // Rejecting the window writes nothing back, even though the cost box was changed to 60.
        return int(QDialog::Rejected); // the close box
    });
    openPriceCalculatorWindow(context, &cost, &tag, &discount, nullptr);
    EXPECT_EQ(cost.text(), QStringLiteral("40"));
    EXPECT_EQ(tag.text(), QStringLiteral("100"));
    EXPECT_EQ(discount.text(), QStringLiteral("0.7"));
}

} // namespace
