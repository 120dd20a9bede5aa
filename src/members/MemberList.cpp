/*
 * Runs the member page's queries against 会员管理 and turns their record sets into MemberRow values,
 * list cells and SMS batches. Every read goes through query or cardInScope, and both carry the
 * sharing scope from memberScope, so without 会员共享 a shop sees only its own members. Header sorts
 * keep their direction in the caller's MemberSortToggles, which each sorting click flips. Adding a
 * member checks the card once before and once more inside a transaction that holds kNewMemberLock.
 * It then writes the member row and its log row, and commits only when both succeeded.
 */
#include "members/MemberList.h"

#include "context/AppContext.h"
#include "context/OperationLog.h"
#include "context/Rights.h"
#include "context/Today.h"
#include "data/FailureText.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <iterator>

namespace members {

namespace {

// addMember takes this key after opening its transaction, before it checks the card a second time
// and inserts the row.
constexpr qint64 kNewMemberLock = 0x73686f706d656d62; // "shopmemb"

const QString kShopColumn = QStringLiteral("所属店铺");
const QString kCardColumn = QStringLiteral("会员卡号");

// Every search condition is combined with the scope, so no search reaches beyond the shops the
// sharing rule allows.
data::Sql withScope(const AppContext &context, const data::Sql &condition)
{
    return data::both(condition, memberScope(context));
}

MemberRows query(AppContext &context, const data::Sql &where, const QString &order)
{
    MemberRows result;
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    // The where flag is set only when there is a condition, so the shared scope, an empty Sql,
    // selects the whole table.
    result.ok = rs.open(data::buildSelectSql(db.dialect(), kMemberTable, where, !where.isEmpty(), order, true));
    // On failure rows stays empty and error holds the record set's reason, which
    // MemberPage::showSearchResult shows as the read-failed text.
    if (result.ok)
        result.rows = memberRowsOf(rs);
    else
        result.error = rs.lastError();
    return result;
}

// Whether the card exists in the scope; nothing when the lookup failed.
std::optional<bool> cardInScope(AppContext &context, const QString &card)
{
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    if (!rs.open(data::buildSelectSql(db.dialect(), kMemberTable, withScope(context, data::eq(kCardColumn, card)), true,
                                      QStringLiteral("id ASC"), true)))
        return std::nullopt;
    // A match is by equality on the card, unlike the card search, which matches any card that
    // contains the text.
    return rs.rowCount() > 0;
}

QString duplicateCardText(const QString &card)
{
    // The refusal addMember gives; newCardTakenMessage words its own text without 重复.
    return QStringLiteral("卡号『") + card + QStringLiteral("』已存在，不能重复添加");
}

} // namespace

QList<MemberRow> memberRowsOf(data::RecordSet &rs)
{
    QList<MemberRow> rows;
    // Each column is looked up once; every row is read by position.
    const QList<int> p = rs.positions({QStringLiteral("ID"), kCardColumn, QStringLiteral("会员姓名"),
                                       QStringLiteral("会员类别"), QStringLiteral("手机"), QStringLiteral("消费金额"),
                                       QStringLiteral("积分"), QStringLiteral("会员储值"), QStringLiteral("开卡日期"),
                                       QStringLiteral("最近消费"), QStringLiteral("本年生日"), QStringLiteral("办理人"),
                                       QStringLiteral("备注")});
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        MemberRow r;
        // ID is read as an integer and written back as plain decimal text; every other column is
        // taken as the stored text.
        r.id = QString::number(rs.integer(p.at(0)));
        // The entries follow the order of p after ID, so entry i is read from position i + 1; a
        // new column must be added at the same place in both lists.
        QString *fields[] = {&r.card,     &r.name,         &r.tier,     &r.mobile,       &r.spend,  &r.points,
                             &r.stored,   &r.openedOn,     &r.lastPurchase, &r.birthday, &r.operatorName, &r.remark};
        for (int i = 0; i < int(std::size(fields)); ++i)
            *fields[i] = rs.text(p.at(i + 1));
        rows.append(r);
    }
    return rows;
}

QList<QPair<QString, int>> memberListColumns()
{
    // Some titles differ from the column names (手    机, 会员预存, 农历生日, 操作员). The order must match
    // memberCells and the cell numbers MemberPage uses: 0 id, 6 points, 7 stored value, 10
    // birthday, 12 remark.
    return {{QStringLiteral("ID"), 60},         {QStringLiteral("会员卡号"), 80}, {QStringLiteral("会员姓名"), 80},
            {QStringLiteral("会员类别"), 80},   {QStringLiteral("手    机"), 100}, {QStringLiteral("消费金额"), 90},
            {QStringLiteral("积    分"), 70},   {QStringLiteral("会员预存"), 70}, {QStringLiteral("开卡日期"), 90},
            {QStringLiteral("最近消费"), 90},   {QStringLiteral("农历生日"), 70}, {QStringLiteral("操作员"), 70},
            {QStringLiteral("备注"), 140}};
}

