// A member card is chosen only when it is whole: a card that is the beginning of a longer one
// (8001 of 80012) waits for Enter, for the next character or for the cashier to leave the field,
// typed by hand or scanned at a scanner's speed; a card that begins no other is chosen at once.
// A waiting card that changes the amount due shows it before anything is sold. The search for a
// longer card takes the typed key literally on both backends.
#include "CheckoutFixture.h"
#include "CounterFixture.h"

#include "cashier/MemberCard.h"
#include "cashier/MemberPricing.h"
#include "support/ChineseCollation.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>

using namespace cashier;
using F = CheckoutField;

namespace {

// ---- The search for a longer card, on both backends ----

struct LongerCase {
    const char *key;
    bool anyShop;
    bool longer; // a longer card begins with the key
};

const LongerCase kLongerCases[] = {
    {"8001", false, true},   {"800", false, true},     {"80012", false, false}, {"8", false, true},
    {"50%", false, true},    {"5%", false, false},     {"%", false, false},     {"50%1", false, false},
    {"50_", false, true},    {"5_", false, false},     {"_", false, false},     {"A8", false, true},
    {"a8", false, false},    {"7001", false, false},   {"7001", true, true},    {"70012", true, false},
    {"9", false, false},     {"8001\xef\xbf\xbf", false, false},
};

class LongerCard : public ::testing::TestWithParam<data::Backend> {};

TEST_P(LongerCard, FindsOnlyLongerCardsThatBeginWithTheKeyAsTyped)
{
    countertest::Counter counter{GetParam()};
    ASSERT_TRUE(counter.ok()) << counter.db.error().toStdString();
    for (const auto &[card, shop] : {std::pair{"8001", "A店"}, std::pair{"80012", "A店"}, std::pair{"50%1", "A店"},
                                     std::pair{"50_12", "A店"}, std::pair{"A81", "A店"}, std::pair{"7001", "A店"},
                                     std::pair{"70012", "B店"}})
        counter.insert(QStringLiteral("会员管理"), {{QStringLiteral("会员卡号"), QString::fromUtf8(card)},
                                                    {QStringLiteral("所属店铺"), QString::fromUtf8(shop)}});
    for (const LongerCase &c : kLongerCases) {
        data::RecordSet rs(counter.conn());
        ASSERT_TRUE(rs.open(longerCardSql(counter.conn().dialect(), QString::fromUtf8(c.key), countertest::kShop, c.anyShop)))
            << c.key << ": " << counter.conn().lastError().toStdString();
        EXPECT_EQ(rs.rowCount() > 0, c.longer) << c.key << (c.anyShop ? " (any shop)" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LongerCard, ::testing::Values(data::Backend::Sqlite, data::Backend::Postgres));

// ---- The card at the checkout, typed and scanned ----

struct CardCase {
    const char *name;
    const char *card;
    bool scanned;          // digits and Enter a few milliseconds apart; else typed, Enter pressed later
    bool chosenBeforeEnter; // else the card waits, and its Enter shows the new amount instead of selling
    const char *points8001, *points80012; // after the sale
};

void PrintTo(const CardCase &c, std::ostream *os)
{
    *os << c.name;
}

const CardCase kCardCases[] = {
    {"8001_scanned", "8001", true, false, "70", "0"},
    {"80012_scanned", "80012", true, true, "0", "90"},
    {"8001_typed", "8001", false, false, "70", "0"},
    {"80012_typed", "80012", false, true, "0", "90"},
};

class CardAtCheckout : public checkouttest::CheckoutFixture {
protected:
    // Keys as the keyboard or a scanner sends them: each to whichever field holds the keyboard
    // when it arrives, 5 ms apart.
    template <typename Key> static void keyAtFocus(Key key)
    {
        if (QWidget *keys = QApplication::focusWidget())
            QTest::keyClick(keys, key, Qt::NoModifier, 5);
        else
            ADD_FAILURE() << "nothing holds the keyboard";
    }
    static void keysAtFocus(const QString &keys)
    {
        for (QChar c : keys)
            keyAtFocus(c.toLatin1());
    }
    static void enterAtFocus() { keyAtFocus(Qt::Key_Return); }
    // 8001 (金卡) and 80012 (银卡), an item of 100 in the cart, and the checkout shown on it.
    auto openWithTwinCards()
    {
        addMember(QStringLiteral("8001"), QStringLiteral("金卡"), QStringLiteral("0"));
        addMember(QStringLiteral("80012"), QStringLiteral("银卡"), QStringLiteral("0"));
        addLine(QStringLiteral("100"), QStringLiteral("1"));
        auto window = openWindow();
        window->show();
        return window;
    }
    int saleRows()
    {
        data::RecordSet sold(context.connection());
        EXPECT_TRUE(sold.open(data::Sql(QStringLiteral("SELECT id FROM 销售明细"))));
        return sold.rowCount();
    }
    // The one sale line as "card/amount".
    QString soldLine()
    {
        data::RecordSet sold(context.connection());
        EXPECT_TRUE(sold.open(data::Sql(QStringLiteral("SELECT 会员编号, 金额 FROM 销售明细"))));
        EXPECT_EQ(sold.rowCount(), 1);
        return sold.text(0) + u'/' + sold.text(1);
    }
};

class WholeCard : public CardAtCheckout, public ::testing::WithParamInterface<CardCase> {};

// Upgrade mode: 8001 (金卡 0.7) pays 70 for the item of 100, 80012 (银卡 0.9) pays 90. Each card
// reaches its own member, and the sale's points go to her alone.
TEST_P(WholeCard, EachCardChoosesItsOwnMember)
{
    const CardCase &c = GetParam();
    setModes(QStringLiteral("假"), QStringLiteral("真"), QStringLiteral("假"));
    auto window = openWithTwinCards();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit *cardField = window->field(F::会员卡号x);
    QTest::mouseClick(cardField, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), cardField);

    const QString card = QString::fromUtf8(c.card);
    keysAtFocus(card);
    EXPECT_EQ(cardField->text(), card); // no character went on to 实收款
    const CheckoutState &s = window->state();
    if (!c.scanned) {
        // Typed by hand: the card that begins no other is chosen at once; 8001 waits.
        EXPECT_EQ(s.text(F::会员类别x), c.chosenBeforeEnter ? "银卡" : "");
        EXPECT_EQ(s.text(F::应付款), c.chosenBeforeEnter ? "90" : "100");
        EXPECT_EQ(s.text(F::实收款), s.text(F::应付款));
        EXPECT_EQ(window->memberPricing().cardWaiting(), !c.chosenBeforeEnter);
        EXPECT_FALSE(window->lastResult().written());
    }
    enterAtFocus();
    if (!c.chosenBeforeEnter) {
        // Enter chose the waiting card, and the card changed the amount due: the cashier sees the
        // new amount where she types the payment, and nothing is written until the next Enter.
        EXPECT_FALSE(window->lastResult().written());
        EXPECT_EQ(saleRows(), 0);
        EXPECT_EQ(s.text(F::会员类别x), "金卡");
        EXPECT_EQ(s.text(F::应付款), "70");
        EXPECT_EQ(s.text(F::实收款), "70");
        EXPECT_EQ(QApplication::focusWidget(), window->field(F::实收款));
        enterAtFocus();
    }

    ASSERT_TRUE(window->lastResult().written()) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(memberText(QStringLiteral("8001"), QStringLiteral("积分")), c.points8001);
    EXPECT_EQ(memberText(QStringLiteral("80012"), QStringLiteral("积分")), c.points80012);
    EXPECT_EQ(soldLine(), card + u'/' + (card == "8001" ? "70" : "90"));
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cards, WholeCard, ::testing::ValuesIn(kCardCases),
                         [](const auto &info) { return std::string(info.param.name); });

// 8001 typed and left waiting, then the cashier goes on. Leaving the card field (Tab, a click into
// the salesperson box) chooses the card where the keyboard went, so the amount shows before Enter,
// which then sells; 确认 clicked, or Enter, chooses it and stops when the amount changed. A card
// that leaves the amount as it was (points mode) is sold by the same Enter.
enum class Then { Enter, Tab, ClickSalesperson, ClickConfirm };

struct WaitingCase {
    const char *name;
    bool pointsMode;
    Then then;
    const char *due;       // 应付款 once the card is chosen
    bool sold;             // by that step alone
    const char *focusedOn; // the object holding the keyboard after it, when not sold
};

void PrintTo(const WaitingCase &c, std::ostream *os)
{
    *os << c.name;
}

const WaitingCase kWaitingCases[] = {
    {"Enter_amount_unchanged", true, Then::Enter, "100", true, ""},
    {"Tab", false, Then::Tab, "70", false, "会员储值x"},
    {"click_into_salesperson", false, Then::ClickSalesperson, "70", false, "导购员"},
    {"click_on_confirm", false, Then::ClickConfirm, "70", false, "实收款"},
};

class WaitingCard : public CardAtCheckout, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(WaitingCard, IsChosenBeforeTheSaleAndShowsTheAmountItChanged)
{
    const WaitingCase &c = GetParam();
    if (c.pointsMode)
        setModes(QStringLiteral("真"), QStringLiteral("假"), QStringLiteral("假"));
    else
        setModes(QStringLiteral("假"), QStringLiteral("真"), QStringLiteral("假"));
    auto window = openWithTwinCards();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit *cardField = window->field(F::会员卡号x);
    QTest::mouseClick(cardField, Qt::LeftButton);
    keysAtFocus(QStringLiteral("8001"));
    ASSERT_TRUE(window->memberPricing().cardWaiting());

    switch (c.then) {
    case Then::Enter: enterAtFocus(); break;
    case Then::Tab: keyAtFocus(Qt::Key_Tab); break;
    case Then::ClickSalesperson: QTest::mouseClick(window->salespersonBox(), Qt::LeftButton); break;
    case Then::ClickConfirm:
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("超级按钮1")), Qt::LeftButton);
        break;
    }
    const CheckoutState &s = window->state();
    EXPECT_FALSE(window->memberPricing().cardWaiting());
    EXPECT_EQ(s.member.会员卡号, "8001");
    EXPECT_EQ(s.text(F::应付款), QString::fromUtf8(c.due));
    EXPECT_EQ(window->field(F::应付款)->text(), QString::fromUtf8(c.due));
    EXPECT_EQ(window->lastResult().written(), c.sold);
    if (!c.sold) {
        EXPECT_EQ(saleRows(), 0);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.focusedOn));
        enterAtFocus();
        ASSERT_TRUE(window->lastResult().written()) << script.texts().join(u'|').toStdString();
    }
    EXPECT_EQ(soldLine(), QStringLiteral("8001/") + QString::fromUtf8(c.due));
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Steps, WaitingCard, ::testing::ValuesIn(kWaitingCases),
                         [](const auto &info) { return std::string(info.param.name); });


