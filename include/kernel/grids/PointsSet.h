#pragma once

#include <string>
#include <vector>

#include "kernel/foundations/Geometry.h"

// An ordered set of 2D or 3D points, each with the values of named auxiliary
// variables (1e30 = undefined), read and written as a keyword data file.
class PointsSet {
 public:
  PointsSet() = default;
  PointsSet(const PointsSet&) = default;
  PointsSet& operator=(const PointsSet&) = default;
  virtual ~PointsSet();

  int size() const { return static_cast<int>(_x.size()); }
  bool is3D() const { return _is3D; }
  // z is 0 for a 2D set; every coordinate 1e30 outside [0, size).
  Point3D getPoint(int index) const;
  // z of 1e30 adds no elevation; values[i] goes to variable i, made when missing.
  void addPoint(double x, double y, double z, const std::vector<double>& values);
  // Adds variables V<n> (values undefined for the points already there) up to index.
  void ensureVariable(int index);

  int getVariableCount() const { return static_cast<int>(_v.size()); }
  // "" and 1e30 for a variable or point that does not exist.
  std::string getVariableName(int variable) const;
  double getValue(int variable, int point) const;

  // Empties the set first, whatever the outcome; a failure keeps the points read.
  bool readFile(const std::string& path);
  // Replaces the file only when every point has all its values and all was written.
  bool writeFile(const std::string& path, const std::string& title) const;

  const std::string& getLastError() const { return _lastError; }

 protected:
  void clear();

  mutable std::string _lastError;
  std::vector<double> _x;
  std::vector<double> _y;
  // One elevation per point, 1e30 for a point added without one, so that the
  // elevations stay aligned with the points whatever order they come in.
  std::vector<double> _z;
  std::vector<std::vector<double>> _v;
  std::vector<std::string> _names;
  bool _is3D = false;
};

// The axis of a channel.
class Centerline : public PointsSet {
 public:
  Centerline() = default;
  Centerline(const Centerline&) = default;
  Centerline& operator=(const Centerline&) = default;
  ~Centerline() override;

  using PointsSet::writeFile;
  // Titled "Centerline".
  bool writeFile(const std::string& path) const;
};
