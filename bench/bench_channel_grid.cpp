// The cutoff check's neck search: fill the channel grid from the chain, then find the pairs,
// on a meandering channel of N points with a few necks.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "bench_quiet.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"
#include "kernel/network/ChannelGrid.h"
#include "kernel/parameters/Parameters.h"

namespace {

constexpr double kWidth = 30.0;
constexpr double kSpacing = 15.0;  // one half-width

// Meanders of growing amplitude along x, one in eight pinched into a neck: the sine's two
// limbs of a loop come within a width where a cubic term folds the bend back.
std::vector<Point3D> meanders(int n) {
  std::vector<Point3D> v;
  const double pi = std::acos(-1.0);
  const double wavelength = 40.0 * kSpacing;
  double x = 0.0;
  double y = 0.0;
  double heading = 0.0;
  for (int k = 0; k < n; ++k) {
    v.emplace_back(x, y, 0.0);
    const double s = k * kSpacing;
    const int bend = static_cast<int>(s / (wavelength / 2.0));
    // Most bends swing 70 degrees either way; every eighth nearly closes on itself.
    const double swing = (bend % 8 == 7 ? 170.0 : 70.0) * pi / 180.0;
    heading = swing * std::sin(2.0 * pi * s / wavelength);
    x += kSpacing * std::cos(heading);
    y += kSpacing * std::sin(heading);
  }
  return v;
}

void BM_FindCrossings(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench_support::QuietTracer tracer;
  Parameters parameters(&tracer);
  MeanderCalculator calculator(&parameters, &tracer);
  Channel channel(&calculator, meanders(n));
  channel.rescale(3.0, kWidth, 200.0, 0.001);
  Point2D low;
  Point2D high;
  channel.getExtent(low, high);
  const double ox = std::floor(low.get_abscissa());
  const double oy = std::floor(low.get_ordinate());
  ChannelGrid grid(kWidth, kWidth,
                   static_cast<int>(std::ceil((high.get_abscissa() - ox) / kWidth)) + 1,
                   static_cast<int>(std::ceil((high.get_ordinate() - oy) / kWidth)) + 1, ox, oy);
  std::vector<std::pair<ChannelPoint*, ChannelPoint*>> pairs;
  // A plain figure in microseconds per point, timed here: a rate counter would be stored
  // in seconds.
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    grid.fill(channel);
    grid.findCrossings(channel, pairs);
    benchmark::DoNotOptimize(pairs.data());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["us_per_point"] =
      1e6 * seconds / static_cast<double>(state.iterations()) / channel.getNbPoints();
  state.counters["points"] = static_cast<double>(channel.getNbPoints());
  state.counters["pairs"] = static_cast<double>(pairs.size());
  state.counters["cells"] = static_cast<double>(grid.getCellCount());
}

}  // namespace

BENCHMARK(BM_FindCrossings)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
