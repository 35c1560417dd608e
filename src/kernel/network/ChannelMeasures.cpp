/*
 * Walks a channel's linked chain of points to shift or read elevations and to derive shape
 * measures such as sinuosity, wavelength and amplitude. The measures that depend on bends go
 * through forEachInflectionPair, which hands pairs of inflection points to a lambda that gathers a
 * sum and a count. Length along the channel is the last point's stored curvilinear abscissa, so
 * that value must be current before a sinuosity is asked for. The inflection distance and count
 * are also kept in members, which updateHydraulics reaches through meanderSinuosity(true).
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"

namespace {

// The horizontal position, read without the interface's virtual calls.
const Point2D& planeOf(const ChannelPoint* p) {
  return *p;
}

// The first point's curvature is extrapolated, so the run sign starts at the second point;
// a curvature of 0 counts as positive.
bool isPositive(const ChannelPoint* p) {
  return p->getCurvature() >= 0;
}

// Calls visit(previous inflection point, inflection point) for each pair of successive
// inflection points, from upstream.
template <class Visit>
void forEachInflectionPair(const ChannelPoint* first, const Visit& visit) {
  const ChannelPoint* second = first->getNext();
  if (second == nullptr) return;
  bool sign = isPositive(second);
  const ChannelPoint* previous = nullptr;
  // An inflection point is the first point with the new sign. Signs + + - - + from the second
  // point on put inflections at the third and fifth of these, hence one visit; a single change of
  // sign gives none.
  for (const ChannelPoint* p = second; p != nullptr; p = p->getNext()) {
    if (isPositive(p) == sign) continue;
    sign = !sign;
    if (previous != nullptr) visit(previous, p);
    previous = p;
  }
}

}  // namespace

// ---------------------------------------------------------------- elevations and extent

double Channel::raise(double dz) {
  // The stored range moves with the points and needs no new scan.
  markMoved();
  for (ChannelPoint* p = _first; p != nullptr; p = p->getNext()) p->set_elevation(p->getZ() + dz);
  _minElevation += dz;
  _maxElevation += dz;
  return _minElevation;
}

void Channel::applyTectonics(const Domain* dom, std::uint32_t n) {
  markMoved();
  QX_CHECK(dom != NULL);
  const double iterations = static_cast<double>(n);
  for (ChannelPoint* p = _first; p != nullptr; p = p->getNext()) {
    // A copy, because localToGrid converts its argument in place and the point itself must stay
    // where it is.
    Point2D g = planeOf(p);
    dom->GridParams::localToGrid(g, true);
    if (!dom->isInsideNodes(g)) continue;
    // Whole numbers inside the grid after the rounding.
    const int i = static_cast<int>(g.get_abscissa());
    const int j = static_cast<int>(g.get_ordinate());
    // A rate of 0.01 over 50 iterations raises the point by 0.5 in one call.
    p->set_elevation(p->getZ() + iterations * dom->getTectonicRate(i, j));
  }
}

void Channel::getYRange(double& min, double& max) const {
  QX_CHECK(_first != NULL);
  min = _first->getY();
  max = min;
  for (const ChannelPoint* p = _first; p != nullptr; p = p->getNext()) {
    min = std::min(min, p->getY());
    max = std::max(max, p->getY());
  }
  // The points lie on the axis, so half a width is added at both ends to take in the banks.
  min -= _halfWidth;
  max += _halfWidth;
}

// Widens the stored range and never narrows it, because the former bounds take part in the
// comparison.
void Channel::updateElevationRange() {
  for (const ChannelPoint* p = _first; p != nullptr; p = p->getNext()) {
    _minElevation = std::min(_minElevation, p->getZ());
    _maxElevation = std::max(_maxElevation, p->getZ());
  }
}

// The entries follow the chain's order and point to the channel's own points, so the list must not
// outlive them.
void Channel::listElevations(double reference, std::vector<Elevation>& list) const {
  list.clear();
  for (ChannelPoint* p = _first; p != nullptr; p = p->getNext())
    list.push_back({p->getZ(), std::fabs(p->getZ() - reference), p});
}

double Channel::getMeanElevation() const {
  QX_CHECK(_first != NULL);
  double sum = 0.0;
  int n = 0;
  for (const ChannelPoint* p = _first; p != nullptr; p = p->getNext()) {
    sum += p->getZ();
    ++n;
  }
  return sum / n;
}

void Channel::getMaxDepthRange(double& min, double& max) const {
  QX_CHECK(_first != NULL);
  double low = _first->getLocalMeanDepth();
  double high = low;
  for (const ChannelPoint* p = _first; p != nullptr; p = p->getNext()) {
    low = std::min(low, p->getLocalMeanDepth());
    high = std::max(high, p->getLocalMeanDepth());
  }
  // Converting just the two extremes relies on a larger mean depth giving a larger maximum depth.
  min = _calculator->maxDepthFromMeanDepth(low);
  max = _calculator->maxDepthFromMeanDepth(high);
}

// ---------------------------------------------------------------- measures

void Channel::computeInflectionStatistics(double& distance, int& count) const {
  QX_CHECK(_last != NULL);
  QX_CHECK(_first != NULL);
  double l = 0.0;
  int n = 0;
  forEachInflectionPair(_first, [&l, &n](const ChannelPoint* a, const ChannelPoint* b) {
    l += planeOf(a).distance(planeOf(b));
    ++n;
  });
  distance = l;
  count = n;
}

void Channel::inflectionStatistics(double& distance, int& count) const {
  // Computed on the first request, then reused until the distance is undefined again; code that
  // changes positions or curvatures has to reset it for later readers to see the change.
  if (isUndefined(_inflectionDistance)) {
    int n = 0;
    computeInflectionStatistics(_inflectionDistance, n);
    _inflectionCount = n;
  }
  distance = _inflectionDistance;
  count = _inflectionCount;
}

double Channel::curvilinearLength() const {
  const double s = _last->getCurvilinearAbscissa();
  // Longer than 1000 km is no channel of a block.
  if (s <= 0 || s > 1e6) traceMessage(_tracer, QX_LEVEL_ERROR, "Cannot calculate sinuosity");
  // A bad length is reported but still returned: the callers' check then fails at 0 or below,
  // while one above 1e6 goes on into their ratio.
  return s;
}

double Channel::referenceLength(bool useDomainLength, const iDomain* domain) const {
  if (useDomainLength) {
    const Domain* domp = dynamic_cast<const Domain*>(domain);
    QX_CHECK(domp != NULL);
    return domp->getFlowLength();
  }
  return planeOf(_first).distance(planeOf(_last));
}

double Channel::getSinuosity(bool useDomainLength, const iDomain* domain) const {
  QX_CHECK(_last != NULL);
  QX_CHECK(_first != NULL);
  const double s = curvilinearLength();
  const double d = referenceLength(useDomainLength, domain);
  QX_CHECK(s > 0.);
  // 1500 along the channel over a reference of 1000 gives 1.5. Ends at the same place give 1.0
  // instead of a division by zero.
  return d <= 0 ? 1.0 : s / d;
}

double Channel::getMeanderSinuosity() const {
  return meanderSinuosity(false);
}

// Divides by the summed straight lines between inflection points, not by the end-to-end distance.
// With fewer than two inflection points that sum is 0 and the result is 1.0.
double Channel::meanderSinuosity(bool cached) const {
  QX_CHECK(_last != NULL);
  QX_CHECK(_first != NULL);
  const double s = curvilinearLength();
  double l = 0.0;
  int n = 0;
  if (cached) {
    inflectionStatistics(l, n);
  } else {
    computeInflectionStatistics(l, n);
  }
  QX_CHECK(s > 0.);
  return l <= 0 ? 1.0 : s / l;
}

double Channel::getTortuosity(bool useDomainLength, const iDomain* domain) const {
  QX_CHECK(_last != NULL);
  QX_CHECK(_first != NULL);
  const double d = referenceLength(useDomainLength, domain);
  double l = 0.0;
  int n = 0;
  computeInflectionStatistics(l, n);
  // Without two inflection points l is 0, which gives 0 here and fails the check below.
  const double tortuosity = l > 0 ? (d <= 0 ? 1.0 : l / d) : 0.0;
  QX_CHECK(tortuosity > 0.);
  return tortuosity;
}

double Channel::getWavelength() const {
  QX_CHECK(_last != NULL);
  QX_CHECK(_first != NULL);
  double l = 0.0;
  int n = 0;
  computeInflectionStatistics(l, n);
  // A pair of inflection points spans half a wave, hence the doubling below. Three pairs totalling
  // 600 give a mean of 200 and a wavelength of 400, unless two channel widths are more.
  const double m = n > 0 ? l / n : l;
  return std::max(2.0 * getWidth(), 2.0 * m);
}

double Channel::getAmplitude() const {
  QX_CHECK(_last != NULL);
  QX_CHECK(_first != NULL);
  double sum = 0.0;
  int n = 0;
  forEachInflectionPair(_first, [&sum, &n](const ChannelPoint* a, const ChannelPoint* b) {
    const Point2D middle = 0.5 * (planeOf(a) + planeOf(b));
    double farthest = 0.0;
    for (const ChannelPoint* p = a->getNext();; p = p->getNext()) {
      // Measured from the middle of the chord, not at right angles to it. As b itself is included,
      // a nearly straight bend still yields half its chord: for a chord of 100, at least 50.
      farthest = std::max(farthest, middle.distance(planeOf(p)));
      if (p == b) break;
    }
    sum += farthest;
    ++n;
  });
  return n > 0 ? sum / n : 0.0;
}

bool Channel::isSinuosityIteration(int iteration) const {
  const std::int64_t n = _calculator->getParameters()->getSinuosityInterval();
  if (n == 0) return false;
  // Born at iteration 10 with an interval of 5, a channel qualifies at 11, 16 and 21. The 64-bit
  // arithmetic keeps the subtraction from overflowing.
  return (static_cast<std::int64_t>(iteration) - _birthIteration - 1) % n == 0;
}
