/*
 * Tests the shell's main window against each database backend the suite is instantiated with.
 * Every test builds a Workstation for 东店, logs an account in with chosen rights, then builds
 * MainWindow with a MainPages whose callbacks record or count what the window asks of them.
 * Results are read back through MessageScript for shown messages, ws->hotKeys for the six cashier
 * key registrations, the log table for logged events, and the callbacks' own lists. Each test logs
 * in before it builds the window. Tests that change the clock, the shop settings or the account's
 * rights write them into ws->ctx first.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QContextMenuEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "admin/ShopAdmin.h"
#include "context/DateSplit.h"
#include "platform/Clock.h"
#include "platform/MessageScript.h"
#include "shell/Login.h"
#include "shell/MainWindow.h"
#include "shell/NoticeTicker.h"

using shell::MainPages;
using shell::MainWindow;
using shelltest::Workstation;

namespace {

// The shop the fixture opens and every test account belongs to; rows inserted for 西店 check that
// the window filters by it.
const QString Shop = QStringLiteral("东店");

// Pages whose cashier actions only note their key in calls, with a cart of `lines` lines.
MainPages keysRecordedIn(QStringList &calls, int &lines)
{
    MainPages pages;
    // The lambdas capture calls and lines by reference, so both must outlive the returned pages.
    // Changing lines later changes what cartLineCount reports to the window.
    pages.cartLineCount = [&] { return lines; };
    pages.resetCart = [&] { calls << QStringLiteral("Esc"); };
    pages.startCheckout = [&] { calls << QStringLiteral("F5"); };
    pages.holdCurrentOrder = [&] { calls << QStringLiteral("F1"); };
    pages.openHeldOrdersWindow = [&] { calls << QStringLiteral("F2"); };
    pages.openLockSetupDialog = [&] { calls << QStringLiteral("F4"); };
    pages.openCashDrawer = [&] { calls << QStringLiteral("F8"); };
    return pages;
}

// A workstation of 东店 with one logged-in account holding the given rights.
class MainWindowTest : public ::testing::TestWithParam<data::Backend>
{
protected:
    // ASSERT inside SetUp ends the test when the backend fails to open or the shop context cannot
    // be opened, so no body runs on a half-built workstation.
    void SetUp() override
    {
        ws = std::make_unique<Workstation>(GetParam());
        ASSERT_TRUE(ws->db->ok()) << ws->db->error().toStdString();
        ASSERT_TRUE(ws->openContext(Shop));
    }
    void TearDown() override
    {
        // Clock::reset undoes a Clock::setFixed made by a test, so a fixed time does not leak into
        // the next test.
        ws.reset();
        Clock::reset();
    }

    // Adds account li with password 1 in the shop and requires checkLogin to admit it; the window
    // then shows 李四 as the clerk, and the log table's first row carries li.
    void logIn(const QStringList &rights)
    {
        ASSERT_TRUE(ws->addAccount(QStringLiteral("li"), QStringLiteral("1"), QStringLiteral("李四"), Shop, rights));
        ASSERT_EQ(shell::checkLogin(ws->ctx, QStringLiteral("li"), QStringLiteral("1")).outcome, shell::LoginOutcome::Admitted);
    }

    // Held by pointer so SetUp can build it with the test's backend parameter and TearDown can
    // destroy it explicitly.
    std::unique_ptr<Workstation> ws;
};

TEST_P(MainWindowTest, TitleStatusBarAndHotKeysAfterLogin)
{
    logIn({QStringLiteral("*")});
    MessageScript script;
    MainWindow w(ws->ctx, {});
    EXPECT_EQ(w.windowTitle(), QStringLiteral("岚舟服装进销存---东店"));
    EXPECT_EQ(w.size(), QSize(1195, 584));
    EXPECT_EQ(w.statusText(0), QStringLiteral("店员 ：李四"));
    // The second status part is the shop name, ---, the workstation's mode name, ：2.0, then eight
    // spaces.
    EXPECT_EQ(w.statusText(1), QStringLiteral("东店---") + ws->modeName() + QStringLiteral("：2.0") + QStringLiteral("        "));
    // Registered Esc, F5, F1, F2, F4, F8 in this order; kept in the slots F5, Esc, F1, F2, F4, F8.
    const std::array<int, 6> expected{33002, 33001, 33003, 33004, 33005, 33006};
    EXPECT_EQ(w.mainHotKeys(), expected);
    // liveCount counts registrations still held by the workstation's key registry; six means one
    // per slot.
    EXPECT_EQ(ws->hotKeys.liveCount(), 6);
    EXPECT_TRUE(w.liveButtonShown());
    // The login is logged.
    data::RecordSet rs(ws->db->connection());
    // Ordered by id ascending, so the first row read is the oldest entry.
    ASSERT_TRUE(rs.open(data::buildSelectSql(ws->db->connection().dialect(), QStringLiteral("日志记录"), {}, false,
                                             QStringLiteral("id ASC"), true)));
    EXPECT_EQ(rs.text(QStringLiteral("操作内容")), QStringLiteral("登陆成功!"));
    EXPECT_EQ(rs.text(QStringLiteral("用户名")), QStringLiteral("li"));
    auto *pages = w.findChild<QStackedWidget *>(QStringLiteral("选择夹1"));
    ASSERT_NE(pages, nullptr);
    // Seven pages, one per toolbar button; page 4 is titled 分类查看 while its toolbar button reads
    // 库存管理.
    EXPECT_EQ(pages->count(), 7);
    EXPECT_EQ(pages->widget(4)->windowTitle(), QStringLiteral("分类查看"));
    EXPECT_EQ(w.toolbarAction(4)->text(), QStringLiteral("库存管理"));
}

// A shop name of 300 characters is shown shortened in the title and the status bar, the whole name
// in the status bar's tooltip, so the window still fits a 1,600-pixel screen.
TEST_P(MainWindowTest, ALongShopNameIsShortenedSoTheWindowFitsTheScreen)
{
    logIn({QStringLiteral("*")});
    // 300 characters is far past ShownShopNameLength; the expected text keeps ShownShopNameLength
    // - 1 characters plus an ellipsis, so it is exactly ShownShopNameLength long.
    const QString name = QString(300, u'店');
    ws->ctx.currentShop = name;
    MessageScript script;
    MainWindow w(ws->ctx, {});
    const QString shown = QString(MainWindow::ShownShopNameLength - 1, u'店') + QStringLiteral("…");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("岚舟服装进销存---") + shown);
    EXPECT_TRUE(w.statusText(1).startsWith(shown + QStringLiteral("---"))) << w.statusText(1).toStdString();
    auto *status = w.findChild<QLabel *>(QStringLiteral("状态条1部分1"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->toolTip(), name);
    // The minimum size hint is what the layout demands, so this bounds how wide the shortened
    // labels let the window grow.
    EXPECT_LE(w.minimumSizeHint().width(), 1600);
    // A name that fits is shown whole, without a tooltip.
    EXPECT_EQ(MainWindow::shownShopName(QString(MainWindow::ShownShopNameLength, u'店')),
              QString(MainWindow::ShownShopNameLength, u'店'));
}

TEST_P(MainWindowTest, EveryPageIsRefusedWithoutItsRight)
{
    // 实况播报 opens no page, yet the live button starts shown; every toolbar action must then be
    // refused.
    logIn({QStringLiteral("实况播报")});
    MessageScript script;
    MainWindow w(ws->ctx, {});
    EXPECT_TRUE(w.liveButtonShown());
    const int before = w.currentPage();
    for (int n = 0; n < 7; ++n) {
        SCOPED_TRACE(n);
        script.clear();
        // Each refusal shows one 没有权限！ message without an icon and leaves the current page
        // unchanged.
        w.toolbarAction(n)->trigger();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("没有权限！")});
        EXPECT_EQ(script.messages().first().icon, MessageIcon::None);
        EXPECT_EQ(w.currentPage(), before);
    }
    EXPECT_FALSE(w.liveButtonShown()) << "refusing the cashier page hides the live-feed button";
    script.clear();
    // Indices outside 0 to 6 are ignored without any message, unlike a refused page.
    w.switchMainPage(7);
    w.switchMainPage(-1);
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_P(MainWindowTest, LiveFeedButtonNeedsBothRightsOnTheCashierPage)
{
    // Without 实况播报 the button stays hidden even after returning to the cashier page, and neither
    // switch is refused.
    logIn({QStringLiteral("前台收银"), QStringLiteral("销售明细")});
    MessageScript script;
    MainWindow w(ws->ctx, {});
    EXPECT_FALSE(w.liveButtonShown());
    w.switchMainPage(1);
    w.switchMainPage(0);
    EXPECT_EQ(w.currentPage(), 0);
    EXPECT_FALSE(w.liveButtonShown());
    EXPECT_TRUE(script.texts().isEmpty());
}

// After login the window shows the first page, in toolbar order, that the account may open,
// loaded as its button loads it; an account that may open none reads that it has no page.
TEST_P(MainWindowTest, OpensOnTheFirstPageTheAccountMayOpen)
{
    // page is the index the window should open on: the first page in toolbar order that the rights
    // allow, or NoPage when none does.
    const struct
    {
        const char *name;
        QStringList rights;
        int page;
    } cases[] = {
        {"all", {QStringLiteral("*")}, 0},
        {"members only", {QStringLiteral("会员管理")}, 2},
        {"members and the live feed", {QStringLiteral("实况播报"), QStringLiteral("会员管理"), QStringLiteral("系统设置")}, 2},
        {"expenses and settings", {QStringLiteral("开支管理"), QStringLiteral("系统设置")}, 5},
        {"stock", {QStringLiteral("库存管理"), QStringLiteral("查看进价")}, 4},
        {"no page", {QStringLiteral("实况播报"), QStringLiteral("查看进价"), QStringLiteral("退货管理")}, MainWindow::NoPage},
        {"nothing", {}, MainWindow::NoPage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds its own account, a0, a1 and so on, from its index in the table, so the
        // accounts never collide.
        const QString account = QStringLiteral("a%1").arg(&c - cases);
        ASSERT_TRUE(ws->addAccount(account, QStringLiteral("1"), QStringLiteral("甲"), Shop, c.rights));
        ASSERT_EQ(shell::checkLogin(ws->ctx, account, QStringLiteral("1")).outcome, shell::LoginOutcome::Admitted);
        int memberFills = 0;
        MainPages pages;
        // Counts member list fills: opening on page 2 must load it once, as its button would, and
        // other pages must not.
        pages.fillMemberList = [&](data::RecordSet &) { ++memberFills; };
        MessageScript script;
        MainWindow w(ws->ctx, pages);
        w.show();
        // Waiting for exposure makes isVisible reflect what is really on screen for the stack and
        // the label.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(w.currentPage(), c.page);
        EXPECT_EQ(memberFills, c.page == 2 ? 1 : 0);
        EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'\n').toStdString();
        auto *stack = w.findChild<QStackedWidget *>(QStringLiteral("选择夹1"));
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->count(), 7);
        // NoPage is an index of its own for page(), giving the label shown in place of the stack.
        auto *noPage = qobject_cast<QLabel *>(w.page(MainWindow::NoPage));
        ASSERT_NE(noPage, nullptr);
        EXPECT_EQ(noPage->text(), QStringLiteral("此帐号没有可以打开的页面，请联系管理员分配权限！"));
        EXPECT_EQ(noPage->isVisible(), c.page == MainWindow::NoPage);
        EXPECT_EQ(stack->isVisible(), c.page != MainWindow::NoPage);
        if (c.page != MainWindow::NoPage)
            EXPECT_TRUE(w.page(c.page)->isVisible());
        // The counter page may be visible only when it is the page opened.
        EXPECT_FALSE(w.page(MainWindow::CounterPage)->isVisible() && c.page != MainWindow::CounterPage);
    }
}

// F5, F1, F2 and F8 reach the counter's handlers from every page, whatever the account and the
// cart: the handlers check 前台收银 themselves (the counter's tests and the assembled program's
// show the refusals), so the frame says nothing of its own. F4 locks for everyone.
TEST_P(MainWindowTest, TheCounterKeysGoToTheCounterWhateverTheAccount)
{
    // Member rights only, so the window opens on page 2 and the counter page is not current.
    logIn({QStringLiteral("会员管理")});
    QStringList calls;
    int lines = 0;
    const MainPages pages = keysRecordedIn(calls, lines);
    MessageScript script;
    MainWindow w(ws->ctx, pages);
    ASSERT_EQ(w.currentPage(), 2);
    using S = MainWindow::HotKeySlot;
    // A cart of 0 and then 2 lines: away from the counter page Esc calls nothing either way, while
    // F5, F1, F2 and F8 each reach their handler once, in press order, with no message.
    for (const int cart : {0, 2}) {
        SCOPED_TRACE(cart);
        lines = cart;
        script.clear();
        calls.clear();
        for (const S slot : {S::SlotEsc, S::SlotF5, S::SlotF1, S::SlotF2, S::SlotF8})
            EXPECT_TRUE(ws->hotKeys.trigger(w.mainHotKeys()[slot]));
        EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'\n').toStdString();
        // Esc clears the cart on the counter page only.
        EXPECT_EQ(calls, (QStringList{QStringLiteral("F5"), QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F8")}));
    }
    calls.clear();
    // F4 is pressed last on its own, after the other slots, and reaches its handler for this
    // account too.
    EXPECT_TRUE(ws->hotKeys.trigger(w.mainHotKeys()[S::SlotF4]));
    EXPECT_EQ(calls, QStringList{QStringLiteral("F4")});
}

// A right click on the toolbar (or anywhere on the frame) offers no toggle: after it and the
// first entry chosen by Enter, the toolbar and every page button are still there.
TEST_P(MainWindowTest, TheToolbarCannotBeHidden)
{
    logIn({QStringLiteral("*")});
    MessageScript script;
    MainWindow w(ws->ctx, {});
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QToolBar *bar = w.toolbar();
    // QMainWindow builds its toolbar toggle menu from createPopupMenu, so nullptr means no such
    // menu can open.
    EXPECT_EQ(w.createPopupMenu(), nullptr);
    // Neither movable nor floatable, so the bar cannot be dragged off the frame either.
    EXPECT_FALSE(bar->isMovable());
    EXPECT_FALSE(bar->isFloatable());

    const QPoint blank(bar->width() / 2, bar->height() - 4); // below the buttons
    const QPoint onButton = bar->widgetForAction(w.toolbarAction(2))->geometry().center();
    for (const QPoint &at : {blank, onButton}) {
        // Both a mouse click and an explicit context menu event are sent, so a menu opened by
        // either path is caught.
        QTest::mouseClick(bar, Qt::RightButton, {}, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &menuEvent);
        QCoreApplication::processEvents();
        // Whatever opened, its first entry is chosen by the keyboard.
        QWidget *popup = QApplication::activePopupWidget();
        // Keys go to the popup if one opened, else to the focus widget, else to the window itself.
        QWidget *keys = popup ? popup : QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        QTest::keyClick(keys, Qt::Key_Down);
        QTest::keyClick(keys, Qt::Key_Return);
        QCoreApplication::processEvents();
        // A popup still open is closed so the next point starts from a clean state.
        if (QWidget *still = QApplication::activePopupWidget())
            still->close();
        EXPECT_TRUE(bar->isVisible());
        for (int n = 0; n < MainPages::PageCount; ++n) {
            SCOPED_TRACE(n);
            EXPECT_TRUE(w.toolbarAction(n)->isVisible());
            QWidget *button = bar->widgetForAction(w.toolbarAction(n));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible());
        }
    }
}

TEST_P(MainWindowTest, RegisteringTwiceLeavesSixLiveKeys)
{
    logIn({QStringLiteral("*")});
    int drawer = 0;
    MainPages pages;
    pages.openCashDrawer = [&] { ++drawer; };
    MainWindow w(ws->ctx, pages);
    const auto first = w.mainHotKeys();
    // Each registration replaces the previous six: the new ids are larger than the first ones, the
    // first ones are no longer live, and the count stays six.
    w.registerPosHotKeys();
    w.registerPosHotKeys();
    const auto third = w.mainHotKeys();
    EXPECT_EQ(ws->hotKeys.liveCount(), 6);
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_GT(third[slot], first[slot]);
        EXPECT_TRUE(ws->hotKeys.isLive(third[slot]));
        EXPECT_FALSE(ws->hotKeys.isLive(first[slot]));
    }
    // A real key press acts exactly once.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // A real F8 through Qt calls the drawer once, showing the replaced registrations no longer
    // deliver.
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(drawer, 1);
    // Releasing drops all six registrations.
    w.releasePosHotKeys();
    EXPECT_EQ(ws->hotKeys.liveCount(), 0);
}

TEST_P(MainWindowTest, HotKeysDispatchToTheCashierActions)
{
    logIn({QStringLiteral("*")});
    QStringList calls;
    int lines = 0;
    const MainPages pages = keysRecordedIn(calls, lines);
    MessageScript script;
    MainWindow w(ws->ctx, pages);
    using S = MainWindow::HotKeySlot;
    // trigger returns whether the key was delivered, which the modal check below relies on.
    auto press = [&](S slot) { return ws->hotKeys.trigger(w.mainHotKeys()[slot]); };

    // An empty cart: Esc does nothing; the counter's keys reach its handlers, which say what an
    // empty cart means.
    press(S::SlotEsc);
    press(S::SlotF5);
    press(S::SlotF1);
    press(S::SlotF2);
    press(S::SlotF8);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("F5"), QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F8")}));
    EXPECT_TRUE(script.texts().isEmpty());

    calls.clear();
    // With two cart lines Esc now calls resetCart, ahead of F5 and F1.
    lines = 2;
    press(S::SlotEsc);
    press(S::SlotF5);
    press(S::SlotF1);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("Esc"), QStringLiteral("F5"), QStringLiteral("F1")}));

    // Nothing arrives while a modal window is open.
    calls.clear();
    // A modal dialog owned by the window makes trigger return false, and no handler runs even
    // after it is hidden.
    QDialog modal(&w);
    modal.setModal(true);
    modal.show();
    EXPECT_FALSE(press(S::SlotF5));
    modal.hide();
    EXPECT_TRUE(calls.isEmpty());

    // F4 releases the six keys before the lock opens; the lock gives them back.
    EXPECT_TRUE(press(S::SlotF4));
    EXPECT_EQ(calls, QStringList{QStringLiteral("F4")});
    EXPECT_EQ(ws->hotKeys.liveCount(), 0);
    // Calling registerPosHotKeys again brings the count back to six.
    w.registerPosHotKeys();
    EXPECT_EQ(ws->hotKeys.liveCount(), 6);
}

TEST_P(MainWindowTest, RefusedKeyKeepsZeroAndTheOthersWork)
{
    logIn({QStringLiteral("*")});
    // The hook refuses only Qt::Key_F2, so that one registration fails and the other five succeed.
    ws->hotKeys.setRefusalHook([](int key, int) { return key == Qt::Key_F2; });
    QStringList calls;
    MainPages pages;
    pages.cartLineCount = [] { return 1; };
    pages.resetCart = [&] { calls << QStringLiteral("Esc"); };
    pages.openHeldOrdersWindow = [&] { calls << QStringLiteral("F2"); };
    pages.openCashDrawer = [&] { calls << QStringLiteral("F8"); };
    MainWindow w(ws->ctx, pages);
    // The refused slot keeps id 0 and the live count drops to five.
    EXPECT_EQ(w.mainHotKeys()[MainWindow::SlotF2], 0);
    EXPECT_EQ(ws->hotKeys.liveCount(), 5);
    w.handlePosHotKey(0); // the refused slot's id never acts
    // Esc acts here because cartLineCount reports one line on the counter page the window opens
    // on.
    EXPECT_TRUE(ws->hotKeys.trigger(w.mainHotKeys()[MainWindow::SlotEsc]));
    EXPECT_TRUE(ws->hotKeys.trigger(w.mainHotKeys()[MainWindow::SlotF8]));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("Esc"), QStringLiteral("F8")}));
}

TEST_P(MainWindowTest, NoticeTimersFollowTheShopSettings)
{
    logIn({QStringLiteral("*")});
    struct Case
    {
        QString enabled, interval;
        bool scrolls;
        int reloadEvery; // 0 = stopped
    };
    // 真 starts the scroll timer; the interval text sets the reload period in milliseconds. Empty,
    // 0 or text that is not a whole number stops reloading, and 假 stops scrolling but not
    // reloading.
    const Case cases[] = {
        // A short interval reloads no more often than the ticker's floor (each reload is a query).
        {QStringLiteral("真"), QStringLiteral("30"), true, shell::NoticeTicker::ReloadFloorMs},
        {QStringLiteral("假"), QStringLiteral("1500"), false, 1500},
        {QStringLiteral("真"), QString(), true, 0},
        {QStringLiteral("真"), QStringLiteral("0"), true, 0},
        {QStringLiteral("真"), QStringLiteral("2abc"), true, 0},
    };
    for (const Case &c : cases) {
        // Written before each window is built, since the window reads them when it is constructed.
        ws->ctx.shopSettings.开启公告 = c.enabled;
        ws->ctx.shopSettings.公告间隔 = c.interval;
        int started = 0;
        MainPages pages;
        pages.startNoticeTicker = [&] { ++started; };
        MainWindow w(ws->ctx, pages);
        EXPECT_EQ(w.scrollTimer()->isActive(), c.scrolls);
        // startNoticeTicker runs once exactly when scrolling is on.
        EXPECT_EQ(started, c.scrolls ? 1 : 0);
        if (c.scrolls)
            EXPECT_EQ(w.scrollTimer()->interval(), 50);
        EXPECT_EQ(w.reloadTimer()->isActive(), c.reloadEvery > 0) << c.interval.toStdString();
        if (c.reloadEvery > 0)
            EXPECT_EQ(w.reloadTimer()->interval(), c.reloadEvery);
    }
}

TEST_P(MainWindowTest, PurchasePageListsOnlyRowsInStock)
{
    logIn({QStringLiteral("*")});
    // Rows whose 款号 equals their 数量 text, so the listed 款号 shows which quantities passed the
    // filter.
    for (const char *count : {"5", "0", "-2", "x"}) {
        ASSERT_TRUE(ws->insert(QStringLiteral("采购入库"), {{QStringLiteral("款号"), QString::fromUtf8(count)},
                                                             {QStringLiteral("数量"), QString::fromUtf8(count)},
                                                             {QStringLiteral("所属店铺"), Shop}}));
    }
    // A row in stock but in 西店, which must not appear.
    ASSERT_TRUE(ws->insert(QStringLiteral("采购入库"), {{QStringLiteral("款号"), QStringLiteral("other")},
                                                         {QStringLiteral("数量"), QStringLiteral("3")},
                                                         {QStringLiteral("所属店铺"), QStringLiteral("西店")}}));
    QStringList listed, loaders;
    MainPages pages;
    // Each combo loader appends its name, so both the set and the order of loading are checked.
    for (auto [hook, name] : {std::pair{&MainPages::loadPurchaseSupplierCombo, "supplier"},
                              std::pair{&MainPages::loadPurchaseCategoryCombo, "category"},
                              std::pair{&MainPages::loadPurchaseColourCombos, "colour"},
                              std::pair{&MainPages::loadPurchaseSizeCombos, "size"},
                              std::pair{&MainPages::loadPurchaseUnitCombo, "unit"}})
        pages.*hook = [&loaders, name] { loaders << QString::fromUtf8(name); };
    // Runs the window's statement on the real connection and collects 款号, so the stock and shop
    // filter is tested in SQL.
    pages.listPurchases = [&](const data::Sql &sql) {
        data::RecordSet rs(ws->ctx.connection());
        ASSERT_TRUE(rs.open(sql));
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
            listed << rs.text(QStringLiteral("款号"));
    };
    MainWindow w(ws->ctx, pages);
    w.switchMainPage(3);
    EXPECT_EQ(w.currentPage(), 3);
    EXPECT_EQ(loaders, (QStringList{QStringLiteral("supplier"), QStringLiteral("category"), QStringLiteral("colour"),
                                    QStringLiteral("size"), QStringLiteral("unit")}));
    EXPECT_TRUE(listed.contains(QStringLiteral("5")));
    EXPECT_FALSE(listed.contains(QStringLiteral("0")));
    EXPECT_FALSE(listed.contains(QStringLiteral("other")));
}

TEST_P(MainWindowTest, StockAndExpensePagesLoadOnlyWhileTheirListIsEmpty)
{
    logIn({QStringLiteral("*")});
    int rows = 0, stockFills = 0, expenseFills = 0, trees = 0;
    MainPages pages;
    // Pages 4 and 5 hold the named lists; their row count is what the test says.
    pages.createPage[4] = [](MainWindow &) {
        auto *page = new QWidget;
        (new QWidget(page))->setObjectName(QStringLiteral("超级列表框6"));
        return page;
    };
    pages.createPage[5] = [](MainWindow &) {
        auto *page = new QWidget;
        (new QWidget(page))->setObjectName(QStringLiteral("超级列表框10"));
        return page;
    };
    // Every list reports rows, so the test decides whether a list counts as empty.
    pages.listRowCount = [&](QWidget *) { return rows; };
    pages.listStock = [&](const data::Sql &) { ++stockFills; rows = 3; };
    pages.loadCategoryTree = [&] { ++trees; };
    pages.fillExpenseList = [&](data::RecordSet &) { ++expenseFills; };
    MainWindow w(ws->ctx, pages);
    // The first switch fills the stock list, and rows becomes 3; the second sees 3 rows and skips
    // both the fill and the category tree.
    w.switchMainPage(4);
    w.switchMainPage(4);
    EXPECT_EQ(stockFills, 1);
    EXPECT_EQ(trees, 1);
    // Emptying the list makes the next switch fill again.
    rows = 0;
    w.switchMainPage(4);
    EXPECT_EQ(stockFills, 2);
    // One row makes the expense list non-empty, so page 5 opens without filling it.
    rows = 1;
    w.switchMainPage(5);
    EXPECT_EQ(expenseFills, 0);
    EXPECT_EQ(w.currentPage(), 5);
}

TEST_P(MainWindowTest, SettingsPageRefillsTheShopComboEvenWhenRefused)
{
    // Only 前台收银, so page 6 is refused, yet the shop combo must still be refilled from 店铺名.
    logIn({QStringLiteral("前台收银")});
    ASSERT_TRUE(ws->insert(QStringLiteral("店铺名"), {{QStringLiteral("店名"), QStringLiteral("东店")}}));
    // A name containing an apostrophe must come back exactly as stored.
    ASSERT_TRUE(ws->insert(QStringLiteral("店铺名"), {{QStringLiteral("店名"), QStringLiteral("O'Brien店")}}));
    MainPages pages;
    QComboBox *combo = nullptr;
    pages.createPage[6] = [&combo](MainWindow &) {
        auto *page = new QWidget;
        combo = new QComboBox(page);
        combo->setObjectName(QStringLiteral("店铺组8"));
        // The stale item must be gone after the refill, leaving only the two stored shops.
        combo->addItem(QStringLiteral("stale"));
        return page;
    };
    pages.refillAccountShopCombo = [&] { admin::refillShopCombo(ws->ctx, combo); };
    MessageScript script;
    MainWindow w(ws->ctx, pages);
    w.switchMainPage(6);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("没有权限！")});
    ASSERT_EQ(combo, w.findChild<QComboBox *>(QStringLiteral("店铺组8")));
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("东店"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("O'Brien店"));
}

TEST_P(MainWindowTest, SalesAndMemberPagesOpenTheShopsRows)
{
    logIn({QStringLiteral("*")});
    // Tier names set per index so the combo's order and item data can be traced.
    ws->ctx.memberTiers[0].会员类别 = QStringLiteral("金");
    ws->ctx.memberTiers[1].会员类别 = QStringLiteral("银");
    ws->ctx.memberTiers[2].会员类别 = QStringLiteral("普");
    ASSERT_TRUE(ws->insert(QStringLiteral("会员管理"), {{QStringLiteral("会员卡号"), QStringLiteral("A1")}, {QStringLiteral("所属店铺"), Shop}}));
    ASSERT_TRUE(ws->insert(QStringLiteral("会员管理"), {{QStringLiteral("会员卡号"), QStringLiteral("B1")}, {QStringLiteral("所属店铺"), QStringLiteral("西店")}}));
    MainPages pages;
    pages.createPage[2] = [](MainWindow &) {
        auto *page = new QWidget;
        (new QComboBox(page))->setObjectName(QStringLiteral("会员类别3"));
        return page;
    };
    QStringList members;
    int salesFills = 0;
    pages.fillMemberList = [&](data::RecordSet &rs) {
        members.clear();
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
            members << rs.text(QStringLiteral("会员卡号"));
    };
    pages.listSalesDetails = [&](const data::Sql &sql) {
        data::RecordSet rs(ws->ctx.connection());
        salesFills += rs.open(sql) ? 1 : 0;
    };
    MainWindow w(ws->ctx, pages);
    w.switchMainPage(2);
    EXPECT_EQ(members, QStringList{QStringLiteral("A1")});
    auto *combo = w.findChild<QComboBox *>(QStringLiteral("会员类别3"));
    // Tiers are listed in reverse index order, with data counting up from 1: tier 2 (普) first with
    // 1, tier 0 (金) last with 3.
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("普"));
    EXPECT_EQ(combo->itemData(0).toInt(), 1);
    EXPECT_EQ(combo->itemText(2), QStringLiteral("金"));
    EXPECT_EQ(combo->itemData(2).toInt(), 3);
    // With 会员共享 set to 真 the member list spans every shop, so B1 of 西店 is added.
    ws->ctx.shopSettings.会员共享 = QStringLiteral("真");
    w.switchMainPage(2);
    EXPECT_EQ(members, (QStringList{QStringLiteral("A1"), QStringLiteral("B1")}));
    w.switchMainPage(1);
    // Switching to page 1 must run the sales statement once and have it open.
    EXPECT_EQ(salesFills, 1) << "the sales statement ran";
}

TEST_P(MainWindowTest, TooltipsReachTheControlsOfThePages)
{
    logIn({QStringLiteral("*")});
    MainPages pages;
    pages.createPage[0] = [](MainWindow &) {
        auto *page = new QWidget;
        (new QLineEdit(page))->setObjectName(QStringLiteral("编辑框1"));
        return page;
    };
    pages.createPage[6] = [](MainWindow &) {
        auto *page = new QWidget;
        (new QLineEdit(page))->setObjectName(QStringLiteral("高1"));
        return page;
    };
    MainWindow w(ws->ctx, pages);
    // WA_AlwaysShowToolTips lets tooltips show even when the window is not active.
    EXPECT_TRUE(w.testAttribute(Qt::WA_AlwaysShowToolTips));
    EXPECT_EQ(MainWindow::tooltips().size(), 29);
    // Tooltips are applied by object name to controls on different pages, here page 0 and page 6.
    EXPECT_EQ(w.findChild<QWidget *>(QStringLiteral("编辑框1"))->toolTip(),
              QStringLiteral("1、扫码枪扫条码为精准查找！\n2、输入数字按回车键是按款号模糊查找\n"
                             "3、首字符输入为字母按回车键是按商品名称模糊查找"));
    EXPECT_EQ(w.findChild<QWidget *>(QStringLiteral("高1"))->toolTip(),
              QStringLiteral("此处填写的是打印1笔商品的小票完整高度\n如果有多笔系统会自动在此基础上计算！"));
}

TEST_P(MainWindowTest, SalesPageTakesThePickedDateTheTotalsAndTodaysRowsOfTheShop)
{
    logIn({QStringLiteral("*")});
    MainPages pages;
    pages.createPage[1] = [](MainWindow &) {
        auto *page = new QWidget;
        (new QDateEdit(QDate(2015, 3, 11), page))->setObjectName(QStringLiteral("起始日期"));
        // The labels start hidden; two of them are checked below against the account's 查看进价 right.
        for (const char *name : {"透明标签2", "透明标签5", "透明标签28", "透明标签30", "透明标签63", "透明标签1",
                                 "透明标签6", "透明标签29", "透明标签31", "透明标签64"}) {
            auto *label = new QLabel(page);
            label->setObjectName(QString::fromUtf8(name));
            label->hide();
        }
        return page;
    };
    QStringList listed;
    pages.listSalesDetails = [&](const data::Sql &sql) {
        listed.clear();
        data::RecordSet rs(ws->ctx.connection());
        ASSERT_TRUE(rs.open(sql));
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
            listed << rs.text(QStringLiteral("款号"));
    };
    // Today is the workstation's fixed date in single-machine mode and the server's in network mode.
    Clock::setFixed(QDateTime(QDate(2015, 3, 12), QTime(14, 5, 9)));
    MainWindow w(ws->ctx, pages);
    // Read from the context rather than computed, since network mode takes the server's date.
    const QString today = ws->ctx.today.dateText();
    if (!ws->network())
        EXPECT_EQ(today, QStringLiteral("2015-03-12"));
    // Three rows: A today in this shop, B on the day before in this shop, C today in 西店; only A
    // may be listed.
    ASSERT_TRUE(ws->insert(QStringLiteral("销售明细"), {{QStringLiteral("款号"), QStringLiteral("A")},
                                                         {QStringLiteral("销售日期"), today},
                                                         {QStringLiteral("所属店铺"), Shop}}));
    ASSERT_TRUE(ws->insert(QStringLiteral("销售明细"), {{QStringLiteral("款号"), QStringLiteral("B")},
                                                         {QStringLiteral("销售日期"), QStringLiteral("2015-03-11")},
                                                         {QStringLiteral("所属店铺"), Shop}}));
    ASSERT_TRUE(ws->insert(QStringLiteral("销售明细"), {{QStringLiteral("款号"), QStringLiteral("C")},
                                                         {QStringLiteral("销售日期"), today},
                                                         {QStringLiteral("所属店铺"), QStringLiteral("西店")}}));
    for (const bool seesCost : {false, true}) {
        SCOPED_TRACE(seesCost ? "with 查看进价" : "without 查看进价");
        ws->ctx.accountRights.查看进价 = seesCost ? QStringLiteral("√") : QString();
        // pickedDate is cleared before each switch, so the checks show the switch set it from the
        // 起始日期 edit.
        pickedDate() = DateSplit();
        w.switchMainPage(1);
        EXPECT_EQ(w.currentPage(), 1);
        EXPECT_EQ(listed, QStringList{QStringLiteral("A")});
        // The split follows the date edit's value, not today's date.
        EXPECT_EQ(pickedDate().right2, QStringLiteral("15"));
        EXPECT_EQ(pickedDate().month2, QStringLiteral("03"));
        EXPECT_EQ(pickedDate().day2, QStringLiteral("11"));
        // These labels end up shown only when the account has 查看进价.
        for (const char *name : {"透明标签2", "透明标签64"})
            EXPECT_EQ(w.findChild<QLabel *>(QString::fromUtf8(name))->isHidden(), !seesCost) << name;
    }
}

TEST_P(MainWindowTest, SettingsPageLoadsTheAccountsOnItsFirstInnerPage)
{
    logIn({QStringLiteral("*")});
    int loads = 0;
    MainPages pages;
    pages.createPage[6] = [](MainWindow &) {
        auto *inner = new QTabWidget;
        inner->setObjectName(QStringLiteral("选择夹3"));
        inner->addTab(new QWidget, QStringLiteral("帐号权限管理"));
        inner->addTab(new QWidget, QStringLiteral("供货来源管理"));
        // Starts on the second tab, so the switch must move it back to the first.
        inner->setCurrentIndex(1);
        return inner;
    };
    // The account list must load once when page 6 opens.
    pages.loadShopAccountList = [&] { ++loads; };
    MessageScript script;
    MainWindow w(ws->ctx, pages);
    w.switchMainPage(6);
    EXPECT_EQ(w.currentPage(), 6);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(w.findChild<QTabWidget *>(QStringLiteral("选择夹3"))->currentIndex(), 0);
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_P(MainWindowTest, LiveFeedOpensWithTheSixKeysReleased)
{
    logIn({QStringLiteral("*")});
    int liveAtOpen = -1;
    MainPages pages;
    // Records the live count at the moment the live window opens.
    pages.openLiveBroadcastWindow = [&] { liveAtOpen = ws->hotKeys.liveCount(); };
    MainWindow w(ws->ctx, pages);
    ASSERT_TRUE(w.liveButtonShown());
    w.liveButton()->click();
    EXPECT_EQ(liveAtOpen, 0);
    w.registerPosHotKeys(); // the feed's closing
    EXPECT_EQ(ws->hotKeys.liveCount(), 6);
}

TEST_P(MainWindowTest, ClosingLogsAndBacksUpOnlyInNetworkMode)
{
    logIn({QStringLiteral("*")});
    QStringList calls;
    MainPages pages;
    pages.releaseCellEditorBrush = [&] { calls << QStringLiteral("brush"); };
    // The backup callback also checks that the connection is still open while it runs.
    pages.backupNetworkDatabase = [&](AppContext &) {
        calls << QStringLiteral("backup");
        EXPECT_TRUE(ws->ctx.connection().isOpen()) << "the backup runs before the connections close";
    };
    {
        MainWindow w(ws->ctx, pages);
        w.show();
        // Closing ends the program's event loop: run one for it.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(10000);
        // Queued with zero delay so the close runs once exec has started the loop.
        QTimer::singleShot(0, &w, [&w] { w.close(); });
        EXPECT_EQ(QApplication::exec(), 0);
    }
    // Network mode adds the backup and its log entry; single-machine mode only releases the brush.
    const bool network = ws->network();
    EXPECT_EQ(calls, network ? (QStringList{QStringLiteral("brush"), QStringLiteral("backup")})
                             : QStringList{QStringLiteral("brush")});
    // After the window is gone the connection is closed and no key registration remains.
    EXPECT_FALSE(ws->ctx.connection().isOpen());
    EXPECT_EQ(ws->hotKeys.liveCount(), 0);
    QStringList logged;
    data::RecordSet rs(ws->db->connection());
    ASSERT_TRUE(rs.open(data::buildSelectSql(ws->db->connection().dialect(), QStringLiteral("日志记录"), {}, false,
                                             QStringLiteral("id ASC"), true)));
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
        logged << rs.text(QStringLiteral("操作内容"));
    EXPECT_EQ(logged, network ? (QStringList{QStringLiteral("登陆成功!"), QStringLiteral("数据自动备份！")})
                              : QStringList{QStringLiteral("登陆成功!")});
}

TEST(DateSplit, SplitsThePickedDate)
{
    // A one-digit month or day is padded to two digits, and the first of yearParts is the full
    // four-digit year.
    const DateSplit a = DateSplit::fromDate(QDate(2015, 3, 11));
    EXPECT_EQ(a.right2, QStringLiteral("15"));
    EXPECT_EQ(a.month2, QStringLiteral("03"));
    EXPECT_EQ(a.day2, QStringLiteral("11"));
    EXPECT_EQ(a.yearParts.value(0), QStringLiteral("2015"));
    const DateSplit b = DateSplit::fromDate(QDate(2015, 12, 1));
    EXPECT_EQ(b.month2, QStringLiteral("12"));
    EXPECT_EQ(b.day2, QStringLiteral("01"));
}

// Instantiates every TEST_P above for the backends the macro supplies; tests branch on
// ws->network() where the results differ.
SHOPDESK_BOTH_BACKENDS(MainWindowTest);

} // namespace
