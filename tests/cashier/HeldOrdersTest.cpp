// Held orders: numbers per shop, the stored lines and totals, the list, deleting, loading an order
// back into the cart, a hold that fails as a whole, and no side effects until the restored cart is
// sold; on the server, two workstations holding at once get different numbers.
#include "CounterFixture.h"

#include "cashier/Cart.h"
#include "cashier/HeldOrders.h"
#include "cashier/HeldOrdersWindow.h"
#include "cashier/CartEditing.h"
#include "cashier/SaleWriter.h"
#include "lists/ReportList.h"
#include "platform/MessageScript.h"
#include "support/RealKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSet>
#include <atomic>
#include <thread>

using namespace cashier;
using namespace countertest;

namespace {

CartLine cartLine(const QString &id, const QString &quantity, const QString &amount, const QString &name = QStringLiteral("衬衫"))
{
    CartLine line;
    line.id = id;
    line.商品条码 = QStringLiteral("690000000001") + id;
    line.分类 = QStringLiteral("上衣");
    line.款号 = QStringLiteral("K") + id;
    line.商品名称 = name;
    line.颜色 = QStringLiteral("白");
    line.尺码 = QStringLiteral("M");
    line.数量 = quantity;
    line.单位 = QStringLiteral("件");
    line.吊牌价 = QStringLiteral("100");
    line.折扣 = QStringLiteral("0.8");
    line.金额 = amount;
    line.导购员 = QStringLiteral("小王");
    line.会员卡号 = QStringLiteral("VIP1");
    line.结付 = kPayCash;
    line.特价 = QStringLiteral("√");
    line.备注 = QStringLiteral("满[100]减[10]");
    return line;
}

class HeldOrdersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(9, 5, 0)));
        ASSERT_TRUE(counter.ok()) << counter.db.error().toStdString();
    }
    AppContext &context() { return counter.context; }
    QString hold(const QList<CartLine> &lines)
    {
        cart.replaceAll(lines);
        const HoldResult result = holdOrder(context(), cart);
        EXPECT_EQ(result.status, HoldStatus::Held);
        return result.number;
    }
    QStringList listedNumbers()
    {
        QStringList numbers;
        for (const QStringList &row : listHeldOrders(context()).rows)
            numbers << row.value(0);
        return numbers;
    }

    ClockGuard clock;
    Counter counter{data::Backend::Sqlite};
    Cart cart;
    MessageScript script;
};

TEST_F(HeldOrdersTest, NumbersGrowPerShopAndAreNeverGivenTwice)
{
    const QList<CartLine> one{cartLine("1", "1", "80")};
    EXPECT_EQ(hold(one), "1");
    EXPECT_EQ(hold(one), "2");
    EXPECT_EQ(hold(one), "3");
    ASSERT_TRUE(deleteHeldOrder(context(), QStringLiteral("3")));
    EXPECT_EQ(hold(one), "4");

    // Another shop of the database starts at 1; deleting its order 1 keeps this shop's order 1.
    context().currentShop = QStringLiteral("B店");
    EXPECT_EQ(hold(one), "1");
    ASSERT_TRUE(deleteHeldOrder(context(), QStringLiteral("1")));
    EXPECT_TRUE(listedNumbers().isEmpty());
    context().currentShop = kShop;
    EXPECT_EQ(listedNumbers(), (QStringList{"1", "2", "4"}));
}

