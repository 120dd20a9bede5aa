// The administration pages of the settings tab on real widgets (offscreen), loaded as the tab loads
// them when they are shown, with every message box going through the script.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

#include "data/SqlScript.h"
#include "data/Transaction.h"

#include "lists/ReportList.h"
#include "platform/MessageScript.h"
#include "platform/NumberText.h"
#include "platform/ProgramLog.h"
#include "admin/AccountsPage.h"
#include "admin/AdminFixture.h"
#include "admin/LogPage.h"
#include "admin/RemoteSupportServer.h"
#include "admin/ShopSettingsPage.h"
#include "admin/SupportPage.h"
#include "context/OperationLog.h"
#include "support/TypeOrPaste.h"

using namespace admin;
using admintest::AdminWorkstation;

namespace {

// Finds a descendant by object name and type. When none matches, it marks the test failed without
// ending it and returns null.
template <typename T>
T *child(QWidget &parent, const char *name)
{
    T *w = parent.findChild<T *>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Clicks the named button when it exists. A missing button has already failed the test through
// child, and nothing is clicked.
void click(QWidget &parent, const char *name)
{
    if (auto *b = child<QAbstractButton>(parent, name))
        b->click();
}

// The settings page fills its boxes from the context and the database on load, and it writes each
// change straight back when a box is clicked or typed in.
TEST(ShopSettingsPageWidget, LoadsTheContextAndWritesOnClicks)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // These context values are what the boxes checked after load must show.
    w.context.shopSettings.销售 = QStringLiteral("2");
    w.context.shopSettings.积分模式 = AppContext::FlagOn;
    w.context.shopSettings.升级模式 = AppContext::FlagOn;
    w.context.shopSettings.上限报警 = QStringLiteral("50");
    w.context.discountScheme.统一折扣 = QStringLiteral("0.8");
    ASSERT_TRUE(w.exec(QStringLiteral("INSERT INTO %1 (通告, 所属店铺) VALUES ('旧公告', 'A')").arg(w.table("通告管理"))));

    ShopSettingsPage page(w.context);
    page.load();
    // 销售 "2" ticks 选择框17 and leaves 选择框15 clear.
    EXPECT_TRUE(child<QCheckBox>(page, "选择框17")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(page, "选择框15")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(page, "选择框13")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(page, "选择框12")->isChecked());
    // With both 积分模式 and 升级模式 on, load leaves 选择框13 ticked and 选择框12 clear, and sets 积分模式 in the
    // context to 假.
    EXPECT_EQ(w.context.shopSettings.积分模式, QStringLiteral("假"));
    EXPECT_TRUE(child<QCheckBox>(page, "选择框11")->isChecked());
    // The context factor 0.8 shows in 编辑框4 with 选择框11 ticked, and 上限报警 fills 库上.
    EXPECT_EQ(child<QLineEdit>(page, "编辑框4")->text(), QStringLiteral("0.8"));
    EXPECT_EQ(child<QLineEdit>(page, "库上")->text(), QStringLiteral("50"));
    // The combo lists the fixture's two shops but shows no current text after load.
    EXPECT_EQ(child<QComboBox>(page, "店铺组合框")->count(), 2);
    EXPECT_EQ(child<QComboBox>(page, "店铺组合框")->currentText(), QString());
    // The notice box shows the stored notice, so a save cannot wipe it.
    EXPECT_EQ(child<QPlainTextEdit>(page, "编辑框10")->toPlainText(), QStringLiteral("旧公告"));

    // From here on every message box goes to the script, which records it, so the expectations can
    // read the texts.
    MessageScript script;
    // The click writes 销售 0 to shop A's row at once and unticks 选择框17, so the sale boxes act as
    // one choice. Clicking a ticked box does not untick it.
    click(page, "选择框15");
    EXPECT_EQ(w.shopValue(QStringLiteral("A"), QStringLiteral("销售")), QStringLiteral("0"));
    EXPECT_TRUE(child<QCheckBox>(page, "选择框15")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(page, "选择框17")->isChecked());
    click(page, "选择框15"); // a ticked box stays ticked
    EXPECT_TRUE(child<QCheckBox>(page, "选择框15")->isChecked());

    // Typing in the stock bound: each keystroke writes; a refused text shows on the box only.
    QLineEdit *upper = child<QLineEdit>(page, "库上");
    // keyClicks sends one key at a time, so each keystroke is a write. "12" is stored, then " --"
    // is refused: the row keeps 12 and the box carries the refusal in its problem property.
    upper->clear();
    QTest::keyClicks(upper, QStringLiteral("12"));
    EXPECT_EQ(w.shopValue(QStringLiteral("A"), QStringLiteral("上限报警")), QStringLiteral("12"));
    QTest::keyClicks(upper, QStringLiteral(" --"));
    EXPECT_EQ(w.shopValue(QStringLiteral("A"), QStringLiteral("上限报警")), QStringLiteral("12"));
    EXPECT_EQ(upper->property("problem").toString(), QStringLiteral("库存上限只能填写整数！"));

    // "0." is refused as a factor. The box is marked, the context keeps 0.8, and no message box
    // appears while typing.
    QLineEdit *factor = child<QLineEdit>(page, "编辑框4");
    factor->clear();
    QTest::keyClicks(factor, QStringLiteral("0."));
    EXPECT_FALSE(factor->property("problem").toString().isEmpty());
    EXPECT_EQ(w.context.discountScheme.统一折扣, QStringLiteral("0.8"));
    EXPECT_TRUE(script.messages().isEmpty()) << qPrintable(script.texts().join(u'|'));

    // With 升级模式 off, 选择框18 answers with one message and stays unticked.
    w.context.shopSettings.升级模式 = AppContext::FlagOff;
    click(page, "选择框18");
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("请先勾选启用积分+升级模式")});
    EXPECT_FALSE(child<QCheckBox>(page, "选择框18")->isChecked());
}