using WholeCardAtCheckout = CardAtCheckout;

// The waiting card's lookup fails as the cashier leaves the field: she is told, and the card goes
// on waiting, so Enter asks again instead of selling without the member she typed.
TEST_F(WholeCardAtCheckout, AWaitingCardWhoseLookupFailedIsAskedForAgainAtEnter)
{
    setModes(QStringLiteral("假"), QStringLiteral("真"), QStringLiteral("假"));
    auto window = openWithTwinCards();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(window->field(F::会员卡号x), Qt::LeftButton);
    keysAtFocus(QStringLiteral("8001"));
    ASSERT_TRUE(window->memberPricing().cardWaiting());

    exec(QStringLiteral("ALTER TABLE 会员管理 RENAME TO 会员管理_不在"));
    keyAtFocus(Qt::Key_Tab);
    EXPECT_EQ(script.texts(), QStringList{kMemberLookupFailedText});
    EXPECT_TRUE(window->memberPricing().cardWaiting());
    enterAtFocus();
    EXPECT_FALSE(window->lastResult().written());
    EXPECT_EQ(saleRows(), 0);
    EXPECT_EQ(script.texts().size(), 2);

    exec(QStringLiteral("ALTER TABLE 会员管理_不在 RENAME TO 会员管理"));
    enterAtFocus();
    EXPECT_EQ(window->state().text(F::应付款), "70");
    EXPECT_EQ(saleRows(), 0);
    enterAtFocus();
    ASSERT_TRUE(window->lastResult().written()) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(soldLine(), "8001/70");
}

