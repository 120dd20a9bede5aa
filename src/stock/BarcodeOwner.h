#pragma once
// One barcode names one item: within a shop, every stock row that carries a barcode carries it for
// one style number. Writers of barcodes (purchase entry, modifying a purchase, a transfer) look
// for another style with the code while they hold the barcode lock, so that two workstations
// cannot give one code to two styles at once.
#include <QString>
#include <optional>

namespace data {
class Connection;
}

namespace stock {

// The lock every writer of a barcode holds from its check until its commit. Taken after the rows
// a writer changes, never before them.
bool holdBarcodeLock(data::Connection &db);

// The style number of the shop's first stock row (by id) that carries the barcode under another
// style number; "" when there is none or the barcode is empty; nullopt when the read failed.
std::optional<QString> otherStyleOfBarcode(data::Connection &db, const QString &shop, const QString &barcode,
                                           const QString &styleNo);

// The refusal of an entry or a change that would give the barcode to a second style.
QString barcodeOfOtherStyleText(const QString &barcode, const QString &otherStyle);

// For a transfer that brings a row with this barcode and style into the receiving shop, inside its
// transaction: the refusal to show ("" when the code names no other style there), the failure
// text when the check could not run.
QString transferBarcodeRefusal(data::Connection &db, const QString &targetShop, const QString &barcode,
                               const QString &styleNo);

} // namespace stock
