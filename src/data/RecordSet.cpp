/*
 * Runs a statement on the connection and keeps its whole result in memory. A SELECT that the
 * native reader takes is read through a RowReader and each cell is kept as its text; any other
 * SELECT is read through the driver's query and keeps the driver's values. Either way the cells go
 * into one flat list, row after row, and a statement that is not a SELECT keeps only its
 * affected-row count. Reads go through cell(), which checks the current row and the position, and
 * textOf() turns a stored value into its text form. On failure the set is cleared and m_lastError
 * holds the connection's error.
 */
#include "data/RecordSet.h"

#include "data/Connection.h"
#include "data/NativeRows.h"
#include "data/RowReader.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <limits>

namespace data {

RecordSet::RecordSet(Connection &connection) : m_connection(&connection) {}

// The -1 values mean "no result": rowCount() and numRowsAffected() report them and pastLast() is
// true. m_lastError is left alone, so a failed open() can clear the rows and still keep the error
// it has just set.
void RecordSet::clear()
{
    m_layout.reset();
    m_columnCount = 0;
    m_cells.clear();
    m_rows = -1;
    m_current = -1;
    m_rowsAffected = -1;
}

bool RecordSet::open(const Sql &sql)
{
    clear();
    m_lastError.clear();
    if (NativeRows::isSelect(sql.text)) {
        // Read through the database's own client library where it can: the driver would make a
        // value of its own for every cell, while the native reader makes a cell equal to the one
        // above it share that cell's text. Every cell is kept as its text.
        RowReader reader(*m_connection);
        // openNative() sets this to false only when the native reader declines the statement; the
        // driver then runs it below.
        bool taken = false;
        if (reader.openNative(sql, &taken)) {
            m_layout = reader.layout();
            const int columnCount = m_layout->count();
            int rows = 0;
            while (reader.next()) {
                for (int c = 0; c < columnCount; ++c) {
                    const QString text = reader.text(c);
                    // A null text (SQL NULL) is stored as a QString-typed variant built without
                    // data, so textOf() gives "" for it; an empty text stays an ordinary empty
                    // string.
                    m_cells.append(text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text));
                }
                ++rows;
            }
            // A failure part-way drops the rows read so far; the error is set before clear(),
            // which keeps it.
            if (reader.failed()) {
                m_lastError = reader.lastError();
                clear();
                return false;
            }
            m_columnCount = columnCount;
            m_rows = rows;
            m_current = rows > 0 ? 0 : -1;
            return true;
        }
        // The native path had the statement and refused or failed it, so its error is returned and
        // the driver is not tried.
        if (taken) {
            m_lastError = reader.lastError();
            return false;
        }
    }
    // Statements that are not SELECTs, and SELECTs the native reader declined, run through the
    // driver.
    Connection::Statement *statement = m_connection->run(sql);
    if (!statement) {
        m_lastError = m_connection->lastError();
        return false;
    }
    QSqlQuery *query = &statement->query;
    if (!query->isSelect()) {
        m_rowsAffected = query->numRowsAffected();
        // The count is also stored on the connection, so the connection reports the same affected
        // rows.
        m_connection->m_rowsAffected = m_rowsAffected;
        query->finish();
        return true;
    }
    m_layout = statement->currentLayout();
    const int columnCount = m_layout->count();
    m_columnCount = columnCount;
    int rows = 0;
    while (query->next()) {
        for (int c = 0; c < columnCount; ++c)
            m_cells.append(query->value(c));
        ++rows;
    }
    const QSqlError error = query->lastError();
    query->finish(); // releases the read lock of SQLite at once
    if (error.type() != QSqlError::NoError) {
        m_connection->failStatement(sql, m_connection->statementError(error));
        m_lastError = m_connection->lastError();
        clear();
        return false;
    }
    m_rows = rows;
    m_current = rows > 0 ? 0 : -1;
    return true;
}

int RecordSet::columnIndex(const QString &column) const
{
    return m_layout ? m_layout->indexOf(column) : -1;
}

const QVariant *RecordSet::cell(int position) const
{
    // Row-major indexing. With 3 columns, row 2 and position 1 give 2 * 3 + 1 = 7. The
    // multiplication is done in qsizetype, not int.
    if (m_current < 0 || m_current >= m_rows || position < 0 || position >= m_columnCount)
        return nullptr;
    return &m_cells.at(qsizetype(m_current) * m_columnCount + position);
}

QString RecordSet::text(const QString &column) const
{
    return text(columnIndex(column));
}

QString RecordSet::text(int position) const
{
    const QVariant *value = cell(position);
    return value ? textOf(*value) : QString();
}

QVariant RecordSet::value(const QString &column) const
{
    const QVariant *value = cell(columnIndex(column));
    return value ? *value : QVariant();
}

bool RecordSet::hasColumn(const QString &column) const
{
    return columnIndex(column) >= 0;
}

QList<int> RecordSet::positions(const QStringList &columns) const
{
    return m_layout ? m_layout->positionsOf(columns) : QList<int>(columns.size(), -1);
}

QStringList RecordSet::columns() const
{
    return m_layout ? m_layout->names() : QStringList();
}

qint64 RecordSet::integer(const QString &column) const
{
    return integer(columnIndex(column));
}

// Integers are returned as they are. Doubles are cut toward zero (2.9 -> 2, -2.9 -> -2). Texts and
// other types go through leadingInteger(), and a null or missing cell gives 0.
qint64 RecordSet::integer(int position) const
{
    const QVariant *value = cell(position);
    if (!value || value->isNull())
        return 0;
    switch (value->metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return value->toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return qint64(value->toDouble());
    default:
        return leadingInteger(value->toString());
    }
}

void RecordSet::moveFirst()
{
    m_current = m_rows > 0 ? 0 : -1;
}

void RecordSet::moveNext()
{
    // Once past the last row the set stays there; only moveFirst() makes a row current again.
    if (m_current < 0)
        return;
    ++m_current;
    if (m_current >= m_rows)
        m_current = -1;
}

bool RecordSet::pastLast() const
{
    return m_current < 0;
}

int RecordSet::rowCount() const
{
    return m_rows;
}

int RecordSet::numRowsAffected() const
{
    return m_rowsAffected;
}

// Float cells keep 4 decimals and double cells keep 8 (1.5 -> "1.50000000"). Byte cells read as
// "[BLOB]" and any unlisted type as "UN_KNOW".
QString RecordSet::textOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toString();
    case QMetaType::Float:
        return QString::number(value.toFloat(), 'f', 4);
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'f', 8);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QByteArray:
        return QStringLiteral("[BLOB]");
    default:
        return QStringLiteral("UN_KNOW");
    }
}

// Skips leading whitespace, takes at most one sign, then reads digits up to the first non-digit. "
// -3x" gives -3, and "+" alone gives 0.
qint64 RecordSet::leadingInteger(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 number = 0;
    while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        // Once the number reaches (max - 9) / 10, further digits are still passed over but no
        // longer added, so a long run of digits cannot overflow qint64.
        if (number < (std::numeric_limits<qint64>::max() - 9) / 10)
            number = number * 10 + (text.at(i).unicode() - '0');
        ++i;
    }
    return negative ? -number : number;
}

} // namespace data
