/*
 * Implements the iDomain interface on top of Grid2DGeom, so code that takes a domain can be tested
 * without building a real block. Sizes, rotation and coordinate conversions are forwarded to the
 * grid geometry. Elevation queries come from one reference elevation fixed at construction, and
 * the content queries return zero, empty or false whatever their arguments.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interface/iDomain.h"
#include "kernel/grids/GridGeometry.h"

// A stand-in for the simulated block: its geometry queries on a plain grid geometry. Its
// content reads answer as a block without sediment would, and it exports nothing.
class TestDomain : public iDomain, public Grid2DGeom {
 public:
  // Only the cell sizes, the counts and the reference elevation can be chosen; the last two
  // geometry arguments are fixed at zero.
  TestDomain(double dx, double dy, int nx, int ny, double referenceElevation = 0.0)
      : Grid2DGeom(dx, dy, nx, ny, 0.0, 0.0), _reference(referenceElevation) {}

  // Slopes, flow direction and erodibility have no value here, so they return the undefined
  // marker; code that computes with them must test for it first.
  double getRegionalSlope() const override { return QX_UNDEF_REAL; }
  double getSlopeX() const override { return QX_UNDEF_REAL; }
  double getSlopeY() const override { return QX_UNDEF_REAL; }
  double getReferenceElevation() const override { return _reference; }
  // The Grid2DGeom qualifier is required here and in the forwarders below: an unqualified call
  // would find this override again and recurse without end.
  double getRotation() const override { return Grid2DGeom::getRotation(); }
  double getFlowDirection() const override { return QX_UNDEF_REAL; }
  double getErodibilityCoefficient() const override { return QX_UNDEF_REAL; }
  double getDx() const override { return Grid2DGeom::getDx(); }
  double getDy() const override { return Grid2DGeom::getDy(); }
  int getNx() const override { return Grid2DGeom::getNx(); }
  int getNy() const override { return Grid2DGeom::getNy(); }
  GridParams getGridParams() const override { return GridParams(*this); }
  // The point is rebuilt as a local, non-const copy, so the caller's const point stays unchanged
  // whatever the base conversion does with its argument. The three other conversions that take a
  // point do the same.
  Point2D localToWorld(const Point2D& p) const override {
    Point2D q(p.get_abscissa(), p.get_ordinate());
    return Grid2DGeom::localToWorld(q);
  }
  Point2D worldToLocal(const Point2D& p) const override {
    Point2D q(p.get_abscissa(), p.get_ordinate());
    return Grid2DGeom::worldToLocal(q);
  }
  Point2D cellToLocal(int i, int j) const override { return Grid2DGeom::cellToLocal(i, j); }
  Point2D cellToWorld(int i, int j) const override { return Grid2DGeom::cellToWorld(i, j); }
  Point2D localToGrid(const Point2D& local) const override {
    Point2D p(local.get_abscissa(), local.get_ordinate());
    return Grid2DGeom::localToGrid(p, true);
  }
  Point2D worldToGrid(const Point2D& world) const override {
    Point2D p(world.get_abscissa(), world.get_ordinate());
    return Grid2DGeom::worldToGrid(p, true);
  }
  // Indices run from 0 to the count minus one: on a 4 x 3 grid (3, 2) is inside, while (4, 2) and
  // (-1, 0) are not.
  bool isInside(int i, int j) const override {
    return i >= 0 && i <= getNx() - 1 && j >= 0 && j <= getNy() - 1;
  }

  std::uint32_t getMaxAge() const override { return 0; }
  // Top, water surface and bottom share the reference, which makes the block zero metres thick:
  // with a reference of 100 all three return 100, and the relative versions below return 0.
  double getMaxTopography() const override { return _reference; }
  double getMinWaterSurface() const override { return _reference; }
  double getMinAbsoluteBottom() const override { return _reference; }
  double getMaxRelativeTopography() const override { return 0.0; }
  double getMinRelativeWaterSurface() const override { return 0.0; }
  double getMinRelativeBottom() const override { return 0.0; }
  double getMeanTopography(bool) const override { return _reference; }
  double getFaciesProportion(QX_int, double, double) const override { return 0.0; }
  double getFaciesProportionInBox(QX_int, int, int, int, int, double, double) const override {
    return 0.0;
  }
  // The vectors are empty rather than holding one entry per cell, so a caller must check the size
  // before indexing.
  std::vector<double> getAllThicknesses() const override { return {}; }
  std::vector<std::uint8_t> getAllFacies() const override { return {}; }
  std::vector<double> getAllGrainSizes() const override { return {}; }
  std::vector<int> getAllGrainClasses() const override { return {}; }
  std::vector<int> getAllAges() const override { return {}; }
  // Returns false without touching the output vectors, which keep whatever the caller had put in
  // them; the optional pointers may be null as they are never read.
  bool getRegularPile(int, int, double, std::vector<std::uint8_t>&, std::vector<int>*,
                      std::vector<double>*, const double*, const int*) const override {
    return false;
  }
  bool getRegular(int, int, int, int, double, std::vector<std::uint8_t>&, std::vector<int>*,
                  std::vector<double>*, const double*, const int*) const override {
    return false;
  }
  std::vector<std::uint8_t> getRegularFacies(double, double, int) const override { return {}; }
  std::vector<double> getRegularOutput3(double, double, int) const override { return {}; }
  std::vector<int> getRegularOutput2(double, double, int) const override { return {}; }
  bool getTopography(GridReal&, bool, int) const override { return false; }
  // Reports failure without creating a file.
  bool saveSimu(const std::string&, double, bool, bool, bool, double, double,
                const std::string&) const override {
    return false;
  }

 private:
  // Set by the constructor and never changed afterwards, so the elevation answers stay constant
  // for the object's life.
  double _reference;
};
