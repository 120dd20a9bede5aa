// The settings pages' handlers ask for 系统设置 themselves: an account without it that reaches a
// handler some other way than the main window's page switch reads no account, log or promotion and
// changes nothing. The table holds every handler that checks the right, whichever subsystem keeps it.
#include <QDialog>
#include <QDir>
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
#include "members/MemberTierStore.h"
#include "platform/MessageScript.h"
#include "printing/PrintSettings.h"
#include "printing/PrintSettingsPage.h"
#include "stock/Catalogue.h"

using namespace admin;
using admintest::AdminWorkstation;

namespace {

// The exact text every refused handler must report; onPage counts a page handler as refused only
// when this is the single message shown.
const QString NoRight = QStringLiteral("没有权限！");

// SetUp seeds shop A while the workstation still has its initial rights: a cashier account, a log
// row, a promotion, a unit, a supplier and the member tiers. It then switches the context to that
// cashier, so every test runs holding only 前台收银.
class SettingsRight : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ADMIN_READY(w);
        // The stored row grants only 前台收银; the in-memory rights are set separately at the end of
        // SetUp.
        data::Pairs cashier{{QStringLiteral("帐号"), QStringLiteral("cs")}, {QStringLiteral("密码"), QStringLiteral("1")},
                            {QStringLiteral("姓名"), QStringLiteral("收银员")}, {QStringLiteral("所属店铺"), QStringLiteral("A")},
                            {QStringLiteral("前台收银"), AppContext::Granted}};
        ASSERT_TRUE(w.conn().execute(data::buildInsertSql(w.conn().dialect(), QStringLiteral("帐号管理"), cashier)));
        // value(0) on an empty result gives an empty string, which toLongLong turns into 0, so the
        // ASSERT_GT catches a missing row.
        cashierId = w.column(QStringLiteral("SELECT * FROM %1 WHERE 帐号='cs'").arg(w.table("帐号管理")), QStringLiteral("id"))
                        .value(0)
                        .toLongLong();
        ASSERT_GT(cashierId, 0);
        // The single log row that NoAccountLogOrPromotionIsRead expects allLogs to return once
        // 系统设置 is granted.
        oplog::writeLogRow(w.context, QStringLiteral("登陆成功!"));
        // The promotion that "change a promotion" targets by id, and the single one loadPromotions
        // returns when the right is held.
        ASSERT_TRUE(addPromotion(w.context, QStringLiteral("100"), QStringLiteral("10"), QDate(2030, 1, 1)).done);
        promotionId = w.column(QStringLiteral("SELECT * FROM %1").arg(w.table("满额促销")), QStringLiteral("id")).value(0).toLongLong();
        ASSERT_GT(promotionId, 0);
        // A unit, a supplier and tiers of the shop for the handlers that change or delete one.
        ASSERT_TRUE(stock::addCatalogueValue(w.context, stock::CatalogueKind::Unit, QStringLiteral("件")).changed);
        ASSERT_TRUE(stock::addSupplier(w.context, {QString(), QStringLiteral("甲厂")}).changed);
        supplierId = w.column(QStringLiteral("SELECT * FROM %1").arg(w.table("供货管理")), QStringLiteral("id")).value(0);
        ASSERT_FALSE(supplierId.isEmpty());
        // These loaded tiers become the "before" list handed to saveMemberCategories.
        tiers = members::loadMemberCategoryRows(w.context).rows;
        ASSERT_FALSE(tiers.isEmpty());
        // From here on the workstation is worked by the cashier, who holds only 前台收银.
        w.context.currentAccount = QStringLiteral("cs");
        w.context.accountRights = AccountRights();
        w.context.accountRights.前台收银 = AppContext::Granted;
    }

    // Every row of the tables the settings pages write, and this workstation's sql.ini.
    QString snapshot()
    {
        // Concatenates every row of the ten tables, the hex of two ini files and the LOGO listing,
        // so any write that reaches one of them changes the string.
        QString all;
        for (const char *table : {"帐号管理", "店铺名", "折扣方案", "满额促销", "通告管理", "日志记录", "颜色尺码",
                                  "单位管理", "供货管理", "会员类别"}) {
            data::RecordSet rows(w.conn());
            // A table that cannot be opened ends the snapshot early with this marker.
            if (!rows.open(data::Sql(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(w.table(table)))))
                return QStringLiteral("<unreadable>");
            for (rows.moveFirst(); !rows.pastLast(); rows.moveNext()) {
                for (int c = 0; c < 40; ++c) // every column (a position past the last reads "")
                    all += rows.text(c) + u'|';
                all += u'\n';
            }
        }
        // This workstation's sql.ini and print.ini, and its LOGO folder.
        for (const QString &path : {SettingsFile::inDirectory(w.db->dir()).path(), printing::printIniPath(w.db->dir())}) {
            QFile ini(path);
            if (ini.open(QIODevice::ReadOnly))
                all += QString::fromLatin1(ini.readAll().toHex());
            all += u'\n';
        }
        // The name filter lists only an entry called LOGO, so creating that folder changes the
        // snapshot.
        all += QDir(w.db->dir()).entryList({QStringLiteral("LOGO")}).join(u'|');
        return all;
    }

    // A handler of a page: refused when the page said "没有权限！" and nothing else.
    AdminResult onPage(const std::function<void()> &handler)
    {
        // Dialogs are answered Accepted so a page's file dialog does not block. Any message other
        // than exactly NoRight becomes an ok result whose text joins them with '|', which then
        // fails both checks in the loop.
        MessageScript script;
        script.setDialogHandler([](QDialog *) { return int(QDialog::Accepted); }); // a file dialog would pick
        handler();
        return script.texts() == QStringList{NoRight} ? AdminResult::refused(NoRight) : AdminResult::ok(script.texts().join(u'|'));
    }

    AdminWorkstation w;
    qint64 cashierId = 0;
    qint64 promotionId = 0;
    QString supplierId;
    QList<members::MemberCategoryRow> tiers;
};

