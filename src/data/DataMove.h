#pragma once
// Moving a shop's single-machine data (the SQLite file) into a network database (PostgreSQL) made
// from the schema template: every table and every column the two databases share, in one
// transaction. `id` is never copied (the server numbers the rows in the order they arrive); a
// column that names a row of another table by its id is rewritten to name that row's new id. The
// rows the template ships (the account "admin", the default member tiers of shop "---") are not
// doubled.
//
// The server may be new, or already hold other shops of the chain: the file's shops then join
// them. Before anything is written the move refuses what the chain holds once only (a shop, an
// account name, a barcode's style) and the file holds too; the first-level category codes, which
// are numbered across the chain, are numbered anew after the server's; the other shops' rows stay
// as they were, and so does the server's administrator.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace data {

class Connection;

// One table of the move: the table and the columns written, `id` aside, in the source's order.
struct MovedTable {
    QString table;
    QStringList columns;
};

// A column whose texts are the ids of rows of another table (a stock adjustment's stock row, a
// held line's stock row).
struct IdReference {
    QString table;
    QString column;
    QString referredTable;
};
const QList<IdReference> &idReferences();

// The tables both databases hold (`id` aside, the columns both hold, matched regardless of ASCII
// letter case since PostgreSQL folds unquoted names), in the order in which they are moved: the
// shop tables in their usual order, a table that others refer to by id before them, then any
// other shared table by name. Tables one backend keeps for itself are not shared and not moved.
// *error is set when a catalogue cannot be read.
QList<MovedTable> sharedTables(Connection &source, Connection &target, QString *error = nullptr);

// What the file holds that the server already holds where the chain allows it once.
struct MoveCollision {
    enum Kind {
        Shop,    // a shop of the file: the server holds rows of a shop of that name (in `where`)
        Account, // an account name of the file: the server has an account of that name (of shop `where`)
        Barcode, // a barcode the file gives style `fileStyle` and the server's shop `where` gives `serverStyle`
    };
    Kind kind = Shop;
    QString name;
    QString where;
    QString fileStyle;
    QString serverStyle;
};

// A member card of the moved shops that members of other shops hold too, and every shop that has
// a member of it, the moved ones included, by name.
struct SharedCard {
    QString card;
    QStringList shops;
};

struct DataMoveResult {
    enum Outcome {
        Moved,           // every row arrived and the transaction committed
        NotShopDatabase, // the target lacks the shop's tables: the template was not loaded
        Collides,        // the server already holds what `collisions` names: nothing was written
        Failed,          // a statement was refused (in `table`, with `error`): everything rolled back
    };
    Outcome outcome = Failed;
    QString table;
    QString error;
    qint64 rows = 0; // rows written, the admin account included
    // The server held shops before the move: the file's rows joined theirs.
    bool joined = false;
    // The file's account "admin" took the place of the server's (on a server without shops only).
    bool adminMoved = false;
    // The shops of the file, by name.
    QStringList shops;
    QList<MoveCollision> collisions;
    QList<SharedCard> sharedCards;
    // The tables whose cells held NUL characters, which a PostgreSQL text cannot hold, in the
    // order moved, each with how many of its cells arrived without them.
    QList<std::pair<QString, qint64>> nulCells;
};

// What the move is doing when it tells its progress.
enum class DataMoveStep {
    Rows,    // copying the rows of `table`
    Indexes, // every row is written; building the indexes of `table` again
};

// Told before the first row, after each batch and before the indexes of each table are built
// again: the step, the table, the rows of all tables moved so far and the rows the source holds
// in all of them.
using DataMoveProgress =
    std::function<void(DataMoveStep step, const QString &table, qint64 rowsMoved, qint64 rowsTotal)>;

// Copies the shared tables from the open source to the open target, in one transaction on the
// target; every value bound, so it arrives byte for byte (NULL arrives as the empty text). Rows
// are read in `id` order and written in that order. On a target that holds no shop yet the
// account "admin" updates the target's admin account (inserted when the target has none); on one
// that holds shops (see tableHoldingMovedRows) the target's administrator stays as it is and the
// file's is not moved. The member tiers of shop "---" (the
// template's default tiers) are left as the target has them. Both are recognised by the text the
// file stores: a row that names them only once its NUL is left out is a row of its own; an account
// that so arrives as a second "admin" fails the move as a duplicate does, and a tier that so
// arrives under shop "---" fails it too (on the server it would be one more default tier). An index the
// moved rows break fails the move, saying which value is repeated or which text is too long for
// the server to index (on a target that holds shops the indexes stay and refuse such rows as they
// arrive). A reference by id that names no row
// of the source arrives empty, for on the server that number could name another row. A cell's NUL
// characters are left out (see DataMoveResult::nulCells); every other byte arrives.
// On a target that holds shops, before anything is written and under locks that keep other
// workstations from writing shops, accounts, category codes and barcodes until the move ends,
// the move refuses (Collides, naming each) a shop of the file that the target holds rows of
// (the same file moved twice, or two shops of one name), an account name but "admin" that the
// target has, and a barcode the target holds for another style number than the file; it numbers
// the file's first-level category codes anew after the target's largest (the sub-categories'
// parent codes and the stock rows' 大类 with them); and it names in sharedCards the member cards
// of the file that members of other shops hold too (they move all the same: a card belongs to its
// shop).
// The source's file is read by a thread of its own, through a read-only connection of its own,
// while the rows read before are written; the rows go in batches of batchRows rows (0: as many
// as the target takes in one statement).
DataMoveResult moveShopData(Connection &source, Connection &target, const DataMoveProgress &progress = {},
                            int batchRows = 0);

// The first table in which the target holds rows of a shop's own data, "" when none: a target
// that holds shops. The operation log does not count (a network database on which the program was
// started once holds its login row), nor do the rows the template ships. *error is set when a
// table cannot be read.
QString tableHoldingMovedRows(Connection &target, QString *error = nullptr);

} // namespace data
