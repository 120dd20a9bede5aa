/*
 * Builds the sales ranking statements and the lines the ranking window shows. A month listing
 * matches 销量排行 rows whose 当月时间 equals the key from rankingMonthKey. A search matches text inside
 * the column that searchColumn picks for a 类别7 field. Both statements are limited to the current
 * shop and ordered by id. salesRankingLines reads either statement, orders the rows by sold count
 * as asked and appends a total row, while the filter helpers supply the choice lists for 供货来源 and
 * 分类.
 */
#include "reports/SalesRanking.h"

#include "context/AppContext.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "lists/ExcelExport.h"
#include "platform/MoneySum.h"
#include "platform/NumberText.h"
#include "stock/Catalogue.h"

#include <algorithm>

namespace reports {

namespace {

const QString kTable = QStringLiteral("销量排行");
const QString kSuppliers = QStringLiteral("供货来源");
const QString kCategories = QStringLiteral("分类");

// Every statement in this file is limited to the current shop through this condition.
data::Sql ofShop(const AppContext &context)
{
    return data::eq(QStringLiteral("所属店铺"), context.currentShop);
}

// The stored column a field of 类别7 searches; "" for a text that is no field.
QString searchColumn(const QString &field)
{
    // These three fields are stored under their own names.
    if (field == kSuppliers || field == QStringLiteral("商品名称") || field == QStringLiteral("款号"))
        return field;
    // 分类 is the one field whose column differs from its text: it searches 类别.
    if (field == kCategories)
        return QStringLiteral("类别");
    return QString();
}

struct RankingRow {
    QStringList cells;
    qint64 id = 0;
    double sold = 0;
};

} // namespace

QString rankingMonthKey(const QString &year, const QString &month)
{
    // Year then month, each followed by a hyphen; the month is used as given, so the caller
    // decides any zero padding.
    return year + u'-' + month + u'-';
}

data::Sql rankingOfMonthSql(AppContext &context, const QString &monthKey)
{
    const data::Dialect &dialect = context.connection().dialect();
    return data::buildSelectSql(dialect, kTable, data::both(data::eq(QStringLiteral("当月时间"), monthKey), ofShop(context)),
                                true, QStringLiteral("id ASC"), true);
}

data::Sql rankingSearchSql(AppContext &context, const QString &field, const QString &value)
{
    const QString column = searchColumn(field);
    // A field with no column gives an empty statement, which the window takes as nothing to
    // search.
    if (column.isEmpty())
        return {};
    const data::Dialect &dialect = context.connection().dialect();
    return data::buildSelectSql(dialect, kTable, data::both(dialect.contains(column, value), ofShop(context)), true,
                                QStringLiteral("id ASC"), true);
}

QList<QStringList> salesRankingLines(AppContext &context, const data::Sql &sql, RankingOrder order, bool *ok)
{
    QList<QStringList> lines;
    data::RecordSet rs(context.connection());
    const bool opened = rs.open(sql);
    if (ok)
        *ok = opened;
    // A failed read and an empty result both return no lines, so no total row is added; *ok tells
    // the two apart.
    if (!opened || rs.rowCount() <= 0)
        return lines;
    QList<RankingRow> rows;
    rows.reserve(rs.rowCount());
    MoneySum cost;
    qint64 sold = 0;
    // Column positions are looked up once, in this order, before the loop reads them by index.
    const QList<int> p = rs.positions({QStringLiteral("id"), QStringLiteral("已售数量"), QStringLiteral("供货来源"),
                                       QStringLiteral("商品名称"), QStringLiteral("类别"), QStringLiteral("款号"),
                                       QStringLiteral("成本价"), QStringLiteral("吊牌价"), QStringLiteral("单位"),
                                       QStringLiteral("最近售出日期")});
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        RankingRow row;
        row.id = rs.integer(p.at(0));
        const QString count = rs.text(p.at(1));
        // The count is kept as text for its cell and as a number for sorting.
        row.sold = textToNumber(count);
        row.cells = QStringList{QString::number(row.id), rs.text(p.at(2)), rs.text(p.at(3)), rs.text(p.at(4)),
                                rs.text(p.at(5)),        rs.text(p.at(6)), rs.text(p.at(7)), count,
                                rs.text(p.at(8)),        rs.text(p.at(9))};
        // The cost total adds each row's cost price once, not times its sold count; the sold total
        // adds the count read as an integer.
        cost.add(row.cells.at(5));
        sold += textToInteger(count);
        rows << row;
    }
    // Rows by id first, so that a stable sort on the count keeps equal counts oldest first.
    std::sort(rows.begin(), rows.end(), [](const RankingRow &a, const RankingRow &b) { return a.id < b.id; });
    // ById keeps plain id order. Example: ids 3, 1, 2 sold 5, 5, 9 go to 1, 2, 3 by id, then
    // MostSoldFirst gives 2, 1, 3 and LeastSoldFirst gives 1, 3, 2.
    if (order == RankingOrder::MostSoldFirst)
        std::stable_sort(rows.begin(), rows.end(), [](const RankingRow &a, const RankingRow &b) { return a.sold > b.sold; });
    else if (order == RankingOrder::LeastSoldFirst)
        std::stable_sort(rows.begin(), rows.end(), [](const RankingRow &a, const RankingRow &b) { return a.sold < b.sold; });
    lines.reserve(rows.size() + 1);
    for (RankingRow &row : rows)
        lines << std::move(row.cells);
    // Ten empty cells match the ten list columns; only the label, the cost column 5 and the count
    // column 7 are filled.
    QStringList total(10);
    total[RankingTotalLabelColumn] = RankingTotalLabel;
    total[5] = cost.text();
    total[7] = QString::number(sold);
    lines << total;
    return lines;
}

bool rankingFieldHasChoices(const QString &field)
{
    // Only these two fields have a list of values to choose from; the others are typed.
    return field == kSuppliers || field == kCategories;
}

QStringList rankingFilterValues(AppContext &context, const QString &field)
{
    if (field == kSuppliers)
        return stock::loadSupplierNames(context);
    if (field == kCategories)
        return stock::loadSecondLevelCategories(context);
    return {};
}

QString salesRankingExportName(const QDate &date, const QTime &time)
{
    return excelExportName(rankingtexts::ExportPrefix, date, time);
}

} // namespace reports
