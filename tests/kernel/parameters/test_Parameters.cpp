/*
 * Checks the parameter vocabulary from both ends: the rows of the static definition table, and the
 * Parameters object that answers for them by keyword. The ParametersTable tests build their own
 * objects and cover kinds, defaults, bounds, system types, copies and resets. The TracedParameters
 * tests add a Tracer whose messages land in a capture buffer, so that refused values can be
 * matched with the exact error sent. That buffer is shared through free functions and keeps
 * growing until it is cleared, so message counts only hold from the last clear onward.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/ParameterTable.h"
#include "kernel/parameters/Parameters.h"
#include "support/MessageCapture.h"

using testing_support::capturedTexts;
using testing_support::captureMessage;
using testing_support::clearCapturedMessages;

namespace {

// A table whose error messages are collected.
struct TracedParameters : ::testing::Test {
  // Runs before each test of the fixture. The buffer outlives the fixture object, so it is emptied
  // first, otherwise messages from an earlier test would be counted.
  void SetUp() override {
    clearCapturedMessages();
    tracer.setMessageCallback(captureMessage);
  }
  // Declared before params because members are initialised in declaration order and destroyed in
  // reverse: the tracer exists when its address is handed over and outlives the table that holds
  // it.
  Tracer tracer;
  Parameters params{&tracer};
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Every keyword of the vocabulary sits in the map of its kind with the fluvial definition,
// and only there; every default lies within its bounds for both system types.
TEST(ParametersTable, FreshTableHoldsEveryKeywordInItsKind) {
  const Parameters p;
  // The sediment load family has no rows of its own in the table, so its classes are added to the
  // row count here and ints starts from them below. The four totals at the end, 1 + 10 + 38 + 48,
  // give the same 97, so a new keyword changes this number and one of those.
  EXPECT_EQ(ondal::parameterTable().size() + QX_SED_LOAD_CLASSES, 97u);
  int strings = 0, bools = 0, ints = QX_SED_LOAD_CLASSES, reals = 0;
  for (const ondal::ParameterDefinition& d : ondal::parameterTable()) {
    SCOPED_TRACE(d.keyword);
    const bool isInt = d.kind == ondal::ParameterKind::Int,
               isReal = d.kind == ondal::ParameterKind::Real;
    // A getter of the wrong kind answers the undefined value, so each comparison proves presence
    // in one map and absence from the others at once. Bool has no undefined value, which is why
    // its presence is only checked through the value in the switch.
    EXPECT_EQ(p.getString(d.keyword) != QX_UNDEF_STRING, d.kind == ondal::ParameterKind::String);
    EXPECT_EQ(p.getInt(d.keyword) != QX_UNDEF_INT, isInt);
    EXPECT_EQ(p.getReal(d.keyword) != QX_UNDEF_REAL, isReal);
    switch (d.kind) {
      case ondal::ParameterKind::String:
        ++strings;
        EXPECT_EQ(p.getDefaultString(d.keyword), d.text);
        break;
      case ondal::ParameterKind::Bool:
        ++bools;
        // Definitions keep every numeric value as a double: a bool is true when it is not 0, and
        // an int converts back exactly because a double represents all 32-bit integers.
        EXPECT_EQ(p.getBool(d.keyword), d.value != 0.0);
        EXPECT_EQ(p.getDefaultBool(d.keyword), d.value != 0.0);
        break;
      case ondal::ParameterKind::Int:
        ++ints;
        EXPECT_EQ(p.getDefaultInt(d.keyword), static_cast<int>(d.value));
        EXPECT_EQ(p.getMinInt(d.keyword), static_cast<int>(d.minimum));
        EXPECT_EQ(p.getMaxInt(d.keyword), static_cast<int>(d.maximum));
        break;
      case ondal::ParameterKind::Real:
        ++reals;
        EXPECT_EQ(p.getDefaultReal(d.keyword), d.value);
        EXPECT_EQ(p.getMinReal(d.keyword), d.minimum);
        EXPECT_EQ(p.getMaxReal(d.keyword), d.maximum);
        break;
    }
    if (isInt || isReal) {
      EXPECT_LE(d.minimum, d.value);
      EXPECT_LE(d.value, d.maximum);
      if (d.hasTurbidite()) {
        // A NaN turbidite minimum marks a row that has its own turbidite default but shares the
        // fluvial bounds. It has to be tested with isnan, since NaN compares unequal even to
        // itself.
        const bool own = !std::isnan(d.turbiditeMinimum);
        EXPECT_LE(own ? d.turbiditeMinimum : d.minimum, d.turbiditeValue);
        EXPECT_LE(d.turbiditeValue, own ? d.turbiditeMaximum : d.maximum);
      }
    }
  }
  EXPECT_EQ(strings, 1);
  EXPECT_EQ(bools, 10);
  EXPECT_EQ(ints, 38);
  EXPECT_EQ(reals, 48);
  // Each preset is a list of percentages by class, so whoever edits one class has to balance it in
  // another to keep the sum at 100.
  int fluvialSum = 0, turbiditeSum = 0;
  for (int i = 0; i < QX_SED_LOAD_CLASSES; ++i) {
    fluvialSum += ondal::fluvialSedimentPreset()[static_cast<std::size_t>(i)];
    turbiditeSum += ondal::turbiditeSedimentPreset()[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(fluvialSum, 100);
  EXPECT_EQ(turbiditeSum, 100);
}

// Pins literal values, unlike the test above, which compares the object with the table and would
// follow any edit made there.
TEST(ParametersTable, FreshTableValues) {
  const Parameters p;
  EXPECT_EQ(p.getString(ondal::key::SIM_TYPE), "Fluvial");
  EXPECT_TRUE(p.isFluvial());
  EXPECT_EQ(p.getReal(ondal::key::CHNL_WIDTH), 30.0);
  EXPECT_EQ(p.getInt(ondal::key::SIM_SEED), 165426111);
  EXPECT_EQ(p.getIndexedInt("SED_LOAD_VOL", 8), 27);
  EXPECT_EQ(p.getDefaultReal(ondal::key::EROD_COEF), 4e-8);
  EXPECT_EQ(p.getMaxReal(ondal::key::EROD_COEF), 2e-7);
  EXPECT_TRUE(p.getBool(ondal::key::AG_RAND_LAMBDA));
  for (const ondal::ParameterDefinition& d : ondal::parameterTable()) {
    // One bool starts out true and is left out here. The std::string makes this a comparison of
    // text; two const char* would compare addresses.
    if (d.kind == ondal::ParameterKind::Bool &&
        std::string(d.keyword) != ondal::key::AG_RAND_LAMBDA) {
      EXPECT_FALSE(p.getBool(d.keyword)) << d.keyword;
    }
  }
  EXPECT_EQ(p.getVersionNumber(), 8.601);
  EXPECT_EQ(p.getVersion(), "8.601");
  EXPECT_EQ(p.getBuildDate(), "2026-04-10");
  EXPECT_EQ(p.getBanner(), "");
}

// Law parameters name their selector: a _DIST law code 0 to 3 or a _FREQ time code 1 or 2.
TEST(ParametersTable, ControllingKeywordsAreSelectors) {
  const Parameters p;
  int controlled = 0;
  for (const ondal::ParameterDefinition& d : ondal::parameterTable()) {
    if (!d.control) continue;
    ++controlled;
    const std::string selector = d.control;
    SCOPED_TRACE(d.keyword);
    EXPECT_NE(p.getInt(selector), QX_UNDEF_INT);
    // The bounds of a selector are not narrowed to its valid codes, so they cannot be used to
    // reject a wrong law or time code.
    EXPECT_EQ(p.getMinInt(selector), -2147483647);
    // The length test comes first because size() is unsigned: for a four-letter selector, size() -
    // 5 would wrap around and compare would throw. The prefix check further down cuts four
    // characters instead of five, so the underscore stays in the prefix and a family whose name
    // merely begins alike does not match.
    const bool law = selector.size() > 5 && selector.compare(selector.size() - 5, 5, "_DIST") == 0;
    const bool times =
        selector.size() > 5 && selector.compare(selector.size() - 5, 5, "_FREQ") == 0;
    EXPECT_TRUE(law || times);
    EXPECT_GE(d.controlValue, law ? 0 : 1);
    EXPECT_LE(d.controlValue, law ? 3 : 2);
    // The member shares the selector's family prefix.
    EXPECT_EQ(
        std::string(d.keyword).compare(0, selector.size() - 4, selector, 0, selector.size() - 4),
        0);
  }
  EXPECT_EQ(controlled, 29);  // seven members of each of three laws, two of each of four time laws
  const ondal::ParameterDefinition* d = ondal::findParameterDefinition(ondal::key::CHNL_SCALE_MIN);
  // An unknown keyword gives a null pointer, so the test stops here before the pointer is
  // dereferenced.
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->control, ondal::key::CHNL_SCALE_DIST);
  EXPECT_EQ(d->controlValue, 1);
  d = ondal::findParameterDefinition(ondal::key::AV_LOC_POISSON);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->control, ondal::key::AV_LOC_FREQ);
  EXPECT_EQ(d->controlValue, 2);
  EXPECT_EQ(ondal::findParameterDefinition(ondal::key::CHNL_WIDTH)->control, nullptr);
}

// A keyword of another kind, a misspelt or differently cased one, or an index outside the
// family is unknown: getters answer the undefined value, setters false and nothing changes.
TEST(ParametersTable, UnknownAndOtherKindKeywords) {
  Parameters p;
  EXPECT_EQ(p.getReal(ondal::key::SIM_SEED), QX_UNDEF_REAL);
  EXPECT_EQ(p.getInt(ondal::key::CHNL_WIDTH), QX_UNDEF_INT);
  EXPECT_EQ(p.getInt("chnl_width"), QX_UNDEF_INT);
  EXPECT_EQ(p.getReal("chnl_width"), QX_UNDEF_REAL);
  EXPECT_EQ(p.getString(ondal::key::CHNL_WIDTH), "??");
  EXPECT_EQ(p.getDefaultString("NO_SUCH_KEY"), "??");
  // For a bool, false is also the answer for an unknown keyword, so a caller cannot tell a
  // misspelt name from a switch that is off.
  EXPECT_FALSE(p.getBool(ondal::key::CHNL_WIDTH));
  EXPECT_FALSE(p.getDefaultBool("NO_SUCH_KEY"));
  EXPECT_EQ(p.getValue("NO_SUCH_KEY"), QX_UNDEF_REAL);
  // Valid indices run from 0 to 14, so 15 and -1 are the first ones outside at either end.
  EXPECT_EQ(p.getIndexedInt("SED_LOAD_VOL", 15), QX_UNDEF_INT);
  EXPECT_EQ(p.getDefaultIndexedInt("SED_LOAD_VOL", 15), QX_UNDEF_INT);
  EXPECT_EQ(p.getMinIndexedInt("SED_LOAD_VOL", -1), QX_UNDEF_INT);
  EXPECT_EQ(p.getMaxIndexedInt("SED_LOAD_VOL", 15), QX_UNDEF_INT);
  // The family exists as ints only; the real getters do not convert and answer undefined even for
  // a valid index.
  EXPECT_EQ(p.getIndexedReal("SED_LOAD_VOL", 3), QX_UNDEF_REAL);
  EXPECT_EQ(p.getMinIndexedInt("SED_LOAD_VOL", 14), 0);
  EXPECT_EQ(p.getMaxIndexedInt("SED_LOAD_VOL", 14), 100);
  EXPECT_EQ(p.getDefaultIndexedReal("SED_LOAD_VOL", 3), QX_UNDEF_REAL);
  EXPECT_EQ(p.getMinIndexedReal("SED_LOAD_VOL", 3), QX_UNDEF_REAL);
  EXPECT_EQ(p.getMaxIndexedReal("SED_LOAD_VOL", 3), QX_UNDEF_REAL);
  // A very long base still builds its keyword (and finds nothing).
  EXPECT_EQ(p.getIndexedInt(std::string(100, 'A'), INT_MIN), QX_UNDEF_INT);

  // The base name without an index is not a keyword by itself.
  EXPECT_FALSE(p.setInt("SED_LOAD_VOL", 5));
  EXPECT_FALSE(p.setInt(ondal::key::CHNL_WIDTH, 5));
  EXPECT_FALSE(p.setReal(ondal::key::SIM_SEED, 5.0));
  EXPECT_FALSE(p.setBool(ondal::key::SIM_TYPE, true));
  EXPECT_FALSE(p.setString(ondal::key::CHNL_WIDTH, "5"));
  EXPECT_FALSE(p.setIndexedInt("SED_LOAD_VOL", 15, 5));
  EXPECT_FALSE(p.setIndexedReal("SED_LOAD_VOL", 1, 5.0));
  // The refused calls above must have left the stored values as they were.
  EXPECT_EQ(p.getReal(ondal::key::CHNL_WIDTH), 30.0);
  EXPECT_EQ(p.getInt(ondal::key::SIM_SEED), 165426111);

  // Bounds are advice: setters store any value.
  EXPECT_TRUE(p.setReal(ondal::key::CHNL_WIDTH, 1e6));
  // Far above the fluvial maximum of 500, yet stored unchanged; code that needs a value within
  // bounds has to compare it with getMinReal and getMaxReal itself.
  EXPECT_EQ(p.getReal(ondal::key::CHNL_WIDTH), 1e6);
  EXPECT_TRUE(p.setIndexedInt("SED_LOAD_VOL", 14, 250));
  EXPECT_EQ(p.getIndexedInt("SED_LOAD_VOL", 14), 250);
  // An indexed entry is stored under the base, an underscore and the index, so it can also be
  // reached by its full keyword. getValue reads ints and bools as doubles, a true bool as 1.0.
  EXPECT_EQ(p.getValue("SED_LOAD_VOL_14"), 250.0);
  EXPECT_EQ(p.getValue(ondal::key::AG_RAND_LAMBDA), 1.0);
}

// The kind-blind setter: a real entry takes the value, an int entry its truncation when it
// fits 32 bits (refused otherwise), a bool entry whether it differs from 0.
TEST(ParametersTable, SetValueConvertsByKind) {
  struct Case {
    const char* keyword;
    double x;
    bool ok;
    double stored;  // read back with getValue
  };
  // Truncation goes toward zero and comes before the range test, so 2147483647.5 becomes
  // 2147483647 and is accepted while 2147483648 is refused. NaN and infinity must be refused
  // before any cast, because converting them to int is undefined behaviour. For a bool entry NaN
  // and -1e-300 both differ from 0 and give true. Refused SIM_SEED rows expect 165426111, the
  // untouched default.
  const Case cases[] = {
      {ondal::key::SIM_SEED, 12.9, true, 12},
      {ondal::key::SIM_SEED, -12.9, true, -12},
      {ondal::key::SIM_SEED, 2147483647.0, true, 2147483647.0},
      {ondal::key::SIM_SEED, 2147483647.5, true, 2147483647.0},
      {ondal::key::SIM_SEED, -2147483648.0, true, -2147483648.0},
      {ondal::key::SIM_SEED, 2147483648.0, false, 165426111},
      {ondal::key::SIM_SEED, -2147483649.0, false, 165426111},
      {ondal::key::SIM_SEED, 1e12, false, 165426111},
      {ondal::key::SIM_SEED, kNaN, false, 165426111},
      {ondal::key::SIM_SEED, std::numeric_limits<double>::infinity(), false, 165426111},
      {"SED_LOAD_VOL_3", 7.99, true, 7},
      {ondal::key::GR_PB, 0.5, true, 1},
      {ondal::key::GR_PB, 0.0, true, 0},
      {ondal::key::GR_PB, -1e-300, true, 1},
      {ondal::key::GR_PB, kNaN, true, 1},
      {ondal::key::CHNL_WIDTH, 45.5, true, 45.5},
      {ondal::key::CHNL_WIDTH, 1e40, true, 1e40},
      {ondal::key::SIM_TYPE, 1.0, false, QX_UNDEF_REAL},
      {"NO_SUCH_KEY", 1.0, false, QX_UNDEF_REAL},
  };
  for (const Case& c : cases) {
    // A new object for each case, so that a refused value shows the default and not what an
    // earlier case stored.
    Parameters p;
    SCOPED_TRACE(std::string(c.keyword) + " <- " + std::to_string(c.x));
    EXPECT_EQ(p.setValue(c.keyword, c.x), c.ok);
    EXPECT_EQ(p.getValue(c.keyword), c.stored);
  }
}

TEST(ParametersTable, SystemTypesInstallTheirDefaults) {
  Parameters p;
  // Changed before the switch to show that installing a system type overwrites earlier settings,
  // even for a keyword without a turbidite default. Callers therefore choose the type first and
  // set their values afterwards.
  p.setReal(ondal::key::CHNL_FLW_DIR, 45);
  p.setTurbidite();
  EXPECT_TRUE(p.isTurbidite());
  EXPECT_TRUE(iParameters::isTurbiditeOrLobe(&p));
  EXPECT_EQ(p.getReal(ondal::key::CHNL_WIDTH), 800.0);
  EXPECT_EQ(p.getIndexedInt("SED_LOAD_VOL", 7), 25);
  EXPECT_EQ(p.getReal(ondal::key::CHNL_MAX_DEPTH), 40.0);
  EXPECT_EQ(p.getMinReal(ondal::key::CHNL_MAX_DEPTH), 10.0);
  EXPECT_EQ(p.getMaxReal(ondal::key::CHNL_MAX_DEPTH), 500.0);
  EXPECT_EQ(p.getInt(ondal::key::AG_DRAP), 13);
  EXPECT_EQ(p.getInt(ondal::key::AV_REG_POISSON), 470);
  EXPECT_EQ(p.getReal(ondal::key::AG_OB_NORM_MEAN), 2.0);
  EXPECT_EQ(p.getReal(ondal::key::COND_WELL_CLOSURE), 1.4);
  EXPECT_EQ(p.getMinReal(ondal::key::COND_WELL_CLOSURE), 0.1);
  EXPECT_EQ(p.getMaxReal(ondal::key::COND_WELL_CLOSURE), 10.0);
  EXPECT_EQ(p.getReal(ondal::key::DOMAIN_DX), 200.0);
  EXPECT_EQ(p.getReal(ondal::key::CHNL_FLW_DIR), 90.0);   // reset to the shared default
  EXPECT_EQ(p.getMinReal(ondal::key::CHNL_MARGIN), 1.0);  // own default, fluvial bounds
  // Only the current text changes with the type; the default of SIM_TYPE stays the fluvial one.
  EXPECT_EQ(p.getDefaultString(ondal::key::SIM_TYPE), "Fluvial");

  // Switching back must restore bounds as well as values, with nothing left over from the
  // turbidite definitions.
  p.setFluvial();
  EXPECT_TRUE(p.isFluvial());
  EXPECT_FALSE(iParameters::isTurbiditeOrLobe(&p));
  EXPECT_EQ(p.getReal(ondal::key::CHNL_WIDTH), 30.0);
  EXPECT_EQ(p.getMaxReal(ondal::key::CHNL_WIDTH), 500.0);
  EXPECT_EQ(p.getMaxReal(ondal::key::DOMAIN_SLOPE), 0.1);
  EXPECT_EQ(p.getIndexedInt("SED_LOAD_VOL", 7), 13);
  EXPECT_EQ(p.getReal(ondal::key::DOMAIN_DX), 10.0);
}

// The type follows its text in copies too: a copy or an assignment answers for its own text.
TEST(ParametersTable, CopiesAnswerForTheirOwnSystemType) {
  Parameters turbidite;
  turbidite.setTurbidite();
  Parameters copy(turbidite);
  Parameters assigned;
  assigned = turbidite;
  // The original changes after both copies were made, so a copy that still referred to its source
  // would now answer as a lobe.
  turbidite.setString(ondal::key::SIM_TYPE, "Lobes");
  EXPECT_TRUE(turbidite.isLobe());
  EXPECT_TRUE(copy.isTurbidite());
  EXPECT_TRUE(assigned.isTurbidite());
  assigned.setString(ondal::key::SIM_TYPE, "Fluvial");
  EXPECT_TRUE(assigned.isFluvial());
  EXPECT_TRUE(copy.isTurbidite());
  EXPECT_FALSE(copy.isLobe());
}

// A reset without the domain keeps the eight domain keywords (value, default and bounds)
// and redefines everything else for the type current at that moment.
TEST(ParametersTable, ResetWithoutDomainKeepsTheDomain) {
  struct Case {
    const char* type;
    // Also tells which set of defaults was installed: 800 stands for the turbidite set and 30 for
    // the fluvial one, and the checks below branch on it.
    double width;  // CHNL_WIDTH after the reset
    bool fluvial, turbidite, lobe;
  };
  // The type text must match exactly. "Lobe", "turbidite" and "Turbidite " with a trailing space
  // are stored as given and get the fluvial defaults, but none of the three type questions answers
  // true for them, so isFluvial() is not implied by fluvial values.
  const Case cases[] = {
      {"Lobes", 800, false, false, true},     {"Turbidite", 800, false, true, false},
      {"Fluvial", 30, true, false, false},    {"Lobe", 30, false, false, false},
      {"turbidite", 30, false, false, false}, {"Turbidite ", 30, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Parameters p;
    p.setReal(ondal::key::DOMAIN_DX, 25);
    p.setInt(ondal::key::DOMAIN_NX, 99);
    // 45 is the default of neither set, so the width read after the reset must come from the
    // reset.
    p.setReal(ondal::key::CHNL_WIDTH, 45);
    ASSERT_TRUE(p.setString(ondal::key::SIM_TYPE, c.type));
    p.resetDefaults(false);
    EXPECT_EQ(p.getString(ondal::key::SIM_TYPE), c.type);
    EXPECT_EQ(p.getReal(ondal::key::DOMAIN_DX), 25.0);
    // Under "Turbidite" the kept default is still the fluvial 10, not 200: the whole definition is
    // preserved, not just the value.
    EXPECT_EQ(p.getDefaultReal(ondal::key::DOMAIN_DX), 10.0);
    EXPECT_EQ(p.getInt(ondal::key::DOMAIN_NX), 99);
    EXPECT_EQ(p.getReal(ondal::key::CHNL_WIDTH), c.width);
    // Not one of the kept domain keywords despite its name: the slope is redefined for the type
    // like the rest.
    EXPECT_EQ(p.getReal(ondal::key::DOMAIN_SLOPE), c.width == 800 ? 0.005 : 0.001);
    EXPECT_EQ(p.isFluvial(), c.fluvial);
    EXPECT_EQ(p.isTurbidite(), c.turbidite);
    EXPECT_EQ(p.isLobe(), c.lobe);
    EXPECT_EQ(iParameters::isTurbiditeOrLobe(&p), c.turbidite || c.lobe);
    // The full reset gives up the kept values too: DOMAIN_DX goes from 25 to the default of the
    // type, and DOMAIN_NX from 99 to 251 for each of them.
    p.resetDefaults(true);
    EXPECT_EQ(p.getReal(ondal::key::DOMAIN_DX), c.width == 800 ? 200.0 : 10.0);
    EXPECT_EQ(p.getInt(ondal::key::DOMAIN_NX), 251);
  }
}

// Boundary values of the checked advanced settings: a refused value is replaced and the
// exact error is emitted once; an accepted one is stored silently.
TEST_F(TracedParameters, AdvancedSettingsCheckTheirValues) {
  // One row is one call on a fresh object. Lambdas without captures convert to these plain
  // function pointers, and the getters all return double so that unsigned, int and real settings
  // fit the same column.
  struct Case {
    const char* name;
    void (*set)(Parameters&);
    double (*get)(const Parameters&);
    double stored;
    const char* error;  // null: no message
  };
  const char* sinuo = "Sinuo interval > 1000 -> Deactivated";
  const char* curv = "Point number for curvature < 1 or > 20 -> Use default: 3";
  const char* mig = "Mig factor for conditioning is negative -> Deactivated";
  const char* sand =
      "Ratio of sand to be protected for conditioning is < 0 or > 1 -> Use default: 0.5";
  const char* bank = "Bank erodibility coefficient is < 0 or > 1 -> Deactivated";
  const char* turb = "Turbidites aggradation height coefficient is <= 0 -> Set to default";
  const char* scour = "Scour factor is negative -> Deactivated";
  const char* fric = "Friction coefficient is negative -> Deactivated";
  auto sinuoGet = [](const Parameters& p) { return double(p.getSinuosityInterval()); };
  auto curvGet = [](const Parameters& p) { return double(p.getCurvaturePointsNumber()); };
  auto migGet = [](const Parameters& p) { return double(p.getCondMigrationFactor()); };
  auto sandGet = [](const Parameters& p) { return p.getCondSandRatio(); };
  auto bankGet = [](const Parameters& p) { return p.getBankErodibility(); };
  auto turbGet = [](const Parameters& p) { return p.getTurbiditeAggradationHeight(); };
  auto scourGet = [](const Parameters& p) { return p.getScourFactor(); };
  auto fricGet = [](const Parameters& p) { return p.getFrictionCoefficient(); };
  // Rows sit on and just beyond each limit. A setting that is switched off holds a marker: 0 for
  // the sinuosity interval, INT_MAX for migration, 1e30 for bank erodibility, -1 for scour and
  // friction. Passing the marker 1e30 or -1 to the last three is accepted silently, although it
  // lies outside the normal range, so a value that was read can be written back. The sinuosity -1
  // wraps to the largest unsigned value and is refused as above 1000.
  const Case cases[] = {
      {"sinuosity 0", [](Parameters& p) { p.setSinuosityInterval(0); }, sinuoGet, 0, nullptr},
      {"sinuosity 1000", [](Parameters& p) { p.setSinuosityInterval(1000); }, sinuoGet, 1000,
       nullptr},
      {"sinuosity 1001", [](Parameters& p) { p.setSinuosityInterval(1001); }, sinuoGet, 0, sinuo},
      {"sinuosity -1", [](Parameters& p) { p.setSinuosityInterval(static_cast<unsigned>(-1)); },
       sinuoGet, 0, sinuo},
      {"curvature 0", [](Parameters& p) { p.setCurvaturePointsNumber(0); }, curvGet, 3, curv},
      {"curvature 1", [](Parameters& p) { p.setCurvaturePointsNumber(1); }, curvGet, 1, nullptr},
      {"curvature 20", [](Parameters& p) { p.setCurvaturePointsNumber(20); }, curvGet, 20, nullptr},
      {"curvature 21", [](Parameters& p) { p.setCurvaturePointsNumber(21); }, curvGet, 3, curv},
      {"migration -3", [](Parameters& p) { p.setCondMigrationFactor(-3); }, migGet, INT_MAX, mig},
      {"migration 0", [](Parameters& p) { p.setCondMigrationFactor(0); }, migGet, INT_MAX, mig},
      {"migration 1", [](Parameters& p) { p.setCondMigrationFactor(1); }, migGet, 1, nullptr},
      {"sand -1", [](Parameters& p) { p.setCondSandRatio(-1); }, sandGet, 0.5, sand},
      {"sand -0.01", [](Parameters& p) { p.setCondSandRatio(-0.01); }, sandGet, 0.5, sand},
      {"sand 0", [](Parameters& p) { p.setCondSandRatio(0); }, sandGet, 0, nullptr},
      {"sand 1", [](Parameters& p) { p.setCondSandRatio(1); }, sandGet, 1, nullptr},
      {"sand 1.01", [](Parameters& p) { p.setCondSandRatio(1.01); }, sandGet, 0.5, sand},
      {"bank -0.1", [](Parameters& p) { p.setBankErodibility(-0.1); }, bankGet, 1e30, bank},
      {"bank 0", [](Parameters& p) { p.setBankErodibility(0); }, bankGet, 0, nullptr},
      {"bank 0.5", [](Parameters& p) { p.setBankErodibility(0.5); }, bankGet, 0.5, nullptr},
      {"bank 1", [](Parameters& p) { p.setBankErodibility(1); }, bankGet, 1, nullptr},
      {"bank 1.5", [](Parameters& p) { p.setBankErodibility(1.5); }, bankGet, 1e30, bank},
      {"bank 1e30", [](Parameters& p) { p.setBankErodibility(1e30); }, bankGet, 1e30, nullptr},
      {"turb -1", [](Parameters& p) { p.setTurbiditeAggradationHeight(-1); }, turbGet, 1, turb},
      {"turb 0", [](Parameters& p) { p.setTurbiditeAggradationHeight(0); }, turbGet, 1, turb},
      {"turb 0.2", [](Parameters& p) { p.setTurbiditeAggradationHeight(0.2); }, turbGet, 0.2,
       nullptr},
      {"turb 1e30", [](Parameters& p) { p.setTurbiditeAggradationHeight(1e30); }, turbGet, 1e30,
       nullptr},
      {"scour -1", [](Parameters& p) { p.setScourFactor(-1); }, scourGet, -1, nullptr},
      {"scour -0.5", [](Parameters& p) { p.setScourFactor(-0.5); }, scourGet, -1, scour},
      {"scour -2", [](Parameters& p) { p.setScourFactor(-2); }, scourGet, -1, scour},
      {"scour 0", [](Parameters& p) { p.setScourFactor(0); }, scourGet, 0, nullptr},
      {"scour 0.3", [](Parameters& p) { p.setScourFactor(0.3); }, scourGet, 0.3, nullptr},
      {"friction -1", [](Parameters& p) { p.setFrictionCoefficient(-1); }, fricGet, -1, nullptr},
      {"friction -0.5", [](Parameters& p) { p.setFrictionCoefficient(-0.5); }, fricGet, -1, fric},
      {"friction 0", [](Parameters& p) { p.setFrictionCoefficient(0); }, fricGet, 0, nullptr},
      {"friction 2", [](Parameters& p) { p.setFrictionCoefficient(2); }, fricGet, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffer is shared by all rows, so without this the error of one row would be counted in
    // the next.
    clearCapturedMessages();
    Parameters p(&tracer);
    c.set(p);
    EXPECT_EQ(c.get(p), c.stored);
    if (c.error) {
      // Stops the test when the count is wrong, so the index below never reads an empty list. The
      // expected text includes the prefix and line end that surround the message.
      ASSERT_EQ(capturedTexts().size(), 1u);
      EXPECT_EQ(capturedTexts()[0], std::string("##  ERROR  ## : ") + c.error + "\n");
    } else {
      EXPECT_TRUE(capturedTexts().empty());
    }
  }
}

TEST_F(TracedParameters, DerivedReadersOfTheAdvancedSettings) {
  EXPECT_TRUE(params.isCondMigrationActive());
  // 0 is refused and replaced by INT_MAX, and that marker is what reads as inactive.
  params.setCondMigrationFactor(0);
  EXPECT_FALSE(params.isCondMigrationActive());
  params.setCondMigrationFactor(1);
  EXPECT_TRUE(params.isCondMigrationActive());

  EXPECT_FALSE(params.isBankErodibilityActive());
  // 0 is a legal value and is stored, yet it counts as inactive just like the marker 1e30 that
  // replaces 1.5 below.
  params.setBankErodibility(0);
  EXPECT_FALSE(params.isBankErodibilityActive());
  params.setBankErodibility(0.5);
  EXPECT_TRUE(params.isBankErodibilityActive());
  params.setBankErodibility(1.5);
  EXPECT_FALSE(params.isBankErodibilityActive());

  struct Flags {
    bool pb, optim, proxy;
  };
  // The optimisation and proxy flags take effect only together with GR_PB: in the first row both
  // are set and both readers still answer false. All three are written each round because the
  // object keeps them from one row to the next.
  for (const Flags f : {Flags{false, true, true}, Flags{true, false, true},
                        Flags{true, true, false}, Flags{true, false, false}}) {
    params.setBool(ondal::key::GR_PB, f.pb);
    params.setBool(ondal::key::GR_PB_OPTIM, f.optim);
    params.setBool(ondal::key::GR_PB_PROXY, f.proxy);
    EXPECT_EQ(params.isGrainsizePointBar(), f.pb);
    EXPECT_EQ(params.isGrainsizePointBarOptim(), f.pb && f.optim);
    EXPECT_EQ(params.isGrainsizePointBarProxy(), f.pb && f.proxy);
  }
}

// Resets bring every advanced setting back, except the conditioning sand ratio; keyword
// setters leave them alone.
TEST_F(TracedParameters, ResetsRestoreTheAdvancedSettings) {
  // Each value differs from its default, so a setting that the reset forgets shows up below.
  params.setSinuosityInterval(7);
  params.setCurvaturePointsNumber(5);
  params.setCondMigrationFactor(4);
  params.setCondAvulsion(false);
  params.setCondForceAvulsion(false);
  params.setCondAvulsionMP(true);
  params.setCondBlockAvulsion(false);
  params.setCondSandRatio(0.8);
  params.setNoChannelFilling(true);
  params.setOldFillingAlgorithm(true);
  params.setBankErodibility(0.3);
  params.setTurbiditeAggradationHeight(2);
  params.setScourFactor(0.4);
  params.setFrictionCoefficient(0.6);
  params.setReal(ondal::key::CHNL_WIDTH, 50);
  // Confirms that the setters took effect; otherwise the checks after the reset could pass without
  // proving anything.
  EXPECT_FALSE(params.getCondAvulsion());
  EXPECT_TRUE(params.getCondAvulsionMP());
  EXPECT_EQ(params.getSinuosityInterval(), 7u);

  params.setFluvial();
  EXPECT_EQ(params.getSinuosityInterval(), 1u);
  EXPECT_EQ(params.getCurvaturePointsNumber(), 3u);
  EXPECT_EQ(params.getCondMigrationFactor(), 15);
  EXPECT_TRUE(params.getCondAvulsion());
  EXPECT_TRUE(params.getCondForceAvulsion());
  EXPECT_FALSE(params.getCondAvulsionMP());
  EXPECT_TRUE(params.getCondBlockAvulsion());
  EXPECT_FALSE(params.isNoChannelFilling());
  EXPECT_FALSE(params.isOldFillingAlgorithm());
  EXPECT_EQ(params.getBankErodibility(), 1e30);
  EXPECT_EQ(params.getTurbiditeAggradationHeight(), 1.0);
  EXPECT_EQ(params.getScourFactor(), -1.0);
  EXPECT_EQ(params.getFrictionCoefficient(), -1.0);
  EXPECT_EQ(params.getCondSandRatio(), 0.8);
  // All the values set above are within range, and the reset itself must not report anything
  // either.
  EXPECT_TRUE(capturedTexts().empty());
}

TEST_F(TracedParameters, SedimentLoadVolumes) {
  EXPECT_EQ(params.getSedimentLoadVolumes(),
            (std::vector<int>{0, 0, 0, 0, 2, 3, 6, 13, 27, 26, 10, 8, 5, 0, 0}));
  // 27 of 100 gives 0.27. The comparison can be exact because a single division 27 / 100.0 rounds
  // to the same double as the literal.
  EXPECT_EQ(params.getSedimentLoadFractions()[8], 0.27);
  // Classes are counted from 1 here, unlike the indexed keywords. The running sum is 2, 5, 11, 24,
  // 51 at indices 4 to 8, so index 8 is the first above 50 and the answer is 9.
  EXPECT_EQ(params.getMedianGrainClass(), 9);

  params.setSedimentLoadVolumes(std::vector<int>(14, 1));
  ASSERT_EQ(capturedTexts().size(), 1u);
  EXPECT_EQ(capturedTexts()[0], "##  ERROR  ## : Wrong number of grain size class\n");
  // A list of the wrong length is refused as a whole: class 8 still holds 27, not the 1 that was
  // passed.
  EXPECT_EQ(params.getIndexedInt("SED_LOAD_VOL", 8), 27);
  params.setSedimentLoadVolumes(std::vector<int>(16, 1));
  EXPECT_EQ(capturedTexts().size(), 2u);
  EXPECT_EQ(params.getIndexedInt("SED_LOAD_VOL", 0), 0);

  // Fifteen times 8 makes 120. Only the length is checked, not the sum, so the list is stored
  // without a message and callers must see to the percentages themselves.
  const std::vector<int> sum120 = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
  params.setSedimentLoadVolumes(sum120);
  EXPECT_EQ(capturedTexts().size(), 2u);
  EXPECT_EQ(params.getSedimentLoadVolumes(), sum120);

  // Errors are emitted only when the verbosity admits them.
  tracer.setLevel(QX_LEVEL_FATAL);
  // Verbosity silences the message but not the check: the empty list is still refused and the
  // scour factor still falls back to -1, while the message count stays at 2.
  params.setSedimentLoadVolumes({});
  params.setScourFactor(-3);
  EXPECT_EQ(capturedTexts().size(), 2u);
  EXPECT_EQ(params.getScourFactor(), -1.0);
}

TEST(ParametersTable, MedianGrainClass) {
  struct Case {
    std::vector<int> volumes;
    int median;
  };
  // The median is the first class, counted from 1, where the running sum goes above a fixed 50,
  // not above half of the actual total. Hence a lone 50 gives 0, meaning no class, while 51 gives
  // 1 and 50, 50 gives 2. In the sixth row the sum is 35 after class 7 and 60 after class 8. The
  // INT_MAX row must be settled at the first class, as adding the second in int would overflow.
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100}, 15},
      {std::vector<int>(15, 0), 0},
      {{51, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
      {{50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {{50, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2},
      {{0, 1, 2, 3, 4, 8, 17, 25, 22, 8, 5, 3, 2, 0, 0}, 8},
      {{INT_MAX, INT_MAX, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    Parameters p;
    p.setSedimentLoadVolumes(c.volumes);
    EXPECT_EQ(p.getMedianGrainClass(), c.median) << c.volumes[0] << ", " << c.volumes[1];
  }
}
