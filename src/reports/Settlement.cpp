/*
 * Writes daily and monthly settlement rows into the summary table, builds the statements that list
 * them and turns a read into list lines with a total row. writeDailySummary sums the day's 销售明细
 * lines, and writeMonthSummary sums the month's day rows. Both hand their summing step to settle,
 * which takes a per-shop lock inside a transaction, refuses a key already present, inserts the row
 * and its log row and commits. Day rows leave 判断 empty and month rows set it to the month mark,
 * which the listing statements rely on.
 */
#include "reports/Settlement.h"

#include "context/AppContext.h"
#include "context/OperationLog.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "platform/MoneySum.h"
#include "platform/NumberText.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <optional>

namespace reports {

namespace {

const QString kSalesTable = QStringLiteral("销售明细");
const QString kMonthMark = QStringLiteral("-"); // 判断 of a month row

// The lock that lets one settlement of a shop run at a time: "sett" and 32 bits of the shop's name.
qint64 settlementLockOf(const QString &shop)
{
    // The same name always gives the same value, so settlements of one shop from any session wait
    // on a single lock.
    const QByteArray digest = QCryptographicHash::hash(shop.toUtf8(), QCryptographicHash::Sha1);
    const quint32 low = qFromBigEndian<quint32>(digest.constData());
    return qint64((quint64(0x73657474) << 32) | low);
}

data::Sql ofShop(const AppContext &context)
{
    return data::eq(QStringLiteral("所属店铺"), context.currentShop);
}

QString yearMonthText(const QDate &date)
{
    // Gives the month key: the year, 年, the two-digit month and 月; it holds no hyphen, so day
    // patterns never match it.
    return QString::number(date.year()) + QStringLiteral("年") + date.toString(QStringLiteral("MM")) + QStringLiteral("月");
}

// Whether the shop already has a row with this 结算日期; nullopt when the read failed.
std::optional<bool> hasSummaryRow(AppContext &context, const QString &key)
{
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    const data::Sql sql = data::Sql(QStringLiteral("SELECT id FROM ") + db.dialect().quoteTable(kSummaryTable)
                                    + QStringLiteral(" WHERE "))
                          + data::both(ofShop(context), data::eq(QStringLiteral("结算日期"), key));
    if (!rs.open(sql))
        return std::nullopt;
    // Any row of the shop with this key counts, day or month; the two key forms cannot be equal.
    return rs.rowCount() > 0;
}

data::Pairs summaryPairs(AppContext &context, const QString &key, const SettlementFigures &f, const QString &mark)
{
    // A new row starts with an empty 备注 and records the current user as 操作员.
    return {{QStringLiteral("结算日期"), key},   {QStringLiteral("销售量"), f.销售量},
            {QStringLiteral("销售金额"), f.销售金额}, {QStringLiteral("成本价"), f.成本价},
            {QStringLiteral("毛利润"), f.毛利润},   {QStringLiteral("利润率"), f.利润率},
            {QStringLiteral("银行"), f.银行},       {QStringLiteral("积分"), f.积分},
            {QStringLiteral("优惠券"), f.优惠券},   {QStringLiteral("储值"), f.储值},
            {QStringLiteral("实收金额"), f.实收金额}, {QStringLiteral("操作员"), context.currentUserName},
            {QStringLiteral("备注"), QString()},    {QStringLiteral("所属店铺"), context.currentShop},
            {QStringLiteral("判断"), mark}};
}

// The running sums of a settlement.
struct Sums {
    MoneySum quantity, amount, cost, profit, bank, points, coupons, stored;

