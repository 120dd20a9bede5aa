/*
 * Prepares a shop's file to join a server that already holds other shops, reading the file through
 * `source` and the server through `target`. `lockChainTables` comes first on the target, so the
 * later reads see no concurrent change to shops, accounts, categories or barcodes. `shopsOfFile`
 * builds the shop list that `findCollisions` and `sharedMemberCards` then look up on the target,
 * binding at most `ListChunk` values per IN list. Results are ordered by UTF-8 bytes, either
 * through `QMap<QByteArray>` keys or through `byBytes`. A failed read returns false with the table
 * name and the connection's last error in `*error`.
 */
#include "data/MoveJoin.h"

#include "data/ChainLocks.h"
#include "data/Connection.h"
#include "data/RecordSet.h"
#include "data/Sql.h"

#include <QMap>
#include <QSet>
#include <algorithm>

namespace data {

namespace {

const QString AdminAccount = QStringLiteral("admin");
const QString DefaultTierShop = QStringLiteral("---");
const QString ShopTable = QStringLiteral("店铺名");
const QString AccountTable = QStringLiteral("帐号管理");
const QString TierTable = QStringLiteral("会员类别");
const QString LogTable = QStringLiteral("日志记录");
const QString CategoryTable = QStringLiteral("分类例表");
const QString StockTable = QStringLiteral("采购入库");
const QString AccountColumn = QStringLiteral("帐号");
const QString TopCodeColumn = QStringLiteral("一级编号");
const QString ParentCodeColumn = QStringLiteral("二级编号");
const QString StockCodeColumn = QStringLiteral("大类");
const QString BarcodeColumn = QStringLiteral("商品条码");
const QString StyleColumn = QStringLiteral("款号");
const QString MemberTable = QStringLiteral("会员管理");
const QString CardColumn = QStringLiteral("会员卡号");
const QString ShopColumn = QStringLiteral("所属店铺");

// Values bound at most in one IN list.
constexpr int ListChunk = 1000;

// Case-insensitive match against the moved table's column names; -1 when the table lacks the
// column.
int columnIndex(const MovedTable &table, const QString &column)
{
    for (int i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Exact-name match; the pointer refers into `tables` and stays valid only while that list does.
const MovedTable *tableNamed(const QList<MovedTable> &tables, const QString &name)
{
    for (const MovedTable &table : tables)
        if (table.table == name)
            return &table;
    return nullptr;
}

// The column of a table that names the shop a row belongs to; "" when it has none.
QString shopColumnOf(const MovedTable &table)
{
    // The shops table names its shop in 店名 and 调整积分 uses 门面; every other table uses 所属店铺. The
    // spelling returned is the one stored in `table.columns`, since the match ignores case.
    const QString column = table.table == ShopTable              ? QStringLiteral("店名")
                           : table.table == QStringLiteral("调整积分") ? QStringLiteral("门面")
                                                                     : ShopColumn;
    const int at = columnIndex(table, column);
    return at < 0 ? QString() : table.columns.at(at);
}

// "column IN (?,?,...)" over values[from, from + count).
Sql inList(const QString &column, const QStringList &values, qsizetype from, qsizetype count)
{
    QStringList marks;
    QVariantList bound;
    // Stops at the end of `values`, so the last chunk is short: with 2500 values and `from` 2000,
    // `count` 1000 yields 500 marks. Callers only call with `from` below the size, so the list is
    // never empty.
    for (qsizetype i = from; i < from + count && i < values.size(); ++i) {
        marks << QStringLiteral("?");
        bound << values.at(i);
    }
    return Sql(column + QStringLiteral(" IN (") + marks.join(u',') + u')', bound);
}

bool byBytes(const QString &a, const QString &b)
{
    // Orders by UTF-8 bytes, the same order `QMap<QByteArray>` keys give, so sorted lists and map
    // values agree.
    return a.toUtf8() < b.toUtf8();
}

bool readFailed(Connection &connection, const QString &table, QString *error)
{
    // The message reads "table：error" so the user sees which table's read failed.
    if (error)
        *error = table + QStringLiteral("：") + connection.lastError();
    return false;
}

// The texts of the first column of a statement's rows, each once.
bool distinctTexts(Connection &connection, const Sql &select, const QString &table, QStringList *texts, QString *error)
{
    RecordSet rs(connection);
    if (!rs.open(select))
        return readFailed(connection, table, error);
    // Keeps the order in which texts first appear and drops any text already taken.
    QSet<QString> seen;
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        const QString text = rs.text(0);
        if (!seen.contains(text)) {
            seen.insert(text);
            *texts << text;
        }
    }
    return true;
}

// A condition that leaves out the template's own rows of a table, "" for a table without any.
Sql withoutTemplateRows(const QString &table)
{
    // The template's own rows are the administrator account and the default tiers under "---";
    // other tables have no such rows.
    if (table == AccountTable)
        return cmp(AccountColumn, QStringLiteral("<>"), AdminAccount);
    if (table == TierTable)
        return cmp(ShopColumn, QStringLiteral("<>"), DefaultTierShop);
    return Sql();
}

} // namespace

bool lockChainTables(Connection &target, QString *error)
{
    QStringList names;
    for (const QString &table : {ShopTable, AccountTable, CategoryTable})
        names << target.dialect().quoteTable(table);
    // One statement locks all three tables, and the barcode lock is taken only if that succeeds.
    // Either failure leaves the connection's own error text, without a table name.
    if (!target.execute(Sql(QStringLiteral("LOCK TABLE ") + names.join(u',') + QStringLiteral(" IN SHARE ROW EXCLUSIVE MODE")))
        || !target.holdTransactionLock(BarcodeLockKey)) {
        if (error)
            *error = target.lastError();
        return false;
    }
    return true;
}

bool shopsOfFile(Connection &source, const QList<MovedTable> &tables, QStringList *shops, QString *error)
{
    QSet<QString> names;
    for (const MovedTable &table : tables) {
        const QString column = shopColumnOf(table);
        // Tables without a shop column, and the operation log, name no shop of the file.
        if (column.isEmpty() || table.table == LogTable)
            continue;
        Sql select(QStringLiteral("SELECT DISTINCT ") + column + QStringLiteral(" FROM ") + source.dialect().quoteTable(table.table));
        const Sql own = withoutTemplateRows(table.table);
        if (!own.isEmpty())
            select += Sql(QStringLiteral(" WHERE ")) + own;
        QStringList found;
        if (!distinctTexts(source, select, table.table, &found, error))
            return false;
        // An empty name and the default tiers' "---" are never reported as shops.
        for (const QString &name : std::as_const(found))
            if (!name.isEmpty() && name != DefaultTierShop)
                names.insert(name);
    }
    *shops = QStringList(names.cbegin(), names.cend());
    std::sort(shops->begin(), shops->end(), byBytes);
    return true;
}

bool findCollisions(Connection &source, Connection &target, const QList<MovedTable> &tables, const QStringList &shops,
                    QList<MoveCollision> *collisions, QString *error)
{
    // Shops: the first table (the shops' own first) that holds rows of each.
    QMap<QByteArray, MoveCollision> shopFound;
    // The shops table is moved to the front so a shop it holds is attributed to it; the other
    // tables keep their given order.
    QList<const MovedTable *> order;
    for (const MovedTable &table : tables)
        if (table.table == ShopTable)
            order.prepend(&table);
        else if (table.table != LogTable && !shopColumnOf(table).isEmpty())
            order.append(&table);
    for (const MovedTable *table : std::as_const(order)) {
        const QString column = shopColumnOf(*table);
        // Each shop list chunk is read separately to keep the bound values under `ListChunk`.
        for (qsizetype from = 0; from < shops.size(); from += ListChunk) {
            Sql where = inList(column, shops, from, ListChunk);
            const Sql own = withoutTemplateRows(table->table);
            if (!own.isEmpty())
                where = both(where, own);
            QStringList held;
            if (!distinctTexts(target,
                               Sql(QStringLiteral("SELECT DISTINCT ") + column + QStringLiteral(" FROM ")
                                   + target.dialect().quoteTable(table->table) + QStringLiteral(" WHERE "))
                                   + where,
                               table->table, &held, error))
                return false;
            // Only the first table found holding a shop is kept; UTF-8 keys make `values()` come
            // out in byte order.
            for (const QString &shop : std::as_const(held))
                if (!shopFound.contains(shop.toUtf8()))
                    shopFound.insert(shop.toUtf8(), {MoveCollision::Shop, shop, table->table, {}, {}});
        }
    }
    *collisions = shopFound.values();

    // Account names but the administrator's.
    if (tableNamed(tables, AccountTable)) {
        // Administrator accounts are left out on both sides, since every database holds one.
        QStringList accounts;
        if (!distinctTexts(source,
                           Sql(QStringLiteral("SELECT DISTINCT 帐号 FROM ") + source.dialect().quoteTable(AccountTable)
                               + QStringLiteral(" WHERE "))
                               + cmp(AccountColumn, QStringLiteral("<>"), AdminAccount),
                           AccountTable, &accounts, error))
            return false;
        QMap<QByteArray, MoveCollision> found;
        for (qsizetype from = 0; from < accounts.size(); from += ListChunk) {
            RecordSet rs(target);
            // ORDER BY id makes the earliest target row of a name decide the shop reported with
            // it.
            if (!rs.open(Sql(QStringLiteral("SELECT 帐号, 所属店铺 FROM ") + target.dialect().quoteTable(AccountTable)
                             + QStringLiteral(" WHERE "))
                         + both(inList(AccountColumn, accounts, from, ListChunk),
                                cmp(AccountColumn, QStringLiteral("<>"), AdminAccount))
                         + Sql(QStringLiteral(" ORDER BY id"))))
                return readFailed(target, AccountTable, error);
            for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
                const QString name = rs.text(0);
                if (!found.contains(name.toUtf8()))
                    found.insert(name.toUtf8(), {MoveCollision::Account, name, rs.text(1), {}, {}});
            }
        }
        *collisions += found.values();
    }