TEST_F(HeldOrdersTest, AnOrderStoresEveryLineWithItsTotalsAndListsOnce)
{
    hold({cartLine("7", "2", "99.5"), cartLine("3", "1", "10"), cartLine("5", "1", "12.9", QStringLiteral("O'Neil,衬衫=长"))});
    const auto rows = counter.rows(QStringLiteral("提交挂单"));
    ASSERT_EQ(rows.size(), 3);
    QStringList numbers, totals;
    for (const auto &r : rows) {
        numbers << r.value(QStringLiteral("挂单号")) + u'/' + r.value(QStringLiteral("真挂单号"));
        totals << r.value(QStringLiteral("g总单数"), r.value(QStringLiteral("G总单数"))) + u'/'
                      + r.value(QStringLiteral("g总金额"), r.value(QStringLiteral("G总金额")));
    }
    EXPECT_EQ(numbers, (QStringList{"1/1", "/1", "/1"}));
    EXPECT_EQ(totals, (QStringList{"4/121", "4/121", "4/121"})); // whole parts: 2+1+1, 99+10+12
    EXPECT_EQ(rows.at(0).value(QStringLiteral("结付方式")), QStringLiteral("现金"));
    EXPECT_EQ(rows.at(0).value(QStringLiteral("备注")), QStringLiteral("√"));
    EXPECT_EQ(rows.at(2).value(QStringLiteral("商品名称")), QStringLiteral("O'Neil,衬衫=长"));

    const HeldOrderRows listed = listHeldOrders(context());
    ASSERT_EQ(listed.rows.size(), 1);
    EXPECT_EQ(listed.rows.at(0), (QStringList{"1", "2015-03-11", "衬衫", "上衣", "K7", "4", "121", "√"}));

    // Back in the cart: the lines by ascending 编号, the held prices, no card and no remark.
    const HeldOrderLines back = heldOrderLines(context(), QStringLiteral("1"));
    ASSERT_TRUE(back.ok);
    QStringList ids, amounts;
    for (const CartLine &l : back.lines) {
        ids << l.id;
        amounts << l.金额;
        EXPECT_TRUE(l.会员卡号.isEmpty());
        EXPECT_TRUE(l.备注.isEmpty());
    }
    EXPECT_EQ(ids, (QStringList{"3", "5", "7"}));
    EXPECT_EQ(amounts, (QStringList{"10", "12.9", "99.5"}));
    EXPECT_EQ(back.lines.at(1).商品名称, QStringLiteral("O'Neil,衬衫=长"));
}

TEST_F(HeldOrdersTest, TheTotalsAreTheWholePartsOfTheLines)
{
    hold({cartLine("1", "2", "99.5"), cartLine("2", "1", "10")});
    const HeldOrderRows listed = listHeldOrders(context());
    ASSERT_EQ(listed.rows.size(), 1);
    EXPECT_EQ(listed.rows.at(0).mid(5, 2), (QStringList{"3", "109"}));
}

// A statement refused after the first line: nothing of the order is stored and the cart stays.
TEST_F(HeldOrdersTest, AHoldThatFailsHoldsNothingAndKeepsTheCart)
{
    ASSERT_TRUE(counter.conn().execute(data::Sql(
        "CREATE TRIGGER refuse_second AFTER INSERT ON 提交挂单 WHEN (SELECT COUNT(*) FROM 提交挂单) > 1 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    cart.replaceAll({cartLine("1", "1", "80"), cartLine("2", "1", "50")});
    holdCurrentOrder(context(), cart, nullptr);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("挂单没有成功，前台列表保持不变，请检查数据库连接后重试！")});
    EXPECT_EQ(cart.count(), 2);
    EXPECT_EQ(counter.count(QStringLiteral("提交挂单")), 0);
    EXPECT_EQ(counter.count(QStringLiteral("挂单号")), 0);
}

TEST_F(HeldOrdersTest, HoldingEmptiesTheCartAndSaysTheNumber)
{
    holdCurrentOrder(context(), cart, nullptr);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("暂无数据！")});
    cart.replaceAll({cartLine("1", "1", "80")});
    script.clear();
    holdCurrentOrder(context(), cart, nullptr);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("挂单成功！挂单号【1】")});
    EXPECT_TRUE(cart.isEmpty());
}

TEST_F(HeldOrdersTest, TheWindowAsksBeforeItReplacesTheCartAndDeletesFromItsMenu)
{
    hold({cartLine("2", "1", "50"), cartLine("1", "2", "160")});
    hold({cartLine("9", "1", "30")});
    const QList<CartLine> serving{cartLine("4", "1", "70")};
    cart.replaceAll(serving);

    const struct {
        bool yes;
        QStringList ids;
        QString sum;
    } cases[] = {{false, {"4"}, "70"}, {true, {"1", "2"}, "210"}};
    for (const auto &c : cases) {
        cart.replaceAll(serving);
        HeldOrdersWindow window(context(), cart);
        ASSERT_EQ(window.list()->rowCount(), 2);
        window.list()->selectRow(0);
        script.clear();
        script.queueAnswers({c.yes});
        window.restoreHeldOrder();
        ASSERT_EQ(script.messages().size(), 1);
        EXPECT_EQ(script.messages().at(0).title, QStringLiteral("恢复挂单"));
        EXPECT_EQ(script.messages().at(0).text, QStringLiteral("恢复挂单将会清空前台列表数据！"));
        QStringList ids;
        for (const CartLine &l : cart.lines())
            ids << l.id;
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(cart.amountSum(), c.sum);
        EXPECT_EQ(window.result(), c.yes ? QDialog::Accepted : QDialog::Rejected);
    }
    // A restored order stays listed until it is deleted.
    HeldOrdersWindow window(context(), cart);
    EXPECT_EQ(window.list()->rowCount(), 2);
    window.list()->selectRow(1);
    window.deleteHeldOrder();
    ASSERT_EQ(window.list()->rowCount(), 1);
    EXPECT_EQ(window.list()->cellText(0, 0), QStringLiteral("1"));
}