    SettlementFigures figures(bool profitFromParts) const
    {
        SettlementFigures f;
        // A day settlement takes profit as amount less cost; a month settlement adds up the day
        // rows' own profits.
        const MoneySum margin = profitFromParts ? amount - cost : profit;
        f.销售量 = quantity.text();
        f.销售金额 = amount.text();
        f.成本价 = cost.text();
        f.毛利润 = margin.text();
        f.利润率 = settlementMarginText(margin.value(), amount.value());
        f.银行 = bank.text();
        f.积分 = points.text();
        f.优惠券 = coupons.text();
        f.储值 = stored.text();
        // Only coupons and points are taken off: amount 100, coupons 10 and points 5 give 85,
        // whatever bank and stored value hold.
        f.实收金额 = (amount - coupons - points).text();
        return f;
    }
};

// Runs one settlement: the shop's lock, the existence check, the sums, the row and its log row, all
// in one transaction. `sum` reads the rows to settle into the sums and returns how many it read
// (-1 when the read failed).
SettleResult settle(AppContext &context, const QString &key, const QString &mark, const QString &alreadyText,
                    const QString &emptyText, const QString &logText, const std::function<int(Sums &)> &sum)
{
    SettleResult result;
    // Every early return below keeps this failure message.
    result.message = kSettleFailedText;
    data::Connection &db = context.connection();
    data::Transaction tx = db.transaction();
    // The lock is taken before the existence check, so two settlements of one shop cannot both
    // find no row and both insert.
    if (!tx.isActive() || !db.holdTransactionLock(settlementLockOf(context.currentShop)))
        return result;
    const std::optional<bool> settled = hasSummaryRow(context, key);
    if (!settled)
        return result;
    if (*settled) {
        result.status = SettleStatus::AlreadySettled;
        result.message = alreadyText;
        return result;
    }
    Sums sums;
    const int rows = sum(sums);
    // A failed read is a failure, while zero rows means there is nothing to settle.
    if (rows < 0)
        return result;
    if (rows == 0) {
        result.status = SettleStatus::NothingToSettle;
        result.message = emptyText;
        return result;
    }
    // An empty mark means a day settlement.
    const SettlementFigures figures = sums.figures(mark.isEmpty());
    if (!db.execute(data::buildInsertSql(db.dialect(), kSummaryTable, summaryPairs(context, key, figures, mark))))
        return result;
    // A log row that cannot be written fails the settlement before commit.
    if (!oplog::writeLogRow(context, logText))
        return result;
    if (!tx.commit())
        return result;
    result.status = SettleStatus::Settled;
    result.message = kSettledText;
    result.figures = figures;
    return result;
}

} // namespace

QString settlementMarginText(double profit, double amount)
{
    // A zero or non-finite amount, or a non-finite profit, gives 0%; otherwise profit 25 on amount
    // 200 passes 12.5 to percentText.
    if (amount == 0 || !std::isfinite(amount) || !std::isfinite(profit))
        return QStringLiteral("0%");
    return percentText(profit / amount * 100);
}

QString settlementDayKey(const QDate &day)
{
    // Day keys use yyyy-MM-dd, the form matched against 销售日期 below.
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString settlementMonthKey(const QDate &anyDayOfMonth)
{
    return yearMonthText(anyDayOfMonth);
}

QString settlementDayPattern(const QDate &anyDayOfMonth)
{
    // The LIKE pattern has a wildcard at each end, so any text around the year-month and its
    // trailing hyphen matches.
    return u'%' + anyDayOfMonth.toString(QStringLiteral("yyyy-MM")) + QStringLiteral("-%");
}

SettleResult writeDailySummary(AppContext &context, const QDate &day)
{
    const QString key = settlementDayKey(day);
    const auto sum = [&context, &key](Sums &sums) {
        data::Connection &db = context.connection();
        data::RecordSet rs(db);
        // Columns are read by position in this select order: quantity, amount, unit cost, bank,
        // stored value, points, coupons.
        const data::Sql sql = data::Sql(QStringLiteral("SELECT 数量,金额,进货价,银行,储值,积分,优惠券 FROM ")
                                        + db.dialect().quoteTable(kSalesTable) + QStringLiteral(" WHERE "))
                              + data::both(ofShop(context), data::eq(QStringLiteral("销售日期"), key))
                              + data::Sql(QStringLiteral(" ORDER BY id ASC"));
        if (!rs.open(sql))
            return -1;
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
            const double quantity = textToNumber(rs.text(0));
            sums.quantity.add(quantity);
            sums.amount.add(rs.text(1));
            // A line of more than one unit costs its unit cost times its units, any other line its
            // unit cost once.
            const double unitCost = textToNumber(rs.text(2));
            // Quantity 3 at unit cost 20 adds 60, while quantity 1, 0.5 or 0 adds 20; the small
            // margin keeps a quantity read as barely over 1 on the single-cost side.
            if (quantity - 1 > 0.0000001)
                sums.cost.addProduct(unitCost, quantity);
            else
                sums.cost.add(unitCost);
            sums.bank.add(rs.text(3));
            sums.stored.add(rs.text(4));
            sums.points.add(rs.text(5));
            sums.coupons.add(rs.text(6));
        }
        // The row count decides between nothing to settle and a written row.
        return rs.rowCount();
    };
    return settle(context, key, QString(), QStringLiteral("【") + key + QStringLiteral("】日销售记录已经结算过！"),
                  QStringLiteral("【") + key + QStringLiteral("】日还没有销售记录无法结算！"),
                  QStringLiteral("销售明细-销售简表---结算") + key + QStringLiteral("号销售记录"), sum);
}

QString monthQuestionText(const QDate &anyDayOfMonth)
{
    // The confirmation shown before a month is settled; \r\n splits it over two lines.
    return QStringLiteral("请先确认【 ") + yearMonthText(anyDayOfMonth)
           + QStringLiteral("】要结算的销售记录已经全部做完日结！\r\n否则数据将不准确！");
}

SettleResult writeMonthSummary(AppContext &context, const QDate &anyDayOfMonth)
{
    const QString month = yearMonthText(anyDayOfMonth);
    const auto sum = [&context, &anyDayOfMonth](Sums &sums) {
        data::Connection &db = context.connection();
        data::RecordSet rs(db);
        // The month's day rows; a month row's key never matches the day pattern.
        if (!rs.open(daySummariesOfMonthSql(context, anyDayOfMonth)))
            return -1;
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
            const auto t = [&rs](const char16_t *column) { return rs.text(QString::fromUtf16(column)); };
            // Each day row's stored figures are added as text, and the day rows' 毛利润 feeds the
            // month's profit.
            sums.quantity.add(t(u"销售量"));
            sums.amount.add(t(u"销售金额"));
            sums.cost.add(t(u"成本价"));
            sums.profit.add(t(u"毛利润"));
            sums.stored.add(t(u"储值"));
            sums.bank.add(t(u"银行"));
            sums.points.add(t(u"积分"));
            sums.coupons.add(t(u"优惠券"));
        }
        return rs.rowCount();
    };
    // The month row is keyed by the 年/月 form, while the log text uses yyyy-MM.
    return settle(context, month, kMonthMark, QStringLiteral("【") + month + QStringLiteral("】的销售记录已经结算过！"),
                  QStringLiteral("【") + month + QStringLiteral("】还没有销售记录无法结算！"),
                  QStringLiteral("销售明细-销售简表---结算") + anyDayOfMonth.toString(QStringLiteral("yyyy-MM"))
                      + QStringLiteral("月销售记录"),
                  sum);
}

