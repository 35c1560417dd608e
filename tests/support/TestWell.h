#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/wells/Well.h"
#include "support/MessageCapture.h"

// A well whose bricks and extent a test sets directly, as a snapshot load would.
class TestWell : public Well {
 public:
  TestWell(Parameters* params, Tracer* tracer, Well* parent = nullptr)
      : Well(params, tracer, parent) {}

  // Bricks from the bottom up, stacked from zb; the top follows from them.
  void setBricks(double zb, const std::vector<WellUnit>& bottomUp) {
    _units = bottomUp;
    _zb = zb;
    _zt = zb;
    for (const WellUnit& u : bottomUp) _zt += u.getThickness();
  }
  // The well's side of a link, as the scoring will make it.
  void linkChannelPoint(WellPoint* p) { _channel_point = p; }
  // The state the block's updates keep.
  void setDomainElevation(double z) { _zdom = z; }
  void setActiveLevel(double al) { _al = al; }
};

namespace testing_support {

// A message line as traceMessage hands it to the receiver.
inline std::string messageLine(int level, const std::string& text) {
  return std::string(tracePrefix(level)) + text + "\n";
}

// The five bricks of the scripted conditioning histories, bottom up: OB 1, PB 2, OB 3,
// CL 2.5, LV 0.5.
inline std::vector<WellUnit> historyBricks() {
  return {{Facies(8), 1, 0},
          {Facies(2), 2, 0},
          {Facies(8), 3, 0},
          {Facies(1), 2.5, 0},
          {Facies(7), 0.5, 0}};
}

// The setting of the scripted histories: a 4 m channel and no closure.
inline WellConditioningSettings historySettings() {
  WellConditioningSettings settings;
  settings.channelMaxDepth = 4;
  settings.closureLimit = -1;
  return settings;
}

// A history well named name: the history bricks (or the given ones) from 0, at world
// (5, 6), local (1, 2), with the given settings.
inline void makeHistoryWell(TestWell& w, const std::string& name,
                            const WellConditioningSettings& settings,
                            std::vector<WellUnit> bricks = {}) {
  if (bricks.empty()) bricks = historyBricks();
  w.setName(name);
  w.setBricks(0, bricks);
  w.setConditioningSettings(settings);
  w.init(Point2D(5, 6), Point2D(1, 2));
}

// The scoring tests' setting: a 100 m wide, 4 m deep channel, a levee of 10 channel
// widths, an influence distance of 1500 m and no closure.
inline WellConditioningSettings scoreSettings() {
  WellConditioningSettings settings;
  settings.channelMaxDepth = 4;
  settings.channelWidth = 100;
  settings.leveeWidth = 10;
  settings.influenceDistance = 1500;
  settings.closureLimit = -1;
  return settings;
}

// One step of a scripted history: what the trace says, and what it does.
struct HistoryStep {
  std::string text;
  std::function<void()> run;
};

// The state line written after every step of a history.
inline std::string historyState(const Well& w) {
  std::ostringstream s;
  s << "  -> al=" << w.getActiveLevel() << " ab#" << w.getActiveBrickNumber() << " ["
    << w.getActiveBrickBottom() << "," << w.getActiveBrickTop()
    << "] zdom=" << w.getDomainElevation() << (w.isCompletelyHonored() ? " honored" : "") << "\n";
  return s.str();
}

// How a test column takes the three kinds of step of the scripted histories.
template <class Column>
struct HistoryColumn {
  std::function<void(Column&, double wd, int family, double th)> deposit;
  std::function<void(Column&, double wd, double z)> erodeTo;
  std::function<void(Column&, double z)> trimTo;
};

// Plays the three scripted histories (dry deposits on well A; erosions and bottom trims of
// A, back from completely honoured; well C under water) on the wells' columns and returns
// the log of steps, messages and states to compare with wells/conditioning_history.txt.
// The wells' tracer must report to captureMessage.
template <class Column>
std::string playConditioningHistories(const Well& a, Column& ca, const Well& c, Column& cc,
                                      const HistoryColumn<Column>& ops) {
  auto dep = [&ops](Column& col, double wd, int f, double th) {
    std::ostringstream s;
    s << "deposit " << Facies::getFamilyInfo(f).getAbbreviation() << " " << th << " wd " << wd;
    return HistoryStep{s.str(), [&ops, &col, wd, f, th] { ops.deposit(col, wd, f, th); }};
  };
  auto ero = [&ops](Column& col, double wd, double z) {
    std::ostringstream s;
    s << "erode to " << z << " wd " << wd;
    return HistoryStep{s.str(), [&ops, &col, wd, z] { ops.erodeTo(col, wd, z); }};
  };
  auto trim = [&ops](Column& col, double z) {
    std::ostringstream s;
    s << "trim bottom to " << z;
    return HistoryStep{s.str(), [&ops, &col, z] { ops.trimTo(col, z); }};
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
    for (const HistoryStep& step : h.steps) {
      clearCapturedMessages();
      step.run();
      log << step.text << "\n";
      for (const CapturedMessage& m : capturedMessages()) log << m.text;
      log << historyState(h.well);
    }
  }
  return log.str();
}

}  // namespace testing_support
