// The simulator's iteration through its facade, as a run goes: the sample domain (100 x 80
// cells of 10 m), the fluvial default domain (251 x 201) and the sample domain with an upper
// limit loaded, whose end test walks the block at every iteration. The fluvial defaults
// otherwise: Poisson overbank events, levee breaches and regional avulsions.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench_quiet.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/simulator/SimulatorStatus.h"

namespace {

constexpr unsigned kWarmUp = 200;
constexpr unsigned kIterations = 1000;

void BM_Iteration(benchmark::State& state) {
  const int nx = static_cast<int>(state.range(0));
  const int ny = static_cast<int>(state.range(1));
  const bool upperLimit = state.range(2) != 0;
  double seconds = 0.0;
  unsigned done = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<iSimulator> sim = createSimulator();
    bench_support::silence(*sim->getTracer());
    sim->getParameters()->setInt(ondal::key::DOMAIN_NX, nx);
    sim->getParameters()->setInt(ondal::key::DOMAIN_NY, ny);
    if (sim->init(true) != QX_SIM_OK || sim->newSequence() != QX_SIM_OK ||
        (upperLimit && !sim->loadUpperLimitFromCst(1e6, 1)) || sim->run(kWarmUp) != QX_SIM_OK) {
      state.SkipWithError("the run did not start");
      return;
    }
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const SimulatorStatus status = sim->run(kIterations);
    const auto t1 = std::chrono::steady_clock::now();
    if (status != QX_SIM_OK) {
      state.SkipWithError("the run stopped");
      return;
    }
    seconds += std::chrono::duration<double>(t1 - t0).count();
    done += kIterations;
  }
  const double ms = 1e3 * seconds / done;
  state.counters["ms_per_iteration"] = ms;
  state.counters["us_per_cell_iteration"] = 1e3 * ms / (static_cast<double>(nx) * ny);
}

}  // namespace

BENCHMARK(BM_Iteration)
    ->ArgNames({"nx", "ny", "upper_limit"})
    ->Args({100, 80, 0})
    ->Args({251, 201, 0})
    ->Args({100, 80, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