data::Sql summariesThisMonthSql(AppContext &context)
{
    const data::Dialect &dialect = context.connection().dialect();
    // Today's year and month are used as the context holds them; only day keys carry a hyphen
    // after the month, so month rows are not listed.
    const QString pattern = u'%' + context.today.year + u'-' + context.today.month + QStringLiteral("-%");
    return data::buildSelectSql(dialect, kSummaryTable,
                                data::both(data::Sql(QStringLiteral("结算日期 like ?"), {pattern}), ofShop(context)), true,
                                QStringLiteral("结算日期 ASC"), true);
}

data::Sql daySummariesOfMonthSql(AppContext &context, const QDate &anyDayOfMonth)
{
    const data::Dialect &dialect = context.connection().dialect();
    // 判断 empty marks a day row (a row written elsewhere may hold NULL there).
    const data::Sql where = data::both(
        data::both(data::Sql(QStringLiteral("COALESCE(判断,'')=''")),
                   data::Sql(QStringLiteral("结算日期 like ?"), {settlementDayPattern(anyDayOfMonth)})),
        ofShop(context));
    return data::buildSelectSql(dialect, kSummaryTable, where, true, QStringLiteral("结算日期 ASC"), true);
}

data::Sql monthSummariesSql(AppContext &context)
{
    const data::Dialect &dialect = context.connection().dialect();
    // Month rows are those whose 判断 equals the month mark.
    return data::buildSelectSql(dialect, kSummaryTable, data::both(data::eq(QStringLiteral("判断"), kMonthMark), ofShop(context)),
                                true, QStringLiteral("结算日期 ASC"), true);
}

