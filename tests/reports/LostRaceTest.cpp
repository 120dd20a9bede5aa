// Every writer on the server, when its transaction is ended as a deadlock's victim: once, it runs
// again whole and is written once, and the user hears nothing of it; at every try, nothing is
// written and the user reads in Chinese that another workstation was changing the same goods or
// member (the server's English text goes to the log only); and a lost connection is still said as
// one, without a second try.
#include "cashier/Cart.h"
#include "cashier/CounterFixture.h"
#include "cashier/CounterReturn.h"
#include "cashier/SaleWriter.h"
#include "context/AccountRights.h"
#include "data/RaceRetry.h"
#include "members/MemberAdjust.h"
#include "platform/MessageScript.h"
#include "reports/ReturnRecords.h"
#include "stock/StockAdjust.h"
#include "stock/StockTransfer.h"
#include "support/InjectedFailure.h"
#include "support/LogCapture.h"

#include <functional>

using namespace countertest;
using testsupport::InjectedFailure;

namespace {

// The outcome of one writer's run as the tests compare it: done is the writer's own success flag,
// and text is the message it would show, so the three tests can check both without knowing each
// writer's result type.
struct Said {
    bool done = false;
    QString text; // what the user reads ("" for nothing)
};

// One test parameter. name names the test and prints it. table is both where the server is made to
// fail inserts and whose row count is compared. figure reads the value the writer changes, which
// is expected to equal before when nothing was written and after when it was written once.
struct Writer {
    const char *name;
    QString table;          // the table whose insert the server fails
    QString connectionLost; // what the user reads when the connection went away (the start of it)
    std::function<Said(Counter &)> run;
    // The figure the writer changes (one unit or point each time) and the rows it records.
    std::function<QString(Counter &)> figure;
    QString before, after;
};
// gtest calls this to print a parameter in failure output; printing only the name keeps it from
// dumping the struct, which holds std::function members, as bytes.
void PrintTo(const Writer &w, std::ostream *os)
{
    *os << w.name;
}

// Gives the highest id in the table, which is the row SetUp inserted last, so each writer works on
// the seeded row. The table name is quoted by the backend's dialect because the names are Chinese.
qint64 lastId(Counter &c, const QString &table)
{
    data::RecordSet rs(c.conn());
    rs.open(data::Sql(QStringLiteral("SELECT max(id) AS m FROM ") + c.conn().dialect().quoteTable(table)));
    return rs.integer(QStringLiteral("m"));
}
// Reads the quantity of the first stock row of kShop. SetUp seeds it at 10, so it reads "9" after
// a writer takes a unit and "11" after a unit goes back.
QString stockFigure(Counter &c)
{
    return c.rows(QStringLiteral("采购入库"), data::eq(QStringLiteral("所属店铺"), kShop)).value(0).value(QStringLiteral("数量"));
}

// The six writers, each run against the rows SetUp seeds. Sale, Transfer and StockAdjustment take
// one unit from stock, so the figure goes from 10 to 9. CounterReturn and Settlement put one unit
// back (10 to 11). MemberAdjustment adds one point to the member's 10.
const Writer kWriters[] = {
    {"Sale", QStringLiteral("销售明细"), QStringLiteral("与数据库服务器的连接已断开，本单没有保存，列表中的商品都已保留，请重新结算！"),
     [](Counter &c) {
         // A one-line cart that sells one unit of the seeded stock row, found by its id, for 80 in
         // cash.
         cashier::Cart cart;
         cashier::CartLine line;
         line.id = QString::number(lastId(c, QStringLiteral("采购入库")));
         line.款号 = QStringLiteral("1001");
         line.商品名称 = QStringLiteral("衬衫");
         line.数量 = QStringLiteral("1");
         line.金额 = QStringLiteral("80");
         line.结付 = cashier::kPayCash;
         cart.append(line);
         const cashier::SaleResult r =
             cashier::writeSale(c.context, cart, {}, {}, QStringLiteral("80"), cashier::SaleHooks{});
         return Said{r.written(), r.message};
     },
     stockFigure, QStringLiteral("10"), QStringLiteral("9")},
    {"CounterReturn", QStringLiteral("退货管理"), cashier::returntexts::Failed,
     [](Counter &c) {
         // A Contended status becomes lostRaceText, so the every-try test's endsWith check holds.
         // The default "?" makes any other status fail the text checks.
         switch (cashier::applyCounterReturn(c.context, lastId(c, QStringLiteral("销售明细")), false).status) {
         case cashier::ReturnStatus::Whole: return Said{true, {}};
         case cashier::ReturnStatus::Contended: return Said{false, data::lostRaceText()};
         case cashier::ReturnStatus::Failed: return Said{false, cashier::returntexts::Failed};
         default: return Said{false, QStringLiteral("?")};
         }
     },
     stockFigure, QStringLiteral("10"), QStringLiteral("11")},
    {"Transfer", QStringLiteral("调拨记录"), stock::transfertexts::Failed,
     [](Counter &c) {
         // Moves one unit from the seeded stock row to B店, the second shop SetUp inserts.
         const stock::TransferResult r = stock::transferStockToShop(c.context, lastId(c, QStringLiteral("采购入库")),
                                                                   QStringLiteral("1"), QStringLiteral("B店"));
         return Said{r.ok, r.message};
     },
     stockFigure, QStringLiteral("10"), QStringLiteral("9")},
    {"Settlement", QStringLiteral("日志记录"), reports::returnrecordtexts::Failed,
     [](Counter &c) {
         // The fields equal those of the returns row SetUp inserts, including the damaged
         // condition, and its id is taken from that row.
         reports::ReturnRecord record;
         record.id = QString::number(lastId(c, QStringLiteral("退货管理")));
         record.供货来源 = QStringLiteral("甲厂");
         record.款号 = QStringLiteral("1001");
         record.颜色 = QStringLiteral("白");
         record.尺码 = QStringLiteral("M");
         record.商品情况 = reports::DamagedCondition;
         const reports::SettleOutcome outcome = reports::settleReturnRecord(c.context, record, true);
         // done holds only for the Restocked outcome, which is why the once test expects the
         // Restocked message for this writer alone.
         return Said{outcome == reports::SettleOutcome::Restocked, reports::settleMessage(outcome)};
     },
     stockFigure, QStringLiteral("10"), QStringLiteral("11")},
    {"StockAdjustment", QStringLiteral("商品历史"), stock::adjusttexts::Failed,
     [](Counter &c) {
         // "-1" takes one unit from the seeded stock row, as its after value of "9" bears out.
         const stock::StockAdjustResult r = stock::applyStockAdjust(
             c.context, lastId(c, QStringLiteral("采购入库")),
             {QStringLiteral("-1"), QStringLiteral("40"), QStringLiteral("100"), QString(), QString(), QString()});
         // The message is blanked on success, so the once test's empty-text check does not depend
         // on any success message.
         return Said{r.ok, r.ok ? QString() : r.message};
     },
     stockFigure, QStringLiteral("10"), QStringLiteral("9")},
    {"MemberAdjustment", QStringLiteral("调整积分"), QStringLiteral("积分调整失败，没有写入任何数据，请检查数据库连接后重试！"),
     [](Counter &c) {
         // "1" adds one point to the seeded member, so 积分 goes from 10 to 11.
         const members::AdjustResult r = members::adjustMemberPoints(
             c.context, QString::number(lastId(c, QStringLiteral("会员管理"))),
             {QStringLiteral("1"), QString(), QString(), QString()});
         return Said{r.done, r.message};
     },
     [](Counter &c) { return c.rows(QStringLiteral("会员管理")).value(0).value(QStringLiteral("积分")); },
     QStringLiteral("10"), QStringLiteral("11")},
};

// Runs on a Postgres Counter, where the deadlock and ended-session failures are injected into the
// server. SetUp seeds one row for each writer to work on.
class LostRace : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override
    {
        // A fixed clock keeps every dated row the same from one run to the next.
        Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(14, 5, 9)));
        ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
        // Every right is granted, so no writer stops at a rights check before it writes.
        for (int i = 0; i < AccountRights::count; ++i)
            c.context.accountRights[i] = AppContext::Granted;
        c.insert(QStringLiteral("店铺名"), {{QStringLiteral("店名"), kShop}});
        c.insert(QStringLiteral("店铺名"), {{QStringLiteral("店名"), QStringLiteral("B店")}});
        c.addStock({{QStringLiteral("数量"), QStringLiteral("10")}});
        c.insert(QStringLiteral("会员管理"), {{QStringLiteral("会员卡号"), QStringLiteral("V1")},
                                          {QStringLiteral("积分"), QStringLiteral("10")},
                                          {QStringLiteral("所属店铺"), kShop}});
        c.insert(QStringLiteral("销售明细"),
                 {{QStringLiteral("款号"), QStringLiteral("1001")}, {QStringLiteral("颜色"), QStringLiteral("白")},
                  {QStringLiteral("尺码"), QStringLiteral("M")},    {QStringLiteral("数量"), QStringLiteral("1")},
                  {QStringLiteral("金额"), QStringLiteral("80")},   {QStringLiteral("现金"), QStringLiteral("80")},
                  {QStringLiteral("销售日期"), QStringLiteral("2015-03-10")}, {QStringLiteral("所属店铺"), kShop}});
        c.insert(QStringLiteral("退货管理"), {{QStringLiteral("供货来源"), QStringLiteral("甲厂")},
                                          {QStringLiteral("款号"), QStringLiteral("1001")},
                                          {QStringLiteral("颜色"), QStringLiteral("白")},
                                          {QStringLiteral("尺码"), QStringLiteral("M")},
                                          {QStringLiteral("商品情况"), reports::DamagedCondition},
                                          {QStringLiteral("所属店铺"), kShop}});
        // The count is taken after seeding, so later comparisons see only the rows the writer
        // adds.
        records = c.count(GetParam().table);
    }
    void TearDown() override { Clock::reset(); }
    // Makes the server fail the given number of inserts into the parameter's table with the given
    // failure. A count of -1 is used by the every-try test.
    void failInserts(InjectedFailure failure, int times)
    {
        ASSERT_TRUE(testsupport::failInserts(c.db.connection(), GetParam().table, failure, times));
    }

    Counter c{data::Backend::Postgres};
    int records = 0; // rows of the writer's table before it ran
    MessageScript script;
    testsupport::LogCapture log;
};