// Shops are added and deleted through the page, and the workstation is bound to one, which
// workstationShopChanged reports.
TEST(ShopSettingsPageWidget, AddBindAndDeleteShops)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // The current shop is cleared so that binding through 按钮8 is the thing that sets it.
    w.context.currentShop.clear();
    ShopSettingsPage page(w.context);
    page.load();
    QString bound;
    QObject::connect(&page, &ShopSettingsPage::workstationShopChanged, [&](const QString &shop) { bound = shop; });

    MessageScript script;
    child<QLineEdit>(page, "编辑框3")->setText(QStringLiteral("总店"));
    // The second add of the same name is refused by message. The combo then holds A, B and 总店, so
    // index 2 is the new shop.
    click(page, "添加店铺名");
    click(page, "添加店铺名");
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("添加成功！"), QStringLiteral("店铺名【总店】已经存在，请换个店铺添加")}));
    QComboBox *combo = child<QComboBox>(page, "店铺组合框");
    ASSERT_EQ(combo->count(), 3);

    script.clear();
    // Binding a shop with no stored pricing mode gives it the uniform discount at 0.9 and
    // whole-yuan selling. Both are told in one message and ticked on the page.
    combo->setCurrentIndex(2);
    click(page, "按钮8");
    // The new shop has no pricing mode: it gets the uniform discount at the default factor.
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("当前本机指定使用【总店】，如果是旧店铺请重启软件读取该店铺配置信息！\r\n"
                                                         "全场统一折扣已设为【0.9】：从现在起每笔销售打9折；\r\n不需要折扣请在本页折扣方案【全场统一】旁的框里填1。\r\n"
                             "销售已设为【取整数销售】：应收金额四舍五入到元。")});
    EXPECT_EQ(bound, QStringLiteral("总店"));
    EXPECT_TRUE(child<QCheckBox>(page, "选择框20")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(page, "选择框11")->isChecked());
    EXPECT_EQ(child<QLineEdit>(page, "编辑框4")->text(), QStringLiteral("0.9"));
    EXPECT_TRUE(child<QCheckBox>(page, "选择框15")->isChecked());

    // Delete first asks a warning question titled 删除店铺. Answering no keeps all three shops.
    script.clear();
    script.queueAnswers({false});
    click(page, "删除店铺");
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("删除店铺"));
    EXPECT_EQ(script.messages()[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(script.messages()[0].question);
    EXPECT_EQ(w.count(QStringLiteral("SELECT * FROM %1").arg(w.table("店铺名"))), 3);
    // Index 2 is selected again and yes is answered, so a shop row is removed. The context's
    // current shop still reads 总店.
    combo->setCurrentIndex(2);
    script.queueAnswers({true});
    click(page, "删除店铺");
    EXPECT_EQ(w.count(QStringLiteral("SELECT * FROM %1").arg(w.table("店铺名"))), 2);
    EXPECT_EQ(w.context.currentShop, QStringLiteral("总店"));
}

// The administrator's row, reached through the list, can change only its password. A second 修改
// after the list reloads has no selection and changes nothing.
TEST(AccountsPageWidget, StaleSelectionNeverRewritesTheAdministrator)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // Giving admin shop A makes it appear in this shop's list.
    ASSERT_TRUE(w.exec(QStringLiteral("UPDATE %1 SET 所属店铺='A'").arg(w.table("帐号管理"))));
    AccountsPage page(w.context);
    page.load();
    ReportList *list = page.accountList();
    ASSERT_EQ(list->rowCount(), 1);
    const QString query = QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(w.table("帐号管理"));
    const QStringList namesBefore = w.column(query, QStringLiteral("姓名"));

    MessageScript script;
    // Selecting the admin row fills the form. The edits below try to rename it and clear every
    // right.
    list->selectRow(0);
    EXPECT_EQ(child<QLineEdit>(page, "帐号8")->text(), QStringLiteral("admin"));
    child<QLineEdit>(page, "密码8")->setText(QStringLiteral("s3cret"));
    child<QLineEdit>(page, "姓名8")->setText(QStringLiteral("坏人"));
    click(page, "按钮27"); // clear every right box
    // Only the password reaches the row, while the name and the 系统设置 right stay.
    click(page, "按钮10");
    EXPECT_EQ(w.column(query, QStringLiteral("密码")), QStringList{QStringLiteral("s3cret")});
    EXPECT_EQ(w.column(query, QStringLiteral("姓名")), namesBefore);
    EXPECT_EQ(w.column(query, QStringLiteral("系统设置")), QStringList{QStringLiteral("√")});
    // The list reloaded and lost its selection: a second 修改 changes nothing.
    click(page, "按钮10");
    // The refusal is the only text recorded since the script began, so the first 修改 showed no
    // message either.
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("请先在列表中选择要修改的帐号！")});
    EXPECT_EQ(w.column(query, QStringLiteral("姓名")), namesBefore);
    EXPECT_EQ(w.column(query, QStringLiteral("系统设置")), QStringList{QStringLiteral("√")});

    // A new account of this shop with some rights.
    script.clear();
    child<QLineEdit>(page, "帐号8")->setText(QStringLiteral("li"));
    child<QLineEdit>(page, "密码8")->setText(QStringLiteral("1"));
    child<QLineEdit>(page, "姓名8")->setText(QStringLiteral("李"));
    // 选择框1 alone gives li one right, which shows as √ in list column 6 while column 7 stays empty.
    click(page, "选择框1");
    click(page, "按钮7");
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("新帐号添加成功！")});
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->cellText(1, 6), QStringLiteral("√"));
    EXPECT_EQ(list->cellText(1, 7), QString());

    script.clear();
    // Deleting the selected admin row is refused. Deleting li succeeds, and the list reloads to a
    // single row.
    list->selectRow(0);
    click(page, "删帐号");
    list->selectRow(1);
    click(page, "删帐号");
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("管理员帐号不允许删除！"), QStringLiteral("删除成功！")}));
    EXPECT_EQ(list->rowCount(), 1);
}

