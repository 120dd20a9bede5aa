// A counter in network mode whose session the server ends while a scan or a sale is waiting on the
// database (pg_terminate_backend from another session): the clerk reads in Chinese that nothing was
// saved and that the list keeps its goods, never the server's English; the server's own words are
// in the log. The statement waits on a lock the test holds until the session is ended, so the loss
// meets the statement itself.
#include "CounterFixture.h"
#include "SessionEnded.h"

#include "cashier/Cart.h"
#include "cashier/CartScanning.h"
#include "cashier/SaleWriter.h"
#include "data/Transaction.h"
#include "platform/MessageScript.h"
#include "support/LogCapture.h"

#include <QThread>
#include <memory>
#include <thread>

using namespace cashier;
using namespace countertest;

namespace {

enum class Step { Scan, Sale };

struct LostCase {
    const char *name;
    Step step;
    const char *said;
};
void PrintTo(const LostCase &c, std::ostream *os)
{
    *os << c.name;
}

class CounterLostConnection : public ::testing::TestWithParam<LostCase> {
protected:
    void SetUp() override
    {
        counter = std::make_unique<Counter>(data::Backend::Postgres);
        ASSERT_TRUE(counter->ok()) << counter->db.error().toStdString();
        counter->context.receiptPrintFlag = QStringLiteral("假");
        stock = counter->addStock({{QStringLiteral("商品条码"), QStringLiteral("6900000000017")}});
        data::RecordSet rs(counter->conn());
        ASSERT_TRUE(rs.open(data::Sql("SELECT pg_backend_pid()")));
        pid = rs.integer(0);
        ASSERT_TRUE(counter->db.openAnother(holder));
    }
    void TearDown() override { counter.reset(); }

    void runWhileTheSessionIsEnded(const std::function<void()> &step)
    {
        ::runWhileTheSessionIsEnded(counter->db, holder, pid, step);
    }

    std::unique_ptr<Counter> counter;
    data::Connection holder;
    qint64 stock = 0;
    qint64 pid = 0;
    Cart cart;
    MessageScript script;
    testsupport::LogCapture log;
};

TEST_P(CounterLostConnection, IsSaidInChineseAndKeepsTheList)
{
    const LostCase c = GetParam();
    cart.append(shirtLine(stock));
    const QList<CartLine> before = cart.lines();
    runWhileTheSessionIsEnded([&] {
        if (c.step == Step::Scan)
            EXPECT_EQ(scanItemIntoCart(counter->context, cart, QStringLiteral("6900000000017")), -1);
        else
            EXPECT_EQ(writeSale(counter->context, cart, SplitPayment{}, SaleMember{}, QStringLiteral("80"), SaleHooks{}).status,
                      SaleStatus::Failed);
    });
    ASSERT_EQ(script.texts().size(), 1) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(script.texts().at(0), QString::fromUtf8(c.said));
    EXPECT_EQ(cart.count(), before.size());
    EXPECT_EQ(cart.lines().at(0).id, before.at(0).id);
    // The server's own words are for the log, once for the one failure.
    EXPECT_EQ(log.text().count(QStringLiteral("terminating connection due to administrator command")), 1)
        << log.text().toStdString();
    // Nothing was written; the next statement runs on a new session.
    EXPECT_EQ(counter->count(QStringLiteral("销售明细")), 0);
    EXPECT_EQ(counter->text(QStringLiteral("采购入库"), stock, QStringLiteral("数量")), QStringLiteral("5"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CounterLostConnection,
    ::testing::Values(
        LostCase{"Scan", Step::Scan,
                 "与数据库服务器的连接已断开，这次扫码没有查到商品，列表中的商品都已保留，请再扫一次！"},
        LostCase{"Sale", Step::Sale,
                 "与数据库服务器的连接已断开，本单没有保存，列表中的商品都已保留，请重新结算！"}),
    [](const ::testing::TestParamInfo<LostCase> &info) { return std::string(info.param.name); });

} // namespace
