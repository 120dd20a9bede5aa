#pragma once
// The cells of one list row packed into one block: a count, the cells' offsets, then each cell's
// UTF-8 bytes followed by a NUL. A year of sale lines held as a QString per cell costs several
// allocations and twice the bytes per cell; packed, a row is one block, a cell is read without a
// copy (the export hands its bytes to the workbook writer as they are), and a list makes a text
// of a cell only when it shows it. The offsets take two bytes each in a row of under 64 KB.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class RowArena;

namespace data {
class RowReader;
}

class PackedRow {
public:
    // Starts a row of `cells` cells (a filler then adds at most that many).
    void begin(int cells);
    void add(QByteArrayView utf8);
    void add(const QString &text);
    // Starts a row of the reader's current cells at `positions` (-1 for an empty cell), their
    // bytes checked to be UTF-8 once for the whole row.
    void fill(data::RowReader &reader, const QList<int> &positions);
    // The bytes of a cell added to the row being filled (empty for one not added yet).
    QByteArrayView added(int cell) const;
    // The finished row, in a block of its own; the filler is then ready for begin().
    QByteArray take();
    // The finished row stored in `arena`: the QByteArray points into it and is valid as long as
    // the arena is.
    QByteArray take(RowArena &arena);

    static QByteArray pack(const QStringList &cells, int columns);
    static int cellCount(const QByteArray &row);
    // A cell's bytes (NUL-terminated in the block); empty for a cell the row does not have.
    static QByteArrayView cell(const QByteArray &row, int column);
    static QString text(const QByteArray &row, int column);
    // The row with one cell replaced, `columns` cells at least.
    static QByteArray withCell(const QByteArray &row, int column, const QString &text, int columns);

private:
    qsizetype finishedSize();
    void writeFinished(char *out) const;

    // The cells' bytes, each with its NUL, and where each starts among them.
    std::unique_ptr<char[]> m_bytes;
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
    std::vector<quint32> m_starts;
    int m_cells = 0;
    bool m_wide = false;
};
