#pragma once

#include "kernel/foundations/Geometry.h"

// The simulated block as the rest of the kernel and the user interface see it.
// Only the geometry queries that wells rely on are declared so far; the block
// implements them on its grid geometry.
class iDomain {
 public:
  virtual ~iDomain() = default;

  // The block's reference elevation; new wells take it as their reference offset.
  virtual double getReferenceElevation() const = 0;
  // World position of node (i, j), also for indices outside the grid.
  virtual Point2D cellToWorld(int i, int j) const = 0;
  // Grid coordinates of a local point, each rounded half away from zero: the block
  // attaches a well piece to the node nearest to its local position.
  virtual Point2D localToGrid(const Point2D& local) const = 0;
  // Grid coordinates of a world point, each rounded half away from zero, so that
  // truncating them gives the nearest node. Of a Point3D only x and y are used.
  virtual Point2D worldToGrid(const Point2D& world) const = 0;
  // 0 <= i <= nx - 1 and 0 <= j <= ny - 1.
  virtual bool isInside(int i, int j) const = 0;
};
