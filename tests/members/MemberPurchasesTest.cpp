// A member's purchases on the member page: the lines of her card from every shop with the exact
// total of their amounts, nothing for a card-less member, and the same on the server.
#include "MemberFixture.h"

#include "members/MemberExtras.h"
#include "members/MemberPurchases.h"

#include <QLabel>
#include <vector>

using namespace members;
using membertest::MemberFixture;
using membertest::SqliteMemberFixture;

namespace {

// The amount is decimal text inserted exactly as written, so each case decides the digits that the
// total must add up.
struct Sale {
    const char *card;
    const char *amount;
    const char *shop;
};

// The same helpers run on the SQLite fixture and on the fixture run against both backends: seed
// sales, select a member, and read the history list and total label by their object names.
template <typename Base>
class PurchasesOnPage : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        // Stops when the base setup failed fatally, because the page and the database it would
        // mount on are then not ready.
        if (this->HasFatalFailure())
            return;
        // Mounting after the base setup puts the history list and the total label on the page
        // before any test looks them up.
        mountMemberExtras(*this->page, {});
    }
    void sale(const Sale &s)
    {
        // Only the card, the amount and the shop vary between sales. Every other column is fixed,
        // and AllFourteenColumnsOfALine reads these fixed values back in order.
        const data::Pairs row = {
            {QStringLiteral("会员编号"), QString::fromUtf8(s.card)}, {QStringLiteral("商品名称"), QStringLiteral("衬衫")},
            {QStringLiteral("类别"), QStringLiteral("T恤")},         {QStringLiteral("款号"), QStringLiteral("1001")},
            {QStringLiteral("颜色"), QStringLiteral("白")},          {QStringLiteral("尺码"), QStringLiteral("L")},
            {QStringLiteral("数量"), QStringLiteral("1")},           {QStringLiteral("金额"), QString::fromUtf8(s.amount)},
            {QStringLiteral("结付方式"), QStringLiteral("现金")},     {QStringLiteral("积分"), QStringLiteral("0")},
            {QStringLiteral("销售日期"), QStringLiteral("2015-03-10")}, {QStringLiteral("导购员"), QStringLiteral("李四")},
            {QStringLiteral("收银员"), QStringLiteral("张三")},       {QStringLiteral("所属店铺"), QString::fromUtf8(s.shop)}};
        // Being a fatal assertion inside a helper, a failed insert returns only from sale(). The
        // test goes on and then fails on its expectations.
        ASSERT_TRUE(this->db().execute(data::buildInsertSql(this->db().dialect(), QStringLiteral("销售明细"), row)));
    }
    void select(const QString &card)
    {
        // Selects each row whose column 1 equals the card. When no row matches, the selection
        // stays as it was.
        for (int r = 0; r < this->page->list()->rowCount(); ++r)
            if (this->page->list()->cellText(r, 1) == card)
                this->page->list()->selectRow(r);
    }
    // findChild returns null when no widget has this name, so a renamed widget shows up as a crash
    // in these helpers.
    ReportList *history() { return this->page->template findChild<ReportList *>(QStringLiteral("超级列表框5")); }
    QString total() { return this->page->template findChild<QLabel *>(QStringLiteral("透明标签44"))->text(); }
    // The history's lines as "amount@shop".
    QStringList lines()
    {
        QStringList out;
        for (int r = 0; r < history()->rowCount(); ++r)
            out << history()->cellText(r, 7) + u'@' + history()->cellText(r, 13);
        return out;
    }
};

using MemberPurchasesTest = PurchasesOnPage<SqliteMemberFixture>;

