/*
 * Builds the purchase page's lists of the current shop's stock rows: in stock, by supplier, by
 * style number, and at zero stock. It turns those rows into display lines with a red totals line,
 * and it moves a selected line into the form. The list functions build a SELECT and read it
 * through list(), which returns no rows when the read fails. readPurchaseListRows is a packed
 * variant that gathers rows, colours and totals in one pass over a reader. modifyPurchase and both
 * deletions put unsoldRowOfShop into their WHERE, so they change only a row of this shop that
 * nothing was sold from. modifyPurchase also refuses to overwrite a count that changed since the
 * form showed it.
 */
#include "stock/PurchaseList.h"

#include "context/AppContext.h"
#include "data/RecordSet.h"
#include "data/RowReader.h"
#include "data/SqlBuilder.h"
#include "lists/PackedRow.h"
#include "platform/MoneySum.h"
#include "platform/NumberText.h"
#include "stock/BarcodeOwner.h"
#include "stock/PurchaseEntry.h"
#include "stock/StockRules.h"
#include "context/OperationLog.h"

#include <iterator>

namespace stock {

namespace {

data::Sql shopIs(const QString &shop)
{
    return data::eq(QStringLiteral("所属店铺"), shop);
}

// Every list reads kStockTable with the same flags; only the condition and the order differ.
data::Sql selectOf(AppContext &context, const data::Sql &where, const QString &order)
{
    return data::buildSelectSql(context.connection().dialect(), kStockTable, where, true, order, true);
}

// A failed open returns no rows. A read that fails midway clears the rows gathered so far, so a
// partial list is never returned.
PurchaseRows list(AppContext &context, const data::Sql &sql)
{
    PurchaseRows result;
    data::RowReader reader(context.connection());
    if (!reader.open(sql))
        return result;
    result.rows = rowsOf(reader);
    result.ok = !reader.failed();
    if (!result.ok)
        result.rows.clear();
    return result;
}

// «id=? and 已售='0' and 所属店铺=?»: the selected row, only while nothing of it was sold, only in this shop.
data::Sql unsoldRowOfShop(qint64 id, const QString &shop)
{
    // This condition sits in the WHERE of every modify and delete here, so a row sold from, or of
    // another shop, is never changed.
    return data::both(data::both(data::eq(QStringLiteral("id"), id), data::eq(QStringLiteral("已售"), QStringLiteral("0"))),
                      shopIs(shop));
}

// An id that does not parse is refused without a query. Zero affected rows get the same refusal
// text, whether the row is gone, sold from or another shop's. Only a failed statement gets
// kWriteFailed.
ListActionResult deleteUnsold(AppContext &context, const QString &rowId, const QString &refused,
                              const QString &deleted)
{
    ListActionResult result;
    const std::optional<qint64> id = data::idOf(rowId);
    if (!id) {
        result.message = refused;
        return result;
    }
    data::Connection &db = context.connection();
    const data::Sql sql = data::Sql(QStringLiteral("DELETE FROM ") + db.dialect().quoteTable(kStockTable)
                                    + QStringLiteral(" WHERE "))
                          + unsoldRowOfShop(*id, context.currentShop);
    if (!db.execute(sql)) {
        result.message = kWriteFailed;
        return result;
    }
    if (db.numRowsAffected() <= 0) {
        result.message = refused;
        return result;
    }
    result.changed = true;
    result.message = deleted;
    return result;
}

} // namespace

namespace {

// The stored columns of a PurchaseRow, in the order of its fields.
const QStringList &rowColumns()
{
    // The order must match the fields array in rowAt. The entries before 已售 are also the list's
    // cells, and 已售 comes last.
    static const QStringList columns{
        QStringLiteral("id"),     QStringLiteral("商品条码"), QStringLiteral("供货来源"), QStringLiteral("名称"),
        QStringLiteral("类别"),   QStringLiteral("款号"),     QStringLiteral("颜色"),     QStringLiteral("尺码"),
        QStringLiteral("数量"),   QStringLiteral("单位"),     QStringLiteral("进货价"),   QStringLiteral("吊牌价"),
        QStringLiteral("折扣"),   QStringLiteral("特价"),     QStringLiteral("入库人"),   QStringLiteral("入库日期"),
        QStringLiteral("上限"),   QStringLiteral("下限"),     QStringLiteral("开关"),     QStringLiteral("已售"),
    };
    return columns;
}

// The current row of a record set or reader, its columns found once by rowColumns().
template <typename Rows>
PurchaseRow rowAt(const Rows &rows, const QList<int> &p)
{
    PurchaseRow r;
    // The positions follow rowColumns, so field i reads the column at position i.
    QString *fields[] = {&r.id,       &r.barcode, &r.supplier, &r.name,     &r.category,  &r.styleNo, &r.colour,
                         &r.size,     &r.quantity, &r.unit,    &r.cost,     &r.tagPrice,  &r.discount, &r.special,
                         &r.enteredBy, &r.enteredOn, &r.upper,  &r.lower,    &r.alarmSwitch, &r.sold};
    for (int i = 0; i < int(std::size(fields)); ++i)
        *fields[i] = rows.text(p.at(i));
    return r;
}

} // namespace

QList<PurchaseRow> rowsOf(data::RecordSet &rs)
{
    QList<PurchaseRow> rows;
    // Column positions are looked up once per record set, not once per row.
    const QList<int> positions = rs.positions(rowColumns());
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext())
        rows.append(rowAt(rs, positions));
    return rows;
}

