// One full iteration of the network: free migration with its update cycle (extremities,
// cutoffs, hydraulics, point-bar deposits and fills, rasterization), on blocks of nx × ny
// nodes. Nodes of the same size (10 m) along a block of the same length keep the channel's
// length: a block twice as wide shows what grows with the block rather than the channel.
// The same extent in smaller nodes (520 × 260 of 10 m, 800 × 400 of 6.5 m) keeps the
// channel too, but its cells grow with the square of the nodes' number.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "bench_driver.h"

namespace {

// Times iterations of the driver and sets the counters.
void timeIterations(benchmark::State& state, testing_support::NetworkDriver& d) {
  double seconds = 0.0;
  double points = 0.0;
  double cells = 0.0;
  std::int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    d.iterate();
    const auto t1 = std::chrono::steady_clock::now();
    seconds += std::chrono::duration<double>(t1 - t0).count();
    points += d.network.getChannel()->getNbPoints();
    cells += static_cast<double>(d.network.getCells().size());
    ++n;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double us = 1e6 * seconds / static_cast<double>(n);
  state.counters["us_per_iteration"] = us;
  state.counters["us_per_point_iteration"] = us / (points / static_cast<double>(n));
  state.counters["points"] = points / static_cast<double>(n);
  state.counters["channel_cells"] = cells / static_cast<double>(n);
  state.counters["max_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_NetworkIteration(benchmark::State& state) {
  testing_support::DriverSetup s;
  s.cell = static_cast<double>(state.range(2)) / 10.0;
  const auto driver = warmedDriver(state, 100, s, static_cast<int>(state.range(1)));
  if (driver) timeIterations(state, *driver);
}

// The same channel on every block: a fixed centerline across 5,190 m (the length of 520
// nodes of 10 m and, within a few metres, of 800 of 6.5 m), 20 warm-up iterations, then
// 200 timed ones: a fixed count, so that every build times the same states of the channel.
// 520 × 400 nodes of 10 m are a wider block under the same channel and the same cells;
// 800 × 400 of 6.5 m the same extent in finer nodes, the channel's cells 2.4 times more.
void BM_NetworkIterationSameChannel(benchmark::State& state) {
  testing_support::DriverSetup s;
  s.nx = static_cast<int>(state.range(0));
  s.ny = static_cast<int>(state.range(1));
  s.cell = static_cast<double>(state.range(2)) / 10.0;
  const auto driver = fixedChannelDriver(state, 20, s, 5190.0);
  if (driver) timeIterations(state, *driver);
}

}  // namespace

BENCHMARK(BM_NetworkIteration)
    ->ArgNames({"nx", "ny", "cell_dm"})
    ->Args({200, 100, 100})
    ->Args({400, 200, 100})
    ->Args({520, 260, 100})
    ->Args({520, 520, 100})
    ->Args({800, 400, 65})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_NetworkIterationSameChannel)
    ->ArgNames({"nx", "ny", "cell_dm"})
    ->Args({520, 260, 100})
    ->Args({520, 400, 100})
    ->Args({800, 400, 65})
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