// Turns another subsystem's result, which has a message member, into an AdminResult; the caller
// chooses the success flag, such as r.changed or r.saved.
template <typename Result>
AdminResult asAdmin(const Result &result, bool done)
{
    return {done, result.message};
}

TEST_F(SettingsRight, EveryHandlerRefusesAndChangesNothing)
{
    // A form for the cashier's own account with all AccountRights::count rights set to true and
    // shop B; newcomer differs only in the account name "boss".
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
        // The shop's own settings.
        {"the rounding", [&] { return selectRounding(w.context, 2); }},
        {"points mode", [&] { return enablePointsMode(w.context, QStringLiteral("1"), QStringLiteral("100")); }},
        {"points and upgrade mode", [&] { return enableUpgradeMode(w.context, QStringLiteral("1"), QStringLiteral("100")); }},
        {"discount on discount", [&] { return setDiscountOnDiscount(w.context, true); }},
        {"the deduction value", [&] { return saveDeductionValue(w.context, QStringLiteral("50")); }},
        {"the stock upper alarm", [&] { return saveStockUpperAlarm(w.context, QStringLiteral("99")); }},
        {"the stock lower alarm", [&] { return saveStockLowerAlarm(w.context, QStringLiteral("1")); }},
        {"stop sharing members", [&] { return setMemberSharing(w.context, false); }},
        {"birthday reminders", [&] { return setBirthdayReminder(w.context, true); }},
        {"automatic promotions", [&] { return setAutoPromotion(w.context, true); }},
        {"stock alarms", [&] { return setStockAlarm(w.context, true); }},
        {"the notice ticker", [&] { return setNoticeTicker(w.context, true, QStringLiteral("5000")); }},
        // The discount scheme and promotions.
        {"the uniform discount", [&] { return toggleUniformDiscount(w.context, QStringLiteral("0.8")); }},
        {"the free discount", [&] { return toggleFreeDiscount(w.context, true); }},
        {"the uniform factor", [&] { return saveUniformDiscount(w.context, QStringLiteral("0.8"), true); }},
        {"change a promotion",
         [&] { return updatePromotion(w.context, promotionId, QStringLiteral("300"), QStringLiteral("50"), QDate(2031, 1, 1)); }},
        // Colours, sizes, units and suppliers.
        {"add a colour",
         [&] {
             const stock::CatalogueResult r = stock::addCatalogueValue(w.context, stock::CatalogueKind::Colour, QStringLiteral("红"));
             return asAdmin(r, r.changed);
         }},
        {"delete a unit",
         [&] {
             // Targets the 件 unit seeded in SetUp.
             const stock::CatalogueResult r = stock::deleteCatalogueValue(w.context, stock::CatalogueKind::Unit, QStringLiteral("件"));
             return asAdmin(r, r.changed);
         }},
        {"add a supplier",
         [&] {
             const stock::CatalogueResult r = stock::addSupplier(w.context, {QString(), QStringLiteral("乙厂")});
             return asAdmin(r, r.changed);
         }},
        {"change a supplier",
         [&] {
             // Renames the supplier seeded in SetUp, keeping its id.
             const stock::CatalogueResult r = stock::updateSupplier(w.context, supplierId, {supplierId, QStringLiteral("丙厂")});
             return asAdmin(r, r.changed);
         }},
        // Member tiers.
        {"save the member tiers",
         [&] {
             QList<members::MemberCategoryRow> changed = tiers;
             // Only the first tier's factor changes; both the old and new lists are passed.
             changed[0].factor = QStringLiteral("0.5");
             const members::TierSaveResult r = members::saveMemberCategories(w.context, tiers, changed);
             return asAdmin(r, r.saved);
         }},
        // Printing.
        {"receipt printing",
         [&] {
             // Both print switches are given sql.ini's path, which the snapshot hex-encodes.
             const printing::PrintSwitchResult r =
                 printing::setReceiptPrinting(w.context, SettingsFile::inDirectory(w.db->dir()).path(), true);
             return asAdmin(r, r.written);
         }},
        {"label printing",
         [&] {
             const printing::PrintSwitchResult r =
                 printing::setLabelPrinting(w.context, SettingsFile::inDirectory(w.db->dir()).path(), true);
             return asAdmin(r, r.written);
         }},
        {"save the receipt layout", [&] { return onPage([&] { printing::PrintSettingsPage(w.context).saveReceiptLayout(); }); }},
        {"save the label layout", [&] { return onPage([&] { printing::PrintSettingsPage(w.context).saveLabelLayout(); }); }},
        {"add the receipt logo", [&] { return onPage([&] { printing::PrintSettingsPage(w.context).addReceiptLogo(); }); }},
    };
    // Building the cases array only captured references; no handler has run yet.
    const QString before = snapshot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AdminResult result = c.run();
        // A case fails unless it reports both not done and exactly NoRight.
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.message, NoRight);
    }
    // One comparison covers every case together, so a difference shows that some handler wrote,
    // without naming which one.
    EXPECT_EQ(snapshot(), before);
    // The context stays on shop A even after the attempt to bind the workstation to B.
    EXPECT_EQ(w.context.currentShop, QStringLiteral("A"));
}

TEST_F(SettingsRight, NoAccountLogOrPromotionIsRead)
{
    // Without the right, every loader returns empty, and loadAccount gives a record whose id is 0.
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
