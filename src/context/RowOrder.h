#pragma once
// The one order in which every writer takes the shared rows it changes in one transaction.
//
// Two transactions that each hold a row the other one wants wait for each other in a circle: the
// server ends one of them as the deadlock's victim after its deadlock timeout (a second), and
// until then every workstation that needs one of those rows waits as well. A circle needs two
// writers that take two rows in opposite orders, so every writer that changes more than one of
// these rows in one transaction takes them in this order:
//
//   1. the one record the operation is about, locked before any row below: the sold line a
//      counter return takes a unit of (read with Dialect::lockRowsSql), the return row a
//      settlement clears (deleted first), the receiving shop's row a transfer looks for or makes
//      (the transaction lock recordLock() names), the barcode lock of a purchase or a transfer.
//      No writer takes such a lock after a row below.
//   2. stock rows (采购入库), by id ascending: stockRowOrder().
//   3. ranking rows (销量排行), by style number ascending (one shop and month per operation).
//   4. the member row (会员管理).
//
// New rows (sale lines, return, transfer and history records, log rows) go in wherever the
// operation needs them: no other writer waits for a row that is not committed yet. A figure that
// changes by an increment needs no lock before its statement; a reading that decides what is
// written elsewhere is made after the row it depends on is locked in its place in the order (the
// counter return locks the member row before it reads the rest of her sale).
//
// The writers: the sale (cashier/SaleWriter), the counter return (cashier/CounterReturn), the
// settlement of a return (reports/ReturnRecords) and the transfer (stock/StockTransfer); the stock
// adjustment and the member adjustment change one row each. Each of them still runs whole again
// when it lost a race (data/RaceRetry.h).
#include <QList>
#include <QStringList>
#include <QtGlobal>

namespace roworder {

// The positions of ids in the order their stock rows are taken: by id ascending, equal ids in the
// order given.
QList<int> stockRowOrder(const QList<qint64> &ids);

// The key of the transaction lock (Connection::holdTransactionLock) of one record of the first
// step, named by its kind and its texts: the same on every workstation for the same record.
qint64 recordLock(const char *kind, const QStringList &texts);

} // namespace roworder
