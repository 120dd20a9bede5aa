/*
 * Tests of the sale writer in two layers. The pure helpers (receiptNumber, saleTimeText,
 * underpaidText, stockAlarmQuestions, spreadSplit) are checked against tables of inputs and
 * expected text. Whole checkouts go through confirmCheckout on a Counter database, and the tests
 * read back the rows it left in 销售明细, 销量排行, 采购入库 and 会员管理. SaleTest runs on whichever backend its
 * parameter names, Sale runs on SQLite only, and SaleConcurrency runs two threads on Postgres.
 * Each fixture fixes the clock in SetUp, routes receipts to a RecordingReceiptPrinter through
 * SaleHooks, and collects shown messages in a MessageScript.
 */
#include "CounterFixture.h"

#include "cashier/Cart.h"
#include "cashier/CartScanning.h"
#include "cashier/SaleWriter.h"
#include "platform/MessageScript.h"
#include "platform/NumberText.h"
#include "printing/RecordingReceiptPrinter.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace cashier;
using namespace countertest;

namespace {

// The clock reading that SaleTest and Sale fix in SetUp. The ReceiptNumber table expects
// "58985141183" for it, and the three-line sale test expects that same number on every row it
// writes.
const QDateTime kSaleTime(QDate(2015, 3, 11), QTime(14, 5, 9));

// Builds a cart line for stock row id. The barcode is "69" followed by the id, and the other
// fields are fixed: tag price 100, discount 0.8, size M, cash payment. The amount is passed in and
// never derived from quantity and price, so lineOf(a, …, "3", "240") is three units for 240
// whatever the tag says.
CartLine lineOf(qint64 id, const QString &styleNo, const QString &name, const QString &quantity,
                const QString &amount)
{
    CartLine line;
    // The id ties the line to its row in 采购入库: the tests read that row's 数量 and 已售 by the same id
    // after the sale.
    line.id = QString::number(id);
    line.商品条码 = QStringLiteral("69") + QString::number(id);
    line.分类 = QStringLiteral("上衣");
    line.款号 = styleNo;
    line.商品名称 = name;
    line.颜色 = QStringLiteral("白");
    line.尺码 = QStringLiteral("M");
    line.数量 = quantity;
    line.单位 = QStringLiteral("件");
    line.吊牌价 = QStringLiteral("100");
    line.折扣 = QStringLiteral("0.8");
    line.金额 = amount;
    // Cash by default; the split tests switch every line to kPayOther with setColumnForAll.
    line.结付 = kPayCash;
    return line;
}

// One clock reading and the receipt number expected from it, written as Latin-1 text.
struct ReceiptCase {
    QDateTime time;
    const char *number;
};

class ReceiptNumber : public ::testing::TestWithParam<ReceiptCase> {};

// receiptNumber takes only the QDateTime, so two sales in the same second get the same number; the
// crash test therefore gives each of its sales its own second.
TEST_P(ReceiptNumber, IsBuiltFromOneClockReading)
{
    EXPECT_EQ(receiptNumber(GetParam().time), QString::fromLatin1(GetParam().number));
}

// The shared sale time, the last second of one year and the first second of another. Only the
// expected strings are checked; nothing here depends on how the digits are laid out.
INSTANTIATE_TEST_SUITE_P(Table, ReceiptNumber,
                         ::testing::Values(ReceiptCase{kSaleTime, "58985141183"},
                                           ReceiptCase{QDateTime(QDate(2020, 12, 31), QTime(23, 59, 59)), "05959233112"},
                                           ReceiptCase{QDateTime(QDate(2009, 1, 1), QTime(0, 0, 0)), "98080808181"}));

// saleTimeText keeps hours and minutes without leading zeros, so 9:05 gives "9:5"; the sale rows
// later expect "14:5" for 14:05:09, so the seconds are dropped.
TEST(SaleTexts, SaleTimeHasNoLeadingZerosAndUnderpaidNamesTheThreeFields)
{
    EXPECT_EQ(saleTimeText(QDateTime(QDate(2015, 3, 11), QTime(9, 5))), QStringLiteral("9:5"));
    // The three figures are joined with CRLF, each inside 【】.
    EXPECT_EQ(underpaidText(QStringLiteral("100"), QStringLiteral("99.9"), QStringLiteral("0.1")),
              QStringLiteral("应付款金额【100】\r\n实付款金额【99.9】\r\n未收款金额【0.1】"));
    // A shortfall under a cent (100 against 99.9999999) and an overpayment (120 against 100) both
    // give empty text, which means no underpaid message.
    EXPECT_EQ(underpaidText(QStringLiteral("100"), QStringLiteral("99.9999999"), QString()), QString());
    EXPECT_EQ(underpaidText(QStringLiteral("100"), QStringLiteral("120"), QString()), QString());
}

// Inputs of stockAlarmQuestions: the stock left after the sale, the row's own switch and limits,
// and the shop switch. The shop's limits are fixed at 20 and 3 in the test body. questions lists
// the expected texts in order.
struct AlarmCase {
    const char *name;
    qint64 rest;
    const char16_t *rowSwitch, *rowUpper, *rowLower, *shopSwitch;
    QStringList questions;
};

class AlarmQuestions : public ::testing::TestWithParam<AlarmCase> {};

TEST_P(AlarmQuestions, FollowTheSwitchesAndLimits)
{
    const AlarmCase c = GetParam();
    // Argument order: item name, stock left, row switch, row upper, row lower, shop switch, shop
    // upper, shop lower.
    EXPECT_EQ(stockAlarmQuestions(QStringLiteral("衬衫"), c.rest, QString::fromUtf16(c.rowSwitch),
                                  QString::fromUtf16(c.rowUpper), QString::fromUtf16(c.rowLower),
                                  QString::fromUtf16(c.shopSwitch), QStringLiteral("20"), QStringLiteral("3")),
              c.questions)
        << c.name;
}

// Traced cases. 1 below the row lower 2 with the row switch on gives the own-limit text, and the
// shop switch is not consulted. With the row switch empty and the shop's on, 1 below the shop
// lower 3 gives the shop text, and 25 above 20 gives the shop upper text. A stock of 2 against
// limits of 2 and 2 gives nothing, so both bounds are strict. Upper 3, lower 8 and a stock of 5
// breaks both, and the upper text comes first.
INSTANTIATE_TEST_SUITE_P(
    Table, AlarmQuestions,
    ::testing::Values(
        AlarmCase{"own lower", 1, u"真", u"10", u"2", u"假", {QStringLiteral("【衬衫】库存数低于自身下限,是否查看库存报警报表")}},
        AlarmCase{"shop lower", 1, u"", u"10", u"2", u"真", {QStringLiteral("【衬衫】库存数低于下限,是否查看库存报警报表")}},
        AlarmCase{"shop upper", 25, u"假", u"", u"", u"真", {QStringLiteral("【衬衫】库存数高于上限,是否查看库存报警报表")}},
        AlarmCase{"neither switch", -5, u"", u"10", u"2", u"", {}},
        AlarmCase{"at the limits", 2, u"真", u"2", u"2", u"", {}},
        AlarmCase{"own, empty upper", 1, u"真", u"", u"0", u"", {QStringLiteral("【衬衫】库存数高于自身上限,是否查看库存报警报表")}},
        AlarmCase{"both, in order", 5, u"真", u"3", u"8", u"",
                  {QStringLiteral("【衬衫】库存数高于自身上限,是否查看库存报警报表"),
                   QStringLiteral("【衬衫】库存数低于自身下限,是否查看库存报警报表")}}));

// Entered: cash 100, bank 50, empty points, coupon "0", stored 10, spread over three equal lines.
// 100/3 gives 33.34 on the first line and 33.33 on the others. 50/3 gives 16.66 on the first line
// and 16.67 on the last. Every part still sums to what was entered.
TEST(SplitSpread, SharesFollowTheAmountsAndAddUpToWhatWasEntered)
{
    const SplitPayment entered{QStringLiteral("100"), QStringLiteral("50"), QString(), QStringLiteral("0"), QStringLiteral("10")};
    const QList<SplitPayment> spread = spreadSplit(entered, {QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100")});
    ASSERT_EQ(spread.size(), 3);
    EXPECT_EQ(spread[1].现金, QStringLiteral("33.33"));
    EXPECT_EQ(spread[0].现金, QStringLiteral("33.34"));
    EXPECT_EQ(spread[2].银行, QStringLiteral("16.67"));
    EXPECT_EQ(spread[0].银行, QStringLiteral("16.66"));
    // An empty part stays empty on every line and "0" stays "0", so a field the clerk left blank
    // is never stored as a number.
    EXPECT_EQ(spread[0].积分, QString());
    EXPECT_EQ(spread[2].优惠券, QStringLiteral("0"));
    double cash = 0, stored = 0;
    for (const SplitPayment &s : spread) {
        cash += textToNumber(s.现金);
        stored += textToNumber(s.储值);
    }
    EXPECT_EQ(numberToText(cash), QStringLiteral("100"));
    EXPECT_EQ(numberToText(stored), QStringLiteral("10"));
    // A single line gets the entered parts unchanged.
    EXPECT_EQ(spreadSplit(entered, {QStringLiteral("80")}), QList<SplitPayment>{entered});
    // When every amount is 0 the whole cash part goes to the first line and the second gets "0".
    const QList<SplitPayment> zero = spreadSplit(entered, {QStringLiteral("0"), QStringLiteral("0")});
    EXPECT_EQ(zero[0].现金, QStringLiteral("100"));
    EXPECT_EQ(zero[1].现金, QStringLiteral("0"));
}

// One spreadSplit case: the parts entered, the line amounts, and optionally the exact cash part
// expected on each line.
struct SpreadCase {
    const char *name;
    SplitPayment entered;
    QStringList amounts;
    // An empty list means the case checks only the general rules of the test below.
    QStringList cash; // the cash part line by line, when the case spells it out
};

// Gives gtest the case name to print for a failing parameter, in place of a dump of the struct's
// bytes.
void PrintTo(const SpreadCase &c, std::ostream *os)
{
    *os << c.name;
}

class SplitSpreadCases : public ::testing::TestWithParam<SpreadCase> {};

// In cents: no part below 0, every part adds up to what was entered, every line's parts to the
// line's share of what was paid (up or down by less than a cent).
TEST_P(SplitSpreadCases, NoPartIsNegativeAndEveryLineAddsUpToItsShare)
{
    const SpreadCase c = GetParam();
    const QList<SplitPayment> spread = spreadSplit(c.entered, c.amounts);
    ASSERT_EQ(spread.size(), c.amounts.size());
    // Pointers to the five part members, so each check below loops over cash, bank, points, coupon
    // and stored the same way.
    QString SplitPayment::*const parts[] = {&SplitPayment::现金, &SplitPayment::银行, &SplitPayment::积分,
                                            &SplitPayment::优惠券, &SplitPayment::储值};
    // Every comparison is in whole cents, rounded to nearest, so 33.33 + 33.34 is compared as 3333
    // + 3334.
    auto cents = [](const QString &text) { return std::llround(textToNumber(text) * 100); };
    qint64 paid = 0, total = 0;
    for (auto part : parts)
        paid += cents(c.entered.*part);
    for (const QString &a : c.amounts)
        total += cents(a);
    for (auto part : parts) {
        qint64 sum = 0;
        for (const SplitPayment &line : spread) {
            // Emptiness follows the entered part on every line, whatever the amounts.
            EXPECT_EQ((line.*part).isEmpty(), (c.entered.*part).isEmpty()) << c.name;
            EXPECT_GE(cents(line.*part), 0) << c.name << " " << (line.*part).toStdString();
            sum += cents(line.*part);
        }
        EXPECT_EQ(sum, cents(c.entered.*part)) << c.name;
    }
    for (int i = 0; i < spread.size(); ++i) {
        qint64 line = 0;
        for (auto part : parts)
            line += cents(spread[i].*part);
        // Each line's due share is the paid total in proportion to its amount. In the first case
        // the paid total is 100100 cents and the amounts total 8000 cents, so a 10 line is due
        // 12512.5 cents; both 125.13 and 125.12 lie under one cent away.
        const double share = double(paid) * double(cents(c.amounts[i])) / double(total);
        EXPECT_LT(std::fabs(double(line) - share), 1.0) << c.name << " line " << i;
    }
    if (!c.cash.isEmpty()) {
        QStringList cash;
        for (const SplitPayment &line : spread)
            cash << line.现金;
        EXPECT_EQ(cash, c.cash) << c.name;
    }
}

// Cash 1001 over a free line and eight lines of 10 gives 0, then four of 125.13 and four of
// 125.12, which add up to exactly 1001. The other cases put tiny parts over large lines, parts
// with one decimal, and 7 cash plus 0.01 stored over 3, 3, 3, 0, where the cash goes 2.34, 2.33,
// 2.33, 0.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitSpreadCases,
    ::testing::Values(
        SpreadCase{"change over a free first line",
                   {QStringLiteral("1001"), QString(), QString(), QString(), QString()},
                   {QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("10"),
                    QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("10")},
                   {QStringLiteral("0"), QStringLiteral("125.13"), QStringLiteral("125.13"), QStringLiteral("125.13"),
                    QStringLiteral("125.13"), QStringLiteral("125.12"), QStringLiteral("125.12"), QStringLiteral("125.12"),
                    QStringLiteral("125.12")}},
        SpreadCase{"a small part over large lines",
                   {QStringLiteral("0.05"), QStringLiteral("100"), QStringLiteral("0.01"), QStringLiteral("0.01"), QStringLiteral("3")},
                   {QStringLiteral("33.33"), QStringLiteral("0"), QStringLiteral("66.67"), QStringLiteral("0.01"), QStringLiteral("3.06")},
                   {}},
        SpreadCase{"one decimal, three lines",
                   {QStringLiteral("100"), QStringLiteral("218.4"), QString(), QStringLiteral("0.4"), QString()},
                   {QStringLiteral("99.9"), QStringLiteral("118.5"), QStringLiteral("100.4")},
                   {}},
        SpreadCase{"a free last line",
                   {QStringLiteral("7"), QStringLiteral("0"), QString(), QString(), QStringLiteral("0.01")},
                   {QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("0")},
                   {QStringLiteral("2.34"), QStringLiteral("2.33"), QStringLiteral("2.33"), QStringLiteral("0")}}));

// A sale on a shop database.
class SaleTest : public ::testing::TestWithParam<data::Backend> {
protected:
    // A failed ASSERT here skips the test body. The fixed clock fixes the receipt number, and the
    // hooks send every printed receipt to the recording printer.
    void SetUp() override
    {
        ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
        Clock::setFixed(kSaleTime);
        hooks.receiptPrinter = &printer;
    }
    // Received always equals payable and change is "0", so the sale can never come out underpaid.
    // The split flag, split parts and member are passed through unchanged.
    SaleResult sell(const QString &payable, const SaleMember &member = {}, bool split = false,
                    const SplitPayment &parts = {})
    {
        SaleRequest request;
        request.payable = payable;
        request.received = payable;
        request.change = QStringLiteral("0");
        request.split = split;
        request.splitFields = parts;
        request.member = member;
        return confirmCheckout(c.context, cart, request, hooks);
    }
    data::Sql shopRows() { return data::eq(QStringLiteral("所属店铺"), kShop); }

    ClockGuard clock;
    // The database is built on the backend the instantiation passes as the parameter.
    Counter c{GetParam()};
    Cart cart;
    // Collects every message the writer shows, so the tests can assert on texts(), messages() and
    // their count.
    MessageScript script;
    printing::RecordingReceiptPrinter printer;
    SaleHooks hooks;
};

TEST_P(SaleTest, ThreeLinesWriteOneReceiptTheRankingAndTheStock)
{
    // Printing is on, so exactly one receipt is expected.
    c.context.receiptPrintFlag = QStringLiteral("真");
    // Row a holds 2 units with 4 already sold and the cart sells 3, so the sale takes stock below
    // zero.
    const qint64 a = c.addStock({{QStringLiteral("数量"), QStringLiteral("2")}, {QStringLiteral("已售"), QStringLiteral("4")}});
    const qint64 b = c.addStock({{QStringLiteral("尺码"), QStringLiteral("L")}});
    // The comma and the apostrophe in the name test that text reaches its column without being
    // split or quoted wrongly.
    const qint64 other = c.addStock({{QStringLiteral("款号"), QStringLiteral("2002")}, {QStringLiteral("名称"), QStringLiteral("T恤,白's")}});
    cart.append(lineOf(a, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("3"), QStringLiteral("240")));
    cart.append(lineOf(b, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("2"), QStringLiteral("160")));
    CartLine odd = lineOf(other, QStringLiteral("2002"), QStringLiteral("T恤,白's"), QStringLiteral("1"), QStringLiteral("80"));
    // Comma, equals sign and quotes in free text must also be stored verbatim.
    odd.备注 = QStringLiteral("a=b,'c'");
    odd.导购员 = QStringLiteral("O'Neil");
    cart.append(odd);

    // Network mode dates the sale by the server's clock, which is years away from the workstation's
    // fixed one; the receipt number and time stay local.
    const bool local = GetParam() == data::Backend::Sqlite;
    // The server date is read before and after the sale, so a sale that crosses midnight on the
    // server still matches one of the two.
    const QString dayBefore = local ? QString() : testsupport::serverDate(c.conn());
    const SaleResult result = sell(QStringLiteral("480"));
    ASSERT_EQ(result.status, SaleStatus::Written) << result.message.toStdString();
    EXPECT_EQ(result.receiptNo, QStringLiteral("58985141183"));
    const QString dayAfter = local ? QString() : testsupport::serverDate(c.conn());

    const auto sales = c.rows(QStringLiteral("销售明细"));
    ASSERT_EQ(sales.size(), 3);
    const QString date = local ? QStringLiteral("2015-03-11")
                               : (sales[0][QStringLiteral("销售日期")] == dayAfter ? dayAfter : dayBefore);
    if (!local) {
        // The server date must differ from the local fixed date, which shows that network mode
        // really used the server's clock.
        ASSERT_NE(date, QStringLiteral("2015-03-11"));
    }
    EXPECT_EQ(result.saleDate, date);
    for (const auto &row : sales) {
        EXPECT_EQ(row[QStringLiteral("小票单号")], QStringLiteral("58985141183"));
        EXPECT_EQ(row[QStringLiteral("销售日期")], date);
        EXPECT_EQ(row[QStringLiteral("销售时间")], QStringLiteral("14:5"));
        EXPECT_EQ(row[QStringLiteral("收银员")], QStringLiteral("张三"));
        EXPECT_EQ(row[QStringLiteral("所属店铺")], kShop);
        // A sale that is not split stores no payment parts: 现金 stays empty.
        EXPECT_EQ(row[QStringLiteral("现金")], QString());
        // lineOf sets none of 进货价, 供货来源 or 入库日期, so these expected values come from the fixture's
        // data and not from the cart line.
        EXPECT_EQ(row[QStringLiteral("进货价")], QStringLiteral("40"));
        EXPECT_EQ(row[QStringLiteral("商品折扣")], QStringLiteral("0.8"));
        EXPECT_EQ(row[QStringLiteral("供货来源")], QStringLiteral("甲厂"));
        EXPECT_EQ(row[QStringLiteral("入库日期")], QStringLiteral("2015-03-01"));
    }
    EXPECT_EQ(sales[0][QStringLiteral("数量")], QStringLiteral("3"));
    // 拼音检索 holds the name's initials: 衬衫 gives "cs", and in "T恤,白's" the Latin letter, comma and
    // apostrophe are kept, giving "tx,b's".
    EXPECT_EQ(sales[0][QStringLiteral("拼音检索")], QStringLiteral("cs"));
    EXPECT_EQ(sales[2][QStringLiteral("商品名称")], QStringLiteral("T恤,白's"));
    EXPECT_EQ(sales[2][QStringLiteral("备注")], QStringLiteral("a=b,'c'"));
    EXPECT_EQ(sales[2][QStringLiteral("导购员")], QStringLiteral("O'Neil"));
    EXPECT_EQ(sales[2][QStringLiteral("拼音检索")], QStringLiteral("tx,b's"));

    const auto ranking = c.rows(QStringLiteral("销量排行"));
    // Two ranking rows: style 1001 adds up both sizes (3 + 2 = 5) and style 2002 has 1.
    ASSERT_EQ(ranking.size(), 2);
    EXPECT_EQ(ranking[0][QStringLiteral("款号")], QStringLiteral("1001"));
    EXPECT_EQ(ranking[0][QStringLiteral("已售数量")], QStringLiteral("5"));
    // 当月时间 is the first eight characters of the sale date, which hold the year, the month and the
    // dash after them.
    EXPECT_EQ(ranking[0][QStringLiteral("当月时间")], date.left(8));
    EXPECT_EQ(ranking[0][QStringLiteral("成本价")], QStringLiteral("40"));
    EXPECT_EQ(ranking[0][QStringLiteral("最近售出日期")], date);
    EXPECT_EQ(ranking[1][QStringLiteral("已售数量")], QStringLiteral("1"));

    // Overselling is allowed: 2 − 3 = −1 and 已售 goes from 4 to 7. Row b's default of 5 loses its 2
    // and keeps 3.
    EXPECT_EQ(c.text(QStringLiteral("采购入库"), a, QStringLiteral("数量")), QStringLiteral("-1"));
    EXPECT_EQ(c.text(QStringLiteral("采购入库"), a, QStringLiteral("已售")), QStringLiteral("7"));
    EXPECT_EQ(c.text(QStringLiteral("采购入库"), b, QStringLiteral("数量")), QStringLiteral("3"));

    ASSERT_EQ(printer.receipts().size(), 1);
    EXPECT_EQ(printer.receipts()[0].receiptNo, QStringLiteral("58985141183"));
    EXPECT_EQ(printer.receipts()[0].lines.size(), 3);
    // A written sale empties the cart and shows no message.
    EXPECT_TRUE(cart.isEmpty());
    EXPECT_TRUE(script.messages().isEmpty());

    // A later sale of the month adds into the same ranking row.
    cart.append(lineOf(b, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("80")));
    // One day later in the same month, so the sale adds into the 1001 row: 5 + 1 = 6.
    Clock::setFixed(kSaleTime.addDays(1)); // the same month
    ASSERT_TRUE(sell(QStringLiteral("80")).written());
    const auto after = c.rows(QStringLiteral("销量排行"));
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0][QStringLiteral("已售数量")], QStringLiteral("6"));
    // The last-sale date is checked only on SQLite, because on Postgres it follows the server's
    // clock and not the fixed one.
    if (local)
        EXPECT_EQ(after[0][QStringLiteral("最近售出日期")], QStringLiteral("2015-03-12"));
}

