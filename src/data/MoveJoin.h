#pragma once
// The part of a data move that lets a shop's file join a server that already holds other shops:
// the locks that keep other workstations from writing what the move checks, the checks of what
// the chain holds once only, the first-level category codes numbered after the server's, and the
// member cards that other shops hold too. Each runs inside the move's transaction on the target;
// the source is read through its own connection before the copy starts.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "data/DataMove.h"

namespace data {

class Connection;

// Takes, in the open transaction on the target, the locks under which the checks below stay true
// until the commit: the shops, accounts and categories tables against every change by another
// workstation (reading them goes on), and the lock every writer of a barcode holds. A writer that
// holds one of them is waited for, so the checks see what it wrote.
bool lockChainTables(Connection &target, QString *error);

// The shops of the file: the names of 店铺名 and every shop column of the moved tables (the
// default tiers' "---", the administrator's shop and the operation log aside), without "", in
// byte order.
bool shopsOfFile(Connection &source, const QList<MovedTable> &tables, QStringList *shops, QString *error);

// What the file holds that the target holds too where the chain allows it once: each shop of
// `shops` the target holds rows of (the log and the template's rows aside), each account name
// but "admin", each barcode of the file's stock that the target holds for another style number.
// Shops first, then accounts, then barcodes, each in byte order of its name.
bool findCollisions(Connection &source, Connection &target, const QList<MovedTable> &tables, const QStringList &shops,
                    QList<MoveCollision> *collisions, QString *error);

// The file's first-level category codes (every code its categories and stock rows name) and the
// new code of each: the target's largest first-level code plus 1, 2, ... in the order of the
// file's codes as numbers (their texts in byte order where the numbers are equal).
bool renumberedCategoryCodes(Connection &source, Connection &target, const QList<MovedTable> &tables,
                             QHash<QByteArray, QByteArray> *codes, QString *error);

// Where in a moved table the first-level category codes stand: the positions in its columns.
QList<int> categoryCodeColumns(const MovedTable &table);

// The member cards of `shops` on the target that members of other shops hold too.
bool sharedMemberCards(Connection &target, const QStringList &shops, QList<SharedCard> *cards, QString *error);

} // namespace data