// Enter on the selected order restores it as a double click does; the question that throws the
// cart away answers 否 to a stray Enter and keeps the cart.
TEST_F(HeldOrdersTest, EnterRestoresTheSelectedOrderAndTheQuestionAnswersNoToEnter)
{
    hold({cartLine("2", "1", "50"), cartLine("1", "2", "160")});
    hold({cartLine("9", "1", "30")});
    const QList<CartLine> serving{cartLine("4", "1", "70")};
    const struct {
        const char *name;
        bool clickYes; // else Enter on the question
        QStringList ids;
    } cases[] = {{"Enter on the question", false, {"4"}}, {"是 clicked", true, {"9"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cart.replaceAll(serving);
        script.clear();
        script.setRealBoxes([&](QMessageBox *box) {
            if (c.clickYes) {
                box->button(QMessageBox::Yes)->click();
                return;
            }
            testsupport::pressKeyOnBox(box, Qt::Key_Return);
            testsupport::releaseKey(Qt::Key_Return);
        });
        HeldOrdersWindow window(context(), cart);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // By keyboard alone: the list holds the keyboard on the first order, Down chooses the
        // second, Enter restores it.
        QWidget *keys = QApplication::focusWidget();
        ASSERT_EQ(keys, window.list());
        ASSERT_EQ(window.list()->selectedRow(), 0);
        QTest::keyClick(keys, Qt::Key_Down);
        ASSERT_EQ(window.list()->selectedRow(), 1);
        QTest::keyClick(keys, Qt::Key_Return);
        ASSERT_EQ(script.messages().size(), 1);
        EXPECT_EQ(script.messages().at(0).text, heldtexts::RestoreQuestion);
        EXPECT_EQ(script.messages().at(0).defaultAnswer, DefaultAnswer::No);
        QStringList ids;
        for (const CartLine &l : cart.lines())
            ids << l.id;
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(cart.heldOrder, c.clickYes ? QStringLiteral("2") : QString());
    }
}

// The held order restored with F2, one more line scanned, held again with F1: one order is listed,
// holding every line, and the old one is gone; sold, it leaves nothing listed.
TEST_F(HeldOrdersTest, ARestoredOrderHeldAgainReplacesItself)
{
    const QString stock = QString::number(counter.addStock({}));
    hold({cartLine("9", "1", "30")});
    hold({cartLine(stock, "1", "80")});
    HeldOrdersWindow window(context(), cart);
    window.list()->selectRow(1);
    script.queueAnswers({true});
    window.restoreHeldOrder();
    ASSERT_EQ(cart.heldOrder, QStringLiteral("2"));
    cart.append(cartLine(stock, "2", "160"));
    script.clear();
    holdCurrentOrder(context(), cart, nullptr);

    EXPECT_EQ(script.texts(), QStringList{heldtexts::replaced(QStringLiteral("3"), QStringLiteral("2"))});
    EXPECT_TRUE(cart.isEmpty());
    EXPECT_EQ(listedNumbers(), (QStringList{"1", "3"}));
    EXPECT_EQ(counter.count(QStringLiteral("提交挂单"), data::eq(QStringLiteral("真挂单号"), QStringLiteral("2"))), 0);
    const HeldOrderLines back = heldOrderLines(context(), QStringLiteral("3"));
    ASSERT_EQ(back.lines.size(), 2);
    EXPECT_EQ(back.lines.at(0).数量 + u'/' + back.lines.at(1).数量, QStringLiteral("1/2"));
    EXPECT_EQ(listHeldOrders(context()).rows.at(1).mid(5, 2), (QStringList{"3", "240"}));

    // Held again unchanged, and then sold: one order all along, none at the end.
    cart.replaceAll(back.lines);
    cart.heldOrder = QStringLiteral("3");
    holdCurrentOrder(context(), cart, nullptr);
    EXPECT_EQ(listedNumbers(), (QStringList{"1", "4"}));
    cart.replaceAll(heldOrderLines(context(), QStringLiteral("4")).lines);
    cart.heldOrder = QStringLiteral("4");
    SaleRequest request;
    request.payable = request.received = QStringLiteral("240");
    ASSERT_TRUE(confirmCheckout(context(), cart, request, SaleHooks{}).written()) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(listedNumbers(), QStringList{"1"});
}

// The restored order was sold, deleted or replaced at another till before this one holds the cart
// again: the cashier is told which, and the cart is held as a new order with every line.
enum class GoneBy { Sold, Deleted, Replaced };
struct GoneCase {
    const char *name;
    data::Backend backend;
    GoneBy by; // Deleted: from the other till's held orders window; Replaced: restored and held again there
};

class RestoredOrderGoneElsewhere : public ::testing::TestWithParam<GoneCase> {};

TEST_P(RestoredOrderGoneElsewhere, TheCartIsHeldAsANewOrder)
{
    ClockGuard clock;
    Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(9, 5, 0)));
    Counter counter{GetParam().backend};
    ASSERT_TRUE(counter.ok()) << counter.db.error().toStdString();
    MessageScript script;
    const QString stock = QString::number(counter.addStock({}));
    Cart cart;
    cart.replaceAll({cartLine(stock, "1", "80")});
    ASSERT_EQ(holdOrder(counter.context, cart).number, QStringLiteral("1"));

    // This till restores order 1 and scans one more item.
    cart.replaceAll(heldOrderLines(counter.context, QStringLiteral("1")).lines);
    cart.heldOrder = QStringLiteral("1");
    cart.append(cartLine(stock, "2", "160"));

    // The other till, on its own connection, sells or deletes the same order meanwhile.
    AppContext other;
    other.accountRights.前台收银 = AppContext::Granted; // a till's clerk
    ASSERT_TRUE(counter.db.openAnother(other.connection()));
    other.currentShop = kShop;
    other.currentUserName = QStringLiteral("李四");
    other.runMode = counter.context.runMode;
    if (GetParam().by == GoneBy::Sold) {
        Cart there;
        there.replaceAll(heldOrderLines(other, QStringLiteral("1")).lines);
        there.heldOrder = QStringLiteral("1");
        SaleRequest request;
        request.payable = request.received = QStringLiteral("80");
        ASSERT_TRUE(confirmCheckout(other, there, request, SaleHooks{}).written()) << script.texts().join(u'|').toStdString();
    } else if (GetParam().by == GoneBy::Deleted) {
        ASSERT_TRUE(deleteHeldOrder(other, QStringLiteral("1")));
    } else {
        Cart there;
        there.replaceAll(heldOrderLines(other, QStringLiteral("1")).lines);
        there.heldOrder = QStringLiteral("1");
        ASSERT_EQ(holdOrder(other, there).replaced, QStringLiteral("1"));
    }
    // A number given out and sold since names no replacement of order 1.
    Cart unrelated;
    unrelated.replaceAll({cartLine(stock, "1", "80")});
    const QString unrelatedNumber = holdOrder(other, unrelated).number;
    ASSERT_FALSE(unrelatedNumber.isEmpty());
    ASSERT_TRUE(deleteHeldOrder(other, unrelatedNumber));

    const bool replaced = GetParam().by == GoneBy::Replaced;
    const QString mine = replaced ? QStringLiteral("4") : QStringLiteral("3");
    holdCurrentOrder(counter.context, cart, nullptr);
    EXPECT_EQ(script.texts(), QStringList{replaced ? heldtexts::heldAsNewAfterReplacement(mine, QStringLiteral("1"),
                                                                                           QStringLiteral("2"))
                                                   : heldtexts::heldAsNew(mine, QStringLiteral("1"))});
    EXPECT_TRUE(cart.isEmpty());
    QStringList listedNumbers;
    for (const QStringList &row : listHeldOrders(counter.context).rows)
        listedNumbers << row.value(0);
    EXPECT_EQ(listedNumbers, replaced ? (QStringList{"2", mine}) : QStringList{mine});
    QStringList quantities;
    for (const CartLine &l : heldOrderLines(other, mine).lines)
        quantities << l.数量;
    EXPECT_EQ(quantities, (QStringList{"1", "2"}));
    EXPECT_EQ(counter.count(QStringLiteral("销售明细")), GetParam().by == GoneBy::Sold ? 1 : 0);
    other.connection().close();
}