TEST_P(SaleTest, AFailureAfterTheSecondLineStoresNothingAndKeepsTheCart)
{
    // The trigger aborts any insert into 销售明细 once two rows exist, so the third line fails after
    // two have already been inserted inside the same sale. SQLite can raise the error in the
    // trigger body; Postgres needs a plpgsql function for the row trigger to call.
    const char *trigger = GetParam() == data::Backend::Sqlite
        ? "CREATE TRIGGER third_line BEFORE INSERT ON 销售明细 WHEN (SELECT count(*) FROM 销售明细) >= 2 "
          "BEGIN SELECT RAISE(ABORT, 'injected'); END"
        : nullptr;
    if (trigger) {
        ASSERT_TRUE(c.conn().execute(data::Sql(trigger)));
    } else {
        ASSERT_TRUE(c.conn().execute(data::Sql(
            "CREATE FUNCTION third_line() RETURNS trigger AS $$ BEGIN "
            "IF (SELECT count(*) FROM 销售明细) >= 2 THEN RAISE EXCEPTION 'injected'; END IF; RETURN NEW; END $$ "
            "LANGUAGE plpgsql")));
        ASSERT_TRUE(c.conn().execute(data::Sql(
            "CREATE TRIGGER third_line BEFORE INSERT ON 销售明细 FOR EACH ROW EXECUTE FUNCTION third_line()")));
    }
    const qint64 a = c.addStock({});
    c.insert(QStringLiteral("会员管理"), {{QStringLiteral("会员卡号"), QStringLiteral("V1")}, {QStringLiteral("会员类别"), QStringLiteral("普通")},
                                      {QStringLiteral("积分"), QStringLiteral("10")}, {QStringLiteral("所属店铺"), kShop}});
    for (int i = 0; i < 3; ++i)
        cart.append(lineOf(a, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("80")));
    const QList<CartLine> before = cart.lines();
    SaleMember member;
    member.会员卡号 = QStringLiteral("V1");
    member.会员类别 = QStringLiteral("普通");
    // The points read and held agree, so the member check passes and only the injected failure
    // stops the sale.
    member.会员积分 = member.积分AsRead = QStringLiteral("10");
    const SaleResult result = sell(QStringLiteral("240"), member);
    // Failed, unlike Refused, means the writing itself broke. The checks below show the whole sale
    // rolled back: no rows, no ranking, stock still 5, points still 10, the cart as it was and no
    // receipt.
    EXPECT_EQ(result.status, SaleStatus::Failed);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.texts()[0].startsWith(QStringLiteral("本单保存失败")));
    EXPECT_EQ(c.count(QStringLiteral("销售明细")), 0);
    EXPECT_EQ(c.count(QStringLiteral("销量排行")), 0);
    EXPECT_EQ(c.text(QStringLiteral("采购入库"), a, QStringLiteral("数量")), QStringLiteral("5"));
    EXPECT_EQ(c.rows(QStringLiteral("会员管理"))[0][QStringLiteral("积分")], QStringLiteral("10"));
    EXPECT_EQ(cart.lines(), before);
    EXPECT_TRUE(printer.receipts().isEmpty());
}

