#pragma once
// The memory a long list's packed rows live in: the rows lie one after another in a few blocks,
// not in an allocation each, and the blocks of a long list are large pages (platform/LargePages).
// A reader fills a store while it reads; the list keeps the store as long as it shows the rows,
// whose QByteArrays only point into it.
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

private:
    struct Block {
        char *data;
        bool large;
    };
    std::vector<Block> m_blocks;
    char *m_free = nullptr;
    qsizetype m_left = 0;
    qsizetype m_nextSize = 0;
};