QList<PurchaseRow> rowsOf(data::RowReader &reader)
{
    QList<PurchaseRow> rows;
    const QList<int> positions = reader.positions(rowColumns());
    while (reader.next())
        rows.append(rowAt(reader, positions));
    return rows;
}

data::Sql purchasesInStockSql(AppContext &context)
{
    return selectOf(context, inStockOfShop(context.connection().dialect(), context.currentShop),
                    QStringLiteral("id ASC"));
}

data::Sql purchasesBySupplierSql(AppContext &context, const QString &supplierText)
{
    const data::Dialect &d = context.connection().dialect();
    // A substring match on the supplier among the shop's in-stock rows, grouped by supplier and
    // then by id.
    return selectOf(context,
                    data::both(d.contains(QStringLiteral("供货来源"), supplierText),
                               inStockOfShop(d, context.currentShop)),
                    QStringLiteral("供货来源 ASC, id ASC"));
}

data::Sql purchasesByStyleNoSql(AppContext &context, const QString &styleText)
{
    const data::Dialect &d = context.connection().dialect();
    // A substring match on the style number over every row of the shop, including rows with no
    // stock.
    return selectOf(context, data::both(d.contains(QStringLiteral("款号"), styleText), shopIs(context.currentShop)),
                    QStringLiteral("id ASC"));
}

data::Sql zeroStockPurchasesSql(AppContext &context)
{
    // Only rows whose count is stored as 0 and whose 零库存 is 1, earliest entry date first.
    const data::Sql where = data::both(data::both(data::eq(QStringLiteral("数量"), QStringLiteral("0")),
                                                  data::eq(QStringLiteral("零库存"), QStringLiteral("1"))),
                                       shopIs(context.currentShop));
    return selectOf(context, where, QStringLiteral("入库日期 ASC, id ASC"));
}

PurchaseRows listInStock(AppContext &context)
{
    return list(context, purchasesInStockSql(context));
}

PurchaseRows listBySupplier(AppContext &context, const QString &supplierText)
{
    return list(context, purchasesBySupplierSql(context, supplierText));
}

PurchaseRows listByStyleNo(AppContext &context, const QString &styleText)
{
    return list(context, purchasesByStyleNoSql(context, styleText));
}

PurchaseRows listZeroStock(AppContext &context)
{
    return list(context, zeroStockPurchasesSql(context));
}

QList<QPair<QString, int>> purchaseListColumns()
{
    // One header and width per list cell, in cell order. The last column, untitled and zero-width,
    // holds the 开关 cell.
    return {{QStringLiteral("ID"), 40},      {QStringLiteral("商品条码"), 120}, {QStringLiteral("供货来源"), 85},
            {QStringLiteral("商品名称"), 125}, {QStringLiteral("分类"), 70},     {QStringLiteral("款号"), 80},
            {QStringLiteral("颜色"), 55},      {QStringLiteral("尺码"), 55},     {QStringLiteral("数量"), 40},
            {QStringLiteral("单位"), 40},      {QStringLiteral("成本价"), 65},   {QStringLiteral("吊牌价"), 65},
            {QStringLiteral("折扣"), 40},      {QStringLiteral("特"), 25},       {QStringLiteral("操作员"), 60},
            {QStringLiteral("入库日期"), 90},  {QStringLiteral("上"), 30},       {QStringLiteral("下"), 30},
            {QString(), 0}};
}

