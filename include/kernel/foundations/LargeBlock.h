#pragma once

#include <cstddef>
#include <memory>
#include <new>

// Storage for large arrays of cells: a block of several megabytes is aligned on 2 MB and
// asked of the system in huge pages, before anything touches it. A walk that hops between
// distant rows of a large grid (a channel's banks across the block's columns) then misses
// in the address translation far less often; smaller blocks are plain allocations.
namespace ondal {

constexpr std::size_t QX_LARGE_BLOCK_ALIGNMENT = std::size_t{2} << 20;

// Raw storage of the given size, aligned on QX_LARGE_BLOCK_ALIGNMENT; throws
// std::bad_alloc. Release it with releaseLargeBlock.
void* acquireLargeBlock(std::size_t bytes);
void releaseLargeBlock(void* block) noexcept;

// True when an array of that many bytes is worth a large block.
constexpr bool isLargeBlock(std::size_t bytes) {
  return bytes >= 2 * QX_LARGE_BLOCK_ALIGNMENT;
}

// Destroys the n cells of an array made by makeCellArray and frees its storage.
template <class T>
struct CellArrayDeleter {
  std::size_t count = 0;
  bool large = false;
  void operator()(T* cells) const noexcept {
    std::destroy_n(cells, count);
    if (large)
      releaseLargeBlock(cells);
    else
      ::operator delete (cells, std::align_val_t{alignof(T)});
  }
};

template <class T>
using CellArray = std::unique_ptr<T[], CellArrayDeleter<T>>;

// n value-initialised cells, in a large block when the array is large.
template <class T>
CellArray<T> makeCellArray(std::size_t n) {
  const std::size_t bytes = n * sizeof(T);
  const bool large = isLargeBlock(bytes);
  void* raw =
      large ? acquireLargeBlock(bytes) : ::operator new (bytes, std::align_val_t{alignof(T)});
  T* cells = static_cast<T*>(raw);
  try {
    std::uninitialized_value_construct_n(cells, n);
  } catch (...) {
    if (large)
      releaseLargeBlock(raw);
    else
      ::operator delete (raw, std::align_val_t{alignof(T)});
    throw;
  }
  return CellArray<T>(cells, CellArrayDeleter<T>{n, large});
}

}  // namespace ondal
