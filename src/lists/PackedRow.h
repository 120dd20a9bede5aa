#pragma once
// The cells of one list row packed into one block: a count, the cells' offsets, then each cell's
// UTF-8 bytes followed by a NUL. A year of sale lines held as a QString per cell costs several
// allocations and twice the bytes per cell; packed, a row is one allocation, a cell is read
// without a copy (the export hands its bytes to the workbook writer as they are), and a list
// makes a text of a cell only when it shows it.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

class PackedRow {
public:
    // Starts a row of `cells` cells (a filler then adds exactly that many).
    void begin(int cells);
    void add(QByteArrayView utf8);
    void add(const QString &text);
    // The finished row, in a block of its own size; the builder is then ready for begin().
    QByteArray take();

    static QByteArray pack(const QStringList &cells, int columns);
    static int cellCount(const QByteArray &row);
    // A cell's bytes (NUL-terminated in the block); empty for a cell the row does not have.
    static QByteArrayView cell(const QByteArray &row, int column);
    static QString text(const QByteArray &row, int column);
    // The row with one cell replaced, `columns` cells at least.
    static QByteArray withCell(const QByteArray &row, int column, const QString &text, int columns);

private:
    QByteArray m_block;
    int m_cells = 0;
    int m_next = 0;
};
