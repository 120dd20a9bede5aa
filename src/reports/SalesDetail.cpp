/*
 * Builds the queries, cells, totals and detail texts of the sales detail listings (销售明细) of one
 * shop. salesDetailColumns fixes the column order: each pair is a list title and a database
 * column, and cells, positions and SoldRow lookups all index by it. Queries combine a date scope,
 * an optional search condition and the shop. Rows are read cell by cell with salesDetailCells or
 * in bulk with readSalesDetailRows, which also sums quantity, amount and cost for the footer.
 * saleLineDetail joins one sold row with its stock rows in 采购入库.
 */
#include "reports/SalesDetail.h"

#include "data/Connection.h"
#include "data/Dialect.h"
#include "data/Pinyin.h"
#include "data/RecordSet.h"
#include "data/RowReader.h"
#include "data/SqlBuilder.h"
#include "lists/PackedRow.h"
#include "platform/NumberText.h"

namespace reports {

namespace {

const QString kTable = QStringLiteral("销售明细");
const QString kOrder = QStringLiteral("id ASC");

data::Sql ofShop(const QString &shop)
{
    return data::eq(QStringLiteral("所属店铺"), shop);
}

// Every listing selects from 销售明细, ordered by id ascending unless the caller passes an order.
data::Sql select(const data::Dialect &dialect, const data::Sql &where, const QString &order = kOrder)
{
    return data::buildSelectSql(dialect, kTable, where, true, order, true);
}

// The date part of a scope; empty for all dates. A range of days compares the dates in byte order,
// whatever the database's collation.
data::Sql scopeCondition(const data::Dialect &dialect, DateScope scope, const QDate &start, const QDate &end)
{
    switch (scope) {
    case DateScope::Day:
        // Day matches the stored text exactly, in the yyyy-MM-dd form of saleDayText.
        return data::eq(QStringLiteral("销售日期"), saleDayText(start));
    case DateScope::Month:
        // Month uses a like pattern around yyyy-MM-, so any stored day of that month matches.
        return data::Sql(QStringLiteral("销售日期 like ?"), {saleMonthPattern(start)});
    case DateScope::Range: {
        // An end before the start is clamped to the start, which gives a one-day range.
        const QDate last = end < start ? start : end;
        const QString date = dialect.byteOrder(QStringLiteral("销售日期"));
        return data::both(data::cmp(date, QStringLiteral(">="), saleDayText(start)),
                          data::cmp(date, QStringLiteral("<="), saleDayText(last)));
    }
    case DateScope::All:
        break;
    }
    // All gives an empty condition, so only the other parts of the where apply.
    return {};
}

// Range listings come day by day, each day in the order written.
QString scopeOrder(const data::Dialect &dialect, DateScope scope)
{
    // A range sorts by the byte-ordered date first and by id within a day; every other scope sorts
    // by id alone.
    return scope == DateScope::Range ? dialect.byteOrder(QStringLiteral("销售日期")) + QStringLiteral(" ASC,id ASC") : kOrder;
}

} // namespace

const QStringList &salesSearchItems()
{
    // The search items in the order offered; each one is a key of the column table in
    // searchSalesSql.
    static const QStringList items{
        QStringLiteral("商品条码"), QStringLiteral("销售单号"), QStringLiteral("商品名称"), QStringLiteral("款号"),
        QStringLiteral("导购员"),   QStringLiteral("收银员"),   QStringLiteral("结付方式"), QStringLiteral("供货来源"),
    };
    return items;
}

const QList<QPair<QString, QString>> &salesDetailColumns()
{
    // Titles and database columns differ in places: 成本价 reads 进货价 and 预存 reads 储值. Lookups by
    // column use the second member of each pair.
    static const QList<QPair<QString, QString>> columns{
        {QStringLiteral("ID"), QStringLiteral("ID")},
        {QStringLiteral("导购"), QStringLiteral("导购员")},
        {QStringLiteral("销售单号"), QStringLiteral("小票单号")},
        {QStringLiteral("商品名称"), QStringLiteral("商品名称")},
        {QStringLiteral("分类"), QStringLiteral("类别")},
        {QStringLiteral("款号"), QStringLiteral("款号")},
        {QStringLiteral("颜色"), QStringLiteral("颜色")},
        {QStringLiteral("尺码"), QStringLiteral("尺码")},
        {QStringLiteral("数量"), QStringLiteral("数量")},
        {QStringLiteral("单位"), QStringLiteral("单位")},
        {QStringLiteral("成本价"), QStringLiteral("进货价")},
        {QStringLiteral("吊牌价"), QStringLiteral("吊牌价")},
        {QStringLiteral("折扣"), QStringLiteral("折扣")},
        {QStringLiteral("金额"), QStringLiteral("金额")},
        {QStringLiteral("收银员"), QStringLiteral("收银员")},
        {QStringLiteral("会员卡号"), QStringLiteral("会员编号")},
        {QStringLiteral("结付"), QStringLiteral("结付方式")},
        {QStringLiteral("销售日期"), QStringLiteral("销售日期")},
        {QStringLiteral("销售时间"), QStringLiteral("销售时间")},
        {QStringLiteral("商品条码"), QStringLiteral("商品条码")},
        {QStringLiteral("商品折扣"), QStringLiteral("商品折扣")},
        {QStringLiteral("现金"), QStringLiteral("现金")},
        {QStringLiteral("预存"), QStringLiteral("储值")},
        {QStringLiteral("银行"), QStringLiteral("银行")},
        {QStringLiteral("积分"), QStringLiteral("积分")},
        {QStringLiteral("优惠券"), QStringLiteral("优惠券")},
        {QStringLiteral("供货来源"), QStringLiteral("供货来源")},
        {QStringLiteral("备注"), QStringLiteral("备注")},
        {QStringLiteral("入库日期"), QStringLiteral("入库日期")},
    };
    return columns;
}

QString saleDayText(const QDate &date)
{
    // The text form of a day as stored; the day query and both range bounds use it.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString saleMonthPattern(const QDate &date)
{
    // The pattern is % then yyyy-MM- then %, so text with anything before the year also matches.
    return QStringLiteral("%") + date.toString(QStringLiteral("yyyy-MM")) + QStringLiteral("-%");
}

data::Sql salesOfDaySql(const data::Dialect &dialect, const QString &shop, const QDate &day)
{
    return select(dialect, data::both(scopeCondition(dialect, DateScope::Day, day, day), ofShop(shop)));
}

data::Sql salesOfMonthSql(const data::Dialect &dialect, const QString &shop, const QDate &month)
{
    return select(dialect, data::both(scopeCondition(dialect, DateScope::Month, month, month), ofShop(shop)));
}

data::Sql salesOfRangeSql(const data::Dialect &dialect, const QString &shop, const QDate &start, const QDate &end)
{
    return select(dialect, data::both(scopeCondition(dialect, DateScope::Range, start, end), ofShop(shop)),
                  scopeOrder(dialect, DateScope::Range));
}

QString salesSearchKey(const QString &item, const QString &text)
{
    // Product names are searched in the 拼音检索 column, so the typed text becomes its lower-case
    // pinyin initials; every other item is searched with the text as typed.
    if (item == QStringLiteral("商品名称"))
        return data::toPinyinInitials(text).toLower();
    return text;
}

bool salesSearchFindsNothing(const QString &item, const QString &text)
{
    // True when something was typed but no key comes of it; empty text gives false.
    return !text.isEmpty() && salesSearchKey(item, text).isEmpty();
}

data::Sql searchSalesSql(const data::Dialect &dialect, const QString &shop, DateScope scope, const QDate &start,
                         const QDate &end, const QString &item, const QString &text)
{
    static const QHash<QString, QString> columnOfItem{
        {QStringLiteral("商品条码"), QStringLiteral("商品条码")}, {QStringLiteral("销售单号"), QStringLiteral("小票单号")},
        {QStringLiteral("商品名称"), QStringLiteral("拼音检索")}, {QStringLiteral("款号"), QStringLiteral("款号")},
        {QStringLiteral("导购员"), QStringLiteral("导购员")},     {QStringLiteral("收银员"), QStringLiteral("收银员")},
        {QStringLiteral("结付方式"), QStringLiteral("结付方式")}, {QStringLiteral("供货来源"), QStringLiteral("供货来源")},
    };
    const auto it = columnOfItem.constFind(item);
    // An item that is not in the table gives an empty Sql instead of a query.
    if (it == columnOfItem.constEnd())
        return {};
    // The typed text is literal: its % and _ match themselves.
    data::Sql where = dialect.contains(*it, salesSearchKey(item, text));
    where = data::both(scopeCondition(dialect, scope, start, end), where);
    // The date scope comes first and the shop last, and the row order follows the scope.
    return select(dialect, data::both(where, ofShop(shop)), scopeOrder(dialect, scope));
}

QStringList salesDetailCells(const data::RecordSet &rs, bool canSeeCost)
{
    QStringList cells;
    cells.reserve(kSalesDetailColumnCount);
    const auto &columns = salesDetailColumns();
    for (int i = 0; i < columns.size(); ++i) {
        // Without the cost right the cost column becomes an empty cell, so the cell count stays
        // the same.
        if (i == kCostColumn && !canSeeCost)
            cells << QString();
        else
            cells << rs.text(columns[i].second);
    }
    return cells;
}

SalesDetailRows readSalesDetailRows(data::RowReader &reader, bool canSeeCost)
{
    SalesDetailRows out;
    const auto &columns = salesDetailColumns();
    QStringList names;
    for (const auto &column : columns)
        names << column.second;
    // Positions follow names, so cell i of a packed row is column i of salesDetailColumns;
    // quantityCell and amountCell below are indices in the same order.
    QList<int> position = reader.positions(names);
    if (!canSeeCost)
        position[kCostColumn] = -1; // an empty cell
    // The figures the totals sum are cells of the row itself.
    const int quantityCell = int(names.indexOf(QStringLiteral("数量")));
    const int amountCell = int(names.indexOf(QStringLiteral("金额")));
    PackedRow row;
    // Each call makes its own arena, which the returned rows share.
    out.arena = std::make_shared<RowArena>();
    // A single PackedRow is refilled for every record, and take stores its contents in the
    // result's arena.
    while (reader.next()) {
        row.fill(reader, position);
        // The totals of the lines, from the cells' bytes.
        const QByteArrayView quantity = row.added(quantityCell);
        out.totals.quantity += textToInteger(quantity);
        out.totals.amount.add(textToNumber(row.added(amountCell)));
        // The cost total sums cost times quantity line by line; cost 40 and quantity 3 add 120.
        if (canSeeCost)
            out.totals.cost.addProduct(textToNumber(row.added(kCostColumn)), textToNumber(quantity));
        out.rows.append(row.take(*out.arena));
    }
    // A failed read clears the rows and sets ok to false; the totals read so far are not reset.
    out.ok = !reader.failed();
    if (!out.ok)
        out.rows.clear();
    return out;
}

QString salesMarginText(double amountTotal, double costTotal)
{
    // An amount that prints as 0 gives margin 0 before the cost is looked at. Otherwise a zero
    // cost gives an empty margin instead of a division.
    if (numberToText(amountTotal) == QStringLiteral("0"))
        return QStringLiteral("0");
    if (costTotal == 0)
        return QString();
    // The margin is on cost: amount 150 and cost 100 give (150 - 100) / 100 * 100 = 50.
    return percentText((amountTotal - costTotal) / costTotal * 100);
}

SalesDetailFooter salesDetailFooter(const SalesDetailTotals &totals)
{
    SalesDetailFooter footer;
    footer.amount = totals.amount.text();
    footer.quantity = QString::number(totals.quantity);
    footer.cost = totals.cost.text();
    // Profit is the amount total minus the summed cost; without the cost right no cost was summed
    // into it.
    footer.profit = (totals.amount - totals.cost).text();
    footer.margin = salesMarginText(totals.amount.value(), totals.cost.value());
    return footer;
}

QString SoldRow::value(const QString &column) const
{
    // Looks up the database column (the second member of each pair), not the title; an unknown
    // column or a short row gives an empty string.
    const auto &columns = salesDetailColumns();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].second == column)
            return cells.value(i);
    }
    return {};
}

