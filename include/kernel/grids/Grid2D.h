#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "kernel/foundations/Check.h"
#include "kernel/foundations/LargeBlock.h"
#include "kernel/grids/GridGeometry.h"

// A two-dimensional array of nx by ny cells on a grid geometry, stored in one block
// row after row: cell (i, j) is element i + j * nx. A large block is held in huge pages.
//
// A grid either owns its cells or views the cells of another grid (an iterator).
// Copying is deep: the copy owns cells of its own, whatever the source was.
template <class T>
class Grid2D : public Grid2DGeom {
 public:
  // An owning grid without cells on the default geometry.
  Grid2D() = default;
  // The checked, refined geometry with default cells.
  Grid2D(double dx, double dy, int nx, int ny, double ox, double oy, int refinement = 1)
      : Grid2DGeom(dx, dy, nx, ny, ox, oy, refinement) {
    allocate();
  }
  // Default cells on a given geometry (none when it has no node).
  explicit Grid2D(const GridParams& geometry) : Grid2DGeom(geometry) { allocate(); }

  Grid2D(const Grid2D& other) : Grid2DGeom(other) { copyCellsFrom(other); }
  Grid2D& operator=(const Grid2D& other) {
    if (this != &other) {
      Grid2D copy(other);
      swap(copy);
    }
    return *this;
  }
  Grid2D(Grid2D&& other) noexcept : Grid2DGeom(other) { swapCells(other); }
  Grid2D& operator=(Grid2D&& other) noexcept {
    if (this != &other) {
      Grid2DGeom::operator=(other);
      _cells.reset();
      _first_element = nullptr;
      _owner = true;
      swapCells(other);
    }
    return *this;
  }
  ~Grid2D() override = default;

  // Frees owned cells and keeps the geometry; a view is left as it is.
  void reset() override {
    if (_owner && _first_element != nullptr) {
      _cells.reset();
      _first_element = nullptr;
    }
  }

  // Takes over another geometry. When the node counts change, an owning grid gets
  // new default cells and a view drops its cells, so no access can run past the block.
  void setGeometry(const GridParams& other) override {
    const bool resized = other.getNx() != _nx || other.getNy() != _ny;
    GridParams::setGeometry(other);
    if (!resized) return;
    if (_owner) {
      _cells.reset();
      _first_element = nullptr;
      allocate();
    } else {
      _first_element = nullptr;
    }
  }

  // The counted setters go through setGeometry so that the cells follow the counts.
  void setGeometry2D(double dx, double dy, int nx, int ny, double ox, double oy) {
    GridParams g(*this);
    g.setGeometry2D(dx, dy, nx, ny, ox, oy);
    setGeometry(g);
  }
  void setGeometry3D(double dx, double dy, double dz, int nx, int ny, int nz, double ox, double oy,
                     double oz) {
    GridParams g(*this);
    g.setGeometry3D(dx, dy, dz, nx, ny, nz, ox, oy, oz);
    setGeometry(g);
  }

  void fill(const T& value) {
    QX_CHECK(_first_element != NULL);
    const std::size_t n = getCellCount();
    for (std::size_t k = 0; k < n; ++k) _first_element[k] = value;
  }

  T& at(int i, int j) { return _first_element[checkedIndex(i, j)]; }
  const T& at(int i, int j) const { return _first_element[checkedIndex(i, j)]; }

  // The cell block, for whole-grid loops; null without cells.
  T* getFirstElement() { return _first_element; }
  const T* getFirstElement() const { return _first_element; }
  bool hasCells() const { return _first_element != nullptr; }
  bool isOwner() const { return _owner; }
  std::size_t getCellCount() const {
    return _first_element == nullptr
               ? 0
               : static_cast<std::size_t>(_nx) * static_cast<std::size_t>(_ny);
  }

  void swap(Grid2D& other) noexcept {
    std::swap(static_cast<Grid2DGeom&>(*this), static_cast<Grid2DGeom&>(other));
    _cells.swap(other._cells);
    std::swap(_first_element, other._first_element);
    std::swap(_owner, other._owner);
  }

 protected:
  struct ViewTag {};
  // A view of another grid's cells with its geometry; it never frees them.
  Grid2D(const Grid2DGeom& geometry, T* cells, ViewTag)
      : Grid2DGeom(geometry), _first_element(cells), _owner(false) {}

  std::size_t checkedIndex(int i, int j) const {
    QX_CHECK(_first_element != NULL);
    QX_CHECK(i >= 0);
    QX_CHECK(j >= 0);
    QX_CHECK(i < _nx);
    QX_CHECK(j < _ny);
    return static_cast<std::size_t>(i) +
           static_cast<std::size_t>(j) * static_cast<std::size_t>(_nx);
  }

  T* _first_element = nullptr;
  bool _owner = true;

 private:
  void allocate() {
    if (_nx <= 0 || _ny <= 0) return;
    _cells = ondal::makeCellArray<T>(static_cast<std::size_t>(_nx) * static_cast<std::size_t>(_ny));
    _first_element = _cells.get();
  }
  void copyCellsFrom(const Grid2D& other) {
    if (other._first_element == nullptr) return;
    allocate();
    const std::size_t n = getCellCount();
    for (std::size_t k = 0; k < n; ++k) _first_element[k] = other._first_element[k];
  }
  void swapCells(Grid2D& other) noexcept {
    _cells.swap(other._cells);
    std::swap(_first_element, other._first_element);
    std::swap(_owner, other._owner);
  }

  ondal::CellArray<T> _cells;  // the block an owning grid allocated
};
