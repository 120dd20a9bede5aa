/*
 * Turns one scan into at most one new cart line. The steps are the right check, the empty-input
 * message, lookupItems, then a branch on zero, one or several matches. The chooser runs modally
 * through MessageSeam::exec; its pickedItem gives both the pick and any code scanned meanwhile.
 * Each added line goes through appendItem, which appends first and then shows the discount-factor
 * notice.
 */
#include "cashier/CartScanning.h"

#include "cashier/Cart.h"
#include "cashier/ItemLookup.h"
#include "cashier/LinePrice.h"
#include "cashier/ProductChooserWindow.h"
#include "context/AppContext.h"
#include "context/Rights.h"
#include "platform/MessageSeam.h"

namespace cashier {

namespace {

// Adds the found item's line; the cashier hears of an own discount factor that could not price it.
int appendItem(AppContext &context, Cart &cart, const FoundItem &item, QWidget *parent)
{
    // The line is appended before the notice, so it is already in the cart and the list while the
    // message shows.
    const int row = cart.append(lineFromItem(item, context));
    const QString notice = itemFactorNotice(item.特价, item.折扣, context.discountScheme, item.名称, item.款号);
    // An empty notice means the factor priced the item, and no box opens.
    if (!notice.isEmpty())
        MessageSeam::message(parent, QString(), notice);
    return row;
}

} // namespace

int scanItemIntoCart(AppContext &context, Cart &cart, const QString &typed, QWidget *parent,
                     QString *scannedMeanwhile)
{
    if (!rights::checkRight(context, rights::CounterRight, parent))
        return -1;
    if (typed.isEmpty()) {
        MessageSeam::message(parent, QString(), kEmptyScanText);
        return -1;
    }
    const LookupResult found = lookupItems(context, typed);
    if (!found.ok) {
        MessageSeam::message(parent, QString(), lookupFailedText(found.error));
        return -1;
    }
    if (found.items.isEmpty()) {
        MessageSeam::message(parent, QString(),
                             found.key.kind == SearchKind::Barcode ? kNoBarcodeMatchText : kNoStyleMatchText);
        return -1;
    }
    if (found.items.size() == 1)
        return appendItem(context, cart, found.items.first(), parent);

    ProductChooserWindow chooser(found.key, found.items, parent);
    MessageSeam::exec(&chooser);
    // The scanned code is handed over even when nothing was picked, so the scan box can keep it.
    if (scannedMeanwhile)
        *scannedMeanwhile = chooser.pickedItem().scanned;
    // Closing without a pick gives -1, after the scanned code has been stored.
    if (!chooser.pickedItem().picked())
        return -1;
    return appendItem(context, cart, chooser.pickedItem().item, parent);
}

} // namespace cashier