bool SoldRow::isEmpty() const
{
    // A row with no cells counts as empty as well.
    for (const QString &cell : cells) {
        if (!cell.isEmpty())
            return false;
    }
    return true;
}

const QStringList &saleLineGoodsTitles()
{
    // The four title lists match, item for item, the goods, stock, sale and payment lists that
    // saleLineDetail fills.
    static const QStringList titles{QStringLiteral("商品条码"), QStringLiteral("商品名称"), QStringLiteral("款号"),
                                    QStringLiteral("颜色"),     QStringLiteral("尺码"),     QStringLiteral("数量"),
                                    QStringLiteral("单位")};
    return titles;
}

const QStringList &saleLineStockTitles()
{
    static const QStringList titles{QStringLiteral("供货来源"), QStringLiteral("类别"),     QStringLiteral("成本价"),
                                    QStringLiteral("吊牌价"),   QStringLiteral("商品折扣"), QStringLiteral("剩余库存"),
                                    QStringLiteral("操作员"),   QStringLiteral("入库日期")};
    return titles;
}

const QStringList &saleLineSaleTitles()
{
    static const QStringList titles{QStringLiteral("小票单号"), QStringLiteral("导购员"),   QStringLiteral("销售折扣"),
                                    QStringLiteral("销售金额"), QStringLiteral("销售毛利"), QStringLiteral("收银员"),
                                    QStringLiteral("销售日期"), QStringLiteral("销售时间")};
    return titles;
}

