/*
 * Plays deposits, erosions and bottom trims against wells and checks where each well's active
 * brick, active level and domain elevation end up. A scripted column changes its own units first
 * and then reports to its well; other tests call the same report methods directly with chosen
 * elevations. Wells share the fixture's tracer, whose output goes to a capture store outside the
 * fixture. A test therefore clears that store just before the step whose trace it compares.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/facies/VCollection.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/wells/Well.h"
#include "support/MessageCapture.h"
#include "support/TestSupport.h"
#include "support/TestWell.h"

using namespace testing_support;

using testing_support::checkText;

namespace {

// A grid column of the block as the well sees it: units of at most 2.5 m stacked from its
// bottom, reporting every change to its well as the block's columns do.
class ScriptColumn : public DepositionUnitCollection {
 public:
  // The column keeps only a reference to its well, so the well must outlive it; tests declare the
  // wells first.
  ScriptColumn(Well& well, double bottom) : DepositionUnitCollection(bottom), _well(well) {}

  // Must run before a report, because it keeps the well's wet flag in step with the depth sent
  // along. A wet well that is given a depth of 0 fails the well's consistency check.
  void setWaterDepth(double wd) {
    _wd = wd;
    _well.setWet(wd != 0);
  }
  // Splits the thickness into units stored as whole centimetres in 8 bits, where 2.5 m becomes 250
  // and still fits below 255. A deposit of 6 m gives units of 250, 250 and 100. The tolerance of
  // 1e-9 keeps a rounding remainder from adding an empty unit.
  void deposit(int family, double th) {
    const double zdep = _zt;
    for (double left = th; left > 1e-9; left -= 2.5) {
      const double part = std::min(left, 2.5);
      _units.emplace_back(Facies(family), static_cast<std::uint8_t>(std::lround(part * 100)), 1);
    }
    _zt += th;
    // Reported last, when the new unit is already on top: the well compares the column's top unit
    // with the deposited facies. The elevation sent is the base of the deposit, not its new top.
    _well.updateOnDeposit(Facies(family), th, zdep, _wd, this);
  }
  // Removes whole units from the top and shortens the one that z cuts. With units 0 to 2.5 and 2.5
  // to 5, eroding to 3 leaves the upper one 0.5 m thick, stored as 50. It expects z no higher than
  // the top, since a higher z would thicken the top unit instead.
  void erode(double z) {
    while (!_units.empty()) {
      const double bottom = _zt - _units.back().thickness();
      // A unit whose bottom lies at z, within the tolerance, is popped whole rather than kept with
      // no thickness.
      if (bottom < z - 1e-9) {
        const DepositionUnit top = _units.back();
        _units.back() =
            DepositionUnit(top.facies(), static_cast<std::uint8_t>(std::lround((z - bottom) * 100)),
                           top.age_delta());
        break;
      }
      _units.pop_back();
      _zt = bottom;
    }
    _zt = z;
    // Erosion below the column's bottom empties it and takes the bottom down too, so the bottom
    // never ends up above the top.
    if (_zb > z) _zb = z;
    _well.updateOnErosion(z, _wd, this);
  }
  // Mirror of erode() from below. With units 0 to 2.5 and 2.5 to 5, trimming to 3 drops the first
  // and leaves the second 2 m thick, stored as 200.
  void trimBottom(double z) {
    while (!_units.empty()) {
      const double top = _zb + _units.front().thickness();
      if (top > z + 1e-9) {
        const DepositionUnit u = _units.front();
        _units.front() = DepositionUnit(
            u.facies(), static_cast<std::uint8_t>(std::lround((top - z) * 100)), u.age_delta());
        break;
      }
      _units.erase(_units.begin());
      _zb = top;
    }
    _zb = z;
    // A trim above the top leaves an empty column with both ends at z.
    if (_zt < z) _zt = z;
    _well.updateOnBottomTrim(z, _wd, z);
  }

 private:
  Well& _well;
  // Depth sent with each report; it stays as last set, and 0 means a dry column.
  double _wd = 0;
};

// Bricks OB 1, PB 2, OB 3, CL 2.5, LV 0.5 from 0 to 9, in a fluvial setting with a 4 m
// channel (the active level may lag 3.92 m behind the deposits' top) and no closure.
struct Conditioning : ::testing::Test {
  // Level 5 and the conditioning switch are both set so that the case traces, which are level 5
  // messages, reach the capture store.
  void SetUp() override {
    clearCapturedMessages();
    tracer.setLevel(5);
    tracer.setDebugConditioning(true);
    tracer.setMessageCallback(captureMessage);
  }
  // Without bricks the well gets the five default ones. The name matters, as it starts the trace
  // lines the tests compare.
  void make(TestWell& w, const std::string& name, std::vector<WellUnit> bricks = {}) {
    makeHistoryWell(w, name, settings, std::move(bricks));
  }
  Tracer tracer;
  Parameters params;
  WellConditioningSettings settings = historySettings();
};

}  // namespace

// Three histories drive wells through every case of the column's reports: deposits on a dry
// column, erosions and bottom trims (back from completely honoured), and a column under water.
TEST_F(Conditioning, ScriptedHistoriesMatchTheGoldenTrace) {
  TestWell a(&params, &tracer);
  TestWell c(&params, &tracer);
  make(a, "A");
  make(c, "C");
  ScriptColumn ca(a, -2);
  ScriptColumn cc(c, -2);
  HistoryColumn<ScriptColumn> ops;
  ops.deposit = [](ScriptColumn& col, double wd, int f, double th) {
    col.setWaterDepth(wd);
    col.deposit(f, th);
  };
  ops.erodeTo = [](ScriptColumn& col, double wd, double z) {
    col.setWaterDepth(wd);
    col.erode(z);
  };
  // A trim brings no water depth of its own, so it reports the one left by the step before.
  ops.trimTo = [](ScriptColumn& col, double z) { col.trimBottom(z); };
  // The trace is compared as one text, so a change in wording, order or number format fails here.
  EXPECT_EQ(playConditioningHistories(a, ca, c, cc, ops),
            readFile(dataPath("wells/conditioning_history.txt")));
}

namespace {

struct UnitCase {
  std::string title;
  std::vector<std::pair<int, double>> bricks;  // family and thickness, bottom up
  double closure;
  double depth;
  // Index of the brick asked about, counted from the bottom; it may be one past the last.
  std::size_t position;
  int family;
  int grainClass;  // -1: the family's default
};

}  // namespace

TEST_F(Conditioning, ConditioningUnitClosesThinBreaksAndThinFills) {
  // A break closes to the undefined facies only with sand on both sides and a total below the
  // limit: 0.2 + 0.2 = 0.4 closes at 0.5 but not at 0.35, and exactly 0.5 stays open. A channel
  // run becomes a splay only below half the channel depth and with a non-channel brick beneath it
  // that ends the run. At depth 4, 1 + 0.5 + 0.2 = 1.7 is below 2, while 1 + 0.5 + 0.6 = 2.1 is
  // not.
  const std::vector<UnitCase> cases = {
      {"thin overbank between point bars, closure on",
       {{QX_FACIES_PB, 1}, {QX_FACIES_OB, 0.3}, {QX_FACIES_PB, 1}},
       0.5,
       10,
       1,
       QX_FACIES_UDF,
       0},
      {"same break, closure off",
       {{QX_FACIES_PB, 1}, {QX_FACIES_OB, 0.3}, {QX_FACIES_PB, 1}},
       -1,
       10,
       1,
       QX_FACIES_OB,
       -1},
      {"break as thick as the limit",
       {{QX_FACIES_PB, 1}, {QX_FACIES_OB, 0.5}, {QX_FACIES_PB, 1}},
       0.5,
       10,
       1,
       QX_FACIES_OB,
       -1},
      {"breaks summed over the non-sand run",
       {{QX_FACIES_PB, 1}, {QX_FACIES_OB, 0.2}, {QX_FACIES_LV, 0.2}, {QX_FACIES_PB, 1}},
       0.5,
       10,
       1,
       QX_FACIES_UDF,
       0},
      {"summed run thicker than the limit",
       {{QX_FACIES_PB, 1}, {QX_FACIES_OB, 0.2}, {QX_FACIES_LV, 0.2}, {QX_FACIES_PB, 1}},
       0.35,
       10,
       1,
       QX_FACIES_OB,
       -1},
      {"lowest unit is never closed",
       {{QX_FACIES_OB, 0.3}, {QX_FACIES_PB, 1}},
       0.5,
       10,
       0,
       QX_FACIES_OB,
       -1},
      {"no sand above",
       {{QX_FACIES_PB, 1}, {QX_FACIES_OB, 0.3}, {QX_FACIES_LV, 0.1}},
       0.5,
       10,
       1,
       QX_FACIES_OB,
       -1},
      {"no sand below: the walk adds the lowest unit",
       {{QX_FACIES_OB, 0.1}, {QX_FACIES_OB, 0.2}, {QX_FACIES_PB, 1}},
       0.5,
       10,
       1,
       QX_FACIES_OB,
       -1},
      {"thin point bar between overbanks",
       {{QX_FACIES_PB, 1}, {QX_FACIES_OB, 1}, {QX_FACIES_PB, 1}, {QX_FACIES_OB, 1}},
       -1,
       4,
       2,
       QX_FACIES_CSI,
       9},
      {"thin point bar on the lowest unit",
       {{QX_FACIES_OB, 1}, {QX_FACIES_PB, 1}, {QX_FACIES_OB, 1}},
       -1,
       4,
       1,
       QX_FACIES_PB,
       -1},
      {"point bar not thinner than half a channel",
       {{QX_FACIES_PB, 1}, {QX_FACIES_OB, 1}, {QX_FACIES_PB, 1}, {QX_FACIES_OB, 1}},
       -1,
       2,
       2,
       QX_FACIES_PB,
       -1},
      {"channel run summed with its neighbours",
       {{QX_FACIES_PB, 1},
        {QX_FACIES_OB, 1},
        {QX_FACIES_PB, 1},
        {QX_FACIES_CL, 0.5},
        {QX_FACIES_UDF, 0.2}},
       -1,
       4,
       2,
       QX_FACIES_CSI,
       9},
      {"channel run too thick once summed",
       {{QX_FACIES_PB, 1},
        {QX_FACIES_OB, 1},
        {QX_FACIES_PB, 1},
        {QX_FACIES_CL, 0.5},
        {QX_FACIES_MP, 0.6}},
       -1,
       4,
       2,
       QX_FACIES_PB,
       -1},
      {"channel run down to the lowest unit",
       {{QX_FACIES_PB, 0.5}, {QX_FACIES_PB, 1}, {QX_FACIES_OB, 1}},
       -1,
       4,
       1,
       QX_FACIES_PB,
       -1},
      {"past the last brick", {{QX_FACIES_PB, 1}}, 0.5, 4, 1, QX_FACIES_UDF, 0},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.title);
    TestWell w(&params, &tracer);
    std::vector<WellUnit> bricks;
    for (const auto& b : c.bricks) bricks.emplace_back(Facies(b.first), b.second, 0);
    w.setBricks(0, bricks);
    // Each case sets both limits, so nothing carries over from the case before; a negative closure
    // limit turns closure off.
    settings.closureLimit = c.closure;
    settings.channelMaxDepth = c.depth;
    w.setConditioningSettings(settings);
    const Facies u = w.conditioningUnit(c.position);
    EXPECT_EQ(u.getFamily(), c.family);
    EXPECT_EQ(u.getGrainClass(),
              c.grainClass >= 0 ? c.grainClass : Facies(c.family).getGrainClass());
  }
}

TEST(WellClasses, EveryFamilyHasOneClassButTheUnregistered) {
  // Runs through all values of the low four bits, which hold the family. 14 and 15 fall in none of
  // the three classes, which the fault tests below rely on.
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    Facies f;
    f.setCode(static_cast<std::uint8_t>(k | 0x50));  // the grain class plays no part
    const bool erodable = k == 1 || k == 2 || k == 3 || k == 9 || k == 10;
    const bool nonErodable = (k >= 4 && k <= 8) || (k >= 11 && k <= 13);
    EXPECT_EQ(Well::isErodable(f), erodable);
    EXPECT_EQ(Well::isNonErodable(f), nonErodable);
    EXPECT_EQ(Well::isUndefined(f), k == 0);
  }
}

TEST_F(Conditioning, WalksStopAtBothEnds) {
  TestWell w(&params, &tracer);
  make(w, "W");
  Facies out;
  // Up to the CL brick: the out facies is its conditioning unit.
  EXPECT_FALSE(w.moveActiveLevel(7, &out));
  // The brick tops lie at 1, 3, 6, 8.5 and 9, so level 7 falls in brick 3.
  EXPECT_EQ(w.getActiveBrickNumber(), 3);
  EXPECT_EQ(out.getFamily(), 1);
  EXPECT_EQ(w.getActiveLevel(), 7);
  // Down into the lowest brick: the level stays at that brick's top, whatever the target.
  EXPECT_TRUE(w.moveActiveLevel(0.2, &out));
  EXPECT_EQ(w.getActiveBrickNumber(), 0);
  EXPECT_EQ(w.getActiveLevel(), 1);
  EXPECT_EQ(out.getFamily(), 8);
  // A further step down is what takes the level from the top of the lowest brick to its bottom.
  EXPECT_TRUE(w.previousBrick(nullptr));
  EXPECT_EQ(w.getActiveLevel(), 0);
  EXPECT_TRUE(w.moveActiveLevel(-5));
  EXPECT_EQ(w.getActiveLevel(), 0);
  // Past the top: completely honoured, again and again.
  clearCapturedMessages();
  EXPECT_TRUE(w.moveActiveLevel(20));
  EXPECT_TRUE(w.nextBrick(nullptr));
  EXPECT_TRUE(w.isCompletelyHonored());
  // One past the last index; the bottom and top of this absent brick both read as the well top.
  EXPECT_EQ(w.getActiveBrickNumber(), 5);
  EXPECT_EQ(w.getActiveLevel(), 9);
  EXPECT_EQ(w.getActiveBrickBottom(), 9);
  EXPECT_EQ(w.getActiveBrickTop(), 9);
  const std::vector<std::string> texts = capturedTexts();
  // Two calls end in the honoured state, but only the first enters it, so the message appears
  // once.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), messageLine(4, "Well W: Completely honored!")),
            1);
}

// A piece is not announced when honoured (its first piece speaks for the well), but it is
// when reactivated.
TEST_F(Conditioning, PiecesAreReactivatedAloud) {
  TestWell first(&params, &tracer);
  // The third argument makes this well a piece of the first one.
  TestWell piece(&params, &tracer, &first);
  make(piece, "W_1", {{Facies(8), 1, 0}});
  clearCapturedMessages();
  EXPECT_TRUE(piece.nextBrick(nullptr));
  EXPECT_TRUE(capturedTexts().empty());
  Facies out;
  EXPECT_TRUE(piece.previousBrick(&out));
  EXPECT_EQ(out.getFamily(), 8);
  const std::vector<std::string> expected = {
      messageLine(4, "Well W_1: Reactivated!"),
      messageLine(5, "Well W_1: New ab #0 [0,1] al = 1 : OB")};
  // The well re-enters its only brick from above, so the level is that brick's top, 1. The order
  // of the two messages is checked too.
  EXPECT_EQ(capturedTexts(), expected);
}

// A completely honoured well has no active brick: the reports read the undefined facies
// instead and never a brick past the last one.
TEST_F(Conditioning, HonouredWellReadsNoBrick) {
  struct Report {
    std::string title;
    std::function<void(TestWell&)> run;
    std::string trace;
  };
  // The well top is 9. A deposit from 8.5 of 2 m passes it, one of 0.5 m just reaches it, and one
  // of 5 m ends at 13.5, where even the lag of 3.92 m leaves 9.58, still above the well.
  const std::vector<Report> reports = {
      {"erodable deposit far above",
       [](TestWell& w) { w.updateOnDeposit(Facies(2), 2, 12, 0, nullptr); },
       ": Dep. Case B2 zdep=12 > zt=9"},
      {"erodable deposit through the top",
       [](TestWell& w) { w.updateOnDeposit(Facies(2), 2, 8.5, 0, nullptr); },
       ": Dep. Case F1 al=9"},
      {"non-erodable deposit to the top",
       [](TestWell& w) { w.updateOnDeposit(Facies(8), 0.5, 8.5, 0, nullptr); },
       ": Dep. Case F2 al=zdom=9"},
      {"neutral deposit with a deep channel",
       [](TestWell& w) { w.updateOnDeposit(Facies(0), 5, 8.5, 0, nullptr); },
       ": Dep. Case D al=zmin=9"},
      {"erosion above the top", [](TestWell& w) { w.updateOnErosion(9.5, 0, nullptr); }, ""},
  };
  for (const Report& r : reports) {
    SCOPED_TRACE(r.title);
    TestWell w(&params, &tracer);
    make(w, "H");
    ASSERT_TRUE(w.moveActiveLevel(9.5));
    ASSERT_TRUE(w.isCompletelyHonored());
    EXPECT_EQ(w.activeFacies().getFamily(), 0);
    EXPECT_EQ(w.conditioningUnit(w.getActiveBrick()).getFamily(), 0);
    // Reaching the top has already been announced, so that message is dropped before the report
    // runs.
    clearCapturedMessages();
    r.run(w);
    EXPECT_TRUE(w.isCompletelyHonored());
    EXPECT_EQ(w.getActiveLevel(), 9);
    if (!r.trace.empty()) {
      ASSERT_FALSE(capturedTexts().empty());
      // Only the last message is compared; others may come before it.
      EXPECT_EQ(capturedTexts().back(), messageLine(5, "Well H" + r.trace));
    } else {
      EXPECT_TRUE(capturedTexts().empty());
    }
  }
}

TEST_F(Conditioning, TurbiditeWellsTakeThickerRemaindersAsHonoured) {
  for (const bool turbidite : {false, true}) {
    SCOPED_TRACE(turbidite);
    Parameters p;
    if (turbidite) p.setTurbidite();
    TestWell w(&p, &tracer);
    w.setBricks(0, {{Facies(2), 2, 0}, {Facies(8), 1, 0}});
    w.setConditioningSettings(settings);
    w.init(Point2D(0, 0), Point2D(0, 0));
    // 1.3 m of the point bar left above the deposits' top.
    w.updateOnDeposit(Facies(2), 0.7, 0, 0, nullptr);
    // A fluvial well follows the deposit to 0.7 within the point bar, while a turbidite well
    // accepts the remainder and moves on to the next brick, at 2.
    EXPECT_EQ(w.getActiveBrickNumber(), turbidite ? 1 : 0);
    EXPECT_EQ(w.getActiveLevel(), turbidite ? 2 : 0.7);
  }
}

TEST_F(Conditioning, ReportsWithoutTheirCaseChangeNothingButTheDomainElevation) {
  TestWell w(&params, &tracer);
  make(w, "W");
  // Level 4 lies in the brick from 3 to 6, below both erosions that follow.
  ASSERT_FALSE(w.moveActiveLevel(4));
  clearCapturedMessages();
  // An erosion of a column without units, then of none at all.
  DepositionUnitCollection empty(7);
  w.updateOnErosion(6, 0, &empty);
  EXPECT_EQ(w.getActiveLevel(), 4);
  // The domain elevation comes from the reported 6, not from the empty column's own level of 7.
  EXPECT_EQ(w.getDomainElevation(), 6);
  w.updateOnErosion(5, 0, nullptr);
  EXPECT_EQ(w.getDomainElevation(), 5);
  // A bottom trim below the active level, itself below the deposits' top.
  w.updateOnBottomTrim(3, 0, 3);
  EXPECT_EQ(w.getActiveLevel(), 4);
  EXPECT_EQ(w.getDomainElevation(), 5);
  EXPECT_TRUE(capturedTexts().empty());
  // Under water, a surface exactly at the well top: none of the water cases, dry ones follow.
  w.setWet(true);
  // The deposit ends at 4 + 1 = 5, and 4 m of water puts the surface at 9, exactly the well top.
  w.updateOnDeposit(Facies(8), 1, 4, 4, nullptr);
  EXPECT_EQ(capturedTexts().back(), messageLine(5, "Well W: Dep. Case F2 al=zdom=5"));
}

TEST_F(Conditioning, FaultsAreConsistencyChecks) {
  Facies unknown;
  unknown.setCode(14);
  struct FaultCase {
    std::string title;
    std::function<void(TestWell&)> run;
    std::string check;
    std::string message;
  };
  // The expected texts are the conditions as written in the well's checks, so rewording a check
  // means changing it here too.
  const std::vector<FaultCase> cases = {
      {"empty deposit", [](TestWell& w) { w.updateOnDeposit(Facies(2), 0, 1, 0, nullptr); },
       "th > 0.", ""},
      {"wet deposit without water",
       [](TestWell& w) {
         w.setWet(true);
         w.updateOnDeposit(Facies(2), 1, 1, 0, nullptr);
       },
       "(wd > 0. && is_wet()) || !is_wet()", ""},
      {"wet erosion without water",
       [](TestWell& w) {
         w.setWet(true);
         w.updateOnErosion(1, 0, nullptr);
       },
       "(wd > 0. && is_wet()) || !is_wet()", ""},
      {"wet trim without water",
       [](TestWell& w) {
         w.setWet(true);
         w.updateOnBottomTrim(1, 0, 1);
       },
       "(wd > 0. && is_wet()) || !is_wet()", ""},
      {"column top of another facies",
       [](TestWell& w) {
         ScriptColumn column(w, 0);
         // This leaves an overbank unit on top of the column, so the later report of family 1 for
         // the same column contradicts it.
         column.deposit(8, 2);
         w.moveActiveLevel(1.5);  // the point bar is active, below the deposit
         w.updateOnDeposit(Facies(1), 0.5, 2, 0, &column);
       },
       "tmpb->nature() == facies", ""},
      {"active brick of no class",
       [unknown](TestWell& w) {
         w.setBricks(0, {{unknown, 1, 0}});
         w.init(Point2D(0, 0), Point2D(0, 0));
         // The deposit itself is of a valid class, so it is the active brick that fails.
         w.updateOnDeposit(Facies(2), 0.5, 0, 0, nullptr);
       },
       "false", "Active brick is not Erodable, Non-Erodable or Neutral!! (14)"},
      {"deposit of no class",
       [unknown](TestWell& w) { w.updateOnDeposit(unknown, 0.5, 0, 0, nullptr); }, "false",
       "Deposited brick is not Erodable, Non-Erodable or Neutral!! (14)"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.title);
    // A fresh well for each case, since a failed report may stop halfway and some cases replace
    // the bricks or set the well wet.
    TestWell w(&params, &tracer);
    make(w, "W", {{Facies(2), 2, 0}, {Facies(8), 1, 0}});
    clearCapturedMessages();
    EXPECT_EQ(checkText([&] { c.run(w); }), c.check);
    if (!c.message.empty()) {
      ASSERT_FALSE(capturedTexts().empty());
      EXPECT_EQ(capturedTexts().back(), messageLine(1, c.message));
    }
  }
}
