#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "kernel/GridReal.h"

namespace {

constexpr int kSide = 2000;

std::string benchPath() {
  return (std::filesystem::temp_directory_path() / "ondal_bench_tgx.tgx").string();
}

// A 2000 by 2000 surface with varied digits and a few undefined nodes.
void makeSurface(GridReal& g) {
  g.setGeometry2D(25, 25, kSide, kSide, 0, 0, 0);
  g.setLocation(512345.5, 6781234.25, 0);
  g.setRotation(12.5);
  for (int i = 0; i < kSide; ++i)
    for (int j = 0; j < kSide; ++j)
      g.setValue(i, j, 0,
                 (i * 7 + j * 13) % 97 == 0 ? QX_UNDEF_REAL : 1000.0 + i * 0.37 - j * 0.011);
}

std::int64_t fileSize(const std::string& path) {
  return static_cast<std::int64_t>(std::filesystem::file_size(path));
}

void BM_WriteTgx2000(benchmark::State& state) {
  GridReal g;
  makeSurface(g);
  const std::string path = benchPath();
  for (auto _ : state) {
    if (!g.writeTgx(path, nullptr, "+Y +X +Z")) state.SkipWithError(g.getLastError().c_str());
  }
  state.SetBytesProcessed(state.iterations() * fileSize(path));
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
  state.SetBytesProcessed(state.iterations() * fileSize(path));
  std::remove(path.c_str());
}

// With the format detection in front, as imports do it.
void BM_ReadGridTgx2000(benchmark::State& state) {
  GridReal source;
  makeSurface(source);
  const std::string path = benchPath();
  source.writeTgx(path, nullptr, "+Y +X +Z");
  GridReal g;
  for (auto _ : state) {
    if (!g.readGrid(path)) state.SkipWithError(g.getLastError().c_str());
  }
  state.SetBytesProcessed(state.iterations() * fileSize(path));
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_WriteTgx2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTgx2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGridTgx2000)->Unit(benchmark::kMillisecond);
