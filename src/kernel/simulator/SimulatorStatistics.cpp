// The simulator's reports: forecasts from the parameters, measures of the block and the
// current channel, the records of the statistics files and the wells' conditioning settings.
// Every keyword is read again at each call, so that a change between two calls shows at once.

#include <array>
#include <cstdint>
#include <locale>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <string>

#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterCodes.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/simulator/Simulator.h"
#include "kernel/wells/Well.h"

namespace {

// Below this an overbank period or thickness means no overbank deposit.
constexpr double kNoOverbank = 1e-6;

// The keywords the relations take, read once per call.
struct Inputs {
  // M is a multiple of the width, not a length: callers pass in.M * in.W. D is the maximum depth,
  // so relations written for a mean depth get it through meanDepthFromMaxDepth.
  double W, D, L, S, E, T, M;

  explicit Inputs(const Parameters& p)
      : W(p.getReal(ondal::key::CHNL_WIDTH)),
        D(p.getReal(ondal::key::CHNL_MAX_DEPTH)),
        L(p.getReal(ondal::key::CHNL_WAVELENGTH)),
        S(p.getReal(ondal::key::DOMAIN_SLOPE)),
        E(p.getReal(ondal::key::EROD_COEF)),
        T(p.getReal(ondal::key::AG_EXP_DEC_THICK)),
        M(p.getReal(ondal::key::CHNL_MARGIN)) {}
};

// The block's lengths along x and y.
double lengthX(const Parameters& p) {
  // The cell count times the cell size: 200 cells of 10 give 2000.
  return static_cast<double>(p.getInt(ondal::key::DOMAIN_NX)) * p.getReal(ondal::key::DOMAIN_DX);
}
double lengthY(const Parameters& p) {
  return static_cast<double>(p.getInt(ondal::key::DOMAIN_NY)) * p.getReal(ondal::key::DOMAIN_DY);
}

// The grid direction goes first and the flow direction second; swapping the two would change the
// angle handed to the extent and aggradation relations.
double flowAngle(const Parameters& p, const MeanderCalculator& c) {
  return c.flowAngleRadians(p.getReal(ondal::key::DOMAIN_GRID_DIR),
                            p.getReal(ondal::key::CHNL_FLW_DIR));
}

// The forecast velocity of the mean depth h: 1e30 selects the calculator's sinuosity.
double forecastVelocity(const MeanderCalculator& c, const Inputs& in, double h) {
  // The depth enters twice, directly and through the friction coefficient, so both must use the
  // same h. Callers convert D to a mean depth before they call.
  return c.flowVelocity(h, c.frictionCoefficient(h, in.L), in.S, QX_UNDEF_REAL);
}

// The block's extent across the flow, margins included.
double apparentDiameter(const Parameters& p, const MeanderCalculator& c, const Inputs& in) {
  // The margin is passed twice, once for each side. With M = 2 and W = 100, each side gets 200.
  const double a = flowAngle(p, c);
  return c.apparentDiameterExtended(lengthX(p), lengthY(p), a, in.M * in.W, in.M * in.W);
}

// A sand forecast of the calculator; all sand without overbank deposits.
using SandRelation = double (MeanderCalculator::*)(double, double, double, double, double, double,
                                                   double, double) const;
// The relation comes as a pointer to a member function, so that both sand forecasts share one
// guard and one argument order. A relation added later must take its eight arguments in that same
// order.
double sandForecast(const MeanderCalculator& c, const Parameters& p, double th, double pe,
                    SandRelation relation) {
  // Written as !(x > limit) rather than x <= limit so that a NaN also ends here, since every
  // comparison with NaN is false. A period or thickness of 0 from the overbank getters takes this
  // exit too.
  if (!(pe > kNoOverbank) || !(th > kNoOverbank)) return 1.0;
  const Inputs in(p);
  return (c.*relation)(in.W, c.meanDepthFromMaxDepth(in.D), in.T, th, pe, in.E, in.S, in.L);
}

// The facies families of the full statistics row, in its column order.
constexpr std::array<std::uint8_t, 12> kRowFamilies = {
    QX_FACIES_CL, QX_FACIES_SP, QX_FACIES_CSI, QX_FACIES_CCH, QX_FACIES_CSII, QX_FACIES_LV,
    QX_FACIES_OB, QX_FACIES_MP, QX_FACIES_HP,  QX_FACIES_WL,  QX_FACIES_DR,   QX_FACIES_PL};

// One bit per family in the mask that getWholeVolumes takes. The code must stay below 32, the
// width of the mask, or the shift is undefined.
std::uint32_t familyBit(std::uint8_t family) {
  return 1U << family;
}

// The user's locale when asked and the environment names a valid one; the classic one
// otherwise, so that a file always reads back.
std::locale numberLocale(bool userLocale) {
  if (!userLocale) return std::locale::classic();
  try {
    // An empty name asks for the locale set in the environment. The constructor throws
    // std::runtime_error when that names none the system has, hence the fallback.
    return std::locale("");
  } catch (const std::runtime_error&) {
    return std::locale::classic();
  }
}

// Values joined by ';' in the stream's default form.
class Row {
 public:
  // The locale is set before the first value goes in, since it acts only on what is written
  // afterwards. The default form keeps six significant digits: 1234567.0 becomes 1.23457e+06 in
  // the classic locale.
  explicit Row(const std::locale& locale) { _s.imbue(locale); }
  template <class T>
  Row& operator<<(const T& value) {
    // The separator goes before each value but the first, so a row never ends with one: 1 then 2.5
    // gives "1;2.5".
    if (!_first) _s << ';';
    _first = false;
    _s << value;
    return *this;
  }
  std::string str() const { return _s.str(); }

