/*
 * Keeps the domain's margins, slope, entry points and channel grid in step with the parameters,
 * and scales the channel's dimensions. updateFromParameters() applies the margins and the
 * direction, then records the base values that scaleChannel() multiplies and storeParameters()
 * writes back, so it must come before both. A change of margins or direction rebuilds the entry
 * points and then the grid, whose box depends on the domain's margin corners. The size queries
 * read the channel when there is one and otherwise fall back on parameters or a prediction.
 */
#include "kernel/network/Network.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/grids/GridReal.h"
#include "kernel/grids/PointsSet.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/SeedGenerator.h"

namespace {

// Below this width a channel gives no cell size to the channel grid.
constexpr double kMinGridWidth = 1e-6;
// A regional avulsion never shrinks the channel below a tenth of its base dimensions.
constexpr double kMinScaleFactor = 0.1;

Domain* checkedDomain(Domain* dom) {
  QX_CHECK(dom != NULL);
  return dom;
}

// Every deposit goes through the mass balance: checked here once, so that no step needs to.
MassBalance* checkedMassBalance(MassBalance* massBalance) {
  QX_CHECK(massBalance != NULL);
  return massBalance;
}

// The generators need the seed generator itself, so it is checked before they are built.
SeedGenerator& checkedSeeds(SeedGenerator* seedGenerator) {
  QX_CHECK(seedGenerator != NULL);
  return *seedGenerator;
}

std::array<UniformDistributionGenerator, 8> makeBreachDraws(SeedGenerator& s) {
  return {{{s, 0.0, 1.0},
           {s, 10.0, 15.0},
           {s, 1.0, 1.3},
           {s, 3.0, 4.0},
           {s, 0.5, 1.5},
           {s, 0.0, 1.0},
           {s, 0.0, 1.0},
           {s, 0.0, 1.0}}};
}

}  // namespace

// The order here is that of _baseValues, which is filled and read by position. The width must stay
// first, because scaleChannel() reports _baseValues[0] as the channel width.
const std::array<const char*, Network::QX_SCALABLE_COUNT>& Network::scalableKeywords() {
  static const std::array<const char*, QX_SCALABLE_COUNT> keywords = {
      ondal::key::CHNL_WIDTH,         ondal::key::CHNL_MAX_DEPTH,      ondal::key::CHNL_WAVELENGTH,
      ondal::key::EROD_COEF,          ondal::key::AG_OB_CONST,         ondal::key::AG_OB_MIN,
      ondal::key::AG_OB_MAX,          ondal::key::AG_OB_NORM_MEAN,     ondal::key::AG_OB_NORM_STDEV,
      ondal::key::AG_OB_LOGNORM_MEAN, ondal::key::AG_OB_LOGNORM_STDEV, ondal::key::AG_LV_WIDTH,
      ondal::key::AG_EXP_DEC_THICK};
  return keywords;
}

Network::Network(MeanderCalculator* calculator, Parameters* parameters, Domain* dom,
                 SeedGenerator* seedGenerator, MassBalance* massBalance,
                 DistributionGenerator* sharedUniform)
    : _domain(checkedDomain(dom)),
      _breachDraws(makeBreachDraws(checkedSeeds(seedGenerator))),
      _normalGenerator(*seedGenerator, 0.0, 1.0),
      _sharedUniform(sharedUniform),
      _parameters(parameters),
      _tracer(calculator != nullptr ? calculator->getTracer() : nullptr),
      _calculator(calculator),
      _seedGenerator(seedGenerator),
      _massBalance(checkedMassBalance(massBalance)) {}

// ---------------------------------------------------------------- parameters

void Network::updateFromParameters() {
  // The margins go first: they re-apply the slope and direction the domain already holds, and
  // updateFlowDirection() then replaces these where the parameters differ.
  updateMargins();
  updateFlowDirection();
  readBaseValues();
}

