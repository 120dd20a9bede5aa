// A member card is chosen only when it is whole: a card that is the beginning of a longer one
// (8001 of 80012) waits for Enter, for the next character or for the cashier to leave the field,
// typed by hand or scanned at a scanner's speed; a card that begins no other is chosen at once.
// A waiting card that changes the amount due shows it before anything is sold. The search for a
// longer card takes the typed key literally on both backends.
#include "CheckoutFixture.h"
#include "CounterFixture.h"

#include "cashier/MemberCard.h"
#include "cashier/MemberPricing.h"

#include <QApplication>
#include <QComboBox>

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

} // namespace
