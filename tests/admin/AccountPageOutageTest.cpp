// The account page in network mode while the server is down: 修改 and 删除 say that the account
// could not be read, and why, instead of calling it gone; nothing is written, and the list keeps
// what it showed. The server is a private one, so it can be stopped.
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "admin/AccountsPage.h"
#include "admin/AdminFixture.h"
#include "lists/ReportList.h"
#include "platform/MessageScript.h"
#include "support/PrivateServer.h"

using admin::AccountsPage;
using admintest::AdminWorkstation;

namespace {

TEST(AccountsPageOutage, AnAccountThatCannotBeReadIsNeverCalledGone)
{
    testsupport::PrivateServer server;
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    AdminWorkstation w(data::Backend::Postgres);
    ADMIN_READY(w);
    ASSERT_TRUE(w.exec(QStringLiteral("INSERT INTO %1 (帐号, 密码, 姓名, 所属店铺) VALUES ('zs', '1', '张三', 'A')")
                           .arg(w.table("帐号管理"))));
    AccountsPage page(w.context);
    page.load();
    ReportList *list = page.accountList();
    ASSERT_EQ(list->rowCount(), 1);
    list->selectRow(0);
    page.findChild<QLineEdit *>(QStringLiteral("姓名8"))->setText(QStringLiteral("李四"));

    const QString stored = QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(w.table("帐号管理"));
    const QStringList namesBefore = w.column(stored, QStringLiteral("姓名"));
    ASSERT_TRUE(server.halt()) << server.error().toStdString();
    MessageScript script;
    const QString failed = QStringLiteral("读取帐号失败，请检查数据库连接后重试：与数据库服务器的连接已断开");
    for (const char *button : {"按钮10", "删帐号"}) {
        SCOPED_TRACE(button);
        script.clear();
        page.findChild<QPushButton *>(QString::fromUtf8(button))->click();
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts().at(0).startsWith(failed)) << script.texts().at(0).toStdString();
        EXPECT_FALSE(script.texts().at(0).contains(QStringLiteral("不存在")));
        EXPECT_EQ(list->rowCount(), 1);
    }

    ASSERT_TRUE(server.resume()) << server.error().toStdString();
    EXPECT_EQ(w.column(stored, QStringLiteral("姓名")), namesBefore);
}

} // namespace
