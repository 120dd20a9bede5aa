// The counter works only for an account holding 前台收银: without it every key but the screen
// lock, the scan, every edit of the cart and every handler of the counter (sell, hold, restore,
// return, the drawer) read the refusal and change nothing (no line, no row, no drawer pulse); with
// it they act as they always did.
#include "CounterFixture.h"

#include "cashier/CartEditing.h"
#include "cashier/CartScanning.h"
#include "cashier/CashDrawer.h"
#include "cashier/CashierKeys.h"
#include "cashier/CashierPage.h"
#include "cashier/CheckoutWindow.h"
#include "cashier/CounterReturn.h"
#include "cashier/HeldOrders.h"
#include "cashier/HeldOrdersWindow.h"
#include "cashier/LineEditDialog.h"
#include "cashier/SaleWriter.h"
#include "lists/ReportList.h"
#include "platform/IniFile.h"
#include "platform/MessageScript.h"
#include "platform/ProgramDir.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace cashier;
using namespace countertest;

namespace {

const QString kRefused = QStringLiteral("没有权限！");
const QString kCheckoutRefused = QStringLiteral("你没有前台收银权限！");
const QString kBarcode = QStringLiteral("6935820400017");

// A shop on SQLite whose sql.ini sends the drawer's kick to a file of the test.
class CounterRight : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
        ProgramDir::set(c.db.dir());
        drawer = c.db.dir() + QStringLiteral("/drawer");
        emptyDrawer();
        ASSERT_TRUE(writeIniValue(ProgramDir::file(QStringLiteral("sql.ini")), kDrawerSection, kDrawerKey, drawer));
        stock = c.addStock({{QStringLiteral("商品条码"), kBarcode}});
    }
    void withoutTheRight()
    {
        c.context.accountRights = AccountRights();
        c.context.accountRights.会员管理 = AppContext::Granted;
    }
    void emptyDrawer()
    {
        QFile file(drawer);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    QByteArray drawerBytes()
    {
        QFile file(drawer);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<unreadable>");
    }

    Counter c{data::Backend::Sqlite};
    MessageScript script;
    QString drawer;
    qint64 stock = 0;
};

// What one key did: the refusal or message shown, the window opened (or the lock's action run),
// the drawer kicked, the lines left. The keys run the counter's own handlers.
struct KeyCase {
    const char *name;
    PosKey key;
    bool right;
    bool line; // the cart holds one line before the key
    QStringList texts;
    QString acted;
    bool kicked;
    int linesAfter;
};

TEST_F(CounterRight, EveryKeyButTheLockNeedsTheRight)
{
    const QString hold = QStringLiteral("当前列表还没有订单！");
    const QString held = QStringLiteral("挂单成功！挂单号【1】");
    const KeyCase cases[] = {
        {"no right, Esc, empty cart", PosKey::Esc, false, false, {}, {}, false, 0},
        {"no right, Esc", PosKey::Esc, false, true, {kRefused}, {}, false, 1},
        {"no right, F5, empty cart", PosKey::F5, false, false, {kCheckoutRefused}, {}, false, 0},
        {"no right, F5", PosKey::F5, false, true, {kCheckoutRefused}, {}, false, 1},
        {"no right, F1, empty cart", PosKey::F1, false, false, {kRefused}, {}, false, 0},
        {"no right, F1", PosKey::F1, false, true, {kRefused}, {}, false, 1},
        {"no right, F2", PosKey::F2, false, false, {kRefused}, {}, false, 0},
        {"no right, F8", PosKey::F8, false, true, {kRefused}, {}, false, 1},
        {"no right, F4", PosKey::F4, false, true, {}, QStringLiteral("F4"), false, 1},
        {"clerk, Esc, empty cart", PosKey::Esc, true, false, {}, {}, false, 0},
        {"clerk, Esc", PosKey::Esc, true, true, {}, {}, false, 0},
        {"clerk, F5, empty cart", PosKey::F5, true, false, {}, {}, false, 0},
        {"clerk, F5", PosKey::F5, true, true, {}, QStringLiteral("CheckoutWindow"), false, 1},
        {"clerk, F1, empty cart", PosKey::F1, true, false, {hold}, {}, false, 0},
        {"clerk, F1", PosKey::F1, true, true, {held}, {}, false, 0},
        {"clerk, F2", PosKey::F2, true, false, {}, QStringLiteral("HeldOrdersWindow"), false, 0},
        {"clerk, F8", PosKey::F8, true, false, {}, {}, true, 0},
        {"clerk, F4", PosKey::F4, true, false, {}, QStringLiteral("F4"), false, 0},
    };
    for (const KeyCase &k : cases) {
        SCOPED_TRACE(k.name);
        c.context.accountRights = AccountRights();
        c.context.accountRights.会员管理 = AppContext::Granted;
        if (k.right)
            c.context.accountRights.前台收银 = AppContext::Granted;
        Cart cart;
        if (k.line)
            cart.append(shirtLine(stock));
        emptyDrawer();
        ASSERT_TRUE(c.conn().execute(data::Sql(QStringLiteral("DELETE FROM 提交挂单"))));
        ASSERT_TRUE(c.conn().execute(data::Sql(QStringLiteral("DELETE FROM 挂单号"))));
        script.clear();
        script.setDialogHandler([](QDialog *) { return int(QDialog::Rejected); });
        QString acted;
        CashierKeyActions actions; // the drawer is the one of sql.ini
        actions.startCheckout = [&] { startCheckout(c.context, cart, CheckoutHooks{}, nullptr, EmptyCart::Silent); };
        actions.holdCurrentOrder = [&] { holdCurrentOrder(c.context, cart, nullptr, kEmptyHoldText); };
        actions.openHeldOrdersWindow = [&] { openHeldOrdersWindow(c.context, cart, nullptr); };
        actions.openLockSetupDialog = [&] { acted = QStringLiteral("F4"); };
        handleCashierKey(c.context, k.key, cart, actions);
        EXPECT_EQ(script.texts(), k.texts);
        if (!script.dialogs().isEmpty())
            acted = script.dialogs().join(u' ');
        EXPECT_EQ(acted, k.acted);
        EXPECT_EQ(c.count(QStringLiteral("提交挂单")), k.texts == QStringList{held} ? 1 : 0);
        EXPECT_EQ(drawerBytes(), k.kicked ? cashDrawerKick() : QByteArray());
        EXPECT_EQ(cart.count(), k.linesAfter);
    }
}