// A split typed against the amount before the card: Enter chooses the waiting card, the parts
// start again from the new amount, and the cashier is back at the cash part to correct it; only the
// next Enter sells, with the parts she then typed.
TEST_F(WholeCardAtCheckout, AWaitingCardThatChangesASplitSendsTheCashierBackToTheCashPart)
{
    setModes(QStringLiteral("假"), QStringLiteral("真"), QStringLiteral("假"));
    auto window = openWithTwinCards();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(window->handleCheckoutKey(Qt::Key_F3));
    typeInto(window->field(F::现金), QStringLiteral("50"));
    typeInto(window->field(F::银行), QStringLiteral("50"));
    QLineEdit *cardField = window->field(F::会员卡号x);
    QTest::mouseClick(cardField, Qt::LeftButton);
    QTest::keyClicks(cardField, QStringLiteral("8001"));
    ASSERT_TRUE(window->memberPricing().cardWaiting());

    QTest::keyClick(cardField, Qt::Key_Return);
    EXPECT_FALSE(window->lastResult().written());
    EXPECT_EQ(saleRows(), 0);
    EXPECT_EQ(window->state().text(F::应付款), "70");
    EXPECT_EQ(QApplication::focusWidget(), window->field(F::现金));
    EXPECT_EQ(window->field(F::现金)->selectedText(), window->field(F::现金)->text());

    QTest::keyClicks(window->field(F::现金), QStringLiteral("20"));
    QTest::keyClick(window->field(F::现金), Qt::Key_Return);
    ASSERT_TRUE(window->lastResult().written()) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(soldLine(), "8001/70");
    EXPECT_EQ(memberText(QStringLiteral("8001"), QStringLiteral("积分")), "70");
}

