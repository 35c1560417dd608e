#pragma once

// An initialised simulator on a small block of 10 m cells, for the tests of its inputs and
// exports: every message captured (through throwingCapture, so a test may throw from one),
// with the block's columns and the network at hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/network/Channel.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/NetworkDriver.h"
#include "support/SimulatorTestAccess.h"
#include "support/TestChannel.h"

namespace testing_support {

struct SimulatorBlock {
  // Placed at (ox, oy) and turned by rotation degrees; initialised without the range check,
  // so that blocks below the usual size can be built.
  explicit SimulatorBlock(int nx = 4, int ny = 4, double ox = 0.0, double oy = 0.0,
                          double rotation = 0.0) {
    SimulatorTestAccess::tracer(sim).setMessageCallback(throwingCapture);
    SimulatorTestAccess::tracer(sim).setLevel(QX_LEVEL_LISTING);
    Parameters& p = params();
    p.setInt(ondal::key::DOMAIN_NX, nx);
    p.setInt(ondal::key::DOMAIN_NY, ny);
    p.setReal(ondal::key::DOMAIN_DX, 10.0);
    p.setReal(ondal::key::DOMAIN_DY, 10.0);
    p.setReal(ondal::key::DOMAIN_OX, ox);
    p.setReal(ondal::key::DOMAIN_OY, oy);
    p.setReal(ondal::key::DOMAIN_GRID_DIR, rotation);
    EXPECT_EQ(sim.init(false), QX_SIM_OK);
    clearCapturedMessages();
    throwOnNextMessage() = nullptr;
  }
  Domain& domain() { return *SimulatorTestAccess::domain(sim); }
  Network& network() { return *SimulatorTestAccess::network(sim); }
  Parameters& params() { return SimulatorTestAccess::parameters(sim); }
  MassBalance& massBalance() { return *SimulatorTestAccess::massBalance(sim); }

  // thickness metres of one facies at an age on column (i, j), or on every column.
  void lay(int i, int j, double thickness, std::uint8_t family, std::uint32_t age) {
    domain().at(i, j).deposit(thickness, Facies(family), age, massBalance());
  }
  void lay(double thickness, std::uint8_t family = QX_FACIES_OB, std::uint32_t age = 0) {
    for (int i = 0; i < domain().getNx(); ++i)
      for (int j = 0; j < domain().getNy(); ++j) lay(i, j, thickness, family, age);
  }
  // A straight channel placed as the current one, without the network's set-up.
  const Channel* pinChannel() {
    network().setChannel(
        std::make_unique<Channel>(sim.getMeanderCalculator(), straightLine(5, 10.0)));
    return network().getChannel();
  }
  std::string block() { return blockBytes(domain()); }
  // A grid on the block's geometry, every node at v.
  Topo flat(double v) {
    Topo t(domain().getGridParams());
    t.fill(v);
    return t;
  }

  Simulator sim;
};

}  // namespace testing_support
