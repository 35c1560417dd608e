#include "kernel/foundations/LargeBlock.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace ondal {

void* acquireLargeBlock(std::size_t bytes) {
  const std::size_t rounded =
      (bytes + QX_LARGE_BLOCK_ALIGNMENT - 1) / QX_LARGE_BLOCK_ALIGNMENT * QX_LARGE_BLOCK_ALIGNMENT;
  void* block = ::operator new (rounded, std::align_val_t{QX_LARGE_BLOCK_ALIGNMENT});
#if defined(MADV_HUGEPAGE)
  // Advice only: a system without transparent huge pages keeps small pages.
  (void)madvise(block, rounded, MADV_HUGEPAGE);
#endif
  return block;
}

void releaseLargeBlock(void* block) noexcept {
  ::operator delete (block, std::align_val_t{QX_LARGE_BLOCK_ALIGNMENT});
}

}  // namespace ondal
