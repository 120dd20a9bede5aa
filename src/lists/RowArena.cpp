#include "lists/RowArena.h"

#include "platform/LargePages.h"

#include <cstdlib>
#include <new>

namespace {

// A short list takes a small block and each further block is twice the last; from about a
// megabyte of rows on, the blocks are large ones of two large pages.
constexpr qsizetype kFirstBlock = 16 * 1024;
constexpr qsizetype kLastSmallBlock = 512 * 1024;
constexpr qsizetype kLargeBlock = 2 * qsizetype(platform::kLargePage);

} // namespace

RowArena::~RowArena()
{
    for (const Block &block : m_blocks) {
        if (block.large)
            platform::freeLargeBlock(block.data);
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
        const bool large = m_nextSize > kLastSmallBlock && size <= kLargeBlock;
        const qsizetype blockSize = large ? kLargeBlock : qMax(m_nextSize, size);
        char *data = large ? static_cast<char *>(platform::allocateLargeBlock(size_t(blockSize))) : nullptr;
        const bool gotLarge = data != nullptr;
        if (!data)
            data = static_cast<char *>(std::malloc(size_t(blockSize)));
        if (!data)
            throw std::bad_alloc();
        m_blocks.push_back({data, gotLarge});
        m_free = data;
        m_left = blockSize;
        if (m_nextSize <= kLastSmallBlock)
            m_nextSize *= 2;
    }
    char *out = m_free;
    m_free += size;
    m_left -= size;
    return out;
}
