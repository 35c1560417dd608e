// Grid conversions and checked cell access: the inner loops of migration and deposition.
// Each benchmark iteration runs a million operations.
#include <benchmark/benchmark.h>

#include <vector>

#include "kernel/grids/Grid2D.h"
#include "kernel/grids/GridGeometry.h"

namespace {

constexpr int kCount = 1000000;

GridParams rotatedGeometry() {
  GridParams g(12.5, 10, 1000, 1000, -40, 16);
  g.setLocation(5000, -3000, 0);
  g.setRotation(30);
  return g;
}

std::vector<Point2D> worldPoints(const GridParams& g) {
  std::vector<Point2D> points;
  points.reserve(kCount);
  for (int k = 0; k < kCount; ++k) points.push_back(g.cellToWorld(k % 997, (k / 997) % 991));
  return points;
}

void BM_WorldToGrid(benchmark::State& state) {
  const GridParams g = rotatedGeometry();
  const std::vector<Point2D> points = worldPoints(g);
  const bool round = state.range(0) != 0;
  for (auto _ : state) {
    double sum = 0;
    for (const Point2D& w : points) {
      Point2D p = w;
      g.worldToGrid(p, round);
      sum += p.get_abscissa() + p.get_ordinate();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_WorldToGrid)->Arg(0)->Arg(1)->ArgName("round")->Unit(benchmark::kMillisecond);

void BM_CellToWorld(benchmark::State& state) {
  const GridParams g = rotatedGeometry();
  for (auto _ : state) {
    double sum = 0;
    for (int k = 0; k < kCount; ++k) {
      const Point2D p = g.cellToWorld(k % 1000, k / 1000);
      sum += p.get_abscissa() + p.get_ordinate();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_CellToWorld)->Unit(benchmark::kMillisecond);

// The sweep runs by itself from a 64-byte boundary. Its loop is a few instructions whose speed
// swings by up to two times with where they fall across the processor's 64-byte fetch blocks;
// inlined after the grid's construction, that place moved with every change to the allocation
// code, and the figure with it, while the sweep's own instructions stayed the same.
[[gnu::noinline, gnu::aligned(64)]] long sweepGrid(const Grid2D<int>& grid) {
  long sum = 0;
  for (int j = 0; j < 1000; ++j)
    for (int i = 0; i < 1000; ++i) sum += grid.at(i, j);
  return sum;
}

void BM_GridAt(benchmark::State& state) {
  Grid2D<int> grid(1, 1, 1000, 1000, 0, 0);
  grid.fill(1);
  for (auto _ : state) {
    long sum = sweepGrid(grid);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_GridAt)->Unit(benchmark::kMillisecond);

}  // namespace
