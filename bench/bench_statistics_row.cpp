// One row of the statistics file after 300 iterations of the fluvial defaults (Poisson overbank
// flows, levee breaches, regional avulsions) on blocks of 400 x 320 and 800 x 640 cells of
// 10 m: the block's volumes and facies proportions, the channel's measures and the forecasts.
// The figure per block cell shows what the block's scans cost; the last argument asks for
// every family's proportion as well.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "../tests/support/SimulatorTestAccess.h"
#include "kernel/block/Domain.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/simulator/SimulatorStatus.h"

namespace {

constexpr unsigned kWarmUp = 300;

void quiet(const char*, int) {}

void BM_StatisticsRow(benchmark::State& state) {
  const int nx = static_cast<int>(state.range(0));
  const int ny = static_cast<int>(state.range(1));
  Simulator sim;
  SimulatorTestAccess::tracer(sim).setMessageCallback(quiet);
  SimulatorTestAccess::tracer(sim).setStatsAllProportions(state.range(2) != 0);
  SimulatorTestAccess::parameters(sim).setInt(ondal::key::DOMAIN_NX, nx);
  SimulatorTestAccess::parameters(sim).setInt(ondal::key::DOMAIN_NY, ny);
  if (sim.init(true) != QX_SIM_OK || sim.newSequence() != QX_SIM_OK ||
      sim.run(kWarmUp) != QX_SIM_OK) {
    state.SkipWithError("the run did not start");
    return;
  }
  double seconds = 0.0;
  std::int64_t n = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::string row = SimulatorTestAccess::buildStatisticsRow(sim, false);
    const auto t1 = std::chrono::steady_clock::now();
    bytes += row.size();
    benchmark::DoNotOptimize(row.data());
    seconds += std::chrono::duration<double>(t1 - t0).count();
    ++n;
  }
  if (bytes == 0) state.SkipWithError("empty row");
  state.counters["ns_per_block_cell"] =
      1e9 * seconds / static_cast<double>(n) / (static_cast<double>(nx) * ny);
  const Domain& domain = *SimulatorTestAccess::domain(sim);
  double units = 0.0;
  for (std::size_t k = 0; k < domain.getCellCount(); ++k)
    units += static_cast<double>(domain.getFirstElement()[k].size());
  state.counters["units_per_column"] = units / static_cast<double>(domain.getCellCount());
}

}  // namespace

BENCHMARK(BM_StatisticsRow)
    ->ArgNames({"nx", "ny", "all"})
    ->Args({400, 320, 0})
    ->Args({800, 640, 0})
    ->Args({400, 320, 1})
    ->Unit(benchmark::kMillisecond);