    // Barcodes the server holds for another style than the file.
    if (tableNamed(tables, StockTable)) {
        // Empty barcodes are skipped; they cannot collide.
        RecordSet rs(source);
        if (!rs.open(Sql(QStringLiteral("SELECT DISTINCT 商品条码, 款号 FROM ") + source.dialect().quoteTable(StockTable)
                         + QStringLiteral(" WHERE "))
                     + cmp(BarcodeColumn, QStringLiteral("<>"), QString())))
            return readFailed(source, StockTable, error);
        QHash<QString, QStringList> stylesOf; // barcode -> the file's styles of it
        QStringList barcodes;
        for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
            const QString barcode = rs.text(0);
            // `barcodes` keeps each barcode once, in the order the file first returns it, for
            // chunked binding.
            if (!stylesOf.contains(barcode))
                barcodes << barcode;
            stylesOf[barcode] << rs.text(1);
        }
        // Sorting makes `styles.first()` the byte-smallest file style, the one reported against
        // the server's.
        for (QStringList &styles : stylesOf)
            std::sort(styles.begin(), styles.end(), byBytes);
        QMap<QByteArray, MoveCollision> found;
        for (qsizetype from = 0; from < barcodes.size(); from += ListChunk) {
            RecordSet held(target);
            if (!held.open(Sql(QStringLiteral("SELECT 商品条码, 款号, 所属店铺 FROM ") + target.dialect().quoteTable(StockTable)
                               + QStringLiteral(" WHERE "))
                           + inList(BarcodeColumn, barcodes, from, ListChunk) + Sql(QStringLiteral(" ORDER BY id"))))
                return readFailed(target, StockTable, error);
            for (held.moveFirst(); !held.pastLast(); held.moveNext()) {
                const QString barcode = held.text(0);
                const QStringList &styles = stylesOf[barcode];
                // A target row whose style is among the file's styles for that barcode is no
                // collision. Only the first other-style row by id is reported. Example: file
                // styles {S1,S2}, target rows (B,S2),(B,S3): S2 is skipped and S3 is reported
                // beside S1.
                if (styles.contains(held.text(1)) || found.contains(barcode.toUtf8()))
                    continue;
                found.insert(barcode.toUtf8(), {MoveCollision::Barcode, barcode, held.text(2), styles.first(), held.text(1)});
            }
        }
        *collisions += found.values();
    }
    return true;
}

