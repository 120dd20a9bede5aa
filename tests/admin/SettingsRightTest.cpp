// The settings pages' handlers ask for 系统设置 themselves: an account without it that reaches a
// handler some other way than the main window's page switch reads no account, log or promotion and
// changes nothing.
#include <QFile>
#include <gtest/gtest.h>
#include <functional>

#include "admin/AccountAdmin.h"
#include "admin/AdminFixture.h"
#include "admin/DiscountAdmin.h"
#include "admin/LogAdmin.h"
#include "admin/NoticeAdmin.h"
#include "admin/PromotionAdmin.h"
#include "admin/ShopAdmin.h"
#include "context/OperationLog.h"
#include "data/SettingsFile.h"

using namespace admin;
using admintest::AdminWorkstation;

namespace {

const QString NoRight = QStringLiteral("没有权限！");

class SettingsRight : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ADMIN_READY(w);
        data::Pairs cashier{{QStringLiteral("帐号"), QStringLiteral("cs")}, {QStringLiteral("密码"), QStringLiteral("1")},
                            {QStringLiteral("姓名"), QStringLiteral("收银员")}, {QStringLiteral("所属店铺"), QStringLiteral("A")},
                            {QStringLiteral("前台收银"), AppContext::Granted}};
        ASSERT_TRUE(w.conn().execute(data::buildInsertSql(w.conn().dialect(), QStringLiteral("帐号管理"), cashier)));
        cashierId = w.column(QStringLiteral("SELECT * FROM %1 WHERE 帐号='cs'").arg(w.table("帐号管理")), QStringLiteral("id"))
                        .value(0)
                        .toLongLong();
        ASSERT_GT(cashierId, 0);
        oplog::writeLogRow(w.context, QStringLiteral("登陆成功!"));
        ASSERT_TRUE(addPromotion(w.context, QStringLiteral("100"), QStringLiteral("10"), QDate(2030, 1, 1)).done);
        // From here on the workstation is worked by the cashier, who holds only 前台收银.
        w.context.currentAccount = QStringLiteral("cs");
        w.context.accountRights = AccountRights();
        w.context.accountRights.前台收银 = AppContext::Granted;
    }

    // Every row of the tables the settings pages write, and this workstation's sql.ini.
    QString snapshot()
    {
        QString all;
        for (const char *table : {"帐号管理", "店铺名", "折扣方案", "满额促销", "通告管理", "日志记录"}) {
            data::RecordSet rows(w.conn());
            if (!rows.open(data::Sql(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(w.table(table)))))
                return QStringLiteral("<unreadable>");
            for (rows.moveFirst(); !rows.pastLast(); rows.moveNext()) {
                for (int c = 0; c < 40; ++c) // every column (a position past the last reads "")
                    all += rows.text(c) + u'|';
                all += u'\n';
            }
        }
        QFile ini(SettingsFile::inDirectory(w.db->dir()).path());
        if (ini.open(QIODevice::ReadOnly))
            all += QString::fromLatin1(ini.readAll().toHex());
        return all;
    }

    AdminWorkstation w;
    qint64 cashierId = 0;
};

TEST_F(SettingsRight, EveryHandlerRefusesAndChangesNothing)
{
    AccountForm everything{QStringLiteral("cs"), QStringLiteral("1"), QStringLiteral("收银员"), QString(),
                           QStringLiteral("B"), QList<bool>(AccountRights::count, true)};
    AccountForm newcomer = everything;
    newcomer.account = QStringLiteral("boss");
    const struct
    {
        const char *name;
        std::function<AdminResult()> run;
    } cases[] = {
        {"add an account", [&] { return addAccount(w.context, newcomer); }},
        {"give oneself every right", [&] { return updateAccount(w.context, cashierId, everything); }},
        {"delete an account", [&] { return deleteAccount(w.context, cashierId); }},
        {"list every shop's accounts", [&] { return mayShowAllAccounts(w.context); }},
        {"add a shop", [&] { return addShop(w.context, QStringLiteral("C")); }},
        {"delete a shop", [&] { return deleteShop(w.context, QStringLiteral("B")); }},
        {"bind the workstation to a shop",
         [&] { return saveShopSettings(w.context, SettingsFile::inDirectory(w.db->dir()), QStringLiteral("B")).result; }},
        {"share members", [&] { return setMemberSharing(w.context, true); }},
        {"save the points value", [&] { return savePointsValue(w.context, QStringLiteral("5")); }},
        {"save the notice", [&] { return saveNotice(w.context, QStringLiteral("今日全场八折，欢迎光临本店")); }},
        {"add a promotion", [&] { return addPromotion(w.context, QStringLiteral("200"), QStringLiteral("30"), QDate(2030, 1, 1)); }},
        {"the item's own discount", [&] { return toggleItemOwnDiscount(w.context); }},
        {"the style number prefix", [&] { return saveStyleNoPrefix(w.context, QStringLiteral("K")); }},
        {"delete the log",
         [&] { return deleteAllLogs(w.context) ? AdminResult::ok() : AdminResult::refused(NoRight); }},
    };
    const QString before = snapshot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AdminResult result = c.run();
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.message, NoRight);
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(w.context.currentShop, QStringLiteral("A"));
}

TEST_F(SettingsRight, NoAccountLogOrPromotionIsRead)
{
    EXPECT_TRUE(loadShopAccounts(w.context).isEmpty());
    EXPECT_TRUE(loadAllAccounts(w.context).isEmpty());
    EXPECT_EQ(loadAccount(w.context, cashierId).id, 0);
    EXPECT_TRUE(allLogs(w.context).isEmpty());
    EXPECT_TRUE(loadPromotions(w.context).isEmpty());

    // The same workstation with the right reads them all.
    w.context.accountRights.系统设置 = AppContext::Granted;
    EXPECT_EQ(loadShopAccounts(w.context).size(), 1);
    EXPECT_EQ(loadAccount(w.context, cashierId).password, QStringLiteral("1"));
    EXPECT_EQ(allLogs(w.context).size(), 1);
    EXPECT_EQ(loadPromotions(w.context).size(), 1);
}

} // namespace
