#include "lists/RowArena.h"

#include <cstdlib>
#include <new>

#if defined(__unix__)
#include <sys/mman.h>
#endif

namespace {

// A short list takes a small block from the heap and each further block is twice the last, up to
// blocks of a few megabytes. From kFirstMapped on a block is a mapping of its own: the C library
// would keep a large block it freed for its heap (it raises the size it maps at to that of a mapped
// block once one is freed), and a list refilled all day would leave the heap at its largest list.
constexpr qsizetype kFirstBlock = 16 * 1024;
constexpr qsizetype kFirstMapped = 128 * 1024;
constexpr qsizetype kLastBlock = 4 * 1024 * 1024;

char *mapBlock(qsizetype size)
{
#if defined(__unix__)
    // Its pages are brought in at once: the rows fill the block, and one fault for each page of a
    // long list costs as much as reading its rows.
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#if defined(MAP_POPULATE)
    flags |= MAP_POPULATE;
#endif
    void *block = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, flags, -1, 0);
    return block == MAP_FAILED ? nullptr : static_cast<char *>(block);
#else
    return static_cast<char *>(std::malloc(size_t(size)));
#endif
}

void unmapBlock(char *block, qsizetype size)
{
#if defined(__unix__)
    munmap(block, size_t(size));
#else
    Q_UNUSED(size);
    std::free(block);
#endif
}

} // namespace

RowArena::~RowArena()
{
    for (const Block &block : m_blocks) {
        if (block.mapped)
            unmapBlock(block.data, block.size);
        else
            std::free(block.data);
    }
}

char *RowArena::allocate(qsizetype size)
{
    if (size > m_left) {
        if (m_nextSize == 0)
            m_nextSize = kFirstBlock;
        // A row longer than a block gets a block of its own.
        const qsizetype blockSize = qMax(m_nextSize, size);
        const bool mapped = blockSize >= kFirstMapped;
        char *data = mapped ? mapBlock(blockSize) : static_cast<char *>(std::malloc(size_t(blockSize)));
        if (!data)
            throw std::bad_alloc();
        m_blocks.push_back({data, blockSize, mapped});
        m_reserved += blockSize;
        m_free = data;
        m_left = blockSize;
        if (m_nextSize < kLastBlock)
            m_nextSize *= 2;
    }
    char *out = m_free;
    m_free += size;
    m_left -= size;
    return out;
}
