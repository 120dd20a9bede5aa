#include "data/PostgresRows.h"

#include "data/LibpqConnection.h"

#include <QVariant>

#include <libpq-fe.h>

#include <optional>
#include <vector>

namespace data {

namespace {

// Result column types whose text the server sends is the text a record set shows: texts and
// whole numbers. A result with any other column (numeric, dates, booleans ...) is read through the
// driver, which turns those into values of their own; the reader tells so before the statement runs.
bool plainType(Oid type)
{
    switch (type) {
    case 19:   // name
    case 20:   // int8
    case 21:   // int2
    case 23:   // int4
    case 25:   // text
    case 26:   // oid
    case 705:  // unknown (an untyped literal)
    case 1042: // bpchar
    case 1043: // varchar
        return true;
    default:
        return false;
    }
}

bool isRows(const PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK;
}

} // namespace

PostgresRows::PostgresRows(const QSqlDatabase &db) : m_connection(libpqConnection(db)) {}

PostgresRows::~PostgresRows()
{
    close();
}

QByteArray PostgresRows::numberedPlaceholders(const QString &text, int *count)
{
    QString numbered;
    numbered.reserve(text.size() + 16);
    int placeholders = 0;
    QChar quote;
    for (const QChar ch : text) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (ch == QLatin1Char('?')) {
            numbered += QLatin1Char('$') + QString::number(++placeholders);
            continue;
        }
        numbered += ch;
    }
    *count = placeholders;
    return numbered.toUtf8();
}

bool PostgresRows::fetch()
{
    m_result = PQgetResult(m_connection);
    if (!m_result)
        m_running = false;
    else if (PQresultStatus(m_result) == PGRES_TUPLES_OK)
        m_complete = true; // the last result (in single-row mode an empty one after the rows)
    return m_result != nullptr;
}

void PostgresRows::failed(const PGresult *result)
{
    m_error = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(m_connection)).trimmed();
    m_errorCode = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    // libpq's own failure carries no SQLSTATE: a broken connection's is connection_failure, any
    // other is internal_error.
    if (m_errorCode.isEmpty())
        m_errorCode = QLatin1String(PQstatus(m_connection) != CONNECTION_OK ? "08006" : "XX000");
}

void PostgresRows::drain()
{
    if (m_result)
        PQclear(m_result);
    m_result = nullptr;
    // Rows left unread still arrive; a cancel would spoil a transaction the reader runs in.
    while (m_running && fetch())
        PQclear(m_result);
    m_result = nullptr;
    m_running = false;
}

void PostgresRows::close()
{
    drain();
    m_rowPending = false;
    m_onRow = false;
}

std::optional<bool> PostgresRows::describePlainResult(const QByteArray &text, int placeholders)
{
    // Sent and read as a statement is, so that a failure keeps the server's first words and its
    // SQLSTATE (a session ended by the server says why before libpq says the connection is gone).
    // The answer to what was sent, or null when it failed (m_error says why).
    auto answer = [this](bool sent) -> PGresult * {
        if (!sent) {
            failed(nullptr);
            return nullptr;
        }
        PGresult *first = PQgetResult(m_connection);
        while (PGresult *more = first ? PQgetResult(m_connection) : nullptr)
            PQclear(more);
        if (!first || PQresultStatus(first) != PGRES_COMMAND_OK) {
            failed(first);
            PQclear(first);
            return nullptr;
        }
        return first;
    };
    PGresult *parsed = answer(PQsendPrepare(m_connection, "", text.constData(), placeholders, nullptr));
    if (!parsed)
        return std::nullopt;
    PQclear(parsed);
    PGresult *described = answer(PQsendDescribePrepared(m_connection, ""));
    if (!described)
        return std::nullopt;
    bool plain = true;
    for (int c = 0; c < PQnfields(described) && plain; ++c)
        plain = plainType(PQftype(described, c));
    PQclear(described);
    return plain;
}

