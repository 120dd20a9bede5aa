/*
 * Keeps a shop's member tiers (name, discount factor, points threshold) in 会员类别. A shop without
 * rows of its own sees the template rows of shop "---"; its first save copies every shown row in
 * as new rows of its own, and later saves update only the rows it changed. Each save runs in one
 * transaction under a lock and compares three sets: the rows as this workstation read them, as
 * stored now, and as shown in the grid; any mismatch rolls back and asks for a reload. Renaming a
 * tier renames the shop's members of that tier in the same transaction.
 */
#include "members/MemberTierStore.h"

#include "context/AppContext.h"
#include "context/Rights.h"
#include "context/DiscountScheme.h"
#include "context/ShopDatabase.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "platform/NumberText.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace members {

namespace {

const QString kTierTable = QStringLiteral("会员类别");
const QString kMemberTable = QStringLiteral("会员管理");
const QString kShopColumn = QStringLiteral("所属店铺");
const QString kTemplateShop = QStringLiteral("---");

// The lock under which a shop's first save checks for rows of its own and copies the shown rows,
// so that two workstations never copy twice.
constexpr qint64 kMemberTierLock = 0x73686f7074696572; // "shoptier"

// Reads one shop's rows by id ascending, the id written as decimal text; a failed statement gives
// ok false and no rows.
MemberCategoryList readRows(AppContext &context, const QString &shop)
{
    MemberCategoryList list;
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    if (!rs.open(data::buildSelectSql(db.dialect(), kTierTable, data::eq(kShopColumn, shop), true,
                                      QStringLiteral("id ASC"), true)))
        return list;
    list.ok = true;
    for (; !rs.pastLast(); rs.moveNext())
        list.rows.append({QString::number(rs.integer(QStringLiteral("id"))), rs.text(QStringLiteral("会员类别")),
                          rs.text(QStringLiteral("会员折扣")), rs.text(QStringLiteral("累计积分"))});
    return list;
}

// Renames the shop's members of a tier.
bool renameMembers(AppContext &context, const QString &from, const QString &to)
{
    // An empty old name or an unchanged name has nothing to rename and counts as done.
    if (from.isEmpty() || from == to)
        return true;
    data::Connection &db = context.connection();
    // Only members of the current shop are renamed; other shops keep their tier names.
    return db.execute(data::buildUpdateSql(db.dialect(), kMemberTable, data::Pairs{{kTierTable, to}},
                                           data::both(data::eq(kTierTable, from), data::eq(kShopColumn, context.currentShop)),
                                           true));
}

} // namespace

MemberCategoryList loadMemberCategoryRows(AppContext &context)
{
    // A failed read of the shop's own rows is returned as is, with ok false, rather than falling
    // back to the template.
    MemberCategoryList own = readRows(context, context.currentShop);
    if (!own.ok)
        return own;
    // An empty current shop always gets the template rows, even if rows with an empty shop exist.
    if (!own.rows.isEmpty() && !context.currentShop.isEmpty()) {
        own.own = true;
        return own;
    }
    return readRows(context, kTemplateShop);
}

MemberCategoryList reloadMemberCategoryRows(AppContext &context)
{
    // Unlike loadMemberCategoryRows, never falls back to the template: own is true whenever the
    // read succeeded, even with no rows.
    MemberCategoryList own = readRows(context, context.currentShop);
    own.own = own.ok;
    return own;
}

QString normalisedMemberCategoryCell(int column, const QString &text)
{
    // Columns 2 and 3 (factor and threshold) also pass through toHalfWidth before trimming; the
    // other columns are only trimmed.
    if (column == 2 || column == 3)
        return toHalfWidth(text).trimmed();
    return text.trimmed();
}

// Returns the first problem in row order, or "" when every row passes; an empty list passes.
QString memberCategoryRowsProblem(const QList<MemberCategoryRow> &rows)
{
    static const QRegularExpression whole(QStringLiteral("^[0-9]+$"));
    QSet<QString> names;
    for (const MemberCategoryRow &row : rows) {
        if (row.name.trimmed().isEmpty())
            return tiertexts::EmptyName;
        // Duplicates are compared on the untrimmed names, while emptiness is judged on the trimmed
        // name.
        if (names.contains(row.name))
            return QStringLiteral("会员类别『%1』重复，请换一个名称").arg(row.name);
        names.insert(row.name);
        if (!isUsableDiscountFactor(row.factor))
            return tiertexts::BadFactor;
        // The threshold must be one or more ASCII digits only: "", "-1" and "1.5" are all refused.
        if (!whole.match(row.threshold).hasMatch())
            return tiertexts::BadThreshold;
    }
    return {};
}

