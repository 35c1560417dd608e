// Cutting a well into one core per grid column of the block.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "interface/iDomain.h"
#include "interface/iTracer.h"
#include "kernel/cores/Core.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/Tracer.h"

namespace {

// The path is followed across the columns in horizontal steps of one centimetre.
constexpr double QX_SPLIT_STEP = 0.01;

// Two visits of a column closer than this in elevation are one contiguous core.
constexpr double QX_SPLIT_TOLERANCE = 1e-6;

// A gap between two visits of a column at least this thick gets an undefined filler.
constexpr double QX_SPLIT_MIN_GAP = 0.01;

// Integer indices of a grid node; pieces are matched to columns by these, never by a
// text of the node position, which cannot tell close nodes with large coordinates apart.
struct Node {
  int i = 0;
  int j = 0;
  bool operator==(const Node& o) const { return i == o.i && j == o.j; }
  bool operator!=(const Node& o) const { return !(*this == o); }
};

// The column of a world point: the nearest node, its rounded grid coordinates truncated.
Node nodeOf(const iDomain& domain, const Point2D& world) {
  const Point2D g = domain.worldToGrid(world);
  return Node{ondal::saturateToInt(g.get_abscissa()), ondal::saturateToInt(g.get_ordinate())};
}

bool isInside(const iDomain& domain, const Node& n) {
  return domain.isInside(n.i, n.j);
}

// The columns' extent in unrounded grid coordinates, with a cell of margin beyond the
// rounding to the nearest node. The domain tells whether a column is inside, not how many
// there are: the bounds are found by bisection from a column inside.
class Extent {
 public:
  Extent(const iDomain& domain, const Node& inside) {
    const Point2D o = domain.cellToWorld(0, 0);
    _origin = o;
    _ex = domain.cellToWorld(1, 0) - o;
    _ey = domain.cellToWorld(0, 1) - o;
    _det = _ex.get_abscissa() * _ey.get_ordinate() - _ex.get_ordinate() * _ey.get_abscissa();
    auto inRow = [&](std::int64_t i) { return domain.isInside(static_cast<int>(i), inside.j); };
    auto inColumn = [&](std::int64_t j) { return domain.isInside(inside.i, static_cast<int>(j)); };
    _umin = static_cast<double>(bound(inRow, inside.i, INT_MIN)) - 1.0;
    _umax = static_cast<double>(bound(inRow, inside.i, INT_MAX)) + 1.0;
    _vmin = static_cast<double>(bound(inColumn, inside.j, INT_MIN)) - 1.0;
    _vmax = static_cast<double>(bound(inColumn, inside.j, INT_MAX)) + 1.0;
  }

  // Whether the straight path between two world points meets no column; false when that
  // cannot be told.
  bool misses(const Point2D& a, const Point2D& b) const {
    if (!(_det != 0.0 && std::isfinite(_det))) return false;
    double u0 = 0.0, v0 = 0.0, u1 = 0.0, v1 = 0.0;
    toGrid(a, u0, v0);
    toGrid(b, u1, v1);
    if (!std::isfinite(u0) || !std::isfinite(v0) || !std::isfinite(u1) || !std::isfinite(v1))
      return false;
    // Clipped against the four sides of the box: the part of the path inside it is [t0, t1].
    double t0 = 0.0;
    double t1 = 1.0;
    auto clip = [&t0, &t1](double p, double q) {  // keeps the t where p t <= q
      if (p == 0.0) return q >= 0.0;
      const double r = q / p;
      if (p < 0.0) {
        if (r > t1) return false;
        t0 = std::max(t0, r);
      } else {
        if (r < t0) return false;
        t1 = std::min(t1, r);
      }
      return true;
    };
    const double du = u1 - u0;
    const double dv = v1 - v0;
    return !(clip(-du, u0 - _umin) && clip(du, _umax - u0) && clip(-dv, v0 - _vmin) &&
             clip(dv, _vmax - v0));
  }