INSTANTIATE_TEST_SUITE_P(Backends, RestoredOrderGoneElsewhere,
                         ::testing::Values(GoneCase{"SqliteSold", data::Backend::Sqlite, GoneBy::Sold},
                                           GoneCase{"SqliteDeleted", data::Backend::Sqlite, GoneBy::Deleted},
                                           GoneCase{"SqliteReplaced", data::Backend::Sqlite, GoneBy::Replaced},
                                           GoneCase{"PostgresSold", data::Backend::Postgres, GoneBy::Sold},
                                           GoneCase{"PostgresDeleted", data::Backend::Postgres, GoneBy::Deleted},
                                           GoneCase{"PostgresReplaced", data::Backend::Postgres, GoneBy::Replaced}),
                         [](const auto &info) { return std::string(info.param.name); });

// Holding, listing, restoring and deleting write only the held-order tables.
TEST_F(HeldOrdersTest, HeldOrdersTouchNothingElse)
{
    const qint64 stock = counter.addStock({});
    counter.insert(QStringLiteral("会员管理"), {{QStringLiteral("会员卡号"), QStringLiteral("VIP1")},
                                                {QStringLiteral("积分"), QStringLiteral("100")},
                                                {QStringLiteral("会员储值"), QStringLiteral("50")},
                                                {QStringLiteral("所属店铺"), kShop}});
    hold({cartLine(QString::number(stock), "2", "160")});
    HeldOrdersWindow window(context(), cart);
    window.list()->selectRow(0);
    script.queueAnswers({true});
    window.restoreHeldOrder();
    ASSERT_EQ(cart.count(), 1);
    hold(cart.lines());
    EXPECT_EQ(counter.text(QStringLiteral("采购入库"), stock, QStringLiteral("数量")), QStringLiteral("5"));
    EXPECT_EQ(counter.text(QStringLiteral("采购入库"), stock, QStringLiteral("已售")), QStringLiteral("0"));
    const auto member = counter.rows(QStringLiteral("会员管理")).value(0);
    EXPECT_EQ(member.value(QStringLiteral("积分")), QStringLiteral("100"));
    EXPECT_EQ(member.value(QStringLiteral("会员储值")), QStringLiteral("50"));
    EXPECT_EQ(counter.count(QStringLiteral("销售明细")), 0);
    EXPECT_EQ(counter.count(QStringLiteral("销量排行")), 0);
}