NativeRows::Opened PostgresRows::open(const Sql &sql)
{
    close();
    m_error.clear();
    m_errorCode.clear();
    if (!m_connection || PQstatus(m_connection) != CONNECTION_OK || !isSelect(sql.text))
        return Opened::NotTaken;
    // The driver reads a finished statement's last results only when it runs the next one: drop
    // them, as libpq itself does before a statement run the driver's way.
    if (PQtransactionStatus(m_connection) == PQTRANS_ACTIVE)
        while (PGresult *left = PQgetResult(m_connection))
            PQclear(left);
    const PGTransactionStatusType state = PQtransactionStatus(m_connection);
    if (state != PQTRANS_IDLE && state != PQTRANS_INTRANS && state != PQTRANS_INERROR)
        return Opened::NotTaken;
    int placeholders = 0;
    const QByteArray text = numberedPlaceholders(sql.text, &placeholders);
    if (placeholders != sql.values.size())
        return Opened::NotTaken;
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    texts.reserve(size_t(placeholders));
    for (const QVariant &value : sql.values) {
        switch (value.isValid() ? value.typeId() : QMetaType::UnknownType) {
        case QMetaType::UnknownType: // NULL
            texts.emplace_back();
            values.push_back(nullptr);
            continue;
        case QMetaType::QString:
            texts.push_back(value.toString().toUtf8()); // a null text is bound as ''
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            texts.push_back(QByteArray::number(value.toLongLong()));
            break;
        default:
            return Opened::NotTaken;
        }
        values.push_back(texts.back().constData());
    }
    // Whether the result's columns are all read here is known before the statement runs, from the
    // server's description of the statement parsed alone. A result with a column the driver reads
    // is left to it, and the statement runs once.
    const std::optional<bool> plain = describePlainResult(text, placeholders);
    if (!plain)
        return Opened::Failed;
    if (!*plain)
        return Opened::NotTaken;
    if (!PQsendQueryPrepared(m_connection, "", placeholders, values.data(), nullptr, nullptr, 0)) {
        failed(nullptr);
        return Opened::Failed;
    }
    m_running = true;
    m_complete = false;
    PQsetSingleRowMode(m_connection); // without it the rows come as one result, read the same way
    if (!fetch()) {
        failed(nullptr);
        return Opened::Failed;
    }
    if (!isRows(m_result)) {
        failed(m_result);
        drain();
        return Opened::Failed;
    }
    const int columns = PQnfields(m_result);
    m_names.clear();
    for (int c = 0; c < columns; ++c)
        m_names << QString::fromUtf8(PQfname(m_result, c));
    m_texts.reset(columns);
    m_rowPending = true;
    return Opened::Yes;
}

bool PostgresRows::next()
{
    if (!m_result)
        return false;
    if (m_rowPending) {
        m_rowPending = false;
        m_row = 0;
    } else {
        ++m_row;
    }
    while (m_row >= PQntuples(m_result)) {
        PQclear(m_result);
        m_result = nullptr;
        if (!fetch()) {
            m_onRow = false;
            if (!m_complete)
                m_error = QStringLiteral("列表没有读完：服务器送来的行在最后一行之前中断了（可能是同一连接上执行了其它语句）");
            return false;
        }
        if (!isRows(m_result)) {
            failed(m_result);
            close();
            return false;
        }
        m_row = 0;
    }
    m_onRow = true;
    return true;
}

QString PostgresRows::text(int position)
{
    if (PQgetisnull(m_result, m_row, position))
        return QString();
    return m_texts.fromUtf8(position, PQgetvalue(m_result, m_row, position),
                            size_t(PQgetlength(m_result, m_row, position)));
}

bool PostgresRows::bytes(int position, QByteArrayView *out)
{
    // A NULL cell's value is an empty text: only an empty one is asked whether it is NULL.
    const char *value = PQgetvalue(m_result, m_row, position);
    if (!*value && PQgetisnull(m_result, m_row, position))
        *out = QByteArrayView();
    else
        *out = QByteArrayView(value, qsizetype(PQgetlength(m_result, m_row, position)));
    return true;
}

} // namespace data
