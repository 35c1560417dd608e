// One overbank event of a meandering channel on blocks of two sizes with cells of the same
// size: the distance transform, the sort and the eight-neighbour feed of every map cell, and
// the deposits. The figure per map cell shows whether the cost stays O(N log N).

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_driver.h"

namespace {

void BM_OverbankEvent(benchmark::State& state) {
  testing_support::DriverSetup s;
  s.erodibility = 2e-7;  // bends within the warm-up
  const auto driver = warmedDriver(state, 150, s);
  if (!driver) return;
  testing_support::NetworkDriver& d = *driver;
  const Parameters& p = d.parameters;
  int lowRows = 0;
  std::vector<ChannelCell> cells;
  d.network.buildAggradationMap(lowRows, cells);
  if (d.network.getAggradationMap() == nullptr) {
    state.SkipWithError("no map");
    return;
  }
  const double mapCells = static_cast<double>(d.network.getAggradationMap()->getCellCount());
  double seconds = 0.0;
  std::int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    d.network.aggradeOverbank(p.getReal("AG_EXP_DEC_THICK"),
                              testing_support::overbankGrainDecrease(p),
                              testing_support::overbankEdgeGrainSize(p), 0.1, false);
    const auto t1 = std::chrono::steady_clock::now();
    seconds += std::chrono::duration<double>(t1 - t0).count();
    ++n;
  }
  state.counters["ns_per_map_cell"] = 1e9 * seconds / static_cast<double>(n) / mapCells;
  state.counters["map_cells"] = mapCells;
  state.counters["channel_points"] = d.network.getChannel()->getNbPoints();
}

}  // namespace

BENCHMARK(BM_OverbankEvent)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
