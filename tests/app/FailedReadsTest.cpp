// A read that fails is said as a failure, with its reason, wherever its empty result would look
// like a row that is not there or a list with nothing in it: the page keeps what it showed, keeps
// what was typed, and writes nothing. Each case shows its page with the shop's rows first, then
// loses the connection and acts.
#include "MountedShopTest.h"

#include "admin/AccountsPage.h"
#include "cashier/Cart.h"
#include "cashier/HeldOrders.h"
#include "cashier/HeldOrdersWindow.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "lists/ReportList.h"
#include "members/MemberPage.h"
#include "printing/RecordingLabelPrinter.h"
#include "stock/PurchasePage.h"
#include "stock/StockView.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace {

// Declared ahead of Case so that Case's show and act can take the fixture by reference, while the
// fixture itself needs Case complete as its parameter type.
class FailedReads;

// One place a read can fail. The suite builds one test from each Case, names it by name, and puts
// what into the failure message it expects.
struct Case {
    const char *name;
    const char *what; // as the message names what could not be read
    // Shows the page (connection open) and returns its list; then, the connection lost, acts on it.
    std::function<ReportList *(FailedReads &)> show;
    std::function<void(FailedReads &)> act;
    // Left null, the action must say exactly one message; set, it must say two, this question
    // first.
    const char *asked = nullptr; // a question the action asks, answered 是, before it reads
};
// Google Test finds PrintTo by argument-dependent lookup and uses it to print the parameter, so a
// failing case is shown by its name and not by the bytes of its std::function members.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// The fixture also owns every page and object a Case builds, so what show creates is still there
// when act runs on it.
class FailedReads : public MountedShopTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        // The base SetUp may stop on a fatal assertion; the inserts are skipped then, because the
        // connection may not be usable.
        MountedShopTest::SetUp();
        if (HasFatalFailure())
            return;
        // ASSERT_TRUE inside the lambda returns only from the lambda, so one failed insert is
        // recorded while the later inserts still run.
        auto insert = [this](const char *table, const data::Pairs &pairs) {
            ASSERT_TRUE(context.connection().execute(
                data::buildInsertSql(context.connection().dialect(), QString::fromUtf8(table), pairs)));
        };
        // One row in each table that a page lists, so every shown list has at least one row to
        // keep; the member card V1 is the one NewMemberCard types again.
        insert("帐号管理", {{QStringLiteral("帐号"), QStringLiteral("zs")}, {QStringLiteral("密码"), QStringLiteral("1")},
                           {QStringLiteral("姓名"), QStringLiteral("张三")}, {QStringLiteral("所属店铺"), QStringLiteral("A")}});
        insert("会员管理", {{QStringLiteral("会员卡号"), QStringLiteral("V1")}, {QStringLiteral("会员姓名"), QStringLiteral("李")},
                           {QStringLiteral("所属店铺"), QStringLiteral("A")}});
        insert("分类例表", {{QStringLiteral("项目名称"), QStringLiteral("上衣")}, {QStringLiteral("一级编号"), QStringLiteral("1")},
                           {QStringLiteral("二级编号"), QString()}, {QStringLiteral("所属店铺"), QStringLiteral("A")}});
        insert("采购入库", {{QStringLiteral("款号"), QStringLiteral("1001")}, {QStringLiteral("名称"), QStringLiteral("衬衫")},
                           {QStringLiteral("大类"), QStringLiteral("1")}, {QStringLiteral("类别"), QStringLiteral("衬衫")},
                           {QStringLiteral("数量"), QStringLiteral("5")}, {QStringLiteral("已售"), QStringLiteral("0")},
                           {QStringLiteral("零库存"), QStringLiteral("1")}, {QStringLiteral("入库日期"), QStringLiteral("2015-03-11")},
                           {QStringLiteral("所属店铺"), QStringLiteral("A")}});
    }

