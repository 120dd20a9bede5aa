#include "stock/PriceCalculator.h"

#include "context/AppContext.h"
#include "platform/MessageSeam.h"
#include "platform/NumberText.h"
#include "stock/NoMinusSign.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace stock {

namespace {

// What the empty 毛利 and 利润率 say when the tag price at the discount is below cost.
const QString BelowCostText = QStringLiteral("低于成本价");

// A figure as the form holds it: read in single precision.
double single(const QString &text)
{
    return double(float(textToNumber(text)));
}

} // namespace

QString calculatorProfit(const QString &cost, const QString &tagPrice, const QString &discount, int decimals)
{
    return numberToText(roundTo(single(tagPrice) * single(discount) - single(cost), decimals));
}

QString calculatorMargin(const QString &profit, const QString &cost)
{
    const double c = single(cost);
    if (c == 0)
        return QString();
    return percentText(single(profit) / c * 100);
}

std::optional<QString> calculatorTagPrice(const QString &cost, const QString &profit, const QString &discount)
{
    const double d = single(discount);
    if (d == 0)
        return std::nullopt;
    return numberToText(roundTo((single(cost) + single(profit)) / d, 0));
}

PriceCalculatorWindow::PriceCalculatorWindow(AppContext &context, PriceCalcValues &values, QWidget *parent)
    : QDialog(parent), m_context(context), m_values(values)
{
    setObjectName(QStringLiteral("PriceCalculatorWindow"));
    setWindowTitle(QStringLiteral("定价计算器"));
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("分组框1"));
    auto *form = new QFormLayout(group);
    const auto edit = [group, form](const char16_t *name, const char16_t *label) {
        auto *box = new QLineEdit(group);
        box->setObjectName(QString::fromUtf16(name));
        form->addRow(QString::fromUtf16(label), box);
        return box;
    };
    m_cost = edit(u"成本价B", u"成  本  价");
    m_tag = edit(u"吊牌价", u"吊  牌  价");
    m_discount = edit(u"折扣", u"销售折扣");
    m_margin = edit(u"利润率", u"利  润  率");
    m_profit = edit(u"毛利", u"毛       利");
    // What the calculator writes back goes into the form's price fields, which take no minus sign;
    // a wanted profit below zero would give such a price, and a margin is the profit's.
    for (QLineEdit *price : {m_cost, m_tag, m_discount, m_profit, m_margin})
        NoMinusSign::attach(price);
    auto *back = new QPushButton(QStringLiteral("按毛利逆推吊牌价"), group);
    back->setObjectName(QStringLiteral("按钮1"));
    auto *confirm = new QPushButton(QStringLiteral("确认填写"), group);
    confirm->setObjectName(QStringLiteral("按钮2"));
    form->addRow(back);
    form->addRow(confirm);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);

    // Only the clerk's typing runs the handlers (textEdited), never the program's own texts.
    connect(m_tag, &QLineEdit::textEdited, this, &PriceCalculatorWindow::recomputeProfit);
    connect(m_discount, &QLineEdit::textEdited, this, &PriceCalculatorWindow::recomputeProfit);
    connect(m_cost, &QLineEdit::textEdited, this, &PriceCalculatorWindow::backCalcTagPrice);
    connect(back, &QPushButton::clicked, this, &PriceCalculatorWindow::backCalcTagPrice);
    connect(confirm, &QPushButton::clicked, this, &PriceCalculatorWindow::returnCalculatedPrices);

    m_discount->setText(QStringLiteral("0.7"));
    m_cost->setText(values.成本价);
    m_discount->setText(values.折扣);
    m_tag->setText(values.吊牌价);
    recomputeProfit();
    m_tag->setToolTip(QStringLiteral("结果取整"));
    m_profit->setToolTip(QStringLiteral("毛利 = 吊牌价× 销售折扣 - 成本价"));
    m_margin->setToolTip(QStringLiteral("利润率 = 毛利 ÷ 成本价 × 100%"));
    m_profit->setPlaceholderText(BelowCostText);
    m_margin->setPlaceholderText(BelowCostText);
}

QLineEdit *PriceCalculatorWindow::field(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

void PriceCalculatorWindow::recomputeProfit()
{
    const int decimals = int(textToInteger(m_context.shopSettings.销售));
    const QString profit = calculatorProfit(m_cost->text(), m_tag->text(), m_discount->text(), decimals);
    // Sold below cost there is no profit to show or to price from: both fields stay empty and say
    // why, so no figure below zero can reach the purchase form by 按毛利逆推吊牌价.
    if (textToNumber(profit) < 0) {
        m_profit->clear();
        m_margin->clear();
        return;
    }
    m_profit->setText(profit);
    m_margin->setText(calculatorMargin(profit, m_cost->text()));
}

void PriceCalculatorWindow::backCalcTagPrice()
{
    // A discount of 0 has no tag price, nor has a sum below zero: the field keeps what it shows.
    const auto tag = calculatorTagPrice(m_cost->text(), m_profit->text(), m_discount->text());
    if (tag && textToNumber(*tag) >= 0)
        m_tag->setText(*tag);
}

void PriceCalculatorWindow::returnCalculatedPrices()
{
    m_values.成本价 = m_cost->text();
    m_values.折扣 = m_discount->text();
    m_values.吊牌价 = m_tag->text();
    m_values.result = QStringLiteral("填");
    accept();
}

void openPriceCalculatorWindow(AppContext &context, QLineEdit *cost, QLineEdit *tagPrice, QLineEdit *discount,
                               QWidget *parent)
{
    PriceCalcValues values{cost->text(), tagPrice->text(), discount->text(), QString()};
    PriceCalculatorWindow window(context, values, parent);
    MessageSeam::exec(&window);
    if (values.result != QStringLiteral("填"))
        return;
    cost->setText(values.成本价);
    tagPrice->setText(values.吊牌价);
    discount->setText(values.折扣);
}

} // namespace stock
