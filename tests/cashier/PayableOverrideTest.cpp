// The amount due changed at checkout: the full-amount promotion, the amount typed into 应付款, and
// the cart lines following both, alone and with a member card, in cash and split payment; the
// stored sale lines add up to the amount due.
#include "CheckoutFixture.h"

#include "cashier/PayableOverride.h"
#include "platform/NumberText.h"

namespace {

using namespace checkouttest;

// -- the promotion rule ----------------------------------------------------------------------------

QList<PromotionRow> rows(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    // Every row gets the same last day. These rows only test the choice of pair, not expiry.
    QList<PromotionRow> out;
    for (const auto &[threshold, off] : pairs)
        out.append({QString::fromUtf8(threshold), QString::fromUtf8(off), QStringLiteral("2015-12-31")});
    return out;
}

// Cases 1 and 4 show that the row with the highest threshold the amount exceeds is chosen, with
// its own reduction, not the largest reduction. Case 5 shows that the order of the rows does not
// matter.
TEST(PromotionRule, EachRowKeepsItsOwnPair)
{
    const struct {
        QList<PromotionRow> rows;
        double due;
        const char *text; // "" when no threshold is exceeded
    } cases[] = {
        {rows({{"100", "10"}, {"200", "30"}}), 250, "满[200]减[30]"},
        {rows({{"100", "10"}, {"200", "30"}}), 200, "满[100]减[10]"}, // 200 does not exceed 200
        {rows({{"100", "10"}, {"200", "30"}}), 100, ""},
        {rows({{"100", "30"}, {"200", "10"}}), 250, "满[200]减[10]"},
        {rows({{"200", "30"}, {"100", "10"}}), 150.5, "满[100]减[10]"},
    };
    for (const auto &c : cases) {
        // The amount must be strictly above a threshold: 200 against 满200 falls back to 满100, and
        // 100 matches no row.
        const auto chosen = choosePromotion(c.rows, c.due);
        EXPECT_EQ(chosen ? promotionText(*chosen) : QString(), QString::fromUtf8(c.text)) << c.due;
    }
}

// A last day equal to today or later still applies. Any text not in the form yyyy-MM-dd, including
// an empty one, counts as expired.
TEST(PromotionRule, ARowExpiresTheDayAfterItsLastDay)
{
    const DateParts today{QStringLiteral("2015"), QStringLiteral("03"), QStringLiteral("11"), {}, {}};
    const struct {
        const char *lastDay;
        bool expired;
    } cases[] = {{"2015-03-11", false}, {"2015-03-12", false}, {"2015-03-10", true}, {"2014-12-31", true},
                 {"2015/03/20", true},  {"", true},            {"2015-03", true},    {"2015-xx-20", true}};
    for (const auto &c : cases)
        EXPECT_EQ(promotionExpired(QString::fromUtf8(c.lastDay), today), c.expired) << c.lastDay;
    // An empty list of rows is not valid, so no promotion is offered.
    EXPECT_FALSE(promotionsValid({}, today));
}

// -- the cart following the amount due -------------------------------------------------------------

QStringList amounts(const Cart &cart)
{
    QStringList out;
    for (const CartLine &line : cart.lines())
        out << line.金额;
    return out;
}

void fill(Cart &cart, const QStringList &lineAmounts)
{
    QList<CartLine> lines;
    for (const QString &a : lineAmounts) {
        CartLine line;
        line.金额 = a;
        lines << line;
    }
    // Only 金额 is filled in; the spreading functions read and write no other field.
    cart.replaceAll(lines);
}

// A cut is shared in proportion to the line amounts: 60 and 40 cut by 10 lose 6 and 4. Three lines
// of 1 cut by 1 take 0.333… each; rounded to cents that gives 0.66, 0.67 and 0.67, which still add
// up to 2. A rise goes whole onto the first line, so 100 and 50 raised by 5 become 105 and 50.
TEST(CartFollowsTheAmountDue, CutsRisesAndZero)
{
    const struct {
        QStringList lines;
        double cut; // negative: a rise on the first line
        QStringList after;
    } cases[] = {
        {{"60", "40"}, 10, {"54", "36"}},
        {{"1", "1", "1"}, 1, {"0.66", "0.67", "0.67"}},
        {{"100", "50"}, -5, {"105", "50"}},
        {{"0", "0"}, 5, {"-5", "0"}}, // no proportions: the first line takes the cut
        {{"33.33", "66.67"}, 0, {"33.33", "66.67"}},
        // Shares rounded up would cut the small line to -1: it stops at 0, the large line gives more.
        {{"1", "1999"}, 1999.99, {"0.01", "0"}},
    };
    for (const auto &c : cases) {
        Cart cart;
        fill(cart, c.lines);
        // A negative cut in the table stands for a rise, which goes through
        // addRemainderToFirstLine with its positive value.
        if (c.cut >= 0)
            spreadPaymentOverCart(cart, c.cut);
        else
            addRemainderToFirstLine(cart, -c.cut);
        EXPECT_EQ(amounts(cart), c.after) << c.lines.join(u',').toStdString();
    }
    Cart cart;
    fill(cart, {"60", "40"});
    zeroAllLineAmounts(cart);
    // zeroAllLineAmounts writes " 0" with a leading space, and the test compares that exact text.
    EXPECT_EQ(amounts(cart), (QStringList{" 0", " 0"}));
}

// -- on the checkout window ------------------------------------------------------------------------

class PayableOverrideTest : public CheckoutFixture {
protected:
    void SetUp() override
    {
        CheckoutFixture::SetUp();
        // If the base SetUp failed an assertion, the promotion rows are not added and the test
        // body is skipped.
        if (HasFatalFailure())
            return;
        context.shopSettings.满就送 = QStringLiteral("真");
        context.discountScheme.自由优惠 = QStringLiteral("真");
        // Two rows, 满100减10 and 满200减30. Their default last day is 2015-03-11, so they expire only
        // when today is after that day.
        addPromotion(QStringLiteral("100"), QStringLiteral("10"));
        addPromotion(QStringLiteral("200"), QStringLiteral("30"));
    }
    void addPromotion(const QString &threshold, const QString &off, const QString &lastDay = QStringLiteral("2015-03-11"))
    {
        exec(QStringLiteral("INSERT INTO 满额促销 (满,送,截止时间,所属店铺) VALUES (?,?,?,'A')"), {threshold, off, lastDay});
    }
    // The cashier clicks into 应付款 and types an amount over its selected text.
    static void typePayable(CheckoutWindow &window, const QString &amount)
    {
        QLineEdit *box = window.field(F::应付款);
        // The click comes before typing so that the field has focus and its text is selected, and
        // the typed amount replaces it.
        QTest::mouseClick(box, Qt::LeftButton);
        typeInto(box, amount);
    }
    // The stored lines of the confirmed sale: amounts and remarks.
    QStringList storedLines()
    {
        data::RecordSet rs(context.connection());
        // Ordering by id returns the stored lines in the order they were written, to match the
        // order of the expected lists.
        EXPECT_TRUE(rs.open(data::Sql(QStringLiteral("SELECT 金额, 备注 FROM 销售明细 ORDER BY id"))));
        QStringList out;
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
            out << rs.text(QStringLiteral("金额")) + u'|' + rs.text(QStringLiteral("备注"));
        return out;
    }
    double storedSum()
    {
        double sum = 0;
        for (const QString &line : storedLines())
            sum += textToNumber(line.section(u'|', 0, 0));
        return sum;
    }
};

TEST_F(PayableOverrideTest, ThePromotionTakesItsAmountOffTheLinesAndIsStored)
{
    addLine(QStringLiteral("150"), QStringLiteral("1"));
    addLine(QStringLiteral("100"), QStringLiteral("1"));
    auto window = openWindow();
    ASSERT_TRUE(window->promotionButton()->isVisibleTo(window.get()));
    window->promotionButton()->click();
    EXPECT_EQ(window->state().text(F::应付款), "220");
    EXPECT_EQ(window->state().text(F::实收款), "220");
    EXPECT_EQ(column(Col金额), (QStringList{"132", "88"}));
    EXPECT_EQ(column(Col备注), (QStringList{"满[200]减[30]", "满[200]减[30]"}));
    // Once the promotion is applied the button hides, so it cannot be applied twice.
    EXPECT_FALSE(window->promotionButton()->isVisibleTo(window.get()));

    ASSERT_TRUE(window->handleCheckoutKey(Qt::Key_Return));
    ASSERT_TRUE(window->lastResult().written()) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(storedLines(), (QStringList{"132|满[200]减[30]", "88|满[200]减[30]"}));
}

// The amount due never goes below 0: a promotion pair stored before reductions were checked takes
// the sale to 0, and a negative amount typed into 应付款 is refused with a message, the amount
// staying as it was.
TEST_F(PayableOverrideTest, TheAmountDueNeverGoesBelowZero)
{
    addPromotion(QStringLiteral("50"), QStringLiteral("200"));
    addLine(QStringLiteral("60"), QStringLiteral("1"));
    addLine(QStringLiteral("40"), QStringLiteral("1"));
    auto window = openWindow();
    // Only one refusal message appears and the field ends at 50: the minus sign is rejected and
    // the digits are kept.
    typePayable(*window, QStringLiteral("-50"));
    EXPECT_EQ(window->state().text(F::应付款), "50");
    EXPECT_EQ(window->field(F::应付款)->text(), "50");
    EXPECT_EQ(script.texts(), (QStringList{kNegativePayableRefused}));

    typePayable(*window, QStringLiteral("100"));
    // At 100, the extra pair 满50减200 is the highest threshold exceeded, since 100 does not exceed
    // 100. Its 200 would go below zero, so the amount due stops at 0 and 优惠 is 100.
    window->promotionButton()->click();
    EXPECT_EQ(window->state().text(F::应付款), "0");
    EXPECT_EQ(window->state().text(F::优惠), "100");
    ASSERT_TRUE(window->handleCheckoutKey(Qt::Key_Return));
    ASSERT_TRUE(window->lastResult().written()) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(storedSum(), 0.0);
    for (const QString &line : storedLines())
        EXPECT_FALSE(line.startsWith(u'-')) << line.toStdString();
}

TEST_F(PayableOverrideTest, AnExpiredRowHidesTheButtonAndBlocksThePromotion)
{
    // The other two rows still apply to 250, but this single expired row hides the button. Calling
    // applyPromotionAtCheckout directly also leaves 250 and no remark.
    addPromotion(QStringLiteral("50"), QStringLiteral("5"), QStringLiteral("2015-03-10"));
    addLine(QStringLiteral("250"), QStringLiteral("1"));
    auto window = openWindow();
    EXPECT_FALSE(window->promotionButton()->isVisibleTo(window.get()));
    window->applyPromotionAtCheckout();
    EXPECT_EQ(window->state().text(F::应付款), "250");
    EXPECT_EQ(column(Col备注), QStringList{""});
}

// A failed read of the promotions is no shop without any: the cashier is told, at opening and at
// the button, and the amount due stays as it was.
TEST_F(PayableOverrideTest, AFailedReadOfThePromotionsIsSaidAsSuch)
{
    const QString failed = QStringLiteral("读取满额促销失败，请检查数据库连接后重试：数据库里缺少程序要用的表或列");
    addLine(QStringLiteral("250"), QStringLiteral("1"));
    auto shown = openWindow();
    ASSERT_TRUE(shown->promotionButton()->isVisibleTo(shown.get()));
    // Renaming the table makes the next read of the promotions fail while the window is still
    // open.
    exec(QStringLiteral("ALTER TABLE [满额促销] RENAME TO [满额促销旧]"));
    script.clear();
    shown->promotionButton()->click();
    // The failure message appears, rather than the click quietly doing nothing as if the shop had
    // no promotion.
    EXPECT_EQ(script.texts(), QStringList{failed});
    EXPECT_EQ(shown->state().text(F::应付款), "250");
    EXPECT_EQ(column(Col备注), QStringList{""});
    shown->closeCheckoutWindow();

    script.clear();
    auto window = openWindow();
    // Opening a new window reads the promotions again, shows the same message and hides the
    // button.
    EXPECT_EQ(script.texts(), QStringList{failed});
    EXPECT_FALSE(window->promotionButton()->isVisibleTo(window.get()));
    EXPECT_EQ(window->state().text(F::应付款), "250");
}

TEST_F(PayableOverrideTest, TypedAmountsMoveTheLinesFromTheirFreshPrices)
{
    addLine(QStringLiteral("60"), QStringLiteral("1"));
    addLine(QStringLiteral("40"), QStringLiteral("1"));
    auto window = openWindow();
    const struct {
        const char *typed;
        QStringList lines;
    } steps[] = {{"90", {"54", "36"}}, {"95", {"57", "38"}}, {"90", {"54", "36"}}, {"105", {"65", "40"}}, {"0", {" 0", " 0"}}};
    for (const auto &s : steps) {
        typePayable(*window, QString::fromUtf8(s.typed));
        EXPECT_EQ(column(Col金额), s.lines) << s.typed;
        EXPECT_EQ(window->state().text(F::实收款), QString::fromUtf8(s.typed));
    }
    // Only numbers go into the box.
    typePayable(*window, QStringLiteral("abc"));
    // Typing letters leaves the previous 0 in place.
    EXPECT_EQ(window->state().text(F::应付款), "0");

    typePayable(*window, QStringLiteral("90"));
    // 优惠 is the cart's 100 minus the 90 due.
    EXPECT_EQ(window->state().text(F::优惠), "10");
    ASSERT_TRUE(window->handleCheckoutKey(Qt::Key_Return));
    ASSERT_TRUE(window->lastResult().written()) << script.texts().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(storedSum(), 90);
}

TEST_F(PayableOverrideTest, InSplitModeTheReceivedAmountStaysTheSplitsSum)
{
    addLine(QStringLiteral("60"), QStringLiteral("1"));
    addLine(QStringLiteral("40"), QStringLiteral("1"));
    auto window = openWindow();
    // F3 switches the window to split payment, where 实收款 is the sum of the split fields and not
    // the amount due.
    ASSERT_TRUE(window->handleCheckoutKey(Qt::Key_F3));
    typeInto(window->field(F::现金), QStringLiteral("50"));
    typePayable(*window, QStringLiteral("90"));
    EXPECT_EQ(column(Col金额), (QStringList{"54", "36"}));
    EXPECT_EQ(window->state().text(F::实收款), "50");
    ASSERT_TRUE(window->handleCheckoutKey(Qt::Key_Return));
    // 50 received against 90 due is refused as underpaid, and nothing is written.
    EXPECT_EQ(window->lastResult().status, SaleStatus::Underpaid);
    typeInto(window->field(F::现金), QStringLiteral("90"));
    ASSERT_TRUE(window->handleCheckoutKey(Qt::Key_Return));
    ASSERT_TRUE(window->lastResult().written()) << script.texts().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(storedSum(), 90);
}

// A card after a promotion reprices the cart and drops the promotion, whose button shows again
// for the member's amount; a promotion after a card is taken off the member's prices.
TEST_F(PayableOverrideTest, PromotionAndCardInEitherOrder)
{
    // The three arguments are 积分模式, 升级模式 and 折上折, as in CutCase::mode, so this test runs in
    // upgrade mode.
    setModes(QStringLiteral("假"), QStringLiteral("真"), QStringLiteral("假"));
    addMember(QStringLiteral("V1"), QStringLiteral("银卡"), QStringLiteral("10"));
    addLine(QStringLiteral("150"), QStringLiteral("1"));
    addLine(QStringLiteral("100"), QStringLiteral("1"));

    auto window = openWindow();
    window->promotionButton()->click();
    ASSERT_EQ(window->state().text(F::应付款), "220");
    paste(*window, QStringLiteral("V1"));
    // The card reprices from the tag prices, 150 and 100 becoming 135 and 90, which is 225. This
    // drops the earlier 30 off and its remarks.
    EXPECT_EQ(window->state().text(F::应付款), "225");
    EXPECT_EQ(column(Col金额), (QStringList{"135", "90"}));
    EXPECT_EQ(column(Col备注), (QStringList{"", ""}));
    EXPECT_TRUE(window->promotionButton()->isVisibleTo(window.get()));
    window->promotionButton()->click();
    // 225 exceeds 200 again, so 30 comes off the member's prices: 135 and 90 scale by 195/225 to
    // 117 and 78, and the card stays on the lines.
    EXPECT_EQ(window->state().text(F::应付款), "195");
    EXPECT_EQ(column(Col金额), (QStringList{"117", "78"}));
    EXPECT_EQ(column(Col会员卡号), (QStringList{"V1", "V1"}));
    ASSERT_TRUE(window->handleCheckoutKey(Qt::Key_Return));
    ASSERT_TRUE(window->lastResult().written()) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(storedLines(), (QStringList{"117|满[200]减[30]", "78|满[200]减[30]"}));
}

TEST_F(PayableOverrideTest, AnOverrideThenACardStartsFromTheMembersPrices)
{
    setModes(QStringLiteral("假"), QStringLiteral("真"), QStringLiteral("假"));
    addMember(QStringLiteral("V1"), QStringLiteral("银卡"), QStringLiteral("10"));
    addLine(QStringLiteral("60"), QStringLiteral("1"));
    addLine(QStringLiteral("40"), QStringLiteral("1"));
    auto window = openWindow();
    typePayable(*window, QStringLiteral("80"));
    ASSERT_EQ(column(Col金额), (QStringList{"48", "32"}));
    paste(*window, QStringLiteral("V1"));
    // The card reprices from 60 and 40 to 54 and 36, which is 90, and does not start from the 48
    // and 32 left by the typed 80.
    EXPECT_EQ(window->state().text(F::应付款), "90");
    EXPECT_EQ(column(Col金额), (QStringList{"54", "36"}));
}

TEST_F(PayableOverrideTest, InPointsModeAnOverrideKeepsTheCardOnTheLines)
{
    setModes(QStringLiteral("真"), QStringLiteral("假"), QStringLiteral("假"));
    addMember(QStringLiteral("V1"), QStringLiteral("银卡"), QStringLiteral("10"));
    addLine(QStringLiteral("60"), QStringLiteral("1"));
    addLine(QStringLiteral("40"), QStringLiteral("1"));
    auto window = openWindow();
    paste(*window, QStringLiteral("V1"));
    // In points mode the card leaves the prices at 60 and 40, so the typed 90 cuts them to 54 and
    // 36 while 会员卡号 stays on each line.
    ASSERT_EQ(window->state().text(F::折扣方案x), "积分模式");
    typePayable(*window, QStringLiteral("90"));
    EXPECT_EQ(column(Col金额), (QStringList{"54", "36"}));
    EXPECT_EQ(column(Col会员卡号), (QStringList{"V1", "V1"}));
    ASSERT_TRUE(window->handleCheckoutKey(Qt::Key_Return));
    ASSERT_TRUE(window->lastResult().written()) << script.texts().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(storedSum(), 90);
}

// The armed override ends with the window: the next checkout opens at the cart's own prices.
TEST_F(PayableOverrideTest, TheOverrideEndsWithTheWindow)
{
    addLine(QStringLiteral("60"), QStringLiteral("1"));
    auto window = openWindow();
    typePayable(*window, QStringLiteral("50"));
    ASSERT_TRUE(window->payableOverride().armed());
    // Cancelling disarms the override and puts the line back at its own 60.
    window->cancelCheckout();
    EXPECT_FALSE(window->payableOverride().armed());
    EXPECT_EQ(column(Col金额), QStringList{"60"});
}

// Whatever the member mode, discount scheme and member tier, a typed amount due and a promotion cut
// the lines from the prices they would have without them: the stored lines add up to the amount due
// and none goes below zero.
struct CutCase {
    const char *mode;          // 积分模式 / 升级模式 / 折上折
    const char16_t *itemDiscount; // 商品折扣
    const char16_t *uniform;   // 统一折扣
    const char16_t *tier;      // the member's 会员类别: one of the shop's, another, none
    bool promotion;            // the promotion button, else 150 typed key by key
};

// Each CutCase runs with the full PayableOverrideTest setup, including the 满100减10 and 满200减30
// rows.
class CutFromFreshPrices : public PayableOverrideTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutFromFreshPrices, StoredLinesAddUpToTheAmountDueAndNoneIsNegative)
{
    const CutCase t = GetParam();
    const QString mode = QString::fromUtf8(t.mode);
    // The "a/b/c" text of the mode is split at '/' into the three switches passed to setModes.
    setModes(mode.section(u'/', 0, 0), mode.section(u'/', 1, 1), mode.section(u'/', 2, 2));
    context.discountScheme.商品折扣 = QString::fromUtf16(t.itemDiscount);
    context.discountScheme.统一折扣 = QString::fromUtf16(t.uniform);
    addMember(QStringLiteral("V1"), QString::fromUtf16(t.tier), QStringLiteral("10"));
    addLine(QStringLiteral("150"), QStringLiteral("0.8"));
    addLine(QStringLiteral("100"), QStringLiteral("0.8"));
    auto window = openWindow();
    paste(*window, QStringLiteral("V1"));
    // A non-zero id shows the card was found, so member pricing has been applied before the amount
    // due is changed.
    ASSERT_EQ(window->state().member.id != 0, true);
    if (t.promotion) {
        ASSERT_TRUE(window->promotionButton()->isVisibleTo(window.get()));
        window->promotionButton()->click();
    } else {
        QLineEdit *box = window->field(F::应付款);
        QTest::mouseClick(box, Qt::LeftButton);
        // Selecting all and sending one key at a time puts each keystroke through the field's own
        // checks before the box reads 150.
        box->selectAll();
        for (const char *key : {"1", "5", "0"})
            QTest::keyClicks(box, QString::fromUtf8(key));
        ASSERT_EQ(window->state().text(F::应付款), "150");
    }
    const QString due = window->state().text(F::应付款);
    ASSERT_GT(textToNumber(due), 0);
    ASSERT_TRUE(window->handleCheckoutKey(Qt::Key_Return));
    ASSERT_TRUE(window->lastResult().written()) << script.texts().join(u'|').toStdString();
    const QStringList stored = storedLines();
    ASSERT_EQ(stored.size(), 2);
    for (const QString &line : stored)
        EXPECT_GE(textToNumber(line.section(u'|', 0, 0)), 0) << stored.join(u' ').toStdString();
    // Rounding to 6 places removes the floating-point error left by adding the parsed line amounts
    // before they are compared with the amount due.
    EXPECT_DOUBLE_EQ(roundTo(storedSum(), 6), textToNumber(due)) << stored.join(u' ').toStdString();
}

