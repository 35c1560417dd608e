#pragma once

#include <cmath>
#include <iosfwd>

#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Geometry.h"

// The value of pi with which grid rotations are turned into radians; stored
// geometries were rotated with it, so it is kept rather than the full constant.
constexpr double QX_GRID_PI = 3.14159265;

// Geometry of a regular grid and the conversions between its three frames:
// world (map coordinates), local (world shifted to the location and turned by the
// rotation) and grid (local in units of the lags, node (i, j) at (i, j)).
class GridParams {
 public:
  GridParams() = default;
  // A 2D geometry at location (0, 0, 0) without rotation.
  GridParams(double dx, double dy, int nx, int ny, double ox, double oy);
  GridParams(const GridParams&) = default;
  GridParams& operator=(const GridParams&) = default;
  virtual ~GridParams() = default;

  // Back to the default geometry.
  virtual void reset();
  // Takes over lags, counts, origin, location and rotation of another geometry.
  virtual void setGeometry(const GridParams& other);

  void setGeometry3D(double dx, double dy, double dz, int nx, int ny, int nz, double ox, double oy,
                     double oz);
  void setGeometry2D(double dx, double dy, int nx, int ny, double ox, double oy);
  // Drops the third dimension, location z included.
  void force2D();
  void setLocation(double x, double y, double z) { _location.set(x, y, z); }
  void setLocation(const Point3D& p) { _location = p; }
  void setRotation(double degrees);

  double getDx() const { return _dx; }
  double getDy() const { return _dy; }
  double getDz() const { return _dz; }
  int getNx() const { return _nx; }
  int getNy() const { return _ny; }
  int getNz() const { return _nz; }
  double getOx() const { return _ox; }
  double getOy() const { return _oy; }
  double getOz() const { return _oz; }
  Point2D getOrigin() const { return Point2D(_ox, _oy); }
  Point3D& getLocation() { return _location; }
  const Point3D& getLocation() const { return _location; }
  double getRotation() const { return _rotation; }
  double getCosine() const { return _cosine; }
  double getSine() const { return _sine; }

  bool is3D() const { return _nz > 1 && _dz < QX_UNDEF_REAL; }
  bool is2D() const { return !is3D(); }

  // Conversions in place; each returns the point it changed.
  Point2D& worldToLocal(Point2D& p) const {
    const double dx = p.get_abscissa() - _location.get_abscissa();
    const double dy = p.get_ordinate() - _location.get_ordinate();
    p.set(_cosine * dx + _sine * dy, _cosine * dy - _sine * dx);
    return p;
  }
  Point2D& localToWorld(Point2D& p) const {
    const double x = p.get_abscissa();
    const double y = p.get_ordinate();
    p.set(_cosine * x - _sine * y + _location.get_abscissa(),
          _sine * x + _cosine * y + _location.get_ordinate());
    return p;
  }
  // With round, both values go to the nearest node, half away from zero.
  Point2D& localToGrid(Point2D& p, bool round) const {
    return p.shiftScale(Point2D(-_ox, -_oy), Point2D(1.0 / _dx, 1.0 / _dy), round);
  }
  Point2D& worldToGrid(Point2D& p, bool round) const { return localToGrid(worldToLocal(p), round); }
  // Vertices to whole grid positions, the bounding box unrounded.
  ConvexPolyedra2D& localToGrid(ConvexPolyedra2D& poly) const {
    poly.shiftScale(Point2D(-_ox, -_oy), Point2D(1.0 / _dx, 1.0 / _dy));
    return poly;
  }
  Point2D& gridToLocal(Point2D& p) const {
    p.set(_ox + p.get_abscissa() * _dx, _oy + p.get_ordinate() * _dy);
    return p;
  }
  Point2D cellToLocal(int i, int j) const { return Point2D(_ox + i * _dx, _oy + j * _dy); }
  Point2D cellToWorld(int i, int j) const {
    Point2D p = cellToLocal(i, j);
    localToWorld(p);
    return p;
  }

  // Grid coordinates within the nodes, bounds included.
  bool isInsideNodes(const Point2D& p) const {
    const double x = p.get_abscissa();
    const double y = p.get_ordinate();
    return x >= 0 && x <= _nx - 1 && y >= 0 && y <= _ny - 1;
  }
  // Grid coordinates within the cells around the nodes, bounds included.
  bool isInsideCells(const Point2D& p) const {
    const double x = p.get_abscissa();
    const double y = p.get_ordinate();
    return x >= -0.5 && x <= _nx - 0.5 && y >= -0.5 && y <= _ny - 0.5;
  }

  // Exact comparison of lags, counts and origin; of the third dimension when with3D
  // and both are 3D; of location and rotation when withLocation.
  bool isCompatible(const GridParams& other, bool withLocation, bool with3D) const;

 protected:
  double _dx = 1.0;
  double _dy = 1.0;
  double _dz = QX_UNDEF_REAL;
  int _nx = 0;
  int _ny = 0;
  int _nz = 0;
  double _ox = 0.0;
  double _oy = 0.0;
  double _oz = 0.0;
  Point3D _location;
  double _rotation = 0.0;  // degrees, counter-clockwise from the world x axis
  double _cosine = 1.0;    // cached: the conversions sit in inner loops
  double _sine = 0.0;
};

// "2D Grid characteristics:..." or "3D Grid characteristics:...", no end of line.
std::ostream& operator<<(std::ostream& os, const GridParams& g);

// The two-dimensional geometry on which every Grid2D stands.
class Grid2DGeom : public GridParams {
 public:
  Grid2DGeom() = default;
  // A refined grid keeps the origin and has refinement-times more, closer nodes.
  Grid2DGeom(double dx, double dy, int nx, int ny, double ox, double oy, int refinement = 1);
  explicit Grid2DGeom(const GridParams& gridParams) : GridParams(gridParams) {}
  Grid2DGeom(const Grid2DGeom&) = default;
  Grid2DGeom& operator=(const Grid2DGeom&) = default;
  ~Grid2DGeom() override = default;

  // Whether the neighbouring cell of p (grid coordinates) in the given direction
  // lies in the grid.
  bool isNeighbourInside(const Point2D& p, const Point2D& vector) const;
};