// The waiting card is chosen as soon as the text begins no longer card: a character that leaves
// the longer card behind (80019), or Backspace back to a card that begins no other once 80012 is
// another shop's and members are not shared.
TEST_F(WholeCardAtCheckout, AWaitingCardIsChosenOnceNoLongerCardBeginsWithIt)
{
    setModes(QStringLiteral("假"), QStringLiteral("真"), QStringLiteral("假"));
    addMember(QStringLiteral("8001"), QStringLiteral("金卡"), QStringLiteral("0"));
    addMember(QStringLiteral("80012"), QStringLiteral("银卡"), QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("B"));
    addMember(QStringLiteral("7001"), QStringLiteral("银卡"), QStringLiteral("0"));
    addLine(QStringLiteral("100"), QStringLiteral("1"));

    const struct {
        const char *name;
        const char16_t *sharing;
        const char *typed;
        const char *tier;
        bool waiting;
    } cases[] = {
        {"B's 80012 while members are shared", u"真", "8001", "", true},
        {"B's 80012 while members are not shared", u"假", "8001", "金卡", false},
        {"a card with no longer twin", u"真", "7001", "银卡", false},
        {"a character past the longer card", u"真", "80019", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        context.shopSettings.会员共享 = QString::fromUtf16(c.sharing);
        auto window = openWindow();
        QTest::keyClicks(window->field(F::会员卡号x), QString::fromUtf8(c.typed));
        EXPECT_EQ(window->state().text(F::会员类别x), QString::fromUtf8(c.tier));
        EXPECT_EQ(window->memberPricing().cardWaiting(), c.waiting);
        window->cancelCheckout();
    }

    // 80012 chosen, then Backspace: 8001 begins 80012, so no member until Enter.
    context.shopSettings.会员共享 = QStringLiteral("真");
    auto window = openWindow();
    QLineEdit *card = window->field(F::会员卡号x);
    QTest::keyClicks(card, QStringLiteral("80012"));
    ASSERT_EQ(window->state().text(F::会员类别x), "银卡");
    card->setFocus();
    QTest::keyClick(card, Qt::Key_Backspace);
    EXPECT_EQ(window->state().text(F::会员类别x), "");
    EXPECT_EQ(window->state().member.id, 0);
    EXPECT_EQ(cart.line(0).金额, "100");
    EXPECT_EQ(cart.line(0).会员卡号, "");
    EXPECT_TRUE(window->memberPricing().chooseWaitingCard());
    EXPECT_EQ(window->state().text(F::会员类别x), "金卡");
    EXPECT_EQ(cart.line(0).金额, "70");
}

// ---- A server whose member table orders texts the Chinese way ----

// A card and the longer card that begins with it. The Chinese collation puts the character past
// each short card's last one (":", "[", "{") before the digits and letters, so that a range in its
// order between the short card and that character is empty: 8009, A9 and z9 were chosen as soon as
// they were typed. 800 / 8000 and 8001 / 80012 were found either way.
struct CardPair {
    const char *name;
    const char *shorter, *longer;
};

const CardPair kCardPairs[] = {
    {"8009_80091", "8009", "80091"}, {"A9_A91", "A9", "A91"}, {"z9_z91", "z9", "z91"},
    {"800_8000", "800", "8000"},     {"8001_80012", "8001", "80012"},
};

class LongerCardInChineseCollation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(counter.ok()) << counter.db.error().toStdString();
        testsupport::useChineseCollation(counter.conn(), QStringLiteral("会员管理"),
                                         {QStringLiteral("会员卡号"), QStringLiteral("所属店铺")});
    }
    bool longerCardFound(const QString &card)
    {
        data::RecordSet rs(counter.conn());
        EXPECT_TRUE(rs.open(longerCardSql(counter.conn().dialect(), card, countertest::kShop, false)))
            << counter.conn().lastError().toStdString();
        return rs.rowCount() > 0;
    }
    countertest::Counter counter{data::Backend::Postgres};
};

