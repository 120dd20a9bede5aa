#pragma once
// The memory a long list's packed rows live in: the rows lie one after another in a few blocks,
// not in an allocation each. A reader fills a store while it reads; the list keeps the store as
// long as it shows the rows, whose QByteArrays only point into it.
// A short list's blocks come from the heap; a long list's are mappings of their own, given back to
// the system as soon as the store goes, so that a list emptied or filled anew leaves the program
// no larger than before it was filled.
#include <QtGlobal>

#include <vector>

class RowArena {
public:
    RowArena() = default;
    ~RowArena();
    RowArena(const RowArena &) = delete;
    RowArena &operator=(const RowArena &) = delete;

    // Room for `size` bytes, kept until the store is destroyed.
    char *allocate(qsizetype size);

    // The bytes of the blocks the store holds.
    qsizetype reserved() const { return m_reserved; }

private:
    struct Block {
        char *data;
        qsizetype size;
        bool mapped;
    };
    std::vector<Block> m_blocks;
    char *m_free = nullptr;
    qsizetype m_left = 0;
    qsizetype m_nextSize = 0;
    qsizetype m_reserved = 0;
};
