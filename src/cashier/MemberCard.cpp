#include "cashier/MemberCard.h"

#include "data/Dialect.h"
#include "data/SqlBuilder.h"

namespace cashier {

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

} // namespace cashier
