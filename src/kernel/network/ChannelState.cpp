// The saved state of the channel: every value of its points, their flows and the measures
// the channel keeps, written as text that reads back to the same doubles, so that a loaded
// simulation takes its next step exactly as the saved one would have.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/foundations/StateText.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"
#include "kernel/network/ChannelPoint.h"
#include "kernel/network/Flow.h"

namespace {

// More grain classes or concentrations than this in one flow is a damaged file.
constexpr std::int32_t kMostValues = 1000;
// More points than this is a damaged file.
constexpr std::int32_t kMostPoints = 100000000;

}  // namespace

// ---------------------------------------------------------------- the flow

void Flow::writeState(ondal::StateWriter& out) const {
  // The values carry no names in the text, so their order is the format: readState must take them
  // in exactly this order, and a new value goes into both at the same place.
  for (double v :
       {_width, _hmean, _hmax, _seFactor, _superElevation, _u0, _u1, _cmean, _cf, _cf2}) {
    out.real(v);
  }
  for (double v : _pcoef) out.real(v);
  // The count goes ahead of the list, so that the reader knows how many entries follow.
  out.integer(static_cast<long long>(_grains.size()));
  for (const Grainsize& g : _grains) {
    out.integer(g.getClass());
    out.real(g.getProportion());
    out.real(g.getDensity());
  }
  out.integer(static_cast<long long>(_conc.size()));
  for (double v : _conc) out.real(v);
}

bool Flow::readState(ondal::StateReader& in) {
  for (double* v :
       {&_width, &_hmean, &_hmax, &_seFactor, &_superElevation, &_u0, &_u1, &_cmean, &_cf, &_cf2}) {
    in.real(*v);
  }
  for (double& v : _pcoef) in.real(v);
  std::int32_t n = 0;
  in.integer(n, 0, kMostValues);
  // Grains the flow already held would otherwise stay in front of those read.
  _grains.clear();
  for (std::int32_t k = 0; k < n && in.ok(); ++k) {
    std::int32_t grainClass = 0;
    double proportion = 0.0;
    double density = 0.0;
    in.integer(grainClass, INT32_MIN, INT32_MAX);
    in.real(proportion);
    in.real(density);
    // A grain is added only once its three values have been read, so a failure leaves no
    // half-filled entry.
    if (in.ok()) _grains.emplace_back(grainClass, proportion, density);
  }
  in.integer(n, 0, kMostValues);
  // After a failed read the count is not used, and the list becomes empty instead of taking a size
  // from it.
  _conc.assign(in.ok() ? static_cast<std::size_t>(n) : 0u, 0.0);
  for (double& v : _conc) in.real(v);
  return in.ok();
}

// ---------------------------------------------------------------- a point

void ChannelPoint::writeState(ondal::StateWriter& out) const {
  for (double v :
       {getX(), getY(), getZ(), _localSlope, _meanDepth, _curvature, _distPrev, _curvAbscissa,
        _normal.get_abscissa(), _normal.get_ordinate(), _lastRaise, getWellScore()}) {
    out.real(v);
  }
  out.integer(getWellKind());
  _flow.writeState(out);
}

bool ChannelPoint::readState(ondal::StateReader& in) {
  // Position, normal and well values are read into locals and stored once all the reads have
  // succeeded. The slope, depth, curvature and distances go straight into the members, so a point
  // that failed to load must be discarded.
  double x = 0.0, y = 0.0, z = 0.0, nx = 0.0, ny = 0.0, score = 0.0;
  in.real(x);
  in.real(y);
  in.real(z);
  for (double* v : {&_localSlope, &_meanDepth, &_curvature, &_distPrev, &_curvAbscissa}) {
    in.real(*v);
  }
  in.real(nx);
  in.real(ny);
  in.real(_lastRaise);
  in.real(score);
  std::int32_t kind = 0;
  in.integer(kind, INT32_MIN, INT32_MAX);
  if (!in.ok()) return false;
  set_abscissa(x);
  set_ordinate(y);
  set_elevation(z);
  _normal = Vector2D(nx, ny);
  setWellScore(score);
  setWellKind(kind);
  // The flow comes last, as in writeState, and its result decides that of the whole point.
  return _flow.readState(in);
}

// ---------------------------------------------------------------- the channel

void Channel::writeState(ondal::StateWriter& out) const {
  out.word("channel");
  // The reader builds its chain from this count while the loop below writes by following the
  // links, so _nbPoints must equal the length of the chain.
  out.integer(_nbPoints);
  out.endLine();
  for (double v : {_halfWidth, _wavelength, _frictionCoef, _velocity, _hmean, _slope, _initialFlow,
                   _initialMeanDepth, _initialVelocity}) {
    out.real(v);
  }
  out.integer(_birthIteration);
  out.real(_meanVelocityPerturbation);
  out.real(_inflectionDistance);
  out.integer(_inflectionCount);
  for (double v : {_extentMin.get_abscissa(), _extentMin.get_ordinate(), _extentMax.get_abscissa(),
                   _extentMax.get_ordinate(), _minElevation, _maxElevation}) {
    out.real(v);
  }
  for (double v : _sectionCoefs) out.real(v);
  out.endLine();
  for (const ChannelPoint* p = _first; p != nullptr; p = p->getNext()) {
    p->writeState(out);
    out.endLine();
  }
}

// Returns a channel owned by the caller, or null with the reason in error; on success error is
// left as it was. A failure at any stage destroys the partly filled channel.
std::unique_ptr<Channel> Channel::readState(MeanderCalculator* calculator, ondal::StateReader& in,
                                            std::string& error) {
  std::int32_t n = 0;
  in.expect("channel");
  // The range is tested before the count is used to size the chain of points.
  in.integer(n, 2, kMostPoints);
  if (!in.ok()) {
    error = "bad channel heading";
    return nullptr;
  }
  // Placeholders, each point then takes its own state.
  auto channel = std::make_unique<Channel>(
      calculator, std::vector<Point3D>(static_cast<std::size_t>(n), Point3D(0.0, 0.0, 0.0)));
  // What the constructor set from the placeholders is replaced by the saved values read below.
  Channel& c = *channel;
  for (double* v : {&c._halfWidth, &c._wavelength, &c._frictionCoef, &c._velocity, &c._hmean,
                    &c._slope, &c._initialFlow, &c._initialMeanDepth, &c._initialVelocity}) {
    in.real(*v);
  }
  in.integer(c._birthIteration, INT32_MIN, INT32_MAX);
  in.real(c._meanVelocityPerturbation);
  in.real(c._inflectionDistance);
  in.integer(c._inflectionCount, INT32_MIN, INT32_MAX);
  // The order is that of writeState: lowest x and y, highest x and y, then lowest and highest
  // elevation.
  double e[6] = {};
  for (double& v : e) in.real(v);
  c._extentMin = Point2D(e[0], e[1]);
  c._extentMax = Point2D(e[2], e[3]);
  c._minElevation = e[4];
  c._maxElevation = e[5];
  for (double& v : c._sectionCoefs) in.real(v);
  // Stops before the points, so that a damaged value here is not reported as an error in point #1.
  if (!in.ok()) {
    error = "bad channel values";
    return nullptr;
  }
  // Counts from 1 and serves the error message only.
  int k = 1;
  for (ChannelPoint* p = c._first; p != nullptr; p = p->getNext(), ++k) {
    if (!p->readState(in)) {
      error = "bad values of point #" + std::to_string(k);
      return nullptr;
    }
  }
  // Nothing is resampled or recomputed after loading: distances, abscissas and normals stay as
  // they were saved, which keeps the next step identical.
  return channel;
}
