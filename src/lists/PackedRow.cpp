#include "lists/PackedRow.h"

#include <cstring>

namespace {

// Block layout: quint32 count n, then n + 1 quint32 offsets of the cells' first bytes (the last
// is the end of the block), then the cells, each followed by a NUL.
constexpr qsizetype kWord = sizeof(quint32);

quint32 wordAt(const char *block, qsizetype index)
{
    quint32 w;
    std::memcpy(&w, block + index * kWord, kWord);
    return w;
}

void setWord(char *block, qsizetype index, quint32 w)
{
    std::memcpy(block + index * kWord, &w, kWord);
}

} // namespace

void PackedRow::begin(int cells)
{
    m_cells = cells;
    m_next = 0;
    m_block.resize((cells + 2) * kWord); // the builder's block is kept from row to row
    setWord(m_block.data(), 0, quint32(cells));
}

void PackedRow::add(QByteArrayView utf8)
{
    Q_ASSERT(m_next < m_cells);
    setWord(m_block.data(), 1 + m_next, quint32(m_block.size()));
    m_block.append(utf8.data(), utf8.size());
    m_block.append('\0');
    ++m_next;
}

void PackedRow::add(const QString &text)
{
    add(QByteArrayView(text.toUtf8()));
}

QByteArray PackedRow::take()
{
    while (m_next < m_cells)
        add(QByteArrayView());
    setWord(m_block.data(), 1 + m_cells, quint32(m_block.size()));
    // The row gets a block of its own size: a list of 100,000 rows keeps no room to grow.
    QByteArray row(m_block.constData(), m_block.size());
    m_block.resize(0);
    m_cells = m_next = 0;
    return row;
}

QByteArray PackedRow::pack(const QStringList &cells, int columns)
{
    const int n = int(qMin(cells.size(), qsizetype(columns)));
    PackedRow row;
    row.begin(n);
    for (int c = 0; c < n; ++c)
        row.add(cells.at(c));
    return row.take();
}

int PackedRow::cellCount(const QByteArray &row)
{
    return row.size() < kWord ? 0 : int(wordAt(row.constData(), 0));
}

QByteArrayView PackedRow::cell(const QByteArray &row, int column)
{
    if (column < 0 || column >= cellCount(row))
        return {};
    const char *block = row.constData();
    const quint32 begin = wordAt(block, 1 + column);
    const quint32 end = wordAt(block, 2 + column) - 1; // the NUL
    return QByteArrayView(block + begin, qsizetype(end - begin));
}

QString PackedRow::text(const QByteArray &row, int column)
{
    const QByteArrayView bytes = cell(row, column);
    return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes);
}

QByteArray PackedRow::withCell(const QByteArray &row, int column, const QString &text, int columns)
{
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
