#pragma once

// Replaces the global allocation functions with ones that count every allocation, so that
// a hot path can show it makes none. Include it in one file of a test program only.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace testing_support {
inline std::size_t gAllocations = 0;
}

void* operator new(std::size_t n) {
  ++testing_support::gAllocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
// The channel builds its points with the non-throwing form, to check them itself.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++testing_support::gAllocations;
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
