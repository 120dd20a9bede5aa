// The shop boxes of 店铺初始设置 and 帐号管理 when the shops cannot be read: the failure is said,
// and the box keeps the shops it offered (an empty box would be a list with no shop to choose).
// The same for the promotion list of 店铺初始设置.
#include <QComboBox>
#include <gtest/gtest.h>

#include "admin/AccountsPage.h"
#include "admin/AdminFixture.h"
#include "admin/ShopSettingsPage.h"
#include "lists/ReportList.h"
#include "platform/MessageScript.h"

using admintest::AdminWorkstation;

namespace {

QStringList offered(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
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
    const QStringList shops{QStringLiteral("A"), QStringLiteral("B")};
    ASSERT_EQ(offered(settingsBox), shops);
    ASSERT_EQ(offered(accountsBox), shops);

    ASSERT_TRUE(w.exec(QStringLiteral("ALTER TABLE [店铺名] RENAME TO [店铺名旧]")));
    const QString failed = QStringLiteral("读取店铺失败，请检查数据库连接后重试：数据库里缺少程序要用的表或列");
    script.clear();
    settings.load();
    accounts.refillShopCombo();
    EXPECT_EQ(script.texts(), (QStringList{failed, failed}));
    EXPECT_EQ(offered(settingsBox), shops);
    EXPECT_EQ(offered(accountsBox), shops);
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
