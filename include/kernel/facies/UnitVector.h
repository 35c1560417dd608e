#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernel/facies/DepositionUnit.h"

// The units of one column, bottom first, in 16 bytes where the standard vector takes 24 and
// a heap block beside (the block holds millions of columns, most with few units). The first
// four units stay inside; past them the units go to the heap, growing as the standard vector
// does, and stay there.
class UnitVector {
  static_assert(std::is_trivially_copyable<DepositionUnit>::value, "units are copied as bytes");

 public:
  using value_type = DepositionUnit;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = DepositionUnit&;
  using const_reference = const DepositionUnit&;
  using pointer = DepositionUnit*;
  using const_pointer = const DepositionUnit*;
  using iterator = DepositionUnit*;
  using const_iterator = const DepositionUnit*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  // Units held inside the vector itself.
  static constexpr std::size_t kInside = 4;

  UnitVector() = default;
  UnitVector(const UnitVector& o) { copyFrom(o.begin(), o.size()); }
  UnitVector(UnitVector&& o) noexcept : _count(o._count), _room(o._room) {
    o._count = 0;
    o._room = Room();
  }
  // The units of a standard vector (tests and readers build them so).
  UnitVector(const std::vector<DepositionUnit>& units) {  // NOLINT: a vector converts
    copyFrom(units.data(), units.size());
  }
  UnitVector& operator=(const UnitVector& o) {
    if (this != &o) {
      UnitVector copy(o);
      swap(copy);
    }
    return *this;
  }
  UnitVector& operator=(UnitVector&& o) noexcept {
    UnitVector moved(std::move(o));
    swap(moved);
    return *this;
  }
  ~UnitVector() { release(); }

  std::size_t size() const { return _count & kCountMask; }
  std::size_t capacity() const { return onHeap() ? _room.heap.capacity : kInside; }
  bool empty() const { return size() == 0; }
  DepositionUnit* data() { return onHeap() ? heapData() : _room.inside; }
  const DepositionUnit* data() const { return onHeap() ? heapData() : _room.inside; }

  DepositionUnit& operator[](std::size_t k) { return data()[k]; }
  const DepositionUnit& operator[](std::size_t k) const { return data()[k]; }
  DepositionUnit& front() { return data()[0]; }
  const DepositionUnit& front() const { return data()[0]; }
  DepositionUnit& back() { return data()[size() - 1]; }
  const DepositionUnit& back() const { return data()[size() - 1]; }

  iterator begin() { return data(); }
  iterator end() { return data() + size(); }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size(); }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  void reserve(std::size_t n) {
    if (n > capacity()) reallocate(n);
  }
  void clear() { setSize(0); }
  void pop_back() { setSize(size() - 1); }
  DepositionUnit& emplace_back(Facies facies, std::uint8_t thicknessCount, std::uint8_t ageDelta) {
    return push_back(DepositionUnit(facies, thicknessCount, ageDelta));
  }
  DepositionUnit& push_back(const DepositionUnit& u) {
    const std::size_t n = size();
    if (n == capacity()) reallocate(2 * n);
    DepositionUnit* units = data();
    units[n] = u;
    setSize(n + 1);
    return units[n];
  }
  // Removes [first, last); the units above move down.
  iterator erase(const_iterator first, const_iterator last) {
    DepositionUnit* units = data();
    const std::size_t n = size();
    const std::size_t from = static_cast<std::size_t>(first - units);
    const std::size_t to = static_cast<std::size_t>(last - units);
    if (to > from) {
      std::memmove(static_cast<void*>(units + from), units + to, (n - to) * sizeof(DepositionUnit));
      setSize(n - (to - from));
    }
    return units + from;
  }
  iterator erase(const_iterator at) { return erase(at, at + 1); }
  void swap(UnitVector& o) noexcept {
    std::swap(_count, o._count);
    std::swap(_room, o._room);
  }

  friend bool operator==(const UnitVector& a, const UnitVector& b) {
    if (a.size() != b.size()) return false;
    const DepositionUnit* x = a.data();
    const DepositionUnit* y = b.data();
    for (std::size_t k = 0; k < a.size(); ++k) {
      const DepositionUnit& u = x[k];
      const DepositionUnit& v = y[k];
      if (u.facies().getCode() != v.facies().getCode() ||
          u.thickness_count() != v.thickness_count() || u.age_delta() != v.age_delta())
        return false;
    }
    return true;
  }
  friend bool operator!=(const UnitVector& a, const UnitVector& b) { return !(a == b); }

 private:
  // The count's high bit tells that the units are on the heap.
  static constexpr std::uint32_t kOnHeap = 0x80000000u;
  static constexpr std::uint32_t kCountMask = kOnHeap - 1;

  bool onHeap() const { return (_count & kOnHeap) != 0; }
  DepositionUnit* heapData() const {
    DepositionUnit* p = nullptr;
    std::memcpy(&p, _room.heap.address, sizeof p);
    return p;
  }
  void setSize(std::size_t n) { _count = (_count & kOnHeap) | static_cast<std::uint32_t>(n); }
  // A column past two thousand million units would be a block of terabytes.
  static std::uint32_t checkedCount(std::size_t n) {
    if (n > kCountMask) throw std::bad_alloc();
    return static_cast<std::uint32_t>(n);
  }
  void copyFrom(const DepositionUnit* units, std::size_t n) {
    if (n == 0) return;
    checkedCount(n);
    if (n > kInside) reallocate(n);
    std::memcpy(static_cast<void*>(data()), units, n * sizeof(DepositionUnit));
    setSize(n);
  }
  void reallocate(std::size_t n) {
    const std::uint32_t capacity = checkedCount(std::max<std::size_t>(n, kInside + 1));
    auto* grown = static_cast<DepositionUnit*>(::operator new(capacity * sizeof(DepositionUnit)));
    const std::size_t count = size();
    if (count > 0) std::memcpy(static_cast<void*>(grown), data(), count * sizeof(DepositionUnit));
    release();
    _room.heap.capacity = capacity;
    std::memcpy(_room.heap.address, &grown, sizeof grown);
    _count = kOnHeap | static_cast<std::uint32_t>(count);
  }
  void release() {
    if (onHeap()) ::operator delete(heapData());
    _count &= kCountMask;
  }

  std::uint32_t _count = 0;
  // Four units inside, or the heap's capacity and address (as bytes: the vector is aligned
  // on four).
  union Room {
    DepositionUnit inside[kInside];
    struct {
      std::uint32_t capacity;
      unsigned char address[sizeof(void*)];
    } heap;
    Room() : heap{0, {}} {}
  } _room;
};

static_assert(sizeof(UnitVector) == 16, "a column's unit vector is two words");
