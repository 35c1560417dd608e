#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench_quiet.h"
#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/facies/Facies.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"
#include "kernel/network/ChannelCellTrack.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/SeedGenerator.h"

// The deposits that run after every migration step, over the cells of a meandering channel
// 20 m wide, 2 or 8 km long, on a block of 10 m columns, in seconds per channel cell: the
// cost follows the cells, not the block.
namespace {

struct MeanderOnBlock {
  MeanderOnBlock(bool graded, int points) {
    params.setBool(ondal::key::GR_PB, graded);
    domain.depositLayer(5.0, Facies(QX_FACIES_OB, 3), 0);
    std::vector<Point3D> v;
    const double pi = std::acos(-1.0);
    for (int k = 0; k <= points; ++k) {
      const double x = 8.0 * k;
      v.emplace_back(x, 250 + 120 * std::sin(2 * pi * x / 600), 8.0);
    }
    channel = std::make_unique<Channel>(&calc, v);
    channel->rescale(3, 20, 600, 0.001);
    channel->resetFlows();
    channel->rasterizeWithFlow(domain, cells);
  }
  // Back to the state before the deposit, units' storage kept.
  void reset(double water) {
    for (const ChannelCell& c : cells) {
      DepositionSet& col = domain.at(c.pos.x, c.pos.y);
      col.erodeDownTo(5.0, massBalance);
      col.setHandled(false);
      col.setWaterDepth(water);
    }
  }

  bench_support::QuietTracer tracer;
  Parameters params{&tracer};
  MeanderCalculator calc{&params, &tracer};
  SeedGenerator seeds;
  MassBalance massBalance;
  Topo flattening;
  Domain domain{&calc, &seeds,    &massBalance, &flattening, 10, 10,      810,
                50,    Point2D(), 0.0,          0.0,         0,  Facies()};
  std::unique_ptr<Channel> channel;
  std::vector<ChannelCell> cells;
};

void report(benchmark::State& state, std::size_t cells) {
  state.counters["per_cell"] =
      benchmark::Counter(static_cast<double>(cells) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["cells"] = static_cast<double>(cells);
}

// depositPointBars over every segment, filling each column up to the bed; with the graded
// option the point bars stop at the dry banks and the lag is timed instead.
void BM_DepositPointBars(benchmark::State& state) {
  const bool graded = state.range(0) != 0;
  MeanderOnBlock m(graded, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    m.reset(0.0);
    state.ResumeTiming();
    if (graded) {
      m.channel->depositLag(m.domain, m.massBalance, 1);
    } else {
      m.channel->depositPointBars(m.domain, m.massBalance, 1, true);
    }
  }
  report(state, m.cells.size());
}
BENCHMARK(BM_DepositPointBars)->ArgsProduct({{0, 1}, {250, 1000}});

// The block's point-bar fill of every wet column the channel covers: one class, or graded
// by the default profile.
void BM_FillPointBars(benchmark::State& state) {
  const bool graded = state.range(0) != 0;
  MeanderOnBlock m(graded, static_cast<int>(state.range(1)));
  const ChannelCellTrack track(*m.channel, m.cells);
  for (auto _ : state) {
    state.PauseTiming();
    m.reset(2.0);
    state.ResumeTiming();
    if (graded) {
      m.domain.fillPointBarsGraded(track, 1);
    } else {
      m.domain.fillPointBars(track, 1);
    }
  }
  report(state, m.cells.size());
}
BENCHMARK(BM_FillPointBars)->ArgsProduct({{0, 1}, {250, 1000}});

}  // namespace
