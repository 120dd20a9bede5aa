/*
 * Queries and writes the purchase report table of the current shop: selections by day, month or
 * remark, list lines with a total row, and generation of a day's report from the purchase stock
 * table. Generation runs inside one transaction that holds a lock keyed by shop and day. It stops
 * when the day already has report rows, groups the day's non-zero stock rows by supplier, and
 * inserts one report row per supplier. It then writes a log row and commits. A failing step
 * returns before the commit, and the status is left as the result was constructed.
 */
#include "reports/PurchaseReport.h"

#include "context/AppContext.h"
#include "context/OperationLog.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "lists/ExcelExport.h"
#include "platform/NumberText.h"

#include <QCryptographicHash>
#include <QHash>
#include <QtEndian>

namespace reports {

namespace {

const QString kTable = QStringLiteral("采购报表");
const QString kStockTable = QStringLiteral("采购入库");

// Texts are stored as texts, never as NULL.
QString stored(const QString &text)
{
    // A null text becomes an empty text, so comparisons and inserts never meet NULL; a non-null
    // empty text is kept.
    return text.isNull() ? QStringLiteral("") : text;
}

data::Sql ofShop(const AppContext &context)
{
    return data::eq(QStringLiteral("所属店铺"), stored(context.currentShop));
}

data::Sql monthCondition(AppContext &context, const QString &year, const QString &month)
{
    // Year "2015" and month "03" give "%2015-03-%" against 采购日期, combined with the shop condition.
    return data::both(ofShop(context), context.connection().dialect().like(QStringLiteral("采购日期"),
                                                                           u'%' + year + u'-' + month + QStringLiteral("-%")));
}

data::Sql select(AppContext &context, const data::Sql &where, const QString &order)
{
    return data::buildSelectSql(context.connection().dialect(), kTable, where, true, order, true);
}

// Day order, with id breaking ties, so rows of one day keep their insertion order.
const QString kByDay = QStringLiteral("采购日期 ASC, id ASC");

// The lock that serialises the generations of one shop and day (a different shop or day never waits).
qint64 generationLockKey(const QString &shop, const QString &dayText)
{
    // SHA-1 of "采购报表|shop|day" in UTF-8; its first eight bytes read big-endian form the lock key,
    // so the same shop and day always give the same key.
    const QByteArray digest = QCryptographicHash::hash((QStringLiteral("采购报表|") + shop + u'|' + dayText).toUtf8(),
                                                       QCryptographicHash::Sha1);
    return qFromBigEndian<qint64>(digest.constData());
}

} // namespace

QString purchaseReportDayText(const QDate &day)
{
    // Day text zero-padded as "2015-03-07", the same form used both for lookups and for the rows
    // generation inserts.
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

data::Sql purchaseReportOfMonthSql(AppContext &context, const QString &year, const QString &month)
{
    return select(context, monthCondition(context, year, month), kByDay);
}

data::Sql purchaseReportOfDaySql(AppContext &context, const QDate &day)
{
    return select(context, data::both(ofShop(context), data::eq(QStringLiteral("采购日期"), purchaseReportDayText(day))),
                  kByDay);
}

data::Sql purchaseReportsByRemarkSql(AppContext &context, const QString &remark)
{
    return select(context, data::both(ofShop(context), context.connection().dialect().contains(QStringLiteral("备注"), remark)),
                  kByDay);
}

data::Sql purchaseReportOfMonthByIdSql(AppContext &context, const QString &year, const QString &month)
{
    return select(context, monthCondition(context, year, month), QStringLiteral("id ASC"));
}

QList<QStringList> purchaseReportLines(AppContext &context, const data::Sql &sql, bool *ok)
{
    QList<QStringList> lines;
    data::RecordSet rs(context.connection());
    const bool opened = rs.open(sql);
    // ok reports only whether the statement ran; a query that ran but found no rows gives ok true
    // and no lines.
    if (ok)
        *ok = opened;
    // No total row is added when there are no rows.
    if (!opened || rs.rowCount() <= 0)
        return lines;
    qint64 quantity = 0;
    MoneySum cost;
    const QList<int> p = rs.positions({QStringLiteral("id"), QStringLiteral("采购日期"), QStringLiteral("供货来源"),
                                       QStringLiteral("数量"), QStringLiteral("成本价"), QStringLiteral("操作员"),
                                       QStringLiteral("备注")});
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        const QStringList line{QString::number(rs.integer(p.at(0))), rs.text(p.at(1)), rs.text(p.at(2)),
                               rs.text(p.at(3)),                     rs.text(p.at(4)), rs.text(p.at(5)),
                               rs.text(p.at(6))};
        // Quantities are summed as integers through textToInteger, and costs as money text through
        // MoneySum.
        quantity += textToInteger(line.at(3));
        cost.add(line.at(4));
        lines << line;
    }
    // Seven empty cells with the label under 供货来源 and the sums under 数量 and 成本价.
    QStringList total(7);
    total[2] = PurchaseTotalLabel;
    total[3] = QString::number(quantity);
    total[4] = cost.text();
    lines << total;
    return lines;
}

QList<SupplierTotal> aggregatePurchaseBySupplier(data::RecordSet &stockRows)
{
    QList<SupplierTotal> totals;
    // Suppliers keep the order in which they first appear; with the stock query's ordering by 供货来源
    // that is sorted order.
    QHash<QString, qsizetype> index; // supplier text -> its place in totals
    const QList<int> p =
        stockRows.positions({QStringLiteral("供货来源"), QStringLiteral("数量"), QStringLiteral("进货价")});
    for (stockRows.moveFirst(); !stockRows.pastLast(); stockRows.moveNext()) {
        // A NULL supplier is folded into the empty-text supplier.
        const QString supplier = stored(stockRows.text(p.at(0)));
        auto it = index.constFind(supplier);
        if (it == index.cend()) {
            it = index.insert(supplier, totals.size());
            totals.append(SupplierTotal{supplier, 0, {}});
        }
        SupplierTotal &total = totals[*it];
        const double quantity = textToNumber(stockRows.text(p.at(1)));
        total.quantity += quantity;
        // Cost accumulates price times quantity: 3 at 12.5 plus 2 at 10 gives quantity 5 and cost
        // 57.5.
        total.cost.addProduct(textToNumber(stockRows.text(p.at(2))), quantity);
    }
    return totals;
}

GenerateResult generatePurchaseReport(AppContext &context, const QDate &day)
{
    GenerateResult result;
    data::Connection &db = context.connection();
    const data::Dialect &dialect = db.dialect();
    const QString dayText = purchaseReportDayText(day);
    const QString shop = stored(context.currentShop);

    data::Transaction tx = db.transaction();
    // If the transaction cannot start or the lock cannot be taken, nothing is read or written.
    if (!tx.isActive() || !db.holdTransactionLock(generationLockKey(shop, dayText)))
        return result;

    data::RecordSet rs(db);
    if (!rs.open(purchaseReportOfDaySql(context, day)))
        return result;
    // Existing rows for the day mean a report is already there, so no second set of rows is
    // inserted.
    if (rs.rowCount() > 0) {
        result.status = GenerateStatus::AlreadyGenerated;
        return result;
    }

    // The day's rows that still hold stock: 数量 compared as text, so only "0" is left out.
    const data::Sql stockWhere = data::both(data::both(data::cmp(QStringLiteral("数量"), QStringLiteral("<>"), QStringLiteral("0")),
                                                       data::eq(QStringLiteral("所属店铺"), shop)),
                                            data::eq(QStringLiteral("入库日期"), dayText));
    // The same record set is reopened on the stock table for the second query.
    if (!rs.open(data::buildSelectSql(dialect, kStockTable, stockWhere, true, QStringLiteral("供货来源 ASC, id ASC"), true)))
        return result;
    const QList<SupplierTotal> suppliers = aggregatePurchaseBySupplier(rs);

    // A day with no stock rows inserts nothing but still writes the log row, commits and reports
    // Generated.
    for (const SupplierTotal &supplier : suppliers) {
        const data::Pairs row{
            {QStringLiteral("所属店铺"), shop},
            {QStringLiteral("采购日期"), dayText},
            {QStringLiteral("操作员"), stored(context.currentUserName)},
            {QStringLiteral("数量"), numberToText(supplier.quantity)},
            {QStringLiteral("成本价"), supplier.cost.text()},
            {QStringLiteral("供货来源"), supplier.supplier},
            {QStringLiteral("备注"), QStringLiteral("")},
        };
        // A failed insert returns before commit, so this generation's rows are not committed.
        if (!db.execute(data::buildInsertSql(dialect, kTable, row)))
            return result;
    }
    // The log row is written inside the same transaction, so it is committed together with the
    // report rows.
    if (!oplog::writeLogRow(context, purchasereporttexts::generatedLog(dayText)) || !tx.commit())
        return result;
    result.status = GenerateStatus::Generated;
    result.suppliers = suppliers;
    return result;
}

bool setPurchaseReportRemark(AppContext &context, qint64 id, const QString &remark)
{
    data::Connection &db = context.connection();
    const data::Sql where = data::both(data::eq(QStringLiteral("id"), id), ofShop(context));
    // True only when exactly one row changed; an id that is missing or belongs to another shop
    // gives false.
    return db.execute(data::buildUpdateSql(db.dialect(), kTable, data::Pairs{{QStringLiteral("备注"), stored(remark)}}, where,
                                           true))
        && db.numRowsAffected() == 1;
}

QString purchaseReportExportName(const QDate &date, const QTime &time)
{
    return excelExportName(purchasereporttexts::ExportPrefix, date, time);
}

QString purchasereporttexts::generatedLog(const QString &dayText)
{
    // Log text naming the day whose report was generated.
    return QStringLiteral("采购入库--采购报表---生成了") + dayText + QStringLiteral("号的报表数据");
}

} // namespace reports
