/*
 * Builds the queries and list lines for the shop's return records, steps the filter button, and
 * settles or remarks a return row. Every statement is limited to the current shop, so an id of
 * another shop matches no row. settleReturnRecord runs settleOnce under RaceRetry. settleOnce
 * deletes the return row first, treats a missing row as already settled, and may add one unit to
 * the matching stock row. It then writes the log row and commits. The window turns outcomes into
 * text with settleMessage.
 */
#include "reports/ReturnRecords.h"

#include "context/AppContext.h"
#include "context/OperationLog.h"
#include "context/Rights.h"
#include "data/RaceRetry.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "platform/MessageSeam.h"
#include "reports/ReturnsWindow.h"

namespace reports {

namespace {

const QString kReturnsTable = QStringLiteral("退货管理");
const QString kStockTable = QStringLiteral("采购入库");

data::Sql rowOfShop(AppContext &context, qint64 id)
{
    // Both the id and the shop must match, so a row of another shop is never deleted or changed.
    return data::both(data::eq(QStringLiteral("id"), id), data::eq(QStringLiteral("所属店铺"), context.currentShop));
}

} // namespace

data::Sql returnRecordsSql(AppContext &context, ReturnFilter filter)
{
    data::Sql where = data::eq(QStringLiteral("所属店铺"), context.currentShop);
    // ReturnFilter::All adds no condition beyond the shop.
    if (filter == ReturnFilter::Damaged)
        where = data::both(where, data::eq(QStringLiteral("商品情况"), DamagedCondition));
    else if (filter == ReturnFilter::Undamaged)
        where = data::both(where, data::eq(QStringLiteral("商品情况"), UndamagedCondition));
    return data::buildSelectSql(context.connection().dialect(), kReturnsTable, where, true, QStringLiteral("id asc"), true);
}

ReturnListRows returnListRows(data::RecordSet &rs)
{
    ReturnListRows rows;
    QStringList columns{QStringLiteral("ID")};
    for (const char16_t *column : {u"供货来源", u"商品名称", u"分类", u"款号", u"颜色", u"尺码", u"单位", u"成本价",
                                   u"销售金额", u"销售日期", u"退货日期", u"商品情况", u"备注"})
        columns << QString::fromUtf16(column);
    // Positions follow the order of columns, so p.at(0) is the ID and the cells come out in the
    // list's column order, with 商品情况 at index 12.
    const QList<int> p = rs.positions(columns);
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        ReturnListLine line;
        // The ID is read as an integer and stored as text, which idOf parses again when the row is
        // settled or remarked.
        line.cells << QString::number(rs.integer(p.at(0)));
        for (int c = 1; c < p.size(); ++c)
            line.cells << rs.text(p.at(c));
        const QString &condition = line.cells.at(12);
        // Any condition text other than the two known ones gets no colour and is not counted as
        // damaged.
        if (condition == DamagedCondition) {
            ++rows.damaged;
            line.colour = DamagedColour;
        } else if (condition == UndamagedCondition) {
            line.colour = UndamagedColour;
        }
        rows.lines << line;
    }
    return rows;
}

ReturnFilterStep returnFilterStep(const QString &caption)
{
    // The captions cycle: 只显示有损库存 applies Damaged and shows 只显示无损库存 next, which applies Undamaged
    // and shows 显示全部, which applies All and leads back to the first.
    if (caption == ShowUndamagedCaption)
        return {ReturnFilter::Undamaged, ShowAllCaption};
    if (caption == ShowAllCaption)
        return {ReturnFilter::All, ShowDamagedCaption};
    return {ReturnFilter::Damaged, ShowUndamagedCaption};
}

ReturnRecord returnRecordOfCells(const QStringList &cells)
{
    ReturnRecord r;
    // value() gives an empty string for a missing index, so a short row yields empty fields. The
    // settling does not carry cells 8 to 11 or 13.
    r.id = cells.value(0);
    r.供货来源 = cells.value(1);
    r.商品名称 = cells.value(2);
    r.分类 = cells.value(3);
    r.款号 = cells.value(4);
    r.颜色 = cells.value(5);
    r.尺码 = cells.value(6);
    r.单位 = cells.value(7);
    r.商品情况 = cells.value(12);
    return r;
}

bool isDamaged(const ReturnRecord &record)
{
    return record.商品情况 == DamagedCondition;
}

QString settleLogText(const ReturnRecord &record)
{
    return (isDamaged(record) ? returnrecordtexts::DamagedLog : returnrecordtexts::UndamagedLog)
           + QStringList{record.供货来源, record.商品名称, record.分类, record.款号, record.颜色, record.尺码, record.单位}.join(
               QStringLiteral("  "));
}

