#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench_quiet.h"
#include "kernel/grids/GridGeometry.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"
#include "kernel/parameters/Parameters.h"

// The channel's rasterization, which follows every migration step and every overbank event:
// one meandering channel of 2,000 points on blocks of 500 x 500 and 2,000 x 2,000 nodes, with
// the fluvial defaults' sizes (30 m wide, meanders 375 m long, nodes 10 m apart). The
// channel lies inside both blocks, so both list the same cells; the cost per cell listed must
// not depend on the block.
namespace {

struct Meanders {
  Meanders() {
    // A sine-generated curve: the direction swings 2 rad either way every 1,675 m of
    // channel (a wavelength of 1675 J0(2) = 375 m), points 10 m apart, from (230, 2000):
    // 4.5 km across, 0.7 km high.
    std::vector<Point3D> v;
    const double pi = std::acos(-1.0);
    double x = 230;
    double y = 2000;
    v.emplace_back(x, y, 100);
    for (int k = 1; k < 2000; ++k) {
      const double theta = 2.0 * std::sin(2 * pi * (k - 0.5) * 10 / 1675);
      x += 10 * std::cos(theta);
      y += 10 * std::sin(theta);
      v.emplace_back(x, y, 100 - 0.0001 * k * 10);
    }
    channel = std::make_unique<Channel>(&calc, v);
    channel->rescale(3, 30, 375, 0.001);
    channel->resetFlows();
    for (ChannelPoint* p = channel->getFirst(); p != nullptr; p = p->getNext())
      p->setCurvature(std::sin(p->getCurvilinearAbscissa() / 200) / 100);
  }
  bench_support::QuietTracer tracer;
  Parameters params{&tracer};
  MeanderCalculator calc{&params, &tracer};
  std::unique_ptr<Channel> channel;
};

// Plain values: nanoseconds per listed cell, from the loop's own clock.
template <class F>
void run(benchmark::State& state, F rasterize) {
  Meanders m;
  const int n = static_cast<int>(state.range(0));
  const GridParams block(10, 10, n, n, 0, 0);
  std::vector<ChannelCell> cells;
  rasterize(*m.channel, block, cells);  // grows the list once, as the network's does
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    rasterize(*m.channel, block, cells);
    benchmark::DoNotOptimize(cells.data());
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  const double listed = static_cast<double>(cells.size());
  state.counters["cells"] = listed;
  state.counters["points"] = m.channel->getNbPoints();
  state.counters["ns_per_cell"] =
      elapsed.count() / (static_cast<double>(state.iterations()) * listed);
}

void BM_Rasterize(benchmark::State& state) {
  run(state, [](const Channel& c, const GridParams& g, std::vector<ChannelCell>& cells) {
    c.rasterize(g, cells);
  });
}
BENCHMARK(BM_Rasterize)->Arg(500)->Arg(2000);

void BM_RasterizeWithFlow(benchmark::State& state) {
  run(state, [](const Channel& c, const GridParams& g, std::vector<ChannelCell>& cells) {
    c.rasterizeWithFlow(g, cells);
  });
}
BENCHMARK(BM_RasterizeWithFlow)->Arg(500)->Arg(2000);

}  // namespace