std::vector<CutCase> cutCases()
{
    std::vector<CutCase> cases;
    // Four modes, two 商品折扣 values, two 统一折扣 values, three tiers and two ways of changing the
    // amount give 96 cases.
    for (const char *mode : {"假/真/真", "假/真/假", "真/假/假", "假/假/假"})
        for (const char16_t *itemDiscount : {u"真", u"假"})
            for (const char16_t *uniform : {u"", u"0.9"})
                for (const char16_t *tier : {u"银卡", u"钻石卡", u""})
                    for (bool promotion : {false, true})
                        cases.push_back({mode, itemDiscount, uniform, tier, promotion});
    return cases;
}

std::string cutCaseName(const ::testing::TestParamInfo<CutCase> &info)
{
    const CutCase &t = info.param;
    // The mode texts are compared as std::string, so their content is compared rather than their
    // pointers.
    const std::string mode = t.mode == std::string("假/真/真")   ? "DiscountOnDiscount"
                             : t.mode == std::string("假/真/假") ? "Upgrade"
                             : t.mode == std::string("真/假/假") ? "Points"
                                                                 : "NoMode";
    const QString tier = QString::fromUtf16(t.tier);
    // Every dimension maps each of its values to its own suffix, so each of the 96 cases gets a
    // distinct name built only of ASCII letters and underscores.
    return mode + (QString::fromUtf16(t.itemDiscount) == QStringLiteral("真") ? "_ItemDiscount" : "_NoItemDiscount")
           + (QString::fromUtf16(t.uniform).isEmpty() ? "_NoUniform" : "_Uniform")
           + (tier.isEmpty() ? "_NoTier" : tier == QStringLiteral("银卡") ? "_ShopTier" : "_OtherTier")
           + (t.promotion ? "_Promotion" : "_Typed");
}

INSTANTIATE_TEST_SUITE_P(Table, CutFromFreshPrices, ::testing::ValuesIn(cutCases()), cutCaseName);

} // namespace
