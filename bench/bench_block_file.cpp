/*
 * Times saving and loading a block through Domain's binary stream calls, with the stream's opening
 * and closing inside the timed loop. Both benchmarks work on one block, built at its first use and
 * kept until the program ends. The load writes its own file first, so either benchmark can run
 * without the other.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench_quiet.h"
#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/SeedGenerator.h"

// The block file, written at every snapshot and read at every load: a 500 x 500 block of
// 100 units a column (about 100 MB) to and from a file. Figures in bytes per second.
namespace {

constexpr int kSide = 500;
constexpr int kUnits = 100;

struct Block {
  Block() {
    const Facies sand(QX_FACIES_PB, 6);
    const Facies silt(QX_FACIES_OB, 2);
    // Thicknesses cycle through 0.05 to 0.11 m and the facies alternate, so neighbouring units of
    // a column differ: at i = j = 0, u = 8 gives sand of 0.06 m and age 9.
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i)
        for (int u = 0; u < kUnits; ++u)
          domain.at(i, j).deposit(0.05 + 0.01 * ((i + j + u) % 7), u % 2 == 0 ? sand : silt,
                                  static_cast<std::uint32_t>(u + 1), mb);
  }
  // Each member is declared before those that take its address, so domain, which points to four of
  // them, comes last.
  bench_support::QuietTracer tracer;
  Parameters parameters{&tracer};
  MeanderCalculator calculator{&parameters, &tracer};
  SeedGenerator seeds;
  MassBalance mb;
  Topo flattening;
  Domain domain{&calculator, &seeds,    &mb, &flattening, 50, 50,      kSide,
                kSide,       Point2D(), 0,   100,         0,  Facies()};
};

Block& block() {
  static Block b;
  return b;
}

std::string path() {
  return bench_support::scratchPath("ondal_bench_block", ".bin");
}

void BM_WriteBlock(benchmark::State& state) {
  const Domain& d = block().domain;
  const std::string file = path();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    std::ofstream os(file, std::ios_base::binary | std::ios_base::trunc);
    d.writeBinary(os);
    // Buffered bytes go out here, so that good() sees a failed write.
    os.flush();
    if (!os.good()) state.SkipWithError("write failed");
    bytes = static_cast<std::int64_t>(os.tellp());
  }
  state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
  std::remove(file.c_str());
}
BENCHMARK(BM_WriteBlock)->Unit(benchmark::kMillisecond);

void BM_ReadBlock(benchmark::State& state) {
  Domain& d = block().domain;
  const std::string file = path();
  {
    std::ofstream os(file, std::ios_base::binary | std::ios_base::trunc);
    d.writeBinary(os);
  }
  std::int64_t bytes = 0;
  for (auto _ : state) {
    std::ifstream is(file, std::ios_base::binary);
    if (!d.readBinary(is)) state.SkipWithError("read failed");
    // Reading up to the end can leave a flag that makes tellg return -1; once cleared, the
    // position reached serves as the byte count.
    is.clear();
    bytes = static_cast<std::int64_t>(is.tellg());
  }
  state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
  std::remove(file.c_str());
}
BENCHMARK(BM_ReadBlock)->Unit(benchmark::kMillisecond);

}  // namespace
