// An account add or change that the database refuses is logged with its statement and the
// database's error, in the log file and on stderr, but the password only as the mask: also where
// the database's error quotes the refused row.
#include <gtest/gtest.h>
#include <functional>

#include "admin/AccountAdmin.h"
#include "admin/AdminFixture.h"
#include "support/LogCapture.h"

using namespace admin;
using admintest::AdminWorkstation;

namespace {

// The single password the database is made to refuse. The test checks that it never reaches the
// log or stderr.
const QString Password = QStringLiteral("Pw-7q!x");

class AccountPasswordLog : public ::testing::TestWithParam<data::Backend>
{
};

// Adds a cashier, finds the existing admin's id and makes the database refuse Password. It then
// tries three writes with that password: adding an account, changing the cashier and changing the
// administrator.
TEST_P(AccountPasswordLog, ARefusedWriteLogsNoPassword)
{
    AdminWorkstation w(GetParam());
    ADMIN_READY(w);
    ASSERT_TRUE(addAccount(w.context, {QStringLiteral("cs"), QStringLiteral("old-1"), QStringLiteral("收银员"), QString(),
                                       QStringLiteral("A"), {true}})
                    .done);
    const qint64 cashier = loadShopAccounts(w.context).value(0).id;
    const qint64 adminId =
        w.column(QStringLiteral("SELECT * FROM %1 WHERE 帐号='admin'").arg(w.table("帐号管理")), QStringLiteral("id"))
            .value(0)
            .toLongLong();
    ASSERT_GT(cashier, 0);
    ASSERT_GT(adminId, 0);
    // The database refuses this one password; PostgreSQL then quotes the whole refused row.
    if (GetParam() == data::Backend::Sqlite) {
        // SQLite gets one trigger each for INSERT and UPDATE, and each aborts with the text
        // refuse_pw.
        for (const char *when : {"INSERT", "UPDATE"})
            ASSERT_TRUE(w.exec(QStringLiteral("CREATE TRIGGER refuse_pw_%1 BEFORE %1 ON 帐号管理 WHEN NEW.密码='%2' "
                                              "BEGIN SELECT RAISE(ABORT, 'refuse_pw'); END")
                                   .arg(QString::fromLatin1(when), Password)));
    } else {
        // PostgreSQL gets a CHECK constraint named refuse_pw, so that name appears in the
        // database's error.
        ASSERT_TRUE(w.exec(QStringLiteral("ALTER TABLE \"帐号管理\" ADD CONSTRAINT refuse_pw CHECK (密码 <> '%1')").arg(Password)));
    }

    const struct
    {
        const char *name;
        const char *statement; // how the logged statement starts
        std::function<AdminResult()> run;
    } cases[] = {
        {"add", "INSERT INTO",
         [&] {
             return addAccount(w.context, {QStringLiteral("cs2"), Password, QStringLiteral("新人"), QString(),
                                           QStringLiteral("A"), {true}});
         }},
        {"change", "UPDATE",
         [&] {
             return updateAccount(w.context, cashier, {QStringLiteral("cs"), Password, QStringLiteral("收银员"), QString(),
                                                       QStringLiteral("A"), {true}});
         }},
        {"change the administrator's password", "UPDATE",
         [&] {
             return updateAccount(w.context, adminId, {QStringLiteral("admin"), Password, QString(), QString(),
                                                       QString(), {}});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The log capture and the stderr capture are made anew for each case, so each case checks
        // only its own output. The stderr capture ends with the inner block, before its text is
        // compared.
        testsupport::LogCapture log;
        QString stderrText;
        AdminResult result;
        {
            testsupport::StderrCapture err;
            result = c.run();
            stderrText = err.text();
        }
        EXPECT_FALSE(result.done);
        // Both outputs must name the statement kind and the table, and show the '***' mask and the
        // refuse_pw error, yet never contain Password.
        for (const QString &written : {log.text(), stderrText}) {
            EXPECT_TRUE(written.contains(QString::fromUtf8(c.statement))) << written.toStdString();
            EXPECT_TRUE(written.contains(QStringLiteral("帐号管理"))) << written.toStdString();
            EXPECT_TRUE(written.contains(QStringLiteral("'***'"))) << written.toStdString();
            EXPECT_TRUE(written.contains(QStringLiteral("refuse_pw"))) << written.toStdString();
            EXPECT_FALSE(written.contains(Password)) << written.toStdString();
        }
    }
    // No row holds the refused password, so none of the three writes went through.
    EXPECT_EQ(w.count(QStringLiteral("SELECT * FROM %1 WHERE 密码='%2'").arg(w.table("帐号管理"), Password)), 0);
}

// Runs every case once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, AccountPasswordLog, ::testing::Values(data::Backend::Sqlite, data::Backend::Postgres),
                         testsupport::backendParamName);

} // namespace
