#pragma once

#include "interface/iDomain.h"
#include "kernel/grids/GridGeometry.h"

// A stand-in for the simulated block: its geometry queries on a plain grid geometry.
class TestDomain : public iDomain, public Grid2DGeom {
 public:
  TestDomain(double dx, double dy, int nx, int ny, double referenceElevation = 0.0)
      : Grid2DGeom(dx, dy, nx, ny, 0.0, 0.0), _reference(referenceElevation) {}

  double getReferenceElevation() const override { return _reference; }
  Point2D cellToWorld(int i, int j) const override { return Grid2DGeom::cellToWorld(i, j); }
  Point2D localToGrid(const Point2D& local) const override {
    Point2D p(local.get_abscissa(), local.get_ordinate());
    return Grid2DGeom::localToGrid(p, true);
  }
  Point2D worldToGrid(const Point2D& world) const override {
    Point2D p(world.get_abscissa(), world.get_ordinate());
    return Grid2DGeom::worldToGrid(p, true);
  }
  bool isInside(int i, int j) const override {
    return i >= 0 && i <= getNx() - 1 && j >= 0 && j <= getNy() - 1;
  }

 private:
  double _reference;
};