// A held order is a sale waiting for its customer: once its restored cart is sold it is gone; a
// restored cart cleared without a sale leaves it listed.
TEST_F(HeldOrdersTest, ASoldOrderIsNoLongerListedAndAClearedOneStays)
{
    const QString stock = QString::number(counter.addStock({}));
    hold({cartLine(stock, "1", "80")});
    hold({cartLine(stock, "2", "160")});
    const auto restore = [this](int row) {
        HeldOrdersWindow window(context(), cart);
        window.list()->selectRow(row);
        script.queueAnswers({true});
        window.restoreHeldOrder();
    };
    restore(0);
    resetCart(cart); // Esc: the customer left
    EXPECT_EQ(listedNumbers(), (QStringList{"1", "2"}));

    restore(0);
    SaleRequest request;
    request.payable = request.received = QStringLiteral("80");
    ASSERT_TRUE(confirmCheckout(context(), cart, request, SaleHooks{}).written()) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(listedNumbers(), QStringList{"2"});
    EXPECT_EQ(counter.count(QStringLiteral("提交挂单")), 1);

    // A sale of a cart scanned after the clearing leaves the other order alone.
    restore(0);
    resetCart(cart);
    cart.append(cartLine(stock, "1", "80"));
    ASSERT_TRUE(confirmCheckout(context(), cart, request, SaleHooks{}).written());
    EXPECT_EQ(listedNumbers(), QStringList{"2"});
}