// Every handler of the counter, called directly for an account without 前台收银 (with the cart,
// a held order and a sold line at hand): each says its refusal, asks nothing, opens nothing, and
// no row, stock count, cart line or drawer byte changes.
TEST_F(CounterRight, EveryCounterHandlerRefusesAnAccountWithoutTheRight)
{
    // A sold line to return and an order held, while the clerk still holds the right.
    Cart sold;
    sold.append(shirtLine(stock));
    ASSERT_TRUE(writeSale(c.context, sold, {}, {}, QStringLiteral("80"), {}).written()) << script.texts().join(u'|').toStdString();
    const QList<QMap<QString, QString>> soldRows = c.rows(QStringLiteral("销售明细"));
    ASSERT_EQ(soldRows.size(), 1);
    const qint64 soldLine = soldRows.first().value(QStringLiteral("id")).toLongLong();
    Cart parked;
    parked.append(shirtLine(stock));
    ASSERT_EQ(holdOrder(c.context, parked).number, QStringLiteral("1"));
    withoutTheRight();

    const auto state = [&] {
        QStringList s;
        for (const char *table : {"销售明细", "提交挂单", "挂单号", "退货管理", "日志记录", "销量排行"})
            s << QString::number(c.count(QString::fromUtf8(table)));
        s << c.text(QStringLiteral("采购入库"), stock, QStringLiteral("数量"))
          << c.text(QStringLiteral("销售明细"), soldLine, QStringLiteral("数量"));
        return s;
    };
    const QStringList before = state();
    Cart cart;
    SaleRequest paid;
    paid.payable = paid.received = QStringLiteral("80");
    const struct {
        const char *name;
        QString said;
        std::function<bool()> refused; // the handler's own result says it refused
    } handlers[] = {
        {"sell: confirm the checkout", kCheckoutRefused,
         [&] { return confirmCheckout(c.context, cart, paid, {}).status == SaleStatus::Refused; }},
        {"sell: write the sale", kCheckoutRefused,
         [&] { return writeSale(c.context, cart, {}, {}, QStringLiteral("80"), {}).status == SaleStatus::Refused; }},
        {"sell: open the checkout", kCheckoutRefused, [&] { return !startCheckout(c.context, cart, {}); }},
        {"hold", QString(), [&] { return holdOrder(c.context, cart).status == HoldStatus::Refused; }},
        {"hold and say", kRefused, [&] { holdCurrentOrder(c.context, cart, nullptr); return true; }},
        {"restore: the held orders window", kRefused, [&] { openHeldOrdersWindow(c.context, cart, nullptr); return true; }},
        {"delete a held order", QString(), [&] { return !deleteHeldOrder(c.context, QStringLiteral("1")); }},
        {"return: the write", QString(),
         [&] { return applyCounterReturn(c.context, soldLine, false).status == ReturnStatus::Refused; }},
        {"return: the cashier's road", kRefused,
         [&] { return returnOneUnit(c.context, soldLine).status == ReturnStatus::Refused; }},
        {"the drawer", kRefused, [&] { return !openCashDrawer(c.context); }},
        {"clear the cart", kRefused, [&] { return !resetCart(c.context, cart); }},
        {"delete a line", kRefused, [&] { return !deleteCartLine(c.context, cart, 0); }},
        {"edit a line", kRefused, [&] { return !editCartLine(c.context, cart, 0); }},
        {"scan", kRefused, [&] { return scanItemIntoCart(c.context, cart, kBarcode) == -1; }},
    };
    for (const auto &h : handlers) {
        SCOPED_TRACE(h.name);
        cart.replaceAll({shirtLine(stock)});
        emptyDrawer();
        script.clear();
        script.queueAnswers({true, true, true, true}); // a question asked would go on
        EXPECT_TRUE(h.refused());
        EXPECT_EQ(script.texts(), h.said.isEmpty() ? QStringList{} : QStringList{h.said});
        EXPECT_EQ(script.pendingAnswers(), 4) << "no question was asked";
        EXPECT_TRUE(script.dialogs().isEmpty());
        EXPECT_EQ(state(), before);
        EXPECT_EQ(cart.count(), 1);
        EXPECT_EQ(drawerBytes(), QByteArray());
    }
}

