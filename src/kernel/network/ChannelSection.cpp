/*
 * Evaluates the channel at positions between its points and samples it for the 3D view. A position
 * is turned into a fraction t along the segment from a to b, and elevation, curvature and mean
 * depth are blended as (1 - t) * a + t * b. The depth across the section comes from the
 * calculator's parabola, and the bed is the blended elevation less that depth. The view outputs
 * are flat lists of numbers, emptied first and filled in the order of the chain or of the profile.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/foundations/Check.h"
#include "kernel/grids/GridGeometry.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"
#include "kernel/network/SegmentPosition.h"

namespace {

// The views divide the width by n - 1: fewer than two samples have no step.
bool refuseFewSamples(iTracer* tracer, const char* operation, int n) {
  // True means refused: the callers then return false with their output already emptied.
  if (n >= 2) return false;
  traceMessage(tracer, QX_LEVEL_ERROR,
               operation << " : at least 2 samples are needed (" << n << " asked) !");
  return true;
}

}  // namespace

// ---------------------------------------------------------------- section and positions

double Channel::depthAt(double x, double h) const {
  // A negative h asks for the channel's own mean depth in place of a local one.
  return _calculator->parabolicDepth(x, 2.0 * _halfWidth, h < 0.0 ? _hmean : h);
}

// Not clamped, unlike the fraction used by the interpolations: getBedProfile needs a value above 1
// to see that a position lies past b.
double Channel::relativePosition(const Point2D& p, const ChannelPoint& a, const ChannelPoint& b) {
  return ondal::SegmentPosition(a, b).at(p);
}

double Channel::curvatureAt(const Point2D& p, const ChannelPoint& a, const ChannelPoint& b) {
  const double t = ondal::SegmentPosition(a, b).clampedAt(p);
  return (1.0 - t) * a.getCurvature() + t * b.getCurvature();
}

// Fills the caller's flow and returns that same object, so one flow can serve many positions.
Flow& Channel::flowAt(Flow& out, const Point2D& p, const ChannelPoint& a, const ChannelPoint& b) {
  out.interpolate(a.getFlow(), b.getFlow(), ondal::SegmentPosition(a, b).clampedAt(p));
  return out;
}

int Channel::bankSide(const Point2D& p, const ChannelPoint& a, const ChannelPoint& b) {
  return sideOfBend(p, a, b, curvatureAt(p, a, b));
}

int Channel::sideOfBend(const Point2D& p, const ChannelPoint& a, const ChannelPoint& b,
                        double kappa) {
  // Positive when p lies to the right of the downstream direction.
  const Point2D& pa = a;
  const Point2D& pb = b;
  const double c = cross(p - pa, pb - pa);
  const double s = c > 0.0 ? 1.0 : (c < 0.0 ? -1.0 : 0.0);
  // A left bend (negative curvature) has its outer bank on the right.
  const double x = s * kappa;
  if (x < 0.0) return 1;
  if (x > 0.0) return -1;
  return 0;
}

double Channel::bedElevationAt(const GridParams& grid, int i, int j, const ChannelPoint& a,
                               const ChannelPoint& b, double& depth) const {
  const Point2D p = grid.cellToLocal(i, j);
  const Point2D& pa = a;
  const Point2D& pb = b;
  Vector2D n(pb - pa);
  n.normalize();
  n.rotate90();
  const double t = ondal::SegmentPosition(a, b).clampedAt(p);
  // q lies on the line through a and b, so n.dot(p - q) is the signed distance across the channel,
  // whatever t is.
  const Point2D q = (1.0 - t) * pa + t * pb;
  // A negative mean depth would make depthAt switch to the channel's mean depth without notice,
  // hence the check on both ends.
  QX_CHECK_MSG(a.getLocalMeanDepth() > 0. && b.getLocalMeanDepth() > 0.,
               "cp1->getHmean() > 0. && cp2->getHmean() > 0.");
  const double d =
      depthAt(n.dot(p - q), (1.0 - t) * a.getLocalMeanDepth() + t * b.getLocalMeanDepth());
  QX_CHECK(!std::isnan(d));
  depth = d;
  return (1.0 - t) * a.getZ() + t * b.getZ() - d;
}

// The normal points to the left of the flow: adding it gives the left bank, subtracting it the
// right one.
Point2D Channel::leftBankPoint(const ChannelPoint& p) const {
  const Point2D& position = p;
  return position + _halfWidth * p.getNormal();
}

Point2D Channel::rightBankPoint(const ChannelPoint& p) const {
  const Point2D& position = p;
  return position - _halfWidth * p.getNormal();
}

// ---------------------------------------------------------------- outputs for the 3D view

void Channel::getBankPoints(std::vector<double>& out) const {
  out.clear();
  for (const ChannelPoint* p = _first; p != nullptr; p = p->getNext()) {
    const Point2D left = leftBankPoint(*p);
    const Point2D right = rightBankPoint(*p);
    out.insert(out.end(), {left.get_abscissa(), left.get_ordinate(), right.get_abscissa(),
                           right.get_ordinate()});
  }
}

// Writes x, y and bed elevation for n samples per point, from the right bank to the left. With a
// half-width of 10 and n = 5 the step is 5 and the offsets are -10, -5, 0, 5 and 10. The factor f
// scales the elevation only.
bool Channel::getBedPoints(int n, std::vector<double>& out, double f) const {
  out.clear();
  if (refuseFewSamples(_tracer, "getBedPoints", n)) return false;
  const double width = 2.0 * _halfWidth;
  const double step = width / (n - 1);
  for (const ChannelPoint* p = _first; p != nullptr; p = p->getNext()) {
    const Point2D right = rightBankPoint(*p);
    for (int k = 0; k < n; ++k) {
      const double o = -_halfWidth + k * step;
      const Point2D s = right + (k * step) * p->getNormal();
      out.insert(out.end(), {s.get_abscissa(), s.get_ordinate(),
                             (p->getZ() - depthAt(o, p->getLocalMeanDepth())) * f});
    }
  }
  return true;
}

// Writes x, y, centreline elevation and bed elevation for n samples from s0 to s1, both included.
// Each sample scans the whole chain, so the cost grows with n times the number of points.
bool Channel::getBedProfile(const Point2D& s0, const Point2D& s1, int n, std::vector<double>& out,
                            double f) const {
  out.clear();
  if (refuseFewSamples(_tracer, "getBedProfile", n)) return false;
  const Point2D step = (s1 - s0) / (n - 1);
  for (int k = 0; k < n; ++k) {
    const Point2D s = s0 + k * step;
    const ChannelPoint* q = nullptr;
    double nearest = 0.0;
    for (const ChannelPoint* p = _first; p != nullptr; p = p->getNext()) {
      const double d = s.distance(static_cast<const Point2D&>(*p));
      // The strict comparison keeps the earlier of two points at equal distance.
      if (q == nullptr || d < nearest) {
        q = p;
        nearest = d;
      }
    }
    if (q == nullptr) break;
    const ChannelPoint* e = q;
    const ChannelPoint* h = q;
    double t = -1.0;
    if (q->getPrev() != nullptr) {
      e = q->getPrev();
      t = relativePosition(s, *e, *q);
    }
    // The segment after q is taken only when the sample lies past q on the segment before it.
    if (q->getNext() != nullptr && t > 1.0) {
      e = q;
      h = q->getNext();
      t = relativePosition(s, *e, *h);
    }
    t = std::clamp(t, 0.0, 1.0);
    const Point2D& pe = *e;
    const Point2D& ph = *h;
    const Point2D c = (1.0 - t) * pe + t * ph;
    const double zc = (1.0 - t) * e->getZ() + t * h->getZ();
    const double d = depthAt(s.distance(c), _hmean);
    out.insert(out.end(), {s.get_abscissa(), s.get_ordinate(), zc * f, (zc - d) * f});
  }
  return true;
}

void Channel::getVelocityPerturbations(std::vector<double>& out) const {
  out.clear();
  for (const ChannelPoint* p = _first; p != nullptr; p = p->getNext())
    out.push_back(p->getVelocityPerturbation());
}