public:
    // Public, because the show and act functions are free functions and lambdas that cannot reach
    // the fixture's protected context and script.
    AppContext &ctx() { return context; }
    MessageScript &messages() { return script; }
    // The statement of the page's list that the page switch hands on (every column of the shop's rows).
    data::Sql pageSwitchStatement(const data::Sql &where, const char *order)
    {
        // The caller's condition is joined with the current shop's condition, so the statement
        // only lists rows of the workstation's shop.
        return data::buildSelectSql(context.connection().dialect(), QStringLiteral("采购入库"),
                                    data::both(where, data::eq(QStringLiteral("所属店铺"), context.currentShop)), true,
                                    QString::fromUtf8(order), true);
    }

    // A missing button fails here and returns from click only; the act then goes on, and the test
    // still fails on its message count.
    static void click(QWidget &page, const char *button)
    {
        auto *b = page.findChild<QPushButton *>(QString::fromUtf8(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }

    std::unique_ptr<admin::AccountsPage> accounts;
    std::unique_ptr<members::MemberPage> members;
    std::unique_ptr<stock::StockViewPage> stockView;
    std::unique_ptr<stock::PurchasePage> purchase;
    printing::RecordingLabelPrinter labels;
    std::unique_ptr<cashier::HeldOrdersWindow> heldOrders;
    cashier::Cart cart;
};

ReportList *showAccounts(FailedReads &t)
{
    // The row is selected while the connection is still open, so update and delete act on a chosen
    // account and reach their read.
    t.accounts = std::make_unique<admin::AccountsPage>(t.ctx());
    t.accounts->load();
    t.accounts->accountList()->selectRow(0);
    return t.accounts->accountList();
}

ReportList *showStockView(FailedReads &t)
{
    t.stockView = std::make_unique<stock::StockViewPage>(t.ctx());
    t.stockView->refreshStockList();
    return t.stockView->list();
}

ReportList *showPurchases(FailedReads &t)
{
    t.purchase = std::make_unique<stock::PurchasePage>(t.ctx(), t.labels);
    t.purchase->refreshPurchaseList();
    return t.purchase->list();
}

cashier::CartLine cartLine(const char *id, const char *name)
{
    // A line that is consistent with itself: 1 piece at tag price 100 with discount 1 comes to
    // amount 100.
    cashier::CartLine line;
    line.id = QString::fromUtf8(id);
    line.款号 = QStringLiteral("1001");
    line.商品名称 = QString::fromUtf8(name);
    line.数量 = QStringLiteral("1");
    line.吊牌价 = QStringLiteral("100");
    line.折扣 = QStringLiteral("1");
    line.金额 = QStringLiteral("100");
    return line;
}

// The held orders window on one held order, while the cart serves the next customer.
ReportList *showHeldOrders(FailedReads &t)
{
    // Two lines are held as one order, then the cart is given a single 长裤 line, so a restore that
    // took even part of the held order would show in the cart.
    t.cart.replaceAll({cartLine("1", "衬衫"), cartLine("2", "衬衫")});
    EXPECT_EQ(cashier::holdOrder(t.ctx(), t.cart).status, cashier::HoldStatus::Held);
    t.cart.replaceAll({cartLine("1", "长裤")});
    t.heldOrders = std::make_unique<cashier::HeldOrdersWindow>(t.ctx(), t.cart);
    return t.heldOrders->list();
}

TEST_P(FailedReads, AreSaidAsFailuresAndChangeNothing)
{
    const Case &c = GetParam();
    ReportList *list = c.show(*this);
    ASSERT_NE(list, nullptr);
    // Reads the list again on each call, so the same lambda takes the rows before and after the
    // action.
    const auto rows = [list] {
        QList<QStringList> all;
        for (int r = 0; r < list->rowCount(); ++r)
            all << list->rowTexts(r);
        return all;
    };
    const QList<QStringList> shown = rows();
    // A non-empty list is required first, so the comparison at the end proves the rows were kept
    // and not that both lists were empty.
    ASSERT_FALSE(shown.isEmpty()) << script.texts().join(u'|').toStdString();
    // Messages from showing the page are cleared, so only those said by the action are counted.
    script.clear();

    // With the connection closed, every read the action makes fails with the reason 数据库未连接.
    context.connection().close();
    c.act(*this);
    // For HeldOrderRestore, for example, the expected count is 2: the question, then the failure.
    ASSERT_EQ(script.texts().size(), c.asked ? 2 : 1) << script.texts().join(u'|').toStdString();
    if (c.asked)
        EXPECT_EQ(script.texts().at(0), QString::fromUtf8(c.asked));
    // With what set to 帐号 the expected message is 读取帐号失败，请检查数据库连接后重试：数据库未连接.
    EXPECT_EQ(script.texts().last(),
              QStringLiteral("读取") + QString::fromUtf8(c.what) + QStringLiteral("失败，请检查数据库连接后重试：数据库未连接"));
    // The rows must equal the rows shown before, cell by cell, so a failed read must not empty or
    // refill the list.
    EXPECT_EQ(rows(), shown);
}

// The generator returns each Case's name as the test's name, so the names must be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryPlace, FailedReads,
    ::testing::Values(
        Case{"AccountList", "帐号", showAccounts, [](FailedReads &t) { t.accounts->loadShopAccountList(); }},
        Case{"AccountUpdate", "帐号", showAccounts, [](FailedReads &t) { t.accounts->updateAccount(); }},
        Case{"AccountDelete", "帐号", showAccounts, [](FailedReads &t) { t.accounts->deleteAccount(); }},
        Case{"NewMemberCard", "会员卡号",
             [](FailedReads &t) {
                 t.members = std::make_unique<members::MemberPage>(t.ctx());
                 // The member list is filled from a direct query on the open connection, not from
                 // a load of the page's own.
                 data::RecordSet rows(t.ctx().connection());
                 EXPECT_TRUE(rows.open(data::Sql(QStringLiteral("SELECT * FROM 会员管理"))));
                 t.members->fillMemberList(rows);
                 return t.members->list();
             },
             [](FailedReads &t) {
                 auto *card = t.members->findChild<QLineEdit *>(QStringLiteral("会员卡号3"));
                 // V1 is already taken in 会员管理, but the check cannot read that, so it must say it
                 // failed and leave the typed card as it is.
                 card->setText(QStringLiteral("V1"));
                 t.members->checkNewMemberCardUnique();
                 EXPECT_EQ(card->text(), QStringLiteral("V1")) << "a card that could not be checked was emptied";
             }},
        Case{"StockRefresh", "库存", showStockView, [](FailedReads &t) { t.stockView->refreshStockList(); }},
        Case{"StockOfCategory", "库存", showStockView, [](FailedReads &t) { t.stockView->listStockOfCategory(QStringLiteral("上衣")); }},
        Case{"StockPageShown", "库存", showStockView,
             [](FailedReads &t) {
                 // The statement that a page switch with 零库存 = 1 hands on, ordered by 入库日期.
                 t.stockView->listRows(t.pageSwitchStatement(data::eq(QStringLiteral("零库存"), QStringLiteral("1")),
                                                             "入库日期 ASC"));
             }},
        Case{"PurchaseRefresh", "采购入库列表", showPurchases, [](FailedReads &t) { t.purchase->refreshPurchaseList(); }},
        Case{"PurchasePageShown", "采购入库列表", showPurchases,
             [](FailedReads &t) {
                 // The in-stock condition comes from the connection's dialect, so the statement
                 // matches what the database in use accepts.
                 t.purchase->listPurchases(
                     t.pageSwitchStatement(data::Sql(t.ctx().connection().dialect().inStockCondition()), "id ASC"));
             }},
        Case{"PurchaseZeroStock", "采购入库列表", showPurchases, [](FailedReads &t) { t.click(*t.purchase, "按钮22"); }},
        Case{"PurchaseBySupplier", "采购入库列表", showPurchases, [](FailedReads &t) { t.click(*t.purchase, "供货来源"); }},
        Case{"PurchaseByStyleNo", "采购入库列表", showPurchases, [](FailedReads &t) { t.click(*t.purchase, "查款号"); }},
        Case{"HeldOrderList", "挂单", showHeldOrders, [](FailedReads &t) { t.heldOrders->loadHeldOrderList(); }},
        // The cart keeps the customer being served: nothing of the held order, half or whole,
        // takes its place, and the window stays open.
        Case{"HeldOrderRestore", "挂单", showHeldOrders,
             [](FailedReads &t) {
                 // Answers 是 to the question that is asked before the read, so the restore goes on
                 // to the read that fails.
                 t.messages().queueAnswers({true});
                 t.heldOrders->restoreHeldOrder();
                 ASSERT_EQ(t.cart.lines().size(), 1);
                 EXPECT_EQ(t.cart.lines().at(0).商品名称, QStringLiteral("长裤"));
                 EXPECT_EQ(t.cart.heldOrder, QString());
                 // The window must not end accepted, because a failed restore leaves it open.
                 EXPECT_NE(t.heldOrders->result(), QDialog::Accepted);
             },
             "恢复挂单将会清空前台列表数据！"}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