// One line of the cart points at a stock row of another shop. The sale is refused before anything
// changes, and the message names that item in 【】.
TEST_P(SaleTest, AStockRowOfAnotherShopStopsTheSaleAndIsLeftAlone)
{
    const qint64 mine = c.addStock({});
    const qint64 moved = c.addStock({{QStringLiteral("所属店铺"), QStringLiteral("B店")}, {QStringLiteral("数量"), QStringLiteral("4")}});
    cart.append(lineOf(mine, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("80")));
    cart.append(lineOf(moved, QStringLiteral("1001"), QStringLiteral("外套"), QStringLiteral("1"), QStringLiteral("80")));
    const SaleResult result = sell(QStringLiteral("160"));
    EXPECT_EQ(result.status, SaleStatus::Refused);
    EXPECT_TRUE(script.texts().value(0).contains(QStringLiteral("【外套】")));
    // The other shop's row keeps both its quantity and its shop, and the clerk's own row keeps its
    // 5 as well.
    EXPECT_EQ(c.text(QStringLiteral("采购入库"), moved, QStringLiteral("数量")), QStringLiteral("4"));
    EXPECT_EQ(c.text(QStringLiteral("采购入库"), moved, QStringLiteral("所属店铺")), QStringLiteral("B店"));
    EXPECT_EQ(c.text(QStringLiteral("采购入库"), mine, QStringLiteral("数量")), QStringLiteral("5"));
    EXPECT_EQ(c.count(QStringLiteral("销售明细")), 0);
    EXPECT_EQ(cart.count(), 2);
}

