/*
 * Builds parameterised statements as a text plus an ordered list of bound values, and writes them
 * out for logs. Helpers such as eq, cmp, like and both make small Sql pieces that operator+=
 * joins, so each value stays matched to its '?' and the positions of secret values move with it.
 * display() fills each '?' outside quotes with sqlLiteral() of the next value, masking secrets,
 * and parsePairs turns a fixed column=value text into pairs.
 */
#include "data/Sql.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace data {

Sql::Sql(QString text, QVariantList values) : text(std::move(text)), values(std::move(values)) {}

Sql::Sql(const char *text) : text(QString::fromUtf8(text)) {}

Sql &Sql::operator+=(const Sql &other)
{
    // The other piece's secret positions count from its own first value, so each one is shifted by
    // the number of values already here: with two values here, a secret at 0 in the other piece
    // becomes 2.
    text += other.text;
    const qsizetype offset = values.size();
    values += other.values;
    for (const qsizetype position : other.secrets)
        secrets.append(offset + position);
    return *this;
}

bool isSecretColumn(const QString &column)
{
    // The name is trimmed before the comparison, so blanks around it do not matter; any other
    // spelling does not count.
    return column.trimmed() == QStringLiteral("密码");
}

void Sql::markSecret(qsizetype position)
{
    // A position that is out of range or already marked is ignored, so secrets holds each valid
    // position once.
    if (position >= 0 && position < values.size() && !secrets.contains(position))
        secrets.append(position);
}

QString Sql::withoutSecrets(const QString &text) const
{
    QString out = text;
    for (const qsizetype position : secrets) {
        const QString value = values.value(position).toString();
        // Every occurrence of a non-empty secret's text is masked, wherever it stands in the
        // message.
        if (!value.isEmpty())
            out.replace(value, SecretMask);
    }
    return out;
}

QString sqlLiteral(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QByteArray:
        // Bytes become a hex literal: {0x01, 0xAB} gives X'01ab'.
        return QStringLiteral("X'") + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('\'');
    case QMetaType::QDateTime:
        return QLatin1Char('\'') + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
    case QMetaType::QDate:
        return QLatin1Char('\'') + value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    default: {
        QString text = value.toString();
        // Any other type is written as its text with each quote doubled: O'Neil gives 'O''Neil'.
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    }
}

QString Sql::display() const
{
    QString out;
    out.reserve(text.size() + 16 * values.size());
    qsizetype next = 0;
    QChar quote; // the closing quote while inside a quoted part
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // Inside quotes or brackets every character, '?' included, is copied until the closing
        // character; a doubled '' closes the quote and at once reopens it, so the text after it
        // stays inside.
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            out += ch;
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
            out += ch;
        } else if (ch == QLatin1Char('[')) {
            quote = QLatin1Char(']');
            out += ch;
        } else if (ch == QLatin1Char('?')) {
            // A '?' with no value left stays as it is, but next still counts it. For example, a=?
            // AND b='x?' with values {5} gives a=5 AND b='x?'.
            if (next >= values.size())
                out += QStringLiteral("?");
            else if (isSecret(next))
                out += QLatin1Char('\'') + SecretMask + QLatin1Char('\'');
            else
                out += sqlLiteral(values.at(next));
            ++next;
        } else {
            out += ch;
        }
    }
    return out;
}

std::optional<qint64> idOf(const QString &rowId)
{
    bool ok = false;
    // Blanks around the number are dropped, so " 42 " gives 42; an empty or non-numeric text gives
    // nothing.
    const qint64 id = rowId.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

Sql eq(const QString &column, const QVariant &value)
{
    // The only value is at position 0, so that is the position marked for a secret column.
    Sql sql(column + QStringLiteral("=?"), {value});
    if (isSecretColumn(column))
        sql.markSecret(0);
    return sql;
}

Sql cmp(const QString &column, const QString &op, const QVariant &value)
{
    Sql sql(column + op + QLatin1Char('?'), {value});
    if (isSecretColumn(column))
        sql.markSecret(0);
    return sql;
}

Sql like(const QString &column, const QString &pattern)
{
    return Sql(QStringLiteral("LOWER(") + column + QStringLiteral(") LIKE LOWER(?)"), {pattern});
}

Sql both(const Sql &a, const Sql &b)
{
    // If one side is empty the other is returned unchanged, so no dangling "and" appears.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + Sql(QStringLiteral(" and ")) + b;
}

Pairs parsePairs(const QString &pairsText, bool *ok)
{
    Pairs pairs;
    bool good = true;
    const qsizetype n = pairsText.size();
    qsizetype i = 0;
    while (i < n && good) {
        const qsizetype eqAt = pairsText.indexOf(QLatin1Char('='), i);
        if (eqAt < 0) {
            good = false;
            break;
        }
        const QString name = pairsText.mid(i, eqAt - i).trimmed();
        if (name.isEmpty()) {
            good = false;
            break;
        }
        i = eqAt + 1;
        QVariant value;
        // Blanks before a quoted value are not part of it.
        qsizetype j = i;
        while (j < n && pairsText.at(j) == QLatin1Char(' '))
            ++j;
        // A quoted value runs to its closing quote, and '' inside it stands for one quote. For
        // example, a='x''y', b=5 gives a = x'y and b = 5, both kept as text.
        if (j < n && pairsText.at(j) == QLatin1Char('\'')) {
            QString text;
            qsizetype k = j + 1;
            bool closed = false;
            while (k < n) {
                const QChar ch = pairsText.at(k);
                if (ch == QLatin1Char('\'')) {
                    if (k + 1 < n && pairsText.at(k + 1) == QLatin1Char('\'')) {
                        text += ch;
                        k += 2;
                        continue;
                    }
                    closed = true;
                    ++k;
                    break;
                }
                text += ch;
                ++k;
            }
            if (!closed) {
                good = false;
                break;
            }
            while (k < n && pairsText.at(k) == QLatin1Char(' '))
                ++k;
            // After a closing quote only spaces may come before the comma or the end of the text.
            if (k < n && pairsText.at(k) != QLatin1Char(',')) {
                good = false;
                break;
            }
            value = text;
            i = k + 1;
        } else {
            qsizetype k = pairsText.indexOf(QLatin1Char(','), i);
            if (k < 0)
                k = n;
            const QString bare = pairsText.mid(i, k - i).trimmed();
            if (bare.isEmpty()) {
                good = false;
                break;
            }
            value = bare;
            i = k + 1;
        }
        pairs.append({name, value});
    }
    // A text that yields no pair at all also counts as malformed; on any failure an empty list is
    // returned.
    if (pairs.isEmpty())
        good = false;
    if (ok)
        *ok = good;
    return good ? pairs : Pairs();
}

} // namespace data