QList<PurchaseListLine> purchaseListLines(const QList<PurchaseRow> &rows, bool canSeeCost)
{
    QList<PurchaseListLine> lines;
    QList<QStringList> dataLines;
    for (const PurchaseRow &r : rows) {
        // The 上, 下 and 开关 cells are filled only when the row's own switch is 真.
        const bool ownAlarm = r.alarmSwitch == u"真";
        PurchaseListLine line;
        // Without 查看进价, the cost cell is blank.
        line.cells = {r.id, r.barcode, r.supplier, r.name, r.category, r.styleNo, r.colour, r.size,
                      r.quantity, r.unit, canSeeCost ? r.cost : QString(), r.tagPrice, r.discount,
                      r.special, r.enteredBy, r.enteredOn,
                      ownAlarm ? r.upper : QString(), ownAlarm ? r.lower : QString(),
                      ownAlarm ? r.alarmSwitch : QString()};
        line.colour = isZeroStock(r.quantity) ? kRed : kTeal;
        lines.append(line);
        dataLines.append(line.cells);
    }
    // The totals line needs the cost right and at least one row. It is summed from the cells just
    // built.
    if (canSeeCost && !lines.isEmpty()) {
        PurchaseListLine totals;
        totals.cells = purchaseTotalsCells(dataLines);
        totals.colour = kRed;
        totals.totals = true;
        lines.append(totals);
    }
    return lines;
}

namespace {

// The label goes under 尺码, the quantity sum under 数量 and the cost sum under 成本价, with every other
// cell empty. For example, quantities 3 and 2 at costs 20.5 and 10 give 5 and the money sum of
// 61.5 and 20.
QStringList totalsCells(qint64 quantityTotal, const MoneySum &costTotal)
{
    QStringList totals(kPurchaseListColumns, QString());
    totals[7] = QStringLiteral("合计:");
    totals[8] = QString::number(quantityTotal);
    totals[10] = costTotal.text();
    return totals;
}

} // namespace

QStringList purchaseTotalsCells(const QList<QStringList> &dataLines)
{
    qint64 quantityTotal = 0;
    MoneySum costTotal;
    for (const QStringList &cells : dataLines) {
        const QString quantity = cells.value(8);
        quantityTotal += textToInteger(quantity);
        // Each line adds its cost times its quantity to the money sum.
        costTotal.addProduct(textToNumber(cells.value(10)), textToNumber(quantity));
    }
    return totalsCells(quantityTotal, costTotal);
}

PurchaseListRows readPurchaseListRows(data::RowReader &reader, bool canSeeCost)
{
    // Positions in rowColumns(), which are also the list's cells up to 开关.
    enum { Quantity = 8, Cost = 10, Upper = 16, AlarmSwitch = 18 };
    PurchaseListRows out;
    // The positions follow rowColumns, and a position of -1 makes that cell empty.
    QList<int> position = reader.positions(rowColumns());
    if (!canSeeCost)
        position[Cost] = -1; // an empty cell
    // Drops the positions past the list's cells, so 已售 is not packed into the row.
    position.resize(kPurchaseListColumns);
    // A row without an alarm of its own shows none of the alarm's cells.
    QList<int> withoutAlarm = position;
    // Covers 上 through the last cell, so 上, 下 and 开关 all turn empty.
    for (int c = Upper; c < kPurchaseListColumns; ++c)
        withoutAlarm[c] = -1;
    static const QByteArray ownAlarm = QStringLiteral("真").toUtf8();
    qint64 quantityTotal = 0;
    MoneySum costTotal;
    PackedRow row;
    out.arena = std::make_shared<RowArena>();
    // A view of the reader's bytes lasts until its next bytes(): each is used before the next.
    while (reader.next()) {
        // The switch is compared before fill, because fill's own reads end this view.
        const bool alarmOfItsOwn = reader.bytes(position.at(AlarmSwitch)) == QByteArrayView(ownAlarm);
        row.fill(reader, alarmOfItsOwn ? position : withoutAlarm);
        const QByteArrayView quantity = row.added(Quantity);
        // Only a count stored exactly as the bytes 0 is red.
        out.colours.append(quantity == QByteArrayView("0") ? kRed : kTeal);
        // Totals are gathered only with the cost right, matching the totals row appended below.
        if (canSeeCost) {
            quantityTotal += textToInteger(quantity);
            costTotal.addProduct(textToNumber(row.added(Cost)), textToNumber(quantity));
        }
        // The reused row's bytes move into the shared arena, which out keeps alive with the rows.
        out.rows.append(row.take(*out.arena));
    }
    out.ok = !reader.failed();
    // Rows and colours are emptied together so the two lists keep the same length.
    if (!out.ok) {
        out.rows.clear();
        out.colours.clear();
    } else if (canSeeCost && !out.rows.isEmpty()) {
        // The totals row is packed straight from its cells and coloured red, as in
        // purchaseListLines.
        out.rows.append(PackedRow::pack(totalsCells(quantityTotal, costTotal), kPurchaseListColumns));
        out.colours.append(kRed);
    }
    return out;
}

