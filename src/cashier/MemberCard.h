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

// At most one row of 会员管理 whose card begins with `card` and is longer (of `shop`, or of every
// shop when `anyShop`): a card typed so far that may still become another one. The key is compared
// as it is (a "%" or "_" in it is a character like any other), through a range in byte order of the
// card's byte-order index, so a keystroke costs one short index scan whatever the number of members
// and whatever the database's collation.
data::Sql longerCardSql(const data::Dialect &dialect, const QString &card, const QString &shop, bool anyShop);

} // namespace cashier
