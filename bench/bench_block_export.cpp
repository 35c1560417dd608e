// The block export of the batch mode (TGX, facies, grain size and age, order "+Y +X +Z")
// after 300 iterations of the fluvial defaults on 800 x 640 cells of 10 m, every 0.25 m.
// Counters: the file's rate (MB_per_s), its size (file_MB), and how far the export raised
// the process's peak resident memory above the run's (peak_rise_MB, both in MB).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "../tests/support/SimulatorTestAccess.h"
#include "bench_grids.h"
#include "kernel/block/Domain.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/simulator/SimulatorStatus.h"

namespace {

constexpr unsigned kWarmUp = 300;

void quiet(const char*, int) {}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;
}

void BM_BlockExport(benchmark::State& state) {
  const int nx = static_cast<int>(state.range(0));
  const int ny = static_cast<int>(state.range(1));
  Simulator sim;
  SimulatorTestAccess::tracer(sim).setMessageCallback(quiet);
  SimulatorTestAccess::parameters(sim).setInt(ondal::key::DOMAIN_NX, nx);
  SimulatorTestAccess::parameters(sim).setInt(ondal::key::DOMAIN_NY, ny);
  if (sim.init(true) != QX_SIM_OK || sim.newSequence() != QX_SIM_OK ||
      sim.run(kWarmUp) != QX_SIM_OK) {
    state.SkipWithError("the run did not start");
    return;
  }
  const Domain& domain = *SimulatorTestAccess::domain(sim);
  const std::string path = bench_grids::benchPath("ondal_bench_block_export.tgx");
  const double before = peakMegabytes();
  for (auto _ : state) {
    if (!domain.saveSimu(path, 0.25, true, true, true, QX_UNDEF_REAL, QX_UNDEF_REAL, "+Y +X +Z")) {
      state.SkipWithError("the export failed");
      break;
    }
  }
  const std::int64_t bytes = bench_grids::fileSize(path);
  bench_grids::countMegabytes(state, bytes);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_rise_MB"] = peakMegabytes() - before;
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_BlockExport)
    ->ArgNames({"nx", "ny"})
    ->Args({800, 640})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