TEST_F(LongerCardInChineseCollation, FindsEveryLongerCardThatBeginsWithTheKey)
{
    for (const CardPair &pair : kCardPairs)
        for (const char *card : {pair.shorter, pair.longer})
            counter.insert(QStringLiteral("会员管理"), {{QStringLiteral("会员卡号"), QString::fromUtf8(card)},
                                                        {QStringLiteral("所属店铺"), countertest::kShop}});
    // The column's own order is the Chinese one: its range from 8009 to "800:" holds nothing.
    data::RecordSet own(counter.conn());
    ASSERT_TRUE(own.open(data::Sql(QStringLiteral("SELECT id FROM 会员管理 WHERE 会员卡号 > ? AND 会员卡号 < ?"),
                                   {QStringLiteral("8009"), QStringLiteral("800:")})));
    ASSERT_EQ(own.rowCount(), 0);

    for (const CardPair &pair : kCardPairs) {
        SCOPED_TRACE(pair.name);
        EXPECT_TRUE(longerCardFound(QString::fromUtf8(pair.shorter)));
        EXPECT_FALSE(longerCardFound(QString::fromUtf8(pair.longer)));
    }
}

// A keystroke in the card field costs one index lookup, whatever the number of members, on the
// Chinese-ordered column as on any other.
TEST_F(LongerCardInChineseCollation, IsAnIndexLookup)
{
    ASSERT_TRUE(counter.conn().execute(data::Sql(QStringLiteral("SET enable_seqscan = off"))));
    const data::Sql lookup = longerCardSql(counter.conn().dialect(), QStringLiteral("8009"), countertest::kShop, false);
    data::RecordSet plan(counter.conn());
    ASSERT_TRUE(plan.open(data::Sql(QStringLiteral("EXPLAIN ") + lookup.display())))
        << counter.conn().lastError().toStdString();
    QStringList lines;
    for (plan.moveFirst(); !plan.pastLast(); plan.moveNext())
        lines << plan.text(0);
    const QString shown = lines.join(u'\n');
    // The card bounds the index scan, not a filter of every member.
    EXPECT_TRUE(shown.contains(QStringLiteral("idx_member_card_bytes"))) << shown.toStdString();
    EXPECT_FALSE(lines.filter(QStringLiteral("Index Cond")).filter(QStringLiteral("800:")).isEmpty()) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Seq Scan"))) << shown.toStdString();
}

// At the checkout on that server: each card of a pair, typed key by key or scanned, reaches its own
// member. The shorter card waits for Enter; the longer one gets every character (none lands in
// 实收款), and the sale, its spending and its points are hers alone.
struct ChineseCase {
    CardPair pair;
    bool longerEntered; // else the shorter card
    bool scanned;
};

void PrintTo(const ChineseCase &c, std::ostream *os)
{
    *os << c.pair.name;
}

std::vector<ChineseCase> chineseCases()
{
    std::vector<ChineseCase> cases;
    for (const CardPair &pair : kCardPairs)
        if (std::string(pair.name) != "8001_80012")
            for (bool longer : {true, false})
                for (bool scanned : {false, true})
                    cases.push_back({pair, longer, scanned});
    return cases;
}

