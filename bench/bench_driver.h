#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/support/NetworkDriver.h"
#include "bench_quiet.h"

// The test driver on nx × ny nodes (nx the benchmark's first argument, ny nx/2 unless
// given) whose channel has run warmUp iterations; null, with the benchmark's error set, when
// no channel could be made. Its tracer is quiet.
inline std::unique_ptr<testing_support::NetworkDriver> warmedDriver(
    benchmark::State& state, int warmUp,
    testing_support::DriverSetup s = testing_support::DriverSetup(), int ny = 0) {
  s.nx = static_cast<int>(state.range(0));
  s.ny = ny > 0 ? ny : s.nx / 2;
  auto d = std::make_unique<testing_support::NetworkDriver>(s);
  bench_support::silence(d->tracer);
  if (d->createChannel() != 0) {
    state.SkipWithError("no channel");
    return nullptr;
  }
  d->run(warmUp);
  return d;
}