// Each case sets the stored factor and mode in the context and checks how load shows them.
TEST(ShopSettingsPageWidget, TheStoredFactorIsAlwaysShownAsTheUniformMode)
{
    struct Case
    {
        const char *factor;
        const char *itemOwn;
        bool uniformTicked;
        bool itemOwnTicked;
        bool factorMarked;
    };
    // Old data may hold a factor together with the item's own discount: the cashier applies the
    // factor then, so the page must show it ticked. A factor that is no discount is marked.
    const Case cases[] = {
        {"0.8", "真", true, true, false},
        {"0.8", "假", true, false, false},
        {"", "真", false, true, false},
        {"7", "假", true, false, true},
    };
    // A fresh workstation per case, so each load sees only the context values set just below.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.factor);
        AdminWorkstation w;
        ADMIN_READY(w);
        w.context.discountScheme.统一折扣 = QString::fromUtf8(c.factor);
        w.context.discountScheme.商品折扣 = QString::fromUtf8(c.itemOwn);
        ShopSettingsPage page(w.context);
        page.load();
        // 选择框11 follows whether any factor is stored, even "7", which is no discount and is marked
        // through the problem property instead.
        EXPECT_EQ(child<QCheckBox>(page, "选择框11")->isChecked(), c.uniformTicked);
        EXPECT_EQ(child<QCheckBox>(page, "选择框10")->isChecked(), c.itemOwnTicked);
        EXPECT_EQ(child<QLineEdit>(page, "编辑框4")->property("problem").toString().isEmpty(), !c.factorMarked);
    }
}