// The margin is a multiple of the channel width, converted to cells along each axis: a width of
// 200, a margin of 1.5 and cells of 50 give 6 cells. Only the margin parameter is compared, so a
// change of width alone leaves the margins as they are.
void Network::updateMargins() {
  const double m = _parameters->getReal(ondal::key::CHNL_MARGIN);
  if (m == _lastMargin) return;
  _lastMargin = m;
  const double w = _parameters->getReal(ondal::key::CHNL_WIDTH);
  int mx = 0;
  int my = 0;
  QX_CHECK(ondal::toIntChecked(w * m / _domain->getDx(), mx));
  QX_CHECK(ondal::toIntChecked(w * m / _domain->getDy(), my));
  applyMargins(mx, my);
}

void Network::applyMargins(int mx, int my) {
  _domain->setMargins(mx, my);
  // The corners and border lines of the extended domain are derived from the margins when
  // the flow is set: once it is, they follow the new margins at once. The whole-degree
  // direction gives back the very angle an integral direction gave.
  if (!isUndefined(_domain->getFlowDirection()))
    _domain->setRegionalSlope(_domain->getRegionalSlope(), _domain->getFlowDirection());
  // Both rebuilds read the domain, so they come after the margins and corners are set.
  _entryPoints.build(*_domain);
  buildChannelGrid();
}

void Network::updateFlowDirection() {
  const double s = _parameters->getReal(ondal::key::DOMAIN_SLOPE);
  const double d = _parameters->getReal(ondal::key::CHNL_FLW_DIR);
  const bool turned = d != _domain->getFlowDirection();
  if (turned || s != _domain->getRegionalSlope()) _domain->setRegionalSlope(s, d);
  // A new slope with the same direction stops here: the entry points and the grid are kept.
  if (!turned) return;
  _entryPoints.build(*_domain);
  buildChannelGrid();
}

// Must run while the parameters hold unscaled values, since what it reads becomes the reference
// for later scaling.
void Network::readBaseValues() {
  const auto& keywords = scalableKeywords();
  for (std::size_t k = 0; k < keywords.size(); ++k)
    _baseValues[k] = _parameters->getReal(keywords[k]);
}

// Undoes scaleChannel() by writing the recorded base values back into the parameters.
void Network::storeParameters() {
  const auto& keywords = scalableKeywords();
  for (std::size_t k = 0; k < keywords.size(); ++k)
    _parameters->setValue(keywords[k], _baseValues[k]);
}

void Network::scaleChannel(double factor) {
  if (!_ch || factor == 1.0) return;
  double f = factor;
  // Null and negative factors end here too, so the dimensions keep at least a tenth of their base
  // values.
  if (f <= kMinScaleFactor) {
    traceMessage(_tracer, QX_LEVEL_WARNING, "Scale factor too small, set to minimum value of 10%");
    f = kMinScaleFactor;
  }
  const auto& keywords = scalableKeywords();
  for (std::size_t k = 0; k < keywords.size(); ++k)
    _parameters->setValue(keywords[k], f * _baseValues[k]);
  traceMessage(_tracer, QX_LEVEL_DEBUG,
               "   New Channel Width: " << f * _baseValues[0] << "m (" << f * 100 << "%)");
  _ch->updateWellSettings();
}

