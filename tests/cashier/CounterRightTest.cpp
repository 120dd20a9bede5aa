// The counter works only for an account holding 前台收银: without it every key but the screen
// lock, the scan and every edit of the cart read the refusal and change nothing (no line, no
// drawer pulse); with it they act as they always did.
#include "CounterFixture.h"

#include "cashier/CartScanning.h"
#include "cashier/CashDrawer.h"
#include "cashier/CashierKeys.h"
#include "cashier/CashierPage.h"
#include "cashier/LineEditDialog.h"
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

// What one key did: the refusal or message shown, the action run, the drawer kicked, the lines left.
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
        {"clerk, F5", PosKey::F5, true, true, {}, QStringLiteral("F5"), false, 1},
        {"clerk, F1, empty cart", PosKey::F1, true, false, {hold}, {}, false, 0},
        {"clerk, F1", PosKey::F1, true, true, {}, QStringLiteral("F1"), false, 1},
        {"clerk, F2", PosKey::F2, true, false, {}, QStringLiteral("F2"), false, 0},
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
        script.clear();
        QString acted;
        CashierKeyActions actions; // the drawer is the one of sql.ini
        actions.startCheckout = [&] { acted = QStringLiteral("F5"); };
        actions.holdCurrentOrder = [&] { acted = QStringLiteral("F1"); };
        actions.openHeldOrdersWindow = [&] { acted = QStringLiteral("F2"); };
        actions.openLockSetupDialog = [&] { acted = QStringLiteral("F4"); };
        handleCashierKey(c.context, k.key, cart, actions);
        EXPECT_EQ(script.texts(), k.texts);
        EXPECT_EQ(acted, k.acted);
        EXPECT_EQ(drawerBytes(), k.kicked ? cashDrawerKick() : QByteArray());
        EXPECT_EQ(cart.count(), k.linesAfter);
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