// No sale is stored below zero, whatever handed the writer a negative amount due or line amount;
// nothing of it is written and the cart stays.
TEST_P(SaleTest, ANegativeAmountIsRefusedBeforeAnythingIsWritten)
{
    const qint64 a = c.addStock({});
    c.insert(QStringLiteral("会员管理"), {{QStringLiteral("会员卡号"), QStringLiteral("V1")}, {QStringLiteral("积分"), QStringLiteral("500")},
                                      {QStringLiteral("消费金额"), QStringLiteral("0")}, {QStringLiteral("所属店铺"), kShop}});
    // A negative amount due with a positive line, and a zero amount due with a negative line. Each
    // is refused with its exact message, and the member's points and spending stay as they were.
    const struct {
        const char *payable, *amount, *message;
    } cases[] = {{"-900", "100", "应付款【-900】不能为负数，本单没有保存"},
                 {"0", "-100", "商品【衬衫】的金额【-100】不能为负数，本单没有保存"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.message);
        // Message list and cart are reset for each case, so the checks see only this round.
        script.clear();
        cart.removeAll();
        cart.append(lineOf(a, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QString::fromUtf8(k.amount)));
        SaleMember member;
        member.会员卡号 = QStringLiteral("V1");
        member.会员积分 = member.积分AsRead = QStringLiteral("500");
        member.消费金额AsRead = QStringLiteral("0");
        EXPECT_EQ(sell(QString::fromUtf8(k.payable), member).status, SaleStatus::Refused);
        EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(k.message)});
        EXPECT_EQ(c.count(QStringLiteral("销售明细")), 0);
        EXPECT_EQ(c.text(QStringLiteral("采购入库"), a, QStringLiteral("数量")), QStringLiteral("5"));
        EXPECT_EQ(c.rows(QStringLiteral("会员管理"))[0][QStringLiteral("积分")], QStringLiteral("500"));
        EXPECT_EQ(c.rows(QStringLiteral("会员管理"))[0][QStringLiteral("消费金额")], QStringLiteral("0"));
        EXPECT_EQ(cart.count(), 1);
    }
}

// What the member pays with comes off her row exactly (500 − 99.9 is 400.1, not
// 400.10000000000002) and only while she still holds it: the checkout read her figures when the
// card was typed, and another till may have spent them since. Below 积分值 she may not pay with
// points. A refused sale writes nothing and keeps the cart.
struct MemberPayCase {
    const char *name;
    const char *storedNow, *pointsNow; // her row when the sale is written
    // What was paid is the read figure less the left figure: 500 − 400.1 = 99.9 stored value, 2120
    // − 20 = 2100 points.
    const char *storedRead, *storedLeft, *pointsRead, *pointsLeft; // what the checkout read and shows
    const char *pointsFloor;           // 积分值
    const char *storedAfter, *pointsAfter;
    const char *message;               // "" when the sale is written
};

