#pragma once

#include <array>
#include <climits>
#include <cmath>
#include <iosfwd>
#include <string>
#include <vector>

// Smallest squared length a line direction may have, and the tolerance of the
// kernel's geometric comparisons.
constexpr double QX_EPSILON = 1e-6;

namespace ondal {

// Rounds half away from zero to a whole number the way a 32-bit integer holds it
// (value + 0.5 truncated, value - 0.5 truncated when negative). A value beyond
// the 32-bit range saturates at the nearest bound and NaN goes to the lowest one,
// so a far-away position stays far outside every grid instead of overflowing.
inline double roundThroughInt(double v) {
  if (!(v > static_cast<double>(INT_MIN))) return static_cast<double>(INT_MIN);
  if (!(v < static_cast<double>(INT_MAX))) return static_cast<double>(INT_MAX);
  return v >= 0 ? static_cast<double>(static_cast<int>(v + 0.5))
                : static_cast<double>(static_cast<int>(v - 0.5));
}

}  // namespace ondal

// A position or a displacement in the plane.
class Point2D {
 public:
  Point2D() = default;
  Point2D(double x, double y) : _x(x), _y(y) {}
  Point2D(const Point2D&) = default;
  Point2D& operator=(const Point2D&) = default;
  virtual ~Point2D() = default;

  double get_abscissa() const { return _x; }
  double get_ordinate() const { return _y; }
  void set_abscissa(double x) { _x = x; }
  void set_ordinate(double y) { _y = y; }
  void set(double x, double y) {
    _x = x;
    _y = y;
  }

  // Exact comparisons: two points one bit apart differ.
  bool operator==(const Point2D& o) const { return _x == o._x && _y == o._y; }
  bool operator!=(const Point2D& o) const { return !(*this == o); }

  Point2D operator-() const { return Point2D(-_x, -_y); }
  Point2D& operator*=(double f) {
    _x *= f;
    _y *= f;
    return *this;
  }
  Point2D& operator/=(double f) {
    _x /= f;
    _y /= f;
    return *this;
  }
  Point2D& operator+=(const Point2D& o) {
    _x += o._x;
    _y += o._y;
    return *this;
  }
  Point2D& operator-=(const Point2D& o) {
    _x -= o._x;
    _y -= o._y;
    return *this;
  }

  double angle() const { return std::atan2(_y, _x); }
  double length() const { return std::sqrt(_x * _x + _y * _y); }
  double squaredLength() const { return _x * _x + _y * _y; }
  double distance(const Point2D& o) const {
    const double dx = o._x - _x;
    const double dy = o._y - _y;
    return std::sqrt(dx * dx + dy * dy);
  }
  double dot(const Point2D& o) const { return _x * o._x + _y * o._y; }

  // Counter-clockwise turn about centre by the angle of the given cosine and sine.
  Point2D& rotate(const Point2D& centre, double cosine, double sine) {
    const double dx = _x - centre._x;
    const double dy = _y - centre._y;
    _x = centre._x + (cosine * dx - sine * dy);
    _y = centre._y + (sine * dx + cosine * dy);
    return *this;
  }
  Point2D& rotate90() {
    const double x = _x;
    _x = -_y;
    _y = x;
    return *this;
  }
  Point2D& negate() {
    _x = -_x;
    _y = -_y;
    return *this;
  }

  // p = (p + offset) * scale by components, then optionally rounded to whole numbers.
  Point2D& shiftScale(const Point2D& offset, const Point2D& scale, bool round) {
    _x = (_x + offset._x) * scale._x;
    _y = (_y + offset._y) * scale._y;
    if (round) {
      _x = ondal::roundThroughInt(_x);
      _y = ondal::roundThroughInt(_y);
    }
    return *this;
  }

  // "x y" in the default stream format.
  std::string toString() const;

 protected:
  double _x = 0.0;
  double _y = 0.0;
};

inline Point2D operator*(double f, const Point2D& p) {
  return Point2D(f * p.get_abscissa(), f * p.get_ordinate());
}
inline Point2D operator*(const Point2D& p, double f) {
  return Point2D(p.get_abscissa() * f, p.get_ordinate() * f);
}
inline Point2D operator/(const Point2D& p, double f) {
  return Point2D(p.get_abscissa() / f, p.get_ordinate() / f);
}
inline Point2D operator+(const Point2D& a, const Point2D& b) {
  return Point2D(a.get_abscissa() + b.get_abscissa(), a.get_ordinate() + b.get_ordinate());
}
inline Point2D operator-(const Point2D& a, const Point2D& b) {
  return Point2D(a.get_abscissa() - b.get_abscissa(), a.get_ordinate() - b.get_ordinate());
}
inline double cross(const Point2D& a, const Point2D& b) {
  return a.get_abscissa() * b.get_ordinate() - a.get_ordinate() * b.get_abscissa();
}
std::ostream& operator<<(std::ostream& os, const Point2D& p);

// A position in space; z is the elevation.
class Point3D : public Point2D {
 public:
  Point3D() = default;
  Point3D(double x, double y, double z) : Point2D(x, y), _z(z) {}
  // Explicit: a plane point gains an elevation of 0 only when asked.
  explicit Point3D(const Point2D& p, double z = 0.0) : Point2D(p), _z(z) {}
  Point3D(const Point3D&) = default;
  Point3D& operator=(const Point3D&) = default;
  ~Point3D() override = default;