data::Sql summariesByRemarkSql(AppContext &context, const QString &text)
{
    const data::Dialect &dialect = context.connection().dialect();
    const data::Sql where = data::both(dialect.contains(QStringLiteral("备注"), text), ofShop(context));
    // Rows whose 备注 contains the text, in id order.
    return data::buildSelectSql(dialect, kSummaryTable, where, true, QStringLiteral("id ASC"), true);
}

QList<QPair<QString, QString>> summaryListColumns()
{
    const auto c = [](const char16_t *title, const char16_t *column) {
        return QPair<QString, QString>(QString::fromUtf16(title), QString::fromUtf16(column));
    };
    // Pairs of list title and stored column: 营业利润 shows 毛利润 and 预存 shows 储值. The order fixes the
    // column indices used in summaryLines and by the window.
    return {c(u"ID", u"ID"),         c(u"结算日期", u"结算日期"), c(u"销售量", u"销售量"), c(u"销售金额", u"销售金额"),
            c(u"成本价", u"成本价"), c(u"营业利润", u"毛利润"),   c(u"利润率", u"利润率"), c(u"预存", u"储值"),
            c(u"银行", u"银行"),     c(u"积分", u"积分"),         c(u"优惠券", u"优惠券"), c(u"实收金额", u"实收金额"),
            c(u"操作员", u"操作员"), c(u"备注", u"备注")};
}

QList<QStringList> summaryLines(AppContext &context, const data::Sql &sql, bool *ok, QString *error)
{
    QList<QStringList> lines;
    data::RecordSet rs(context.connection());
    const bool opened = rs.open(sql);
    if (ok)
        *ok = opened;
    // The error text is set only when the read failed.
    if (error && !opened)
        *error = rs.lastError();
    if (!opened || rs.rowCount() <= 0)
        return lines;
    const auto columns = summaryListColumns();
    // Every numeric column is summed except 利润率 at index 6; ID, 结算日期, 操作员 and 备注 are not summed.
    constexpr int kSummed[] = {2, 3, 4, 5, 7, 8, 9, 10, 11};
    MoneySum sums[12];
    double rates = 0;
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        QStringList cells;
        for (const auto &column : columns)
            cells << rs.text(column.second);
        for (int c : kSummed)
            sums[c].add(cells.at(c));
        // The rate's leading number within its first 5 characters (33.33% counts 33.33).
        rates += textToNumber(cells.at(6).left(5));
        lines << cells;
    }
    QStringList total(columns.size());
    total[1] = kSummaryTotalLabel;
    for (int c : kSummed)
        total[c] = sums[c].text();
    // The total's rate is the mean of the row rates, not total profit over total amount: rows at
    // 20% and 30% give 25 rounded to two places plus %. Here lines holds only data rows, and at
    // least one, so the divisor is never zero.
    total[6] = roundedText(rates / double(lines.size()), 2) + u'%';
    lines << total;
    return lines;
}

bool setSummaryRemark(AppContext &context, qint64 id, const QString &remark)
{
    data::Connection &db = context.connection();
    const data::Sql where = data::both(data::eq(QStringLiteral("id"), id), ofShop(context));
    // Success needs exactly one affected row; an id that is missing or belongs to another shop
    // gives false.
    return db.execute(data::buildUpdateSql(db.dialect(), kSummaryTable, {{QStringLiteral("备注"), remark}}, where, true))
           && db.numRowsAffected() == 1;
}

} // namespace reports