// A promotion's 满 or 减 with more digits than money has is refused, typed or pasted: nothing is
// added or changed and the boxes keep what was typed.
TEST(ShopSettingsPageWidget, PromotionAmountsBeyondTheCeilingAreRefusedTypedOrPasted)
{
    // One promotion at 300/30 is added first, so every refused attempt can be checked against an
    // unchanged row.
    AdminWorkstation w;
    ADMIN_READY(w);
    ShopSettingsPage page(w.context);
    page.load();
    auto *list = child<ReportList>(page, "超级列表框13");
    auto *threshold = child<QLineEdit>(page, "满");
    auto *reduction = child<QLineEdit>(page, "送");
    child<QDateEdit>(page, "截止时间x")->setDate(QDate(2015, 8, 11));
    MessageScript script;
    threshold->setText(QStringLiteral("300"));
    reduction->setText(QStringLiteral("30"));
    click(page, "新增x");
    ASSERT_EQ(list->rowCount(), 1);

    // The inputs are 400 nines, a 15-digit number, and a 13-digit one ending in a newline.
    const QString inputs[] = {QString(400, u'9'), QStringLiteral("123456789012345"), QStringLiteral("6901234567892\n")};
    // 2 buttons × 2 boxes × 3 inputs × 2 ways of entry make 24 runs. Each must give exactly the
    // moneyCeilingText message and leave the one row at 300/30.
    for (const char *button : {"新增x", "修改x"}) {
        for (QLineEdit *box : {threshold, reduction}) {
            for (const QString &input : inputs) {
                for (const bool pasted : {false, true}) {
                    SCOPED_TRACE(std::string(button) + ' ' + box->objectName().toStdString()
                                 + (pasted ? " pasted " : " typed ") + input.left(20).toStdString());
                    // Row 0 is selected before each run so that 修改x has a target row.
                    list->selectRow(0);
                    script.clear();
                    // The newline does not reach the single-line box, so the box is expected to
                    // hold the digits alone.
                    const QString digits = QString(input).remove(u'\n');
                    box->clear();
                    testsupport::typeOrPaste(box, input, pasted);
                    click(page, button);
                    // Exactly one message appears, the ceiling text, whichever box, button or way
                    // of entry was used.
                    EXPECT_EQ(script.texts(), QStringList{moneyCeilingText()});
                    ASSERT_EQ(list->rowCount(), 1);
                    EXPECT_EQ(list->cellText(0, 1), QStringLiteral("300"));
                    EXPECT_EQ(list->cellText(0, 2), QStringLiteral("30"));
                    EXPECT_EQ(box->text(), digits);
                }
            }
        }
    }
    // The table agrees with the list: one promotion, with 满 still 300.
    EXPECT_EQ(w.column(QStringLiteral("SELECT * FROM %1").arg(w.table("满额促销")), QStringLiteral("满")),
              QStringList{QStringLiteral("300")});
}

