// What a well tells the channel network and the simulator: the migration factor of a
// channel point, the attraction of a location, and the avulsion and aggradation requests.

#include <algorithm>
#include <cmath>
#include <memory>

#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/Check.h"
#include "kernel/wells/Well.h"
#include "kernel/wells/WellPoint.h"

namespace {

// OB, WL, DR, PL.
bool isFineGroup(Facies f) {
  return ondal::isClayFacies(f.getFamily());
}

// CSI, CCH, CSII, LV.
bool isSplayLeveeGroup(Facies f) {
  const QX_int k = f.getFamily();
  // The test relies on the four families having consecutive values; a family inserted between CSI
  // and LV would join this group.
  return k >= QX_FACIES_CSI && k <= QX_FACIES_LV;
}

// MP, HP.
bool isPlugGroup(Facies f) {
  const QX_int k = f.getFamily();
  return k == QX_FACIES_MP || k == QX_FACIES_HP;
}

// Offsets of a location from the well in the flow frame.
struct FlowOffsets {
  // Both offsets are signed: with a flow cosine of 1 and a sine of 0, along is dx and across is
  // dy.
  double along = 0.0;
  double across = 0.0;
  double m = 0.0;  // horizontal distance
  // An offset of 3 along and 2 across gives t = sqrt(9 + 16) = 5, while m is about 3.6.
  double t = 0.0;  // distance with the across-flow offset counted twice
};

FlowOffsets offsetsFrom(const WellConditioningSettings& s, const Point2D& well, const Point2D& p) {
  const double dx = p.get_abscissa() - well.get_abscissa();
  const double dy = p.get_ordinate() - well.get_ordinate();
  FlowOffsets o;
  o.along = s.flowCosine * dx + s.flowSine * dy;
  o.across = s.flowCosine * dy - s.flowSine * dx;
  o.m = std::sqrt(o.along * o.along + o.across * o.across);
  o.t = std::sqrt(o.along * o.along + 4 * o.across * o.across);
  return o;
}

double squared(double x) {
  return x * x;
}

// The well's own position at the domain elevation.
Point3D atWell(const Well& w) {
  // Both offsets vanish at this point, so the flags asked there reflect the well's own state.
  return Point3D(w.getPosition(), w.getDomainElevation());
}

// The well first, then its pieces; stops at the first that answers true.
template <class Ask>
bool anyOfWellAndPieces(const Well& well, Ask ask) {
  // The pieces of a piece are not visited.
  if (ask(well)) return true;
  return std::any_of(well.getPieces().begin(), well.getPieces().end(),
                     [&ask](const std::unique_ptr<Well>& p) { return ask(*p); });
}

}  // namespace

// Rises linearly from 0 at lim1 to 1 at lim2: ramp(3w, 2w, 6w) is 0.25.
double Well::ramp(double x, double lim1, double lim2) {
  QX_CHECK(lim1 <= lim2);
  if (x > lim2) return 1.0;
  if (x < lim1) return 0.0;
  // Equal limits: a step, taken at the limit.
  if (lim1 == lim2) return 1.0;
  return (x - lim1) / (lim2 - lim1);
}

// Walks down from the active brick to the first one that does not erode, and returns the
// half-width of a parabolic channel section at that brick's top. With the top at 0.75 of the
// maximum depth below z, sqrt(0.25) leaves a quarter of the channel width. The result is 0 when
// the active level is not above lower, when the walk meets only erodable bricks, or when the top
// lies at or below the full depth.
double Well::incisionHalfWidth(double lower, double z) const {
  if (!(_al > lower) || _units.empty()) return 0.0;
  std::size_t k = _ab;
  double b = _botab;
  if (isCompletelyHonored()) {
    k = _units.size() - 1;
    b = _botab - _units[k].getThickness();
  }
  Facies u = conditioningUnit(k);
  while (k > 0 && isErodable(u) && b > lower) {
    --k;
    b -= _units[k].getThickness();
    u = conditioningUnit(k);
  }
  const double r =
      isErodable(u) ? 1.0 : (z - (b + _units[k].getThickness())) / _settings.channelMaxDepth;
  // A brick top above z makes r negative; the clamp keeps the result at half the channel width or
  // less.
  const double q = std::max(0.0, r);
  if (q >= 1.0) return 0.0;
  return std::sqrt(1.0 - q) * _settings.channelWidth / 2;
}

// Walks up from the active brick to the first one that does not erode and returns its bottom
// relative to z, negative when it lies below z. With d = 10 and z = 100, a bottom at 103 gives 3.
// A bottom at 105 or higher is out of reach and gives 2 * d, the answer for no obstacle.
double Well::nonErodableHeight(double lower, double z) const {
  const double d = _settings.channelMaxDepth;
  if (isCompletelyHonored() || !(_al > lower)) return 2 * d;
  double e = _botab;
  bool stopped = false;
  for (std::size_t k = _ab; k < _units.size() && z + d / 2 > e; ++k) {
    if (!isErodable(conditioningUnit(k))) {
      stopped = true;
      break;
    }
    e += _units[k].getThickness();
  }
  if (stopped && z + d / 2 > e) return e - z;
  return 2 * d;
}

