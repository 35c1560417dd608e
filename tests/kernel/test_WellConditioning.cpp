/*
 * Plays scripted deposits, erosions and bottom trims on a small column and compares what its well
 * logs and ends up with against a golden text. A step sets the water depth, changes the column's
 * units and then reports the change to the well, whose debug messages land in gMessages through
 * the tracer callback. The step's heading, those messages and the well's state go into one log.
 * Two of the histories share a column, so the later one starts where the earlier one stopped and
 * their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/Parameters.h"
#include "kernel/Tracer.h"
#include "kernel/VCollection.h"
#include "kernel/Well.h"
#include "support/TestSupport.h"
#include "support/TestWell.h"

using testing_support::checkText;

namespace {

// Held at namespace scope because capture gets no context argument.
std::vector<std::string> gMessages;
void capture(const char* text, int /*level*/) {
  gMessages.emplace_back(text);
}

[[maybe_unused]] std::string line(int level, const std::string& text) {
  return std::string(tracePrefix(level)) + text + "\n";
}

std::string abbreviation(int family) {
  return Facies::getFamilyInfo(family).getAbbreviation();
}

// A grid column of the block as the well sees it: units of at most 2.5 m stacked from its
// bottom, reporting every change to its well as the block's columns do.
class ScriptColumn : public DepositionUnitCollection {
 public:
  ScriptColumn(Well& well, double bottom) : DepositionUnitCollection(bottom), _well(well) {}

  // Must run before deposit or erode: both pass the stored depth on in their report, and the
  // well's wet flag has to agree with it.
  void setWaterDepth(double wd) {
    _wd = wd;
    _well.setWet(wd != 0);
  }
  void deposit(int family, double th) {
    const double zdep = _zt;
    // A unit holds its thickness as centimetres in eight bits, so 2.5 m (250) fits and 3 m would
    // not; 8 m becomes 2.5, 2.5, 2.5 and 0.5. The 1e-9 margin stops a rounding remainder from
    // adding a unit of no thickness.
    for (double left = th; left > 1e-9; left -= 2.5) {
      const double part = std::min(left, 2.5);
      _units.emplace_back(Facies(family), static_cast<std::uint8_t>(std::lround(part * 100)), 1);
    }
    // The report comes last because the well is handed this column and must find it already
    // changed; zdep still holds the old top.
    _zt += th;
    _well.updateOnDeposit(Facies(family), th, zdep, _wd, this);
  }
  // Drops whole units from the top and shortens the one that z cuts: a unit from 7.5 to 10 eroded
  // to 8 keeps 50 cm, its facies and its age. The caller passes a z no higher than the top.
  void erode(double z) {
    while (!_units.empty()) {
      const double bottom = _zt - _units.back().thickness();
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
    // Eroding past the bottom empties the column and takes the bottom along, as in well C's last
    // step, from -2 to -3.
    if (_zb > z) _zb = z;
    _well.updateOnErosion(z, _wd, this);
  }
  // Works like erode but from below: a front unit from -0.5 to 1.5 trimmed to 1.2 keeps 30 cm.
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
    // A trim above the top leaves an empty column at z: well A's column, topped at 1.5, is trimmed
    // to 2 and the next deposit starts there.
    if (_zt < z) _zt = z;
    _well.updateOnBottomTrim(z, _wd, z);
  }

 private:
  Well& _well;
  double _wd = 0;
};

// Bricks OB 1, PB 2, OB 3, CL 2.5, LV 0.5 from 0 to 9, in a fluvial setting with a 4 m
// channel (the active level may lag 3.92 m behind the deposits' top) and no closure.
struct Conditioning : ::testing::Test {
  void SetUp() override {
    gMessages.clear();
    tracer.setLevel(5);
    tracer.setDebugConditioning(true);
    tracer.setMessageCallback(capture);
    settings.channelMaxDepth = 4;
    settings.closureLimit = -1;
  }
  // Bricks are listed bottom-up and must be in place before init, which refuses a well without
  // units.
  void make(TestWell& w, const std::string& name, std::vector<WellUnit> bricks = {}) {
    if (bricks.empty())
      bricks = {{Facies(8), 1, 0},
                {Facies(2), 2, 0},
                {Facies(8), 3, 0},
                {Facies(1), 2.5, 0},
                {Facies(7), 0.5, 0}};
    w.setName(name);
    w.setBricks(0, bricks);
    w.setConditioningSettings(settings);
    w.init(Point2D(5, 6), Point2D(1, 2));
  }
  Tracer tracer;
  Parameters params;
  WellConditioningSettings settings;
};

struct Step {
  std::string text;
  std::function<void()> run;
};

std::string state(const Well& w) {
  std::ostringstream s;
  s << "  -> al=" << w.getActiveLevel() << " ab#" << w.getActiveBrickNumber() << " ["
    << w.getActiveBrickBottom() << "," << w.getActiveBrickTop()
    << "] zdom=" << w.getDomainElevation() << (w.isCompletelyHonored() ? " honored" : "") << "\n";
  return s.str();
}

}  // namespace

// Three histories drive wells through every case of the column's reports: deposits on a dry
// column, erosions and bottom trims (back from completely honoured), and a column under water.
TEST_F(Conditioning, ScriptedHistoriesMatchTheGoldenTrace) {
  TestWell a(&params, &tracer);
  TestWell c(&params, &tracer);
  std::ostringstream log;
  make(a, "A");
  make(c, "C");
  // Both columns start 2 m below the wells' lowest brick, so well A's first deposit (-2 to -1)
  // stays under the well and the second (-1 to 0.5) reaches into it.
  ScriptColumn ca(a, -2);
  ScriptColumn cc(c, -2);
  // The column is captured by reference and the numbers by value, since the step runs after this
  // call has returned.
  auto dep = [](ScriptColumn& col, double wd, int f, double th) {
    std::ostringstream s;
    s << "deposit " << abbreviation(f) << " " << th << " wd " << wd;
    return Step{s.str(), [&col, wd, f, th] {
                  col.setWaterDepth(wd);
                  col.deposit(f, th);
                }};
  };
  auto ero = [](ScriptColumn& col, double wd, double z) {
    std::ostringstream s;
    s << "erode to " << z << " wd " << wd;
    return Step{s.str(), [&col, wd, z] {
                  col.setWaterDepth(wd);
                  col.erode(z);
                }};
  };
  auto trim = [](ScriptColumn& col, double z) {
    std::ostringstream s;
    s << "trim bottom to " << z;
    return Step{s.str(), [&col, z] { col.trimBottom(z); }};
  };
  struct History {
    std::string title;
    const Well& well;
    std::vector<Step> steps;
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
  for (const History& h : histories) {
    log << "== " << h.title << "\n";
    for (const Step& s : h.steps) {
      gMessages.clear();
      s.run();
      log << s.text << "\n";
      for (const std::string& m : gMessages) log << m;
      log << state(h.well);
    }
  }
  const std::string golden =
      testing_support::readFile(testing_support::dataPath("wells/conditioning_history.txt"));
  EXPECT_EQ(log.str(), golden);
}