// Promotions and the notice are driven only through the page's widgets and its message boxes.
TEST(ShopSettingsPageWidget, PromotionsAndTheNoticeThroughThePage)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // A shop B promotion is stored first, so the empty list shows that the page lists only shop
    // A's.
    ASSERT_TRUE(w.exec(QStringLiteral("INSERT INTO %1 (满, 送, 截止时间, 所属店铺) VALUES ('100', '10', '2015-01-01', 'B')")
                           .arg(w.table("满额促销"))));
    ShopSettingsPage page(w.context);
    page.load();
    auto *list = child<ReportList>(page, "超级列表框13");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rowCount(), 0); // only this shop's promotions

    MessageScript script;
    auto *threshold = child<QLineEdit>(page, "满");
    auto *reduction = child<QLineEdit>(page, "送");
    auto *date = child<QDateEdit>(page, "截止时间x");
    threshold->setText(QStringLiteral("300"));
    reduction->setText(QStringLiteral("30"));
    date->setDate(QDate(2015, 8, 11));
    // Neither add shows a message. The list shows both rows in order, with the dates as
    // yyyy-MM-dd.
    click(page, "新增x");
    threshold->setText(QStringLiteral("500"));
    reduction->setText(QStringLiteral("60"));
    date->setDate(QDate(2000, 1, 9));
    click(page, "新增x");
    EXPECT_TRUE(script.texts().isEmpty()) << qPrintable(script.texts().join(u'|'));
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->cellText(0, 3), QStringLiteral("2015-08-11"));
    EXPECT_EQ(list->cellText(1, 3), QStringLiteral("2000-01-09"));

    // 修改 with no row selected changes nothing.
    click(page, "修改x");
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("请先在列表中选择要修改的促销！")});

    // Selecting a row brings its values and date back; 修改 keeps the row's ID.
    script.clear();
    // Column 0 holds the row id, which is used to check that 修改x changes the row in place.
    const QString firstId = list->cellText(0, 0);
    list->selectRow(0);
    EXPECT_EQ(threshold->text(), QStringLiteral("300"));
    EXPECT_EQ(reduction->text(), QStringLiteral("30"));
    EXPECT_EQ(date->date(), QDate(2015, 8, 11));
    // The changed row keeps its id and 满 300, while 送 and the date take the new values.
    reduction->setText(QStringLiteral("50"));
    date->setDate(QDate(2015, 12, 1));
    click(page, "修改x");
    EXPECT_TRUE(script.texts().isEmpty()) << qPrintable(script.texts().join(u'|'));
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ((QStringList{list->cellText(0, 0), list->cellText(0, 1), list->cellText(0, 2), list->cellText(0, 3)}),
              (QStringList{firstId, QStringLiteral("300"), QStringLiteral("50"), QStringLiteral("2015-12-01")}));

    // A threshold without its reduction is refused and nothing is added.
    reduction->clear();
    // The emptied 送 box fails the integer rule, so the add is refused and the list still has two
    // rows.
    click(page, "新增x");
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("满和减请填写整数，满必须大于0！")});
    EXPECT_EQ(list->rowCount(), 2);

    // The notice: saved with its message, the stored text kept exactly.
    script.clear();
    // The quotes, comma and equals sign must be stored exactly as written.
    const QString notice = QStringLiteral("店庆 'VIP', 满300=减50");
    child<QPlainTextEdit>(page, "编辑框10")->setPlainText(notice);
    click(page, "按钮3");
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("公告修改成功！")});
    EXPECT_EQ(w.column(QStringLiteral("SELECT * FROM %1").arg(w.table("通告管理")), QStringLiteral("通告")),
              QStringList{notice});
    // An emptied box never wipes the stored notice.
    script.clear();
    child<QPlainTextEdit>(page, "编辑框10")->clear();
    click(page, "按钮3");
    // One message is shown that is not the success text, and the stored notice is unchanged.
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_NE(script.texts().first(), QStringLiteral("公告修改成功！"));
    EXPECT_EQ(w.column(QStringLiteral("SELECT * FROM %1").arg(w.table("通告管理")), QStringLiteral("通告")),
              QStringList{notice});
}

// The log page shows the current month on load, all rows on request, and deletes only after a yes.
TEST(LogPageWidget, MonthShownOnFirstVisitAllOnRequestAndDeleteAfterYes)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // With today at 2015-03-11, the first load shows only shop A's March rows, 03-01 and 03-31,
    // with list column 0 hidden.
    const struct { const char *time; const char *shop; } rows[] = {
        {"2015-02-28 23:1", "A"}, {"2015-03-01 9:5", "A"}, {"2015-03-10 10:10", "B"}, {"2015-03-31 23:59", "A"}};
    for (const auto &r : rows)
        ASSERT_TRUE(w.conn().execute(oplog::logRowSql(w.conn().dialect(), QString::fromUtf8(r.shop), QStringLiteral("u"),
                                                     QStringLiteral("x"), QString::fromUtf8(r.time))));
    w.context.today = DateParts{QStringLiteral("2015"), QStringLiteral("03"), QStringLiteral("11"), {}, {}};
    LogPage page(w.context);
    page.load();
    ReportList *list = page.logList();
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->cellText(0, 4), QStringLiteral("2015-03-01 9:5"));
    EXPECT_EQ(list->cellText(1, 4), QStringLiteral("2015-03-31 23:59"));
    EXPECT_TRUE(list->isColumnHidden(0));

    // 所有日志 shows all three of shop A's rows, and a later load keeps that view rather than
    // returning to the month.
    click(page, "所有日志");
    EXPECT_EQ(list->rowCount(), 3);
    // Coming back to the page keeps what the list shows.
    page.load();
    EXPECT_EQ(list->rowCount(), 3);

    // 所有日志1 asks before deleting. No leaves all four rows; yes deletes shop A's three and empties
    // the list.
    MessageScript script;
    script.queueAnswers({false});
    click(page, "所有日志1");
    EXPECT_EQ(w.count(QStringLiteral("SELECT * FROM %1").arg(w.table("日志记录"))), 4);
    script.queueAnswers({true});
    click(page, "所有日志1");
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_EQ(w.count(QStringLiteral("SELECT * FROM %1").arg(w.table("日志记录"))), 1); // shop B's row stays
    EXPECT_EQ(script.messages().size(), 2); // the two questions, no other message
}

