/*
 * Reads a statement's rows one at a time through one of two paths: a NativeRows object made by the
 * connection's dialect (m_reading), or the connection's driver query (m_query). open() and
 * openNative() both start with close() and begin(), which refuse while another reader holds the
 * connection. A statement that gives rows then registers this reader as the connection's m_reader
 * until close() releases it. next() closes the reader by itself after the last row or on a
 * failure, and records the failure through the connection. Cells can be read only while a row is
 * current, as text or as UTF-8 bytes.
 */
#include "data/RowReader.h"

#include "data/Connection.h"
#include "data/Dialect.h"
#include "data/NativeRows.h"
#include "data/RecordSet.h"
#include "data/Utf8Check.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace data {

RowReader::RowReader(Connection &connection) : m_connection(&connection) {}

RowReader::~RowReader()
{
    close();
}

void RowReader::close()
{
    // Only the holder clears the hold, so closing a reader that never held the connection leaves
    // another reader's hold in place.
    if (m_connection->m_reader == this)
        m_connection->m_reader = nullptr;
    if (m_query)
        m_query->finish(); // releases the read lock of SQLite at once
    m_query = nullptr;
    // m_native is closed but not destroyed, so failNative() can still reach it after next() has
    // closed the reader. m_failed and m_lastError survive close(), so failed() still answers
    // afterwards.
    if (m_native)
        m_native->close();
    m_reading = false;
    m_onRow = false;
}

bool RowReader::open(const Sql &given)
{
    close();
    Sql cleaned;
    const Sql &sql = m_connection->admitted(given, cleaned);
    if (!begin(sql))
        return false;
    // True means the native path had the statement, whether it succeeded or failed; false hands it
    // to the driver.
    if (runNative(sql))
        return !m_failed;
    Connection::Statement *statement = m_connection->run(sql);
    if (!statement) {
        m_failed = true;
        m_lastError = m_connection->lastError();
        return false;
    }
    QSqlQuery *query = &statement->query;
    // A statement without rows has already run in full; no hold is taken.
    if (!query->isSelect()) { // it has run, as on a record set; it has no rows
        m_connection->m_rowsAffected = query->numRowsAffected();
        query->finish();
        return true;
    }
    m_layout = statement->currentLayout();
    m_columnCount = m_layout->count();
    m_query = query;
    m_statementText = sql.display();
    holdConnection();
    return true;
}

bool RowReader::begin(const Sql &sql)
{
    m_layout.reset();
    m_columnCount = 0;
    m_failed = false;
    m_lastError.clear();
    // Layout and error state are reset before the check, so a refused open leaves no stale columns
    // behind.
    if (m_connection->noReaderOpen(sql.display()))
        return true;
    m_failed = true;
    m_lastError = m_connection->lastError();
    return false;
}

void RowReader::holdConnection()
{
    m_connection->m_reader = this;
}

void RowReader::abandon(const QString &reason)
{
    close();
    // Set after close() so failed() reports the abandoned reading; the reason is logged under the
    // statement's text.
    m_failed = true;
    m_connection->fail(m_statementText, reason);
    m_lastError = reason;
}

bool RowReader::openNative(const Sql &given, bool *taken)
{
    close();
    Sql cleaned;
    const Sql &sql = m_connection->admitted(given, cleaned);
    *taken = true;
    if (!begin(sql))
        return false;
    if (!runNative(sql)) {
        *taken = false;
        return false;
    }
    return !m_failed;
}

bool RowReader::runNative(const Sql &sql)
{
    if (!m_connection->ready(sql.display())) {
        m_failed = true;
        m_lastError = m_connection->lastError();
        // A connection that is not ready counts as taken and failed, so open() does not go on to
        // the driver.
        return true;
    }
    // Made anew each time: a reconnect since the last statement gives the driver another handle.
    m_native = m_connection->dialect().nativeRows(m_connection->database());
    switch (m_native->open(sql)) {
    case NativeRows::Opened::NotTaken:
        return false;
    case NativeRows::Opened::Failed:
        m_connection->m_rowsAffected = -1;
        m_sql = sql;
        failNative();
        return true;
    case NativeRows::Opened::Yes:
        break;
    }
    m_connection->m_rowsAffected = -1;
    m_connection->m_lastError.clear();
    // The layout is built from the native reader's column names, the same way a record set would
    // see them.
    m_layout = std::make_shared<const ColumnLayout>(m_native->columnNames());
    m_columnCount = m_layout->count();
    m_statementText = sql.display();
    m_sql = sql;
    m_reading = true;
    holdConnection();
    return true;
}

void RowReader::failNative()
{
    m_failed = true;
    // A reader's failure without a code is its own, said in its own words.
    const QString code = m_native->errorCode();
    const QSqlError error(QString(), m_native->error(), QSqlError::StatementError, code);
    m_connection->failStatement(m_sql, m_connection->statementError(error, code.isEmpty() ? m_native->error() : QString()));
    m_lastError = m_connection->lastError();
}

bool RowReader::next()
{
    if (m_reading && m_native) {
        if (m_native->next()) {
            m_onRow = true;
            return true;
        }
        // A false next() with an empty error() is the normal end of the rows.
        const bool failed = !m_native->error().isEmpty();
        close();
        if (failed)
            failNative();
        return false;
    }
    if (!m_query)
        return false;
    if (m_query->next()) {
        m_onRow = true;
        return true;
    }
    // The error is read before close(), which finishes the query.
    const QSqlError error = m_query->lastError();
    close();
    if (error.type() != QSqlError::NoError) {
        m_failed = true;
        m_connection->fail(m_statementText, m_connection->statementError(error));
        m_lastError = m_connection->lastError();
    }
    return false;
}

int RowReader::columnIndex(const QString &column) const
{
    return m_layout ? m_layout->indexOf(column) : -1;
}

QList<int> RowReader::positions(const QStringList &columns) const
{
    return m_layout ? m_layout->positionsOf(columns) : QList<int>(columns.size(), -1);
}

QByteArrayView RowReader::bytes(int position)
{
    return cellBytes(position, true);
}

QByteArrayView RowReader::uncheckedBytes(int position)
{
    return cellBytes(position, false);
}

QByteArrayView RowReader::cellBytes(int position, bool checked)
{
    if (!m_onRow || position < 0 || position >= m_columnCount)
        return {};
    QByteArrayView out;
    // When m_reading is false the native reader is not consulted. Bytes it cannot give are made
    // from the text into m_converted, so the view lasts until the next call overwrites it.
    if (m_reading && (checked ? m_native->bytes(position, &out) : m_native->uncheckedBytes(position, &out)))
        return out;
    m_converted = text(position).toUtf8();
    return m_converted;
}

bool RowReader::isUtf8(QByteArrayView bytes) const
{
    // Driver-read cells, and native readers that never give non-UTF-8 bytes, count as UTF-8
    // without a scan.
    if (!m_reading || !m_native->mayGiveNonUtf8())
        return true;
    return data::isUtf8(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

QString RowReader::text(int position) const
{
    if (!m_onRow || position < 0 || position >= m_columnCount)
        return QString();
    if (m_reading)
        return m_native->text(position);
    // Driver values go through RecordSet::textOf(), so both paths give the same text forms.
    return RecordSet::textOf(m_query->value(position));
}

} // namespace data
