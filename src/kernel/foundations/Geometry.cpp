#include "kernel/foundations/Geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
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

namespace {

// The inside test, split so that a scan of nodes does per edge, per row and per node only
// what changes there: the edges' slopes once, what they give for one y once per row, then
// a few products per node. The arithmetic is a lone test's, in the same order, so a scan
// and a lone test answer alike.
// Left uninitialised: only the edges set are read, and a scan builds one per row.
struct PolygonEdge {
  double xi;
  double yi;
  double xn;
  double ylo;
  double yhi;
  double slope;  // dx / dy, for an edge that is not horizontal
  bool horizontal;
};

class PolygonEdges {
 public:
  explicit PolygonEdges(const ConvexPolyedra2D& poly) : _count(poly.getVertexCount()) {
    for (int i = 0; i < _count; ++i) {
      const Point2D& a = poly.getVertex(i);
      const Point2D& b = poly.getVertex((i + 1) % _count);
      PolygonEdge& e = _edges[static_cast<std::size_t>(i)];
      e.xi = a.get_abscissa();
      e.yi = a.get_ordinate();
      e.xn = b.get_abscissa();
      const double yn = b.get_ordinate();
      e.horizontal = std::fabs(e.yi - yn) <= 5e-8;
      if (e.horizontal) continue;
      e.ylo = std::min(e.yi, yn);
      e.yhi = std::max(e.yi, yn);
      e.slope = (e.xn - e.xi) / (yn - e.yi);
    }
  }
  int count() const { return _count; }
  const PolygonEdge& operator[](int i) const { return _edges[static_cast<std::size_t>(i)]; }

 private:
  int _count;
  std::array<PolygonEdge, 4> _edges;
};

class PolygonRow {
 public:
  PolygonRow(const PolygonEdges& edges, double py) {
    for (int i = 0; i < edges.count(); ++i) {
      const PolygonEdge& g = edges[i];
      Edge& e = _edges[_count];
      if (g.horizontal) {
        // A horizontal edge holds the points of its own row only.
        if (!(std::fabs(py - g.yi) < 5e-7)) continue;
        e.horizontal = true;
        e.xi = g.xi;
        e.xn = g.xn;
        ++_count;
        continue;
      }
      if (py < g.ylo || py > g.yhi) continue;
      e.horizontal = false;
      e.xi = g.xi;
      e.absXi = std::fabs(g.xi);
      e.shift = g.slope * (py - g.yi);
      e.slopeTolerance = (std::fabs(py) + std::fabs(g.yi)) * g.slope;
      // Half-open at the lower end, so a ray through a vertex is counted once.
      e.crosses = py != g.ylo;
      ++_count;
    }
  }

  bool contains(double px) const {
    bool inside = false;
    for (std::size_t k = 0; k < _count; ++k) {
      const Edge& e = _edges[k];
      if (e.horizontal) {
        if ((px - e.xn) * (px - e.xi) <= 0) return true;
        continue;
      }
      const double h = (px - e.xi) - e.shift;
      // The tolerance keeps the sign of the slope: a point on the edge is inside.
      if (5e-8 * (e.slopeTolerance + std::fabs(px) + e.absXi) > std::fabs(h)) return true;
      if (e.crosses && h < 0) inside = !inside;
    }
    return inside;
  }

 private:
  struct Edge {
    double xi;
    double xn;
    double absXi;
    double shift;           // slope x (py - yi)
    double slopeTolerance;  // (|py| + |yi|) x slope
    bool horizontal;
    bool crosses;
  };
  std::array<Edge, 4> _edges;
  std::size_t _count = 0;
};

}  // namespace

bool ConvexPolyedra2D::contains(const Point2D& p) const {
  if (_offset == 0) return false;
  return PolygonRow(PolygonEdges(*this), p.get_ordinate()).contains(p.get_abscissa());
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
  const PolygonEdges edges(*this);
  for (double y = std::floor(_ymin - 1e-6); y < _ymax + 1e-6; y += 1) {
    const PolygonRow row(edges, y);
    bool inRun = false;
    for (double x = xStart; x < _xmax + 1e-6; x += 1) {
      if (row.contains(x)) {
        out.emplace_back(x, y);
        inRun = true;
      } else if (inRun) {
        break;  // convex: a row holds a single run of nodes
      }
    }
  }
}
