#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_quiet.h"
#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/SeedGenerator.h"

// The block's reads that sit in every route-search step and bank-erodibility read, and
// the altered topography and the erodibility rebuilt from the upper limit, which visit
// every column. Counters are in nanoseconds per read
// (ns_per_read) and per column (ns_per_column).
namespace {

struct Block {
  Block() {
    domain.setMargins(20, 20);
    for (int j = 0; j < domain.getNy(); ++j)
      for (int i = 0; i < domain.getNx(); ++i)
        domain.at(i, j).deposit(0.01 * ((i * 7 + j * 3) % 50), Facies(QX_FACIES_OB), 1, mb);
    domain.setRegionalSlope(0.001, 90);
  }
  bench_support::QuietTracer tracer;
  Parameters parameters{&tracer};
  MeanderCalculator calculator{&parameters, &tracer};
  SeedGenerator seeds;
  MassBalance mb;
  Topo flattening;
  Domain domain{&calculator, &seeds,    &mb, &flattening, 50, 50,      200,
                200,         Point2D(), 0,   0,           0,  Facies()};
};

// Nanoseconds per unit of work: the inverted rate of n units per iteration, counted in
// billions so that the figure is in nanoseconds.
void perUnit(benchmark::State& state, const char* name, std::int64_t n) {
  state.counters[name] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()) / 1e9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every cell of the grid and a ring of margins around it, inside reads dominating.
template <bool Elevation>
void sweep(benchmark::State& state, int border) {
  Block b;
  const Domain& d = b.domain;
  std::int64_t reads = 0;
  for (auto _ : state) {
    double sum = 0.0;
    reads = 0;
    for (int j = -border; j < d.getNy() + border; ++j) {
      for (int i = -border; i < d.getNx() + border; ++i) {
        sum += Elevation ? d.getExtrapolatedElevation(false, false, i, j, QX_UNDEF_INT,
                                                      QX_UNDEF_INT, true)
                         : d.getExtrapolatedErodibility(i, j);
        ++reads;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  perUnit(state, "ns_per_read", reads);
}

void BM_ExtrapolatedElevationInside(benchmark::State& state) {
  sweep<true>(state, 0);
}
void BM_ExtrapolatedElevationWithMargins(benchmark::State& state) {
  sweep<true>(state, 20);
}
void BM_ExtrapolatedErodibilityInside(benchmark::State& state) {
  sweep<false>(state, 0);
}
void BM_ExtrapolatedErodibilityWithMargins(benchmark::State& state) {
  sweep<false>(state, 20);
}

void BM_AlteredTopography(benchmark::State& state) {
  Block b;
  UniformDistributionGenerator p(b.seeds, 0, 1);
  for (auto _ : state) {
    b.domain.computeAlteredTopography(2.0, p);
    benchmark::DoNotOptimize(b.domain.at(3, 3).getAlteredTopography());
  }
  perUnit(state, "ns_per_column", 200 * 200);
}

// The erodibility rebuilt from the distance below the upper limit, as upper-limit mode 3
// does once an iteration: two visits of the columns, one map, its load.
void BM_ErodibilityFromUpperLimit(benchmark::State& state) {
  Block b;
  for (int j = 0; j < b.domain.getNy(); ++j)
    for (int i = 0; i < b.domain.getNx(); ++i) b.domain.at(i, j).setUpperLimit(0.02 * (i + j));
  for (auto _ : state) {
    b.domain.setErodibilityFromUpperLimit(1e-7);
    benchmark::DoNotOptimize(b.domain.at(3, 3).getErodibility());
  }
  perUnit(state, "ns_per_column", 200 * 200);
}

}  // namespace

BENCHMARK(BM_ExtrapolatedElevationInside);
BENCHMARK(BM_ExtrapolatedElevationWithMargins);
BENCHMARK(BM_ExtrapolatedErodibilityInside);
BENCHMARK(BM_ExtrapolatedErodibilityWithMargins);
BENCHMARK(BM_AlteredTopography);
BENCHMARK(BM_ErodibilityFromUpperLimit);