TEST_P(SaleTest, WhatTheMemberPaysWithComesOffExactlyAndOnlyWhileSheHoldsIt)
{
    // The first case takes 99.9 from the 500 now held and leaves exactly 400.1, and the sale's 100
    // brings points from 0 to 100. In the fourth only 70 points are held against 2100 needed, so
    // nothing changes. In the fifth 100 points are needed and 150 held, but 150 is below the floor
    // of 200, so the sale is still refused.
    const MemberPayCase cases[] = {
        {"stored value 500 less 99.9", "500", "0", "500", "400.1", "0", "0", "0", "400.1", "100", ""},
        {"stored value spent at another till", "50", "0", "500", "400.1", "0", "0", "0", "50", "0",
         "会员储值不足：该会员现在的储值为【50】，本单储值支付【99.9】，本单没有保存。\r\n储值可能已在其他收银台使用，请重新输入会员卡号后再结算。"},
        {"points enough", "0", "2120", "0", "", "2120", "20", "100", "0", "120", ""},
        {"points spent at another till", "0", "70", "0", "", "2120", "20", "100", "0", "70",
         "会员积分不足：该会员现在的积分为【70】，本单积分抵扣需要【2100】分（积分低于100分不能使用），本单没有保存。\r\n积分可能已在其他收银台使用，请重新输入会员卡号后再结算。"},
        {"points below 积分值", "0", "150", "0", "", "150", "50", "200", "0", "150",
         "会员积分不足：该会员现在的积分为【150】，本单积分抵扣需要【100】分（积分低于200分不能使用），本单没有保存。\r\n积分可能已在其他收银台使用，请重新输入会员卡号后再结算。"},
    };
    const qint64 a = c.addStock({});
    for (const MemberPayCase &k : cases) {
        SCOPED_TRACE(k.name);
        script.clear();
        cart.removeAll();
        // Both tables are emptied for every case, so value(0) and the count refer to this case
        // only. The table name is quoted by the current dialect so the statement runs on either
        // backend.
        ASSERT_TRUE(c.conn().execute(data::Sql(QStringLiteral("DELETE FROM ") + c.conn().dialect().quoteTable(QStringLiteral("会员管理")))));
        ASSERT_TRUE(c.conn().execute(data::Sql(QStringLiteral("DELETE FROM ") + c.conn().dialect().quoteTable(QStringLiteral("销售明细")))));
        c.insert(QStringLiteral("会员管理"), {{QStringLiteral("会员卡号"), QStringLiteral("V1")},
                                          {QStringLiteral("会员储值"), QString::fromUtf8(k.storedNow)},
                                          {QStringLiteral("积分"), QString::fromUtf8(k.pointsNow)},
                                          {QStringLiteral("消费金额"), QStringLiteral("0")},
                                          {QStringLiteral("所属店铺"), kShop}});
        // The points floor differs by case and is read from the shop settings at the moment of the
        // sale.
        c.context.shopSettings.积分值 = QString::fromUtf8(k.pointsFloor);
        cart.append(lineOf(a, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("100")));
        SaleMember member;
        member.会员卡号 = QStringLiteral("V1");
        member.储值AsRead = QString::fromUtf8(k.storedRead);
        member.会员储值 = QString::fromUtf8(k.storedLeft);
        member.积分AsRead = QString::fromUtf8(k.pointsRead);
        member.会员积分 = QString::fromUtf8(k.pointsLeft);
        member.消费金额AsRead = QStringLiteral("0");
        const SaleResult result = sell(QStringLiteral("100"), member);
        const QString message = QString::fromUtf8(k.message);
        EXPECT_EQ(result.status, message.isEmpty() ? SaleStatus::Written : SaleStatus::Refused);
        EXPECT_EQ(script.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // For a refused case row should still hold storedNow and pointsNow; the table encodes this
        // by repeating them as the after figures.
        const auto row = c.rows(QStringLiteral("会员管理")).value(0);
        EXPECT_EQ(row[QStringLiteral("会员储值")], QString::fromUtf8(k.storedAfter));
        EXPECT_EQ(row[QStringLiteral("积分")], QString::fromUtf8(k.pointsAfter));
        EXPECT_EQ(c.count(QStringLiteral("销售明细")), message.isEmpty() ? 1 : 0);
        EXPECT_EQ(cart.count(), message.isEmpty() ? 0 : 1);
    }
}

// Instantiates the SaleTest cases with the backend parameters; each fixture builds its Counter
// from that parameter.
SHOPDESK_BOTH_BACKENDS(SaleTest);

// The rest on SQLite only.
class Sale : public ::testing::Test {
protected:
    // Every Sale test starts with one stock row of 50 units in the fixture's shop; its id is kept
    // in stock.
    void SetUp() override
    {
        ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
        Clock::setFixed(kSaleTime);
        hooks.receiptPrinter = &printer;
        stock = c.addStock({{QStringLiteral("数量"), QStringLiteral("50")}});
    }
    SaleResult sell(const SaleRequest &request) { return confirmCheckout(c.context, cart, request, hooks); }
    // A plain cash sale: received equals payable and change is "0".
    SaleRequest cash(const QString &payable)
    {
        SaleRequest r;
        r.payable = r.received = payable;
        r.change = QStringLiteral("0");
        return r;
    }
    // Inserts one member row, by default with 800 spent and 100 of stored value. It returns the
    // table's row count, which the tests use as the new row's id.
    qint64 addMember(const QString &card, const QString &tier, const QString &points, const QString &shop,
                     const QString &spent = QStringLiteral("800"), const QString &stored = QStringLiteral("100"))
    {
        c.insert(QStringLiteral("会员管理"), {{QStringLiteral("会员卡号"), card}, {QStringLiteral("会员类别"), tier},
                                          {QStringLiteral("积分"), points}, {QStringLiteral("消费金额"), spent},
                                          {QStringLiteral("会员储值"), stored}, {QStringLiteral("所属店铺"), shop}});
        return c.count(QStringLiteral("会员管理"));
    }
    // The checkout's view of a member; the as-read figures match addMember's defaults, so this
    // view agrees with the stored row.
    static SaleMember memberOf(const QString &card, const QString &tier, const QString &points)
    {
        SaleMember m;
        m.会员卡号 = card;
        m.会员类别 = tier;
        m.会员积分 = m.积分AsRead = points;
        m.消费金额AsRead = QStringLiteral("800");
        m.储值AsRead = QStringLiteral("100");
        return m;
    }
    // Turns on tier raising with three tiers, highest first. The third field is the points a tier
    // needs, as the TierRaise table shows: 208 reaches 银卡 at 200, and exactly 200 does not.
    void tiers()
    {
        c.context.shopSettings.升级模式 = QStringLiteral("真");
        c.context.memberTiers[0] = {QStringLiteral("0.7"), QStringLiteral("金卡"), QStringLiteral("500")};
        c.context.memberTiers[1] = {QStringLiteral("0.8"), QStringLiteral("银卡"), QStringLiteral("200")};
        c.context.memberTiers[2] = {QStringLiteral("0.9"), QStringLiteral("普通"), QStringLiteral("0")};
    }
    ClockGuard clock;
    Counter c{data::Backend::Sqlite};
    Cart cart;
    MessageScript script;
    printing::RecordingReceiptPrinter printer;
    SaleHooks hooks;
    qint64 stock = 0;
};

TEST_F(Sale, UnderpaidIsRefusedAndNothingIsWritten)
{
    cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("100")));
    SaleRequest r = cash(QStringLiteral("100"));
    r.received = QStringLiteral("99.9");
    r.change = QStringLiteral("0.1");
    // Received 99.9 against 100 gives Underpaid. The message is underpaidText's text, nothing is
    // written and the cart keeps its line.
    EXPECT_EQ(sell(r).status, SaleStatus::Underpaid);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("应付款金额【100】\r\n实付款金额【99.9】\r\n未收款金额【0.1】")});
    EXPECT_EQ(c.count(QStringLiteral("销售明细")), 0);
    EXPECT_EQ(cart.count(), 1);
}

