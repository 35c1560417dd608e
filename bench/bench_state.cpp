// Saving and loading a whole simulation folder after 500 iterations, on the sample domain
// (100 x 80 cells of 10 m) and on the fluvial default domain (251 x 201): the bytes of the
// folder over the time of one save or one load.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_quiet.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/simulator/SimulatorStatus.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kIterations = 500;

// Only the two cell counts are changed here, and init is left to the caller: BM_State calls it on
// the simulator it runs and saves, while the one that loads gets neither init nor a run.
std::unique_ptr<iSimulator> quietSimulator(int nx, int ny) {
  std::unique_ptr<iSimulator> sim = createSimulator();
  bench_support::silence(*sim->getTracer());
  sim->getParameters()->setInt(ondal::key::DOMAIN_NX, nx);
  sim->getParameters()->setInt(ondal::key::DOMAIN_NY, ny);
  return sim;
}

// Counts regular files directly in the folder; the contents of subfolders are not added.
std::uintmax_t folderBytes(const std::string& folder) {
  std::uintmax_t bytes = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    if (e.is_regular_file()) bytes += e.file_size();
  }
  return bytes;
}

// A private folder under the temporary directory, removed at the end.
struct Scratch {
  Scratch() {
    // mkdtemp replaces the six X in place, so pattern then holds the real name. On failure path
    // stays empty, which BM_State tests before it simulates.
    std::string pattern = (fs::temp_directory_path() / "ondal-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~Scratch() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  std::string path;
};

void BM_State(benchmark::State& state) {
  const int nx = static_cast<int>(state.range(0));
  const int ny = static_cast<int>(state.range(1));
  const bool loading = state.range(2) != 0;
  Scratch scratch;
  std::unique_ptr<iSimulator> sim = quietSimulator(nx, ny);
  // The tests stop at the first failure. The save made here gives the load runs their input and
  // both kinds of run their byte count.
  if (scratch.path.empty() || sim->init(true) != QX_SIM_OK || sim->newSequence() != QX_SIM_OK ||
      sim->run(kIterations) != QX_SIM_OK || sim->endSequence() != QX_SIM_OK ||
      !sim->save(scratch.path)) {
    state.SkipWithError("the simulation could not be saved");
    return;
  }
  const double bytes = static_cast<double>(folderBytes(scratch.path));
  std::unique_ptr<iSimulator> target = quietSimulator(nx, ny);
  double seconds = 0.0;
  std::int64_t n = 0;
  for (auto _ : state) {
    // The clock surrounds the single save or load, leaving the loop's own work out of the figures.
    const auto t0 = std::chrono::steady_clock::now();
    const bool done = loading ? target->load(scratch.path) : sim->save(scratch.path);
    const auto t1 = std::chrono::steady_clock::now();
    if (!done) {
      state.SkipWithError("the save or the load failed");
      return;
    }
    seconds += std::chrono::duration<double>(t1 - t0).count();
    ++n;
  }
  // For example, a 20 MB folder handled 10 times in 0.5 s gives 400 MB/s and 50 ms a pass.
  state.counters["MB_per_s"] = bytes * static_cast<double>(n) / seconds / 1e6;
  state.counters["folder_MB"] = bytes / 1e6;
  state.counters["ms"] = 1e3 * seconds / static_cast<double>(n);
}

}  // namespace

// The third argument picks the direction: 0 saves, 1 loads.
BENCHMARK(BM_State)
    ->ArgNames({"nx", "ny", "load"})
    ->Args({100, 80, 0})
    ->Args({100, 80, 1})
    ->Args({251, 201, 0})
    ->Args({251, 201, 1})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