// A missing cell gives an empty text. A line listed without the cost right leaves form.cost empty,
// which modifyPurchase then refuses. shownQuantity keeps the count as shown, which is the basis of
// modifyPurchase's change check.
void showLineInForm(const QStringList &cells, PurchaseForm &form)
{
    auto cell = [&](int i) { return i < cells.size() ? cells.at(i) : QString(); };
    form.barcode = cell(1);
    form.supplier = cell(2);
    form.name = cell(3);
    form.category = cell(4);
    form.styleNo = cell(5);
    form.lines[0].colour = cell(6);
    form.lines[0].size = cell(7);
    form.lines[0].quantity = cell(8);
    form.unit = cell(9);
    form.cost = cell(10);
    form.tagPrice = cell(11);
    form.discount = cell(12);
    form.shownQuantity = form.lines[0].quantity;
}

void showSelectionInForm(const std::optional<QStringList> &cells, PurchaseForm &form)
{
    form.unit = form.category = form.styleNo = form.name = form.barcode = form.supplier = form.cost = form.tagPrice =
        form.discount = QString();
    form.lines[0].colour = form.lines[0].size = QString();
    form.heldCost = QString();
    form.shownQuantity = form.lines[0].quantity;
    if (cells)
        showLineInForm(*cells, form);
}

