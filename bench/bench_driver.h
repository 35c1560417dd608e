#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "../tests/support/NetworkDriver.h"
#include "bench_quiet.h"
#include "kernel/grids/PointsSet.h"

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

// The test driver on nx × ny nodes of the given size whose channel is a fixed centerline:
// a sine of 250 m amplitude and 1,500 m wavelength along the block's long axis, from 100 m
// before its upstream edge to 100 m past a downstream edge at x = length (in metres). Blocks of
// the same length get the same channel, whatever their width or their nodes' size; the
// channel then runs warmUp iterations. Null, with the benchmark's error set, when the
// centerline is refused.
inline std::unique_ptr<testing_support::NetworkDriver> fixedChannelDriver(
    benchmark::State& state, int warmUp, testing_support::DriverSetup s, double length) {
  auto d = std::make_unique<testing_support::NetworkDriver>(s);
  bench_support::silence(d->tracer);
  const double axis = 0.5 * (s.ny - 1) * s.cell;
  PointsSet line;
  constexpr double kStep = 25.0;
  const double pi = std::acos(-1.0);
  for (double x = -100.0; x <= length + 100.0 + 0.5 * kStep; x += kStep) {
    line.addPoint(x, axis + 250.0 * std::sin(2.0 * pi * x / 1500.0), 0.0, {});
  }
  std::string refusal;
  if (!d->network.replaceCenterline(line, &refusal)) {
    state.SkipWithError(refusal.c_str());
    return nullptr;
  }
  d->run(warmUp);
  return d;
}
