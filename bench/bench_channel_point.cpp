/*
 * Times Flow::update and ChannelPoint::bankErodibility by themselves, without building a channel.
 * Each benchmark prepares its parameters, calculator and inputs outside the timed loop, makes
 * 100,000 calls an iteration and ends in report, which turns the elapsed time into a time per
 * call.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_quiet.h"
#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/ChannelPoint.h"
#include "kernel/parameters/Parameters.h"

// The two calls a migration step makes for every channel point: the flow's update and the
// erodibility of the attacked bank, 10^5 points a pass, in seconds per point.
namespace {

constexpr std::int64_t kPoints = 100000;

void report(benchmark::State& state) {
  // The inverted rate is time over points handled: 100 iterations in 0.5 s make 10^7 points, so 50
  // ns each.
  state.counters["per_point"] =
      benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<double> load() {
  std::vector<double> f(15, 0.0);
  f[2] = 0.2;
  f[5] = 0.5;
  f[9] = 0.3;
  return f;
}

void BM_FlowUpdate(benchmark::State& state) {
  bench_support::QuietTracer tracer;
  Parameters params(&tracer);
  MeanderCalculator calc(&params, &tracer);
  Flow flow(&calc);
  flow.init(50, 2, 1, 0.2, 0.005, load());
  for (auto _ : state) {
    // The last argument runs from 0 to 0.0099 and starts again every 100 calls, so consecutive
    // updates differ.
    for (std::int64_t k = 0; k < kPoints; ++k)
      flow.update(50, 2, 1, 1e-4 * static_cast<double>(k % 100));
    benchmark::DoNotOptimize(flow.getPerturbationCoefficients());
  }
  report(state);
}
BENCHMARK(BM_FlowUpdate);

// A bank of graded sediment inside the grid, with the bank-erodibility coefficient on.
void BM_BankErodibility(benchmark::State& state) {
  bench_support::QuietTracer tracer;
  Parameters params(&tracer);
  params.setBankErodibility(0.4);
  MeanderCalculator calc(&params, &tracer);
  MassBalance mb;
  Domain domain(&calc, nullptr, nullptr, nullptr, 10, 10, 100, 100, Point2D(0, 0), 0, 0, 0,
                Facies());
  for (int i = 0; i < 100; ++i) {
    // Ten units of 0.3 m make 3 m a column, graded from 3 at the bottom to 12 at the top; only row
    // 50 is filled.
    for (std::uint32_t u = 0; u < 10; ++u)
      domain.at(i, 50).deposit(0.3, Facies(QX_FACIES_PB, static_cast<QX_int>(3 + u)), u + 1, mb);
  }
  const ChannelPoint p(&calc, load(), 50, Point3D(500, 495, 1.5), nullptr, nullptr);
  for (auto _ : state) {
    double sum = 0;
    // x sweeps 0 to 979 m, within the 100 columns of 10 m, and the sum keeps the calls from being
    // optimised away.
    for (std::int64_t k = 0; k < kPoints; ++k)
      sum += p.bankErodibility(domain, Point2D(static_cast<double>(k % 980), 495), Vector2D(1, 0.1),
                               3);
    benchmark::DoNotOptimize(sum);
  }
  report(state);
}
BENCHMARK(BM_BankErodibility);

}  // namespace
