/*
 * Totals the copies of all lines, which is the number of labels one entry prints.
 */
#include "printing/LabelPrinter.h"

namespace printing {

qint64 PurchaseLabels::labelCount() const
{
    qint64 n = 0;
    for (const PurchaseLabelLine &l : lines)
        n += l.copies;
    return n;
}

} // namespace printing