 private:
  std::ostringstream _s;
  bool _first = true;
};

}  // namespace

// ---------------------------------------------------------------- overbank law

double Simulator::getOverbankThicknessMean() const {
  // The distribution code picks which keywords count, and those of the other laws are ignored.
  const Parameters& p = *_parameters;
  switch (p.getInt(ondal::key::AG_OB_DIST)) {
    case 0:
      return p.getReal(ondal::key::AG_OB_CONST);
    case 1:
      // The mean of a uniform law is its midpoint: bounds 0.2 and 0.6 give 0.4.
      return (p.getReal(ondal::key::AG_OB_MIN) + p.getReal(ondal::key::AG_OB_MAX)) * 0.5;
    case 2:
      return p.getReal(ondal::key::AG_OB_NORM_MEAN);
    case 3:
      return p.getReal(ondal::key::AG_OB_LOGNORM_MEAN);
    default:
      // An unknown code gives no thickness, which the forecasts then read as no overbank deposit.
      return 0.0;
  }
}

double Simulator::getOverbankPeriod() const {
  const Parameters& p = *_parameters;
  // The frequency keywords count only under overbank aggradation. For another type the period is 0
  // whatever they hold, and this turns the overbank part of the forecasts off.
  if (ondal::aggradationType(p) != ondal::AggradationType::OverbankFlow) return 0.0;
  switch (p.getInt(ondal::key::AG_OB_FREQ)) {
    case 1:
      return static_cast<double>(p.getInt(ondal::key::AG_OB_PERIOD));
    case 2:
      return static_cast<double>(p.getInt(ondal::key::AG_OB_POISSON));
    default:
      return 0.0;
  }
}

// ---------------------------------------------------------------- forecasts

double Simulator::forecastNetToGross() const {
  return sandForecast(*_calculator, *_parameters, getOverbankThicknessMean(), getOverbankPeriod(),
                      &MeanderCalculator::forecastSandProportion);
}

double Simulator::forecastPointBarProportion() const {
  return sandForecast(*_calculator, *_parameters, getOverbankThicknessMean(), getOverbankPeriod(),
                      &MeanderCalculator::forecastPointBarProportion);
}

