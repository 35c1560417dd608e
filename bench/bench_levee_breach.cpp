// A levee-breach call over a migrated channel whose levees all stand too high (the valley
// of the test driver): the altered topography of the block, then a few elevation reads per
// candidate. And one type I crevasse-splay lobe, whose cost follows the nodes of its box.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_driver.h"
#include "kernel/network/Splay.h"

namespace {

void BM_LeveeBreachCall(benchmark::State& state) {
  const auto driver = warmedDriver(state, 100);
  if (!driver) return;
  testing_support::NetworkDriver& d = *driver;
  Network::BreachCandidates candidates;
  d.network.getChannel()->findVelocityPerturbationExtrema(candidates);
  const int before = d.network.getNbAvulsions() + d.network.getNbChuteCutoffs();
  double seconds = 0.0;
  double altered = 0.0;
  std::int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    d.network.tryLeveeBreach(true, 0.5, 0.9, false);
    const auto t1 = std::chrono::steady_clock::now();
    // The call's first step alone, for comparison.
    d.network.updateAlteredTopography();
    const auto t2 = std::chrono::steady_clock::now();
    seconds += std::chrono::duration<double>(t1 - t0).count();
    altered += std::chrono::duration<double>(t2 - t1).count();
    ++n;
  }
  if (d.network.getNbAvulsions() + d.network.getNbChuteCutoffs() != before)
    state.SkipWithError("a breach changed the channel");
  const double us = 1e6 * seconds / static_cast<double>(n);
  state.counters["us_per_call"] = us;
  state.counters["candidates"] = static_cast<double>(candidates.size());
  const std::int64_t nx = state.range(0);
  state.counters["us_per_node"] = us / static_cast<double>(nx * (nx / 2));
  state.counters["us_altered_topography"] = 1e6 * altered / static_cast<double>(n);
}

void BM_SplayLobe(benchmark::State& state) {
  testing_support::DriverSetup s;
  s.nx = 200;
  s.ny = 100;
  testing_support::NetworkDriver d(s);
  bench_support::silence(d.tracer);
  // A type I lobe of a 30 m wide channel: 13 half-widths long, a third as wide.
  const double length = 13 * 15.0;
  SplayShape shape;
  shape.length = length;
  shape.aspect = 1 / 3.5;
  shape.top = 1e4;
  shape.thickness = 0.001;
  shape.widestAt = 0.7;
  shape.apexWidth = 30 / length;
  Splay lobe(&d.calculator, &d.seeds, Point2D(500, 500), Point2D(1, 0.2), shape);
  lobe.setGradation(11, 8, 0.5);
  double seconds = 0.0;
  std::int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    lobe.deposit(d.domain, d.massBalance, 1, QX_FACIES_CSI);
    const auto t1 = std::chrono::steady_clock::now();
    seconds += std::chrono::duration<double>(t1 - t0).count();
    ++n;
  }
  // The nodes of the lobe's box: L by twice k L, in 10 m cells.
  const double nodes = (length / 10.0) * (2 * length / 3.5 / 10.0);
  const double us = 1e6 * seconds / static_cast<double>(n);
  state.counters["us_per_lobe"] = us;
  state.counters["us_per_box_node"] = us / nodes;
}

}  // namespace

BENCHMARK(BM_LeveeBreachCall)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplayLobe)->Unit(benchmark::kMicrosecond);
