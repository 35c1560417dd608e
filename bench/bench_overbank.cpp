// One overbank event as the simulator spreads it (its grain-size decrease, its largest grain
// size and the overbank thickness's mean) on blocks of 400 x 320 and 800 x 640 cells of 10 m
// after 300 iterations of the fluvial defaults (Poisson overbank flows, levee breaches,
// regional avulsions), each repetition on the block and the balance as the run left them
// once the flood's incision and lag are in, as the simulator's event finds them: the map,
// the distance transform, the sort, the eight-neighbour feed of every map cell, and the
// deposits. Counter raised_share: the share of the block's columns the event raised.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "../tests/support/SimulatorTestAccess.h"
#include "kernel/block/Domain.h"
#include "kernel/simulator/SimulatorStatus.h"

namespace {

using A = SimulatorTestAccess;

void quiet(const char*, int) {}

void BM_OverbankEvent(benchmark::State& state) {
  const int nx = static_cast<int>(state.range(0));
  const int ny = static_cast<int>(state.range(1));
  Simulator sim;
  A::tracer(sim).setMessageCallback(quiet);
  A::parameters(sim).setInt("DOMAIN_NX", nx);
  A::parameters(sim).setInt("DOMAIN_NY", ny);
  if (sim.init(true) != QX_SIM_OK || sim.newSequence() != QX_SIM_OK || sim.run(300) != QX_SIM_OK ||
      A::network(sim)->getChannel() == nullptr) {
    state.SkipWithError("the run did not start");
    return;
  }
  Network& network = *A::network(sim);
  const double decrease = A::parameters(sim).getReal("AG_EXP_DEC_THICK");
  const double mean = A::schedule(sim).overbankThickness()->getMean();
  // The simulator's event first incises the channel by the flood's intensity and lays its
  // lag: without them the channel of the larger block floods almost nothing. The mean
  // intensity stands for the draw.
  network.inciseWithLag(mean);
  Domain& domain = *A::domain(sim);
  MassBalance& balance = *A::massBalance(sim);
  const std::vector<DepositionSet> columns(domain.getFirstElement(),
                                           domain.getFirstElement() + domain.getCellCount());
  const MassBalance balanceBefore = balance;
  double seconds = 0.0;
  std::int64_t n = 0;
  for (auto _ : state) {
    std::copy(columns.begin(), columns.end(), domain.getFirstElement());
    balance = balanceBefore;
    const auto t0 = std::chrono::steady_clock::now();
    network.aggradeOverbank(decrease, A::overbankGrainDecay(sim), A::overbankMaxGrainSize(sim),
                            mean, false);
    const auto t1 = std::chrono::steady_clock::now();
    seconds += std::chrono::duration<double>(t1 - t0).count();
    ++n;
  }
  state.counters["ns_per_block_cell"] =
      1e9 * seconds / static_cast<double>(n) / (static_cast<double>(nx) * ny);
  state.counters["channel_points"] = network.getChannel()->getNbPoints();
  std::size_t raised = 0;
  for (std::size_t k = 0; k < columns.size(); ++k)
    if (domain.getFirstElement()[k].getTop() != columns[k].getTop()) ++raised;
  state.counters["raised_share"] =
      static_cast<double>(raised) / static_cast<double>(columns.size());
}

}  // namespace

BENCHMARK(BM_OverbankEvent)
    ->ArgNames({"nx", "ny"})
    ->Args({400, 320})
    ->Args({800, 640})
    ->Unit(benchmark::kMillisecond);