double Simulator::forecastAggRate() const {
  const double th = getOverbankThicknessMean();
  const double pe = getOverbankPeriod();
  // The same test as in sandForecast, but the answer is 0: without overbank deposits the forecast
  // is all sand and no aggradation.
  if (!(pe > kNoOverbank) || !(th > kNoOverbank)) return 0.0;
  const Parameters& p = *_parameters;
  const Inputs in(p);
  const double a = flowAngle(p, *_calculator);
  return _calculator->forecastAggradationRate(in.W, lengthX(p), lengthY(p), a, in.M * in.W,
                                              in.M * in.W, in.T, th, pe);
}

double Simulator::forecastMigRate() const {
  const Inputs in(*_parameters);
  return _calculator->forecastMigrationRate(in.W, in.D, in.E, in.S, in.L, QX_UNDEF_REAL);
}

double Simulator::forecastMeanderMeasure() const {
  const Inputs in(*_parameters);
  // The velocity is that of the mean depth, as in getStatistics and buildStatisticsRow, so this
  // result matches the forecast perturbation column of the row.
  const double U = forecastVelocity(*_calculator, in, _calculator->meanDepthFromMaxDepth(in.D));
  return _calculator->meanVelocityPerturbation(in.W, in.L, U);
}

// ---------------------------------------------------------------- measures

double Simulator::getNetToGross() const {
  if (!isReady(true)) return 0.0;
  return _domain->getWholeVolumes(familyBit(QX_FACIES_PB)).proportion(QX_FACIES_PB);
}

double Simulator::getPointBarAndLagProportion() const {
  if (!isReady(true)) return 0.0;
  // Both families are asked in one mask, so the two proportions come from the same set of volumes.
  const Domain::WholeVolumes v =
      _domain->getWholeVolumes(familyBit(QX_FACIES_PB) | familyBit(QX_FACIES_CL));
  return v.proportion(QX_FACIES_PB) + v.proportion(QX_FACIES_CL);
}

double Simulator::getAggRate() const {
  if (!isReady(true)) return 0.0;
  // A mask of 0 asks for no family, as only the total deposit is needed.
  const double v = _domain->getWholeVolumes(0).deposit;
  const std::uint32_t n = _network->getIteration();
  // The rate is per iteration: a deposit of 12 after 4 iterations gives 3. At iteration 0 the
  // deposit is returned undivided, which avoids a division by zero.
  return n > 0 ? v / static_cast<double>(n) : v;
}

double Simulator::getMigRate() {
  if (!isReady(true)) return 0.0;
  Channel* channel = _network->getChannel();
  return channel != nullptr ? channel->getMeanVelocityPerturbation() : 0.0;
}

double Simulator::getYearlyMigRate() {
  // While empty the rate is 0 (warned once, by getMigRate).
  return _calculator->yearsToSeconds(_parameters->getReal(ondal::key::EROD_COEF)) * getMigRate();
}

double Simulator::getSinuosity() const {
  // An unready simulator and a missing channel both end as a null pointer, so one test covers the
  // two. The answer is then -1, which the other shape measures below also use for "no value".
  const Channel* channel = isReady(false) ? _network->getChannel() : nullptr;
  return channel != nullptr ? channel->getMeanderSinuosity() : -1.0;
}

double Simulator::getTortuosity() const {
  const Channel* channel = isReady(false) ? _network->getChannel() : nullptr;
  return channel != nullptr ? channel->getTortuosity(true, _domain.get()) : -1.0;
}

double Simulator::getWavelength() const {
  const Channel* channel = isReady(false) ? _network->getChannel() : nullptr;
  return channel != nullptr ? channel->getWavelength() : -1.0;
}

double Simulator::getAmplitude() const {
  const Channel* channel = isReady(false) ? _network->getChannel() : nullptr;
  return channel != nullptr ? channel->getAmplitude() : -1.0;
}