TEST_F(Sale, MemberGainsPointsAndSpendingOfThisShopOnly)
{
    // The other shop's member with the same card comes first: only the shop condition finds ours.
    const qint64 there = addMember(QStringLiteral("V1"), QStringLiteral("普通"), QStringLiteral("120"), QStringLiteral("B店"));
    // Both rows carry card V1; the other shop's row was inserted first, so a lookup without the
    // shop condition would find it.
    const qint64 here = addMember(QStringLiteral("V1"), QStringLiteral("普通"), QStringLiteral("120"), kShop);
    cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("88.5")));
    SaleRequest r = cash(QStringLiteral("88.5"));
    r.member = memberOf(QStringLiteral("V1"), QStringLiteral("普通"), QStringLiteral("120"));
    // The checkout read 100 of stored value and shows 60 left, so 40 is paid from stored value.
    r.member.会员储值 = QStringLiteral("60"); // 40 paid from stored value
    ASSERT_TRUE(sell(r).written()) << script.texts().join(u'|').toStdString();
    // The 88.5 sale takes 积分 from 120 to 208 and 消费金额 from 800 to 888, and leaves 60 of stored
    // value. The B店 row keeps 120 and 100.
    EXPECT_EQ(c.text(QStringLiteral("会员管理"), here, QStringLiteral("积分")), QStringLiteral("208"));
    EXPECT_EQ(c.text(QStringLiteral("会员管理"), here, QStringLiteral("消费金额")), QStringLiteral("888"));
    EXPECT_EQ(c.text(QStringLiteral("会员管理"), here, QStringLiteral("最近消费")), QStringLiteral("2015-03-11"));
    EXPECT_EQ(c.text(QStringLiteral("会员管理"), here, QStringLiteral("会员储值")), QStringLiteral("60"));
    EXPECT_EQ(c.text(QStringLiteral("会员管理"), there, QStringLiteral("积分")), QStringLiteral("120"));
    EXPECT_EQ(c.text(QStringLiteral("会员管理"), there, QStringLiteral("会员储值")), QStringLiteral("100"));
}

struct TierCase {
    const char *name;
    const char16_t *tierBefore;
    const char16_t *pointsBefore;
    const char16_t *payable;
    const char16_t *tierAfter;
};

// Uses the Sale fixture with a TierCase parameter, so tiers() and addMember are available to the
// cases.
class TierRaise : public Sale, public ::testing::WithParamInterface<TierCase> {};

TEST_P(TierRaise, OneStepPerSaleAboveTheThreshold)
{
    const TierCase t = GetParam();
    tiers();
    const qint64 id = addMember(QStringLiteral("V9"), QString::fromUtf16(t.tierBefore), QString::fromUtf16(t.pointsBefore), kShop);
    cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QString::fromUtf16(t.payable)));
    SaleRequest r = cash(QString::fromUtf16(t.payable));
    r.member = memberOf(QStringLiteral("V9"), QString::fromUtf16(t.tierBefore), QString::fromUtf16(t.pointsBefore));
    ASSERT_TRUE(sell(r).written());
    EXPECT_EQ(c.text(QStringLiteral("会员管理"), id, QStringLiteral("会员类别")), QString::fromUtf16(t.tierAfter)) << t.name;
}

// 120 + 88 = 208 passes 银卡's 200. 120 + 480 = 600 passes 金卡's 500 too, but rises one step only, to
// 银卡. 120 + 80 = 200 stays 普通 because the threshold must be exceeded. 450 + 60 = 510 lifts 银卡 to
// 金卡.
INSTANTIATE_TEST_SUITE_P(Table, TierRaise,
                         ::testing::Values(TierCase{"reaches 208", u"普通", u"120", u"88", u"银卡"},
                                           TierCase{"reaches 600: one step", u"普通", u"120", u"480", u"银卡"},
                                           TierCase{"exactly 200 stays", u"普通", u"120", u"80", u"普通"},
                                           TierCase{"silver to gold", u"银卡", u"450", u"60", u"金卡"}));

TEST_F(Sale, SharedMembersAreFoundInAnyShopButOnlyOneRowChanges)
{
    // With members shared, a card of another shop is found. Two shops hold V2 here; only the first
    // inserted gains the 5 points and the second keeps 10.
    c.context.shopSettings.会员共享 = QStringLiteral("真");
    const qint64 first = addMember(QStringLiteral("V2"), QStringLiteral("普通"), QStringLiteral("10"), QStringLiteral("B店"));
    const qint64 second = addMember(QStringLiteral("V2"), QStringLiteral("普通"), QStringLiteral("10"), QStringLiteral("C店"));
    cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("5")));
    SaleRequest r = cash(QStringLiteral("5"));
    r.member = memberOf(QStringLiteral("V2"), QStringLiteral("普通"), QStringLiteral("10"));
    ASSERT_TRUE(sell(r).written());
    EXPECT_EQ(c.text(QStringLiteral("会员管理"), first, QStringLiteral("积分")), QStringLiteral("15"));
    EXPECT_EQ(c.text(QStringLiteral("会员管理"), second, QStringLiteral("积分")), QStringLiteral("10"));
}

TEST_F(Sale, ASplitSaleIsSpreadOverItsLinesAndACashSaleAfterItStoresNone)
{
    cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("60")));
    cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("40")));
    // The lines are marked 其它 and the sale is split: cash 50, bank 30, points 0, coupon 0, stored
    // 20.
    cart.setColumnForAll(Col结付, kPayOther);
    SaleRequest r = cash(QStringLiteral("100"));
    r.split = true;
    r.splitFields = {QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("20")};
    ASSERT_TRUE(sell(r).written());
    auto sales = c.rows(QStringLiteral("销售明细"));
    ASSERT_EQ(sales.size(), 2);
    // Spread 60 : 40 over the lines: cash 30 and 20, bank 18 and 12, stored 12 and 8.
    EXPECT_EQ(sales[0][QStringLiteral("现金")], QStringLiteral("30"));
    EXPECT_EQ(sales[1][QStringLiteral("现金")], QStringLiteral("20"));
    EXPECT_EQ(sales[0][QStringLiteral("银行")], QStringLiteral("18"));
    EXPECT_EQ(sales[1][QStringLiteral("银行")], QStringLiteral("12"));
    EXPECT_EQ(sales[0][QStringLiteral("储值")], QStringLiteral("12"));
    EXPECT_EQ(sales[1][QStringLiteral("储值")], QStringLiteral("8"));
    EXPECT_EQ(sales[1][QStringLiteral("结付方式")], kPayOther);

    cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("60")));
    SaleRequest later = cash(QStringLiteral("60"));
    // A later cash sale with the fields still filled but split off stores every part empty, not
    // copies of the earlier split.
    later.splitFields = r.splitFields; // fields still filled, but 其它 not ticked
    ASSERT_TRUE(sell(later).written());
    sales = c.rows(QStringLiteral("销售明细"));
    for (const char16_t *column : {u"现金", u"银行", u"积分", u"优惠券", u"储值"})
        EXPECT_EQ(sales[2][QString::fromUtf16(column)], QString());
}

