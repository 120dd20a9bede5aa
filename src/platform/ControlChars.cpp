/*
 * Classifies and strips Unicode control characters (category Other_Control) in two strengths: the
 * multi-line rules keep tab, CR and LF, the one-line rules drop every control character. escaped
 * writes each control character as \xHH for log lines.
 */
#include "platform/ControlChars.h"

namespace controlchars {

namespace {

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

template <typename Refused>
bool anyOf(const QString &text, Refused refused)
{
    for (const QChar c : text)
        if (refused(c))
            return true;
    return false;
}

template <typename Refused>
QString without(const QString &text, Refused refused)
{
    // When nothing is refused the input is returned as is, without building a new string.
    if (!anyOf(text, refused))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!refused(c))
            out += c;
    return out;
}

} // namespace

bool isRefused(QChar c)
{
    // Only tab, CR and LF are spared; every other Other_Control character is refused.
    return isControl(c) && c != u'\t' && c != u'\n' && c != u'\r';
}

bool contains(const QString &text)
{
    return anyOf(text, isRefused);
}

QString removed(const QString &text)
{
    return without(text, isRefused);
}

bool isRefusedInLine(QChar c)
{
    return isControl(c);
}

bool containsInLine(const QString &text)
{
    return anyOf(text, isControl);
}

QString removedFromLine(const QString &text)
{
    return without(text, isControl);
}

// Example: "a\tb" becomes "a\x09b"; the first scan returns a text with no control character
// unchanged.
QString escaped(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && !isControl(text.at(i)))
        ++i;
    if (i == text.size())
        return text;
    QString out = text.left(i);
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isControl(c))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace controlchars
