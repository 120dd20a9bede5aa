// The shop boxes of 店铺初始设置 and 帐号管理 when the shops cannot be read: the failure is said,
// and the box keeps the shops it offered (an empty box would be a list with no shop to choose).
#include <QComboBox>
#include <gtest/gtest.h>

#include "admin/AccountsPage.h"
#include "admin/AdminFixture.h"
#include "admin/ShopSettingsPage.h"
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