namespace {

// The shop's row as stored now; nullopt when it is gone or the read failed (*ok false then).
std::optional<PurchaseRow> storedRowOfShop(AppContext &context, qint64 id, bool *ok)
{
    // Unlike the write condition, this read does not require 已售='0', so a row that was sold from
    // is returned too.
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    *ok = rs.open(data::buildSelectSql(db.dialect(), kStockTable,
                                       data::both(data::eq(QStringLiteral("id"), id), shopIs(context.currentShop)),
                                       true, QStringLiteral("id ASC"), true));
    if (!*ok)
        return std::nullopt;
    const QList<PurchaseRow> rows = rowsOf(rs);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

} // namespace

QString stockChangedText(const QString &storedQuantity)
{
    return QStringLiteral("这件商品的库存已被其他操作改变（调整、调拨或退货），现在的库存是%1。\r\n本次修改没有保存，请核对数量后重新修改！")
        .arg(storedQuantity);
}

ListActionResult modifyPurchase(AppContext &context, const QString &rowId, const PurchaseForm &form)
{
    ListActionResult result;
    // A modification needs the typed cost, because it does not use the held cost.
    if (form.cost.isEmpty()) {
        result.message = kCostRequired;
        return result;
    }
    const std::optional<qint64> id = data::idOf(rowId);
    if (!id) {
        result.message = kModifyRefused;
        return result;
    }
    // A count the user left as the form showed it is not written: adjustments, transfers and
    // returns since then stand.
    const bool quantityTyped = form.lines[0].quantity != form.shownQuantity;
    std::optional<qint64> quantity;
    // An unchanged count is neither checked nor written.
    if (quantityTyped) {
        if (countBeyondCeiling(form.lines[0].quantity)) {
            result.message = kCountBeyondCeiling;
            return result;
        }
        quantity = parseQuantity(form.lines[0].quantity);
        if (!quantity) {
            result.message = quantityRefusalText(form.lines[0].quantity);
            return result;
        }
    }
    const std::optional<QString> cost = parsePrice(form.cost);
    const std::optional<QString> tagPrice = parsePrice(form.tagPrice);
    if (!cost || !tagPrice) {
        result.message = kPricesMustBeNumbers;
        return result;
    }
    result.message = pricesOutOfRange(*cost, *tagPrice);
    if (!result.message.isEmpty())
        return result;
    const std::optional<QString> discount = parseItemDiscount(form.discount);
    if (!discount) {
        result.message = kItemDiscountRefused;
        return result;
    }
    data::Connection &db = context.connection();
    data::Transaction tx = db.transaction();
    bool ok = tx.isActive();
    // A failed look-up leaves ok false, and the path ends at kWriteFailed.
    const QString code = ok ? categoryCodeOf(context, form.category, &ok) : QString();
    if (ok) {
        // 入库人 gets the user name with a trailing '-'. 数量 joins this list only when the count was
        // typed.
        data::Pairs assignments = {
            {QStringLiteral("商品条码"), form.barcode},
            {QStringLiteral("供货来源"), form.supplier},
            {QStringLiteral("名称"), form.name},
            {QStringLiteral("类别"), form.category},
            {QStringLiteral("款号"), form.styleNo},
            {QStringLiteral("颜色"), form.lines[0].colour},
            {QStringLiteral("尺码"), form.lines[0].size},
            {QStringLiteral("进货价"), *cost},
            {QStringLiteral("吊牌价"), *tagPrice},
            {QStringLiteral("入库人"), context.currentUserName + u'-'},
            {QStringLiteral("拼音检索"), searchKeyOf(form.name)},
            {QStringLiteral("折扣"), *discount},
            {QStringLiteral("单位"), form.unit},
            {QStringLiteral("大类"), code},
            {QStringLiteral("零库存"), QStringLiteral("1")},
        };
        data::Sql where = unsoldRowOfShop(*id, context.currentShop);
        // 数量 goes in before 进货价, and the condition adds that the stored count still equals
        // stored(form.shownQuantity). For example, with 5 shown, 8 typed and a transfer since
        // leaving 3, no row matches.
        if (quantityTyped) {
            // Written only while the stored count is still the one the form showed.
            assignments.insert(7, {QStringLiteral("数量"), QString::number(*quantity)});
            where = data::both(where, data::eq(QStringLiteral("数量"), stored(form.shownQuantity)));
        }
        ok = db.execute(data::buildUpdateSql(db.dialect(), kStockTable, storedPairs(assignments), where, true));
        // With zero affected rows, the row is read again to learn why, and the update is rolled
        // back either way.
        if (ok && db.numRowsAffected() <= 0) {
            const std::optional<PurchaseRow> now = storedRowOfShop(context, *id, &ok);
            tx.rollback();
            if (!ok) {
                result.message = kWriteFailed;
                return result;
            }
            // Only a stale count gets its own message and returns the stored row, so the page can
            // show the current count. A row that is gone, or fails isEditable, gets
            // kModifyRefused.
            if (quantityTyped && now && isEditable(now->sold) && now->quantity != form.shownQuantity) {
                result.message = stockChangedText(now->quantity);
                result.stored = now;
                return result;
            }
            result.message = kModifyRefused;
            return result;
        }
    }
    // The row now names its barcode for its style: no other style of the shop may carry it. The
    // lock comes after the row, as in every writer of barcodes.
    if (ok && !form.barcode.isEmpty()) {
        // Checked after the update, against the style number the row now carries.
        ok = holdBarcodeLock(db);
        const std::optional<QString> other =
            ok ? otherStyleOfBarcode(db, context.currentShop, form.barcode, form.styleNo) : std::nullopt;
        ok = ok && other.has_value();
        if (ok && !other->isEmpty()) {
            tx.rollback();
            result.message = barcodeOfOtherStyleText(form.barcode, *other);
            return result;
        }
    }
    // The log row is written in the same transaction, so it stays only if the modification
    // commits.
    if (ok)
        ok = oplog::writeLogRow(context, QStringLiteral("采购入库--修改---ID号：") + QString::number(*id)
                                        + QStringLiteral("  商品还未有销售记录，暂不做其它记录。  "));
    if (ok)
        ok = tx.commit();
    // Any failure from here rolls back and reports kWriteFailed.
    if (!ok) {
        if (tx.isActive())
            tx.rollback();
        result.message = kWriteFailed;
        return result;
    }
    result.changed = true;
    return result;
}

ListActionResult deletePurchaseItem(AppContext &context, const QString &rowId)
{
    // Both deletions share deleteUnsold; they differ only in their refusal and success texts.
    return deleteUnsold(context, rowId, kDeleteRefused, kDeleted);
}

ListActionResult deleteItemFromMenu(AppContext &context, const QString &rowId)
{
    return deleteUnsold(context, rowId, kMenuDeleteRefused, kMenuDeleted);
}

} // namespace stock