// Cash 1001 for a free first line and eight lines of 10: the change is spread over the paid lines
// and no stored part is negative.
TEST_F(Sale, ChangeOnASplitOverAFreeLineStoresNoNegativePart)
{
    cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("0")));
    for (int i = 0; i < 8; ++i)
        cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("10")));
    cart.setColumnForAll(Col结付, kPayOther);
    // Payable 80 for eight lines of 10, with 1001 received in cash and change passed as "-921".
    // The whole 1001 is spread over the lines as in the spread table's first case, and every
    // line's bank part is "0".
    SaleRequest r = cash(QStringLiteral("80"));
    r.received = QStringLiteral("1001");
    r.change = QStringLiteral("-921");
    r.split = true;
    r.splitFields = {QStringLiteral("1001"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    ASSERT_TRUE(sell(r).written()) << script.texts().join(u'|').toStdString();
    QStringList cashParts;
    for (const auto &row : c.rows(QStringLiteral("销售明细"))) {
        cashParts << row[QStringLiteral("现金")];
        EXPECT_EQ(row[QStringLiteral("银行")], QStringLiteral("0"));
    }
    EXPECT_EQ(cashParts, (QStringList{QStringLiteral("0"), QStringLiteral("125.13"), QStringLiteral("125.13"),
                                      QStringLiteral("125.13"), QStringLiteral("125.13"), QStringLiteral("125.12"),
                                      QStringLiteral("125.12"), QStringLiteral("125.12"), QStringLiteral("125.12")}));
}

// Sales on both sides of a month end and in another shop: one ranking row per shop, month and style
// number, each with its own count and last sale date.
TEST_F(Sale, TheRankingKeepsARowPerShopMonthAndStyle)
{
    // Row ofB belongs to B店; its sale is made with currentShop switched to B店 so that the shop
    // check lets it through.
    const qint64 other = c.addStock({{QStringLiteral("款号"), QStringLiteral("2002")}, {QStringLiteral("数量"), QStringLiteral("50")}});
    const qint64 ofB = c.addStock({{QStringLiteral("所属店铺"), QStringLiteral("B店")}, {QStringLiteral("数量"), QStringLiteral("50")}});
    const struct {
        QDateTime time;
        const char16_t *shop;
        qint64 stockId;
        const char16_t *styleNo, *quantity;
    } sales[] = {
        {QDateTime(QDate(2015, 3, 30), QTime(10, 0)), u"A店", stock, u"1001", u"2"},
        {QDateTime(QDate(2015, 3, 31), QTime(23, 59, 59)), u"A店", other, u"2002", u"1"},
        {QDateTime(QDate(2015, 4, 1), QTime(0, 0, 1)), u"A店", stock, u"1001", u"3"},
        {QDateTime(QDate(2015, 4, 2), QTime(9, 30)), u"B店", ofB, u"1001", u"4"},
        {QDateTime(QDate(2015, 4, 20), QTime(18, 0)), u"A店", stock, u"1001", u"1"},
        {QDateTime(QDate(2016, 3, 5), QTime(12, 0)), u"A店", stock, u"1001", u"6"},
    };
    for (const auto &sale : sales) {
        Clock::setFixed(sale.time);
        c.context.currentShop = QString::fromUtf16(sale.shop);
        cart.append(lineOf(sale.stockId, QString::fromUtf16(sale.styleNo), QStringLiteral("衬衫"),
                           QString::fromUtf16(sale.quantity), QStringLiteral("80")));
        ASSERT_TRUE(sell(cash(QStringLiteral("80"))).written())
            << sale.time.toString().toStdString() << " " << script.texts().join(u'|').toStdString();
    }
    QStringList ranking;
    for (const auto &row : c.rows(QStringLiteral("销量排行")))
        ranking << QStringList{row[QStringLiteral("所属店铺")], row[QStringLiteral("当月时间")], row[QStringLiteral("款号")],
                               row[QStringLiteral("已售数量")], row[QStringLiteral("最近售出日期")]}.join(u'|');
    ranking.sort();
    // 1001 in the first month sold 2. 1001 in the next month sold 3 + 1 = 4 and keeps the later
    // sale's date. B店's 4 has its own row, and the year-later sale of 6 has another.
    EXPECT_EQ(ranking, (QStringList{QStringLiteral("A店|2015-03-|1001|2|2015-03-30"),
                                    QStringLiteral("A店|2015-03-|2002|1|2015-03-31"),
                                    QStringLiteral("A店|2015-04-|1001|4|2015-04-20"),
                                    QStringLiteral("A店|2016-03-|1001|6|2016-03-05"),
                                    QStringLiteral("B店|2015-04-|1001|4|2015-04-02")}));
}

TEST_F(Sale, AlarmQuestionsComeAfterTheCommitAndAConfirmationInsideThemWritesNothing)
{
    // Every stock row gets switch on, upper 10, lower 2 and 3 units; selling 2 leaves 1, below the
    // row's lower limit.
    c.conn().execute(data::Sql(QStringLiteral("UPDATE [采购入库] SET 开关='真', 上限='10', 下限='2', 数量='3'")));
    cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("2"), QStringLiteral("160")));
    // The first question is answered yes, so the report hook runs while confirmCheckout is still
    // on the stack.
    script.queueAnswers({true});
    int reports = 0;
    SaleResult inner;
    int rowsSeenInside = -1;
    hooks.openStockAlarmReport = [&](QWidget *) {
        ++reports;
        rowsSeenInside = c.count(QStringLiteral("销售明细")); // committed before the question
        // A confirmation made inside the report must be answered Busy and must write nothing; the
        // outer sale's single row shows it had already committed.
        inner = sell(cash(QStringLiteral("160")));            // Enter pressed while the report is open
    };
    const SaleResult result = sell(cash(QStringLiteral("160")));
    ASSERT_TRUE(result.written());
    EXPECT_EQ(result.alarmQuestions, QStringList{QStringLiteral("【衬衫】库存数低于自身下限,是否查看库存报警报表")});
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("库存报警提示"));
    EXPECT_TRUE(script.messages()[0].question);
    EXPECT_EQ(script.messages()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(rowsSeenInside, 1);
    EXPECT_EQ(inner.status, SaleStatus::Busy);
    EXPECT_EQ(c.count(QStringLiteral("销售明细")), 1);
    EXPECT_EQ(c.text(QStringLiteral("采购入库"), stock, QStringLiteral("数量")), QStringLiteral("1"));
    EXPECT_TRUE(cart.isEmpty());
}

// Two lines of one stock row: each line's alarm sees the stock left after it, in cart order; the
// other row is judged on its own figures.
TEST_F(Sale, AlarmsOfLinesOfTheSameStockRowFollowTheStockLeftAfterEachLine)
{
    // Row stock holds 5 with lower limit 3. The added T恤 row holds 4 with upper limit 1, so
    // selling 1 leaves 3, which is over its upper limit.
    c.conn().execute(data::Sql(QStringLiteral("UPDATE [采购入库] SET 开关='真', 上限='10', 下限='3', 数量='5'")));
    const qint64 other = c.addStock({{QStringLiteral("款号"), QStringLiteral("2002")}, {QStringLiteral("名称"), QStringLiteral("T恤")},
                                     {QStringLiteral("开关"), QStringLiteral("真")}, {QStringLiteral("上限"), QStringLiteral("1")},
                                     {QStringLiteral("下限"), QStringLiteral("0")}, {QStringLiteral("数量"), QStringLiteral("4")}});
    cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("80")));
    cart.append(lineOf(other, QStringLiteral("2002"), QStringLiteral("T恤"), QStringLiteral("1"), QStringLiteral("50")));
    cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("2"), QStringLiteral("160")));
    // Every alarm question is answered no, so no report opens and only the question texts are
    // checked.
    script.setDefaultAnswer(false);
    const SaleResult result = sell(cash(QStringLiteral("290")));
    ASSERT_TRUE(result.written());
    // 衬衫: 5 - 1 - 2 = 2 left; the first line still counts the 2 of the later line (4, no alarm).
    EXPECT_EQ(result.alarmQuestions, (QStringList{QStringLiteral("【T恤】库存数高于自身上限,是否查看库存报警报表"),
                                                  QStringLiteral("【衬衫】库存数低于自身下限,是否查看库存报警报表")}));
    // 5 − 1 − 2 = 2 for the shared row and 4 − 1 = 3 for T恤.
    EXPECT_EQ(c.text(QStringLiteral("采购入库"), stock, QStringLiteral("数量")), QStringLiteral("2"));
    EXPECT_EQ(c.text(QStringLiteral("采购入库"), other, QStringLiteral("数量")), QStringLiteral("3"));
}

TEST_F(Sale, NoReceiptWhenPrintingIsOffAndTheCartIsStillCleared)
{
    // Printing off: no receipt is recorded, yet the written sale still empties the cart.
    c.context.receiptPrintFlag = QStringLiteral("假");
    cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("80")));
    ASSERT_TRUE(sell(cash(QStringLiteral("80"))).written());
    EXPECT_TRUE(printer.receipts().isEmpty());
    EXPECT_TRUE(cart.isEmpty());
}