// The totals must come out exact in decimal. For example, 99.99 + 0.5 shows "100.49", 10 + (-3.5)
// shows "6.5", and 0.1 + 0.2 + 0.7 shows "1" with no trailing digits.
TEST_F(MemberPurchasesTest, TheSelectedMembersLinesAndTheExactTotalOfTheirAmounts)
{
    struct Case {
        const char *name;
        std::vector<Sale> sales;
        QStringList lines; // of card V1
        QString total;
    } cases[] = {
        {"to the fen", {{"V1", "99.99", "A"}, {"V1", "0.5", "A"}}, {"99.99@A", "0.5@A"}, "100.49"},
        {"a return counts what it gave back", {{"V1", "10", "A"}, {"V1", "-3.5", "A"}}, {"10@A", "-3.5@A"}, "6.5"},
        {"fractions that make a whole", {{"V1", "0.1", "A"}, {"V1", "0.2", "A"}, {"V1", "0.7", "A"}}, {"0.1@A", "0.2@A", "0.7@A"}, "1"},
        {"another shop with sharing off", {{"V1", "20", "B"}, {"V1", "30", "A"}}, {"20@B", "30@A"}, "50"},
        {"other cards are not hers", {{"V2", "20", "A"}, {"", "5", "A"}}, {}, ""},
        {"no purchases", {}, {}, ""},
    };
    // Only V1 is a member. The V2 sale and the sale with an empty card exist only as sales rows,
    // so V1 must see none of them.
    member(QStringLiteral("V1"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one database, so each case empties the sales table first. Otherwise
        // lines from an earlier case would show up under later ones.
        ASSERT_TRUE(db().execute(data::Sql(QStringLiteral("DELETE FROM 销售明细"))));
        for (const Sale &s : c.sales)
            sale(s);
        // Sharing is off in every case, so the "B" case shows that a line from another shop is
        // still listed.
        ctx().shopSettings.会员共享 = AppContext::FlagOff;
        // Each case selects V1 again after openPage, starting from no selection.
        page->list()->clearSelection();
        openPage();
        select(QStringLiteral("V1"));
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(total(), c.total);
    }
}

// Column 0 only has to be non-empty. The thirteen columns after it must repeat the seeded row in
// the order the history shows it.
TEST_F(MemberPurchasesTest, AllFourteenColumnsOfALine)
{
    member(QStringLiteral("V1"));
    sale({"V1", "88", "A"});
    openPage();
    select(QStringLiteral("V1"));
    ASSERT_EQ(history()->rowCount(), 1);
    const QStringList cells = history()->rowTexts(0);
    EXPECT_EQ(cells.mid(1), (QStringList{"衬衫", "T恤", "1001", "白", "L", "1", "88", "现金", "0", "2015-03-10", "李四",
                                         "张三", "A"}));
    EXPECT_FALSE(cells.at(0).isEmpty());
}

TEST_F(MemberPurchasesTest, AMemberWithoutACardListsNothingNotTheSalesWithoutAMember)
{
    // The card-less member in shop A comes first in the list, which the selectRow(0) below relies
    // on.
    member(QString(), QStringLiteral("A"), QStringLiteral("无卡"));
    member(QStringLiteral("V1"));
    // This sale has an empty card, like the card-less member, but it must not be listed for that
    // member.
    sale({"", "15", "A"});
    sale({"V1", "40", "A"});
    openPage();
    select(QStringLiteral("V1"));
    EXPECT_EQ(lines(), QStringList{"40@A"});
    page->list()->selectRow(0); // the member without a card
    EXPECT_EQ(history()->rowCount(), 0);
    EXPECT_EQ(total(), QString());
    // Nothing selected: the history empties.
    select(QStringLiteral("V1"));
    page->list()->clearSelection();
    EXPECT_EQ(history()->rowCount(), 0);
    EXPECT_EQ(total(), QString());
}

// On both backends: a member who bought in two shops sees both, whatever sharing says.
class MemberPurchasesBackends : public PurchasesOnPage<MemberFixture> {};

TEST_P(MemberPurchasesBackends, PurchasesOfTwoShopsUnderBothSharingSettings)
{
    // V1 is a member in shop A and in shop B. The V9 sale must never appear, and 12.9 + 30.5 must
    // total exactly "43.4".
    member(QStringLiteral("V1"));
    member(QStringLiteral("V1"), QStringLiteral("B"));
    sale({"V1", "12.9", "A"});
    sale({"V1", "30.5", "B"});
    sale({"V9", "100", "A"});
    // Runs once with sharing off and once with it on, expecting the same two lines and total both
    // times.
    for (const QString &sharing : {AppContext::FlagOff, AppContext::FlagOn}) {
        SCOPED_TRACE(sharing.toStdString());
        ctx().shopSettings.会员共享 = sharing;
        page->list()->clearSelection();
        openPage();
        select(QStringLiteral("V1"));
        EXPECT_EQ(lines(), (QStringList{"12.9@A", "30.5@B"}));
        EXPECT_EQ(total(), QStringLiteral("43.4"));
    }
    // Calls the loader without the page. Its rows are narrower than the page's history: after
    // column 0 come the name, category, color, amount and date. Row 1 is the sale in shop B.
    const MemberPurchases window = loadMemberPurchaseList(ctx(), QStringLiteral("V1"));
    ASSERT_TRUE(window.ok);
    ASSERT_EQ(window.rows.size(), 2);
    EXPECT_EQ(window.rows[1].mid(1), (QStringList{"衬衫", "T恤", "白", "30.5", "2015-03-10"}));
}

SHOPDESK_BOTH_BACKENDS(MemberPurchasesBackends);

} // namespace
