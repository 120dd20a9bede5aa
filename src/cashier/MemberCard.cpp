#include "cashier/MemberCard.h"

#include "data/Dialect.h"
#include "data/SqlBuilder.h"

namespace cashier {

namespace {

// The first text after every text that begins with `key`, in the byte order of the card index
// (code points): the last character raised by one. "" when there is none (every character the
// highest code point).
QString pastEveryCardBeginningWith(const QString &key)
{
    QList<uint> points = key.toUcs4();
    while (!points.isEmpty()) {
        uint last = points.takeLast();
        if (last >= 0x10FFFF)
            continue;
        ++last;
        if (last >= 0xD800 && last <= 0xDFFF)
            last = 0xE000;
        points.append(last);
        return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
    }
    return QString();
}

} // namespace

data::Sql membersWithCardSql(const data::Dialect &dialect, const QString &card, const QString &shop, bool anyShop)
{
    const QString shopColumn = QStringLiteral("所属店铺");
    data::Sql where = data::eq(QStringLiteral("会员卡号"), card);
    if (!anyShop)
        where = data::both(where, data::eq(shopColumn, shop));
    data::Sql sql = data::buildSelectSql(dialect, QStringLiteral("会员管理"), where, true, QString(), false);
    sql += data::Sql(QStringLiteral(" ORDER BY CASE WHEN ") + shopColumn + QStringLiteral("=? THEN 0 ELSE 1 END, id ASC"),
                     {shop});
    return sql;
}

data::Sql longerCardSql(const data::Dialect &dialect, const QString &card, const QString &shop, bool anyShop)
{
    const QString column = QStringLiteral("会员卡号");
    // Every card longer than `card` that begins with it lies between the two in byte order, and
    // nothing else does: the range is compared in byte order whatever the database's collation (a
    // Chinese one puts "800:" before "8009", which would leave the range empty), and the card's
    // byte-order index finds it. The comparison of the leading characters bounds the range where
    // no text lies past it.
    const QString bytes = dialect.byteOrder(column);
    data::Sql where(bytes + QStringLiteral(" > ?"), {card});
    const QString past = pastEveryCardBeginningWith(card);
    if (!past.isEmpty())
        where = data::both(where, data::Sql(bytes + QStringLiteral(" < ?"), {past}));
    where = data::both(where, data::Sql(QStringLiteral("substr(") + column + QStringLiteral(", 1, ?) = ?"),
                                        {qlonglong(card.toUcs4().size()), card}));
    if (!anyShop)
        where = data::both(where, data::eq(QStringLiteral("所属店铺"), shop));
    data::Sql sql(QStringLiteral("SELECT id FROM ") + dialect.quoteTable(QStringLiteral("会员管理")) + QStringLiteral(" WHERE "));
    sql += where;
    sql += data::Sql(QStringLiteral(" LIMIT 1"));
    return sql;
}

} // namespace cashier
