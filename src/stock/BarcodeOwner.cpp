/*
 * Keeps one style number per barcode within a shop by looking for stock rows that carry the
 * barcode under a different style. holdBarcodeLock serialises all barcode writers on a single
 * transaction lock key. transferBarcodeRefusal takes that lock, runs otherStyleOfBarcode and turns
 * its three outcomes into the text a transfer shows.
 */
#include "stock/BarcodeOwner.h"

#include "data/ChainLocks.h"
#include "data/Connection.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "stock/StockRules.h"
#include "stock/StockTransfer.h"

namespace stock {

bool holdBarcodeLock(data::Connection &db)
{
    return db.holdTransactionLock(data::BarcodeLockKey);
}

std::optional<QString> otherStyleOfBarcode(data::Connection &db, const QString &shop, const QString &barcode,
                                           const QString &styleNo)
{
    // An empty barcode claims no item, so no row can conflict with it.
    if (barcode.isEmpty())
        return QString();
    const data::Sql where = data::both(
        data::both(data::eq(QStringLiteral("商品条码"), barcode), data::eq(QStringLiteral("所属店铺"), shop)),
        data::cmp(QStringLiteral("款号"), QStringLiteral("<>"), stored(styleNo)));
    data::RecordSet rs(db);
    // Rows come in id order, so the style reported is the first row's; a failed open is the only
    // case that gives nullopt.
    if (!rs.open(data::buildSelectSql(db.dialect(), kStockTable, {QStringLiteral("id"), QStringLiteral("款号")}, where,
                                      true, QStringLiteral("id ASC"), true)))
        return std::nullopt;
    return rs.rowCount() > 0 ? rs.text(QStringLiteral("款号")) : QString();
}

QString barcodeOfOtherStyleText(const QString &barcode, const QString &otherStyle)
{
    return QStringLiteral("条码%1已经是本店款号“%2”的条码，一个条码只能对应一个款号！没有做任何保存，请换一个条码。")
        .arg(barcode, otherStyle);
}

QString transferBarcodeRefusal(data::Connection &db, const QString &targetShop, const QString &barcode,
                               const QString &styleNo)
{
    if (barcode.isEmpty())
        return QString();
    // The lock is taken before the read, so no other writer can store the code between this check
    // and the caller's commit.
    if (!holdBarcodeLock(db))
        return transfertexts::Failed;
    const std::optional<QString> other = otherStyleOfBarcode(db, targetShop, barcode, styleNo);
    if (!other)
        return transfertexts::Failed;
    if (other->isEmpty())
        return QString();
    return QStringLiteral("条码%1在%2门店已经是款号“%3”的条码，一个条码只能对应一个款号！调拨没有进行，两个门店的库存都没有改变。")
        .arg(barcode, targetShop, *other);
}

} // namespace stock