// Order numbers count per shop: both shops hold an order 1. Selling this shop's order 1 takes it off
// the list and leaves the other shop's order 1 listed with its lines.
TEST_F(HeldOrdersTest, SellingAnOrderLeavesAnotherShopsOrderOfTheSameNumber)
{
    const QString stock = QString::number(counter.addStock({}));
    context().currentShop = QStringLiteral("B店");
    EXPECT_EQ(hold({cartLine(stock, "1", "80", QStringLiteral("外套"))}), "1");
    context().currentShop = kShop;
    EXPECT_EQ(hold({cartLine(stock, "1", "80")}), "1");
    {
        HeldOrdersWindow window(context(), cart);
        window.list()->selectRow(0);
        script.queueAnswers({true});
        window.restoreHeldOrder();
    }
    SaleRequest request;
    request.payable = request.received = QStringLiteral("80");
    ASSERT_TRUE(confirmCheckout(context(), cart, request, SaleHooks{}).written()) << script.texts().join(u'|').toStdString();
    EXPECT_TRUE(listedNumbers().isEmpty());

    context().currentShop = QStringLiteral("B店");
    EXPECT_EQ(listedNumbers(), QStringList{"1"});
    EXPECT_EQ(counter.count(QStringLiteral("提交挂单")), 1);
}

// Whether n sessions of the test database wait for a lock (polled a bounded number of times).
bool sessionsWaitingOnLocks(Counter &counter, int n)
{
    data::RecordSet rs(counter.conn());
    for (long poll = 0; poll < 200000; ++poll)
        if (rs.open(data::Sql(QStringLiteral("SELECT COUNT(*) AS n FROM pg_stat_activity "
                                             "WHERE datname = current_database() AND wait_event_type = 'Lock'")))
            && rs.integer(QStringLiteral("n")) >= n)
            return true;
    return false;
}

// Another till of the shop, on a connection of its own, with held order 1 restored into its cart.
bool tillWithOrderOneRestored(Counter &counter, AppContext &context, Cart &cart)
{
    if (!counter.db.openAnother(context.connection()))
        return false;
    context.currentShop = kShop;
    context.currentUserName = QStringLiteral("站");
    context.runMode = AppContext::NetworkMode;
    cart.replaceAll(heldOrderLines(context, QStringLiteral("1")).lines);
    cart.heldOrder = QStringLiteral("1");
    return true;
}

// Two tills of one shop restore the same order holding the last unit. The first sale deletes the
// order inside its own transaction; the second waits for it, then finds the order gone: it is
// refused, writes nothing and keeps its cart. The unit is sold once.
TEST(HeldOrdersOnTheServer, AnOrderRestoredAtTwoTillsIsSoldOnce)
{
    ClockGuard clock;
    Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(9, 5, 0)));
    Counter counter{data::Backend::Postgres};
    ASSERT_TRUE(counter.ok()) << counter.db.error().toStdString();
    MessageScript script;
    const QString stock = QString::number(counter.addStock({{QStringLiteral("数量"), QStringLiteral("1")}}));
    Cart held;
    held.replaceAll({cartLine(stock, "1", "80")});
    ASSERT_EQ(holdOrder(counter.context, held).number, QStringLiteral("1"));
    const auto waiting = [&counter](int n) { return sessionsWaitingOnLocks(counter, n); };

    // The first sale cannot write its lines while a third connection holds the sales table: it
    // waits there with the order deleted and the unit taken, its transaction open.
    data::Connection holder;
    ASSERT_TRUE(counter.db.openAnother(holder));
    data::Transaction hold = holder.transaction();
    ASSERT_TRUE(hold.isActive());
    ASSERT_TRUE(holder.execute(data::Sql(QStringLiteral("LOCK TABLE \"销售明细\" IN SHARE MODE"))));

    SaleResult results[2];
    int keptLines[2] = {-1, -1};
    const auto till = [&](int k) {
        AppContext context;
        context.accountRights.前台收银 = AppContext::Granted; // a till's clerk
        Cart cart;
        if (!tillWithOrderOneRestored(counter, context, cart))
            return;
        SaleRequest request;
        request.payable = request.received = QStringLiteral("80");
        results[k] = confirmCheckout(context, cart, request, SaleHooks{});
        keptLines[k] = cart.count();
        context.connection().close();
    };
    std::thread first(till, 0);
    const bool firstWaits = waiting(1);
    EXPECT_TRUE(firstWaits) << "the first sale never waited";
    std::thread second(till, 1);
    EXPECT_TRUE(firstWaits && waiting(2)) << "the second sale never waited for the first";
    EXPECT_TRUE(hold.commit());
    first.join();
    second.join();

    EXPECT_TRUE(results[0].written()) << results[0].message.toStdString();
    EXPECT_EQ(results[1].status, SaleStatus::Refused);
    EXPECT_EQ(results[1].message, heldOrderGoneText(QStringLiteral("1")));
    EXPECT_EQ(keptLines[1], 1);
    EXPECT_EQ(counter.count(QStringLiteral("销售明细")), 1);
    EXPECT_EQ(counter.text(QStringLiteral("采购入库"), stock.toLongLong(), QStringLiteral("数量")), QStringLiteral("0"));
    EXPECT_EQ(counter.count(QStringLiteral("提交挂单")), 0);
    EXPECT_TRUE(listHeldOrders(counter.context).rows.isEmpty());
}