// A factor of 1 is neutral. The rules are tried in order and the first that applies decides, so
// moving one changes the scores.
double Well::channelPointScore(const Point3D& p) const {
  QX_CHECK(_params != nullptr);
  if (!_params->isCondMigrationActive()) return 1.0;
  QX_CHECK(_al >= _botab && _al <= _topab);
  const double z = p.get_elevation();
  const double d = _settings.channelMaxDepth;
  const double w = _settings.channelWidth;
  // The levee width is kept in channel widths; the distances here are in metres.
  const double lw = _settings.leveeWidth * w;
  const double influence = _settings.influenceDistance;
  const bool honoured = isCompletelyHonored();
  if (_zb > z || (honoured && z - d > _zt)) return 1.0;

  const FlowOffsets o = offsetsFrom(_settings, _position, p);
  // Negative when the point is less than half a channel width from the well.
  const double a = o.m - w / 2;  // from the channel's bank
  if (a > influence) return 1.0;

  const Facies u = conditioningUnit(_ab);
  // Past this line a well that is not honoured is dry, so the later rules need not test _wet.
  if (!honoured && _wet) return isErodable(u) ? 1.0 : 2.0;
  if (isFineGroup(u)) return ramp(a, 2 * w, 6 * w);
  if (isSplayLeveeGroup(u)) {
    // The factor is 0 up to 1.5 widths from the bank and 1 at 2.5 widths. Farther out it climbs
    // from 1 to 2 over the last quarter of the levee width: with lw = 8w, a distance of 7w gives
    // 1.5.
    if (a < 2.5 * w) return ramp(a, 1.5 * w, 2.5 * w);
    if (influence > a && a > 0.75 * lw) return 1.0 + ramp(a, 0.75 * lw, lw);
    return 1.0;
  }

  if (incisionHalfWidth(z - CDR * d, z) > std::sqrt(2.0) * a) return 0.0;
  if (honoured || isUndefined(u)) return 1.0;
  const double g = nonErodableHeight(z - d, z);
  const double r = (z - _al) / d;
  const bool turbidite = iParameters::isTurbiditeOrLobe(_params);
  // The closer the obstacle, the higher the factor: g = 0.15 gives 1.5, and 0.1 or less gives 2.
  if (g < (turbidite ? 14 * 0.2 : 0.2)) return 2.0 - ramp(g, 0.1, 0.2);
  if (r > CDR * 0.75) return 1.0 + ramp(r, CDR * 0.75, CDR);
  return 1.0;
}

