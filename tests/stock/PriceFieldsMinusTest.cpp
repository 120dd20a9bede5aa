// The price fields of the price calculator and of the stock adjustment take no minus sign, typed or
// pasted, half- or full-width, as the purchase form's price fields do: the calculator writes its
// figures into that form, and a price or a discount is never below zero. The adjustment's count
// stays signed.
#include "context/AppContext.h"
#include "platform/MessageScript.h"
#include "stock/PriceCalculator.h"
#include "stock/StockAdjust.h"
#include "support/TypeOrPaste.h"

#include <QCoreApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace stock;

namespace {

struct Window {
    const char *name;
    std::function<std::unique_ptr<QDialog>(AppContext &, PriceCalcValues &)> open;
    QStringList prices;
};
void PrintTo(const Window &w, std::ostream *os)
{
    *os << w.name;
}

class PriceFieldsMinus : public ::testing::TestWithParam<Window> {
protected:
    AppContext context;
    PriceCalcValues values{QStringLiteral("40"), QStringLiteral("100"), QStringLiteral("0.7"), QString()};
    MessageScript script;
};

TEST_P(PriceFieldsMinus, TakeNoMinusSign)
{
    const std::unique_ptr<QDialog> window = GetParam().open(context, values);
    for (const QString &name : GetParam().prices) {
        for (const bool pasted : {false, true}) {
            SCOPED_TRACE(name.toStdString() + (pasted ? " pasted" : " typed"));
            auto *price = window->findChild<QLineEdit *>(name);
            ASSERT_NE(price, nullptr);
            price->setText(QStringLiteral("12"));
            price->end(false);
            testsupport::typeOrPaste(price, QStringLiteral("-5"), pasted);
            testsupport::typeOrPaste(price, QStringLiteral("－5"), true); // a full-width sign comes pasted
            EXPECT_EQ(price->text(), pasted ? QStringLiteral("12") : QStringLiteral("125"));
            // A full-width sign typed through an input method arrives as its committed text.
            price->setText(QString());
            QInputMethodEvent committed;
            committed.setCommitString(QStringLiteral("－50"));
            QCoreApplication::sendEvent(price, &committed);
            EXPECT_EQ(price->text(), QString());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PriceFieldsMinus,
    ::testing::Values(
        Window{"PriceCalculator",
               [](AppContext &context, PriceCalcValues &values) -> std::unique_ptr<QDialog> {
                   return std::make_unique<PriceCalculatorWindow>(context, values);
               },
               {QStringLiteral("成本价B"), QStringLiteral("吊牌价"), QStringLiteral("折扣"), QStringLiteral("毛利"),
                QStringLiteral("利润率")}},
        Window{"StockAdjust",
               [](AppContext &, PriceCalcValues &values) -> std::unique_ptr<QDialog> {
                   return std::make_unique<StockAdjustDialog>(
                       StockAdjustValues{QString(), values.成本价, values.吊牌价, values.折扣, QString(), QString()});
               },
               {QStringLiteral("成本价1"), QStringLiteral("吊牌价1"), QStringLiteral("折扣1")}}),
    [](const ::testing::TestParamInfo<Window> &info) { return std::string(info.param.name); });

// The adjustment's count is a signed change: "-3" lowers the stock.
TEST(StockAdjustCount, StaysSigned)
{
    StockAdjustDialog dialog(StockAdjustValues{});
    auto *count = dialog.findChild<QLineEdit *>(QStringLiteral("数量1"));
    ASSERT_NE(count, nullptr);
    testsupport::typeOrPaste(count, QStringLiteral("-3"), false);
    EXPECT_EQ(count->text(), QStringLiteral("-3"));
}

} // namespace
