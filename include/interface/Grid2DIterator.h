#pragma once

#include <cstddef>

#include "kernel/grids/Grid2D.h"

// Walks the cells of a grid without owning them. The usual walk over a whole grid:
// from (0, 0), nextX until it answers false, then nextY and rowBegin, until nextY
// answers false. An iterator must not outlive the grid it views, nor a reset of it.
template <class T>
class Grid2DIterator : public Grid2D<T> {
 public:
  explicit Grid2DIterator(Grid2D<T>& grid)
      : Grid2D<T>(grid, grid.getFirstElement(), typename Grid2D<T>::ViewTag()),
        _current(this->_first_element),
        _row_begin(this->_first_element) {}
  // Placed at cell (i, j), with the bound checks of Grid2D::at.
  Grid2DIterator(Grid2D<T>& grid, int i, int j) : Grid2DIterator(grid) { moveTo(i, j); }

  // A copy views the same cells at the same position.
  Grid2DIterator(const Grid2DIterator& other)
      : Grid2D<T>(other, other._first_element, typename Grid2D<T>::ViewTag()),
        _current(other._current),
        _row_begin(other._row_begin),
        _i(other._i),
        _j(other._j) {}
  Grid2DIterator& operator=(const Grid2DIterator& other) {
    GridParams::operator=(other);
    this->_first_element = other._first_element;
    _current = other._current;
    _row_begin = other._row_begin;
    _i = other._i;
    _j = other._j;
    return *this;
  }
  ~Grid2DIterator() override { this->_owner = false; }

  // A geometry with other counts drops the view (Grid2D) and goes back to (0, 0).
  void setGeometry(const GridParams& other) override {
    Grid2D<T>::setGeometry(other);
    if (this->_first_element == nullptr) {
      _current = _row_begin = nullptr;
      _i = _j = 0;
    }
  }

  void moveTo(int i, int j) {
    const std::size_t k = this->checkedIndex(i, j);
    _current = this->_first_element + k;
    _row_begin = _current - i;
    _i = i;
    _j = j;
  }

  virtual bool previousX() {
    if (_current == nullptr || _i == 0) return false;
    --_current;
    --_i;
    return true;
  }
  virtual bool nextX() {
    if (_current == nullptr || _i + 1 >= this->_nx) return false;
    ++_current;
    ++_i;
    return true;
  }
  virtual bool previousY() {
    if (_current == nullptr || _j == 0) return false;
    _current -= this->_nx;
    _row_begin -= this->_nx;
    --_j;
    return true;
  }
  virtual bool nextY() {
    if (_current == nullptr || _j + 1 >= this->_ny) return false;
    _current += this->_nx;
    _row_begin += this->_nx;
    ++_j;
    return true;
  }
  virtual T& rowBegin() {
    _current = _row_begin;
    _i = 0;
    return *_current;
  }
  virtual T& current() { return *_current; }

  int getI() const { return _i; }
  int getJ() const { return _j; }

 private:
  T* _current = nullptr;
  T* _row_begin = nullptr;
  int _i = 0;
  int _j = 0;
};