QList<int> categoryCodeColumns(const MovedTable &table)
{
    QStringList names;
    // Categories carry codes in both their first and second code columns, stock in 大类; a column
    // absent from the table is skipped.
    if (table.table == CategoryTable)
        names = {TopCodeColumn, ParentCodeColumn};
    else if (table.table == StockTable)
        names = {StockCodeColumn};
    QList<int> at;
    for (const QString &name : std::as_const(names))
        if (const int i = columnIndex(table, name); i >= 0)
            at << i;
    return at;
}

bool renumberedCategoryCodes(Connection &source, Connection &target, const QList<MovedTable> &tables,
                             QHash<QByteArray, QByteArray> *codes, QString *error)
{
    QSet<QString> seen;
    QStringList fileCodes;
    for (const MovedTable &table : tables) {
        for (const int at : categoryCodeColumns(table)) {
            QStringList found;
            if (!distinctTexts(source,
                               Sql(QStringLiteral("SELECT DISTINCT ") + table.columns.at(at) + QStringLiteral(" FROM ")
                                   + source.dialect().quoteTable(table.table)),
                               table.table, &found, error))
                return false;
            // Codes are gathered once across all tables, empty codes aside, so each gets a single
            // new number.
            for (const QString &code : std::as_const(found))
                if (!code.isEmpty() && !seen.contains(code)) {
                    seen.insert(code);
                    fileCodes << code;
                }
        }
    }
    // With no codes, `*codes` is left untouched and no target read is made.
    if (fileCodes.isEmpty())
        return true;
    // Codes are ordered by their leading integer, and texts whose integers are equal are ordered
    // by bytes.
    std::sort(fileCodes.begin(), fileCodes.end(), [](const QString &a, const QString &b) {
        const qint64 x = RecordSet::leadingInteger(a), y = RecordSet::leadingInteger(b);
        return x != y ? x < y : byBytes(a, b);
    });
    RecordSet rs(target);
    if (!rs.open(Sql(QStringLiteral("SELECT MAX(") + target.dialect().asNumber(TopCodeColumn) + QStringLiteral(") FROM ")
                     + target.dialect().quoteTable(CategoryTable))))
        return readFailed(target, CategoryTable, error);
    // A negative or missing maximum counts as 0, so new codes start at 1 at least.
    const qint64 largest = qMax<qint64>(0, rs.integer(0));
    for (qsizetype i = 0; i < fileCodes.size(); ++i)
        codes->insert(fileCodes.at(i).toUtf8(), QByteArray::number(largest + 1 + i));
    return true;
}

