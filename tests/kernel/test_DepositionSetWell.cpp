#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/DepositionSet.h"
#include "kernel/MassBalance.h"
#include "kernel/Parameters.h"
#include "kernel/Tracer.h"
#include "kernel/Well.h"
#include "support/TestSupport.h"
#include "support/TestWell.h"

using namespace testing_support;

namespace {

std::vector<std::string> gMessages;
void capture(const char* text, int /*level*/) {
  gMessages.emplace_back(text);
}

std::string abbreviation(int family) {
  return Facies::getFamilyInfo(family).getAbbreviation();
}

// The conditioning well's own test setting: bricks OB 1, PB 2, OB 3, CL 2.5, LV 0.5 from
// 0 to 9, a 4 m channel, no closure, every conditioning debug line captured.
struct ColumnWell : ::testing::Test {
  void SetUp() override {
    gMessages.clear();
    tracer.setLevel(5);
    tracer.setDebugConditioning(true);
    tracer.setMessageCallback(capture);
    settings.channelMaxDepth = 4;
    settings.closureLimit = -1;
  }
  void make(TestWell& w, const std::string& name) {
    w.setName(name);
    w.setBricks(0, historyBricks());
    w.setConditioningSettings(settings);
    w.init(Point2D(5, 6), Point2D(1, 2));
  }
  Tracer tracer;
  Parameters params;
  WellConditioningSettings settings;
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
  auto dep = [&age, &mb](DepositionSet& col, double wd, int f, double th) {
    std::ostringstream s;
    s << "deposit " << abbreviation(f) << " " << th << " wd " << wd;
    return HistoryStep{s.str(), [&col, &age, &mb, wd, f, th] {
                         col.setWaterDepth(wd);
                         col.deposit(th, Facies(f), ++age, mb);
                       }};
  };
  auto ero = [&mb](DepositionSet& col, double wd, double z) {
    std::ostringstream s;
    s << "erode to " << z << " wd " << wd;
    return HistoryStep{s.str(), [&col, &mb, wd, z] {
                         col.setWaterDepth(wd);
                         col.erodeDownTo(z, mb);
                       }};
  };
  auto trim = [](DepositionSet& col, double z) {
    std::ostringstream s;
    s << "trim bottom to " << z;
    return HistoryStep{s.str(), [&col, z] { col.trimBottom(z - col.getBottom()); }};
  };
  struct History {
    std::string title;
    const Well& well;
    std::vector<HistoryStep> steps;
  };
  const std::vector<History> histories = {
      {"dry deposits on well A",
       a,
       {dep(ca, 0, 8, 1), dep(ca, 0, 8, 1.5), dep(ca, 0, 8, 1), dep(ca, 0, 8, 2),
        dep(ca, 0, 8, 2.5), dep(ca, 0, 2, 1), dep(ca, 0, 8, 0.5), dep(ca, 0, 2, 0.5),
        dep(ca, 0, 0, 0.2), dep(ca, 0, 1, 2)}},
      {"erosions and trims of well A",
       a,
       {ero(ca, 0, 9.5), dep(ca, 0, 2, 0.5), ero(ca, 0, 8), dep(ca, 0, 8, 1), ero(ca, 0, 8.5),
        ero(ca, 0, 0.5), ero(ca, 0, -0.5), trim(ca, -1), dep(ca, 0, 8, 2), trim(ca, 1.2),
        trim(ca, 2), dep(ca, 0, 2, 0.95)}},
      {"well C under water",
       c,
       {dep(cc, 1, 8, 0.5), dep(cc, 2, 8, 1), dep(cc, 0.5, 8, 1), dep(cc, 0, 8, 0.5),
        dep(cc, 10, 8, 1), dep(cc, 1, 8, 8), dep(cc, 1, 8, 1), ero(cc, 1, 9.5), ero(cc, 1, 8.8),
        ero(cc, 1, 7), ero(cc, 0, 4), ero(cc, 2, 3.5), ero(cc, 1, -3)}},
  };
  std::ostringstream log;
  for (const History& h : histories) {
    log << "== " << h.title << "\n";
    for (const HistoryStep& s : h.steps) {
      gMessages.clear();
      s.run();
      log << s.text << "\n";
      for (const std::string& m : gMessages) log << m;
      log << historyState(h.well);
    }
  }
  const std::string golden =
      testing_support::readFile(testing_support::dataPath("wells/conditioning_history.txt"));
  EXPECT_EQ(log.str(), golden);
}

// An erosion of less than one step changes no unit, but the well is still told.
TEST_F(ColumnWell, ErosionBelowOneStepStillReportsToTheWell) {
  TestWell w(&params, &tracer);
  make(w, "W");
  MassBalance mb(false);
  DepositionSet col;
  col.attachWell(&w);
  col.deposit(1.5, Facies(8), 1, mb);
  gMessages.clear();
  col.erode(0.004, mb);
  EXPECT_EQ(col.getTop(), 1.5);
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_NE(gMessages[0].find("Well W: ErD. Case"), std::string::npos) << gMessages[0];

  // A deposit below one step is not reported; the one that completes a step is.
  gMessages.clear();
  col.deposit(0.006, Facies(8), 2, mb);
  EXPECT_TRUE(gMessages.empty());
  col.deposit(0.006, Facies(8), 3, mb);
  EXPECT_NEAR(w.getDomainElevation(), 1.51, 1e-12);  // zdep + th: the new top
  EXPECT_FALSE(gMessages.empty());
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
