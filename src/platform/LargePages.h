#pragma once
// Memory for long lists, in blocks the system may back with large pages. A year of sale lines is
// tens of megabytes touched for the first time; with small pages that is one page fault every
// 4 KB, which on a virtual machine costs as much as reading the rows. A block asked for here is
// aligned to a large page and marked for large pages, so a fault brings in 2 MB at once.
#include <cstddef>

namespace platform {

// The size of a large page (the alignment of the blocks below).
constexpr std::size_t kLargePage = std::size_t(2) << 20;

// A block of `size` bytes (a multiple of kLargePage), or nullptr when none can be had. The block
// comes from the C library's heap, so freed blocks are reused as the rest of the heap is.
void *allocateLargeBlock(std::size_t size);
void freeLargeBlock(void *block);

} // namespace platform
