/*
 * Declares the PostgreSQL form of Dialect: its overrides build PostgreSQL's SQL texts, sort
 * SQLSTATEs into failure kinds and append row batches through libpq.
 */
#pragma once
#include "data/Dialect.h"

namespace data {

class PostgresDialect final : public Dialect {
public:
    Backend backend() const override { return Backend::Postgres; }
    QString quoteTable(const QString &table) const override;
    ContainsSearch containsSearch(const QString &table, const QString &column, const QString &text,
                                  const QString &index, const QString &trigramTable) const override;
    QString serverDateSql() const override;
    QString asNumber(const QString &column) const override;
    // Keeps the whole-number part of the column's value (a text that is not a plain number counts
    // as 0) and adds the bound change, stored back as text: "12.7" plus 3 gives "15".
    QString increment(const QString &column) const override;
    QString incrementDecimal(const QString &column) const override;
    QString atLeast(const QString &column) const override;
    QString likeOp() const override;
    QString byteOrder(const QString &column) const override;
    QString inStockCondition() const override;
    QString beginTransactionSql() const override;
    QString transactionLockSql() const override;
    QString lockRowsSql() const override;
    bool lostRace(const QSqlError &error) const override;
    // Reads what the idle socket already holds, up to eight times without waiting; a driver that
    // is not PostgreSQL counts as not lost.
    bool connectionLost(const QSqlDatabase &db) const override;
    bool sessionEnded(const QSqlError &error) const override;
    FailureKind failureKind(const QSqlError &error) const override;
    Sql appendRowsSql(const QString &table, const QStringList &columns, const QStringList &values,
                      bool returningIds) const override;
    // About 200,000 cells a batch: 8 columns give 25,000 rows, and there is never less than 1 row.
    int appendRowsBatch(int columns) const override;
    // Without `ids` the rows go by binary COPY; with them, one unnest INSERT … RETURNING id
    // appends the new ids in row order.
    bool appendRows(const QSqlDatabase &db, const QString &table, const QStringList &columns, const RowBatch &rows,
                    QList<qint64> *ids, QSqlError *error) const override;
    Sql rebuildableIndexesSql(const QString &table) const override;
    QStringList bulkLoadSettingsSql() const override;
    std::unique_ptr<NativeRows> nativeRows(const QSqlDatabase &db) const override;
};

} // namespace data
