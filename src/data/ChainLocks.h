#pragma once
// Transaction locks (Connection::holdTransactionLock) that writers in different parts of the
// program share: every writer of a barcode holds BarcodeLockKey from its check of the code until
// its commit, the purchase entry, a purchase's change, a transfer and the data move alike.
#include <QtGlobal>

namespace data {

inline constexpr qint64 BarcodeLockKey = 0x73686f7062617263; // "shopbarc"

} // namespace data