// One till sells a restored order while the other holds its own restored copy again: the hold
// waits for the sale, finds the order gone and keeps the cart as a new order. The goods are sold
// once and wait once.
TEST(HeldOrdersOnTheServer, AHoldWaitingForASaleOfItsOrderHoldsANewOne)
{
    ClockGuard clock;
    Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(9, 5, 0)));
    Counter counter{data::Backend::Postgres};
    ASSERT_TRUE(counter.ok()) << counter.db.error().toStdString();
    MessageScript script;
    const QString stock = QString::number(counter.addStock({}));
    Cart held;
    held.replaceAll({cartLine(stock, "1", "80")});
    ASSERT_EQ(holdOrder(counter.context, held).number, QStringLiteral("1"));
    const auto waiting = [&counter](int n) { return sessionsWaitingOnLocks(counter, n); };
    const auto till = [&counter](AppContext &context, Cart &cart) {
        return tillWithOrderOneRestored(counter, context, cart) && cart.count() == 1;
    };

    // The sale has taken the order and waits to write its lines while a third connection holds
    // the sales table.
    data::Connection holder;
    ASSERT_TRUE(counter.db.openAnother(holder));
    data::Transaction lock = holder.transaction();
    ASSERT_TRUE(lock.isActive());
    ASSERT_TRUE(holder.execute(data::Sql(QStringLiteral("LOCK TABLE \"销售明细\" IN SHARE MODE"))));

    SaleResult sale;
    HoldResult hold;
    std::thread selling([&] {
        AppContext context;
        context.accountRights.前台收银 = AppContext::Granted; // a till's clerk
        Cart cart;
        if (!till(context, cart))
            return;
        SaleRequest request;
        request.payable = request.received = QStringLiteral("80");
        sale = confirmCheckout(context, cart, request, SaleHooks{});
        context.connection().close();
    });
    const bool saleWaits = waiting(1);
    EXPECT_TRUE(saleWaits) << "the sale never waited";
    std::thread holding([&] {
        AppContext context;
        context.accountRights.前台收银 = AppContext::Granted; // a till's clerk
        Cart cart;
        if (!till(context, cart))
            return;
        cart.append(cartLine(stock, "2", "160"));
        hold = holdOrder(context, cart);
        context.connection().close();
    });
    EXPECT_TRUE(saleWaits && waiting(2)) << "the hold never waited for the sale";
    EXPECT_TRUE(lock.commit());
    selling.join();
    holding.join();

    EXPECT_TRUE(sale.written()) << sale.message.toStdString();
    EXPECT_EQ(hold.status, HoldStatus::Held);
    EXPECT_EQ(hold.gone, QStringLiteral("1"));
    EXPECT_EQ(hold.replaced, QString());
    EXPECT_EQ(hold.number, QStringLiteral("2"));
    const HeldOrderRows listed = listHeldOrders(counter.context);
    ASSERT_EQ(listed.rows.size(), 1);
    EXPECT_EQ(listed.rows.at(0).value(0), QStringLiteral("2"));
    EXPECT_EQ(heldOrderLines(counter.context, QStringLiteral("2")).lines.size(), 2);
    EXPECT_EQ(counter.count(QStringLiteral("销售明细")), 1);
}

