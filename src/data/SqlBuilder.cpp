/*
 * Assembles SELECT, UPDATE and INSERT statements for one table, quoting the table name through the
 * Dialect and keeping each value bound to its own '?'. Pair-based overloads feed the Sql-based
 * ones, and secret columns stay marked whichever way a statement is built.
 */
#include "data/SqlBuilder.h"

namespace data {

Sql buildSelectSql(const Dialect &dialect, const QString &table, const Sql &where, bool hasWhere,
                   const QString &order, bool hasOrder)
{
    return buildSelectSql(dialect, table, QStringList(), where, hasWhere, order, hasOrder);
}

Sql buildSelectSql(const Dialect &dialect, const QString &table, const QStringList &columns, const Sql &where,
                   bool hasWhere, const QString &order, bool hasOrder)
{
    const QString what = columns.isEmpty() ? QStringLiteral("*") : columns.join(QLatin1Char(','));
    Sql sql(QStringLiteral("SELECT ") + what + QStringLiteral(" FROM ") + dialect.quoteTable(table) + QStringLiteral(" WHERE "));
    // Without a condition the WHERE gets 1=1, so the text stays valid. The condition's values and
    // secrets are appended after the ones already held, which are none.
    sql += hasWhere ? where : Sql(QStringLiteral("1=1"));
    if (hasOrder)
        sql.text += QStringLiteral(" ORDER BY ") + Dialect::translateOrder(order);
    return sql;
}

Sql buildUpdateSql(const Dialect &dialect, const QString &table, const Pairs &assignments,
                   const Sql &where, bool hasWhere)
{
    Sql set;
    for (const auto &pair : assignments) {
        if (!set.isEmpty())
            set.text += QLatin1Char(',');
        // eq marks a secret column's value, and += shifts that mark to its place among all the
        // assignments.
        set += eq(pair.first, pair.second);
    }
    return buildUpdateSql(dialect, table, set, where, hasWhere);
}

Sql buildUpdateSql(const Dialect &dialect, const QString &table, const Sql &assignments,
                   const Sql &where, bool hasWhere)
{
    Sql sql(QStringLiteral("UPDATE ") + dialect.quoteTable(table) + QStringLiteral(" SET "));
    sql += assignments;
    // Without hasWhere the statement has no WHERE clause and updates every row.
    if (hasWhere)
        sql += Sql(QStringLiteral(" WHERE ")) + where;
    return sql;
}

Sql buildInsertSql(const Dialect &dialect, const QString &table, const Pairs &pairs)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    names.reserve(pairs.size());
    for (const auto &pair : pairs) {
        names << pair.first;
        marks << QStringLiteral("?");
        values << pair.second;
    }
    Sql sql(QStringLiteral("INSERT INTO ") + dialect.quoteTable(table) + QStringLiteral(" (")
                + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(','))
                + QLatin1Char(')'),
            values);
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        // Values follow the pairs in order, so the value of pair i sits at position i.
        if (isSecretColumn(pairs.at(i).first))
            sql.markSecret(i);
    }
    return sql;
}

Sql buildInsertSql(const Dialect &dialect, const QString &table, const QString &fixedPairsText)
{
    return buildInsertSql(dialect, table, parsePairs(fixedPairsText));
}

} // namespace data
