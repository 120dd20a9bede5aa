/*
 * Implements the window-free stock rules. It builds stored text forms and SQL fragments for the
 * stock table, parses and range-checks typed quantities, prices and discounts, and derives search
 * keys, style-number tails, discounted prices and generated barcodes. The functions share no
 * state; each regular expression is built once as a function static. A generated barcode comes
 * from generatedBarcodeBase, then barcodeFromBase, which appends the EAN-13 check digit.
 */
#include "stock/StockRules.h"

#include "context/DiscountScheme.h"
#include "data/Dialect.h"
#include "data/Pinyin.h"
#include "platform/Gbk.h"
#include "platform/NumberText.h"
#include "printing/Ean13.h"

#include <QRegularExpression>
#include <cmath>

namespace stock {

namespace {

QString twoDigits(int n)
{
    // Prefixing "8" and keeping the last two characters pads a one-digit value with 8 rather than
    // 0: 7 gives "87" and 12 gives "812", which becomes "12".
    return (QStringLiteral("8") + QString::number(n)).right(2);
}

} // namespace

data::Pairs storedPairs(data::Pairs pairs)
{
    // Only string and invalid values are rewritten. Numbers pass through unchanged. An invalid
    // QVariant becomes the stored empty text rather than NULL.
    for (auto &pair : pairs)
        if (pair.second.typeId() == QMetaType::QString || !pair.second.isValid())
            pair.second = stored(pair.second.toString());
    return pairs;
}

data::Sql notEmpty(const QString &column)
{
    return data::cmp(column, QStringLiteral("<>"), stored(QString()));
}

data::Sql inStockOfShop(const data::Dialect &dialect, const QString &shop)
{
    return data::both(data::Sql(dialect.inStockCondition()), data::eq(QStringLiteral("所属店铺"), shop));
}

bool isZeroStock(const QString &quantity)
{
    return quantity == u"0";
}

bool isEditable(const QString &sold)
{
    return sold == u"0";
}

std::optional<qint64> parseQuantity(const QString &typed)
{
    // An all-blank entry is taken as 0 before any whole-number parse is tried.
    if (toHalfWidth(typed).trimmed().isEmpty())
        return 0;
    const std::optional<qint64> value = typedWholeNumber(typed);
    // A negative value is refused here, so "-1" gives nothing even when it parses.
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

QString quantityRefusalText(const QString &typed)
{
    constexpr qsizetype kQuoted = 16;
    QString quoted = typed;
    // A text longer than 16 characters keeps 15 plus an ellipsis. If the 15th kept unit is a high
    // surrogate, only 14 are kept, so that no surrogate pair is split.
    if (quoted.size() > kQuoted) {
        qsizetype kept = kQuoted - 1;
        if (quoted.at(kept - 1).isHighSurrogate())
            --kept;
        quoted = quoted.left(kept) + QStringLiteral("…");
    }
    return QStringLiteral("数量“%1”不是0或正整数，请重新填写！").arg(quoted);
}

std::optional<QString> parsePrice(const QString &typed)
{
    const QString text = toHalfWidth(typed).trimmed();
    // Accepts "12", "12.", ".5" and "+3.0". Rejects "1e3", "1,000" and the empty text.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return text;
}

bool countBeyondCeiling(const QString &typed)
{
    static const QRegularExpression digits(QStringLiteral("^\\+?0*(\\d+)$"));
    const QRegularExpressionMatch m = digits.match(toHalfWidth(typed).trimmed());
    // Leading zeros are dropped before the digits are counted, so "000000001" is within the
    // ceiling. More than 8 significant digits counts as beyond the ceiling without any conversion:
    // "100000000" has 9, so it is beyond.
    return m.hasMatch() && (m.captured(1).size() > 8 || m.captured(1).toLongLong() > kMaxStockCount);
}

bool isNegativePrice(const QString &price)
{
    return textToNumber(price) < 0;
}

QString pricesOutOfRange(const QString &cost, const QString &tagPrice)
{
    // The ceiling is checked first, so a price that is both too large and negative gets the
    // ceiling text.
    if (!moneyWithinCeiling(cost) || !moneyWithinCeiling(tagPrice))
        return moneyCeilingText();
    if (isNegativePrice(cost) || isNegativePrice(tagPrice))
        return kNegativePrice;
    return QString();
}

std::optional<QString> parseItemDiscount(const QString &typed)
{
    const QString text = toHalfWidth(typed).trimmed();
    if (text.isEmpty())
        return QString();
    if (!isUsableDiscountFactor(text))
        return std::nullopt;
    return text;
}

QString searchKeyOf(const QString &name)
{
    QString key = data::toPinyinInitials(name);
    // Only ASCII A–Z are shifted down by 32. Other characters in the initials stay as they are.
    for (QChar &c : key)
        if (c >= u'A' && c <= u'Z')
            c = QChar(char16_t(c.unicode() + 32));
    return key;
}


QString styleNumberTail(const QString &styleNo)
{
    const int length = gbk::byteLength(styleNo);
    QString tail;
    // Endings grow from 3 bytes up to the whole text, and the last one that reads back is kept, so
    // the longest wins. For "AB0234", "234" reads back but "0234" does not, which gives "234".
    for (int n = 3; n <= length; ++n) {
        const QString ending = gbk::midBytes(styleNo, length - n);
        if (gbk::byteLength(ending) != n) // the cut would halve a double-byte character
            continue;
        if (numberToText(textToNumber(ending)) == ending)
            tail = ending;
    }
    return tail;
}

QString computeDiscountedPrice(const QString &tagPrice, const QString &discount)
{
    const double product = textToNumber(tagPrice) * textToNumber(discount);
    // The 1e-12 absorbs floating error. A tag price of 100 at discount 0.29 gives a product of
    // 28.999999999999996, which floors to 29 rather than 28.
    return numberToText(std::floor(product + 1e-12));
}

qint64 generatedBarcodeBase(const QDateTime &time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    // For 15 March at 14:05:09 the digits are 69 83 15 14 85 89, so the base is 698315148589 + 1 =
    // 698315148590.
    const QString digits = QStringLiteral("69") + twoDigits(d.month()) + twoDigits(d.day())
                           + twoDigits(t.hour()) + twoDigits(t.minute()) + twoDigits(t.second());
    return digits.toLongLong() + 1;
}

QString barcodeFromBase(qint64 twelveDigits)
{
    const QString base = QString::number(twelveDigits);
    // The check digit is computed over the decimal text of the base and appended to it.
    return base + printing::computeEan13CheckDigit(base);
}

QString generateItemBarcode(const QDateTime &time)
{
    return barcodeFromBase(generatedBarcodeBase(time));
}

QString upperCaseSize(const QString &size)
{
    QString out = size;
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(char16_t(c.unicode() - 32));
    return out;
}

} // namespace stock
