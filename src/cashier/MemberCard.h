#pragma once
// Finding a member by her card. Card numbers are unique within a shop only: a shop that shares its
// members with the others may find a card in several shops, and then its own member comes first.
#include <QString>

#include "data/Sql.h"

namespace data {
class Dialect;
}

namespace cashier {

// The rows of 会员管理 carrying `card`: every shop's when `anyShop`, else `shop`'s own only; the
// rows of `shop` first, then the others, oldest first in each. The first row is the member a
// workstation of `shop` works with.
data::Sql membersWithCardSql(const data::Dialect &dialect, const QString &card, const QString &shop, bool anyShop);

} // namespace cashier