bool sharedMemberCards(Connection &target, const QStringList &shops, QList<SharedCard> *cards, QString *error)
{
    // With no shops, the IN lists would be empty; nothing is read and `*cards` stays as it was.
    if (shops.isEmpty())
        return true;
    const QString members = target.dialect().quoteTable(MemberTable);
    // The moved shops' cards that a member of any other shop holds, with every shop holding each.
    QVariantList bound;
    QStringList marks;
    for (const QString &shop : shops) {
        bound << shop;
        marks << QStringLiteral("?");
    }
    const QString list = marks.join(u',');
    // The first subquery takes the non-empty cards of the moved shops, and the second keeps those
    // also held by a row of a shop outside them. The outer query returns every (card, shop) pair
    // of such cards. The shop list appears twice, hence `bound + bound`.
    Sql select(QStringLiteral("SELECT DISTINCT 会员卡号, 所属店铺 FROM ") + members + QStringLiteral(" WHERE 会员卡号 IN (SELECT 会员卡号 FROM ")
                   + members + QStringLiteral(" WHERE 会员卡号<>'' AND 所属店铺 IN (") + list
                   + QStringLiteral(")) AND 会员卡号 IN (SELECT 会员卡号 FROM ") + members
                   + QStringLiteral(" WHERE 所属店铺 NOT IN (") + list + QStringLiteral("))"),
               bound + bound);
    RecordSet rs(target);
    if (!rs.open(select))
        return readFailed(target, MemberTable, error);
    QMap<QByteArray, SharedCard> byCard;
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        // Rows are grouped by card under UTF-8 keys, so cards come out in byte order with their
        // shops sorted below.
        SharedCard &card = byCard[rs.text(0).toUtf8()];
        card.card = rs.text(0);
        card.shops << rs.text(1);
    }
    for (SharedCard &card : byCard) {
        std::sort(card.shops.begin(), card.shops.end(), byBytes);
        *cards << card;
    }
    return true;
}

} // namespace data
