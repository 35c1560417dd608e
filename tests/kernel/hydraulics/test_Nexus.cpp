/*
 * Derives parameter sets from a maximum depth, a sand body index and a net-to-gross, and compares
 * the keywords, the trace and the message left behind with fixed expectations. A run goes from
 * NexusTargets through computeNexus or computeNeqsus into a Parameters object, while the tracer
 * hands its lines to a capture buffer. Refusals and findings are read from the static
 * MeanderCalculator::lastMessage, and a saved copy of the parameters taken before and after shows
 * whether a keyword moved. The buffer and the static message outlive a single test, so both have
 * to be reset before their content means something. The last part runs checkConsistency over a
 * table of settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "support/MessageCapture.h"
#include "support/TestSupport.h"

using testing_support::readFile;

using testing_support::capturedMessages;
using testing_support::capturedTrace;
using testing_support::captureMessage;
using testing_support::clearCapturedMessages;

namespace {

std::string dataPath(const char* name) {
  return std::string(ONDAL_TEST_DATA_DIR) + "/meander/" + name;
}

// The saved parameter file, the complete state of the table's keywords.
std::string snapshot(const Parameters& p) {
  // The folder is private to this call, so two processes saving at the same moment cannot read
  // each other's file.
  const testing_support::ScratchFolder scratch;  // tests run in parallel processes
  const std::string path = scratch.file("snapshot.txt");
  // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and do not
  // compile in a function that returns a string.
  EXPECT_TRUE(p.saveParameters(path));
  return readFile(path);
}

// Fills the fields that the derivation tests vary and leaves the others, such as the top and
// bottom of the interval, at their constructed values. The sand argument is a percentage here, 50
// for one half, whereas the calculator's own relations further down take a proportion such as 0.5.
NexusTargets targets(double depth, int index, double sand, bool adaptGrid = true) {
  NexusTargets t;
  t.maxDepth = depth;
  t.sandBodyIndex = index;
  t.netToGross = sand;
  t.adaptGrid = adaptGrid;
  return t;
}

// Ordered comparisons with NaN are false, so a range test written as "refuse if below or above"
// would let it through. The tests pass it to show that it is refused.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Common state of the derivation and consistency tests. The message is static and would otherwise
// still hold the text of an earlier test, so it is set to a known word: finding "previous"
// afterwards proves that a call wrote nothing there.
struct Inference : ::testing::Test {
  void SetUp() override {
    clearCapturedMessages();
    tracer.setMessageCallback(captureMessage);
    MeanderCalculator::lastMessage = "previous";
  }
  // Declared before the parameters, which keep working with its address: members are built in this
  // order and destroyed in reverse.
  Tracer tracer;
  Parameters params{&tracer};
};

// What untouched targets produce. The index and the net-to-gross print their undefined values,
// 2147483647 and 1e+30. The depth is undefined too but gets no line of its own; the depth line is
// seen further down for a NaN.
const char* const kDefaultTargetsMessage =
    "Following parameters are out of range:\n"
    "- Sand bodies extension index (2147483647) must be >= 20 and <= 160\n"
    "- Net to gross (1e+30%) must be >=1% and <= 99%";

}  // namespace

// A depth of 3 m, an index of 80 and 50 % sand in the fluvial setting. The keywords are first
// moved away from the expected results, so a keyword that the derivation forgot to write would
// show up in the table.
TEST_F(Inference, FluvialExampleWritesTheParameterSetAndItsTrace) {
  // Settings that Nexus puts back to their defaults.
  params.setValue(ondal::key::CHNL_SCALE_DIST, 1);
  params.setValue(ondal::key::CHNL_SCALE_MIN, 60);
  params.setValue(ondal::key::AV_LV_OB, 1);
  params.setValue(ondal::key::AV_NO_SPLAY, 1);
  params.setValue(ondal::key::AG_RAND_LAMBDA, 0);
  params.setValue(ondal::key::AG_LV_WIDTH, 3);
  params.setValue(ondal::key::AG_EP_FREQ, 1);
  params.setValue(ondal::key::DOMAIN_NX, 400);
  params.setValue(ondal::key::DOMAIN_DX, 25);
  params.setValue(ondal::key::DOMAIN_SLOPE, 0.01);

  // The last argument is force. Without it the targets have to be in range, as they are here, and
  // a success leaves the message alone.
  ASSERT_TRUE(MeanderCalculator::computeNexus(&params, &tracer, targets(3, 80, 50), false));
  EXPECT_EQ(MeanderCalculator::lastMessage, "previous");

  struct Value {
    const char* keyword;
    double expected;
  };
  // The numbers follow from the depth: the width is 10 x 3 = 30 m, the wavelength 12.5 x 30 = 375
  // m and the cell size 30 / 3 = 10 m. The overbank thickness is 0.1 m, with a deviation of 30 %,
  // so its bounds are 0.1 - 0.03 = 0.07 and 0.1 + 0.03 = 0.13. The local avulsion period 320 is
  // four times the overbank period 80. With 251 x 201 nodes the domain measures 2500 m x 2000 m.
  const Value values[] = {
      {ondal::key::CHNL_WIDTH, 30},          {ondal::key::CHNL_MAX_DEPTH, 3},
      {ondal::key::CHNL_WAVELENGTH, 375},    {ondal::key::EROD_COEF, 4e-8},
      {ondal::key::DOMAIN_SLOPE, 0.001},     {ondal::key::DOMAIN_NX, 251},
      {ondal::key::DOMAIN_NY, 201},          {ondal::key::DOMAIN_DX, 10},
      {ondal::key::DOMAIN_DY, 10},           {ondal::key::CHNL_SCALE_DIST, 0},
      {ondal::key::CHNL_SCALE_MIN, 80},      {ondal::key::AV_LV_OB, 0},
      {ondal::key::AV_NO_SPLAY, 0},          {ondal::key::AV_LOC_PERIOD, 320},
      {ondal::key::AV_LOC_POISSON, 320},     {ondal::key::AV_REG_PERIOD, 600},
      {ondal::key::AV_REG_POISSON, 600},     {ondal::key::AG_EXP_DEC_THICK, 944},
      {ondal::key::AG_RAND_LAMBDA, 1},       {ondal::key::AG_OB_PERIOD, 80},
      {ondal::key::AG_OB_POISSON, 80},       {ondal::key::AG_OB_CONST, 0.1},
      {ondal::key::AG_OB_MIN, 0.07},         {ondal::key::AG_OB_MAX, 0.13},
      {ondal::key::AG_OB_NORM_MEAN, 0.1},    {ondal::key::AG_OB_NORM_STDEV, 0.03},
      {ondal::key::AG_OB_LOGNORM_MEAN, 0.1}, {ondal::key::AG_OB_LOGNORM_STDEV, 0.03},
      {ondal::key::AG_LV_WIDTH, 6},          {ondal::key::AG_EP_INIT_ELEV, 9999},
      {ondal::key::AG_EP_FREQ, 0},
  };
  for (const Value& v : values) {
    // For values such as 944 this tolerance is smaller than the spacing of doubles, so it asks for
    // equality; it leaves room for the small ones, such as the erodibility.
    EXPECT_NEAR(params.getValue(v.keyword), v.expected, 1e-15) << v.keyword;
  }

  // The whole trace is compared as text, so a change in wording, number format or order of the
  // lines has to be made in the data file as well.
  EXPECT_EQ(capturedTrace(), readFile(dataPath("nexus_fluvial_trace.txt")));
  // Fatal, because front() on an empty list is undefined.
  ASSERT_FALSE(capturedMessages().empty());
  EXPECT_EQ(capturedMessages().front().level, QX_LEVEL_INFO);
  // Starts at 1 since the first message is a heading at info level, while the lines after it carry
  // another level.
  for (std::size_t i = 1; i < capturedMessages().size(); ++i)
    EXPECT_EQ(capturedMessages()[i].level, 6) << i;
}

// The same derivation with turbidite rules at a depth of 30 m. The width is 20 x 30 = 600 m and
// the cell size 600 / 4 = 150 m, where the fluvial rules divide by 3. The overbank thickness of
// 1.5 m again has a 30 % deviation, 0.45, which gives the bounds 1.05 and 1.95.
TEST_F(Inference, TurbiditeExampleValues) {
  params.setTurbidite();
  ASSERT_TRUE(MeanderCalculator::computeNexus(&params, &tracer, targets(30, 60, 6), false));
  struct Value {
    const char* keyword;
    double expected;
  };
  const Value values[] = {
      {ondal::key::CHNL_WIDTH, 600},    {ondal::key::CHNL_WAVELENGTH, 3000},
      {ondal::key::DOMAIN_DX, 150},     {ondal::key::DOMAIN_DY, 150},
      {ondal::key::EROD_COEF, 3.46e-8}, {ondal::key::DOMAIN_SLOPE, 0.005},
      {ondal::key::AG_OB_CONST, 1.5},   {ondal::key::AG_OB_NORM_STDEV, 0.45},
      {ondal::key::AG_OB_MIN, 1.05},    {ondal::key::AG_OB_MAX, 1.95},
      {ondal::key::AG_LV_WIDTH, 2},
  };
  // The tolerance is wider than in the fluvial test, but still far below the last digit written in
  // the table.
  for (const Value& v : values) {
    EXPECT_NEAR(params.getValue(v.keyword), v.expected, 1e-13) << v.keyword;
  }
  const std::string trace = capturedTrace();
  // The raw wavelength in the trace is 6000 m while the keyword receives 3000 m, so the traced
  // value is an intermediate one and not the value stored.
  EXPECT_NE(trace.find("  lambda (raw)=6000m\n"), std::string::npos);
  // Two thirds of the maximum depth: 30 x 2 / 3 = 20 m.
  EXPECT_NE(trace.find("  hmean=20m\n"), std::string::npos);
  EXPECT_NE(trace.find("  ios=0.45m\n"), std::string::npos);
}

// Default targets are refused without touching a keyword; force does not let them through
// either, since they give no period.
TEST_F(Inference, DefaultTargetsChangeNothing) {
  const std::string before = snapshot(params);
  // At this level the refusal is also sent to the tracer as a debug line, which lets the test
  // compare the traced text with the stored message.
  tracer.setLevel(5);
  EXPECT_FALSE(MeanderCalculator::computeNexus(&params, &tracer, NexusTargets(), false));
  EXPECT_EQ(MeanderCalculator::lastMessage, kDefaultTargetsMessage);
  EXPECT_EQ(snapshot(params), before);
  // Fatal, because the next check indexes the list.
  ASSERT_EQ(capturedMessages().size(), 1u);
  EXPECT_EQ(capturedMessages()[0].text,
            std::string("    Debug     : ") + kDefaultTargetsMessage + "\n");

  EXPECT_FALSE(MeanderCalculator::computeNexus(&params, &tracer, NexusTargets(), true));
  // rfind with position 0 matches at the start or not at all, so this is a prefix test: with force
  // the range findings still come first and the period findings follow them.
  EXPECT_EQ(MeanderCalculator::lastMessage.rfind(kDefaultTargetsMessage, 0), 0u);
  EXPECT_NE(MeanderCalculator::lastMessage.find(
                "\nFollowing event periods are out of range:\n- Levee breach period ("),
            std::string::npos);
  EXPECT_EQ(snapshot(params), before);
}

// The limits belong to the accepted range: 20 and 160 for the index, 1 and 99 for the
// net-to-gross. Each refused row breaks one limit, so the message holds a single line after its
// heading.
TEST_F(Inference, TargetBounds) {
  struct Row {
    int index;
    double sand;
    bool accepted;
    const char* line;  // the one line of the message when refused
  };
  const Row rows[] = {
      {20, 1, true, ""},
      {160, 99, true, ""},
      {19, 50, false, "- Sand bodies extension index (19) must be >= 20 and <= 160"},
      {161, 50, false, "- Sand bodies extension index (161) must be >= 20 and <= 160"},
      {80, 0.99, false, "- Net to gross (0.99%) must be >=1% and <= 99%"},
      {80, 99.5, false, "- Net to gross (99.5%) must be >=1% and <= 99%"},
      {80, kNaN, false, "- Net to gross (nan%) must be >=1% and <= 99%"},
  };
  for (const Row& r : rows) {
    // A fresh set for each row, since an accepted row rewrites the keywords and the next
    // comparison with the saved state needs the defaults.
    Parameters p(&tracer);
    const std::string before = snapshot(p);
    // Set again in the loop because a refused row leaves its own text in the static message.
    MeanderCalculator::lastMessage = "previous";
    EXPECT_EQ(MeanderCalculator::computeNexus(&p, &tracer, targets(3, r.index, r.sand), false),
              r.accepted)
        << r.index << " " << r.sand;
    if (r.accepted) {
      EXPECT_EQ(MeanderCalculator::lastMessage, "previous");
      EXPECT_NE(snapshot(p), before);
    } else {
      EXPECT_EQ(MeanderCalculator::lastMessage,
                std::string("Following parameters are out of range:\n") + r.line);
      EXPECT_EQ(snapshot(p), before);
    }
  }
  // A NaN depth is no target either.
  EXPECT_FALSE(MeanderCalculator::computeNexus(&params, &tracer, targets(kNaN, 80, 50), false));
  // The depth has no bounds in this message; the finding merely asks for a number.
  EXPECT_EQ(MeanderCalculator::lastMessage,
            "Following parameters are out of range:\n- Channel maximum depth (nanm) must be a "
            "number");
}

// Force derives from targets out of range and still leaves their message.
TEST_F(Inference, ForceAndVerbosity) {
  // Low enough to silence the derivation's info lines, so the empty capture below tests the
  // verbosity and not a failed call.
  tracer.setLevel(3);
  // The index 170 is above 160, which would be refused without force. The width does not suffer
  // from it, since 10 x 3 m gives 30 m from the depth alone.
  ASSERT_TRUE(MeanderCalculator::computeNexus(&params, &tracer, targets(3, 170, 50), true));
  EXPECT_EQ(MeanderCalculator::lastMessage,
            "Following parameters are out of range:\n- Sand bodies extension index (170) must be "
            ">= 20 and <= 160");
  EXPECT_EQ(params.getReal(ondal::key::CHNL_WIDTH), 30);
  // Below info nothing is traced, and a net-to-gross of 100 % is refused even with force.
  EXPECT_TRUE(capturedMessages().empty());
  // Taken after the forced success, so the refusal below has to preserve derived values and not
  // just the defaults.
  const std::string before = snapshot(params);
  EXPECT_FALSE(MeanderCalculator::computeNexus(&params, &tracer, targets(3, 80, 100), true));
  // Force skips the range check of the targets but not that of the periods. A sand proportion of 1
  // makes -ln(1 - sand) infinite, no finite period exists, and the undefined value 1e+30 is what
  // gets printed.
  EXPECT_NE(MeanderCalculator::lastMessage.find("- Overbank period (1e+30it) must be >= 1 and < "
                                                "2147483647"),
            std::string::npos);
  EXPECT_EQ(snapshot(params), before);
}

// With adaptGrid off the derivation must leave the number of nodes and the cell sizes as the
// caller set them, and must not trace grid values it did not compute.
TEST_F(Inference, GridKeptWithoutAdaptationAndRepeatable) {
  params.setValue(ondal::key::DOMAIN_NX, 400);
  params.setValue(ondal::key::DOMAIN_DX, 25);
  params.setValue(ondal::key::DOMAIN_DY, 20);
  ASSERT_TRUE(MeanderCalculator::computeNexus(&params, &tracer, targets(3, 80, 50, false), false));
  EXPECT_EQ(params.getInt(ondal::key::DOMAIN_NX), 400);
  EXPECT_EQ(params.getReal(ondal::key::DOMAIN_DX), 25);
  EXPECT_EQ(params.getReal(ondal::key::DOMAIN_DY), 20);
  // This one was not set above, so it still has its default.
  EXPECT_EQ(params.getInt(ondal::key::DOMAIN_NY), 201);
  const std::string trace = capturedTrace();
  // The leading blanks and the equals sign are part of the search text, so a longer name that
  // merely ends in "nx" or "dy" does not match.
  for (const char* dropped : {"  nx=", "  ny=", "  dx=", "  dy=", "  Lx=", "  Ly="}) {
    EXPECT_EQ(trace.find(dropped), std::string::npos) << dropped;
  }
  EXPECT_NE(trace.find("  adapt_grid=0\n"), std::string::npos);
  // The forecasts take the current grid: across a flow along x, 201 x 20 m plus two margins.
  EXPECT_NE(trace.find("  adx=4740m\n"), std::string::npos);

  // A second run starts from the keywords the first one wrote. An equal state shows that the
  // result depends on the targets and the grid, and does not drift when the derivation is
  // repeated.
  const std::string first = snapshot(params);
  ASSERT_TRUE(MeanderCalculator::computeNexus(&params, &tracer, targets(3, 80, 50, false), false));
  EXPECT_EQ(snapshot(params), first);
}

// The calculator returns a coarsened period, so the test works backwards: it picks a raw period,
// solves for the decrease thickness that yields it, and checks what the rounding makes of it.
TEST_F(Inference, OverbankPeriodRounding) {
  const MeanderCalculator c(&params, &tracer);
  // Mean depth, width, wavelength and erodibility of the fluvial example, here with the sand as a
  // proportion.
  const double h = 2, w = 30, l = 375, e = 4e-8, iob = 0.1, sand = 0.5;
  const double u = c.flowVelocity(h, c.frictionCoefficient(h, l), 0.001, QX_UNDEF_REAL);
  // The denominator of the raw period. That period is -ln(1 - sand) x iob x (w + 0.6 x lambda) /
  // m, and the loop solves this for lambda.
  const double m = 0.75 * h * c.meanVelocityPerturbation(w, l, u) * (e * 3.15576e7);
  struct Row {
    double raw, period;
    bool warned;
  };
  // From 50 the raw period goes to the nearest ten (57 to 60) and from 100 to the nearest hundred
  // (149 to 100, 151 to 200), while 44 stays. Both 9.7 and 10.3 end at 10, but 9.7 lies below the
  // minimum and is reported, whereas 10.3 is rounded silently.
  const Row rows[] = {{9.7, 10, true},   {10.3, 10, false}, {57, 60, false},
                      {149, 100, false}, {151, 200, false}, {44, 44, false}};
  for (const Row& r : rows) {
    // The decrease thickness for which the raw period is r.raw.
    const double lambda = (r.raw * m / (-std::log(1 - sand) * iob) - w) / 0.6;
    // Cleared in the loop, because the count below concerns this row alone.
    clearCapturedMessages();
    EXPECT_EQ(c.overbankPeriodForSandProportion(sand, h, w, u, l, e, iob, lambda), r.period)
        << r.raw;
    EXPECT_EQ(capturedMessages().size(), r.warned ? 1u : 0u) << r.raw;
    // The count above is not fatal, so the list is tested again before it is indexed.
    if (r.warned && !capturedMessages().empty()) {
      EXPECT_EQ(capturedMessages()[0].text, "#  WARNING  # : Capping Tob to 10 iterations!!\n");
    }
  }
}

// Calls the single relations directly, in both settings, first with valid input that must stay
// silent and then with input that each relation refuses.
TEST_F(Inference, RelationsOfTheInference) {
  Parameters dense(&tracer);
  dense.setTurbidite();
  const MeanderCalculator f(&params, &tracer);
  const MeanderCalculator t(&dense, &tracer);
  // The fluvial thickness is 5 % of the mean depth, 0.05 x 2 = 0.1, and does not go below 0.04.
  EXPECT_EQ(f.overbankThicknessFromMeanDepth(2), 0.1);
  EXPECT_EQ(f.overbankThicknessFromMeanDepth(0.5), 0.04);  // 0.025 is below the floor
  EXPECT_EQ(f.overbankThicknessFromMeanDepth(0.8), 0.04);  // on the floor
  // The turbidite thickness is 7.5 % of the mean depth, 0.075 x 20 = 1.5. For a depth of 2 that
  // would be 0.15, so the turbidite floor of 0.4 applies.
  EXPECT_EQ(t.overbankThicknessFromMeanDepth(20), 1.5);
  EXPECT_EQ(t.overbankThicknessFromMeanDepth(2), 0.4);
  // A third of the width, cut to whole metres. A width of 2.9 therefore gives 0, which a caller
  // cannot use as a cell size.
  EXPECT_EQ(f.cellSizeFromWidth(30), 10);
  EXPECT_EQ(f.cellSizeFromWidth(2.9), 0);
  // A quarter of the width for turbidites: 599 / 4 = 149.75 is cut to 149, not rounded to 150.
  EXPECT_EQ(t.cellSizeFromWidth(600), 150);
  EXPECT_EQ(t.cellSizeFromWidth(599), 149);
  // 1/tav = 1/trav + 1/(4 tlvb), then coarsened.
  EXPECT_EQ(f.regionalAvulsionPeriod(387.326, 320), 600);
  EXPECT_EQ(f.regionalAvulsionPeriod(100, 200), 110);  // 106.7 goes to tens
  EXPECT_EQ(f.regionalAvulsionPeriod(40, 400), 41);    // 41.03, kept below 50
  // 1 / (1 - 1/40) is about 1.03 and rounds to 1. The next call shows the lower limit, where a
  // result of 0 is lifted to 1.
  EXPECT_EQ(f.regionalAvulsionPeriod(1, 10), 1);
  EXPECT_EQ(f.regionalAvulsionPeriod(0.1, 10), 1);  // 0.1 rounds to 0
  // These two values agree with a period that grows as -ln(1 - sand): ln 0.25 is twice ln 0.5, and
  // 140 is twice 70.
  EXPECT_EQ(f.scaledOverbankPeriod(0.5), 70);
  EXPECT_EQ(f.scaledOverbankPeriod(0.75), 140);
  EXPECT_EQ(t.scaledOverbankPeriod(0.06), 24);
  // At a proportion of 1 the logarithm has no finite value. The undefined integer is returned
  // without a report, unlike the refusals in the table below.
  EXPECT_EQ(f.scaledOverbankPeriod(1), QX_UNDEF_INT);
  EXPECT_EQ(f.scaledOverbankPeriod(kNaN), QX_UNDEF_INT);
  EXPECT_TRUE(capturedMessages().empty());

  using MC = const MeanderCalculator&;
  // One refused call: the relation is wrapped in a lambda so that functions with different
  // arguments share a table, next to the value it must return and the error it must report.
  struct Refusal {
    const char* name;
    std::function<double(MC)> call;
    double fallback;
    const char* report;
  };
  const std::string e = "##  ERROR  ## : ";
  // The fallback follows the side on which the input fails. No sand gives the shortest period, 1,
  // and full sand an undefined one; for the decrease thickness it is the other way round,
  // undefined for no sand and 0 for full sand. The regional row fails because 4 x 100 = 400 equals
  // the total period, which leaves nothing for the regional share.
  const std::vector<Refusal> rows = {
      {"period sand 0",
       [](MC c) { return c.overbankPeriodForSandProportion(0, 2, 30, 0.9, 375, 4e-8, 0.1, 900); },
       1, "Sand proportion cannot be negative or null"},
      {"period sand 1",
       [](MC c) { return c.overbankPeriodForSandProportion(1, 2, 30, 0.9, 375, 4e-8, 0.1, 900); },
       QX_UNDEF_REAL, "Sand proportion cannot be greater or equal to 1."},
      {"period still",
       [](MC c) { return c.overbankPeriodForSandProportion(0.5, 2, 30, 0, 375, 4e-8, 0.1, 900); },
       0, "Velocity cannot be negative or null"},
      {"period no erosion",
       [](MC c) { return c.overbankPeriodForSandProportion(0.5, 2, 30, 0.9, 375, 0, 0.1, 900); },
       QX_UNDEF_REAL, "Migration parameters cannot be negative or null"},
      {"decrease sand 0",
       [](MC c) { return c.decreaseThicknessForSandProportion(0, 2, 30, 0.9, 375, 4e-8, 0.1, 80); },
       QX_UNDEF_REAL, "Sand proportion cannot be negative or null"},
      {"decrease sand 1",
       [](MC c) { return c.decreaseThicknessForSandProportion(1, 2, 30, 0.9, 375, 4e-8, 0.1, 80); },
       0, "Sand proportion cannot be greater or equal to 1."},
      {"decrease still",
       [](MC c) { return c.decreaseThicknessForSandProportion(0.5, 2, 30, 0, 375, 4e-8, 0.1, 80); },
       0, "Velocity cannot be negative or null"},
      {"decrease tiny sand",
       [](MC c) {
         // A proportion of 1e-6 is positive and passes the sand check, yet the result is refused
         // under the migration message.
         return c.decreaseThicknessForSandProportion(1e-6, 2, 30, 0.9, 375, 4e-8, 0.1, 80);
       },
       QX_UNDEF_REAL, "Migration parameters cannot be negative or null"},
      {"regional", [](MC c) { return c.regionalAvulsionPeriod(400, 100); }, 0,
       "Local + global avulsion period cannot be negative or null"},
  };
  for (const Refusal& r : rows) {
    clearCapturedMessages();
    EXPECT_EQ(r.call(f), r.fallback) << r.name;
    // Exactly one report per refusal; fatal because the text is read by index.
    ASSERT_EQ(capturedMessages().size(), 1u) << r.name;
    EXPECT_EQ(capturedMessages()[0].text, e + r.report + "\n") << r.name;
  }
  // The decrease thickness inverts the period: with tob = 80 it is the 944 m of the example.
  const double u = f.flowVelocity(2, f.frictionCoefficient(2, 375), 0.001, QX_UNDEF_REAL);
  // The period 80 of the fluvial example leads back to the same thickness that computeNexus
  // stored, which ties the two inverse relations together.
  EXPECT_EQ(f.decreaseThicknessForSandProportion(0.5, 2, 30, u, 375, 4e-8, 0.1, 80), 944);
}

// The short form is one line without units or interval; the long form has a line per target, units
// and the interval. A missing end of the interval is written as infinity, and with both ends
// missing the interval text is empty.
TEST(NexusTargets, TextForms) {
  NexusTargets t;
  EXPECT_EQ(t.toString(true),
            "MaxDepth = Undefined, SandBodyIndex = Undefined, NetToGross = Undefined, ");
  EXPECT_TRUE(t.adaptGrid);
  EXPECT_FALSE(t.channelized);
  EXPECT_EQ(t.intervalToString(), "");
  t = targets(5, 80, 50);
  EXPECT_EQ(t.toString(true), "MaxDepth = 5, SandBodyIndex = 80, NetToGross = 50, ");
  t.top = 12.5;
  EXPECT_EQ(
      t.toString(false),
      "  - MaxDepth = 5m\n  - SandBodyIndex = 80\n  - NetToGross = 50% between {-Inf, 12.5m}");
  // Now the bottom is given and the top is withdrawn, the mirror image of the case above.
  t.bottom = -3;
  t.top = QX_UNDEF_REAL;
  EXPECT_EQ(t.intervalToString(), " between {-3m, +Inf}");
  t.adaptGrid = false;
  t.channelized = true;
  t.maxBreakThickness = 1;
  // Must bring back the constructed state, including adaptGrid, whose default is true and not the
  // false a plain zeroing would leave.
  t.reset();
  EXPECT_EQ(t.maxDepth, QX_UNDEF_REAL);
  EXPECT_EQ(t.sandBodyIndex, QX_UNDEF_INT);
  EXPECT_EQ(t.bottom, QX_UNDEF_REAL);
  EXPECT_EQ(t.maxBreakThickness, QX_UNDEF_REAL);
  EXPECT_TRUE(t.adaptGrid);
  EXPECT_FALSE(t.channelized);
}

// ---------------------------------------------------------------- Neqsus

TEST_F(Inference, NeqsusAtThePresetsGivesTheDefaultPeriods) {
  const char* const periods[] = {ondal::key::AV_LOC_PERIOD, ondal::key::AV_LOC_POISSON,
                                 ondal::key::AV_REG_PERIOD, ondal::key::AV_REG_POISSON,
                                 ondal::key::AG_OB_PERIOD,  ondal::key::AG_OB_POISSON};
  // Turbidite counterpart of the fixture's fluvial set; both report to the same tracer.
  Parameters dense(&tracer);
  dense.setTurbidite();
  struct Case {
    Parameters* p;
    NexusTargets t;
  };
  const Case cases[] = {{&params, targets(3, 80, 50)}, {&dense, targets(30, 60, 6)}};
  for (const Case& c : cases) {
    ASSERT_TRUE(MeanderCalculator::computeNeqsus(c.p, &tracer, c.t, false));
    // Nexus alone would leave 320, 600 and 80 in the fluvial set. Finding the defaults instead
    // shows that the scaled periods replace those values at the end of the run.
    for (const char* k : periods) EXPECT_EQ(c.p->getInt(k), c.p->getDefaultInt(k)) << k;
    // The rest of what Nexus wrote stays.
    EXPECT_EQ(c.p->getReal(ondal::key::AG_EXP_DEC_THICK), c.p == &params ? 944 : 5988);
  }
}

// The scaled avulsion periods are proportional to the index: from 80 to 160 the local one goes
// from 280 to 560 and the regional one from 500 to 1000. The overbank period follows the sand, 70
// at 50 % and 140 at 75 %.
TEST_F(Inference, NeqsusScalesThePeriodsToTheTargets) {
  ASSERT_TRUE(MeanderCalculator::computeNexus(&params, &tracer, targets(3, 80, 50), false));
  // Drops the lines of the preparing Nexus run, so the trace below belongs to the second call.
  clearCapturedMessages();
  ASSERT_TRUE(MeanderCalculator::computeNeqsus(&params, &tracer, targets(3, 160, 75), false));
  EXPECT_EQ(params.getInt(ondal::key::AV_LOC_PERIOD), 560);
  EXPECT_EQ(params.getInt(ondal::key::AV_LOC_POISSON), 560);
  EXPECT_EQ(params.getInt(ondal::key::AV_REG_PERIOD), 1000);
  EXPECT_EQ(params.getInt(ondal::key::AV_REG_POISSON), 1000);
  EXPECT_EQ(params.getInt(ondal::key::AG_OB_PERIOD), 140);
  EXPECT_EQ(params.getInt(ondal::key::AG_OB_POISSON), 140);
  // Nexus traces first, then the new periods and forecasts.
  const std::string trace = capturedTrace();
  const std::string nexus = readFile(dataPath("nexus_fluvial_trace.txt"));
  // The trace must be longer than one Nexus trace, since the scaled periods come on top of it.
  ASSERT_GT(trace.size(), nexus.size());
  const std::string tail =
      "              :  NEW Ondal NEQSUS output:\n"
      "              :   trav=1000it\n"
      "              :   tlvb=560it\n"
      "              :   tob=140it\n"
      "              :  NEW Forecasts:\n"
      "              :   forecast_sand=71.91%\n"
      "              :   forecast_aggrate=2.24m/10000it\n"
      "              :   forecast_migrate=0.34m/it\n";
  // Guards the subtraction below: with a shorter trace the unsigned difference would wrap and
  // substr would throw.
  ASSERT_GE(trace.size(), tail.size());
  EXPECT_EQ(trace.substr(trace.size() - tail.size()), tail);

  // Below info the periods are written and nothing is traced.
  tracer.setLevel(3);
  clearCapturedMessages();
  // An index of 40 is half the preset 80, so 500 becomes 250 and 280 becomes 140.
  ASSERT_TRUE(MeanderCalculator::computeNeqsus(&params, &tracer, targets(3, 40, 50), false));
  EXPECT_EQ(params.getInt(ondal::key::AV_REG_PERIOD), 250);
  EXPECT_EQ(params.getInt(ondal::key::AV_LOC_PERIOD), 140);
  EXPECT_TRUE(capturedMessages().empty());
}

// Nexus writes many keywords before the scaled periods are final, so a refusal found late could
// leave a half-written set. The saved state must be the same after each refusal.
TEST_F(Inference, NeqsusRefusals) {
  const std::string before = snapshot(params);
  EXPECT_FALSE(MeanderCalculator::computeNeqsus(&params, &tracer, NexusTargets(), false));
  EXPECT_EQ(MeanderCalculator::lastMessage, kDefaultTargetsMessage);
  EXPECT_EQ(snapshot(params), before);

  // With force, a net-to-gross of 100 % has no overbank period: nothing at all is written.
  EXPECT_FALSE(MeanderCalculator::computeNeqsus(&params, &tracer, targets(3, 80, 100), true));
  // Here the infinite period is printed as "inf", where computeNexus prints 1e+30 for the same
  // targets. Both groups of findings are joined by a single line break.
  EXPECT_EQ(MeanderCalculator::lastMessage,
            "Following parameters are out of range:\n"
            "- Net to gross (100%) must be >=1% and <= 99%\n"
            "Following event periods are out of range:\n"
            "- Overbank period (infit) must be >= 1 and < 2147483647");
  EXPECT_EQ(snapshot(params), before);

  // An index whose scaled periods pass the int range.
  EXPECT_FALSE(
      MeanderCalculator::computeNeqsus(&params, &tracer, targets(3, 2000000000, 50), true));
  // 500 x 2000000000 / 80 = 1.25e10, beyond the largest int. The period has to be tested as a real
  // number, before it is converted.
  EXPECT_NE(MeanderCalculator::lastMessage.find("- Regional avulsion period (1.25e+10it)"),
            std::string::npos);
  EXPECT_EQ(snapshot(params), before);
}

// ---------------------------------------------------------------- consistency check

namespace {

// One keyword to change from its default before the check runs.
struct Setting {
  const char* keyword;
  double value;
};

// One parameter set and its verdict: 0 without findings, 5 for a warning ("should"), 6 for an
// error ("must").
struct ConsistencyRow {
  const char* name;
  bool turbidite;
  std::vector<Setting> settings;
  int code;
  std::string text;  // the findings; "" leaves the previous message
};

}  // namespace

// Each row moves a few keywords from the defaults and compares the code and the full text, so an
// extra finding fails the row too. Values on a limit and just past it appear in pairs, which fixes
// whether the limit itself is allowed.
TEST_F(Inference, ConsistencyBoundaries) {
  // Error limits of the width. For a fluvial depth of 3 m they are 20 m and 60 m, and a width
  // exactly on one of them is no error but still a warning.
  const std::string wh =
      "\n- Inconsistency between width and maximum depth of the channel. "
      "For a channel maximum depth of ";
  // Warning limits, narrower than the error limits: 24 m and 54 m for the same depth, both
  // accepted. The rows that change the width also set the wavelength to 12.5 times the width, 19 x
  // 12.5 = 237.5, to keep the next relation quiet.
  const std::string whWarn =
      "\n- Inconsistency between width and mean depth of the channel. "
      "For a channel maximum depth of ";
  // Limits in multiples of the width: 2 and 20 for an error, 2.5 and 16 for a warning. A width of
  // 30 m gives 60 to 600 and 75 to 480.
  const std::string lw =
      "\n- Inconsistency between width and wavelength of the channel. "
      "For a channel width of 30m channel wavelength ";
  const std::string nodes = "\n- Number of grid nodes (NX*NY)=";
  const std::string loops = " Meander loops will not be fully displayed on the domain";
  // Other limits used by the rows: a cell may be half the width (15 of 30 m); the deviation of a
  // normal thickness half its mean (0.05 of 0.1 m); the draping half the overbank rate, 0.1 m / 70
  // x 10000 / 2 = 7.14286; the decrease thickness at least 6 x 30 / 2 = 90 m. AG_OB_FREQ selects
  // the period that counts: untouched it is the Poisson one, 1 takes the fixed one and 0 disables
  // these comparisons. In the last row a warning follows an error, and the code stays 6.
  const std::vector<ConsistencyRow> rows = {
      {"fluvial defaults", false, {}, 0, ""},
      {"turbidite defaults", true, {}, 0, ""},
      {"slope low",
       false,
       {{ondal::key::DOMAIN_SLOPE, 0.0001}},
       5,
       "\n- Domain slope (0.0001) should be greater than 0.0005 and lesser than 0.016"},
      {"slope on bounds", false, {{ondal::key::DOMAIN_SLOPE, 0.016}}, 0, ""},
      {"width 19",
       false,
       {{ondal::key::CHNL_WIDTH, 19}, {ondal::key::CHNL_WAVELENGTH, 237.5}},
       6,
       wh + "3m channel width (19) must be greater than 20m and less than 60m"},
      {"width 23",
       false,
       {{ondal::key::CHNL_WIDTH, 23}, {ondal::key::CHNL_WAVELENGTH, 287.5}},
       5,
       whWarn + "3m channel width (23) should be greater than 24m and less than 54m"},
      {"width 20 on the error bound",
       false,
       {{ondal::key::CHNL_WIDTH, 20}, {ondal::key::CHNL_WAVELENGTH, 250}},
       5,
       whWarn + "3m channel width (20) should be greater than 24m and less than 54m"},
      {"width 60 on the error bound",
       false,
       {{ondal::key::CHNL_WIDTH, 60},
        {ondal::key::CHNL_WAVELENGTH, 750},
        {ondal::key::DOMAIN_NY, 251}},
       5,
       whWarn + "3m channel width (60) should be greater than 24m and less than 54m"},
      {"width 24",
       false,
       {{ondal::key::CHNL_WIDTH, 24}, {ondal::key::CHNL_WAVELENGTH, 300}},
       0,
       ""},
      {"width 54",
       false,
       {{ondal::key::CHNL_WIDTH, 54},
        {ondal::key::CHNL_WAVELENGTH, 675},
        {ondal::key::DOMAIN_NY, 251}},
       0,
       ""},
      {"wavelength 50",
       false,
       {{ondal::key::CHNL_WAVELENGTH, 50}},
       6,
       lw + "must be greater than 60m and less than 600m"},
      {"wavelength 70",
       false,
       {{ondal::key::CHNL_WAVELENGTH, 70}},
       5,
       lw + "should be greater than 75m and less than 480m"},
      {"wavelength 60",
       false,
       {{ondal::key::CHNL_WAVELENGTH, 60}},
       5,
       lw + "should be greater than 75m and less than 480m"},
      {"wavelength 600",
       false,
       {{ondal::key::CHNL_WAVELENGTH, 600}},
       5,
       lw + "should be greater than 75m and less than 480m"},
      {"wavelength 75", false, {{ondal::key::CHNL_WAVELENGTH, 75}}, 0, ""},
      {"wavelength 480", false, {{ondal::key::CHNL_WAVELENGTH, 480}}, 0, ""},
      {"turbidite width",
       true,
       {{ondal::key::CHNL_WIDTH, 200},
        {ondal::key::CHNL_WAVELENGTH, 1000},
        {ondal::key::DOMAIN_DX, 100},
        {ondal::key::DOMAIN_DY, 100}},
       6,
       wh + "40m channel width (200) must be greater than 213m and less than 1867m"},
      {"lags 16 and 10",
       false,
       {{ondal::key::DOMAIN_DX, 16}},
       5,
       "\n- Inconsistency between channel width and domain resolution. The lags (along X (16m) "
       "and along Y (10m)) of the domain are too large for the given channel width (30m)"},
      {"lags 15", false, {{ondal::key::DOMAIN_DX, 15}, {ondal::key::DOMAIN_DY, 15}}, 0, ""},
      {"narrow domain",
       false,
       {{ondal::key::DOMAIN_NY, 50}},
       5,
       "\n- The domain width (490m) is too narrow for the given channel width (30m)." + loops},
      {"short domain",
       false,
       {{ondal::key::DOMAIN_NX, 50}},
       5,
       "\n- The domain length (490m) is too short for the given channel width (30m). " +
           loops.substr(1)},
      {"margin",
       false,
       {{ondal::key::CHNL_MARGIN, 100}},
       5,
       "\n- Inconsistency between margin size and domain size. The margin which is 100 times "
       "channel width (3000m) is bigger than domain width or length (2500m x 2000m)"},
      {"1000 x 1000 nodes",
       false,
       {{ondal::key::DOMAIN_NX, 1000}, {ondal::key::DOMAIN_NY, 1000}},
       0,
       ""},
      {"1001 x 1000 nodes",
       false,
       {{ondal::key::DOMAIN_NX, 1001}, {ondal::key::DOMAIN_NY, 1000}},
       5,
       nodes + "1001000 should be less than 1000000 nodes. Simulation will be very slow."},
      {"5001 x 5000 nodes",
       false,
       {{ondal::key::DOMAIN_NX, 5001}, {ondal::key::DOMAIN_NY, 5000}},
       6,
       nodes + "25005000 must be less than 25000000 nodes."},
      // 2^32 nodes: a 32-bit product would be 0 and find nothing.
      {"65536 x 65536 nodes",
       false,
       {{ondal::key::DOMAIN_NX, 65536}, {ondal::key::DOMAIN_NY, 65536}},
       6,
       nodes + "4294967296 must be less than 25000000 nodes."},
      {"normal intensity",
       false,
       {{ondal::key::AG_OB_NORM_STDEV, 0.06}},
       5,
       "\n- Aggradation intensity normal standard deviation 0.06 should be less than 0.05m. "
       "More than 2,3% of intensity values will be negative."},
      {"normal intensity not in use",
       false,
       {{ondal::key::AG_OB_NORM_STDEV, 0.06}, {ondal::key::AG_OB_DIST, 1}},
       0,
       ""},
      {"overbank slower than local avulsions",
       false,
       {{ondal::key::AG_OB_POISSON, 300}},
       5,
       "\n- Inconsistency between overbank period and local avulsion period. Interval between "
       "local avulsions (280 iterations) should be greater or equal than interval between "
       "overbank flow (300 iterations)"},
      {"overbank slower than both",
       false,
       {{ondal::key::AG_OB_FREQ, 1}, {ondal::key::AG_OB_PERIOD, 600}},
       5,
       "\n- Inconsistency between overbank period and local avulsion period. Interval between "
       "local avulsions (280 iterations) should be greater or equal than interval between "
       "overbank flow (600 iterations)"
       "\n- Inconsistency between overbank period and regional avulsion period. Interval "
       "between regional avulsions (500 iterations) should be greater or equal than interval "
       "between overbank flow (600 iterations)"},
      {"other aggradation type",
       false,
       {{ondal::key::AG_OB_POISSON, 600},
        {ondal::key::AG_OB_PEL_DRAP_INT, 50},
        {ondal::key::AG_TYPE, 1}},
       0,
       ""},
      {"overbank never",
       false,
       {{ondal::key::AG_OB_FREQ, 0}, {ondal::key::AG_OB_PEL_DRAP_INT, 50}},
       0,
       ""},
      {"local avulsion never",
       false,
       {{ondal::key::AV_LOC_FREQ, 0}, {ondal::key::AG_OB_POISSON, 300}},
       0,
       ""},
      {"draping",
       false,
       {{ondal::key::AG_OB_PEL_DRAP_INT, 10}},
       5,
       "\n- Inconsistency between overbank intensity and Pelagic/Draping intensity. "
       "Pelagic/Draping intensity should be less than half mean overbank intensity (7.14286 "
       "m/10000it)"},
      {"decrease thickness",
       false,
       {{ondal::key::AG_EXP_DEC_THICK, 80}},
       5,
       "\n- Inconsistency between thickness exponential decrease and levee width.\n No overbank "
       "will be deposited. For a levee width of 6m  and a channel width of 30m, \n the "
       "thickness exponential decrease must be greater than 90m."},
      {"levee against the conditioning factor",
       false,
       {{ondal::key::AG_LV_WIDTH, 16}},
       5,
       "\n- Inconsistency between levee width (width x 16) and well influence limitation "
       "factor (width x15)\n Levee facies in wells won't attract the channel anymore."},
      {"error kept after a warning",
       false,
       {{ondal::key::CHNL_WIDTH, 19},
        {ondal::key::CHNL_WAVELENGTH, 237.5},
        {ondal::key::AG_EXP_DEC_THICK, 50}},
       6,
       wh + "3m channel width (19) must be greater than 20m and less than 60m" +
           "\n- Inconsistency between thickness exponential decrease and levee width.\n No "
           "overbank will be deposited. For a levee width of 6m  and a channel width of 19m, "
           "\n the thickness exponential decrease must be greater than 57m."},
  };
  for (const ConsistencyRow& r : rows) {
    Parameters p(&tracer);
    if (r.turbidite) p.setTurbidite();
    // Fatal, because a setting that was refused would leave the default in place and the row would
    // test something else.
    for (const Setting& s : r.settings) ASSERT_TRUE(p.setValue(s.keyword, s.value)) << r.name;
    const std::string before = snapshot(p);
    MeanderCalculator::lastMessage = "previous";
    const MeanderCalculator c(&p, &tracer);
    EXPECT_EQ(c.checkConsistency(), r.code) << r.name;
    // Without findings the message is not even cleared.
    EXPECT_EQ(MeanderCalculator::lastMessage, r.code == 0 ? "previous" : r.text) << r.name;
    // The check reads the parameters and must not correct them.
    EXPECT_EQ(snapshot(p), before) << r.name;
  }
  // Without well conditioning the levee width is never compared with the factor.
  params.setValue(ondal::key::AG_LV_WIDTH, 16);
  // With the factor defined, a levee width of 16 against 15 gave a warning in the table;
  // undefined, the comparison is skipped and the code is 0.
  params.setCondMigrationFactor(QX_UNDEF_INT);
  EXPECT_EQ(MeanderCalculator(&params, &tracer).checkConsistency(), 0);
  EXPECT_TRUE(capturedMessages().empty());
}
