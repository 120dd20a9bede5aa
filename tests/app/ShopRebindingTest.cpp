// The settings page 店铺初始设置 of the assembled main window, bound to one shop and then to
// another: every panel then shows the second shop's own values, and no button of the settings
// tab writes anything of the first shop into the second or changes the first.
#include "app/Assembly.h"
#include "app/MountedShopTest.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "lists/ReportList.h"
#include "members/MemberTierGrid.h"
#include "shell/MainWindow.h"
#include "shell/SettingsTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using shell::SettingsTab;

namespace {

// The two shop names the test adds, binds in turn and selects rows by; they are also written as
// the log rows' 门店 and 所属店铺 values.
const QString ShopA = QStringLiteral("ShopA");
const QString ShopB = QStringLiteral("ShopB");

// The tables whose rows belong to a shop, with the column that names it.
const QList<std::pair<QString, QString>> shopRows = {
    {QStringLiteral("店铺名"), QStringLiteral("店名")},       {QStringLiteral("满额促销"), QStringLiteral("所属店铺")},
    {QStringLiteral("通告管理"), QStringLiteral("所属店铺")}, {QStringLiteral("折扣方案"), QStringLiteral("所属店铺")},
    {QStringLiteral("会员类别"), QStringLiteral("所属店铺")}, {QStringLiteral("日志记录"), QStringLiteral("所属店铺")},
};

// Fixture on MountedShopTest, whose context and script the helpers use: widgets are looked up by
// object name under main, while every database check reads through context's connection, so it
// sees what was stored and not just what a panel shows.
class ShopRebindingTest : public MountedShopTest
{
protected:
    template <typename T>
    T *child(const char *name)
    {
        // Searches every descendant of the main window, so a widget is found whatever page or tab
        // holds it.
        T *w = main->findChild<T *>(QString::fromUtf8(name));
        // A missing widget is a non-fatal failure that names the object, and null is returned to
        // the caller.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char *name)
    {
        // Takes any QAbstractButton, so the check boxes named 选择框… are clicked through the same
        // helper as push buttons.
        if (auto *b = child<QAbstractButton>(name))
            b->click();
    }
    void type(const char *name, const QString &text)
    {
        auto *edit = child<QLineEdit>(name);
        edit->setFocus();
        // Ctrl+A then Backspace clears the edit first, so the typed text replaces the old value
        // instead of being appended to it; going through keys runs any handler wired to user
        // edits, which setText would not trigger.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    void bind(const QString &shop)
    {
        auto *shops = child<QComboBox>("店铺组合框");
        // findText gives -1 for a shop the combo box does not list, which leaves the current text
        // empty and fails the assert below.
        shops->setCurrentIndex(shops->findText(shop));
        ASSERT_EQ(shops->currentText(), shop);
        // Pressing 按钮8 binds the shop; the assert below checks that the context really switched
        // and, on failure, prints the captured message texts joined by '|' to show why.
        click("按钮8");
        ASSERT_EQ(context.currentShop, shop) << script.texts().join(u'|').toStdString();
    }
    // Every row of the shop in the shop tables, each as its texts.
    QList<QStringList> rowsOf(const QString &shop)
    {
        QList<QStringList> all;
        // The tables are visited in the order of shopRows, and within a table by ascending id, so
        // two snapshots of the same rows compare equal in order as well as content.
        for (const auto &[table, column] : shopRows) {
            data::RecordSet rs(context.connection());
            EXPECT_TRUE(rs.open(data::buildSelectSql(context.connection().dialect(), table, data::eq(column, shop), true,
                                                     QStringLiteral("id ASC"), true)));
            for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
                // Each row starts with its table's name, followed by the text of every column, so
                // rows of different tables never compare equal.
                QStringList row{table};
                for (int i = 0; i < rs.columns().size(); ++i)
                    row << rs.text(i);
                all << row;
            }
        }
        return all;
    }
    QString shopValue(const QString &shop, const QString &column)
    {
        data::RecordSet rs(context.connection());
        EXPECT_TRUE(rs.open(data::buildSelectSql(context.connection().dialect(), QStringLiteral("店铺名"),
                                                 data::eq(QStringLiteral("店名"), shop), true, QStringLiteral("id ASC"), true)));
        // Reads one column of the shop's own 店铺名 record.
        return rs.text(column);
    }
    void insert(const QString &table, const data::Pairs &pairs)
    {
        ASSERT_TRUE(context.connection().execute(data::buildInsertSql(context.connection().dialect(), table, pairs)));
    }

    // Held by the fixture so that the helpers can reach the window and it lives until the fixture
    // is destroyed.
    std::unique_ptr<shell::MainWindow> main;
};

} // namespace

TEST_F(ShopRebindingTest, BindingAnotherShopShowsItsOwnValuesAndNoButtonCarriesTheFirstShopsOver)
{
    main = std::make_unique<shell::MainWindow>(context, app::assembleMainPages(nullptr, nullptr));
    main->show();
    // The window must be active before keyboard events sent by type() reach the focused edit.
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // Each shop's own member tiers and log rows of this month.
    for (const char *tier : {"A金卡", "A银卡", "A普卡"})
        insert(QStringLiteral("会员类别"), {{QStringLiteral("会员类别"), QString::fromUtf8(tier)},
                                            {QStringLiteral("会员折扣"), QStringLiteral("0.75")},
                                            {QStringLiteral("累计积分"), QStringLiteral("100")},
                                            {QStringLiteral("所属店铺"), ShopA}});
    // Two log rows for ShopA and one for ShopB, so the Log tab lists 2 rows under ShopA and 1
    // under ShopB.
    for (const QString &shop : {ShopA, ShopA, ShopB})
        insert(QStringLiteral("日志记录"), {{QStringLiteral("门店"), shop},
                                            {QStringLiteral("用户名"), QStringLiteral("admin")},
                                            {QStringLiteral("操作内容"), shop + QStringLiteral("的操作")},
                                            {QStringLiteral("操作时间"), QStringLiteral("2015-03-05 10:00:00")},
                                            {QStringLiteral("所属店铺"), shop}});
    // Toolbar action 6 brings up the page that holds the settings tab 选择夹3.
    main->toolbarAction(6)->trigger();
    auto *tab = child<SettingsTab>("选择夹3");
    ASSERT_TRUE(tab);
    tab->setCurrentIndex(SettingsTab::ShopSetup);

    // The administrator adds both shops, binds ShopA and sets it up.
    for (const QString &shop : {ShopA, ShopB}) {
        // setText is enough here, since only the add button reads this edit.
        child<QLineEdit>("编辑框3")->setText(shop);
        click("添加店铺名");
    }
    // Every value entered while ShopA is bound is distinctive, so a later search of ShopB's rows
    // can spot any of them.
    bind(ShopA);
    type("满", QStringLiteral("100"));
    type("送", QStringLiteral("10"));
    child<QDateEdit>("截止时间x")->setDate(QDate(2015, 12, 31));
    click("新增x");
    child<QPlainTextEdit>("编辑框10")->setPlainText(QStringLiteral("ShopA的公告"));
    click("按钮3");
    type("编辑框5", QStringLiteral("4321"));
    type("编辑框6", QStringLiteral("55"));
    click("选择框12");
    type("库上", QStringLiteral("888"));
    type("库下", QStringLiteral("-5"));
    type("编辑框7", QStringLiteral("AB"));
    click("按钮13");
    type("编辑框4", QStringLiteral("0.85"));
    click("选择框17");
    auto *promotions = child<ReportList>("超级列表框13");
    // 新增x stored exactly one promotion for ShopA.
    ASSERT_EQ(promotions->rowCount(), 1);
    promotions->selectRow(0);
    tab->setCurrentIndex(SettingsTab::Log);
    auto *logs = child<ReportList>("超级列表框14");
    ASSERT_EQ(logs->rowCount(), 2);
    tab->setCurrentIndex(SettingsTab::ShopSetup);
    auto *tiers = main->findChild<members::MemberTierGrid *>();
    ASSERT_TRUE(tiers);
    ASSERT_EQ(tiers->grid()->cellText(0, 1), QStringLiteral("A金卡"));
    // Checks the stored shop row, not the edit, so the value has reached the database.
    ASSERT_EQ(shopValue(ShopA, QStringLiteral("积分值")), QStringLiteral("4321"));
    ASSERT_EQ(shopValue(ShopA, QStringLiteral("销售")), QStringLiteral("2"));
    ASSERT_EQ(context.discountScheme.统一折扣, QStringLiteral("0.85"));
    // Snapshot of ShopA's rows after its setup; it must be unchanged after every button is pressed
    // under ShopB.
    const QList<QStringList> shopARows = rowsOf(ShopA);

    // Bound to ShopB, a new shop: every panel shows ShopB's own values.
    bind(ShopB);
    // A new shop has no promotion, so the list is empty and its inputs are blank.
    EXPECT_EQ(promotions->rowCount(), 0);
    EXPECT_EQ(child<QLineEdit>("满")->text(), QString());
    EXPECT_EQ(child<QLineEdit>("送")->text(), QString());
    EXPECT_EQ(child<QPlainTextEdit>("编辑框10")->toPlainText(), QString());
    for (const char *box : {"编辑框5", "编辑框6", "库上", "库下", "编辑框7"})
        EXPECT_EQ(child<QLineEdit>(box)->text(), QString()) << box;
    EXPECT_FALSE(child<QCheckBox>("选择框12")->isChecked());
    // Its defaults: the uniform discount at the default factor, with its scheme row, and whole-number rounding.
    EXPECT_EQ(child<QLineEdit>("编辑框4")->text(), QStringLiteral("0.9"));
    EXPECT_TRUE(child<QCheckBox>("选择框11")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("选择框15")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("选择框17")->isChecked());
    // ShopB's own 销售 value, where ShopA's was "2".
    EXPECT_EQ(shopValue(ShopB, QStringLiteral("销售")), QStringLiteral("0"));
    EXPECT_EQ(context.discountScheme.统一折扣, QStringLiteral("0.9"));
    // Both the grid and the context's tier list must no longer start with ShopA's first tier.
    EXPECT_NE(tiers->grid()->cellText(0, 1), QStringLiteral("A金卡"));
    EXPECT_NE(context.memberTiers[0].会员类别, QStringLiteral("A金卡"));

    // Every 修改 and save of the tab.
    promotions->selectRow(0);
    // Each of these writes what the tab currently holds; if any panel still held ShopA's values,
    // they would land in ShopB's rows.
    click("修改x");
    click("新增x");
    click("按钮3");
    click("选择框12");
    click("选择框13");
    click("按钮13");
    click("选择框11");
    click("选择框14");
    // Editing tier row 0, column 3 makes the grid save the tiers, which is why ShopB gets three
    // 会员类别 rows.
    tiers->commitMemberCategoryCell(0, 3, QStringLiteral("3500"));
    tab->setCurrentIndex(SettingsTab::Log);
    // Only ShopB's single log row is listed; its column 3 holds the 操作内容 text.
    EXPECT_EQ(logs->rowCount(), 1);
    EXPECT_EQ(logs->cellText(0, 3), QStringLiteral("ShopB的操作"));
    // Queues a yes for the question 所有日志1 asks before deleting the log rows.
    script.queueAnswers({true});
    click("所有日志1");

    // ShopA's rows are exactly as they were before ShopB was bound.
    EXPECT_EQ(rowsOf(ShopA), shopARows);
    const QList<QStringList> shopBRows = rowsOf(ShopB);
    // Every value except the leading table name is compared with each value entered for ShopA.
    for (const QStringList &row : shopBRows)
        for (const QString &value : row.mid(1))
            for (const QString &ofA : {QStringLiteral("ShopA的公告"), QStringLiteral("4321"), QStringLiteral("55"),
                                       QStringLiteral("888"), QStringLiteral("-5"), QStringLiteral("AB"),
                                       QStringLiteral("0.85"), QStringLiteral("0.75"), QStringLiteral("A金卡"),
                                       QStringLiteral("A银卡"), QStringLiteral("A普卡")})
                EXPECT_NE(value, ofA) << row.join(u'|').toStdString();
    // ShopB's rows: its shop row, its scheme row, its tiers as the grid saved them; no promotion,
    // no notice, and its log rows deleted.
    QStringList tables;
    for (const QStringList &row : shopBRows)
        tables << row.first();
    // The table names follow shopRows order, so any promotion, notice or log row of ShopB would
    // show up as an extra entry here.
    EXPECT_EQ(tables, (QStringList{QStringLiteral("店铺名"), QStringLiteral("折扣方案"), QStringLiteral("会员类别"),
                                   QStringLiteral("会员类别"), QStringLiteral("会员类别")}));
}
