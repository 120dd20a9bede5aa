// A counter on a server that answers in Chinese, on a workstation whose language is Chinese (so
// libpq says its own texts in Chinese too): whatever the failure of a scan or a sale, the clerk
// reads the program's own sentence for it, never the server's or libpq's words, which go to the
// log; nothing is written and the list keeps its goods.
#include "CounterFixture.h"
#include "SessionEnded.h"

#include "cashier/Cart.h"
#include "cashier/CartScanning.h"
#include "cashier/SaleWriter.h"
#include "data/Transaction.h"
#include "platform/MessageScript.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QThread>
#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace cashier;
using namespace countertest;

namespace {

enum class Step { Scan, Sale };
enum class Trouble { SessionEnded, ReadRefused, WriteRefused, LockTimeout, StatementTimeout };

struct TroubleCase {
    const char *name;
    Step step;
    Trouble trouble;
    const char *said;        // what the clerk reads
    const char *serverWords; // the server's Chinese words, which the log holds
};
void PrintTo(const TroubleCase &c, std::ostream *os)
{
    *os << c.name;
}

// The process's messages (libpq's among them) in Chinese while it lives.
class ChineseMessages {
public:
    ChineseMessages()
    {
        const char *was = std::setlocale(LC_MESSAGES, nullptr);
        m_previous = was ? was : "C";
        m_ok = std::setlocale(LC_MESSAGES, "zh_CN.UTF-8") != nullptr;
    }
    ~ChineseMessages() { std::setlocale(LC_MESSAGES, m_previous.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok = false;
};

class ChineseServerCounter : public ::testing::TestWithParam<TroubleCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(chinese.ok()) << "the zh_CN.UTF-8 locale is missing (tools/deps.sh makes it)";
        counter = std::make_unique<Counter>(data::Backend::Postgres);
        ASSERT_TRUE(counter->ok()) << counter->db.error().toStdString();
        counter->context.receiptPrintFlag = QStringLiteral("假");
        stock = counter->addStock({{QStringLiteral("商品条码"), QStringLiteral("6900000000017")}});
        // The counter works as an ordinary account whose sessions the server answers in Chinese.
        ASSERT_TRUE(admin().execute(data::Sql(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role))));
        roleMade = true;
        for (const char *grant : {"GRANT ALL ON ALL TABLES IN SCHEMA public TO %1",
                                  "GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %1",
                                  "ALTER ROLE %1 SET lc_messages = 'zh_CN.UTF-8'"})
            ASSERT_TRUE(admin().execute(data::Sql(QString::fromUtf8(grant).arg(role)))) << admin().lastError().toStdString();
        data::ServerSettings settings = counter->db.serverSettings();
        settings.user = role;
        settings.password.clear();
        ASSERT_TRUE(counter->conn().openPostgres(settings)) << counter->conn().lastError().toStdString();
        data::RecordSet rs(counter->conn());
        ASSERT_TRUE(rs.open(data::Sql("SELECT pg_backend_pid()")));
        pid = rs.integer(0);
        ASSERT_TRUE(counter->db.openAnother(holder));
    }
    void TearDown() override
    {
        if (counter) {
            holder.close();
            counter->conn().close();
            if (roleMade) {
                admin().execute(data::Sql(QStringLiteral("DROP OWNED BY %1").arg(role)));
                admin().execute(data::Sql(QStringLiteral("DROP ROLE %1").arg(role)));
            }
        }
        counter.reset();
    }
    data::Connection &admin() { return counter->db.connection(); }

    void runWhileTheSessionIsEnded(const std::function<void()> &step)
    {
        ::runWhileTheSessionIsEnded(counter->db, holder, pid, step);
    }
    // Runs the step while another session holds the stock table (a scan waits for it) and the
    // stock row (a sale waits for it), with the counter's time limit short.
    void runBehindALock(const char *limit, const std::function<void()> &step)
    {
        ASSERT_TRUE(counter->conn().execute(data::Sql(QStringLiteral("SET %1 = 200").arg(QString::fromUtf8(limit)))));
        data::Transaction hold = holder.transaction();
        ASSERT_TRUE(holder.execute(data::Sql(QStringLiteral("LOCK TABLE \"采购入库\" IN ACCESS EXCLUSIVE MODE"))));
        step();
        hold.rollback();
    }

