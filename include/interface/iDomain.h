#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Geometry.h"
#include "kernel/grids/GridGeometry.h"

class GridReal;
class WellStat;
class iChannel;

// The simulated block as the rest of the kernel and the user interface see it: its
// frame, its flow, the conversions between world, local and grid coordinates, and the
// reads of its content (extremes, unit vectors, regular resampling, export).
class iDomain {
 public:
  virtual ~iDomain() = default;

  // Slope of the floor along the flow (m/m) and its parts along x and y; 1e30 until
  // the network has set the flow.
  virtual double getRegionalSlope() const = 0;
  virtual double getSlopeX() const = 0;
  virtual double getSlopeY() const = 0;
  // The block's reference elevation; new wells take it as their reference offset.
  virtual double getReferenceElevation() const = 0;
  // Rotation of the grid in degrees.
  virtual double getRotation() const = 0;
  // Flow direction in whole degrees in the user's frame; 1e30 until the flow is set.
  virtual double getFlowDirection() const = 0;
  // The block's largest erodibility.
  virtual double getErodibilityCoefficient() const = 0;
  // Extremes over every column; elevations absolute unless the name says relative.
  // A block without columns gives -1e30 for a highest and 1e30 for a lowest value.
  virtual std::uint32_t getMaxAge() const = 0;
  virtual double getMaxTopography() const = 0;
  virtual double getMaxElevation() const { return getMaxTopography(); }
  // Lowest top plus water depth.
  virtual double getMinWaterSurface() const = 0;
  virtual double getMinAbsoluteBottom() const = 0;
  virtual double getMaxRelativeTopography() const = 0;
  virtual double getMaxRelativeElevation() const { return getMaxRelativeTopography(); }
  virtual double getMinRelativeWaterSurface() const = 0;
  virtual double getMinRelativeBottom() const = 0;
  virtual double getDx() const = 0;
  virtual double getDy() const = 0;
  virtual int getNx() const = 0;
  virtual int getNy() const = 0;
  // A copy of the block's geometry.
  virtual GridParams getGridParams() const = 0;
  // Mean absolute top of the columns, plus the water depth when asked.
  virtual double getMeanTopography(bool withWater) const = 0;
  // Share of one facies family in the deposits between two absolute elevations (1e30:
  // the block's lowest bottom or highest top), over the block or a box of columns
  // (indices inclusive); 0 when there is no deposit there.
  virtual double getFaciesProportion(QX_int family, double zmin, double zmax) const = 0;
  virtual double getFaciesProportionInBox(QX_int family, int imin, int imax, int jmin, int jmax,
                                          double zmin, double zmax) const = 0;
  // World position of node (i, j), also for indices outside the grid.
  virtual Point2D cellToWorld(int i, int j) const = 0;
  virtual Point2D localToWorld(const Point2D& local) const = 0;
  virtual Point2D worldToLocal(const Point2D& world) const = 0;
  // Local position of node (i, j), also for indices outside the grid.
  virtual Point2D cellToLocal(int i, int j) const = 0;
  // Grid coordinates of a local point, each rounded half away from zero: the block
  // attaches a well piece to the node nearest to its local position.
  virtual Point2D localToGrid(const Point2D& local) const = 0;
  // Grid coordinates of a world point, each rounded half away from zero, so that
  // truncating them gives the nearest node. Of a Point3D only x and y are used.
  virtual Point2D worldToGrid(const Point2D& world) const = 0;
  // 0 <= i <= nx - 1 and 0 <= j <= ny - 1.
  virtual bool isInside(int i, int j) const = 0;

  // One element per unit of the block, zero-thickness units included, columns visited
  // with i outer and j inner (not the storage order), units bottom first. Thicknesses in
  // metres, facies families, grain sizes, grain classes, and ages summed up the column.
  virtual std::vector<double> getAllThicknesses() const = 0;
  virtual std::vector<std::uint8_t> getAllFacies() const = 0;
  virtual std::vector<double> getAllGrainSizes() const = 0;
  virtual std::vector<int> getAllGrainClasses() const = 0;
  virtual std::vector<int> getAllAges() const = 0;

  // Resampling on levels z0, z0 + dz, ...: facies family (255), age (0) and grain size
  // (-1) per level, the undefined values outside the sediment. A null or undefined z0
  // (1e30) or n (the largest int) is computed from the block. The pile replaces the
  // vectors' content; the box appends to them, level k of column (i, j) at element
  // ((i - imin) * (jmax - jmin + 1) + (j - jmin)) * n + k. False with an error message
  // on failure or when the progress callback stops the box.
  virtual bool getRegularPile(int i, int j, double dz, std::vector<std::uint8_t>& facies,
                              std::vector<int>* ages, std::vector<double>* grainSizes,
                              const double* z0, const int* n) const = 0;
  virtual bool getRegular(int imin, int imax, int jmin, int jmax, double dz,
                          std::vector<std::uint8_t>& facies, std::vector<int>* ages,
                          std::vector<double>* grainSizes, const double* z0,
                          const int* n) const = 0;
  // The whole block's facies, grain sizes and ages; empty when the resampling failed.
  virtual std::vector<std::uint8_t> getRegularFacies(double dz, double z0, int n) const = 0;
  virtual std::vector<double> getRegularOutput3(double dz, double z0, int n) const = 0;
  virtual std::vector<int> getRegularOutput2(double dz, double z0, int n) const = 0;
  // The block's absolute tops (plus water when asked), or with an age other than the
  // largest int the elevations at that age (1e30 where the column held nothing then).
  virtual bool getTopography(GridReal& grid, bool withWater, int age) const = 0;

  // The whole block as a TGX 3D grid of the selected variables ("Facies", "Grain Size",
  // "Age") on levels of step dz between zmin and zmax (1e30: the block's extent).
  virtual bool saveSimu(const std::string& path, double dz, bool withFacies, bool withGrainSize,
                        bool withAge, double zmin, double zmax, const std::string& order) const = 0;

  // The statistics of every well against its column, then the total; empty when no
  // column holds a well.
  virtual std::vector<WellStat> getConditioningStatistics() const = 0;
  // The conditioning statistics file: the global shares and matches, then the total's
  // and each well's report. False with an error when the file could not be written; the
  // old file then stays.
  virtual bool writeConditioningStatistics(const std::string& path, const WellStat& total,
                                           const std::vector<WellStat>& perWell) const = 0;
  // The channel's centerline on the block's nodes, scaled to [0, 1], -1 off the channel;
  // false for a null channel or one that is not the network's.
  virtual bool discretizeChannel(GridReal& grid, const iChannel* channel) const = 0;
};
