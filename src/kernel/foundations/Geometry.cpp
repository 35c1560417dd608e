#include "kernel/foundations/Geometry.h"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "kernel/foundations/Check.h"

std::string Point2D::toString() const {
  std::ostringstream s;
  s << _x << ' ' << _y;
  return s.str();
}

std::ostream& operator<<(std::ostream& os, const Point2D& p) {
  return os << p.toString();
}

std::string Point3D::toString() const {
  std::ostringstream s;
  s << _x << ' ' << _y << ' ' << _z;
  return s.str();
}

std::ostream& operator<<(std::ostream& os, const Point3D& p) {
  return os << p.toString();
}

Line2D::Line2D(const Point2D& a, const Point2D& b) {
  set(a, b - a);
}

Line2D::Line2D(const Point2D& origin, const Vector2D& direction) {
  set(origin, direction);
}

void Line2D::set(const Point2D& origin, const Point2D& direction) {
  _origin = origin;
  _direction = direction;
  _norm = direction.squaredLength();
  QX_CHECK(_norm > QX_EPSILON);
}

ConvexPolyedra2D::ConvexPolyedra2D(const std::vector<Point2D>& points) {
  for (const Point2D& p : points) addVertex(p);
}

void ConvexPolyedra2D::addVertex(const Point2D& p) {
  QX_CHECK(_offset <= 3);
  const double x = p.get_abscissa();
  const double y = p.get_ordinate();
  if (_offset == 0) {
    _xmin = _xmax = x;
    _ymin = _ymax = y;
  } else {
    _xmin = std::min(_xmin, x);
    _ymin = std::min(_ymin, y);
    _xmax = std::max(_xmax, x);
    _ymax = std::max(_ymax, y);
  }
  _vertices[static_cast<std::size_t>(_offset)] = p;
  ++_offset;
}

bool ConvexPolyedra2D::contains(const Point2D& p) const {
  if (_offset == 0) return false;
  const double px = p.get_abscissa();
  const double py = p.get_ordinate();
  bool inside = false;
  for (int i = 0; i < _offset; ++i) {
    const Point2D& a = _vertices[static_cast<std::size_t>(i)];
    const Point2D& b = _vertices[static_cast<std::size_t>((i + 1) % _offset)];
    const double xi = a.get_abscissa();
    const double yi = a.get_ordinate();
    const double xn = b.get_abscissa();
    const double yn = b.get_ordinate();
    const bool horizontal = std::fabs(yi - yn) <= 5e-8;
    if (horizontal) {
      if (std::fabs(py - yi) < 5e-7 && (px - xn) * (px - xi) <= 0) return true;
      continue;
    }
    const double ylo = std::min(yi, yn);
    const double yhi = std::max(yi, yn);
    if (py < ylo || py > yhi) continue;
    const double s = (xn - xi) / (yn - yi);
    const double h = (px - xi) - s * (py - yi);
    // The tolerance keeps the sign of the slope: a point on the edge is inside.
    if (5e-8 * ((std::fabs(py) + std::fabs(yi)) * s + std::fabs(px) + std::fabs(xi)) > std::fabs(h))
      return true;
    // Half-open at the lower end, so a ray through a vertex is counted once.
    if (py != ylo && h < 0) inside = !inside;
  }
  return inside;
}

void ConvexPolyedra2D::shiftScale(const Point2D& offset, const Point2D& scale) {
  for (int i = 0; i < _offset; ++i)
    _vertices[static_cast<std::size_t>(i)].shiftScale(offset, scale, true);
  _xmin = (_xmin + offset.get_abscissa()) * scale.get_abscissa();
  _xmax = (_xmax + offset.get_abscissa()) * scale.get_abscissa();
  _ymin = (_ymin + offset.get_ordinate()) * scale.get_ordinate();
  _ymax = (_ymax + offset.get_ordinate()) * scale.get_ordinate();
}

void ConvexPolyedra2D::getInnerNodes(std::vector<Point2D>& out) const {
  out.clear();
  QX_CHECK(_offset == 4);
  if (std::floor(_xmax + 1e-6) < std::floor(_xmin) + 1 ||
      std::floor(_ymax + 1e-6) < std::floor(_ymin) + 1)
    return;
  const double xStart = std::floor(_xmin - 1e-6);
  for (double y = std::floor(_ymin - 1e-6); y < _ymax + 1e-6; y += 1) {
    bool inRun = false;
    for (double x = xStart; x < _xmax + 1e-6; x += 1) {
      const Point2D node(x, y);
      if (contains(node)) {
        out.push_back(node);
        inRun = true;
      } else if (inRun) {
        break;  // convex: a row holds a single run of nodes
      }
    }
  }
}
