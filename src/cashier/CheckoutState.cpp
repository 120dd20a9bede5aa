/*
 * Holds the checkout figures as texts and typing modes in arrays indexed by CheckoutField. setText
 * stores a text, reports it through fieldChanged and then runs the recalculation tied to that
 * field; m_running keeps a handler from re-entering itself while the others still chain (a split
 * part sets 实收款, which sets 找零). Key checks come in two steps: acceptTyping before a key's
 * characters go in, then acceptEdit and acceptSplitPart on the text that results. Every refusal
 * reaches the cashier through say. Free helpers check number texts, count decimals, pay with
 * points and find and match salespersons.
 */
#include "cashier/CheckoutState.h"

#include "cashier/Cart.h"
#include "cashier/LinePrice.h"
#include "context/AppContext.h"
#include "data/Pinyin.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "platform/MessageSeam.h"
#include "platform/NumberText.h"

#include <algorithm>

namespace cashier {

namespace {

// Amounts read back from texts are compared with this margin, so a difference left over from
// floating-point arithmetic is neither refused as negative nor counted as above a bound.
constexpr double kTolerance = 1e-7;

// A difference or sum of amounts as text, without the binary noise of the subtraction
// (100 − 99.9 is 0.1, not 0.09999999999999).
QString amountText(double x)
{
    return numberToText(roundTo(x, 10));
}

using F = CheckoutField;

// The C0 range and DEL: Backspace, Enter, Tab and the like pass every typing check.
bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

} // namespace

// Control characters are skipped before the mode is looked at. So an empty text, or one made only
// of control keys, passes even a ReadOnly box. DigitsOnly and Numbers accept "-" at any position
// here; where it may stand is checked by numberTextAccepted.
bool typingAccepts(TypingMode mode, const QString &typed)
{
    for (const QChar c : typed) {
        if (isControl(c))
            continue;
        switch (mode) {
        case TypingMode::FreeText:
            break;
        case TypingMode::DigitsOnly:
            if (!((c >= u'0' && c <= u'9') || c == u'-'))
                return false;
            break;
        case TypingMode::Numbers:
            if (!((c >= u'0' && c <= u'9') || c == u'-' || c == u'.'))
                return false;
            break;
        case TypingMode::ReadOnly:
            return false;
        }
    }
    return true;
}

// "-" is allowed only at index 0; a later one fails the digit test. Digits after the point are
// counted as i − pointAt. With 2 decimals, "12.345" has its point at 2, and at i = 5 that gives 3
// > 2, so it is refused. "12." passes as a step of typing.
bool numberTextAccepted(const QString &typed, int decimals)
{
    // Full-width digits, sign and point count as their half-width forms, as the number rule reads them.
    const QString text = toHalfWidth(typed);
    int pointAt = -1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'-' && i == 0)
            continue;
        if (c == u'.') {
            if (pointAt >= 0 || decimals <= 0)
                return false;
            pointAt = i;
            continue;
        }
        if (c < u'0' || c > u'9')
            return false;
        if (pointAt >= 0 && i - pointAt > decimals)
            return false;
    }
    return true;
}

QString moneyTypingRefusedText(int decimals)
{
    if (decimals <= 0)
        return QStringLiteral("金额只能输入整数！");
    return QStringLiteral("金额只能输入数字和一个小数点，最多%1位小数！").arg(decimals);
}

// An empty or blank 销售 setting falls back to 2; otherwise saleDecimals reads it.
int moneyDecimals(const ShopSettings &settings)
{
    if (settings.销售.trimmed().isEmpty())
        return 2;
    return saleDecimals(settings);
}

