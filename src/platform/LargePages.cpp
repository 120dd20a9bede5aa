#include "platform/LargePages.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {

void *allocateLargeBlock(std::size_t size)
{
    void *block = std::aligned_alloc(kLargePage, size);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only a hint: without transparent large pages the block is plain memory.
    if (block)
        madvise(block, size, MADV_HUGEPAGE);
#endif
    return block;
}

void freeLargeBlock(void *block)
{
    std::free(block);
}

} // namespace platform
