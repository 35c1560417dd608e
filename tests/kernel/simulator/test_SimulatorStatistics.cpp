/*
 * Checks the figures a simulator reports about its run: forecasts drawn from the parameters,
 * measures taken on the block and the channel, the ';'-separated row and centerline trace built
 * from them, and the settings handed to wells. The fixture holds a simulator that is not yet
 * initialised; a test sets parameters, calls initialise() where it needs a block or a network,
 * deposits layers or installs a channel, sets the iteration and then reads the results.
 * PinnedChannel fixes the channel's measures and FluvialRelations recomputes the forecast
 * quantities, so expected values do not come from the simulator itself. Captured messages are part
 * of the result: they separate the calls that must stay quiet from those that must warn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/foundations/StateText.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/SimulatorTestAccess.h"
#include "support/TestChannel.h"
#include "support/TestSupport.h"
#include "support/TestWell.h"

using testing_support::capturedRecords;
using testing_support::clearCapturedMessages;
using A = SimulatorTestAccess;
using Records = std::vector<std::pair<std::string, int>>;

namespace {

// The whole text of the warning, prefix and newline included, because the captured records are
// compared for exact equality. It arrives paired with level 3.
const std::string kNotReady = "#  WARNING  # : Simulator not ready (call init method first)\n";

// A channel whose shape and flow measures are pinned, so that what the simulator derives
// from them can be computed by hand. Its points are spaced 100 m along x at y = 0.
class PinnedChannel : public Channel {
 public:
  // straight() is static, so it can build the points before the base class exists. The fields
  // below get their values only after the base constructor has returned.
  PinnedChannel(MeanderCalculator* calculator, int nbPoints)
      : Channel(calculator, straight(nbPoints)) {}

  // The getters return public fields, so a test can change a measure through the reference it kept
  // after the network took the channel. The fields need not agree with the straight line of
  // points: a sinuosity of 1.25 and a tortuosity of 1.5 give a total sinuosity of 1.25 * 1.5 =
  // 1.875.
  double getMeanderSinuosity() const override { return sinuosity; }
  // Both arguments are ignored, so the value is the same with or without a domain to restrict the
  // measure.
  double getTortuosity(bool, const iDomain*) const override { return tortuosity; }
  double getWavelength() const override { return wavelength; }
  double getAmplitude() const override { return amplitude; }
  double getMeanVelocityPerturbation() const override { return perturbation; }
  double getVelocity() const override { return velocity; }
  double getDepth() const override { return depth; }

  double sinuosity = 1.25;
  double tortuosity = 1.5;
  double wavelength = 400.0;
  double amplitude = 110.0;
  double perturbation = 0.25;
  double velocity = 1.2;
  double depth = 2.0;

 private:
  static std::vector<Point3D> straight(int n) {
    std::vector<Point3D> v;
    for (int k = 0; k < n; ++k) v.emplace_back(100.0 * k, 0.0, 0.0);
    return v;
  }
};

// The fields of a ';'-separated line.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream s(line);
  while (std::getline(s, field, ';')) out.push_back(field);
  // getline drops an empty last field: "a;b;" yields only "a" and "b". The missing one is added
  // back here so that field counts match the header's; an empty line still gives no field.
  if (!line.empty() && line.back() == ';') out.emplace_back();
  return out;
}

// Row values by their header's column names.
std::map<std::string, std::string> byColumn(const std::string& header, const std::string& row) {
  const std::vector<std::string> names = fields(header);
  const std::vector<std::string> values = fields(row);
  // A mismatch is reported but does not stop the function, hence the double bound in the loop
  // below: the columns that both lines have are still paired.
  EXPECT_EQ(names.size(), values.size());
  std::map<std::string, std::string> out;
  for (std::size_t k = 0; k < names.size() && k < values.size(); ++k) out[names[k]] = values[k];
  return out;
}

// Reads a number with a decimal point whatever the global locale is. The text must be consumed to
// its end, so "1.5x", "0,5" and an empty string all fail the calling test.
double real(const std::string& text) {
  std::istringstream s(text);
  s.imbue(std::locale::classic());
  double v = 0.0;
  s >> v;
  EXPECT_TRUE(s && s.eof()) << text;
  return v;
}

// The tolerance scales with the expected value, so tiny rates and large coefficients are held to
// the same twelve digits. An expected value of 0 would leave no tolerance at all.
void expectRelative(double actual, double expected) {
  EXPECT_NEAR(actual, expected, 1e-12 * std::abs(expected)) << expected;
}

// A simulator on a 20 x 20 block of 10 m cells, every message captured.
struct StatisticsTest : ::testing::Test {
  // Leaves the simulator uninitialised on purpose: some tests look at its answers before init, and
  // the grid size has to be set before init builds the block. The callback and the level come
  // first so that later messages are captured, and the final clear drops any that the setup itself
  // caused.
  StatisticsTest() {
    tracer().setMessageCallback(testing_support::captureMessage);
    tracer().setLevel(QX_LEVEL_LISTING);
    params().setInt(ondal::key::DOMAIN_NX, 20);
    params().setInt(ondal::key::DOMAIN_NY, 20);
    clearCapturedMessages();
  }
  Parameters& params() { return A::parameters(sim); }
  Tracer& tracer() { return A::tracer(sim); }
  // Dereferences what the simulator holds, as domain() does below; the tests use both only after
  // initialise().
  Network& network() { return *A::network(sim); }
  Domain& domain() { return *A::domain(sim); }

  void initialise() {
    // A failed ASSERT leaves this helper only, not the test that called it. The clear afterwards
    // keeps the messages of init out of the checks for silence.
    ASSERT_EQ(sim.init(false), QX_SIM_OK);
    clearCapturedMessages();
  }
  // A pinned channel of n points as the current one; the points' mean depths 1.8 m, then
  // 2.2 m, then 2 m.
  PinnedChannel& pinChannel(int n = 5) {
    auto channel = std::make_unique<PinnedChannel>(sim.getMeanderCalculator(), n);
    // The reference is taken before the channel moves into the network, which then owns it. It is
    // valid until the network's channel is replaced.
    PinnedChannel& c = *channel;
    int k = 0;
    for (ChannelPoint* p = c.getFirst(); p != nullptr; p = p->getNext(), ++k)
      p->setLocalMeanDepth(k == 0 ? 1.8 : k == 1 ? 2.2 : 2.0);
    network().setChannel(std::move(channel));
    return c;
  }
  // The false asks for the form written to files, with a decimal point; true asks for the user's
  // locale.
  std::string row() { return A::buildStatisticsRow(sim, false); }
  // 2 m of point bar, 0.5 m of lag and 1.5 m of overbank on every column.
  void depositLayers() {
    // The three layers make 4 m, so the proportions are 2 / 4 = 0.5 of point bar, 0.5 / 4 = 0.125
    // of lag and 1.5 / 4 = 0.375 of overbank. At iteration 8 the aggradation is 4 / 8 = 0.5 m per
    // iteration.
    domain().depositLayer(2.0, Facies(QX_FACIES_PB), 1);
    domain().depositLayer(0.5, Facies(QX_FACIES_CL), 1);
    domain().depositLayer(1.5, Facies(QX_FACIES_OB), 1);
  }

  Simulator sim;
};

// The fluvial relations written from their definitions: scour factor 7, no imposed friction.
struct FluvialRelations {
  // The first six are read from the parameters when the object is built, so a test must set its
  // parameters beforehand. The other four are derived in order, since Cf needs h, U needs Cf and
  // vp needs U.
  double W, D, L, S, E, T, h, Cf, U, vp;
  explicit FluvialRelations(const Parameters& p)
      : W(p.getReal(ondal::key::CHNL_WIDTH)),
        D(p.getReal(ondal::key::CHNL_MAX_DEPTH)),
        L(p.getReal(ondal::key::CHNL_WAVELENGTH)),
        S(p.getReal(ondal::key::DOMAIN_SLOPE)),
        E(p.getReal(ondal::key::EROD_COEF)),
        T(p.getReal(ondal::key::AG_EXP_DEC_THICK)) {
    const double pi = std::acos(-1.0);
    h = D * 2.0 / 3.0;
    // Rounded to four decimals before it is used: with the defaults 0.01582 becomes 0.0158. U is
    // computed from the rounded value, so leaving the rounding out would shift every later figure
    // well beyond the 1e-12 tolerance.
    Cf = std::round(2.0 * pi * h / (L * std::sqrt(4.0 * std::sqrt(7.0 / 2.0 + 1.0) - 4.0)) * 1e4) /
         1e4;
    U = std::sqrt(9.81 * h * (S / 1.5) / Cf);
    // Rounded to three decimals: with the defaults 0.87 * 7^0.75 * 30 * 0.909862 / 375 = 0.2725
    // becomes 0.273. The net-to-gross and migration forecasts are checked against this rounded
    // value.
    vp = std::round(0.87 * std::pow(7.0, 0.75) * W * U / L * 1e3) / 1e3;
  }
};

}  // namespace

// ---------------------------------------------------------------- forecasts

TEST_F(StatisticsTest, OverbankForecastsFollowTheRelationsOfTheOverbankLaw) {
  // Type 2 with frequency 1 takes its period from AG_OB_PERIOD, and distribution 1 takes the
  // middle of the minimum and the maximum as mean thickness: (0.05 + 0.25) / 2 = 0.15. There is no
  // init in this test, yet the forecasts must answer and send no message.
  params().setInt(ondal::key::AG_TYPE, 2);
  params().setInt(ondal::key::AG_OB_FREQ, 1);
  params().setInt(ondal::key::AG_OB_DIST, 1);
  params().setInt(ondal::key::AG_OB_PERIOD, 40);
  params().setReal(ondal::key::AG_OB_MIN, 0.05);
  params().setReal(ondal::key::AG_OB_MAX, 0.25);
  params().setReal(ondal::key::CHNL_FLW_DIR, 60.0);
  const double pe = 40.0;
  const double th = (0.05 + 0.25) * 0.5;
  EXPECT_EQ(A::overbankPeriod(sim), pe);
  EXPECT_EQ(A::overbankThicknessMean(sim), th);

  const FluvialRelations r(params());
  const double yearly = r.E * 3.15576e7;
  // Weighs the sand laid down by migration against the overbank deposited meanwhile. With the
  // defaults and 0.15 m every 40 iterations the exponent is about -0.237, which gives a
  // net-to-gross near 0.21. Thinner or rarer overbank brings it closer to 1.
  const double ntg = 1.0 - std::exp(-0.75 * r.h * r.vp * yearly / ((0.6 * r.T + r.W) * th / pe));
  // The short value of pi matters: a full-precision one would move the diameter by more than 1e-10
  // of its value, which the 1e-12 tolerance rejects. Inside Cf the precision of pi is lost in the
  // rounding.
  const double a = (90.0 - 60.0 - 0.0) * 3.14159265 / 180.0;
  const double margin = 12.0 * r.W;
  // The width of the block, widened by the margin on both sides, as seen across the flow. Each
  // side is 200 + 2 * 360 = 920, and the 30 degree angle makes it 920 * (0.5 + 0.866), about 1257.
  const double diameter = (20 * 10.0 + 2 * margin) * std::abs(std::sin(a)) +
                          (20 * 10.0 + 2 * margin) * std::abs(std::cos(a));
  expectRelative(sim.forecastNetToGross(), ntg);
  EXPECT_EQ(A::forecastPointBarProportion(sim), sim.forecastNetToGross());
  expectRelative(sim.forecastAggRate(), (0.6 * r.T + r.W) * 1.5 * th / pe / diameter);
  expectRelative(sim.forecastMigRate(), r.vp * yearly);
  expectRelative(sim.forecastMeanderMeasure(), r.vp);
  EXPECT_TRUE(capturedRecords().empty());

  // Draping has no overbank period: all sand, no aggradation; the migration stays.
  params().setInt(ondal::key::AG_TYPE, 1);
  EXPECT_EQ(A::overbankPeriod(sim), 0.0);
  EXPECT_EQ(sim.forecastNetToGross(), 1.0);
  EXPECT_EQ(A::forecastPointBarProportion(sim), 1.0);
  EXPECT_EQ(sim.forecastAggRate(), 0.0);
  expectRelative(sim.forecastMigRate(), r.vp * yearly);
}

TEST_F(StatisticsTest, TheOverbankLawGivesItsMeanAndItsPeriod) {
  params().setReal(ondal::key::AG_OB_CONST, 0.2);
  params().setReal(ondal::key::AG_OB_NORM_MEAN, 0.3);
  params().setReal(ondal::key::AG_OB_LOGNORM_MEAN, 0.4);
  // Distributions 0 to 3 each read their own parameters; numbers outside that range give 0.
  // Minimum and maximum are not set here, so the second case also checks their defaults, 0.07 and
  // 0.13.
  const std::vector<std::pair<int, double>> means = {
      {0, 0.2}, {1, (0.07 + 0.13) * 0.5}, {2, 0.3}, {3, 0.4}, {4, 0.0}, {-1, 0.0}};
  for (const auto& [law, mean] : means) {
    params().setInt(ondal::key::AG_OB_DIST, law);
    EXPECT_EQ(A::overbankThicknessMean(sim), mean) << law;
  }
  params().setInt(ondal::key::AG_OB_PERIOD, 30);
  params().setInt(ondal::key::AG_OB_POISSON, 50);
  struct Case {
    int type, frequency;
    double period;
  };
  // Only type 2 has a period, and only with frequency 1 (AG_OB_PERIOD, 30) or 2 (AG_OB_POISSON,
  // 50). The other types give 0 even with a valid frequency, and both parameters are set so that a
  // wrong branch would show.
  for (const Case& c : {Case{2, 1, 30}, Case{2, 2, 50}, Case{2, 0, 0}, Case{2, 3, 0}, Case{0, 1, 0},
                        Case{1, 2, 0}, Case{3, 1, 0}, Case{4, 2, 0}}) {
    params().setInt(ondal::key::AG_TYPE, c.type);
    params().setInt(ondal::key::AG_OB_FREQ, c.frequency);
    EXPECT_EQ(A::overbankPeriod(sim), c.period) << c.type << " " << c.frequency;
  }
  // Without a thickness there is no deposit either.
  params().setInt(ondal::key::AG_TYPE, 2);
  params().setInt(ondal::key::AG_OB_DIST, 4);
  EXPECT_EQ(sim.forecastNetToGross(), 1.0);
  EXPECT_EQ(sim.forecastAggRate(), 0.0);
}

// ---------------------------------------------------------------- index and counters

TEST_F(StatisticsTest, TheSandBodyExtensionIndexGradesTheAmplitudeAgainstTheWavelength) {
  initialise();
  PinnedChannel& c = pinChannel();
  struct Case {
    const char* type;
    double amplitude, wavelength;
    int index;
  };
  // The ratio of amplitude to wavelength, less a threshold of 0.15 for fluvial or 0.25 for
  // turbidite, is turned into whole percents by truncation, then divided by 0.25 or 0.1, truncated
  // again and doubled. For a fluvial 275 / 1000: 12.5 becomes 12, 12 / 0.25 = 48, index 96. Since
  // the subtraction is in floating point, an exact-looking 10 can come out as 9.
  const Case cases[] = {
      {"Fluvial", 275, 1000, 96},     // 2 trunc(12 / 0.25)
      {"Turbidite", 275, 1000, 40},   // 2 trunc(2 / 0.1)
      {"Turbidite", 350, 1000, 180},  // (0.35 - 0.25) 100 truncates to 9
      {"Fluvial", 150, 1000, 0},      // at the lower threshold
      {"Fluvial", 100, 1000, -32},    // below it: (0.1 - 0.15) 100 truncates to -4
      {"Fluvial", 400, 1000, 200},
      {"Fluvial", 1, 1e-300, INT_MAX},  // a wavelength near 0 saturates
      {"Fluvial", -1, 1e-300, INT_MIN},
  };
  for (const Case& k : cases) {
    // The type is read again at each call, so one initialised simulator serves both kinds.
    params().setString(ondal::key::SIM_TYPE, k.type);
    c.amplitude = k.amplitude;
    c.wavelength = k.wavelength;
    EXPECT_EQ(sim.getSinuosityIndex(), k.index) << k.type << " " << k.amplitude;
  }
  EXPECT_TRUE(capturedRecords().empty());
}

TEST_F(StatisticsTest, TheMeanIndexRoundsHalfAwayFromZero) {
  initialise();
  EXPECT_EQ(sim.getMeanSinuosityIndex(), -1);  // no channel
  pinChannel();
  EXPECT_EQ(sim.getMeanSinuosityIndex(), -1);  // no sample
  // The sums are chosen around the rounding: 1.5 goes to 2 and -1.5 to -2, while 10 / 3 goes down
  // to 3 and -2 / 3 goes to -1. That last mean equals the value returned for "no channel" or "no
  // sample", so -1 alone does not tell them apart.
  const std::vector<std::pair<std::vector<double>, int>> cases = {
      {{96}, 96}, {{1, 2}, 2}, {{-1, -2}, -2}, {{2, 4, 5}, 4}, {{2, 4, 4}, 3}, {{-2, 0, 0}, -1}};
  for (const auto& [samples, mean] : cases) {
    A::sinuosityIndices(sim) = samples;
    EXPECT_EQ(sim.getMeanSinuosityIndex(), mean);
  }
  // The samples of the last case are still stored, so the missing channel alone decides here.
  network().setChannel(nullptr);
  EXPECT_EQ(sim.getMeanSinuosityIndex(), -1);
  EXPECT_TRUE(capturedRecords().empty());
}

TEST_F(StatisticsTest, CutoffCountersAndTheLastCutoff) {
  EXPECT_EQ(sim.getNbCutoffs(), 0);
  EXPECT_EQ(sim.getMeanCutoffsPerAvulsion(), 0);
  initialise();
  EXPECT_EQ(sim.getMeanCutoffsPerAvulsion(), -1);  // before the first avulsion
  // The average is taken from the sum over avulsions and truncated: 7 / 2 gives 3. The separate
  // count of 9 must not enter it.
  network().setNbCutoffsSum(7);
  network().setNbAvulsions(2);
  network().setNbCutoffs(9);
  EXPECT_EQ(sim.getMeanCutoffsPerAvulsion(), 3);
  EXPECT_EQ(sim.getNbCutoffs(), 9);

  CutoffRecord r;
  r.iteration = 120;
  r.abstractTime = 0.5;
  r.sinuosity = 1.7;
  r.meanderSinuosity = 1.4;
  r.tortuosity = 1.2;
  r.wavelength = 380;
  r.amplitude = 95;
  network().setFirstCutoff(r);
  const CutoffRecord got = sim.getLastCutoff();
  EXPECT_EQ(got.iteration, 120u);
  EXPECT_EQ(got.abstractTime, 0.5);
  EXPECT_EQ(got.sinuosity, 1.7);
  EXPECT_EQ(got.meanderSinuosity, 1.4);
  EXPECT_EQ(got.tortuosity, 1.2);
  EXPECT_EQ(got.wavelength, 380);
  EXPECT_EQ(got.amplitude, 95);
  // Without a cutoff the record is all zero.
  network().setNbCutoffs(0);
  EXPECT_EQ(sim.getLastCutoff().iteration, 0u);
  EXPECT_EQ(sim.getLastCutoff().wavelength, 0.0);
  EXPECT_TRUE(capturedRecords().empty());
}

// ---------------------------------------------------------------- before init

TEST_F(StatisticsTest, BeforeInitTheRecordsAreZeroAndTheMeasuresSayNotReady) {
  // The quiet getters have to run first, because the check for an empty record list below covers
  // everything called up to that point.
  const SimulatorStatistics s = sim.getStatistics();
  for (double v :
       {s.netToGross, s.pointBarAndLagProportion, s.aggradationRate, s.yearlyMigrationRate,
        s.migrationRate, s.observedKob, s.observedKmig, s.observedKvp, s.totalSinuosity,
        s.tortuosity, s.sinuosity, s.amplitude, s.wavelength})
    EXPECT_EQ(v, 0.0);
  EXPECT_EQ(s.iteration, 0);
  const CutoffRecord c = sim.getLastCutoff();
  EXPECT_EQ(c.iteration, 0u);
  EXPECT_EQ(
      c.abstractTime + c.sinuosity + c.meanderSinuosity + c.tortuosity + c.wavelength + c.amplitude,
      0.0);
  EXPECT_EQ(sim.getSinuosity(), -1.0);
  EXPECT_EQ(sim.getTortuosity(), -1.0);
  EXPECT_EQ(sim.getWavelength(), -1.0);
  EXPECT_EQ(sim.getAmplitude(), -1.0);
  EXPECT_TRUE(capturedRecords().empty());  // all quiet so far

  // The block's measures and the index warn.
  EXPECT_EQ(sim.getNetToGross(), 0.0);
  EXPECT_EQ(sim.getPointBarAndLagProportion(), 0.0);
  EXPECT_EQ(sim.getAggRate(), 0.0);
  EXPECT_EQ(sim.getYearlyMigRate(), 0.0);
  EXPECT_EQ(sim.getSinuosityIndex(), -1);
  EXPECT_EQ(sim.getMeanSinuosityIndex(), -1);
  // One warning per call, in the form (text, level). The parentheses select the constructor that
  // repeats a pair six times.
  EXPECT_EQ(capturedRecords(), Records(6, std::make_pair(kNotReady, 3)));

  clearCapturedMessages();
  EXPECT_EQ(A::buildStatisticsRow(sim, false), "");
  EXPECT_EQ(A::centerlineTrace(sim), "");
  EXPECT_TRUE(capturedRecords().empty());  // iteration 0 comes first
}

TEST_F(StatisticsTest, TheParameterListingGoesOutWhateverTheVerbosity) {
  // The level is set to errors only, and the listing, sent at level 6, must still arrive. The
  // summary comes from the parameters themselves, so this checks the heading, the line ends and
  // the passing on of the prefix and flag.
  tracer().setLevel(QX_LEVEL_ERROR);
  for (bool all : {false, true}) {
    clearCapturedMessages();
    sim.printParameters("  > ", all);
    const std::string expected =
        "              : Ondal parameters:\n" + params().printSummary("  > ", all) + "\n";
    EXPECT_EQ(capturedRecords(), (Records{{expected, 6}}));
  }
}

// ---------------------------------------------------------------- statistics record

TEST_F(StatisticsTest, TheRecordGathersTheMeasuresAndTheirCoefficients) {
  initialise();
  depositLayers();
  sim.setIteration(8);
  pinChannel();
  // Clears again after the deposits and the channel, so that the closing check for silence
  // concerns getStatistics() alone.
  clearCapturedMessages();
  const SimulatorStatistics s = sim.getStatistics();
  EXPECT_EQ(s.iteration, 8);
  EXPECT_NEAR(s.netToGross, 0.5, 1e-12);
  EXPECT_NEAR(s.pointBarAndLagProportion, 0.625, 1e-12);
  EXPECT_NEAR(s.aggradationRate, 0.5, 1e-12);
  EXPECT_EQ(s.migrationRate, 0.25);
  // The yearly rate is the channel's mean perturbation times the erodibility and the seconds in a
  // year: 0.25 * 4e-8 * 3.15576e7 = 0.315576.
  EXPECT_EQ(s.yearlyMigrationRate, 0.25 * 4e-8 * 3.15576e7);
  EXPECT_EQ(s.tortuosity, 1.5);
  EXPECT_EQ(s.sinuosity, 1.25);
  EXPECT_EQ(s.totalSinuosity, 1.875);
  EXPECT_EQ(s.amplitude, 110.0);
  EXPECT_EQ(s.wavelength, 400.0);

  // Default overbank law: normal thickness of mean 0.1 every 70 iterations on average.
  const FluvialRelations r(params());
  const double q = 1.5 * 0.1 / 70.0;
  const double diameter = 20 * 10.0 + 2 * 12.0 * r.W;  // the flow along y
  // The observed coefficients are the forecast relations solved backwards. This one takes rate =
  // (k * T + W) * q / diameter and asks which k gives the observed 0.5, where the forecast uses
  // 0.6. With the defaults it comes to about 233.6.
  expectRelative(s.observedKob, (0.5 * diameter - q * r.W) / (q * r.T));
  // Solves the net-to-gross relation for the coefficient the forecast sets to 0.75, with the
  // observed proportion 0.5 in the logarithm. The 0.6 is still the forecast coefficient, not the
  // observed one found just above.
  expectRelative(s.observedKmig, (0.6 * r.T + r.W) * -std::log(1.0 - 0.5) * 0.1 / 70.0 /
                                     (r.vp * r.h * r.E * 3.15576e7));
  // The pinned perturbation 0.25 over the forecast without its factor 0.87. It divides by the
  // unrounded product, about 0.3133, and so gives 0.798.
  expectRelative(s.observedKvp, 0.25 / (std::pow(7.0, 0.75) * r.W * r.U / r.L));
  EXPECT_TRUE(capturedRecords().empty());
}

// ---------------------------------------------------------------- statistics row

TEST_F(StatisticsTest, RowsHaveTheColumnsOfTheHeaderOfTheirLayout) {
  initialise();
  sim.setIteration(3);
  pinChannel();
  for (bool all : {false, true}) {
    // The row takes its layout from the tracer's setting, while the header takes it as an
    // argument; the two must be given the same value. The full layout has twelve more columns, for
    // the facies proportions.
    tracer().setStatsAllProportions(all);
    const std::string header = Tracer::statsHeader(all);
    EXPECT_EQ(fields(row()).size(), all ? 50u : 38u);
    EXPECT_EQ(fields(row()).size(), fields(header).size());
  }
}

TEST_F(StatisticsTest, AGoldenRowOfAPinnedState) {
  // Fluvial defaults on 20 x 20 cells of 10 m, at iteration 8: 2 m of point bar, 0.5 m of lag
  // and 1.5 m of overbank everywhere; the pinned channel. Worked by hand from the relations:
  // h = 2, Cf = 0.0158, U = 0.909862, forecast vp = 0.273, apparent diameter 920 (the flow
  // along y), th = 0.1, pe = 70.
  initialise();
  depositLayers();
  sim.setIteration(8);
  network().setNbCutoffsSinceAvulsion(3);
  network().setNbChuteCutoffs(1);
  network().setNbAvulsions(2);
  pinChannel();
  // The 14 leading fields are the same in both layouts. Three measures in them are easy to follow:
  // 110 / 375 = 0.293333 uses the forecast wavelength, 110 / 400 = 0.275 the observed one, and the
  // index 96 comes from that second ratio.
  const std::string head = "8;4.18046e-11;0;3;1;2;1.875;1.5;110;0.293333;0.275;96;2.7;3.3;";
  const std::string forecasts =
      "46.3323;0.5;0.00135419;1.25;1.5;233.555;0.6;0.835306;0.75;0.798089;0.87;3;3;400;375;1.2;"
      "0.909862;0.25;0.273;0.315576;0.344609";
  tracer().setStatsAllProportions(true);
  // The twelve facies columns are fractions, whereas point bar and sand are percentages. The sand
  // here is 50 + 100 * 0.125 = 62.5; in the short layout below it stays at 50.
  EXPECT_EQ(row(), head + "0.125;0;0;0;0;0;0.375;0;0;0;0;0;" + "50;46.3323;62.5;" + forecasts);
  tracer().setStatsAllProportions(false);
  EXPECT_EQ(row(), head + "50;46.3323;50;" + forecasts);
  EXPECT_TRUE(capturedRecords().empty());
}

TEST_F(StatisticsTest, WithoutAChannelTheRowTakesTheForecastValues) {
  initialise();
  domain().depositLayer(1.0, Facies(QX_FACIES_PB), 1);
  sim.setIteration(4);
  for (bool all : {false, true}) {
    tracer().setStatsAllProportions(all);
    auto c = byColumn(Tracer::statsHeader(all), row());
    EXPECT_EQ(c["Obsv_Velocity"], c["Pred_Velocity"]);
    EXPECT_EQ(c["Obsv_Max_depth"], c["Pred_Max_depth"]);
    EXPECT_EQ(c["Obsv_Mean_vp"], "0");
    EXPECT_EQ(c["Obsv_Mig_rate"], "0");
    EXPECT_EQ(c["Obsv_Min_max_depth"], "3");
    EXPECT_EQ(c["Obsv_Max_max_depth"], "3");
    // The channel's measures are -1 and go into the ratios as they are.
    for (const char* name :
         {"Obsv_Tortuo", "Obsv_sb_ext", "Obsv_Sinuo_Tovek", "Obsv_Wavelength", "Obsv_isbx"})
      EXPECT_EQ(c[name], "-1") << name;
    EXPECT_EQ(c["Obsv_Sinuo"], "1");
    EXPECT_EQ(c["Obsv_sb_ext_on_obsv_wl"], "1");
    // -1 over the forecast wavelength 375. The two ratios checked above become 1 because both of
    // their terms are -1.
    EXPECT_EQ(real(c["Obsv_sb_ext_on_wl"]), real("-0.00266667"));
    EXPECT_EQ(c["Pred_Sinuo"], "1.5");
  }
  EXPECT_TRUE(capturedRecords().empty());
}

TEST_F(StatisticsTest, AnEmptyBlockHasNoProportionsAndStillItsForecasts) {
  initialise();
  sim.setIteration(4);
  tracer().setStatsAllProportions(true);
  auto c = byColumn(Tracer::statsHeader(true), row());
  for (const char* name :
       {"Obsv_CL_prop", "Obsv_SP_prop", "Obsv_CSI_prop", "Obsv_CCH_prop", "Obsv_CSII_prop",
        "Obsv_LV_prop", "Obsv_OB_prop", "Obsv_MP_prop", "Obsv_HP_prop", "Obsv_WL_prop",
        "Obsv_DR_prop", "Obsv_PL_prop", "Obsv_PB_prop", "Obsv_Sand_prop", "Obsv_Aggrad_rate"})
    EXPECT_EQ(c[name], "0") << name;
  // Six significant digits.
  const auto expectWritten = [](const std::string& text, double value) {
    EXPECT_GT(value, 0.0);
    EXPECT_NEAR(real(text), value, 5e-6 * value) << text;
  };
  expectWritten(c["Pred_Sand_prop"], 100.0 * sim.forecastNetToGross());
  expectWritten(c["Pred_PB_prop"], 100.0 * A::forecastPointBarProportion(sim));
  expectWritten(c["Pred_Aggrad_rate"], sim.forecastAggRate());
  expectWritten(c["Pred_Mig_rate"], sim.forecastMigRate());
}

TEST_F(StatisticsTest, TheSandProportionAddsTheLagOnlyInTheFullLayout) {
  initialise();
  depositLayers();
  sim.setIteration(4);
  pinChannel();
  tracer().setStatsAllProportions(false);
  auto s = byColumn(Tracer::statsHeader(false), row());
  EXPECT_EQ(s["Obsv_Sand_prop"], s["Obsv_PB_prop"]);
  EXPECT_EQ(s["Obsv_PB_prop"], "50");
  tracer().setStatsAllProportions(true);
  auto f = byColumn(Tracer::statsHeader(true), row());
  EXPECT_EQ(f["Obsv_CL_prop"], "0.125");
  EXPECT_EQ(f["Obsv_OB_prop"], "0.375");
  EXPECT_NEAR(real(f["Obsv_Sand_prop"]), real(f["Obsv_PB_prop"]) + 100 * real(f["Obsv_CL_prop"]),
              1e-9);
  EXPECT_EQ(f["Obsv_Sand_prop"], "62.5");
}

namespace {

// A decimal comma, as some users' locales have.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

}  // namespace

TEST_F(StatisticsTest, TheFileRowKeepsTheDecimalPointWhateverTheGlobalLocale) {
  initialise();
  domain().depositLayer(1.0, Facies(QX_FACIES_PB), 1);
  sim.setIteration(3);
  pinChannel();
  const std::string classic = row();
  // The new locale owns the facet and deletes it when its last copy goes. The previous locale is
  // kept because the setting is global to the process and has to be put back for the other tests.
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  const std::string underComma = row();
  // A stream takes the global locale when it is constructed, so the probe must be created before
  // the restore. It proves that the row was built while the comma was really in force.
  std::ostringstream probe;
  probe << 0.5;
  std::locale::global(previous);
  EXPECT_EQ(probe.str(), "0,5");  // the global locale did take
  EXPECT_EQ(underComma, classic);
  EXPECT_NE(classic.find('.'), std::string::npos);
  EXPECT_EQ(classic.find(','), std::string::npos);

  // The user's locale comes from the environment; one it cannot name gives the classic form.
  const char* before = std::getenv("LC_ALL");
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  // Afterwards the pointer only tells whether the variable existed, so that an unset variable is
  // unset again, not left empty.
  const std::string saved = before != nullptr ? before : "";
  // LC_ALL takes precedence over the other locale variables, so the rest of the environment cannot
  // influence the result.
  setenv("LC_ALL", "no_such_locale.UTF-8", 1);
  const std::string user = A::buildStatisticsRow(sim, true);
  if (before != nullptr) {
    setenv("LC_ALL", saved.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  EXPECT_EQ(user, classic);
}

// ---------------------------------------------------------------- centerline trace and dump

TEST_F(StatisticsTest, TheCenterlineTraceHasOneLineOfElevenFieldsPerPoint) {
  initialise();
  pinChannel(6);
  EXPECT_EQ(A::centerlineTrace(sim), "");  // iteration 0, even with a channel
  sim.setIteration(12);
  const std::string trace = A::centerlineTrace(sim);
  ASSERT_FALSE(trace.empty());
  // Newlines separate the points and do not end the trace; whoever writes it to a file adds the
  // last one.
  EXPECT_NE(trace.back(), '\n');
  std::istringstream s(trace);
  std::string line;
  int n = 0;
  for (; std::getline(s, line); ++n) {
    const std::vector<std::string> f = fields(line);
    ASSERT_EQ(f.size(), 11u) << line;
    EXPECT_EQ(f[0], "12");
    // The points lie 100 m apart on a straight line, so this also checks that they come out in
    // order, from the first.
    EXPECT_EQ(real(f[3]), 100.0 * n);  // Cart_abscissa
    EXPECT_EQ(f[4], "0");              // Cart_ordinate
  }
  EXPECT_EQ(n, 6);
  EXPECT_EQ(fields(Tracer::centerlineStatsHeader()).size(), 11u);

  network().setChannel(nullptr);
  EXPECT_EQ(A::centerlineTrace(sim), "");
  EXPECT_TRUE(capturedRecords().empty());
}

TEST_F(StatisticsTest, DumpingWritesTheRowAndTheTraceUnderTheHeadersTheTracerWrote) {
  testing_support::ScratchFolder dir;
  const std::string stats = dir.file("stats.csv");
  const std::string centerline = dir.file("centerline.csv");
  for (bool all : {false, true}) {
    // The file names and switches go in before initialise(), which opens the files. Both passes
    // use the same two names, and the second still expects one header and one row, so init must
    // start the files afresh.
    tracer().setStatsFileName(stats);
    tracer().setCenterlineStatsFileName(centerline);
    tracer().setStatsEveryInterval(true);
    tracer().setCenterlineStats(true);
    tracer().setStatsAllProportions(all);
    initialise();  // opens the files with their headers
    pinChannel(4);
    // In the second pass this also depends on the iteration being back at 0 after clear() and
    // init; otherwise a second row would turn up below.
    A::dumpTraces(sim);  // iteration 0: nothing
    sim.setIteration(5);
    A::dumpTraces(sim);
    ASSERT_TRUE(sim.clear());  // closes them
    std::istringstream file(testing_support::readFile(stats));
    std::string header, line, extra;
    ASSERT_TRUE(std::getline(file, header));
    ASSERT_TRUE(std::getline(file, line));
    EXPECT_FALSE(std::getline(file, extra));
    EXPECT_EQ(header, Tracer::statsHeader(all));
    EXPECT_EQ(fields(line).size(), fields(header).size());
    EXPECT_EQ(fields(line).size(), all ? 50u : 38u);
    EXPECT_EQ(fields(line)[0], "5");
    const std::string trace = testing_support::readFile(centerline);
    EXPECT_EQ(trace.substr(0, trace.find('\n')), Tracer::centerlineStatsHeader());
    // One newline for the header and one for each of the four points, including the last, which
    // the trace itself leaves without one.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1 + 4);
  }
}

// ---------------------------------------------------------------- well settings

TEST_F(StatisticsTest, EveryWellAndPieceReceivesTheSettingsOfTheSequence) {
  params().setReal(ondal::key::CHNL_FLW_DIR, 60.0);
  initialise();
  auto& wells = A::ownedWells(sim);
  auto deviated = std::make_unique<TestWell>(&params(), &tracer());
  // The raw pointer outlives the move into the map below, since only the ownership changes hands.
  // The pieces receive it as their link to the whole well.
  Well* first = deviated.get();
  deviated->addPiece(std::make_unique<TestWell>(&params(), &tracer(), first));
  deviated->addPiece(std::make_unique<TestWell>(&params(), &tracer(), first));
  wells["B"] = std::move(deviated);
  wells["A"] = std::make_unique<TestWell>(&params(), &tracer());
  // Changed after the wells were built, so 7.5 can reach them only if the update reads the
  // parameters at the time of the call.
  params().setReal(ondal::key::AG_LV_WIDTH, 7.5);
  const double width = params().getReal(ondal::key::CHNL_WIDTH);

  struct Case {
    bool closureOn;
    double closure;
    int migrationFactor;  // below 1: conditioned migration off
    double closureSent, influence;
  };
  // With closure off the limit sent is -1 whatever value is stored; with closure on the value
  // passes through, 0 included. The influence distance is the factor times the channel width, 15 *
  // 30 = 450 with the default width, and a factor below 1 makes it the largest int times the
  // width, in effect unlimited.
  const Case cases[] = {
      {false, 0.3, 15, -1.0, 15 * width},
      {false, -5.0, 15, -1.0, 15 * width},
      {true, 0.3, 4, 0.3, 4 * width},
      {true, 0.0, 0, 0.0, 2147483647.0 * width},
  };
  for (const Case& c : cases) {
    params().setBool(ondal::key::COND_WELL_CLOSURE_ON, c.closureOn);
    params().setReal(ondal::key::COND_WELL_CLOSURE, c.closure);
    params().setCondMigrationFactor(c.migrationFactor);
    A::updateWellConditioningSettings(sim);
    // Four objects are checked: the single well, the deviated one and its two pieces. The pieces
    // are reached through their well, as they have no entry of their own in the map.
    std::vector<const Well*> all = {wells["A"].get(), first};
    for (const auto& piece : first->getPieces()) all.push_back(piece.get());
    for (const Well* w : all) {
      const WellConditioningSettings& s = w->getSettings();
      EXPECT_EQ(s.channelMaxDepth, params().getReal(ondal::key::CHNL_MAX_DEPTH));
      EXPECT_EQ(s.channelWidth, width);
      EXPECT_EQ(s.leveeWidth, 7.5);
      EXPECT_EQ(s.flowCosine, domain().getFlowCosine());
      EXPECT_EQ(s.flowSine, domain().getFlowSine());
      EXPECT_EQ(s.closureLimit, c.closureSent);
      EXPECT_EQ(s.influenceDistance, c.influence);
    }
  }
  // Confirms that the direction of 60 really turned the flow, so the sine and cosine compared
  // above are not the trivial 0 and 1.
  EXPECT_NE(domain().getFlowSine(), 0.0);
  EXPECT_NE(domain().getFlowCosine(), 1.0);
}

TEST_F(StatisticsTest, ARealMeanderingChannelGivesItsOwnMeasures) {
  initialise();
  network().setChannel(testing_support::sizedChannel(
      *sim.getMeanderCalculator(), testing_support::sineLine(60.0, 400.0, 1600.0, 10.0), 30.0));
  // Curvatures and perturbations as the channel's update leaves them; then the extent
  // update marks the mean perturbation as unknown, as at the end of every iteration.
  network().getChannel()->computeVelocityPerturbation();
  network().getChannel()->updateExtent();
  sim.setIteration(2);
  const iChannel& c = *sim.getChannel();
  const Channel& own = *network().getChannel();
  // Serialises the whole channel to text, so that any change in what it saves shows up in one
  // comparison.
  const auto state = [&own] {
    ondal::StateWriter w;
    own.writeState(w);
    return w.text();
  };
  // Has to be taken after the extent update and right before the row, so that a difference can
  // come only from building the row.
  const std::string before = state();
  auto r = byColumn(Tracer::statsHeader(false), row());
  // The row measures on a copy: the points the next step reads are left as they were.
  EXPECT_TRUE(state() == before);
  // The row carries six significant digits, so its values are compared with the getters loosely,
  // not exactly.
  EXPECT_NEAR(real(r["Obsv_Tortuo"]), sim.getTortuosity(), 1e-5);
  EXPECT_GT(sim.getTortuosity(), 0.0);
  EXPECT_EQ(r["Obsv_isbx"], std::to_string(sim.getSinuosityIndex()));
  EXPECT_NEAR(real(r["Obsv_sb_ext_on_obsv_wl"]), c.getAmplitude() / c.getWavelength(), 1e-5);
  const std::string trace = A::centerlineTrace(sim);
  // The trace has no final newline, hence the + 1 to get one line per point.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n') + 1, c.getNbPoints());
}
