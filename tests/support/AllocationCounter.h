#pragma once

// Replaces the global allocation functions with ones that count every allocation, so that
// a hot path can show it makes none. Include it in one file of a test program only.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace testing_support {
inline std::size_t gAllocations = 0;
// The largest single request, so that a test can show no allocation grew with its input.
inline std::size_t gLargestAllocation = 0;
inline void countAllocation(std::size_t n) {
  ++gAllocations;
  if (n > gLargestAllocation) gLargestAllocation = n;
}
}  // namespace testing_support

// The replacements pair malloc with free themselves; once inlined into a caller, GCC takes
// that for a new released with free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
  testing_support::countAllocation(n);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
// The channel builds its points with the non-throwing form, to check them itself.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  testing_support::countAllocation(n);
  return std::malloc(n == 0 ? 1 : n);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
// The large blocks of cells are aligned requests: counted too.
void* operator new(std::size_t n, std::align_val_t alignment) {
  testing_support::countAllocation(n);
  const std::size_t a = static_cast<std::size_t>(alignment);
  const std::size_t rounded = (n == 0 ? a : (n + a - 1) / a * a);
  if (void* p = std::aligned_alloc(a, rounded)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
