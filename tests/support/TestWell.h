#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/Well.h"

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
  void linkChannelPoint(ChannelPoint* p) { _channel_point = p; }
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

}  // namespace testing_support
