// A read the server refuses is said as a read that failed, with its reason in Chinese: an account
// without the right to read a table, a table another session holds locked past the statement's time
// limit. Only a refused write says the database cannot be written. The same whether the server
// answers in English or in Chinese: its words go to the log only.
#include "data/Connection.h"
#include "data/FailureText.h"
#include "data/RecordSet.h"
#include "data/Transaction.h"
#include "support/LogCapture.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace data;
using testsupport::TestDatabase;

namespace {

// The language the server answers the clerk's sessions in, and its words for the failures.
struct Language {
    const char *name;
    const char *lcMessages;
    const char *noRight, *lockTimeout, *statementTimeout;
};
void PrintTo(const Language &l, std::ostream *os)
{
    *os << l.name;
}

class RefusedRead : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        ASSERT_TRUE(admin().execute(Sql(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role))));
        ASSERT_TRUE(admin().execute(
            Sql(QStringLiteral("ALTER ROLE %1 SET lc_messages = '%2'").arg(role, QString::fromUtf8(GetParam().lcMessages)))))
            << admin().lastError().toStdString();
        ServerSettings settings = db.serverSettings();
        settings.user = role;
        settings.password.clear();
        ASSERT_TRUE(clerk.openPostgres(settings)) << clerk.lastError().toStdString();
    }
    void TearDown() override
    {
        clerk.close();
        admin().execute(Sql(QStringLiteral("DROP OWNED BY %1").arg(role)));
        admin().execute(Sql(QStringLiteral("DROP ROLE %1").arg(role)));
    }
    Connection &admin() { return db.connection(); }
    bool read()
    {
        RecordSet rs(clerk);
        return rs.open(Sql(QStringLiteral("SELECT * FROM \"采购入库\"")));
    }

    TestDatabase db{Backend::Postgres};
    const QString role = QStringLiteral("shopdesk_clerk_%1").arg(QCoreApplication::applicationPid());
    Connection clerk;
    testsupport::LogCapture log;
};

const QString kReadFailed = QStringLiteral("读取库存失败，请检查数据库连接后重试：");

TEST_P(RefusedRead, AnAccountWithoutTheRightToReadIsNoDatabaseThatCannotBeWritten)
{
    ASSERT_FALSE(read());
    EXPECT_TRUE(log.text().contains(QString::fromUtf8(GetParam().noRight))) << log.text().toStdString();
    EXPECT_EQ(readFailedText(QStringLiteral("库存"), clerk),
              kReadFailed + QStringLiteral("数据库帐号没有读取这些数据的权限，请让管理员检查数据库帐号的权限"));

    // A write refused the same way keeps the write's wording.
    ASSERT_TRUE(admin().execute(Sql(QStringLiteral("GRANT SELECT ON \"采购入库\" TO %1").arg(role))));
    ASSERT_TRUE(read()) << clerk.lastError().toStdString();
    EXPECT_FALSE(clerk.execute(Sql(QStringLiteral("INSERT INTO \"采购入库\" (款号) VALUES ('1001')"))));
    EXPECT_EQ(failureReason(clerk.lastError()), QStringLiteral("数据库不能写入（只读或没有权限）"));
}

TEST_P(RefusedRead, ATableLockedPastTheStatementsLimitIsSaidAsBusy)
{
    ASSERT_TRUE(admin().execute(Sql(QStringLiteral("GRANT SELECT ON \"采购入库\" TO %1").arg(role))));
    const std::pair<const char *, const char *> limits[] = {{"statement_timeout", GetParam().statementTimeout},
                                                            {"lock_timeout", GetParam().lockTimeout}};
    for (const auto &[limit, words] : limits) {
        SCOPED_TRACE(limit);
        ASSERT_TRUE(clerk.execute(Sql(QStringLiteral("SET %1 = 50").arg(QString::fromUtf8(limit)))));
        Transaction hold = admin().transaction();
        ASSERT_TRUE(admin().execute(Sql(QStringLiteral("LOCK TABLE \"采购入库\" IN ACCESS EXCLUSIVE MODE"))));
        ASSERT_FALSE(read());
        const QString said = readFailedText(QStringLiteral("库存"), clerk);
        hold.rollback();
        EXPECT_EQ(said, kReadFailed + QStringLiteral("数据正被其他工作站锁定，等待超时，请稍后重试"));
        EXPECT_FALSE(said.contains(QStringLiteral("不能写入")));
        EXPECT_TRUE(log.text().contains(QString::fromUtf8(words))) << log.text().toStdString();
        ASSERT_TRUE(clerk.execute(Sql(QStringLiteral("RESET %1").arg(QString::fromUtf8(limit)))));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, RefusedRead,
    ::testing::Values(Language{"English", "C", "permission denied for table 采购入库",
                               "canceling statement due to lock timeout", "canceling statement due to statement timeout"},
                      Language{"Chinese", "zh_CN.UTF-8", "对表 采购入库 权限不够", "由于锁超时，取消语句操作",
                               "由于语句执行超时，正在取消查询命令"}),
    [](const ::testing::TestParamInfo<Language> &info) { return std::string(info.param.name); });

} // namespace