 private:
  // The last index from `from` towards `limit` for which inside holds (it holds at from).
  template <class Inside>
  static std::int64_t bound(const Inside& inside, std::int64_t from, std::int64_t limit) {
    if (inside(limit)) return limit;
    std::int64_t good = from;
    std::int64_t bad = limit;
    while (good - bad > 1 || bad - good > 1) {
      const std::int64_t mid = good + (bad - good) / 2;
      (inside(mid) ? good : bad) = mid;
    }
    return good;
  }

  void toGrid(const Point2D& p, double& u, double& v) const {
    const double x = p.get_abscissa() - _origin.get_abscissa();
    const double y = p.get_ordinate() - _origin.get_ordinate();
    u = (x * _ey.get_ordinate() - y * _ey.get_abscissa()) / _det;
    v = (_ex.get_abscissa() * y - _ex.get_ordinate() * x) / _det;
  }

  Point2D _origin;
  Point2D _ex;
  Point2D _ey;
  double _det = 0.0;
  double _umin = 0.0, _umax = 0.0, _vmin = 0.0, _vmax = 0.0;
};

// Reopens the piece for a new column: no samples, located at the node.
void openPiece(Core& piece, const iDomain& domain, const Node& node, double top) {
  piece.clearSamples();
  piece.setLocation(domain.cellToWorld(node.i, node.j));
  piece.setTopElevation(top);
}

// Appends to the piece the part of s between elevations z1 and z2.
bool appendPart(Core& piece, const CoreSample& s, double z1, double z2) {
  return piece.addSampleWithThickness(s.getFacies(), std::min(z1, z2), std::fabs(z1 - z2),
                                      s.getAge(), s.getGrainClass(), s.getName(), s.getValue(),
                                      s.getRawAttribute());
}

}  // namespace

std::vector<Core> Core::splitByColumns(const iDomain* domain) {
  QX_CHECK(domain != nullptr);
  std::vector<Core> result;

  Point3D h = topPoint();
  Node c = nodeOf(*domain, h);
  if (!isInside(*domain, c)) {
    _error = "Head of well " + _name + " not inside the grid. Well split aborted.";
    return {};
  }
  const Extent extent(*domain, c);
  const std::string pathError =
      "Path of well " + _name + " cannot be followed across the grid. Well split aborted.";

  Core piece(_name, nullptr);
  openPiece(piece, *domain, c, h.get_elevation());

  const int nbSamples = getNbSamples();
  long long columnsReached = 1;
  for (int n = 1; n <= nbSamples; ++n) {
    const CoreSample& s = _samples[static_cast<std::size_t>(n - 1)];
    const Point3D b = s.getBottomPoint();
    const Point2D bottom(b.get_abscissa(), b.get_ordinate());
    const Node target = nodeOf(*domain, bottom);

    // The steps of one sample never pass its bottom, so together they cover its horizontal
    // length once, give or take a step; the bound (fixed before the walk, so that a path
    // swinging between columns cannot raise it) only stops a path the walk cannot follow.
    const double maxSteps =
        h.distance2D(bottom) / QX_SPLIT_STEP + static_cast<double>(columnsReached) + 2.0;
    long long steps = 0;

    while (target != c) {
      const Point2D start(h.get_abscissa(), h.get_ordinate());
      // Outside every column and not coming back on this sample: the rest of its path holds
      // no piece, and crossing the columns out there one by one could take hours.
      if (!isInside(*domain, c) && extent.misses(start, bottom)) {
        c = target;
        break;
      }
      const Point2D v = bottom - start;
      const double a = v.length();
      if (!(a > 0.0 && std::isfinite(a))) {
        _error = pathError;
        return {};
      }
      const Point2D step = v * (QX_SPLIT_STEP / a);

      // Walk from the current point towards the bottom; the last step stops on it,
      // which lies in another column, so the walk always leaves column c.
      Point2D exit = start;
      Point2D next = start;
      for (long long k = 1;; ++k) {
        if (static_cast<double>(++steps) > maxSteps) {
          _error = pathError;
          return {};
        }
        const double travelled = static_cast<double>(k) * QX_SPLIT_STEP;
        next = travelled >= a ? bottom : start + step * static_cast<double>(k);
        if (nodeOf(*domain, next) != c) break;
        exit = next;
      }
      ++columnsReached;

      const double w = start.distance(exit);
      const double d = h.get_elevation() + (b.get_elevation() - h.get_elevation()) * w / a;
      if (!appendPart(piece, s, h.get_elevation(), d)) {
        _error = piece.getLastError();
        return {};
      }
      const double pieceBottom = piece.bottomElevation();
      addPiece(piece, result, domain, n);

      h = Point3D(next, d);
      c = nodeOf(*domain, next);
      openPiece(piece, *domain, c, pieceBottom);
    }

    if (!appendPart(piece, s, h.get_elevation(), b.get_elevation())) {
      _error = piece.getLastError();
      return {};
    }
    h = b;
  }
  addPiece(piece, result, domain, nbSamples);
  return result;
}

