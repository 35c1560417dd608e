#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/DepositionSet.h"
#include "kernel/block/MassBalance.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/wells/Well.h"
#include "support/MessageCapture.h"
#include "support/TestSupport.h"
#include "support/TestWell.h"

using namespace testing_support;

namespace {

// The conditioning well's own test setting: bricks OB 1, PB 2, OB 3, CL 2.5, LV 0.5 from
// 0 to 9, a 4 m channel, no closure, every conditioning debug line captured.
struct ColumnWell : ::testing::Test {
  void SetUp() override {
    clearCapturedMessages();
    tracer.setLevel(5);
    tracer.setDebugConditioning(true);
    tracer.setMessageCallback(captureMessage);
  }
  void make(TestWell& w, const std::string& name) { makeHistoryWell(w, name, settings); }
  Tracer tracer;
  Parameters params;
  WellConditioningSettings settings = historySettings();
};

}  // namespace

// The conditioning well's scripted histories, played on real block columns: every report
// the column makes must leave the well as the well's own tests expect, trace for trace.
TEST_F(ColumnWell, ScriptedHistoriesMatchTheWellsGoldenTrace) {
  TestWell a(&params, &tracer);
  TestWell c(&params, &tracer);
  make(a, "A");
  make(c, "C");
  MassBalance mb(false);
  DepositionSet ca, cc;
  for (DepositionSet* col : {&ca, &cc}) {
    col->erode(2, mb);  // the wells' columns start at -2
    ASSERT_EQ(col->getBottom(), -2);
  }
  ca.attachWell(&a);
  cc.attachWell(&c);
  std::uint32_t age = 0;
  HistoryColumn<DepositionSet> ops;
  ops.deposit = [&age, &mb](DepositionSet& col, double wd, int f, double th) {
    col.setWaterDepth(wd);
    col.deposit(th, Facies(f), ++age, mb);
  };
  ops.erodeTo = [&mb](DepositionSet& col, double wd, double z) {
    col.setWaterDepth(wd);
    col.erodeDownTo(z, mb);
  };
  ops.trimTo = [](DepositionSet& col, double z) { col.trimBottom(z - col.getBottom()); };
  EXPECT_EQ(playConditioningHistories(a, ca, c, cc, ops),
            readFile(dataPath("wells/conditioning_history.txt")));
}

// An erosion of less than one step changes no unit, but the well is still told.
TEST_F(ColumnWell, ErosionBelowOneStepStillReportsToTheWell) {
  TestWell w(&params, &tracer);
  make(w, "W");
  MassBalance mb(false);
  DepositionSet col;
  col.attachWell(&w);
  col.deposit(1.5, Facies(8), 1, mb);
  clearCapturedMessages();
  col.erode(0.004, mb);
  EXPECT_EQ(col.getTop(), 1.5);
  ASSERT_EQ(capturedTexts().size(), 1u);
  EXPECT_NE(capturedTexts()[0].find("Well W: ErD. Case"), std::string::npos) << capturedTexts()[0];

  // A deposit below one step is not reported; the one that completes a step is.
  clearCapturedMessages();
  col.deposit(0.006, Facies(8), 2, mb);
  EXPECT_TRUE(capturedTexts().empty());
  col.deposit(0.006, Facies(8), 3, mb);
  EXPECT_NEAR(w.getDomainElevation(), 1.51, 1e-12);  // zdep + th: the new top
  EXPECT_FALSE(capturedTexts().empty());
}

