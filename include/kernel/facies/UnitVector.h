#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernel/facies/DepositionUnit.h"

// The units of one column, bottom first: a vector of 16 bytes where the standard one takes
// 24 (the block holds millions of columns, most with few units). It grows as the standard
// vector does, so a column holds the same memory for its units as before.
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

  UnitVector() = default;
  UnitVector(const UnitVector& o) { copyFrom(o.begin(), o.size()); }
  UnitVector(UnitVector&& o) noexcept
      : _data(std::exchange(o._data, nullptr)),
        _size(std::exchange(o._size, 0)),
        _capacity(std::exchange(o._capacity, 0)) {}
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

  std::size_t size() const { return _size; }
  std::size_t capacity() const { return _capacity; }
  bool empty() const { return _size == 0; }
  DepositionUnit* data() { return _data; }
  const DepositionUnit* data() const { return _data; }

  DepositionUnit& operator[](std::size_t k) { return _data[k]; }
  const DepositionUnit& operator[](std::size_t k) const { return _data[k]; }
  DepositionUnit& front() { return _data[0]; }
  const DepositionUnit& front() const { return _data[0]; }
  DepositionUnit& back() { return _data[_size - 1]; }
  const DepositionUnit& back() const { return _data[_size - 1]; }

  iterator begin() { return _data; }
  iterator end() { return _data + _size; }
  const_iterator begin() const { return _data; }
  const_iterator end() const { return _data + _size; }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  void reserve(std::size_t n) {
    if (n > _capacity) reallocate(n);
  }
  void clear() { _size = 0; }
  void pop_back() { --_size; }
  DepositionUnit& emplace_back(Facies facies, std::uint8_t thicknessCount, std::uint8_t ageDelta) {
    return push_back(DepositionUnit(facies, thicknessCount, ageDelta));
  }
  DepositionUnit& push_back(const DepositionUnit& u) {
    if (_size == _capacity)
      reallocate(_capacity == 0 ? 1 : 2 * static_cast<std::size_t>(_capacity));
    _data[_size] = u;
    return _data[_size++];
  }
  // Removes [first, last); the units above move down.
  iterator erase(const_iterator first, const_iterator last) {
    const std::size_t from = static_cast<std::size_t>(first - _data);
    const std::size_t to = static_cast<std::size_t>(last - _data);
    if (to > from) {
      std::memmove(_data + from, _data + to, (_size - to) * sizeof(DepositionUnit));
      _size -= static_cast<std::uint32_t>(to - from);
    }
    return _data + from;
  }
  iterator erase(const_iterator at) { return erase(at, at + 1); }
  void swap(UnitVector& o) noexcept {
    std::swap(_data, o._data);
    std::swap(_size, o._size);
    std::swap(_capacity, o._capacity);
  }

  friend bool operator==(const UnitVector& a, const UnitVector& b) {
    if (a._size != b._size) return false;
    for (std::size_t k = 0; k < a._size; ++k) {
      const DepositionUnit& u = a._data[k];
      const DepositionUnit& v = b._data[k];
      if (u.facies().getCode() != v.facies().getCode() ||
          u.thickness_count() != v.thickness_count() || u.age_delta() != v.age_delta())
        return false;
    }
    return true;
  }
  friend bool operator!=(const UnitVector& a, const UnitVector& b) { return !(a == b); }

 private:
  // A column past four thousand million units would be a block of terabytes.
  static std::uint32_t checkedCount(std::size_t n) {
    if (n > UINT32_MAX) throw std::bad_alloc();
    return static_cast<std::uint32_t>(n);
  }
  void copyFrom(const DepositionUnit* units, std::size_t n) {
    if (n == 0) return;
    reallocate(n);
    std::memcpy(static_cast<void*>(_data), units, n * sizeof(DepositionUnit));
    _size = checkedCount(n);
  }
  void reallocate(std::size_t n) {
    const std::uint32_t capacity = checkedCount(n);
    auto* grown = static_cast<DepositionUnit*>(::operator new(n * sizeof(DepositionUnit)));
    if (_size > 0) std::memcpy(static_cast<void*>(grown), _data, _size * sizeof(DepositionUnit));
    release();
    _data = grown;
    _capacity = capacity;
  }
  void release() {
    if (_data != nullptr) ::operator delete(_data);
    _data = nullptr;
  }

  DepositionUnit* _data = nullptr;
  std::uint32_t _size = 0;
  std::uint32_t _capacity = 0;
};

static_assert(sizeof(UnitVector) == 16, "a column's unit vector is two words");