bool Core::addPiece(Core piece, std::vector<Core>& result, const iDomain* domain, int pieceNumber) {
  QX_CHECK(domain != nullptr);
  iTracer* tracer = _tracer;

  if (piece.getNbSamples() == 0) {
    traceMessage(tracer, QX_LEVEL_WARNING,
                 "Core #" << pieceNumber << " of well " << _name << " is empty. Core ignored");
    return false;
  }
  const Node node = nodeOf(*domain, piece.location());
  if (!isInside(*domain, node)) {
    traceMessage(tracer, QX_LEVEL_WARNING,
                 "Top of core #" << pieceNumber << " of well " << _name
                                 << " is not inside the grid. Core ignored");
    return false;
  }
  if (!isInside(*domain, nodeOf(*domain, piece.getSamples().back().getBottomLocation()))) {
    traceMessage(tracer, QX_LEVEL_WARNING,
                 "Bottom of core #" << pieceNumber << " of well " << _name
                                    << " is not inside the grid. Core ignored");
    return false;
  }
  if (!piece.checkConsistency()) return false;

  auto q = std::find_if(result.begin(), result.end(),
                        [&](const Core& core) { return nodeOf(*domain, core.location()) == node; });
  if (q == result.end()) {
    result.push_back(piece);
    return true;
  }

  // A second visit of the column: join the two, the upper one first.
  const double e = piece.topElevation();
  const double f = piece.bottomElevation();
  const double g = q->topElevation();
  const double hq = q->bottomElevation();
  const Core* upper = nullptr;
  const Core* lower = nullptr;
  double gap = 0.0;
  if (f > g - QX_SPLIT_TOLERANCE) {
    upper = &piece;
    lower = &*q;
    gap = f - g;
  } else if (e < hq + QX_SPLIT_TOLERANCE) {
    upper = &*q;
    lower = &piece;
    gap = hq - e;
  } else {
    traceMessage(tracer, QX_LEVEL_WARNING,
                 "Core #" << pieceNumber << " of well " << _name << " overlaps around " << hq
                          << " at cell " << piece.locationString() << ". Core ignored");
    return false;
  }

  Core joined(*upper);
  const Point2D lowerLocation = lower->location();
  if (gap >= QX_SPLIT_MIN_GAP) {
    const std::string& udf =
        FaciesRegistry::instance().getFamilyInfo(QX_FACIES_UDF).getAbbreviation();
    const bool filled = joined.addSampleAtPoint(
        QX_FACIES_UDF, lowerLocation.get_abscissa(), lowerLocation.get_ordinate(),
        lower->topElevation(), joined.getSamples().back().getAge(), 0, udf, 0.0, "");
    QX_CHECK(filled);
  }
  for (const CoreSample& s : lower->getSamples()) {
    const Point2D& p = s.getBottomLocation();
    const bool added = joined.addSampleAtPoint(
        s.getFacies(), p.get_abscissa(), p.get_ordinate(), s.getBottomElevation(), s.getAge(),
        s.getGrainClass(), s.getName(), s.getValue(), s.getRawAttribute());
    QX_CHECK(added);
  }
  *q = joined;
  return true;
}