const QStringList &saleLinePaymentTitles()
{
    static const QStringList titles{QStringLiteral("备注"), QStringLiteral("结付方式"), QStringLiteral("会员卡号"),
                                    QStringLiteral("现金"), QStringLiteral("预存"),     QStringLiteral("银行"),
                                    QStringLiteral("积分"), QStringLiteral("优惠券")};
    return titles;
}

data::Sql saleLineStockSql(const data::Dialect &dialect, const QString &shop, const SoldRow &row)
{
    data::Sql where;
    // The stock row must equal the sold row in all five columns, and it must belong to the shop.
    for (const QString &column : {QStringLiteral("款号"), QStringLiteral("颜色"), QStringLiteral("尺码"),
                                  QStringLiteral("单位"), QStringLiteral("入库日期")})
        where = data::both(where, data::eq(column, row.value(column)));
    where = data::both(where, ofShop(shop));
    return data::buildSelectSql(dialect, QStringLiteral("采购入库"), where, true, kOrder, true);
}

SaleLineDetail saleLineDetail(data::Connection &connection, const QString &shop, const SoldRow &row)
{
    SaleLineDetail detail;
    qint64 stockSum = 0;
    QString enteredBy;
    data::RecordSet rs(connection);
    if (rs.open(saleLineStockSql(connection.dialect(), shop, row))) {
        // The stock figure sums 数量 over every matching row, and 入库人 is taken from the last one in
        // id order.
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
            stockSum += rs.integer(QStringLiteral("数量"));
            enteredBy = rs.text(QStringLiteral("入库人"));
        }
    } else {
        // After a failed read the sum stays 0 and enteredBy stays empty; ok set to false blanks
        // the stock figure below.
        detail.ok = false;
    }

    const QString cost = row.value(QStringLiteral("进货价"));
    QString profit;
    // Profit needs the cost cell: the amount minus cost times quantity, so 金额 120, 进货价 50 and 数量 2
    // give 20. A hidden cost leaves the profit empty.
    if (!cost.isEmpty()) {
        profit = numberToText(textToNumber(row.value(QStringLiteral("金额")))
                              - textToNumber(cost) * textToNumber(row.value(QStringLiteral("数量"))));
    }

    // v reads a column of the sold row by its database name.
    auto v = [&row](const char *column) { return row.value(QString::fromUtf8(column)); };
    detail.goods = {v("商品条码"), v("商品名称"), v("款号"), v("颜色"), v("尺码"), v("数量"), v("单位")};
    // A failed lookup shows no stock figure at all: "0" would say the item is sold out.
    detail.stock = {v("供货来源"), v("类别"), cost, v("吊牌价"), v("商品折扣"),
                    detail.ok ? QString::number(stockSum) : QString(), enteredBy, v("入库日期")};
    // The sale group shows the 折扣 column, while the stock group shows 商品折扣.
    detail.sale = {v("小票单号"), v("导购员"), v("折扣"), v("金额"), profit, v("收银员"), v("销售日期"), v("销售时间")};
    detail.payment = {v("备注"), v("结付方式"), v("会员编号"), v("现金"), v("储值"), v("银行"), v("积分"), v("优惠券")};
    return detail;
}

} // namespace reports