class CheckoutInChineseCollation : public ::testing::TestWithParam<ChineseCase> {
protected:
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2015, 3, 11), QTime(14, 5, 9)));
        ASSERT_TRUE(counter.ok()) << counter.db.error().toStdString();
        testsupport::useChineseCollation(counter.conn(), QStringLiteral("会员管理"),
                                         {QStringLiteral("会员卡号"), QStringLiteral("所属店铺")});
        AppContext &context = counter.context;
        context.shopSettings.积分模式 = QStringLiteral("假");
        context.shopSettings.升级模式 = QStringLiteral("真");
        context.shopSettings.折上折 = QStringLiteral("假");
        context.memberTiers[0] = {QStringLiteral("0.7"), QStringLiteral("金卡"), QStringLiteral("500")};
        context.memberTiers[1] = {QStringLiteral("0.9"), QStringLiteral("银卡"), QStringLiteral("200")};
        context.memberTiers[2] = {QStringLiteral("0.95"), QStringLiteral("普通"), QStringLiteral("0")};
    }
    void addMember(const char *card, const QString &tier)
    {
        counter.insert(QStringLiteral("会员管理"),
                       {{QStringLiteral("会员卡号"), QString::fromUtf8(card)}, {QStringLiteral("会员类别"), tier},
                        {QStringLiteral("积分"), QStringLiteral("0")}, {QStringLiteral("消费金额"), QStringLiteral("0")},
                        {QStringLiteral("会员储值"), QStringLiteral("0")}, {QStringLiteral("所属店铺"), countertest::kShop}});
    }
    QString memberText(const char *card, const QString &column)
    {
        const auto rows = counter.rows(QStringLiteral("会员管理"), data::eq(QStringLiteral("会员卡号"), QString::fromUtf8(card)));
        EXPECT_EQ(rows.size(), 1) << card;
        return rows.value(0).value(column);
    }
    static void keyAtFocus(char key)
    {
        if (QWidget *keys = QApplication::focusWidget())
            QTest::keyClick(keys, key, Qt::NoModifier, 5);
        else
            ADD_FAILURE() << "nothing holds the keyboard";
    }
    static void enterAtFocus()
    {
        if (QWidget *keys = QApplication::focusWidget())
            QTest::keyClick(keys, Qt::Key_Return, Qt::NoModifier, 5);
        else
            ADD_FAILURE() << "nothing holds the keyboard";
    }

    countertest::ClockGuard clock;
    countertest::Counter counter{data::Backend::Postgres};
    MessageScript script;
    Cart cart;
};

TEST_P(CheckoutInChineseCollation, EachCardChoosesItsOwnMember)
{
    const ChineseCase &c = GetParam();
    // The shorter card is 金卡 (0.7), the longer 银卡 (0.9): the amount due tells who was chosen.
    addMember(c.pair.shorter, QStringLiteral("金卡"));
    addMember(c.pair.longer, QStringLiteral("银卡"));
    cart.append(countertest::shirtLine(counter.addStock({})));
    computeCartTotals(cart);
    CheckoutWindow window(counter.context, cart, CheckoutHooks{}, *salespersonNames(counter.context));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit *cardField = window.field(F::会员卡号x);
    QTest::mouseClick(cardField, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), cardField);

    const QByteArray shorter(c.pair.shorter), entered(c.longerEntered ? c.pair.longer : c.pair.shorter);
    const CheckoutState &s = window.state();
    for (int i = 0; i < entered.size(); ++i) {
        keyAtFocus(entered[i]);
        if (!c.scanned && i + 1 == shorter.size()) {
            // Typed by hand: the shorter card begins the longer one and waits.
            EXPECT_EQ(s.text(F::会员类别x), "");
            EXPECT_TRUE(window.memberPricing().cardWaiting());
        }
    }
    EXPECT_EQ(cardField->text(), QString::fromUtf8(entered)); // no character went on to 实收款
    if (!c.scanned)
        EXPECT_EQ(s.text(F::会员类别x), c.longerEntered ? "银卡" : "");
    enterAtFocus();
    if (!c.longerEntered) {
        // Enter chose the waiting card, which changed the amount due: the next Enter sells.
        EXPECT_FALSE(window.lastResult().written());
        EXPECT_EQ(s.text(F::会员类别x), "金卡");
        enterAtFocus();
    }
    ASSERT_TRUE(window.lastResult().written()) << script.texts().join(u'|').toStdString();

    const auto sold = counter.rows(QStringLiteral("销售明细"));
    ASSERT_EQ(sold.size(), 1);
    EXPECT_EQ(sold[0][QStringLiteral("会员编号")], QString::fromUtf8(entered));
    const char *other = c.longerEntered ? c.pair.shorter : c.pair.longer;
    EXPECT_EQ(memberText(entered.constData(), QStringLiteral("消费金额")), sold[0][QStringLiteral("金额")]);
    EXPECT_NE(memberText(entered.constData(), QStringLiteral("积分")), "0");
    EXPECT_EQ(memberText(other, QStringLiteral("消费金额")), "0");
    EXPECT_EQ(memberText(other, QStringLiteral("积分")), "0");
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cards, CheckoutInChineseCollation, ::testing::ValuesIn(chineseCases()),
                         [](const auto &info) {
                             const ChineseCase &c = info.param;
                             return std::string(c.pair.name) + (c.longerEntered ? "_longer" : "_shorter")
                                    + (c.scanned ? "_scanned" : "_typed");
                         });

} // namespace