// The column passes its own setter calls on to its well, with the values it received.
TEST_F(ColumnWell, SettersAndWaterDepthReachTheAttachedWell) {
  TestWell w(&params, &tracer);
  make(w, "W");
  DepositionSet col;
  col.setFlattening(2);
  col.setUpperLimit(30);
  col.setWaterDepth(1.5);
  const double al = w.getActiveLevel();
  col.attachWell(&w);
  EXPECT_EQ(col.getWell(), &w);
  EXPECT_EQ(w.getUpperLimit(), 30);
  EXPECT_EQ(w.getFlattening(), 2);
  EXPECT_EQ(w.getActiveLevel(), al - 2);  // the well keeps its absolute active level
  EXPECT_TRUE(w.is_wet());

  col.setReferenceElevation(40);
  EXPECT_EQ(w.getReferenceElevation(), 40);
  col.setUpperLimitFromAbsolute(100);
  EXPECT_EQ(col.getUpperLimit(), 100 - 40 - 2);
  EXPECT_EQ(w.getUpperLimit(), 100 - 40 - 2);  // the well derived it from the absolute value
  col.setUpperLimit(12);
  EXPECT_EQ(w.getUpperLimit(), 12);
  col.setFlattening(5);
  EXPECT_EQ(w.getFlattening(), 5);
  EXPECT_EQ(col.getBottom(), -5);
  EXPECT_EQ(col.setWaterDepth(0), 0);
  EXPECT_FALSE(w.is_wet());
  EXPECT_EQ(col.getTop(true), -5);
  col.setWaterDepth(0.25);
  EXPECT_TRUE(w.is_wet());
  EXPECT_EQ(col.getTop(true), -4.75);
  EXPECT_EQ(col.getAbsoluteTop(true), 40.25);

  // Once detached the well hears nothing more.
  col.detachWell();
  EXPECT_EQ(col.getWell(), nullptr);
  col.setWaterDepth(0);
  col.setUpperLimit(99);
  EXPECT_TRUE(w.is_wet());
  EXPECT_EQ(w.getUpperLimit(), 12);
}

// The well and a profile of many levels or with a step lie beside the column, where few
// columns have them: a copy carries them, and each leaves without taking the other.
TEST_F(ColumnWell, TheWellAndTheProfileTravelWithTheColumnAndLeaveApart) {
  TestWell w(&params, &tracer);
  make(w, "W");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Profile {
    std::vector<double> values;
    double step;
    double origin;
  };
  const std::vector<Profile> profiles = {{{2e-8}, QX_UNDEF_REAL, -0.5},
                                         {{2e-8}, 2.0, -0.0},
                                         {{2e-8}, nan, 1.0},
                                         {{1e-8, 2e-8, 3e-8}, 1.0, -1.0}};
  for (const Profile& p : profiles) {
    for (const bool withWell : {false, true}) {
      SCOPED_TRACE(::testing::Message() << p.values.size() << " levels, step " << p.step
                                        << (withWell ? ", a well" : ""));
      DepositionSet col;
      if (withWell) col.attachWell(&w);
      col.setErodibilityProfile(p.values, p.step, p.origin);
      const DepositionSet copy = col;
      for (const DepositionSet* c : {static_cast<const DepositionSet*>(&col), &copy}) {
        EXPECT_EQ(c->getErodibilityProfile(), p.values);
        EXPECT_EQ(std::isnan(c->getErodibilityStep()), std::isnan(p.step));
        if (!std::isnan(p.step)) {
          EXPECT_EQ(c->getErodibilityStep(), p.step);
        }
        EXPECT_EQ(std::signbit(c->getErodibilityOrigin()), std::signbit(p.origin));
        EXPECT_EQ(c->getErodibilityOrigin(), p.origin);
        EXPECT_EQ(c->getWell(), withWell ? &w : nullptr);
      }
      // A block record of the copy reads back as the column's own.
      std::ostringstream a(std::ios_base::binary), b(std::ios_base::binary);
      col.writeBinary(a);
      copy.writeBinary(b);
      EXPECT_EQ(a.str(), b.str());
      DepositionSet back;
      std::istringstream in(a.str(), std::ios_base::binary);
      ASSERT_TRUE(back.readBinary(in));
      std::ostringstream again(std::ios_base::binary);
      back.writeBinary(again);
      EXPECT_EQ(again.str(), a.str());

      col.detachWell();
      EXPECT_EQ(col.getWell(), nullptr);
      EXPECT_EQ(col.getErodibilityProfile(), p.values);
      col.attachWell(&w);
      col.setErodibilityProfile({5e-9}, QX_UNDEF_REAL, 0.0);
      EXPECT_EQ(col.getErodibilityProfile(), std::vector<double>{5e-9});
      EXPECT_EQ(col.getErodibilityStep(), QX_UNDEF_REAL);
      EXPECT_EQ(col.getWell(), &w);
      EXPECT_EQ(copy.getErodibilityProfile(), p.values);
    }
  }
}
