// The steepest route search: a downstream route from the middle of the upstream edge across
// a sloping block of nx x nx/2 cells whose altered topography is lightly perturbed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "bench_quiet.h"
#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/SeedGenerator.h"

namespace {

constexpr double kLag = 10.0;
constexpr double kSlope = 0.001;  // 1 cm a cell along the flow
constexpr double kNoise = 0.004;  // the perturbation's half-range, below a cell's drop
constexpr int kMargin = 5;

void BM_SteepestPath(benchmark::State& state) {
  const int nx = static_cast<int>(state.range(0));
  const int ny = nx / 2;
  bench_support::QuietTracer tracer;
  Parameters parameters(&tracer);
  MeanderCalculator calculator(&parameters, &tracer);
  SeedGenerator seeds;
  MassBalance massBalance;
  Topo flattening;
  Domain domain(&calculator, &seeds, &massBalance, &flattening, kLag, kLag, nx, ny, Point2D(), 0.0,
                0.0, 0, Facies());
  domain.setMargins(kMargin, kMargin);
  domain.setRegionalSlope(kSlope, 90.0);  // along +x
  std::mt19937 noise(12345);
  std::uniform_real_distribution<double> u(-kNoise, kNoise);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) domain.at(i, j).setAlteredTopography(u(noise));
  domain.computeMinBorderElevations();
  domain.computeMaxBorderElevations();

  UniformDistributionGenerator uniform(seeds, 0.0, 1.0);
  std::vector<PathCell> route;
  ChannelPoint* hit = nullptr;
  PathStatus status = QX_PATH_UNKNOWN;
  double seconds = 0.0;
  double cells = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = domain.findSteepestPath(nullptr, nullptr, uniform, 0, ny / 2, 1, ny / 2, hit,
                                            route, status, 3.0, false);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
      state.SkipWithError(Domain::getPathStatusText(status));
      return;
    }
    cells += static_cast<double>(route.size());
    benchmark::DoNotOptimize(route.data());
  }
  // Plain figures, timed here: a rate counter would be stored in seconds.
  state.counters["us_per_route_cell"] = 1e6 * seconds / cells;
  state.counters["route_cells"] = cells / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_SteepestPath)->Arg(250)->Arg(1000)->Unit(benchmark::kMicrosecond);
