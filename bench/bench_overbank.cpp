// One overbank event of a meandering channel on blocks of 400 x 320 and 800 x 640 cells of
// 10 m, after 300 iterations with an overbank flow every 10 (so the columns hold the stacks
// a run gives them): the map, the distance transform, the sort, the eight-neighbour feed of
// every map cell, and the deposits. The figures per map cell and per block cell show whether
// the cost stays in proportion to the block.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_driver.h"

namespace {

void BM_OverbankEvent(benchmark::State& state) {
  testing_support::DriverSetup s;
  s.nx = static_cast<int>(state.range(0));
  s.ny = static_cast<int>(state.range(1));
  s.erodibility = 2e-7;  // bends within the warm-up
  testing_support::NetworkDriver d(s);
  if (d.createChannel() != 0) {
    state.SkipWithError("no channel");
    return;
  }
  testing_support::DriverEvents events;
  events.overbankPeriod = 10;
  d.run(300, events);
  const Parameters& p = d.parameters;
  int lowRows = 0;
  std::vector<ChannelCell> cells;
  d.network.buildAggradationMap(lowRows, cells);
  if (d.network.getAggradationMap() == nullptr) {
    state.SkipWithError("no map");
    return;
  }
  const double mapCells = static_cast<double>(d.network.getAggradationMap()->getCellCount());
  const double blockCells = static_cast<double>(d.domain.getCellCount());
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
  const double ns = 1e9 * seconds / static_cast<double>(n);
  state.counters["ns_per_block_cell"] = ns / blockCells;
  state.counters["ns_per_map_cell"] = ns / mapCells;
  state.counters["map_cells"] = mapCells;
  state.counters["channel_points"] = d.network.getChannel()->getNbPoints();
}

}  // namespace

BENCHMARK(BM_OverbankEvent)
    ->ArgNames({"nx", "ny"})
    ->Args({400, 320})
    ->Args({800, 640})
    ->Unit(benchmark::kMillisecond);