// A second PostgreSQL database acts as the support server, holding the b支持消息 table.
TEST(SupportPageWidget, SendsListsAndKeepsATextThatWasNotSent)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    // The database starts empty, remote.sql creates the tables, and two messages are added: one of
    // ws1 with a reply and one of ws2.
    testsupport::TestDatabase remote(data::Backend::Postgres, testsupport::TestDatabase::Empty);
    ASSERT_TRUE(remote.ok()) << qPrintable(remote.error());
    ASSERT_TRUE(data::runSqlScript(remote.connection(), QStringLiteral(SHOPDESK_SOURCE_DIR "/db/remote.sql")));
    ASSERT_TRUE(remote.connection().execute(data::Sql(QStringLiteral(
        "INSERT INTO b支持消息 (工作站, 发送消息, 发送时间, 回复消息, 回复时间) VALUES "
        "('ws1', '第一条问题', '2015-03-01', '已经修好了', '2015-03-02'), ('ws2', '别人的问题', '2015-03-01', '', '')"))));
    w.context.today = DateParts{QStringLiteral("2015"), QStringLiteral("03"), QStringLiteral("11"), {}, {}};

    // The page opens the server only through the opener it is given, so the test can point it at
    // this database or make opening fail.
    admin::RemoteSupportServer server;
    SupportPage page(w.context);
    page.setServerOpener([&](admin::RemoteSupportServer &s) { return s.open(remote.serverSettings()); });
    page.setSupportServer(&server, QStringLiteral("ws1"));
    // Only ws1's message is listed, with its reply in column 3.
    page.loadSupportMessages();
    ReportList *list = page.messageList();
    ASSERT_EQ(list->rowCount(), 1); // only this workstation's messages
    EXPECT_EQ(list->cellText(0, 3), QStringLiteral("已经修好了"));

    MessageScript script;
    auto *box = child<QPlainTextEdit>(page, "编辑框12");
    const QString han = QStringLiteral("问");
    box->setPlainText(han.repeated(9) + u'a'); // 19 bytes
    // The short text is refused by message and stays in the box, and nothing is added.
    click(page, "按钮21");
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("少于10个汉字不能提交！")});
    EXPECT_EQ(box->toPlainText(), han.repeated(9) + u'a');
    EXPECT_EQ(list->rowCount(), 1);

    script.clear();
    // The text mixes quotes and an equals sign with ten Han characters, enough to pass the 20-byte
    // minimum.
    const QString text = QStringLiteral("价格'错了', 1=2 ") + han.repeated(10);
    box->setPlainText(text);
    click(page, "按钮21");
    EXPECT_TRUE(script.texts().isEmpty()) << qPrintable(script.texts().join(u'|'));
    EXPECT_TRUE(box->toPlainText().isEmpty());
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->cellText(1, 1), text);
    EXPECT_EQ(list->cellText(1, 2), QStringLiteral("2015-03-11"));
    EXPECT_EQ(list->cellText(1, 3), QString());

    // A double click with no row selected opens nothing; on a row it opens the message with its reply.
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
    // With neither a selection nor a current index, the double click opens no dialog.
    Q_EMIT list->doubleClicked(list->model()->index(0, 1));
    EXPECT_TRUE(script.dialogs().isEmpty());
    QStringList shown;
    // The handler reads the dialog's two text boxes and accepts it, so no real dialog waits for
    // input.
    script.setDialogHandler([&](QDialog *d) {
        for (const char *name : {"编辑框1", "编辑框2"})
            shown << d->findChild<QPlainTextEdit *>(QString::fromUtf8(name))->toPlainText();
        return int(QDialog::Accepted);
    });
    list->selectRow(0);
    // On row 0 the dialog opened is MessageDetailWindow, showing the question and then its reply.
    Q_EMIT list->doubleClicked(list->model()->index(0, 1));
    EXPECT_EQ(script.dialogs(), QStringList{QStringLiteral("MessageDetailWindow")});
    EXPECT_EQ(shown, (QStringList{QStringLiteral("第一条问题"), QStringLiteral("已经修好了")}));

    // The server gone: the message is not lost, and the user is told.
    script.clear();
    // The opener now always fails and the server is closed, so the send cannot reach it. The user
    // gets the failure message and the text stays for a retry.
    page.setServerOpener([](admin::RemoteSupportServer &) { return false; });
    server.close();
    box->setPlainText(text);
    click(page, "按钮21");
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("消息没有发送成功，请检查网络或支持服务器设置后重试！")});
    EXPECT_EQ(box->toPlainText(), text);
}

