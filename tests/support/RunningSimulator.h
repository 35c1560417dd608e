#pragma once

// A simulator on a small block with the fluvial defaults, as the run-control and iteration
// tests drive it: sequences opened through the facade, the members reached through
// SimulatorTestAccess.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/SimulatorTestAccess.h"

namespace testing_support {

struct RunningSimulator {
  using A = SimulatorTestAccess;

  // nx x ny columns of 10 m, every message captured.
  explicit RunningSimulator(int nx = 60, int ny = 40) {
    tracer().setMessageCallback(captureMessage);
    params().setInt(ondal::key::DOMAIN_NX, nx);
    params().setInt(ondal::key::DOMAIN_NY, ny);
  }
  Parameters& params() { return A::parameters(sim); }
  Tracer& tracer() { return A::tracer(sim); }
  Domain& domain() { return *A::domain(sim); }
  Network& network() { return *A::network(sim); }

  // The turbidite defaults on this block, with ghost migration (AG_TYPE 3) of overbank events
  // every 24 iterations, 2 m thick.
  void useTurbiditeGhost() {
    const int nx = params().getInt(ondal::key::DOMAIN_NX);
    const int ny = params().getInt(ondal::key::DOMAIN_NY);
    params().setTurbidite();
    params().setInt(ondal::key::DOMAIN_NX, nx);
    params().setInt(ondal::key::DOMAIN_NY, ny);
    setOverbankEvents(3, 24, 2.0);
  }
  // init and the first sequence.
  void open() {
    ASSERT_EQ(sim.init(true), QX_SIM_OK);
    ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
  }
  // Events of the aggradation type at a constant period, each of the given thickness.
  void setOverbankEvents(int type, int period, double thickness) {
    params().setInt(ondal::key::AG_TYPE, type);
    params().setInt(ondal::key::AG_OB_FREQ, 1);
    params().setInt(ondal::key::AG_OB_PERIOD, period);
    params().setInt(ondal::key::AG_OB_DIST, 0);
    params().setReal(ondal::key::AG_OB_CONST, thickness);
  }
  // Levee breaches and regional avulsions at constant periods (0: never).
  void setAvulsionPeriods(int local, int regional) {
    params().setInt(ondal::key::AV_LOC_FREQ, local > 0 ? 1 : 0);
    if (local > 0) params().setInt(ondal::key::AV_LOC_PERIOD, local);
    params().setInt(ondal::key::AV_REG_FREQ, regional > 0 ? 1 : 0);
    if (regional > 0) params().setInt(ondal::key::AV_REG_PERIOD, regional);
  }
  // An upper limit of the type at the given height above the block's highest top.
  void setUpperLimitAboveTop(double height, int zulType = 1) {
    ASSERT_TRUE(sim.loadUpperLimitFromCst(domain().getMaxTopography() + height, zulType));
  }
  // The journal lines of the iterations run since the messages were cleared, as
  // "<iteration> : <text>".
  static std::vector<std::string> journal() {
    std::vector<std::string> lines;
    const std::string head = "Iteration ";
    for (const std::string& t : capturedTextsAt(QX_LEVEL_INFO)) {
      if (t.compare(0, head.size(), head) == 0) lines.push_back(t.substr(head.size()));
    }
    return lines;
  }

  Simulator sim;
};

}  // namespace testing_support