int Simulator::sinuosityIndex() const {
  // A computed index is even, so the odd -1 cannot be mistaken for one.
  if (!isReady(true)) return -1;
  const Channel* channel = _network->getChannel();
  if (channel == nullptr) return -1;
  const bool deepWater = _parameters->isTurbidite() || _parameters->isLobe();
  // The bounds of the amplitude to wavelength ratio between which the index is scaled: 0 at the
  // lower bound, negative below it. Their gap is also the divisor further down, so the two must
  // differ.
  const double lower = deepWater ? 0.25 : 0.15;
  const double upper = deepWater ? 0.35 : 0.4;
  // In deep water, an amplitude of 31.6 for a wavelength of 100 gives r = 0.316. Then (0.316 -
  // 0.25) * 100 = 6.6 is cut to 6, 6 / 0.1 gives 60 and the index is 120.
  const double r = channel->getAmplitude() / channel->getWavelength();
  // Both truncations go toward zero, the first before the division: the index is even. A
  // wavelength near 0 saturates at the int range.
  const int t = ondal::saturateToInt((r - lower) * 100.0);
  const int u = ondal::saturateToInt(static_cast<double>(t) / (upper - lower));
  return ondal::saturateToInt(2.0 * static_cast<double>(u));
}

int Simulator::getSinuosityIndex() const {
  return sinuosityIndex();
}

int Simulator::getMeanSinuosityIndex() const {
  // A current channel is required even though the mean is taken over the stored indices.
  if (!isReady(true) || _network->getChannel() == nullptr) return -1;
  if (_sinuosityIndices.empty()) return -1;
  // The start value 0.0 makes the sum a double. With a plain 0 it would be an int, which indices
  // saturated at the int range could overflow.
  const double sum = std::accumulate(_sinuosityIndices.begin(), _sinuosityIndices.end(), 0.0);
  // Rounded to the nearest, so unlike a single index the mean may be odd: 4 and 6 give 5.
  return ondal::roundSaturate(sum / static_cast<double>(_sinuosityIndices.size()));
}

int Simulator::getNbCutoffs() const {
  return isReady(false) ? _network->getNbCutoffs() : 0;
}

int Simulator::getMeanCutoffsPerAvulsion() const {
  if (!isReady(false)) return 0;
  const int avulsions = _network->getNbAvulsions();
  // Before the first avulsion there is nothing to divide by, and -1 tells this apart from a true
  // mean of 0.
  if (avulsions < 1) return -1;
  // Integer division drops the fraction: 7 cutoffs over 2 avulsions give 3.
  return _network->getNbCutoffsSum() / avulsions;
}

// ---------------------------------------------------------------- records

void Simulator::printParameters(const std::string& prefix, bool all) {
  _tracer->print(std::string(tracePrefix(QX_LEVEL_LISTING)) + "Ondal parameters:\n" +
                     _parameters->printSummary(prefix, all) + "\n",
                 QX_LEVEL_LISTING);
}

// The measures come from the public getters, each of which asks the block for its own volumes;
// buildStatisticsRow gathers them in one request instead. An unready simulator gives a default
// record.
SimulatorStatistics Simulator::getStatistics() {
  SimulatorStatistics s;
  if (!isReady(false)) return s;
  const Parameters& p = *_parameters;
  const Inputs in(p);
  const double th = getOverbankThicknessMean();
  const double pe = getOverbankPeriod();
  const double h = _calculator->meanDepthFromMaxDepth(in.D);
  const double U = forecastVelocity(*_calculator, in, h);
  const double A = apparentDiameter(p, *_calculator, in);
  s.iteration = getIteration();
  s.netToGross = getNetToGross();
  s.pointBarAndLagProportion = getPointBarAndLagProportion();
  s.aggradationRate = getAggRate();
  s.yearlyMigrationRate = getYearlyMigRate();
  s.migrationRate = getMigRate();
  s.tortuosity = getTortuosity();
  s.sinuosity = getSinuosity();
  s.amplitude = getAmplitude();
  s.wavelength = getWavelength();
  s.totalSinuosity = s.tortuosity * s.sinuosity;
  // Each observed coefficient sets a measured value against the current parameters, so it changes
  // when a keyword is edited even if the block does not. The measured fields above must be filled
  // first.
  s.observedKob = _calculator->observedKob(s.aggradationRate, A, in.W, in.T, th, pe);
  s.observedKmig = _calculator->observedKmig(s.netToGross, in.W, h, U, in.L, in.E, in.T, th, pe);
  s.observedKvp = _calculator->observedKvp(s.migrationRate, in.W, U, in.L);
  return s;
}

