// A text pasted with a NUL into a cart line's remark or into the checkout's card box reaches the
// sale without it, alike on both backends: the box shows the text without it, the member is found,
// and the sale is written whole.
#include "CounterFixture.h"

#include "cashier/Cart.h"
#include "cashier/CartScanning.h"
#include "cashier/CheckoutWindow.h"
#include "cashier/LineEditDialog.h"
#include "platform/MessageScript.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace cashier;
using namespace countertest;
using F = CheckoutField;

namespace {

const QString kNul = QString(QChar(0));

// Pastes with Ctrl+V into a box of a shown window, over its whole text.
void pasteInto(QLineEdit *box, const QString &text)
{
    // The clipboard is filled first, and the window shown, activated and exposed, so the Ctrl+V
    // key event reaches the box; selectAll makes the paste replace the box's whole text.
    QApplication::clipboard()->setText(text);
    box->window()->show();
    QApplication::setActiveWindow(box->window());
    // An ASSERT failing inside this helper returns only from pasteInto, so the caller goes on with
    // its next check.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box->window()));
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

class ControlCharsAtTheCounter : public ::testing::TestWithParam<data::Backend> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
        // The clock is fixed here and reset by the ClockGuard member, so every sale gets the same
        // date.
        Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(14, 5, 9)));
        c.context.receiptPrintFlag = QStringLiteral("假");
        // One stock row with this barcode and 5 units; scanning it must return 0, leaving one line
        // in the cart that each test then sells.
        c.addStock({{QStringLiteral("商品条码"), QStringLiteral("6900000000001")}, {QStringLiteral("数量"), QStringLiteral("5")}});
        ASSERT_EQ(scanItemIntoCart(c.context, cart, QStringLiteral("6900000000001")), 0);
    }
    // Confirms the checkout of the cart in cash; returns whether the sale was written.
    bool sell(CheckoutWindow &window)
    {
        // Return on the checkout window must be handled; whether the sale reached the database is
        // read from the window's last result.
        EXPECT_TRUE(window.handleCheckoutKey(Qt::Key_Return));
        return window.lastResult().written();
    }
    // QList::value gives an empty map when no sale line exists, so a missing sale fails the
    // comparisons instead of crashing.
    QMap<QString, QString> soldLine() { return c.rows(QStringLiteral("销售明细")).value(0); }

    // Members are destroyed in reverse order, so the clock is reset only after the counter, cart
    // and message script are gone.
    ClockGuard clock;
    Counter c{GetParam()};
    Cart cart;
    MessageScript script;
};

TEST_P(ControlCharsAtTheCounter, ARemarkWithANulIsSoldWithoutIt)
{
    // editCartLine opens a dialog that this handler drives: paste, check that the NUL is gone,
    // confirm, and hand back the dialog's result; it returns 0 rather than touch a null pointer
    // when the dialog is of another type.
    script.setDialogHandler([&](QDialog *dialog) {
        auto *d = qobject_cast<LineEditDialog *>(dialog);
        EXPECT_NE(d, nullptr);
        if (!d)
            return 0;
        pasteInto(d->remarkBox(), QStringLiteral("ab") + kNul + QStringLiteral("cd"));
        EXPECT_EQ(d->remarkBox()->text(), QStringLiteral("abcd"));
        d->confirmButton()->click();
        return d->result();
    });
    ASSERT_TRUE(editCartLine(c.context, cart, 0));
    EXPECT_EQ(cart.line(0).备注, QStringLiteral("abcd"));

    computeCartTotals(cart);
    CheckoutWindow window(c.context, cart, CheckoutHooks{}, QStringList());
    ASSERT_TRUE(sell(window)) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(soldLine().value(QStringLiteral("备注")), QStringLiteral("abcd"));
    // The stock row's 已售 goes from 0 to 1 for the one scanned unit.
    EXPECT_EQ(c.rows(QStringLiteral("采购入库")).value(0).value(QStringLiteral("已售")), QStringLiteral("1"));
}

TEST_P(ControlCharsAtTheCounter, ACardWithANulFindsTheMemberAndTheSaleCountsForHer)
{
    // 消费金额 starts at 0, so after the sale it must equal the sold line's 金额.
    c.insert(QStringLiteral("会员管理"), {{QStringLiteral("会员卡号"), QStringLiteral("M001")},
                                      {QStringLiteral("会员类别"), QString()},
                                      {QStringLiteral("积分"), QStringLiteral("0")},
                                      {QStringLiteral("消费金额"), QStringLiteral("0")},
                                      {QStringLiteral("会员储值"), QStringLiteral("0")},
                                      {QStringLiteral("所属店铺"), kShop}});
    computeCartTotals(cart);
    CheckoutWindow window(c.context, cart, CheckoutHooks{}, QStringList());
    pasteInto(window.field(F::会员卡号x), QStringLiteral("M0") + kNul + QStringLiteral("01"));
    EXPECT_EQ(window.field(F::会员卡号x)->text(), QStringLiteral("M001"));
    // A non-zero member id means that pasting the card already looked the member up; an empty
    // message script means no message box was shown.
    EXPECT_NE(window.state().member.id, 0) << script.texts().join(u'|').toStdString();
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();

    ASSERT_TRUE(sell(window)) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(soldLine().value(QStringLiteral("会员编号")), QStringLiteral("M001"));
    EXPECT_EQ(c.rows(QStringLiteral("会员管理")).value(0).value(QStringLiteral("消费金额")), soldLine().value(QStringLiteral("金额")));
}

// Instantiates every test of the suite once per database backend.
SHOPDESK_BOTH_BACKENDS(ControlCharsAtTheCounter);

} // namespace
