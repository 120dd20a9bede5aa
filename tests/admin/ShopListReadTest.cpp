// The shop boxes of 店铺初始设置 and 帐号管理 when the shops cannot be read: the failure is said,
// and the box keeps the shops it offered (an empty box would be a list with no shop to choose),
// whether the page reads them or the main window's switch to 系统设置 does. The same for the
// promotion list of 店铺初始设置.
#include <QComboBox>
#include <gtest/gtest.h>

#include "admin/AccountsPage.h"
#include "admin/AdminFixture.h"
#include "admin/ShopSettingsPage.h"
#include "app/Assembly.h"
#include "lists/ReportList.h"
#include "platform/MessageScript.h"
#include "shell/MainWindow.h"

using admintest::AdminWorkstation;

namespace {

QStringList offered(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

const QStringList Shops{QStringLiteral("A"), QStringLiteral("B")};
const QString ShopsReadFailed = QStringLiteral("读取店铺失败，请检查数据库连接后重试：数据库里缺少程序要用的表或列");

bool loseShopTable(AdminWorkstation &w)
{
    return w.exec(QStringLiteral("ALTER TABLE [店铺名] RENAME TO [店铺名旧]"));
}

TEST(ShopListRead, AFailedReadIsSaidAndTheBoxKeepsItsShops)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    admin::ShopSettingsPage settings(w.context);
    admin::AccountsPage accounts(w.context);
    MessageScript script;
    settings.load();
    accounts.load();
    QComboBox *settingsBox = settings.findChild<QComboBox *>(QStringLiteral("店铺组合框"));
    QComboBox *accountsBox = accounts.findChild<QComboBox *>(QStringLiteral("店铺组8"));
    ASSERT_NE(settingsBox, nullptr);
    ASSERT_NE(accountsBox, nullptr);
    ASSERT_EQ(offered(settingsBox), Shops);
    ASSERT_EQ(offered(accountsBox), Shops);

    ASSERT_TRUE(loseShopTable(w));
    script.clear();
    settings.load();
    accounts.refillShopCombo();
    EXPECT_EQ(script.texts(), (QStringList{ShopsReadFailed, ShopsReadFailed}));
    EXPECT_EQ(offered(settingsBox), Shops);
    EXPECT_EQ(offered(accountsBox), Shops);
}

// The switch to 系统设置 refills the account page's box before the right is tested: with the right
// held or refused, a failed read is said and the box keeps its shops and the one it showed.
TEST(ShopListRead, TheSwitchToTheSettingsPageSaysAFailedReadAndTheBoxKeepsItsShops)
{
    const QString refused = QStringLiteral("没有权限！");
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "right held" : "right refused");
        AdminWorkstation w;
        ADMIN_READY(w);
        if (!held)
            w.context.accountRights.系统设置 = QString();
        MessageScript script;
        shell::MainWindow main(w.context, app::assembleMainPages(nullptr, nullptr));
        main.switchMainPage(6);
        auto *box = main.findChild<QComboBox *>(QStringLiteral("店铺组8"));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(offered(box), Shops);
        box->setCurrentIndex(1);

        ASSERT_TRUE(loseShopTable(w));
        script.clear();
        main.switchMainPage(6);
        EXPECT_EQ(script.texts(), held ? QStringList{ShopsReadFailed} : (QStringList{ShopsReadFailed, refused}));
        EXPECT_EQ(offered(box), Shops);
        EXPECT_EQ(box->currentText(), QStringLiteral("B"));
    }
}

TEST(ShopListRead, AFailedReadOfThePromotionsIsSaidAndTheListKeepsThem)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    ASSERT_TRUE(w.exec(QStringLiteral("INSERT INTO %1 (满, 送, 截止时间, 所属店铺) VALUES ('300', '30', '2015-08-11', '%2')")
                           .arg(w.table("满额促销"), w.context.currentShop)));
    admin::ShopSettingsPage settings(w.context);
    MessageScript script;
    settings.load();
    auto *list = settings.findChild<ReportList *>(QStringLiteral("超级列表框13"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), 1);
    const QStringList shown = list->rowTexts(0);

    ASSERT_TRUE(w.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(w.table("满额促销"), w.table("满额促销旧"))));
    script.clear();
    settings.loadPromotionList();
    EXPECT_EQ(script.texts(),
              QStringList{QStringLiteral("读取满额促销失败，请检查数据库连接后重试：数据库里缺少程序要用的表或列")});
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->rowTexts(0), shown);
}

// The accounts that could not be read are said once: the page does not read the shops after them.
TEST(ShopListRead, OneFailureOfThePageIsSaidOnce)
{
    AdminWorkstation w;
    ADMIN_READY(w);
    admin::AccountsPage accounts(w.context);
    MessageScript script;
    w.context.connection().close();
    accounts.load();
    ASSERT_EQ(script.texts().size(), 1) << script.texts().join(u'|').toStdString();
    EXPECT_TRUE(script.texts().at(0).startsWith(QStringLiteral("读取帐号失败"))) << script.texts().at(0).toStdString();
}

} // namespace