CutoffRecord Simulator::getLastCutoff() const {
  // A default record stands for "no cutoff", so the network is asked for one only when its count
  // is positive.
  if (!isReady(false) || _network->getNbCutoffs() <= 0) return CutoffRecord();
  return _network->getFirstCutoff();
}

// An empty string means there is no row to write, and dumpTraces tests for it. Otherwise the row
// has 38 columns, or 50 when the tracer asks for all the proportions.
std::string Simulator::buildStatisticsRow(bool userLocale) {
  if (getIteration() == 0 || !isReady(true)) return std::string();
  const Parameters& p = *_parameters;
  const MeanderCalculator& c = *_calculator;
  const Inputs in(p);
  const std::uint32_t n = _network->getIteration();
  const double th = getOverbankThicknessMean();
  const double pe = getOverbankPeriod();
  const double h = c.meanDepthFromMaxDepth(in.D);
  const double U = forecastVelocity(c, in, h);
  const double A = apparentDiameter(p, c, in);

  // The family proportions take V before the rate divides it; one walk of the block gives
  // the volumes of every family the row shows.
  const bool allProportions = _tracer->isStatsAllProportions();
  // The point bar is always asked, as its columns are in both forms of the row. The other families
  // are added only for the full form.
  std::uint32_t asked = familyBit(QX_FACIES_PB);
  if (allProportions) {
    for (std::uint8_t f : kRowFamilies) asked |= familyBit(f);
  }
  const Domain::WholeVolumes volumes = _domain->getWholeVolumes(asked);
  const double V = volumes.deposit;
  const auto proportion = [&volumes, V](std::uint8_t family) {
    // An empty deposit gives 0 for each family rather than the NaN of 0 / 0.
    return V > 0.0 ? volumes.family[family] / V : 0.0;
  };
  std::array<double, kRowFamilies.size()> families{};
  if (allProportions) {
    for (std::size_t k = 0; k < kRowFamilies.size(); ++k) families[k] = proportion(kRowFamilies[k]);
  }
  const double pb = proportion(QX_FACIES_PB);
  // Index 0 is QX_FACIES_CL, the first entry of kRowFamilies, so that entry must stay first.
  const double lag = allProportions ? families[0] : 0.0;
  // No test on n is made here, unlike in getAggRate: the return at iteration 0 above is what
  // guards this division.
  const double R = V / static_cast<double>(n);

  Channel* channel = _network->getChannel();
  // Without a channel, its velocity and depth columns fall back on the forecast velocity and the
  // depth keyword, and the perturbation is 0.
  double vp = 0.0, Uc = U, Dc = in.D, dmin = in.D, dmax = in.D;
  if (channel != nullptr) {
    vp = channel->getMeanVelocityPerturbation();
    Uc = channel->getVelocity();
    // The channel holds a mean depth. It is turned into a maximum depth so that it compares with
    // in.D, written in the next column.
    Dc = c.maxDepthFromMeanDepth(channel->getDepth());
    // Both ends of the range come back through the arguments, replacing the defaults set above.
    channel->getMaxDepthRange(dmin, dmax);
  }
  const double tortuosity = getTortuosity();
  const double sinuosity = getSinuosity();
  const double amplitude = getAmplitude();
  const double wavelength = getWavelength();

  Row row(numberLocale(userLocale));
  // The order of these insertions is the column order of the file, so a value added in the middle
  // shifts all those after it. These are the first 14 columns.
  row << n << c.abstractTimeFactor(in.W, in.L, in.S, in.E) * static_cast<double>(n)
      << volumes.minBottom << static_cast<double>(_network->getNbCutoffsSinceAvulsion())
      << static_cast<double>(_network->getNbChuteCutoffs())
      << static_cast<double>(_network->getNbAvulsions()) << tortuosity * sinuosity << tortuosity
      << amplitude << amplitude / in.L << amplitude / wavelength << sinuosityIndex() << dmin
      << dmax;
  if (allProportions) {
    // These 12 columns are fractions, while the sand columns that follow are percentages: 0.35 is
    // written here as 0.35 and there as 35.
    for (double f : families) row << f;
  }
  // The last 24 columns mostly set a measured value beside its forecast, for example the observed
  // coefficients beside the predicted ones. The rate R uses the whole deposit, not the point bar
  // alone.
  row << 100.0 * pb << 100.0 * forecastPointBarProportion() << 100.0 * (pb + lag)
      << 100.0 * forecastNetToGross() << R << forecastAggRate() << sinuosity
      << c.predictedSinuosity(true) << c.observedKob(R, A, in.W, in.T, th, pe) << c.predictedKob()
      << c.observedKmig(pb, in.W, h, U, in.L, in.E, in.T, th, pe) << c.predictedKmig()
      << c.observedKvp(vp, in.W, U, in.L) << c.predictedKvp() << Dc << in.D << wavelength << in.L
      << Uc << U << vp << c.meanVelocityPerturbation(in.W, in.L, U) << c.yearsToSeconds(in.E) * vp
      << forecastMigRate();
  return row.str();
}

