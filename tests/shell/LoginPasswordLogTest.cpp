// A login tried while the shop's database cannot be reached fails with its statement and the
// reason in the log and on stderr, and the password typed shows there only as the mask.
#include <gtest/gtest.h>
#include <memory>

#include "ShellFixture.h"
#include "platform/MessageScript.h"
#include "shell/Login.h"
#include "support/LogCapture.h"
#include "support/PrivateServer.h"

using shelltest::Workstation;

namespace {

const QString Password = QStringLiteral("Pw-7q!x");

class LoginPasswordLog : public ::testing::TestWithParam<data::Backend>
{
};

TEST_P(LoginPasswordLog, ALoginWhileTheDatabaseIsGoneLogsNoPassword)
{
    // The network case stops a server of its own; the single-machine case loses its open file.
    std::unique_ptr<testsupport::PrivateServer> server;
    if (GetParam() == data::Backend::Postgres) {
        server = std::make_unique<testsupport::PrivateServer>();
        ASSERT_TRUE(server->ok()) << server->error().toStdString();
    }
    {
        Workstation ws(GetParam());
        ASSERT_TRUE(ws.db->ok()) << ws.db->error().toStdString();
        ASSERT_TRUE(ws.addAccount(QStringLiteral("cs"), Password, QStringLiteral("收银员"), QStringLiteral("东店")));
        ASSERT_TRUE(ws.openContext(QStringLiteral("东店")));
        if (server)
            ASSERT_TRUE(server->halt()) << server->error().toStdString();
        else
            ws.ctx.connection().close();

        testsupport::LogCapture log;
        MessageScript script;
        bool admitted = true;
        QString stderrText;
        {
            testsupport::StderrCapture err;
            admitted = shell::login(ws.ctx, QStringLiteral("cs"), Password, nullptr);
            stderrText = err.text();
        }
        EXPECT_FALSE(admitted);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("您输入的帐号或密码不对")});
        for (const QString &written : {log.text(), stderrText}) {
            EXPECT_TRUE(written.contains(QStringLiteral("帐号管理"))) << written.toStdString();
            EXPECT_TRUE(written.contains(QStringLiteral("帐号='cs' and 密码='***'"))) << written.toStdString();
            EXPECT_TRUE(written.contains(server ? QStringLiteral("重新连接也没有成功") : QStringLiteral("数据库未连接")))
                << written.toStdString();
            EXPECT_FALSE(written.contains(Password)) << written.toStdString();
        }
        if (server)
            ASSERT_TRUE(server->resume()) << server->error().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LoginPasswordLog, ::testing::Values(data::Backend::Sqlite, data::Backend::Postgres),
                         testsupport::backendParamName);

} // namespace