// Counting stops at the first non-digit after the point. "12.50" gives 2. "12." counts 0 digits
// and max raises it to 1.
int decimalsWritten(const QString &amount)
{
    const QString text = toHalfWidth(amount);
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return 0;
    int digits = 0;
    for (qsizetype i = point + 1; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        ++digits;
    return std::max(digits, 1);
}

// The list follows the order of the CheckoutField enumerators; value() gives an empty string for
// an index outside it.
QString checkoutFieldName(CheckoutField field)
{
    static const QStringList names{
        QStringLiteral("应付款"),   QStringLiteral("实收款"),   QStringLiteral("找零"),     QStringLiteral("原价"),
        QStringLiteral("优惠"),     QStringLiteral("现金"),     QStringLiteral("银行"),     QStringLiteral("积分编辑框"),
        QStringLiteral("优惠券"),   QStringLiteral("储值"),     QStringLiteral("会员卡号x"), QStringLiteral("会员储值x"),
        QStringLiteral("会员类别x"), QStringLiteral("会员积分x"), QStringLiteral("折扣方案x"), QStringLiteral("会员折扣x"),
    };
    return names.value(int(field));
}

// Every field starts ReadOnly, then a few are opened. open() sets 应付款 and 实收款 to their checkout
// modes afterwards.
CheckoutState::CheckoutState(Cart &cart) : m_cart(cart)
{
    m_modes.fill(TypingMode::ReadOnly);
    for (F f : {F::应付款, F::实收款, F::会员卡号x})
        m_modes[int(f)] = TypingMode::FreeText;
    m_modes[int(F::找零)] = TypingMode::Numbers;
    for (F f : {F::现金, F::银行, F::优惠券})
        m_modes[int(f)] = TypingMode::Numbers;
}

// The modes are set before the texts so that fieldChanged reports them first. Setting 应付款 already
// recomputes 优惠, but against the old 原价. 原价 has no handler, so 优惠 is recomputed once more after
// it.
void CheckoutState::open(const CartTotals &totals, bool freeDiscount)
{
    m_kind = PaymentKind::Cash;
    setMode(F::应付款, freeDiscount ? TypingMode::Numbers : TypingMode::ReadOnly);
    setMode(F::实收款, TypingMode::Numbers); // an amount from the start: no exponent, no surplus decimals
    setMode(F::储值, TypingMode::ReadOnly);
    member = CheckoutMember{};
    member.payable = totals.amountTotal;
    setText(F::应付款, totals.amountTotal);
    setText(F::实收款, totals.amountTotal);
    setText(F::原价, totals.tagTotal);
    setText(F::优惠, amountText(number(F::原价) - number(F::应付款)));
}

double CheckoutState::number(CheckoutField field) const
{
    return textToNumber(text(field));
}

void CheckoutState::setMode(CheckoutField field, TypingMode mode)
{
    // fieldChanged fires only on a real change of mode.
    if (m_modes[int(field)] == mode)
        return;
    m_modes[int(field)] = mode;
    if (fieldChanged)
        fieldChanged(field);
}

// With moneyDecimals 0 and 应付款 "279.7", the other fields take max(0, min(2, 1)) = 1 decimal. With
// 应付款 "12.345" they take 2.
int CheckoutState::typingDecimals(CheckoutField field) const
{
    if (field == F::应付款)
        return moneyDecimals;
    return std::max(moneyDecimals, std::min(2, decimalsWritten(text(F::应付款))));
}

// With typingDecimals 2 and a field holding "1.234", edits may keep 3 decimals.
int CheckoutState::editDecimals(CheckoutField field) const
{
    return std::max(typingDecimals(field), decimalsWritten(text(field)));
}

// The typing start follows every text set by code, but not the text of the field setTypedText is
// setting. A refused amount can then fall back to what the field held before the cashier began.
// The view is told before the handler's cascade of further changes.
void CheckoutState::setText(CheckoutField field, const QString &text)
{
    m_texts[int(field)] = text;
    if (int(field) != m_typedField)
        m_typingStart[int(field)] = text;
    if (fieldChanged)
        fieldChanged(field);
    runHandler(field);
}

// The previous m_typedField is restored, so a nested call leaves the outer one's marker intact.
void CheckoutState::setTypedText(CheckoutField field, const QString &text)
{
    const int outer = m_typedField;
    m_typedField = int(field);
    setText(field, text);
    m_typedField = outer;
}

void CheckoutState::beginTyping(CheckoutField field)
{
    m_typingStart[int(field)] = m_texts[int(field)];
}

// Fields without a handler return at once. The guard is per handler, not per field. The split
// handler sets 实收款, and that still runs the balance handler. But payByStoredValue setting 储值 to
// "0" does not run itself again, which is why it calls recalcReceivedFromSplit directly.
void CheckoutState::runHandler(CheckoutField field)
{
    Handler handler = HandlerCount;
    switch (field) {
    case F::实收款: handler = HBalance; break;
    case F::现金:
    case F::银行:
    case F::优惠券: handler = HSplit; break;
    case F::储值: handler = HStoredValue; break;
    case F::应付款: handler = HPayable; break;
    case F::会员卡号x: handler = HCard; break;
    default: return;
    }
    if (m_running[handler])
        return;
    m_running[handler] = true;
    switch (handler) {
    case HBalance: computeBalance(); break;
    case HSplit: splitPartChanged(field); break;
    case HStoredValue: payByStoredValue(); break;
    case HPayable:
        // 优惠 is always 原价 less 应付款 as the window shows them, whoever changed the amount due.
        setText(F::优惠, amountText(number(F::原价) - number(F::应付款)));
        if (payableChanged)
            payableChanged();
        break;
    case HCard: if (memberCardChanged) memberCardChanged(); break;
    case HandlerCount: break;
    }
    m_running[handler] = false;
}

// Without a notify callback the text goes to a box with no parent and an empty title.
void CheckoutState::say(const QString &text)
{
    if (notify)
        notify(text);
    else
        MessageSeam::message(nullptr, QString(), text);
}

// The figures are put right before the message, so the cashier reads it over corrected totals.
void CheckoutState::splitPartChanged(CheckoutField field)
{
    if (number(field) < -kTolerance) {
        setText(field, QStringLiteral("0"));
        recalcReceivedFromSplit();
        say(kNegativeRefused);
        if (focusField)
            focusField(field);
        return;
    }
    recalcReceivedFromSplit();
}

void CheckoutState::selectCashPayment()
{
    payInOneKind(PaymentKind::Cash, kPayCash);
}

void CheckoutState::selectCardPayment()
{
    payInOneKind(PaymentKind::Card, kPayCard);
}

// Leaving the split restores the member's stored value and points as read. A stored-value part may
// have lowered 会员储值x. Setting 实收款 to 应付款 runs the balance handler, so 找零 becomes 0.
void CheckoutState::payInOneKind(PaymentKind kind, const QString &payment)
{
    if (m_kind == PaymentKind::Split) {
        // The split is not paid now: the member keeps the stored value and points as read.
        setText(F::会员储值x, member.会员储值);
        setText(F::会员积分x, member.积分);
    }
    m_kind = kind;
    m_cart.setColumnForAll(Col结付, payment);
    setMode(F::实收款, TypingMode::Numbers);
    setText(F::实收款, text(F::应付款));
}

// fieldChanged(现金) is sent even though no text changed, so the view can show the split group. Each
// "0" set on a part runs its handler. Setting 储值 to "0" puts 会员储值x back to the full bound.
void CheckoutState::selectSplitPayment()
{
    m_cart.setColumnForAll(Col结付, kPayOther);
    m_kind = PaymentKind::Split;
    if (fieldChanged)
        fieldChanged(F::现金); // the group's visibility
    setMode(F::实收款, TypingMode::ReadOnly);
    for (F f : {F::实收款, F::现金, F::银行, F::积分编辑框, F::优惠券, F::储值})
        setText(f, QStringLiteral("0"));
}

// Outside a split nothing changes. 积分编辑框 has no handler, so 实收款 is summed once more after all five
// are 0.
void CheckoutState::resetSplitFields()
{
    if (m_kind != PaymentKind::Split)
        return;
    for (F f : {F::现金, F::银行, F::积分编辑框, F::优惠券, F::储值})
        setText(f, QStringLiteral("0"));
    recalcReceivedFromSplit();
}

// 储值 is editable only while the member shows stored value above 0. For example 现金 50, 银行 30 and
// 积分编辑框 10 make 实收款 "90", which then sets 找零.
void CheckoutState::recalcReceivedFromSplit()
{
    setMode(F::实收款, TypingMode::ReadOnly);
    setMode(F::储值, number(F::会员储值x) > kTolerance ? TypingMode::Numbers : TypingMode::ReadOnly);
    const double sum = number(F::现金) + number(F::银行) + number(F::积分编辑框) + number(F::优惠券) + number(F::储值);
    setText(F::实收款, amountText(sum));
}

// The bound is the stored value as read, not as shown, so repeated edits do not compound. With a
// bound of 100, paying 30 shows 70. Paying 120 is refused: the member shows 100 again and 储值
// returns to 0.
void CheckoutState::payByStoredValue()
{
    const double paid = number(F::储值);
    const double bound = textToNumber(member.会员储值);
    if (paid < -kTolerance || paid - bound > kTolerance) {
        setText(F::会员储值x, member.会员储值);
        setText(F::储值, QStringLiteral("0"));
        recalcReceivedFromSplit();
        say(paid < 0 ? kNegativeRefused : kStoredValueTooHigh);
        if (focusField)
            focusField(F::储值);
        return;
    }
    setText(F::会员储值x, amountText(bound - paid));
    recalcReceivedFromSplit();
}

// Only a part that is raised is checked against the due, because the comparison is with the
// field's current text. With 应付款 100 and 银行 60, raising 优惠券 to 50 makes 110 other than cash, and
// it is refused. 积分编辑框 counts in the sum but is not itself checked here.
bool CheckoutState::acceptSplitPart(CheckoutField field, const QString &after)
{
    if (field != F::现金 && field != F::银行 && field != F::优惠券 && field != F::储值)
        return true;
    const double part = textToNumber(after);
    QString refusal;
    if (part < -kTolerance) {
        refusal = kNegativeRefused;
    } else if (field != F::现金 && part > number(field)) {
        double nonCash = part;
        for (F other : {F::银行, F::积分编辑框, F::优惠券, F::储值})
            if (other != field)
                nonCash += number(other);
        if (nonCash - number(F::应付款) > kTolerance)
            refusal = kNonCashAboveDue;
    }
    if (refusal.isEmpty())
        return true;
    // The field shows its last accepted text again before the cashier reads why.
    if (fieldChanged)
        fieldChanged(field);
    say(refusal);
    return false;
}

// The qint64 conversion drops any fraction, and a result of 0 or less gives 0.
qint64 CheckoutState::dueLeftForPoints() const
{
    const double left = number(F::应付款) - number(F::现金) - number(F::银行) - number(F::优惠券) - number(F::储值);
    return left > 0 ? qint64(roundTo(left, 6)) : 0; // whole money, rounded down
}

// A positive result means money is still owed; a negative one is change. 应付款 100 with 实收款 120
// gives "-20".
void CheckoutState::computeBalance()
{
    setText(F::找零, amountText(number(F::应付款) - number(F::实收款)));
}

// A "-" in an editable 应付款 is refused, a full-width one too after toHalfWidth. For Numbers fields,
// the text the field would hold is built by replacing the selection with the printable characters.
// With "12.3", the cursor at 4 and 2 decimals, typing "4" gives "12.34", which passes; a further
// "5" is refused. The check allows editDecimals, but the message quotes typingDecimals.
bool CheckoutState::acceptTyping(CheckoutField field, const QString &before, int from, int length,
                                 const QString &typed)
{
    const TypingMode typingMode = mode(field);
    if (field == F::应付款 && typingMode != TypingMode::ReadOnly && toHalfWidth(typed).contains(u'-')) {
        say(kNegativePayableRefused);
        return false;
    }
    if (typingMode != TypingMode::Numbers)
        return typingAccepts(typingMode, typed);
    QString printable;
    for (const QChar c : typed)
        if (!isControl(c))
            printable += c;
    if (printable.isEmpty())
        return true;
    QString after = before;
    after.replace(from, length, printable);
    if (numberTextAccepted(after, editDecimals(field)))
        return true;
    say(moneyTypingRefusedText(typingDecimals(field)));
    return false;
}

// A malformed text only makes the view show the stored text again. Beyond the ceiling, after typed
// keys, the start text is set back through setText, so the dependent figures follow it. The field
// is then focused with its whole text selected.
bool CheckoutState::acceptEdit(CheckoutField field, const QString &after, bool typedKey)
{
    if (mode(field) != TypingMode::Numbers)
        return true;
    if (field == F::应付款 && toHalfWidth(after).contains(u'-')) {
        // The amount due is never below 0: a pasted or dropped negative amount is refused too.
        if (fieldChanged)
            fieldChanged(field);
        say(kNegativePayableRefused);
        return false;
    }
    const bool wellFormed = numberTextAccepted(after, editDecimals(field));
    if (wellFormed && moneyWithinCeiling(after))
        return true;
    // The field shows its last accepted text again before the cashier reads why; after typed keys
    // beyond what money can hold, the text it held before the typing began, with the figures that
    // follow from it. That text is wholly selected, so that the amount typed next replaces it.
    if (wellFormed && typedKey && m_typingStart[int(field)] != m_texts[int(field)])
        setText(field, m_typingStart[int(field)]);
    else if (fieldChanged)
        fieldChanged(field);
    say(wellFormed ? moneyCeilingText() : moneyTypingRefusedText(typingDecimals(field)));
    if (wellFormed && focusField)
        focusField(field);
    return false;
}

void CheckoutState::setSalesperson(const QString &name)
{
    m_cart.salesperson = name;
    m_cart.setColumnForAll(Col导购员, name);
}

// 找零 and 积分编辑框 are passed on as they are, without the half-width conversion. The member figures
// other than the card are always passed.
SaleRequest CheckoutState::saleRequest() const
{
    SaleRequest r;
    // Amounts typed with full-width digits are handed over in their half-width form.
    r.payable = toHalfWidth(text(F::应付款));
    r.received = toHalfWidth(text(F::实收款));
    r.change = text(F::找零);
    r.split = m_kind == PaymentKind::Split;
    r.splitFields = {toHalfWidth(text(F::现金)), toHalfWidth(text(F::银行)), text(F::积分编辑框),
                     toHalfWidth(text(F::优惠券)), toHalfWidth(text(F::储值))};
    // Only a card the lookup found names a member: a typed card that matches nobody is no member.
    if (member.id != 0)
        r.member.会员卡号 = text(F::会员卡号x);
    r.member.会员类别 = text(F::会员类别x);
    r.member.会员积分 = text(F::会员积分x);
    r.member.会员储值 = text(F::会员储值x);
    r.member.积分AsRead = member.积分;
    r.member.消费金额AsRead = member.消费金额;
    r.member.储值AsRead = member.会员储值;
    r.member.id = member.id;
    return r;
}

// With 抵扣值 "100", 2550 points and atMost 20: 25 units are possible, 20 are paid, and 550 points
// are left. A negative atMost pays nothing.
PointsPayment pointsPayment(qint64 points, const ShopSettings &settings, qint64 atMost)
{
    const qint64 perUnit = textToInteger(settings.抵扣值);
    if (perUnit <= 0 || points <= 0)
        return PointsPayment{0, points};
    const qint64 money = qMin(points / perUnit, qMax<qint64>(atMost, 0));
    return PointsPayment{money, points - money * perUnit};
}

// Reads 帐号管理 rows whose 所属店铺 equals the current shop, ordered by id. A failed open gives nullopt
// rather than an empty list.
std::optional<QStringList> salespersonNames(AppContext &context)
{
    data::Connection &connection = context.connection();
    data::RecordSet rs(connection);
    QStringList names;
    if (!rs.open(data::buildSelectSql(connection.dialect(), QStringLiteral("帐号管理"),
                                      data::eq(QStringLiteral("所属店铺"), context.currentShop), true,
                                      QStringLiteral("id ASC"), true)))
        return std::nullopt;
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
        names << rs.text(QStringLiteral("姓名"));
    return names;
}

// Both the typed text and the initials are lowered before the match. An empty text is contained in
// every name, so all names match; a single name is then picked at once.
SalespersonChoice matchSalespersons(const QStringList &names, const QString &typed)
{
    SalespersonChoice choice;
    const QString key = typed.toLower();
    for (const QString &name : names) {
        if (data::toPinyinInitials(name).toLower().contains(key))
            choice.items << name;
    }
    if (choice.items.size() == 1)
        choice.picked = choice.items.first();
    else if (choice.items.size() > 1)
        choice.showList = true;
    return choice;
}

} // namespace cashier