// A score of 0 is neutral and a negative one repels. The flags get their defaults before any
// return, so a caller can read them even when avulsion conditioning is off.
double Well::conditioningScore(const Point3D& location, bool* local, bool* regional,
                               bool* aggradation) const {
  QX_CHECK(_params != nullptr);
  if (aggradation != nullptr) *aggradation = true;
  if (local != nullptr) *local = false;
  if (regional != nullptr) *regional = false;
  if (!_params->getCondAvulsion()) return 0.0;
  QX_CHECK(_al >= _botab && _al <= _topab);
  // The reference is the well's domain elevation; the location's own elevation is not used.
  const double z = _zdom;
  const double d = _settings.channelMaxDepth;
  const double w = _settings.channelWidth;
  const double influence = _settings.influenceDistance;
  const bool honoured = isCompletelyHonored();
  if (_zb > z || (honoured && z - d > _zt)) return 0.0;

  const Facies u = conditioningUnit(_ab);
  // Decided before the facies rules return, and whatever the location.
  if (!honoured && _wet && isNonErodable(u) && aggradation != nullptr) *aggradation = false;

  const FlowOffsets o = offsetsFrom(_settings, _position, location);
  // 1.73 squared is about 3, so the bell falls from 1 at the well to about 0.05 at t = 11w.
  if (isFineGroup(u)) return -std::exp(-squared(1.73 * o.t / (11 * w)));
  // The sum is -1 at the well and turns slightly positive, about 0.02, at t = 4w.
  if (isSplayLeveeGroup(u))
    return 0.1 * std::exp(-squared(1.73 * o.t / (12 * w))) -
           1.1 * std::exp(-squared(1.73 * o.t / (4 * w)));

  // This return comes before the avulsion requests, so such a well leaves local and regional
  // false.
  if (incisionHalfWidth(z - CDR * d, z) > o.m) return -2.0;
  if (honoured || isUndefined(u)) return 0.0;
  const double g = nonErodableHeight(z - d, z);
  const double r = (z - _al) / d;
  // Without a channel point the distance stays 0, which passes the local test for any positive
  // influence distance.
  double linkDistance = 0.0;
  if (_channel_point != nullptr) {
    const double dx = _channel_point->get_abscissa() - _position.get_abscissa();
    const double dy = _channel_point->get_ordinate() - _position.get_ordinate();
    linkDistance = std::sqrt(dx * dx + dy * dy);
  }
  const bool asked = local != nullptr || regional != nullptr;
  const bool turbidite = iParameters::isTurbiditeOrLobe(_params);

  if (_params->getCondAvulsionMP() && asked && _wet && isPlugGroup(u)) {
    if (local != nullptr && influence > linkDistance) *local = true;
    if (regional != nullptr) *regional = true;
  }
  const bool deep = r > CDR * 0.975;
  if (_params->getCondForceAvulsion() && asked && (g < (turbidite ? 14 * 0.05 : 0.05) || deep)) {
    if (aggradation != nullptr) *aggradation = false;
    if (deep && _tracer != nullptr && _tracer->isDebugConditioning())
      traceMessage(_tracer, QX_LEVEL_DEBUG, "above_al(" << r << ") > CDR*0.975");
    // A wet well can request an avulsion only through the plug rule above.
    if (!_wet) {
      if (local != nullptr && influence > linkDistance) *local = true;
      if (regional != nullptr) *regional = true;
    }
  }

  const double along = std::fabs(o.along);
  // The crest is a wave through the well, w - w * cos(...) across the flow: 0 at the well and 2w
  // at 10w along it. The bell around it widens with the distance along the flow.
  if (g < (turbidite ? 14 * 0.1 : 0.1) || r > CDR * 0.875)
    return std::exp(-squared(1.73 * (w * std::cos(6.2831853 * o.along / (20 * w)) + o.across - w) /
                             (4 * w + along)));
  if (r > CDR * 0.75)
    return 0.5 * r * std::exp(-squared(1.73 * std::fabs(o.across) / (4 * w + along)));
  return 0.0;
}

bool Well::blocksAggradation() const {
  return anyOfWellAndPieces(*this, [](const Well& w) {
    bool aggradation = true;
    // With no local or regional flag the forced avulsion rule is skipped, so only a wet,
    // non-erodable active brick can clear aggradation.
    w.conditioningScore(atWell(w), nullptr, nullptr, &aggradation);
    return !aggradation;
  });
}

bool Well::requestsLocalAvulsion() const {
  return anyOfWellAndPieces(*this, [](const Well& w) {
    bool local = false;
    w.conditioningScore(atWell(w), &local, nullptr, nullptr);
    return local;
  });
}

bool Well::requestsRegionalAvulsion() const {
  return anyOfWellAndPieces(*this, [](const Well& w) {
    bool regional = false;
    w.conditioningScore(atWell(w), nullptr, &regional, nullptr);
    return regional;
  });
}

bool Well::blocksAvulsion(int* reason) const {
  QX_CHECK(_params != nullptr);
  // With the option off, reason keeps the caller's value.
  if (!_params->getCondBlockAvulsion()) return false;
  if (blocksAvulsionHere(reason)) return true;
  for (const auto& piece : _pieces)
    if (piece->blocksAvulsionHere(reason)) return true;
  return false;
}

// Measures the share of sand between the active level and the domain elevation, walking down brick
// by brick.
bool Well::blocksAvulsionHere(int* reason) const {
  QX_CHECK(_params != nullptr);
  if (reason != nullptr) *reason = 0;
  if (!_wet || _units.empty()) return false;
  // A completely honoured well has no active brick: its walk starts at the last brick.
  std::size_t k = _ab;
  double b = _botab;
  if (isCompletelyHonored()) {
    k = _units.size() - 1;
    b = _botab - _units[k].getThickness();
  }
  double a = _al;
  double walked = 0.0;
  double sand = 0.0;
  while (a > _zdom) {
    const WellUnit& brick = _units[k];
    // The active brick counts only up to the active level, but the brick that crosses _zdom counts
    // whole: with _al = 10, _zdom = 6 and bricks [8, 11] and [4, 8], the parts are 2 and 4.
    const double part = std::min(brick.getThickness(), a - b);
    walked += part;
    if (ondal::isSandFacies(brick.getFacies().getFamily())) sand += part;
    a = b;
    if (k == 0) break;
    --k;
    b -= _units[k].getThickness();
  }
  // An active level at or below _zdom walks nothing, and so never blocks.
  if (walked > 0 && sand / walked > _params->getCondSandRatio()) {
    if (reason != nullptr) *reason = 20;
    return true;
  }
  return false;
}
