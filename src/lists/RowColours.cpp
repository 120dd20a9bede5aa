/*
 * Converts COLORREF values to QColor and applies them to a report list's model. It also refills a
 * list either from text lines with a red last row or from packed rows with one colour per row,
 * each refill with updates off so the list redraws once.
 */
#include "lists/RowColours.h"

#include "lists/ReportList.h"
#include "lists/ReportListModel.h"

QColor colourFromColorref(quint32 colorref)
{
    // For example, 0x808000 gives red 0x00, green 0x80 and blue 0x80, and the top byte is ignored.
    return QColor(int(colorref & 0xFF), int((colorref >> 8) & 0xFF), int((colorref >> 16) & 0xFF));
}

bool setListRowColour(ReportList *list, int row, int styleCode, quint32 colorref)
{
    Q_UNUSED(styleCode);
    if (!list)
        return false;
    return list->listModel()->setRowColour(row, colourFromColorref(colorref));
}

int clearListRowColours(ReportList *list)
{
    if (!list)
        return 0;
    return list->listModel()->clearRowColours() ? 1 : 0;
}

void showLinesWithTotalRow(ReportList *list, const QList<QStringList> &lines)
{
    if (!list)
        return;
    clearListRowColours(list);
    list->setUpdatesEnabled(false);
    list->clear();
    for (const QStringList &line : lines)
        list->ensureRowVisible(list->addRow(line));
    // This runs after every line is added, so the last row is the totals line.
    if (!lines.isEmpty())
        setListRowColour(list, list->rowCount() - 1, 3, kRedRowText);
    list->setUpdatesEnabled(true);
}

void showPackedRows(ReportList *list, QList<QByteArray> rows, const QList<quint32> &colorrefs,
                    std::shared_ptr<const RowArena> arena)
{
    // The old rows' colours go with the rows: no repaint of a list about to be emptied (on a shown
    // list of 20,000 rows that alone costs more than reading them).
    list->setUpdatesEnabled(false);
    list->clear();
    QList<QColor> colours;
    colours.reserve(colorrefs.size());
    for (const quint32 colorref : colorrefs)
        colours.append(colourFromColorref(colorref));
    list->listModel()->appendPackedRows(std::move(rows), colours, std::move(arena));
    list->setUpdatesEnabled(true);
    list->scrollToBottom();
}