QStringList memberCells(const MemberRow &r)
{
    return {r.id,       r.card,         r.name,     r.tier,     r.mobile,       r.spend,   r.points,
            r.stored,   r.openedOn,     r.lastPurchase, r.birthday, r.operatorName, r.remark};
}

void SmsNumbers::add(const QString &mobile)
{
    if (mobile.isEmpty())
        return;
    ++count;
    // The 2001st number and every later one raise count only, which keeps the batch index from
    // going below 0.
    if (count > 2000)
        return; // counted, in no batch
    // count is 1-based here. Number 1 goes to batch 9 - 0/200 = 9, number 200 to 9 - 199/200 = 9,
    // number 201 to 9 - 1 = 8, and number 2000 to 9 - 9 = 0. Batch 10 is never written.
    batches[9 - (count - 1) / 200] += mobile + u',';
}

SmsNumbers smsNumbersOf(const QList<MemberRow> &rows)
{
    SmsNumbers numbers;
    for (const MemberRow &r : rows)
        numbers.add(r.mobile);
    return numbers;
}

data::Sql memberScope(const AppContext &context)
{
    // An empty Sql adds no condition, so every shop's members are in scope.
    if (isFlagOn(context.shopSettings.会员共享))
        return {};
    return data::eq(kShopColumn, context.currentShop);
}


MemberRows listMembers(AppContext &context, const QString &order)
{
    return query(context, memberScope(context), order);
}

MemberRows searchMembers(AppContext &context, MemberSearch field, const QString &text)
{
    const data::Dialect &d = context.connection().dialect();
    data::Sql condition;
    switch (field) {
    // Card, mobile and name use the dialect's contains, so an empty text matches every row of the
    // scope. The tier uses equality.
    case MemberSearch::CardNo: condition = d.contains(kCardColumn, text); break;
    case MemberSearch::Phone: condition = d.contains(QStringLiteral("手机"), text); break;
    case MemberSearch::Name: condition = d.contains(QStringLiteral("会员姓名"), text); break;
    case MemberSearch::Tier: condition = data::eq(QStringLiteral("会员类别"), text); break;
    }
    // Search results always come in id order, whatever header sort was shown before.
    return query(context, withScope(context, condition), QStringLiteral("id ASC"));
}

std::optional<QString> memberSortOrder(const data::Dialect &dialect, MemberSortToggles &sort, int column)
{
    QString key;
    int toggle = 1;
    switch (column) {
    // Columns 3, 6 and 7 share toggle 1 and only column 5 has toggle 0. A click on 积分 after an
    // ascending 会员类别 therefore sorts 积分 descending.
    case 3: key = QStringLiteral("会员类别"); break;
    case 5: key = dialect.asNumber(QStringLiteral("消费金额")); toggle = 0; break;
    case 6: key = dialect.asNumber(QStringLiteral("积分")); break;
    case 7: key = dialect.asNumber(QStringLiteral("会员储值")); break;
    default: return std::nullopt;
    }
    // The toggle is read, then flipped: "" gives ASC and becomes "1", and "1" gives DESC and
    // becomes "". For example, column 6 with toggle 1 empty returns asNumber(积分) ASC, id ASC.
    QString &state = sort.toggles[toggle];
    const bool ascending = state.isEmpty();
    state = ascending ? QStringLiteral("1") : QString();
    const QString direction = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    // id in the same direction breaks ties, so members with equal keys always come out in the same
    // order.
    return key + direction + QStringLiteral(", id") + direction;
}

MemberResult updateMember(AppContext &context, const QString &selectedId, const QString &selectedCard,
                          const MemberForm &form)
{
    MemberResult result;
    const std::optional<qint64> id = data::idOf(selectedId);
    // Without an id the clerk is told no member is selected, and nothing is written.
    if (!id) {
        result.message = kNoMemberSelected;
        return result;
    }
    if (selectedCard != form.card)
        return result; // the form shows another card: the selected member is not edited
    data::Connection &db = context.connection();
    // Only these four columns are written; card, tier, spend, points and stored value keep their
    // stored values whatever the form shows.
    const data::Pairs assignments = {{QStringLiteral("会员姓名"), form.name},
                                     {QStringLiteral("手机"), form.mobile},
                                     {QStringLiteral("本年生日"), form.birthday},
                                     {QStringLiteral("备注"), form.remark}};
    // A statement that changed no row counts as a failure too, for example when the row no longer
    // exists.
    if (!db.execute(data::buildUpdateSql(db.dialect(), kMemberTable, assignments, data::eq(QStringLiteral("id"), *id), true))
        || db.numRowsAffected() <= 0) {
        result.message = kMemberUpdateFailed;
        return result;
    }
    result.changed = true;
    result.message = kMemberUpdated;
    return result;
}

bool memberCardExists(AppContext &context, const QString &card)
{
    // A failed lookup reads as false, so a caller cannot tell it from a free card;
    // newCardTakenMessage keeps the two cases apart.
    return cardInScope(context, card).value_or(false);
}

