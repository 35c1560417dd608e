#pragma once

#include "kernel/foundations/Geometry.h"
#include "kernel/grids/GridGeometry.h"

// The simulated block as the rest of the kernel and the user interface see it: its
// frame, its flow and the conversions between world, local and grid coordinates.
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
  virtual double getDx() const = 0;
  virtual double getDy() const = 0;
  virtual int getNx() const = 0;
  virtual int getNy() const = 0;
  // A copy of the block's geometry.
  virtual GridParams getGridParams() const = 0;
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
};
