#pragma once

// The surface and the scratch files that the grid-format benchmarks share.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel/grids/GridReal.h"

namespace bench_grids {

constexpr int kSide = 2000;

inline std::string benchPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// A 2000 by 2000 surface with varied digits and a few undefined nodes.
inline void makeSurface(GridReal& g) {
  g.setGeometry2D(25, 25, kSide, kSide, 0, 0, 0);
  for (int i = 0; i < kSide; ++i)
    for (int j = 0; j < kSide; ++j)
      g.setValue(i, j, 0,
                 (i * 7 + j * 13) % 97 == 0 ? QX_UNDEF_REAL : 1000.0 + i * 0.37 - j * 0.011);
}

inline std::int64_t fileSize(const std::string& path) {
  return static_cast<std::int64_t>(std::filesystem::file_size(path));
}

// The counter MB_per_s: megabytes (10^6 bytes) of the file read or written per second.
inline void countMegabytes(benchmark::State& state, std::int64_t fileBytes) {
  state.SetBytesProcessed(state.iterations() * fileBytes);
  state.counters["MB_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(fileBytes) / 1e6,
      benchmark::Counter::kIsRate);
}

// A GSLIB file of 2000 by 2000 values made elsewhere (the comparison script in bench/ gives
// it through ONDAL_BENCH_GSLIB); empty when none is given.
inline std::string givenGslibFile() {
  const char* path = std::getenv("ONDAL_BENCH_GSLIB");
  return path ? std::string(path) : std::string();
}

}  // namespace bench_grids