TEST_P(LostRace, OnceIsTriedAgainAndWrittenOnceWithoutAWord)
{
    const Writer &w = GetParam();
    // Only the first insert fails, so a single retry must succeed.
    failInserts(InjectedFailure::Deadlock, 1);
    const Said said = w.run(c);
    EXPECT_TRUE(said.done) << said.text.toStdString();
    // Settlement is the only writer that reports a non-empty message on success.
    EXPECT_EQ(said.text, w.name == std::string("Settlement") ? reports::returnrecordtexts::Restocked : QString());
    // No message box was shown, so the user heard nothing of the retry.
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.figure(c), w.after);
    // Exactly one more row: the retry did not leave a second copy behind.
    EXPECT_EQ(c.count(w.table), records + 1);
}

TEST_P(LostRace, AtEveryTryNothingIsWrittenAndTheUserReadsWhyInChinese)
{
    const Writer &w = GetParam();
    failInserts(InjectedFailure::Deadlock, -1);
    const Said said = w.run(c);
    EXPECT_FALSE(said.done);
    // endsWith lets a writer put its own text before the shared lost-race text.
    EXPECT_TRUE(said.text.endsWith(data::lostRaceText())) << said.text.toStdString();
    // The server's English error stays out of the user's text and is found only in the captured
    // log.
    EXPECT_FALSE(said.text.contains(QStringLiteral("deadlock"))) << said.text.toStdString();
    EXPECT_TRUE(log.text().contains(QStringLiteral("deadlock detected")));
    EXPECT_EQ(w.figure(c), w.before);
    EXPECT_EQ(c.count(w.table), records);
}

TEST_P(LostRace, ALostConnectionIsSaidAsOneAndNotTriedAgain)
{
    const Writer &w = GetParam();
    failInserts(InjectedFailure::SessionEnded, 1);
    const Said said = w.run(c);
    EXPECT_FALSE(said.done);
    EXPECT_TRUE(said.text.startsWith(w.connectionLost)) << said.text.toStdString();
    // No retry was made: the log must not contain 重新执行.
    EXPECT_FALSE(log.text().contains(QStringLiteral("重新执行"))) << log.text().toStdString();
    // The injected failure is cleared before the checks below read the database.
    ASSERT_TRUE(testsupport::stopFailingInserts(c.db.connection(), w.table));
    EXPECT_EQ(w.figure(c), w.before);
    EXPECT_EQ(c.count(w.table), records);
}

// Each test instance is named after its writer, e.g.
// LostRace.OnceIsTriedAgainAndWrittenOnceWithoutAWord/Sale.
INSTANTIATE_TEST_SUITE_P(Writers, LostRace, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer> &info) { return std::string(info.param.name); });

} // namespace