TEST_F(Sale, AFractionalQuantityIsRefused)
{
    // A quantity of 1.5 is refused before writing, and the cart keeps its line.
    cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1.5"), QStringLiteral("80")));
    EXPECT_EQ(sell(cash(QStringLiteral("80"))).status, SaleStatus::Refused);
    EXPECT_EQ(c.count(QStringLiteral("销售明细")), 0);
    EXPECT_EQ(cart.count(), 1);
}

// An amount no money field takes never reaches the table, whichever way it came: the amount due
// (400 nines read as 0 would store the sale at 0), a split part, a line's amount in exponent form.
TEST_F(Sale, AnAmountBeyondTheCeilingIsRefusedBeforeAnythingIsWritten)
{
    // 400 nines. The message shortens the number to twenty nines and an ellipsis.
    const QString nines(400, u'9');
    const struct {
        QString payable;
        QString lineAmount;
        SplitPayment split;
        QString named; // the amount the message names
    } cases[] = {
        {nines, QStringLiteral("85"), {}, QStringLiteral("应付款【99999999999999999999…】")},
        {QStringLiteral("123456789012345"), QStringLiteral("85"), {}, QStringLiteral("应付款【123456789012345】")},
        {QStringLiteral("100000000"), QStringLiteral("85"), {}, QStringLiteral("应付款【100000000】")},
        {QStringLiteral("85"), QStringLiteral("85"), {QStringLiteral("6901234567892"), QStringLiteral("0"), QString(), QString(), QString()},
         QStringLiteral("现金【6901234567892】")},
        {QStringLiteral("85"), QStringLiteral("85"), {QStringLiteral("0"), QStringLiteral("1.234567890123e+14"), QString(), QString(), QString()},
         QStringLiteral("银行【1.234567890123e+14】")},
        {QStringLiteral("85"), QStringLiteral("1.234567890123e+14"), {}, QStringLiteral("商品【衬衫】的金额【1.234567890123e+14】")},
    };
    for (const auto &c_ : cases) {
        script.clear();
        cart.removeAll();
        cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), c_.lineAmount));
        SaleRequest r = cash(c_.payable);
        // The split is turned on only for the cases that carry a cash part, so the other cases
        // test the amount due and the line alone.
        r.split = !c_.split.现金.isEmpty();
        r.splitFields = c_.split;
        const SaleResult result = sell(r);
        EXPECT_EQ(result.status, SaleStatus::Refused) << c_.named.toStdString();
        // Each message is the ceiling text, then "本单没有保存：", then the field named with the amount
        // exactly as it was typed.
        EXPECT_EQ(script.texts(), QStringList{moneyCeilingText() + QStringLiteral("本单没有保存：") + c_.named});
        EXPECT_EQ(c.count(QStringLiteral("销售明细")), 0);
        EXPECT_EQ(c.count(QStringLiteral("销量排行")), 0);
        EXPECT_EQ(cart.count(), 1);
    }
    // The largest amount money holds goes through.
    script.clear();
    cart.removeAll();
    cart.append(lineOf(stock, QStringLiteral("1001"), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("99999999.99")));
    ASSERT_TRUE(sell(cash(QStringLiteral("99999999.99"))).written()) << script.texts().join(u'|').toStdString();
    data::RecordSet sale(c.context.connection());
    ASSERT_TRUE(sale.open(data::Sql(QStringLiteral("SELECT 金额 FROM 销售明细"))));
    // The largest amount is stored as exactly "99999999.99", with nothing lost to rounding.
    EXPECT_EQ(sale.text(QStringLiteral("金额")), "99999999.99");
}

// Two workstations on the server sell 200 times each at once.
class SaleConcurrency : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed for both threads, so every sale of the run reads the same second.
        Clock::setFixed(kSaleTime);
        ASSERT_TRUE(c.ok()) << c.db.error().toStdString();
    }
    // Runs two stations at once; station k sells one unit of stockIds[k] per sale, with the style
    // number style(i) for its i-th sale. Returns the sales written.
    int runStations(const qint64 (&stockIds)[2], const std::function<QString(int)> &style)
    {
        std::atomic<int> written{0};
        std::atomic<int> ready{0};
        auto station = [&](qint64 stockId) {
            AppContext context;
            context.accountRights.前台收银 = AppContext::Granted; // a till's clerk
            const bool opened = c.db.openAnother(context.connection());
            context.currentShop = kShop;
            context.currentUserName = QStringLiteral("收银");
            context.runMode = AppContext::NetworkMode;
            Cart cart;
            ++ready;
            while (ready < 2) {
            }
            for (int i = 0; opened && i < perStation; ++i) {
                cart.append(lineOf(stockId, style(i), QStringLiteral("衬衫"), QStringLiteral("1"), QStringLiteral("80")));
                // writeSale is called directly with no split, no member, 80 due and default hooks.
                // The cart is emptied after every try, whether written or not, so each try holds
                // exactly one line.
                if (writeSale(context, cart, SplitPayment{}, SaleMember{}, QStringLiteral("80"), SaleHooks{}).written())
                    ++written;
                cart.removeAll();
            }
            // Each thread closes the connection it opened before it ends.
            context.connection().close();
        };
        std::thread one(station, stockIds[0]);
        std::thread two(station, stockIds[1]);
        one.join();
        two.join();
        return written.load();
    }
    static constexpr int perStation = 200;
    ClockGuard clock;
    Counter c{data::Backend::Postgres};
    MessageScript script;
};

TEST_F(SaleConcurrency, TheSameItemKeepsStockSoldCountAndRankingExact)
{
    const qint64 id = c.addStock({{QStringLiteral("数量"), QStringLiteral("1000")}, {QStringLiteral("已售"), QStringLiteral("0")}});
    // Both stations sell the same row. Exact figures (1000 − 400 = 600 units, 400 sold, one
    // ranking row of 400) show that no update was lost between them.
    const int written = runStations({id, id}, [](int) { return QStringLiteral("1001"); });
    EXPECT_EQ(written, 2 * perStation) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(c.text(QStringLiteral("采购入库"), id, QStringLiteral("数量")), QString::number(1000 - written));
    EXPECT_EQ(c.text(QStringLiteral("采购入库"), id, QStringLiteral("已售")), QString::number(written));
    const auto ranking = c.rows(QStringLiteral("销量排行"));
    ASSERT_EQ(ranking.size(), 1);
    EXPECT_EQ(ranking[0][QStringLiteral("已售数量")], QString::number(written));
    EXPECT_EQ(c.count(QStringLiteral("销售明细")), written);
}

TEST_F(SaleConcurrency, TwoSizesFirstSoldAtOnceMakeOneRankingRow)
{
    const qint64 small = c.addStock({{QStringLiteral("尺码"), QStringLiteral("S")}, {QStringLiteral("数量"), QStringLiteral("500")}});
    const qint64 large = c.addStock({{QStringLiteral("尺码"), QStringLiteral("L")}, {QStringLiteral("数量"), QStringLiteral("500")}});
    // Every sale is the first of the month for its style number on both stations.
    const int written = runStations({small, large}, [](int i) { return QStringLiteral("S%1").arg(i); });
    EXPECT_EQ(written, 2 * perStation) << script.texts().join(u'|').toStdString();
    const auto ranking = c.rows(QStringLiteral("销量排行"));
    EXPECT_EQ(ranking.size(), perStation);
    for (const auto &row : ranking)
        EXPECT_EQ(row[QStringLiteral("已售数量")], QStringLiteral("2")) << row[QStringLiteral("款号")].toStdString();
    // 500 − 200 = 300: the small size lost one unit per sale of its station.
    EXPECT_EQ(c.text(QStringLiteral("采购入库"), small, QStringLiteral("数量")), QStringLiteral("300"));
}

} // namespace