QString newCardTakenMessage(AppContext &context, const QString &typedCard, const QString &selectedCard,
                            bool *readFailed)
{
    // The flag is cleared first, so it is true only on the return of a failed lookup.
    if (readFailed)
        *readFailed = false;
    // An empty box, or the card of the selected member, is not looked up and gives no text.
    if (typedCard.isEmpty() || typedCard == selectedCard)
        return {};
    const std::optional<bool> taken = cardInScope(context, typedCard);
    if (!taken) {
        if (readFailed)
            *readFailed = true;
        return data::readFailedText(QStringLiteral("会员卡号"), context.connection());
    }
    if (!*taken)
        return {};
    return QStringLiteral("卡号『") + typedCard + QStringLiteral("』已存在，不能添加");
}

std::optional<QString> parseWholeCount(const QString &typed)
{
    // Full-width digits are made half-width and the text is trimmed before the check, so "０１２"
    // passes.
    const QString text = toHalfWidth(typed).trimmed();
    if (text.isEmpty())
        return QStringLiteral("0");
    // Only 0-9 pass, so a sign, a decimal point or an inner space is refused.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // toLongLong fails on a value beyond qint64, and that value is refused too.
    if (!ok)
        return std::nullopt;
    // The number is rendered again, so leading zeros are dropped: "012" becomes "12".
    return QString::number(value);
}

MemberResult addMember(AppContext &context, const MemberForm &form)
{
    MemberResult result;
    if (!rights::hasRight(context, QStringLiteral("添加会员"))) {
        result.message = rights::refusalText(rights::Refusal::Standard);
        return result;
    }
    // A failed lookup refuses the add instead of risking a duplicate card.
    const std::optional<bool> taken = cardInScope(context, form.card);
    if (!taken) {
        result.message = kMemberAddFailed;
        return result;
    }
    if (*taken) {
        result.message = duplicateCardText(form.card);
        return result;
    }
    // A whole number with more digits than the ceiling is told so, not as "no whole number".
    const auto beyondCeiling = [](const QString &typed) {
        const QString text = toHalfWidth(typed).trimmed();
        // moneyWithinCeiling decides the length. The all-digit test sends text such as "12a" on to
        // the not-whole message instead.
        return !moneyWithinCeiling(text) && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (beyondCeiling(form.spend) || beyondCeiling(form.points)) {
        // Spending is tested first, so when both entries are too long the money ceiling text is
        // shown.
        result.message = beyondCeiling(form.spend) ? moneyCeilingText() : pointsCeilingText();
        return result;
    }
    const std::optional<QString> spend = parseWholeCount(form.spend);
    if (!spend) {
        result.message = kSpendNotWhole;
        return result;
    }
    const std::optional<QString> points = parseWholeCount(form.points);
    if (!points) {
        result.message = kPointsNotWhole;
        return result;
    }

    data::Connection &db = context.connection();
    const QString openedOn = datingNow(context).dateText();
    data::Transaction tx = db.transaction();
    // ok carries each step's success. The first failure skips the remaining steps and ends in the
    // rollback below.
    bool ok = tx.isActive() && db.holdTransactionLock(kNewMemberLock);
    // Checked again under the lock: another workstation may have added the card meanwhile.
    std::optional<bool> takenNow;
    if (ok) {
        takenNow = cardInScope(context, form.card);
        ok = takenNow.has_value();
    }
    // A card added by another workstation since the first check is refused here, and nothing is
    // written.
    if (ok && *takenNow) {
        tx.rollback();
        result.message = duplicateCardText(form.card);
        return result;
    }
    if (ok) {
        // A new member starts with 会员储值 "0", an empty 最近消费 and the current user as 办理人. The row
        // belongs to the current shop even while members are shared.
        const data::Pairs row = {{kCardColumn, form.card},
                                 {QStringLiteral("会员姓名"), form.name},
                                 {QStringLiteral("会员类别"), form.tier},
                                 {QStringLiteral("手机"), form.mobile},
                                 {QStringLiteral("消费金额"), *spend},
                                 {QStringLiteral("积分"), *points},
                                 {QStringLiteral("本年生日"), form.birthday},
                                 {QStringLiteral("备注"), form.remark},
                                 {QStringLiteral("开卡日期"), openedOn},
                                 {QStringLiteral("最近消费"), QString()},
                                 {QStringLiteral("办理人"), context.currentUserName},
                                 {QStringLiteral("会员储值"), QStringLiteral("0")},
                                 {kShopColumn, context.currentShop}};
        ok = db.execute(data::buildInsertSql(db.dialect(), kMemberTable, row));
    }
    if (ok) {
        const QString gap = QStringLiteral("  ");
        // The log row records the parsed spend and points, such as "12" for "０１２", separated by
        // two spaces.
        ok = oplog::writeLogRow(context, QStringLiteral("会员管理--添加会员!") + gap + form.card + gap + form.name + gap
                                             + form.tier + gap + *spend + gap + *points);
    }
    if (ok)
        ok = tx.commit();
    if (!ok) {
        // Rollback runs only while the transaction is still active.
        if (tx.isActive())
            tx.rollback();
        result.message = kMemberAddFailed;
        return result;
    }
    // The message stays empty on success; MemberPage reloads the list instead of showing text.
    result.changed = true;
    return result;
}

} // namespace members
