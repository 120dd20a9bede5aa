/*
 * Records each batch of purchase labels it is handed, calling the onPrint hook first, and totals
 * their labels.
 */
#include "printing/RecordingLabelPrinter.h"

namespace printing {

void RecordingLabelPrinter::printPurchaseLabels(const PurchaseLabels &labels)
{
    // The hook runs before this batch is appended, so entries() does not yet hold it.
    if (onPrint)
        onPrint(labels);
    m_entries.append(labels);
}

qint64 RecordingLabelPrinter::labelCount() const
{
    qint64 n = 0;
    for (const PurchaseLabels &e : m_entries)
        n += e.labelCount();
    return n;
}

} // namespace printing