// The counter page of an account without the right: the scan typed at a scanner's speed, the
// cart's menu, a double click on a line and 清空 are refused one by one and the line stays. Given
// the right, the same steps act.
TEST_F(CounterRight, TheScanAndTheCartsEditsNeedTheRight)
{
    withoutTheRight();
    CashierPage page(c.context);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.cart().append(shirtLine(stock));
    const QString amount = page.amountBox()->text();
    ASSERT_EQ(amount, QStringLiteral("80"));
    ReportList *list = page.cartList();
    auto *clear = page.findChild<QPushButton *>(QStringLiteral("清空"));
    ASSERT_TRUE(clear);
    QAction *edit = page.cartMenu()->actions().value(0);
    QAction *remove = page.cartMenu()->actions().value(1);
    ASSERT_TRUE(edit && remove);
    script.setDialogHandler([](QDialog *) { return int(QDialog::Rejected); });

    const auto scan = [&] {
        page.scanBox()->clear();
        QTest::keyClicks(page.scanBox(), kBarcode, Qt::NoModifier, 3);
        QTest::keyClick(page.scanBox(), Qt::Key_Return, Qt::NoModifier, 3);
    };
    const auto doubleClickLine = [&] {
        list->selectRow(0);
        const QPoint at(20, list->rowRect(0).center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"scan", scan},
        {"修改本行", [&] { list->selectRow(0); edit->trigger(); }},
        {"double click", doubleClickLine},
        {"删除本行", [&] { list->selectRow(0); remove->trigger(); }},
        {"清空", [&] { clear->click(); }},
    };
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        script.clear();
        step();
        EXPECT_EQ(script.texts(), QStringList{kRefused});
        EXPECT_TRUE(script.dialogs().isEmpty());
        EXPECT_EQ(page.cart().count(), 1);
        EXPECT_EQ(page.cart().line(0).id, QString::number(stock));
        EXPECT_EQ(page.amountBox()->text(), amount);
    }
    // The plain functions refuse as well.
    script.clear();
    EXPECT_EQ(scanItemIntoCart(c.context, page.cart(), kBarcode), -1);
    EXPECT_FALSE(editCartLine(c.context, page.cart(), 0));
    EXPECT_EQ(script.texts(), (QStringList{kRefused, kRefused}));
    EXPECT_TRUE(script.dialogs().isEmpty());
    EXPECT_EQ(page.cart().count(), 1);

    c.context.accountRights.前台收银 = AppContext::Granted;
    script.clear();
    scan();
    EXPECT_EQ(page.cart().count(), 2);
    doubleClickLine();
    list->selectRow(0);
    edit->trigger();
    EXPECT_EQ(script.dialogs(), (QStringList{QStringLiteral("LineEditDialog"), QStringLiteral("LineEditDialog")}));
    list->selectRow(0);
    remove->trigger();
    EXPECT_EQ(page.cart().count(), 1);
    clear->click();
    EXPECT_TRUE(page.cart().isEmpty());
    EXPECT_TRUE(page.amountBox()->text().isEmpty());
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'\n').toStdString();
}

} // namespace