    ChineseMessages chinese;
    std::unique_ptr<Counter> counter;
    const QString role = QStringLiteral("shopdesk_zh_clerk_%1").arg(QCoreApplication::applicationPid());
    bool roleMade = false;
    data::Connection holder;
    qint64 stock = 0;
    qint64 pid = 0;
    Cart cart;
    MessageScript script;
    testsupport::LogCapture log;
};

TEST_P(ChineseServerCounter, TheClerkReadsTheProgramsSentenceAndTheListKeepsItsGoods)
{
    const TroubleCase c = GetParam();
    cart.append(shirtLine(stock));
    const QList<CartLine> before = cart.lines();
    const auto step = [&] {
        if (c.step == Step::Scan)
            EXPECT_EQ(scanItemIntoCart(counter->context, cart, QStringLiteral("6900000000017")), -1);
        else
            EXPECT_EQ(writeSale(counter->context, cart, SplitPayment{}, SaleMember{}, QStringLiteral("80"), SaleHooks{}).status,
                      SaleStatus::Failed);
    };
    switch (c.trouble) {
    case Trouble::SessionEnded:
        runWhileTheSessionIsEnded(step);
        break;
    case Trouble::ReadRefused:
        ASSERT_TRUE(admin().execute(data::Sql(QStringLiteral("REVOKE SELECT ON \"采购入库\" FROM %1").arg(role))));
        step();
        break;
    case Trouble::WriteRefused:
        ASSERT_TRUE(admin().execute(data::Sql(QStringLiteral("REVOKE INSERT ON \"销售明细\" FROM %1").arg(role))));
        step();
        break;
    case Trouble::LockTimeout:
        runBehindALock("lock_timeout", step);
        break;
    case Trouble::StatementTimeout:
        runBehindALock("statement_timeout", step);
        break;
    }
    ASSERT_EQ(script.texts().size(), 1) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(script.texts().at(0), QString::fromUtf8(c.said));
    EXPECT_EQ(cart.count(), before.size());
    EXPECT_EQ(cart.lines().at(0).id, before.at(0).id);
    // The server did answer in Chinese: its words are in the log, and only there.
    EXPECT_TRUE(log.text().contains(QString::fromUtf8(c.serverWords))) << log.text().toStdString();
    // Nothing was written (read with the account's rights given back).
    ASSERT_TRUE(admin().execute(data::Sql(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(role))));
    EXPECT_EQ(counter->count(QStringLiteral("销售明细")), 0);
    EXPECT_EQ(counter->text(QStringLiteral("采购入库"), stock, QStringLiteral("数量")), QStringLiteral("5"));
    EXPECT_EQ(counter->text(QStringLiteral("采购入库"), stock, QStringLiteral("已售")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(
    Troubles, ChineseServerCounter,
    ::testing::Values(
        TroubleCase{"ScanOnALostConnection", Step::Scan, Trouble::SessionEnded,
                    "与数据库服务器的连接已断开，这次扫码没有查到商品，列表中的商品都已保留，请再扫一次！", "由于管理员命令中断联接"},
        TroubleCase{"SaleOnALostConnection", Step::Sale, Trouble::SessionEnded,
                    "与数据库服务器的连接已断开，本单没有保存，列表中的商品都已保留，请重新结算！", "由于管理员命令中断联接"},
        TroubleCase{"ScanRefusedToRead", Step::Scan, Trouble::ReadRefused,
                    "查询库存失败，请检查数据库连接：数据库帐号没有读取这些数据的权限，请让管理员检查数据库帐号的权限",
                    "对表 采购入库 权限不够"},
        TroubleCase{"SaleRefusedToWrite", Step::Sale, Trouble::WriteRefused,
                    "本单保存失败，没有写入任何数据，请重试：数据库不能写入（只读或没有权限）", "对表 销售明细 权限不够"},
        TroubleCase{"SalePastTheLockTimeout", Step::Sale, Trouble::LockTimeout,
                    "本单保存失败，没有写入任何数据，请重试：数据正被其他工作站使用，请稍后重试", "由于锁超时，取消语句操作"},
        TroubleCase{"ScanPastTheStatementTimeout", Step::Scan, Trouble::StatementTimeout,
                    "查询库存失败，请检查数据库连接：数据正被其他工作站锁定，等待超时，请稍后重试",
                    "由于语句执行超时，正在取消查询命令"}),
    [](const ::testing::TestParamInfo<TroubleCase> &info) { return std::string(info.param.name); });

} // namespace