// Gives one line of 11 fields per channel point, from the first point to the last, or an empty
// string when there is nothing to trace.
std::string Simulator::centerlineTrace() const {
  if (getIteration() == 0 || !isReady(true)) return std::string();
  const Channel* channel = _network->getChannel();
  if (channel == nullptr) return std::string();
  const int n = getIteration();
  std::ostringstream s;
  s.imbue(std::locale::classic());
  for (const ChannelPoint* q = channel->getFirst(); q != nullptr; q = q->getNext()) {
    // The line break goes before each point but the first, so the text does not end with one.
    if (q != channel->getFirst()) s << '\n';
    // The iteration opens every line, which keeps the points of successive traces apart once they
    // share a file.
    s << n << ';' << q->getDistPrev() << ';' << q->getCurvilinearAbscissa() << ';' << q->getX()
      << ';' << q->getY() << ';' << q->getZ() << ';' << q->getCurvature() << ';'
      << q->getVelocityPerturbation() << ';' << q->getVelocity() << ';' << q->getFlowMeanDepth()
      << ';' << q->getTrueElevation(*_domain, true, false);
  }
  return s.str();
}

void Simulator::dumpTraces() {
  // False asks for the classic locale, so the decimal point in the file does not depend on the
  // user's settings.
  const std::string row = buildStatisticsRow(false);
  if (!row.empty()) _tracer->writeStats(row);
  // The option is tested before the trace is built, which spares the walk along the channel when
  // it is off. The trace does not depend on whether a row was written.
  if (_tracer->isCenterlineStatsOn()) {
    const std::string trace = centerlineTrace();
    if (!trace.empty()) _tracer->writeCenterlineStats(trace);
  }
}

// ---------------------------------------------------------------- wells

void Simulator::updateWellConditioningSettings() {
  // The domain must exist, because the settings take the cosine and sine of the flow direction
  // from it.
  QX_CHECK(_domain != nullptr);
  const WellConditioningSettings settings = WellConditioningSettings::fromParameters(
      *_parameters, _domain->getFlowCosine(), _domain->getFlowSine());
  // The settings are built once and given to every well, so all share the same values. A later
  // change of keyword reaches the wells through this method only when it is called again.
  for (auto& entry : _wells) entry.second->setConditioningSettings(settings);
}