// Two tills restored order 1 and hold their changed carts at once. The first replaces order 1;
// the second, which waited for it, is told that order 1 was replaced and by which order, and keeps
// its cart as an order of its own.
TEST(HeldOrdersOnTheServer, TwoTillsHoldingOneRestoredOrderAtOnceLearnWhichReplacedIt)
{
    ClockGuard clock;
    Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(9, 5, 0)));
    Counter counter{data::Backend::Postgres};
    ASSERT_TRUE(counter.ok()) << counter.db.error().toStdString();
    MessageScript script;
    const QString stock = QString::number(counter.addStock({}));
    Cart held;
    held.replaceAll({cartLine(stock, "1", "80")});
    ASSERT_EQ(holdOrder(counter.context, held).number, QStringLiteral("1"));
    const auto waiting = [&counter](int n) { return sessionsWaitingOnLocks(counter, n); };

    // A third connection keeps the register from taking numbers: the first hold waits there with
    // order 1 deleted; the second waits for the first.
    data::Connection holder;
    ASSERT_TRUE(counter.db.openAnother(holder));
    data::Transaction lock = holder.transaction();
    ASSERT_TRUE(lock.isActive());
    ASSERT_TRUE(holder.execute(data::Sql(QStringLiteral("LOCK TABLE \"挂单号\" IN SHARE MODE"))));

    HoldResult results[2];
    const auto till = [&](int k) {
        AppContext context;
        context.accountRights.前台收银 = AppContext::Granted; // a till's clerk
        Cart cart;
        if (!tillWithOrderOneRestored(counter, context, cart))
            return;
        cart.append(cartLine(stock, QString::number(k + 2), QString::number(80 * (k + 2))));
        results[k] = holdOrder(context, cart);
        context.connection().close();
    };
    std::thread first(till, 0);
    const bool firstWaits = waiting(1);
    EXPECT_TRUE(firstWaits) << "the first hold never waited";
    std::thread second(till, 1);
    EXPECT_TRUE(firstWaits && waiting(2)) << "the second hold never waited for the first";
    EXPECT_TRUE(lock.commit());
    first.join();
    second.join();

    EXPECT_EQ(results[0].status, HoldStatus::Held);
    EXPECT_EQ(results[0].number, QStringLiteral("2"));
    EXPECT_EQ(results[0].replaced, QStringLiteral("1"));
    EXPECT_EQ(results[1].status, HoldStatus::Held);
    EXPECT_EQ(results[1].number, QStringLiteral("3"));
    EXPECT_EQ(results[1].gone, QStringLiteral("1"));
    EXPECT_EQ(results[1].replacedBy, QStringLiteral("2"));
    const HeldOrderRows listed = listHeldOrders(counter.context);
    ASSERT_EQ(listed.rows.size(), 2);
    EXPECT_EQ(heldOrderLines(counter.context, QStringLiteral("2")).lines.size(), 2);
    EXPECT_EQ(heldOrderLines(counter.context, QStringLiteral("3")).lines.size(), 2);
}

// Two workstations of one shop hold orders at once: every order gets its own number.
TEST(HeldOrdersOnTheServer, TwoWorkstationsHoldingAtOnceGetDifferentNumbers)
{
    Counter counter{data::Backend::Postgres};
    ASSERT_TRUE(counter.ok()) << counter.db.error().toStdString();
    constexpr int kEach = 10;
    QStringList numbers[2];
    std::atomic<int> failures{0};
    auto station = [&](int k) {
        AppContext context;
        context.accountRights.前台收银 = AppContext::Granted; // a till's clerk
        if (!counter.db.openAnother(context.connection())) {
            ++failures;
            return;
        }
        context.currentShop = kShop;
        context.runMode = AppContext::NetworkMode;
        Cart cart;
        cart.replaceAll({cartLine("1", "1", "80")});
        for (int i = 0; i < kEach; ++i) {
            const HoldResult result = holdOrder(context, cart);
            if (result.status != HoldStatus::Held)
                ++failures;
            numbers[k] << result.number;
        }
        context.connection().close();
    };
    std::thread a(station, 0), b(station, 1);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    QSet<QString> all(numbers[0].begin(), numbers[0].end());
    all.unite(QSet<QString>(numbers[1].begin(), numbers[1].end()));
    EXPECT_EQ(all.size(), 2 * kEach);
    EXPECT_EQ(counter.count(QStringLiteral("挂单号")), 2 * kEach);
    EXPECT_EQ(counter.count(QStringLiteral("提交挂单"), data::eq(QStringLiteral("挂单号"), QString::number(2 * kEach))), 1);
}

} // namespace
