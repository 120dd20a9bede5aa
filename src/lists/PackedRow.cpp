/*
 * Builds a row as one block of bytes and reads cells back out of such blocks. A builder calls
 * begin(n), then add() for at most n cells, then take(). Each add() packs a cell's UTF-8 bytes and
 * a NUL into a growing buffer and keeps the cell's start aside. take() pads the missing cells,
 * writes a head of count, flags and offsets in front of the bytes, and resets to zero cells while
 * keeping the buffer. The static readers work on finished blocks alone.
 */
#include "lists/PackedRow.h"

#include "data/RowReader.h"
#include "lists/RowArena.h"

#include <cstring>

namespace {

// Block layout: quint16 count n, quint16 flags (bit 0: four-byte offsets), then n + 1 offsets of
// the cells' first bytes from the block's start (the last is the end of the block), then the
// cells, each followed by a NUL. Offsets take two bytes while the block is under 64 KB.
constexpr qsizetype kHead = 4;
constexpr quint16 kWideOffsets = 1;

// Copied rather than cast, so that a value at any byte needs no alignment; values are in the
// machine's byte order.
quint16 halfAt(const char *block, qsizetype at)
{
    quint16 h;
    std::memcpy(&h, block + at, sizeof h);
    return h;
}

quint32 offsetAt(const char *block, bool wide, qsizetype index)
{
    if (!wide)
        return halfAt(block, kHead + index * 2);
    quint32 w;
    std::memcpy(&w, block + kHead + index * 4, sizeof w);
    return w;
}

// Three narrow cells give a head of 4 + 4 × 2 = 12 bytes.
qsizetype headSize(int cells, bool wide)
{
    return kHead + (cells + 1) * (wide ? 4 : 2);
}

} // namespace

void PackedRow::begin(int cells)
{
    Q_ASSERT(cells >= 0 && cells <= 0xFFFF);
    m_cells = cells;
    m_used = 0;
    m_starts.clear();
}

void PackedRow::add(QByteArrayView utf8)
{
    Q_ASSERT(int(m_starts.size()) < m_cells);
    const qsizetype size = utf8.size();
    // The buffer at least doubles and gets 256 bytes to spare: a first cell of 10 bytes gives a
    // capacity of 267.
    if (m_used + size + 1 > m_capacity) {
        const qsizetype capacity = qMax(m_capacity * 2, m_used + size + 1 + 256);
        std::unique_ptr<char[]> bytes(new char[size_t(capacity)]);
        if (m_used)
            std::memcpy(bytes.get(), m_bytes.get(), size_t(m_used));
        m_bytes = std::move(bytes);
        m_capacity = capacity;
    }
    m_starts.push_back(quint32(m_used));
    if (size)
        std::memcpy(m_bytes.get() + m_used, utf8.data(), size_t(size));
    m_used += size;
    m_bytes[m_used++] = '\0';
}

void PackedRow::add(const QString &text)
{
    add(QByteArrayView(text.toUtf8()));
}

void PackedRow::fill(data::RowReader &reader, const QList<int> &positions)
{
    const int n = int(positions.size());
    begin(n);
    for (int c = 0; c < n; ++c)
        add(reader.uncheckedBytes(positions.at(c)));
    // The NULs between cells are valid UTF-8, so one check over the whole buffer covers every
    // cell.
    if (reader.isUtf8(QByteArrayView(m_bytes.get(), m_used)))
        return;
    // A cell that is no UTF-8 takes the text the driver makes of it.
    begin(n);
    for (int c = 0; c < n; ++c)
        add(reader.bytes(positions.at(c)));
}

QByteArrayView PackedRow::added(int cell) const
{
    if (cell < 0 || size_t(cell) >= m_starts.size())
        return {};
    const quint32 begin = m_starts[size_t(cell)];
    const quint32 end = size_t(cell) + 1 < m_starts.size() ? m_starts[size_t(cell) + 1] : quint32(m_used);
    return QByteArrayView(m_bytes.get() + begin, qsizetype(end - begin - 1)); // without its NUL
}

qsizetype PackedRow::finishedSize()
{
    while (int(m_starts.size()) < m_cells)
        add(QByteArrayView());
    // Offsets stay narrow only while the last offset, the block's end, fits in 16 bits. With
    // m_used at 65,530 over 2 cells, 10 + 65,530 > 65,535, so the offsets go wide and the head
    // becomes 4 + 3 × 4 = 16.
    m_wide = headSize(m_cells, false) + m_used > 0xFFFF;
    return headSize(m_cells, m_wide) + m_used;
}

// Needs finishedSize() first, which pads the cells and sets m_wide. The last of the n + 1 offsets
// is the block's size.
void PackedRow::writeFinished(char *out) const
{
    const quint16 count = quint16(m_cells);
    const quint16 flags = m_wide ? kWideOffsets : 0;
    std::memcpy(out, &count, 2);
    std::memcpy(out + 2, &flags, 2);
    const qsizetype head = headSize(m_cells, m_wide);
    for (int c = 0; c <= m_cells; ++c) {
        const quint32 offset = quint32(head) + (c < m_cells ? m_starts[size_t(c)] : quint32(m_used));
        if (m_wide) {
            std::memcpy(out + kHead + c * 4, &offset, 4);
        } else {
            const quint16 narrow = quint16(offset);
            std::memcpy(out + kHead + c * 2, &narrow, 2);
        }
    }
    if (m_used)
        std::memcpy(out + head, m_bytes.get(), size_t(m_used));
}

QByteArray PackedRow::take()
{
    QByteArray row(finishedSize(), Qt::Uninitialized);
    writeFinished(row.data());
    begin(0);
    return row;
}

QByteArray PackedRow::take(RowArena &arena)
{
    const qsizetype size = finishedSize();
    char *out = arena.allocate(size);
    writeFinished(out);
    begin(0);
    // fromRawData does not copy: the row points into the arena's memory and is only good while
    // that memory is.
    return QByteArray::fromRawData(out, size);
}

QByteArray PackedRow::pack(const QStringList &cells, int columns)
{
    // Cells past columns are dropped; fewer cells are not padded out to columns.
    const int n = int(qMin(cells.size(), qsizetype(columns)));
    PackedRow row;
    row.begin(n);
    for (int c = 0; c < n; ++c)
        row.add(cells.at(c));
    return row.take();
}

int PackedRow::cellCount(const QByteArray &row)
{
    // A block too short for its count, an empty one included, has no cells.
    return row.size() < kHead ? 0 : int(halfAt(row.constData(), 0));
}

QByteArrayView PackedRow::cell(const QByteArray &row, int column)
{
    if (column < 0 || column >= cellCount(row))
        return {};
    const char *block = row.constData();
    const bool wide = halfAt(block, 2) & kWideOffsets;
    const quint32 begin = offsetAt(block, wide, column);
    const quint32 end = offsetAt(block, wide, column + 1) - 1; // the NUL
    return QByteArrayView(block + begin, qsizetype(end - begin));
}

QString PackedRow::text(const QByteArray &row, int column)
{
    const QByteArrayView bytes = cell(row, column);
    return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes);
}

QByteArray PackedRow::withCell(const QByteArray &row, int column, const QString &text, int columns)
{
    // A row of 3 cells, with columns 2 and column 4, gives 5 cells. Cell 3 is empty, since cell()
    // of a column past the count is empty, and cell 4 holds the text.
    const int n = qMax(cellCount(row), qMax(columns, column + 1));
    PackedRow out;
    out.begin(n);
    for (int c = 0; c < n; ++c) {
        if (c == column)
            out.add(text);
        else
            out.add(cell(row, c));
    }
    return out.take();
}
