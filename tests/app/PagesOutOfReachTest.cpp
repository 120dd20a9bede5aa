// An account that holds only 前台收银 stays on the counter page of the assembled main window,
// whatever key it presses or wheel it turns, and the account page is out of its reach even when
// its handlers are reached directly: its list stays empty and its 修改 writes nothing.
#include "admin/AccountAdmin.h"
#include "admin/AccountsPage.h"
#include "app/Assembly.h"
#include "app/MountedShopTest.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "lists/ReportList.h"
#include "shell/MainWindow.h"
#include "shell/SettingsTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Fixture on top of MountedShopTest: it adds a cashier row to 帐号管理 and sets the context as if that
// account were logged in, with 前台收银 as the one right granted in the context.
class PagesOutOfReach : public MountedShopTest
{
protected:
    void SetUp() override
    {
        MountedShopTest::SetUp();
        // A fatal failure in the base setup leaves the connection unusable, so nothing is
        // inserted.
        if (HasFatalFailure())
            return;
        data::Connection &c = context.connection();
        data::Pairs cashier{{QStringLiteral("帐号"), QStringLiteral("cs")}, {QStringLiteral("密码"), QStringLiteral("Pw-7q!x")},
                            {QStringLiteral("姓名"), QStringLiteral("收银员")}, {QStringLiteral("所属店铺"), QStringLiteral("A")},
                            {QStringLiteral("前台收银"), AppContext::Granted}};
        // The id is assigned by the database, so after the insert it is read back by account name.
        ASSERT_TRUE(c.execute(data::buildInsertSql(c.dialect(), QStringLiteral("帐号管理"), cashier)));
        data::RecordSet rs(c);
        ASSERT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT id FROM [帐号管理] WHERE 帐号='cs'"))));
        cashierId = rs.integer(0);
        context.currentAccount = QStringLiteral("cs");
        context.currentUserName = QStringLiteral("收银员");
        // The context starts from a default-constructed AccountRights before 前台收银 is granted, so
        // no right set by the base fixture carries over.
        context.accountRights = AccountRights();
        context.accountRights.前台收银 = AppContext::Granted;
    }

    // The cashier's stored rights, in column order.
    QStringList storedRights()
    {
        data::RecordSet rs(context.connection());
        // On a failed read a one-element marker is returned, so a failed comparison shows the
        // cause instead of an empty list.
        if (!rs.open(data::Sql(QStringLiteral("SELECT * FROM [帐号管理] WHERE id=?"), {cashierId})))
            return {QStringLiteral("<unreadable>")};
        QStringList rights;
        // Values are read by column name in the order of AccountRights::columns(), so two reads of
        // the same row compare equal element by element.
        for (const QString &right : AccountRights::columns())
            rights << rs.text(right);
        return rights;
    }

    // Id of the cashier row, set in SetUp and used by storedRights and by the direct updateAccount
    // call.
    qint64 cashierId = 0;
};