TierSaveResult saveMemberCategories(AppContext &context, const QList<MemberCategoryRow> &read,
                                    const QList<MemberCategoryRow> &rows)
{
    // The right is checked before the shop and the rows, so a user without it sees only the
    // refusal.
    if (!rights::hasRight(context, rights::SettingsRight))
        return {false, false, false, rights::refusalText(rights::Refusal::Standard)};
    TierSaveResult result;
    if (context.currentShop.isEmpty()) {
        result.message = tiertexts::NoShop;
        return result;
    }
    if (const QString problem = memberCategoryRowsProblem(rows); !problem.isEmpty()) {
        result.message = problem;
        return result;
    }
    data::Connection &db = context.connection();
    const data::Dialect &dialect = db.dialect();
    // Every failure path returns through this helper with the SaveFailed text; nothing is
    // committed then.
    const auto failed = [&result] {
        result.message = tiertexts::SaveFailed;
        return result;
    };

    data::Transaction tx = db.transaction();
    // The lock is held for the transaction, so two first saves of one shop cannot both find no
    // rows and both insert.
    if (!tx.isActive() || !db.holdTransactionLock(kMemberTierLock))
        return failed();
    // Checked again inside the transaction: another workstation may have saved first.
    const MemberCategoryList own = readRows(context, context.currentShop);
    if (!own.ok)
        return failed();
    // With no rows of its own the shop is compared against the template rows, which are the ones
    // the grid was filled from.
    const MemberCategoryList stored = own.rows.isEmpty() ? readRows(context, kTemplateShop) : own;
    if (!stored.ok)
        return failed();
    QHash<QString, MemberCategoryRow> storedRows; // by id, as stored now
    for (const MemberCategoryRow &row : stored.rows)
        storedRows.insert(row.id, row);
    QHash<QString, MemberCategoryRow> readRowsById; // by id, as this workstation read them
    for (const MemberCategoryRow &row : read)
        readRowsById.insert(row.id, row);

    // The rows to write: every shown row for a first save, else the rows this workstation changed.
    QList<MemberCategoryRow> changed;
    QList<MemberCategoryRow> after = stored.rows; // the shop's rows as the save would leave them
    bool stale = false;
    for (const MemberCategoryRow &row : rows) {
        // The grid shows rows that are not (or no longer) the ones to write.
        if (!storedRows.contains(row.id) || !readRowsById.contains(row.id)) {
            stale = true;
            break;
        }
        const MemberCategoryRow &before = readRowsById.value(row.id);
        // A first save writes every shown row, changed or not; later saves write only the rows
        // that differ from what was read.
        if (own.rows.isEmpty() || row != before) {
            // Written only over what this workstation read: another one may have changed the row.
            if (storedRows.value(row.id) != before) {
                stale = true;
                break;
            }
            changed.append(row);
            // after mirrors the shop's rows with this save applied, so the name check below sees
            // both workstations' changes together.
            for (MemberCategoryRow &next : after)
                if (next.id == row.id)
                    next = row;
        }
    }
    // Changes of two workstations that each hold alone but not together (two tiers of one name).
    if (stale || !memberCategoryRowsProblem(after).isEmpty()) {
        tx.rollback();
        result.reload = true;
        result.message = tiertexts::Changed;
        return result;
    }

    for (const MemberCategoryRow &row : changed) {
        // Members are renamed from the stored name before the tier row changes; on a first save
        // that is the template's name.
        if (!renameMembers(context, storedRows.value(row.id).name, row.name))
            return failed();
        const data::Pairs values{{QStringLiteral("会员类别"), row.name},
                                 {QStringLiteral("会员折扣"), row.factor},
                                 {QStringLiteral("累计积分"), row.threshold}};
        bool ok = false;
        // A first save inserts without the template's id, so the shop's rows get new ids of their
        // own.
        if (own.rows.isEmpty()) {
            data::Pairs insert = values;
            insert.append({kShopColumn, context.currentShop});
            ok = db.execute(data::buildInsertSql(dialect, kTierTable, insert));
        } else {
            // The update is bound to both id and shop, so a row of another shop or of the template
            // is never overwritten.
            ok = db.execute(data::buildUpdateSql(dialect, kTierTable, values,
                                                 data::both(data::eq(QStringLiteral("id"), row.id.toLongLong()),
                                                            data::eq(kShopColumn, context.currentShop)),
                                                 true));
        }
        if (!ok)
            return failed();
    }
    if (!tx.commit())
        return failed();
    result.saved = true;
    // copied tells the caller the shop now has rows of its own, whose ids differ from those shown.
    result.copied = own.rows.isEmpty();
    // The tiers are reloaded only after a successful commit.
    loadMemberTiers(context);
    return result;
}

} // namespace members
