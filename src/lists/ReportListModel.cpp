/*
 * Holds a report list's rows for Qt views as column titles, one packed byte block per row
 * (PackedRow), and a colour list kept parallel to the rows that stays empty until some row gets a
 * colour. Cells become text only in data(), cellText() and rowTexts(), while cellBytes() hands out
 * the packed bytes as they are. Each change of rows or colours is wrapped in the matching
 * begin/end call or dataChanged, so views and persistent indexes stay in step. Rows stored in an
 * arena point into it, so the arenas are held until clearRows() drops them after the rows.
 */
#include "lists/ReportListModel.h"

#include "lists/PackedRow.h"
#include "lists/RowArena.h"

#include <QBrush>

ReportListModel::ReportListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int ReportListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReportListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant ReportListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return PackedRow::text(m_rows[index.row()], index.column());
    case Qt::ForegroundRole:
        // 0 means no colour, and a stored colour is never 0 because QColor::rgb() sets the alpha
        // byte, so black is kept as 0xFF000000. An empty colour list leaves the row in the view's
        // own colour.
        if (const QRgb colour = index.row() < m_colours.size() ? m_colours[index.row()] : 0)
            return QBrush(QColor::fromRgb(colour));
        return {};
    default:
        return {};
    }
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

int ReportListModel::addColumn(const QString &title)
{
    const int column = int(m_titles.size());
    beginInsertColumns(QModelIndex(), column, column);
    m_titles.append(title);
    endInsertColumns();
    return column;
}

QString ReportListModel::columnTitle(int column) const
{
    return column >= 0 && column < m_titles.size() ? m_titles[column] : QString();
}

int ReportListModel::insertRow(int row, const QStringList &cells)
{
    // Any index outside 0..rowCount() appends, as with the -1 that appendRow() passes.
    if (row < 0 || row > m_rows.size())
        row = int(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(row, PackedRow::pack(cells, int(m_titles.size())));
    // The colour list is either empty or exactly as long as the rows, and inserting a 0 keeps the
    // two aligned.
    if (!m_colours.isEmpty())
        m_colours.insert(row, 0);
    endInsertRows();
    return row;
}

int ReportListModel::appendRows(const QList<QStringList> &rows, const QList<QColor> &colours)
{
    QList<QByteArray> packed;
    packed.reserve(rows.size());
    for (const QStringList &cells : rows)
        packed.append(PackedRow::pack(cells, int(m_titles.size())));
    return appendPackedRows(std::move(packed), colours);
}

int ReportListModel::appendPackedRows(QList<QByteArray> rows, const QList<QColor> &colours,
                                      std::shared_ptr<const RowArena> arena)
{
    const int first = int(m_rows.size());
    if (rows.isEmpty())
        return first;
    // The arena is kept before the rows go in, since rows stored in it point into its blocks.
    if (arena)
        m_arenas.push_back(std::move(arena));
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    // Moving into an empty list keeps the caller's block of row handles instead of copying each
    // one.
    if (m_rows.isEmpty())
        m_rows = std::move(rows); // a long list is taken as it was read
    else
        m_rows.append(std::move(rows));
    // The colour list is created only when a given colour is valid or rows already have colours,
    // and resize pads the rest with 0. For example, appending 3 rows with colours {invalid, red}
    // to an uncoloured list of 10 gives 13 colours, with only index 11 set.
    bool coloured = false;
    for (const QColor &colour : colours)
        coloured = coloured || colour.isValid();
    if (coloured || !m_colours.isEmpty()) {
        m_colours.resize(m_rows.size(), 0);
        for (qsizetype i = 0; i < colours.size() && first + i < m_rows.size(); ++i)
            m_colours[first + i] = colours.at(i).isValid() ? colours.at(i).rgb() : 0;
    }
    endInsertRows();
    return first;
}

bool ReportListModel::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    if (!m_colours.isEmpty())
        m_colours.removeAt(row);
    endRemoveRows();
    return true;
}

void ReportListModel::clearRows()
{
    // An empty list sends no reset, so views keep their state.
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    // Emptied, not cleared: a cleared QList keeps its room, a year's worth of row handles.
    m_rows = {};
    m_colours = {};
    m_arenas.clear(); // after the rows that point into them
    endResetModel();
}

QString ReportListModel::cellText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_titles.size())
        return {};
    return PackedRow::text(m_rows[row], column);
}

QByteArrayView ReportListModel::cellBytes(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_titles.size())
        return {};
    return PackedRow::cell(m_rows[row], column);
}

bool ReportListModel::setCellText(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_titles.size())
        return false;
    QByteArray &cells = m_rows[row];
    // The row's block is replaced, so any view from cellBytes() taken of this row beforehand must
    // not be used again.
    cells = PackedRow::withCell(cells, column, text, int(m_titles.size()));
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QStringList ReportListModel::rowTexts(int row) const
{
    QStringList out;
    out.reserve(m_titles.size());
    for (int c = 0; c < m_titles.size(); ++c)
        out.append(cellText(row, c));
    return out;
}

void ReportListModel::colourRow(int row, QRgb colour)
{
    // Callers bound the row first. The first colour creates the list, with every other row at 0.
    if (m_colours.isEmpty())
        m_colours.resize(m_rows.size(), 0);
    m_colours[row] = colour;
}

bool ReportListModel::setRowColour(int row, const QColor &colour)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    // Stored through rgb(), so the kept colour is opaque and never 0.
    colourRow(row, colour.rgb());
    if (!m_titles.isEmpty())
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_titles.size()) - 1), {Qt::ForegroundRole});
    return true;
}

bool ReportListModel::clearRowColours()
{
    bool had = false;
    // A list whose entries are all 0 is cleared without notifying the views.
    for (const QRgb colour : m_colours)
        had = had || colour != 0;
    m_colours.clear();
    if (had && !m_titles.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_titles.size()) - 1),
                           {Qt::ForegroundRole});
    return had;
}

QColor ReportListModel::rowColour(int row) const
{
    if (row < 0 || row >= m_colours.size() || m_colours[row] == 0)
        return {};
    return QColor::fromRgb(m_colours[row]);
}

void ReportListModel::reorder(const QVector<int> &order)
{
    const int n = int(m_rows.size());
    Q_ASSERT(order.size() == n);
    // A wrong-sized order fails the assert in debug builds and is ignored in release ones.
    if (order.size() != n)
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // This is the inverse permutation. For order {2, 0, 1}, old row 2 goes to 0, old 0 to 1, and
    // old 1 to 2, so newPosition is {1, 2, 0}.
    QVector<int> newPosition(n);
    for (int i = 0; i < n; ++i)
        newPosition[order[i]] = i;

    QList<QByteArray> rows(n);
    for (int i = 0; i < n; ++i)
        rows[i] = std::move(m_rows[order[i]]);
    m_rows = std::move(rows);
    if (!m_colours.isEmpty()) {
        QVector<QRgb> colours(n);
        for (int i = 0; i < n; ++i)
            colours[i] = m_colours[order[i]];
        m_colours = std::move(colours);
    }

    // Each persistent index still carries its old row number, and newPosition maps it to the row's
    // new place before layoutChanged reaches the views.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.append(index(newPosition[i.row()], i.column()));
    changePersistentIndexList(before, after);

    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