// The support server is asked again at every showing of the page and at 刷新: a read that fails is
// said and logged, and the list keeps what it showed.
TEST(SupportPageWidget, AFailedReadIsSaidKeepsTheListAndIsTriedAgain)
{
    // Reading can fail two ways, when the open fails or when the connection drops during the read,
    // and each is checked.
    AdminWorkstation w;
    ADMIN_READY(w);
    testsupport::TestDatabase remote(data::Backend::Postgres, testsupport::TestDatabase::Empty);
    ASSERT_TRUE(remote.ok()) << qPrintable(remote.error());
    ASSERT_TRUE(data::runSqlScript(remote.connection(), QStringLiteral(SHOPDESK_SOURCE_DIR "/db/remote.sql")));
    // Messages are added through a bound parameter, so their text needs no quoting.
    auto addMessage = [&](const char *text) {
        return remote.connection().execute(data::Sql(
            QStringLiteral("INSERT INTO b支持消息 (工作站, 发送消息, 发送时间, 回复消息, 回复时间) VALUES ('ws1', ?, '2015-03-01', '', '')"),
            {QString::fromUtf8(text)}));
    };
    ASSERT_TRUE(addMessage("第一条问题"));
    // The program log goes to a temporary file for this test, so the failed open's log line can be
    // read, and the old path is put back at the end.
    QTemporaryDir logDir;
    const QString previousLog = programlog::path();
    programlog::setPath(logDir.filePath(QStringLiteral("log.txt")));
    auto logText = [&] {
        QFile file(logDir.filePath(QStringLiteral("log.txt")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    // Nothing listens on port 1, so every open fails while reachable is false. opens counts how
    // often the page calls the opener.
    data::ServerSettings unreachable = remote.serverSettings();
    unreachable.port = QStringLiteral("1"); // nothing listens there
    bool reachable = false;
    int opens = 0;
    admin::RemoteSupportServer server;
    SupportPage page(w.context);
    page.setServerOpener([&](admin::RemoteSupportServer &s) {
        ++opens;
        return s.open(reachable ? remote.serverSettings() : unreachable);
    });
    page.setSupportServer(&server, QStringLiteral("ws1"));
    ReportList *list = page.messageList();
    const QString failed = QStringLiteral("支持消息读取失败，请检查网络或支持服务器设置后点【刷新】重试！");

    MessageScript script;
    // The first showing fails with one message and an empty list, and the log names the host and
    // port tried.
    page.loadSupportMessages(); // the page is shown
    EXPECT_EQ(script.texts(), QStringList{failed});
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_TRUE(logText().contains(QStringLiteral("127.0.0.1:1/"))) << logText().toStdString();

    // 刷新 tries again.
    script.clear();
    // 按钮18 calls the opener again, now reachable, and lists ws1's message on the second open.
    reachable = true;
    click(page, "按钮18");
    EXPECT_TRUE(script.texts().isEmpty()) << qPrintable(script.texts().join(u'|'));
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(opens, 2);

    // The server drops the connection while the page reads: the showing says so and keeps the
    // list. (Dropped while the page is idle, the connection is found lost before the read and opened
    // again quietly; here the read itself meets the loss.) The read waits on a lock the test holds
    // until the session is ended.
    data::RecordSet pid(server.connection());
    // The backend pid of the page's own session, needed to find its lock wait and end it.
    ASSERT_TRUE(pid.open(data::Sql(QStringLiteral("SELECT pg_backend_pid() AS pid"))));
    const qint64 pagePid = pid.integer(QStringLiteral("pid"));
    ASSERT_TRUE(addMessage("第二条问题"));
    // The test's connection holds an exclusive lock inside an open transaction, so the page's next
    // read of b支持消息 blocks.
    data::Transaction hold = remote.connection().transaction();
    ASSERT_TRUE(remote.connection().execute(data::Sql(QStringLiteral("LOCK TABLE b支持消息 IN ACCESS EXCLUSIVE MODE"))));
    bool ended = false;
    // The helper thread polls pg_locks every 5 ms, up to 3000 times (at least 15 s), until the
    // page's session waits on an ungranted lock. It then ends that session so the blocked read
    // fails.
    std::thread serverSide([&] {
        data::Connection admin;
        if (!remote.openAnother(admin))
            return;
        for (int poll = 0; poll < 3000; ++poll) {
            data::RecordSet waiting(admin);
            if (!waiting.open(data::Sql(QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = CAST(? AS integer) AND NOT granted"),
                                        {pagePid})))
                break;
            if (waiting.integer(0) > 0) {
                ended = testsupport::TestDatabase::endSession(admin, pagePid);
                break;
            }
            QThread::msleep(5);
        }
        admin.close();
    });
    // The read blocks this thread until the helper ends the session. join then waits for the
    // helper, and rollback releases the lock.
    page.loadSupportMessages();
    serverSide.join();
    hold.rollback();
    // If ended is false, the read never waited on the lock, and the checks below would not
    // exercise a dropped read.
    ASSERT_TRUE(ended) << "the page's read never waited on the lock";
    // The lost read gives the same failure message, and the list keeps its one row rather than
    // showing the new message.
    EXPECT_EQ(script.texts(), QStringList{failed});
    EXPECT_EQ(list->rowCount(), 1);

    // Coming back to the page opens the server afresh.
    script.clear();
    // The next showing opens the server a third time and now lists both messages.
    page.loadSupportMessages();
    EXPECT_TRUE(script.texts().isEmpty()) << qPrintable(script.texts().join(u'|'));
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->cellText(1, 1), QStringLiteral("第二条问题"));
    EXPECT_EQ(opens, 3);
    // Puts back the log path that was in use before this test.
    programlog::setPath(previousLog);
}

// Without a support server configured (no workstation key) the page asks nothing and says nothing.
TEST(SupportPageWidget, WithoutASupportServerNothingIsAskedOrSaid)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    admin::RemoteSupportServer server;
    SupportPage page(w.context);
    int opens = 0;
    page.setServerOpener([&](admin::RemoteSupportServer &) {
        ++opens;
        return false;
    });
    // An empty workstation key means there is no support server. Neither load nor 按钮18 calls the
    // opener, and nothing is shown or listed.
    page.setSupportServer(&server, QString());
    MessageScript script;
    page.loadSupportMessages();
    click(page, "按钮18");
    EXPECT_EQ(opens, 0);
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(page.messageList()->rowCount(), 0);
}

// The shop combo of the account form is empty when first shown; a long shop name added later still fits.
TEST(AccountsPageWidget, TheShopComboGrowsWithTheShopNames)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    AccountsPage page(w.context);
    // The page is sized and shown so that layout gives the combo a real width, and processEvents
    // lets that layout run.
    page.resize(1100, 600);
    page.show();
    page.load();
    QApplication::processEvents();
    const QString name = QStringLiteral("朝阳区第二分店旗舰");
    // The long name is added straight to the table after the first load, and the second load has
    // to widen 店铺组8 for it.
    ASSERT_TRUE(w.exec(QStringLiteral("INSERT INTO %1 (店名) VALUES ('%2')").arg(w.table("店铺名"), name)));
    page.load();
    QApplication::processEvents();
    auto *combo = child<QComboBox>(page, "店铺组8");
    ASSERT_NE(combo, nullptr);
    // The combo must be at least as wide as the name's advance in the combo's own font.
    EXPECT_GE(combo->width(), combo->fontMetrics().horizontalAdvance(name));
}

} // namespace
