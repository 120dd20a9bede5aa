/*
 * Builds the statements and writes for the shop's expense table, each restricted to the current
 * shop. A month's list matches the stored date text with a LIKE pattern; expenseListLines turns
 * the rows into list lines plus a total row that isExpenseTotalLine recognises. Inserting and
 * changing first check the typed amount, and a change or delete that reaches no row reports Gone
 * instead of success.
 */
#include "reports/Expenses.h"

#include "cashier/CheckoutState.h"
#include "context/AppContext.h"
#include "context/Today.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "platform/MoneySum.h"
#include "platform/NumberText.h"

#include <optional>

namespace reports {

namespace {

const QString kExpenseTable = QStringLiteral("开支管理");

data::Sql expenseOfShop(AppContext &context, qint64 id)
{
    // Matching on both id and shop means an id belonging to another shop changes or deletes
    // nothing.
    return data::both(data::eq(QStringLiteral("id"), id), data::eq(QStringLiteral("所属店铺"), context.currentShop));
}

ExpenseResult done()
{
    return {ExpenseOutcome::Done, QString()};
}

ExpenseResult failed()
{
    return {ExpenseOutcome::Failed, expensetexts::Failed};
}

// A change or deletion by id: done when it reached the row, Gone when no row is left to reach
// (another workstation deleted it).
ExpenseResult changedOne(data::Connection &db, const data::Sql &statement)
{
    if (!db.execute(statement))
        return failed();
    // Zero affected rows means the id no longer exists for this shop, which is reported apart from
    // a database failure.
    if (db.numRowsAffected() <= 0)
        return {ExpenseOutcome::Gone, expensetexts::Gone};
    return done();
}

} // namespace

data::Sql expensesOfMonthSql(AppContext &context, const QString &year, const QString &month)
{
    const data::Dialect &dialect = context.connection().dialect();
    // Year "2015" and month "03" give the pattern "%2015-03-%", matching any date text that
    // contains that year and month.
    const data::Sql where = data::both(dialect.like(QStringLiteral("日期"), u'%' + year + u'-' + month + QStringLiteral("-%")),
                                       data::eq(QStringLiteral("所属店铺"), context.currentShop));
    return data::buildSelectSql(dialect, kExpenseTable, where, true, QStringLiteral("id ASC"), true);
}

data::Sql expensesOfThisMonthSql(AppContext &context)
{
    const DateParts today = datingNow(context);
    return expensesOfMonthSql(context, today.year, today.month);
}

QList<QStringList> expenseListLines(data::RecordSet &rs)
{
    QList<QStringList> lines;
    MoneySum total;
    const QList<int> p = rs.positions({QStringLiteral("金额"), QStringLiteral("ID"), QStringLiteral("开支项目"),
                                       QStringLiteral("经手人"), QStringLiteral("日期")});
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        const QString amount = rs.text(p.at(0));
        // Line order is id, item, amount, handler, date, though the amount is read first so it can
        // also be summed.
        lines << QStringList{QString::number(rs.integer(p.at(1))), rs.text(p.at(2)), amount, rs.text(p.at(3)),
                             rs.text(p.at(4))};
        total.add(amount);
    }
    // The total row is added only when at least one expense was read, so an empty month shows an
    // empty list.
    if (!lines.isEmpty())
        lines << QStringList{QString(), QString(), QString(), ExpenseTotalLabel, total.text()};
    return lines;
}

bool isExpenseTotalLine(const QStringList &cells)
{
    // An expense always has a non-empty id, so an empty cell 0 plus the label in cell 3 identifies
    // only the total row.
    return cells.value(0).isEmpty() && cells.value(3) == ExpenseTotalLabel;
}

// An amount as money is typed: no exponent, within the money ceiling ("" passes). An expense is no
// sale: it takes two decimals in every shop, whatever the shop rounds its sales to.
static std::optional<ExpenseResult> amountRefusal(const QString &amount)
{
    constexpr int decimals = 2;
    // A lone "-" is refused even though it is a prefix of a valid number; an empty amount passes
    // this check.
    if (!amount.isEmpty() && (amount == u"-" || !cashier::numberTextAccepted(amount, decimals)))
        return ExpenseResult{ExpenseOutcome::Refused, cashier::moneyTypingRefusedText(decimals)};
    if (!moneyWithinCeiling(amount))
        return ExpenseResult{ExpenseOutcome::Refused, moneyCeilingText()};
    return std::nullopt;
}

QString amountEditRefusal(const QString &before, const QString &after)
{
    // Only a change that crosses the ceiling is refused: going from beyond to still beyond is
    // allowed, and so is any change whose result is within it.
    return moneyWithinCeiling(after) || !moneyWithinCeiling(before) ? QString() : moneyCeilingText();
}

ExpenseResult insertExpense(AppContext &context, const ExpenseForm &form)
{
    // A handler alone does not count as something typed.
    if (form.item.isEmpty() && form.amount.isEmpty())
        return {ExpenseOutcome::Refused, expensetexts::NothingTyped};
    if (const auto refused = amountRefusal(form.amount))
        return *refused;
    // The date stored is today's text from datingNow, not anything the user typed.
    const DateParts today = datingNow(context);
    data::Connection &db = context.connection();
    const data::Pairs pairs{{QStringLiteral("开支项目"), form.item},
                            {QStringLiteral("金额"), form.amount},
                            {QStringLiteral("经手人"), form.handler},
                            {QStringLiteral("日期"), today.dateText()},
                            {QStringLiteral("所属店铺"), context.currentShop}};
    return db.execute(data::buildInsertSql(db.dialect(), kExpenseTable, pairs)) ? done() : failed();
}

ExpenseResult changeExpense(AppContext &context, const QString &rowId, const ExpenseForm &form)
{
    const std::optional<qint64> id = data::idOf(rowId);
    // An empty or non-numeric id is refused with no message, because the page shows its own
    // message before calling.
    if (!id)
        return {ExpenseOutcome::Refused, QString()};
    if (const auto refused = amountRefusal(form.amount))
        return *refused;
    data::Connection &db = context.connection();
    const data::Pairs set{{QStringLiteral("开支项目"), form.item},
                          {QStringLiteral("金额"), form.amount},
                          {QStringLiteral("经手人"), form.handler}};
    return changedOne(db, data::buildUpdateSql(db.dialect(), kExpenseTable, set, expenseOfShop(context, *id), true));
}

ExpenseResult removeExpense(AppContext &context, const QString &rowId)
{
    const std::optional<qint64> id = data::idOf(rowId);
    if (!id)
        return {ExpenseOutcome::Refused, QString()};
    data::Connection &db = context.connection();
    // The delete statement is built by hand, and its WHERE clause comes from expenseOfShop.
    data::Sql remove(QStringLiteral("DELETE FROM ") + db.dialect().quoteTable(kExpenseTable) + QStringLiteral(" WHERE "));
    remove += expenseOfShop(context, *id);
    return changedOne(db, remove);
}

} // namespace reports