  double get_elevation() const { return _z; }
  void set_elevation(double z) { _z = z; }
  void set(double x, double y, double z) {
    _x = x;
    _y = y;
    _z = z;
  }

  Point3D& operator*=(double f) {
    _x *= f;
    _y *= f;
    _z *= f;
    return *this;
  }
  Point3D& operator+=(const Point3D& o) {
    _x += o._x;
    _y += o._y;
    _z += o._z;
    return *this;
  }

  double distance2D(const Point2D& o) const { return Point2D::distance(o); }
  double distance(const Point3D& o) const {
    const double dx = o._x - _x;
    const double dy = o._y - _y;
    const double dz = o._z - _z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  double length() const { return std::sqrt(_x * _x + _y * _y + _z * _z); }

  // "x y z" in the default stream format.
  std::string toString() const;

 protected:
  double _z = 0.0;
};

inline Point3D operator*(const Point3D& p, double f) {
  return Point3D(p.get_abscissa() * f, p.get_ordinate() * f, p.get_elevation() * f);
}
inline Point3D operator-(const Point3D& a, const Point3D& b) {
  return Point3D(a.get_abscissa() - b.get_abscissa(), a.get_ordinate() - b.get_ordinate(),
                 a.get_elevation() - b.get_elevation());
}
std::ostream& operator<<(std::ostream& os, const Point3D& p);

class Vector2D : public Point2D {
 public:
  Vector2D() = default;
  Vector2D(double x, double y) : Point2D(x, y) {}
  Vector2D(const Point2D& p) : Point2D(p) {}  // NOLINT: a displacement is a point
  Vector2D(const Vector2D&) = default;
  Vector2D& operator=(const Vector2D&) = default;
  Vector2D& operator=(const Point2D& p) {
    Point2D::operator=(p);
    return *this;
  }
  ~Vector2D() override = default;

  // Unit length when longer than 1e-6; a shorter vector has no direction and stays.
  Vector2D normalize() {
    const double l = length();
    if (l > 1e-6) *this /= l;
    return *this;
  }
};

class Vector3D : public Point3D {
 public:
  Vector3D() = default;
  Vector3D(double x, double y, double z) : Point3D(x, y, z) {}
  Vector3D(const Point3D& p) : Point3D(p) {}  // NOLINT: a displacement is a point
  Vector3D(const Vector3D&) = default;
  Vector3D& operator=(const Vector3D&) = default;
  ~Vector3D() override = default;
};

// A straight line: origin and direction (never shorter than 1e-3).
class Line2D {
 public:
  // The line through a and b.
  Line2D(const Point2D& a, const Point2D& b);
  // The line from origin along direction.
  Line2D(const Point2D& origin, const Vector2D& direction);
  Line2D(const Line2D&) = default;
  Line2D& operator=(const Line2D&) = default;
  virtual ~Line2D() = default;

  // Re-initialises the line; when the direction is too short the check throws with
  // the new origin and direction already taken.
  void set(const Point2D& origin, const Point2D& direction);

  const Point2D& getOrigin() const { return _origin; }
  const Point2D& getDirection() const { return _direction; }

  // Unsigned distance of p from the line.
  double distance(const Point2D& p) const {
    return std::fabs(cross(_direction, p - _origin)) / std::sqrt(_norm);
  }
  // False for parallel lines (out unchanged); otherwise out is the crossing point.
  bool intersect(const Line2D& other, Point2D& out) const {
    const double c = cross(other._direction, _direction);
    if (c == 0.0) return false;
    const double t = cross(other._direction, other._origin - _origin) / c;
    out = _origin + t * _direction;
    return true;
  }

 private:
  Point2D _origin;
  Point2D _direction;
  double _norm = 0.0;  // squared length of the direction
};

// A convex quadrilateral given by up to four vertices in the order they were added;
// the polygon closes from the last vertex back to the first.
class ConvexPolyedra2D {
 public:
  ConvexPolyedra2D() = default;
  explicit ConvexPolyedra2D(const std::vector<Point2D>& points);
  ConvexPolyedra2D(const ConvexPolyedra2D&) = delete;
  ConvexPolyedra2D& operator=(const ConvexPolyedra2D&) = delete;
  virtual ~ConvexPolyedra2D() = default;

  void addVertex(const Point2D& p);
  int getVertexCount() const { return _offset; }
  const Point2D& getVertex(int i) const { return _vertices[static_cast<std::size_t>(i)]; }
  double getXmin() const { return _xmin; }
  double getYmin() const { return _ymin; }
  double getXmax() const { return _xmax; }
  double getYmax() const { return _ymax; }

  // Inside test; a point on the boundary counts as inside.
  bool contains(const Point2D& p) const;
  // Vertices shifted, scaled and rounded to whole numbers; the box shifted and scaled only.
  void shiftScale(const Point2D& offset, const Point2D& scale);
  // The whole-number positions inside, row by row from the lowest y, by increasing x.
  void getInnerNodes(std::vector<Point2D>& out) const;

 private:
  int _offset = 0;
  double _xmin = 0.0;
  double _ymin = 0.0;
  double _xmax = 0.0;
  double _ymax = 0.0;
  std::array<Point2D, 4> _vertices;  // kept in place: polygons are built in hot loops
};