TEST_F(PagesOutOfReach, NoKeyOrWheelLeavesTheCounterPage)
{
    shell::MainWindow main(context, app::assembleMainPages(nullptr, nullptr));
    main.show();
    // The window is made active so keys reach it as they would when a person types.
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The test starts from page 0 by an explicit switch, and checks that the switch took effect,
    // before any key is tried.
    main.switchMainPage(0);
    ASSERT_EQ(main.currentPage(), 0);
    QWidget *counter = main.page(0);
    auto *scanBox = counter->findChild<QLineEdit *>(QStringLiteral("编辑框1"));
    ASSERT_TRUE(scanBox);

    // Page-switching chords, each tried on every target below.
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier},
        {"Ctrl+PgDown", Qt::Key_PageDown, Qt::ControlModifier},
    };
    // The scan box, the counter page and the central widget are each tried, so a handler at any of
    // these levels is exercised; the cast lets the braced list deduce QWidget*.
    for (QWidget *target : {static_cast<QWidget *>(scanBox), counter, main.centralWidget()}) {
        for (const auto &k : keys) {
            SCOPED_TRACE(std::string(k.name) + " on " + target->objectName().toStdString());
            // The page is checked after every press, so even a change that a later press would
            // undo is caught.
            for (int i = 0; i < 7; ++i) { // once round all seven pages
                // Focus is set again before each press because a key may have moved it.
                target->setFocus();
                QTest::keyClick(target, k.key, k.modifiers);
                ASSERT_EQ(main.currentPage(), 0);
                ASSERT_TRUE(counter->isVisible());
            }
        }
    }
    // 120 is one wheel notch in Qt's units; both directions are tried.
    for (const int delta : {120, -120}) {
        SCOPED_TRACE(delta);
        for (int i = 0; i < 7; ++i) {
            const QPointF at(counter->width() / 2.0, counter->height() / 2.0);
            // The wheel event points at the centre of the counter page, in local and global
            // coordinates.
            QWheelEvent wheel(at, counter->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // The event is sent straight to the central widget, so any wheel handling there is
            // exercised without hit testing.
            QApplication::sendEvent(main.centralWidget(), &wheel);
            ASSERT_EQ(main.currentPage(), 0);
        }
    }
    // The script gathers every message shown; none may appear during the keys or wheel turns.
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'\n').toStdString();
}

TEST_F(PagesOutOfReach, TheAccountPageNeitherListsNorChanges)
{
    shell::MainWindow main(context, app::assembleMainPages(nullptr, nullptr));
    auto *tab = main.findChild<shell::SettingsTab *>(QStringLiteral("选择夹3"));
    auto *accounts = main.findChild<admin::AccountsPage *>(QStringLiteral("帐号权限管理"));
    ASSERT_TRUE(tab && accounts);

    // Reached around the page switch: the tab turned to the account page, its loader run.
    tab->setCurrentIndex(shell::SettingsTab::Log);
    tab->setCurrentIndex(shell::SettingsTab::Accounts);
    // The loaders are called directly, bypassing whatever check the page switch itself makes.
    accounts->load();
    accounts->loadShopAccountList();
    EXPECT_EQ(accounts->accountList()->rowCount(), 0) << "no password of the shop is listed";

    // 全选 on its own row and 修改: refused, its rights as they were.
    const QStringList before = storedRights();
    // The form is filled with the cashier's own details, so the refusal cannot come from an
    // invalid form.
    accounts->findChild<QLineEdit *>(QStringLiteral("帐号8"))->setText(QStringLiteral("cs"));
    accounts->findChild<QLineEdit *>(QStringLiteral("密码8"))->setText(QStringLiteral("Pw-7q!x"));
    accounts->findChild<QLineEdit *>(QStringLiteral("姓名8"))->setText(QStringLiteral("收银员"));
    QTest::mouseClick(accounts->findChild<QPushButton *>(QStringLiteral("按钮26")), Qt::LeftButton);
    // Cleared so that only the message of 修改 is compared.
    script.clear();
    QTest::mouseClick(accounts->findChild<QPushButton *>(QStringLiteral("按钮10")), Qt::LeftButton);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("没有权限！")});
    // The admin function is called directly with every right set, so the refusal is checked below
    // the button as well.
    EXPECT_EQ(admin::updateAccount(context, cashierId,
                                   {QStringLiteral("cs"), QStringLiteral("Pw-7q!x"), QStringLiteral("收银员"), QString(),
                                    QStringLiteral("A"), QList<bool>(AccountRights::count, true)})
                  .message,
              QStringLiteral("没有权限！"));
    script.clear();
    // A second button of the page gives the same refusal.
    QTest::mouseClick(accounts->findChild<QPushButton *>(QStringLiteral("按钮7")), Qt::LeftButton);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("没有权限！")});
    EXPECT_EQ(storedRights(), before);
    // Exactly one column holds the granted mark, the 前台收银 of SetUp, so rights widened by 全选 would
    // show here too.
    EXPECT_EQ(before.count(AppContext::Granted), 1);
}

} // namespace