// Builds a grid of square cells one channel width wide, over a box that holds the channel's extent
// and both margin corners. Returns false, with the present grid kept, when there is no channel or
// the box is refused.
bool Network::buildChannelGrid() {
  if (!_ch) return false;
  Point2D low;
  Point2D high;
  _ch->getExtent(low, high);
  const Point2D& up = _domain->getUpstreamMarginCorner();
  const Point2D& down = _domain->getDownstreamMarginCorner();
  const double x0 = std::min({low.get_abscissa(), up.get_abscissa(), down.get_abscissa()});
  const double y0 = std::min({low.get_ordinate(), up.get_ordinate(), down.get_ordinate()});
  const double x1 = std::max({high.get_abscissa(), up.get_abscissa(), down.get_abscissa()});
  const double y1 = std::max({high.get_ordinate(), up.get_ordinate(), down.get_ordinate()});
  // The width is the divisor of the cell counts below. The test on it is written as a negation so
  // that a NaN is refused as well.
  const double w = _ch->getWidth();
  // Everything is checked before the old grid goes: a refused box keeps it.
  if (!(w > kMinGridWidth)) {
    traceMessage(_tracer, QX_LEVEL_ERROR,
                 "Channel grid not built: the channel width (" << w << ") is null");
    return false;
  }
  const double ox = std::floor(x0);
  const double oy = std::floor(y0);
  // Counted from the rounded-down origin, with one spare cell. For x from 12.7 to 1012.7 and a
  // width of 100, the origin is 12 and the count is ceil(10.007) + 1 = 12.
  const double nx = std::ceil((x1 - ox) / w) + 1.0;
  const double ny = std::ceil((y1 - oy) / w) + 1.0;
  const double limit = static_cast<double>(INT_MAX);
  // The product too: beyond it the grid's cell block would not be addressable by an int.
  if (!(nx >= 1.0 && ny >= 1.0 && nx <= limit && ny <= limit && nx * ny <= limit)) {
    traceMessage(_tracer, QX_LEVEL_ERROR,
                 "Channel grid not built: " << nx << " x " << ny << " cells is too many");
    return false;
  }
  // Frees the old grid before the new one is allocated, so that the two are not held in memory
  // together.
  _cg.reset();
  _cg = std::make_unique<ChannelGrid>(w, w, static_cast<int>(nx), static_cast<int>(ny), ox, oy);
  return true;
}

// ---------------------------------------------------------------- queries

double Network::getCurrentMaxDepth() const {
  if (_ch) return _calculator->maxDepthFromMeanDepth(_ch->getDepth());
  return _parameters->getReal(ondal::key::CHNL_MAX_DEPTH);
}

// Uses the channel's initial mean depth, where getCurrentMaxDepth() uses its present one; without
// a channel the two give the same parameter.
double Network::getReferenceMaxDepth() const {
  if (_ch) return _calculator->maxDepthFromMeanDepth(_ch->getInitialMeanDepth());
  return _parameters->getReal(ondal::key::CHNL_MAX_DEPTH);
}

double Network::getChannelWidth() const {
  if (_ch) return _ch->getWidth();
  return _parameters->getReal(ondal::key::CHNL_WIDTH);
}

double Network::getSinuosity() const {
  if (_ch) return _ch->getMeanderSinuosity();
  return _calculator->predictedSinuosity(true);
}

// Appends the centerline to out in world coordinates, with z passed on unconverted. Without a
// channel it returns false and leaves out untouched.
bool Network::getCenterline(PointsSet& out) const {
  if (!_ch) return false;
  static const std::vector<double> noValue;
  for (const ChannelPoint* p = _ch->getFirst(); p != nullptr; p = p->getNext()) {
    Point2D world(p->getX(), p->getY());
    // The qualified name selects the GridParams conversion, even if Domain has one of its own.
    _domain->GridParams::localToWorld(world);
    out.addPoint(world.get_abscissa(), world.get_ordinate(), p->getZ(), noValue);
  }
  return true;
}

bool Network::getErodibilityMapFromCenterline(GridReal& out, double coefficient, double factorX,
                                              double factorY) const {
  if (!_ch) return false;
  return _domain->getErodibilityMapFromCenterline(out, *_ch, coefficient, factorX, factorY);
}

// ---------------------------------------------------------------- traces

void Network::logAction(const std::string& text) const {
  traceMessage(_tracer, QX_LEVEL_INFO, "Iteration " << _iteration << " : " << text);
}

// The points are dereferenced, so the list must be printed while they still belong to a live
// channel. Entries come out in the order given, without sorting.
void Network::printMaxima(const std::vector<std::pair<double, ChannelPoint*>>& list,
                          const std::string& title) const {
  traceMessage(_tracer, QX_LEVEL_LISTING, title);
  for (const auto& [value, point] : list) {
    traceMessage(_tracer, QX_LEVEL_LISTING,
                 "  max=" << value << " <=> {" << point->getX() << ", " << point->getY() << "}");
  }
}
