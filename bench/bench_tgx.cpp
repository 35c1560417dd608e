/*
 * Measures writing and reading one grid surface as a TGX file, reporting throughput from the
 * file's size. The two reading benchmarks first write the file outside the timed loop, then read
 * it repeatedly into a second grid. All three use the same path and remove the file when done, so
 * they must not run at the same time.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_grids.h"
#include "kernel/grids/GridReal.h"

namespace {

using bench_grids::fileSize;

std::string benchPath() {
  return bench_grids::benchPath("ondal_bench_tgx.tgx");
}

// The shared surface, placed and turned so that the header carries every field.
void makeSurface(GridReal& g) {
  bench_grids::makeSurface(g);
  g.setLocation(512345.5, 6781234.25, 0);
  g.setRotation(12.5);
}

// Each pass writes to the same path, and the size is taken after the loop, before the file is
// removed.
void BM_WriteTgx2000(benchmark::State& state) {
  GridReal g;
  makeSurface(g);
  const std::string path = benchPath();
  for (auto _ : state) {
    if (!g.writeTgx(path, nullptr, "+Y +X +Z")) state.SkipWithError(g.getLastError().c_str());
  }
  bench_grids::countMegabytes(state, fileSize(path));
  std::remove(path.c_str());
}

void BM_ReadTgx2000(benchmark::State& state) {
  GridReal source;
  makeSurface(source);
  const std::string path = benchPath();
  source.writeTgx(path, nullptr, "+Y +X +Z");
  GridReal g;
  for (auto _ : state) {
    if (!g.readTgx(path)) state.SkipWithError(g.getLastError().c_str());
  }
  bench_grids::countMegabytes(state, fileSize(path));
  std::remove(path.c_str());
}

// With the format detection in front, as imports do it.
void BM_ReadGridTgx2000(benchmark::State& state) {
  // Same file and setup as BM_ReadTgx2000, so the difference between the two times is the cost of
  // going through readGrid.
  GridReal source;
  makeSurface(source);
  const std::string path = benchPath();
  source.writeTgx(path, nullptr, "+Y +X +Z");
  GridReal g;
  for (auto _ : state) {
    if (!g.readGrid(path)) state.SkipWithError(g.getLastError().c_str());
  }
  bench_grids::countMegabytes(state, fileSize(path));
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_WriteTgx2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTgx2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGridTgx2000)->Unit(benchmark::kMillisecond);