namespace {

// One try of the settling, in one transaction.
SettleOutcome settleOnce(AppContext &context, const ReturnRecord &record, qint64 id, bool restock)
{
    data::Connection &db = context.connection();
    const data::Dialect &dialect = db.dialect();
    // Every early return below comes before commit, so nothing of this try is committed.
    data::Transaction tx = db.transaction();
    if (!tx.isActive())
        return SettleOutcome::Failed;

    // The return row first (context/RowOrder.h): settled meanwhile on another workstation, it is
    // gone and nothing is written, so the unit never goes into stock twice.
    data::Sql remove(QStringLiteral("DELETE FROM ") + dialect.quoteTable(kReturnsTable) + QStringLiteral(" WHERE "));
    remove += rowOfShop(context, id);
    if (!db.execute(remove))
        return SettleOutcome::Failed;
    // Zero rows means the row was settled elsewhere already; the stock is not touched then.
    if (db.numRowsAffected() != 1)
        return SettleOutcome::Gone;

    if (restock) {
        data::Sql match = data::eq(QStringLiteral("所属店铺"), context.currentShop);
        const std::pair<const char16_t *, const QString *> keys[] = {
            {u"款号", &record.款号}, {u"颜色", &record.颜色}, {u"尺码", &record.尺码}, {u"供货来源", &record.供货来源}};
        for (const auto &[column, value] : keys)
            match = data::both(match, data::eq(QString::fromUtf16(column), *value));
        data::RecordSet stock(db);
        // Ordered by id ascending, so the id read below is that of the lowest-id matching stock
        // row.
        if (!stock.open(data::buildSelectSql(dialect, kStockTable, match, true, QStringLiteral("id ASC"), true)))
            return SettleOutcome::Failed;
        if (stock.rowCount() <= 0)
            return SettleOutcome::NoStockRow;
        // The increment expression takes 1 as its parameter; exactly one row must change, or the
        // try fails.
        const data::Sql oneMore(dialect.increment(QStringLiteral("数量")), {1});
        if (!db.execute(data::buildUpdateSql(dialect, kStockTable, oneMore,
                                             data::eq(QStringLiteral("id"), stock.integer(QStringLiteral("id"))), true))
            || db.numRowsAffected() != 1)
            return SettleOutcome::Failed;
    }

    // The log row is written in the same transaction, so it is committed together with the
    // deletion and any restock, or not at all.
    if (!oplog::writeLogRow(context, settleLogText(record)))
        return SettleOutcome::Failed;
    if (!tx.commit())
        return SettleOutcome::Failed;
    if (restock)
        return SettleOutcome::Restocked;
    return isDamaged(record) ? SettleOutcome::DeletedDamaged : SettleOutcome::DeletedUndamaged;
}

} // namespace

SettleOutcome settleReturnRecord(AppContext &context, const ReturnRecord &record, bool restock)
{
    const std::optional<qint64> id = data::idOf(record.id);
    // An id cell that does not parse counts as a row that is no longer there.
    if (!id)
        return SettleOutcome::Gone;
    // A settling that lost a race to another workstation runs again whole.
    data::RaceRetry retry(context.connection());
    // Restock is honoured only for damaged rows; an undamaged row is only deleted.
    const SettleOutcome outcome = retry.run([&] { return settleOnce(context, record, *id, restock && isDamaged(record)); });
    // When the race is lost at every try, the result is Contended, whatever the last try returned.
    return retry.lost() ? SettleOutcome::Contended : outcome;
}

QString settleMessage(SettleOutcome outcome)
{
    using namespace returnrecordtexts;
    switch (outcome) {
    case SettleOutcome::Restocked: return Restocked;
    case SettleOutcome::DeletedDamaged: return DeletedDamaged;
    case SettleOutcome::DeletedUndamaged: return DeletedUndamaged;
    case SettleOutcome::NoStockRow: return NoStockRow;
    case SettleOutcome::Gone: return Gone;
    case SettleOutcome::Contended: return data::lostRaceText();
    case SettleOutcome::Failed: break;
    }
    // Failed and any value the switch does not name fall through to the Failed text.
    return Failed;
}

RemarkOutcome setReturnRemark(AppContext &context, const QString &id, const QString &remark)
{
    const std::optional<qint64> rowId = data::idOf(id);
    if (!rowId)
        return RemarkOutcome::Gone;
    data::Connection &db = context.connection();
    if (!db.execute(data::buildUpdateSql(db.dialect(), kReturnsTable, data::Pairs{{QStringLiteral("备注"), remark}},
                                         rowOfShop(context, *rowId), true)))
        return RemarkOutcome::Failed;
    // No affected row means the row is gone or belongs to another shop.
    return db.numRowsAffected() == 1 ? RemarkOutcome::Saved : RemarkOutcome::Gone;
}

void openReturnsWindow(AppContext &context, QWidget *parent)
{
    if (!rights::checkRight(context, QStringLiteral("退货管理"), parent, rights::Refusal::NoExclamation))
        return;
    ReturnsWindow window(context, parent);
    // Unlike the purchase report window, this one runs modally and lives on the stack until it is
    // closed.
    MessageSeam::exec(&window);
}

} // namespace reports
