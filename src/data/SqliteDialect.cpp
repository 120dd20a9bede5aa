#include "data/SqliteDialect.h"

#include "data/RowBatch.h"
#include "data/SqliteRows.h"

#include <QSqlError>
#include <QSqlQuery>

namespace data {

QString SqliteDialect::quoteTable(const QString &table) const
{
    return QLatin1Char('[') + table + QLatin1Char(']');
}

Dialect::ContainsSearch SqliteDialect::containsSearch(const QString &table, const QString &column,
                                                      const QString &text, const QString &index,
                                                      const QString &trigramTable) const
{
    // The trigram tokenizer indexes sequences of three characters (code points); a shorter text
    // has none to look up.
    if (trigramTable.isEmpty() || text.toUcs4().size() < 3)
        return {quoteTable(table) + QStringLiteral(" INDEXED BY ") + index, Sql()};
    // One FTS5 string: the text between double quotes, a double quote in it doubled, so that no
    // character of it is read as FTS query syntax.
    QString phrase = text;
    phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    phrase = QLatin1Char('"') + phrase + QLatin1Char('"');
    return {quoteTable(table) + QStringLiteral(" NOT INDEXED"),
            Sql(QStringLiteral("id IN (SELECT rowid FROM ") + trigramTable + QStringLiteral(" WHERE ") + column
                    + QStringLiteral(" MATCH ?)"),
                {phrase})};
}

QString SqliteDialect::serverDateSql() const
{
    return QStringLiteral("select strftime('%Y-%m-%d %H:%M:%S','now','localtime')");
}

QString SqliteDialect::asNumber(const QString &column) const
{
    // SQLite takes the leading number of a text and 0 when there is none; it never fails.
    return QStringLiteral("CAST(") + column + QStringLiteral(" AS REAL)");
}

QString SqliteDialect::increment(const QString &column) const
{
    return column + QStringLiteral(" = CAST(CAST(") + column + QStringLiteral(" AS INTEGER) + CAST(? AS INTEGER) AS TEXT)");
}

QString SqliteDialect::incrementDecimal(const QString &column) const
{
    // %.15g drops trailing zeros and the point: 7.0 -> "7", 12.50 -> "12.5".
    return column + QStringLiteral(" = printf('%.15g', CAST(") + column + QStringLiteral(" AS REAL) + CAST(? AS REAL))");
}

QString SqliteDialect::atLeast(const QString &column) const
{
    return QStringLiteral("CAST(") + column + QStringLiteral(" AS REAL) >= CAST(? AS REAL)");
}

QString SqliteDialect::likeOp() const
{
    return QStringLiteral("like"); // ASCII letters ignore case by default
}

QString SqliteDialect::byteOrder(const QString &column) const
{
    return column; // BINARY, the collation of every text column of the schema
}

QString SqliteDialect::inStockCondition() const
{
    return QStringLiteral("数量<>'0'");
}

QString SqliteDialect::beginTransactionSql() const
{
    // Take the write lock at once, so that a transaction that reads before it writes waits for
    // another writer (busy timeout) instead of failing at its first write.
    return QStringLiteral("BEGIN IMMEDIATE");
}

QString SqliteDialect::transactionLockSql() const
{
    return QString(); // BEGIN IMMEDIATE already holds the file's write lock
}

QString SqliteDialect::lockRowsSql() const
{
    return QString(); // BEGIN IMMEDIATE already holds the file's write lock
}

bool SqliteDialect::lostRace(const QSqlError &error) const
{
    // Qt's driver gives SQLite's result code as the native code: SQLITE_BUSY (5) or
    // SQLITE_LOCKED (6), or an extended code of either.
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && ((code & 0xff) == 5 || (code & 0xff) == 6);
}

FailureKind SqliteDialect::failureKind(const QSqlError &error) const
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        return FailureKind::Other;
    if (code == 1555 || code == 2067) // SQLITE_CONSTRAINT_PRIMARYKEY, SQLITE_CONSTRAINT_UNIQUE
        return FailureKind::Duplicate;
    switch (code & 0xff) { // the primary result code of an extended one
    case 1: // SQLITE_ERROR: the program's statements are fixed, so a table or column is missing
        return FailureKind::MissingSchema;
    case 3:  // SQLITE_PERM
    case 23: // SQLITE_AUTH
        return FailureKind::NoRight;
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return FailureKind::Busy;
    case 7: // SQLITE_NOMEM
        return FailureKind::NoResources;
    case 8: // SQLITE_READONLY
        return FailureKind::ReadOnly;
    case 10: // SQLITE_IOERR
    case 14: // SQLITE_CANTOPEN
        return FailureKind::DiskError;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return FailureKind::Corrupt;
    case 13: // SQLITE_FULL
        return FailureKind::DiskFull;
    case 19: // SQLITE_CONSTRAINT
        return FailureKind::Constraint;
    default:
        return FailureKind::Other;
    }
}

bool SqliteDialect::connectionLost(const QSqlDatabase &) const
{
    return false;
}

bool SqliteDialect::sessionEnded(const QSqlError &) const
{
    return false;
}

Sql SqliteDialect::appendRowsSql(const QString &table, const QStringList &columns, const QStringList &values,
                                 bool returningIds) const
{
    const int width = int(columns.size());
    const int rows = width > 0 ? int(values.size()) / width : 0;
    const QString row =
        QLatin1Char('(') + QStringList(width, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    QString text = QStringLiteral("INSERT INTO ") + quoteTable(table) + QStringLiteral(" (") + columns.join(QLatin1Char(','))
                   + QStringLiteral(") VALUES ") + QStringList(rows, row).join(QLatin1Char(','));
    if (returningIds)
        text += QStringLiteral(" RETURNING id");
    QVariantList bound;
    bound.reserve(rows * width);
    for (int i = 0; i < rows * width; ++i)
        bound << values.at(i);
    return Sql(text, bound);
}

int SqliteDialect::appendRowsBatch(int columns) const
{
    // SQLite binds at most 999 values per statement in its older builds.
    return qMax(1, 999 / qMax(1, columns));
}

bool SqliteDialect::appendRows(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                               const RowBatch &rows, QList<qint64> *ids, QSqlError *error) const
{
    const int width = int(columns.size());
    const QStringList texts = rows.texts();
    const int batch = appendRowsBatch(width);
    for (int first = 0; first < rows.rows(); first += batch) {
        const int count = qMin(batch, rows.rows() - first);
        const Sql sql = appendRowsSql(table, columns, texts.mid(qsizetype(first) * width, qsizetype(count) * width),
                                      ids != nullptr);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        bool ok = query.prepare(sql.text);
        for (int i = 0; ok && i < sql.values.size(); ++i) {
            const QString text = sql.values.at(i).toString();
            query.bindValue(i, text.isNull() ? QStringLiteral("") : text); // an empty text, never NULL
        }
        ok = ok && query.exec();
        while (ok && ids && query.next())
            ids->append(query.value(0).toLongLong());
        if (!ok) {
            if (error)
                *error = query.lastError();
            return false;
        }
    }
    return true;
}

Sql SqliteDialect::rebuildableIndexesSql(const QString &) const
{
    return Sql();
}

QStringList SqliteDialect::bulkLoadSettingsSql() const
{
    return {};
}

std::unique_ptr<NativeRows> SqliteDialect::nativeRows(const QSqlDatabase &db) const
{
    return std::make_unique<SqliteRows>(db);
}

} // namespace data
