#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench_quiet.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"
#include "kernel/parameters/Parameters.h"

// The channel walks that run at every iteration, on a sine channel of 10^4 points with a
// half-width of 10 m, in seconds per point.
namespace {

struct SineChannel {
  SineChannel() {
    std::vector<Point3D> v;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < 10000; ++k) {
      const double x = 8.0 * k;
      v.emplace_back(x, 150 * std::sin(2 * pi * x / 1200), 0);
    }
    channel = std::make_unique<Channel>(&calc, v);
    channel->rescale(3, 20, 1200, 0.001);
    channel->resetFlows();
  }
  bench_support::QuietTracer tracer;
  Parameters params{&tracer};
  MeanderCalculator calc{&params, &tracer};
  std::unique_ptr<Channel> channel;
};

void report(benchmark::State& state, int points) {
  state.counters["per_point"] =
      benchmark::Counter(static_cast<double>(points) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A resampled chain: distances, abscissas and normals recomputed, nothing inserted.
void BM_Resample(benchmark::State& state) {
  SineChannel s;
  for (auto _ : state) {
    s.channel->resample();
    benchmark::DoNotOptimize(s.channel->getLast()->getCurvilinearAbscissa());
  }
  report(state, s.channel->getNbPoints());
}
BENCHMARK(BM_Resample);

// As after migration steps: in a copy of the chain, the bends of one stretch grow three
// times higher (the walk inserts points there) and another stretch is squeezed to half its
// length (the walk deletes points there). The copy and the moves are not timed.
void BM_ResampleAfterDisplacement(benchmark::State& state) {
  SineChannel s;
  int after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto moved = std::make_unique<Channel>(&s.calc, *s.channel, true);
    for (ChannelPoint* p = moved->getFirst(); p != nullptr; p = p->getNext()) {
      if (p->getX() > 20000 && p->getX() < 30000) p->set_ordinate(3 * p->getY());
      // 50 to 70 km onto 50 to 60 km, the rest shifted with it.
      if (p->getX() > 50000)
        p->set_abscissa(std::max(50000 + 0.5 * (p->getX() - 50000), p->getX() - 10000));
    }
    state.ResumeTiming();
    moved->resample();
    state.PauseTiming();
    after = moved->getNbPoints();
    moved.reset();
    state.ResumeTiming();
  }
  report(state, s.channel->getNbPoints());
  state.counters["points_gained"] = after - s.channel->getNbPoints();
}
BENCHMARK(BM_ResampleAfterDisplacement);

// The measures after a displacement: the inflection walk, then the amplitude's.
void BM_Measures(benchmark::State& state) {
  SineChannel s;
  const double pi = std::acos(-1.0);
  for (ChannelPoint* p = s.channel->getFirst(); p != nullptr; p = p->getNext())
    p->setCurvature(std::sin(2 * pi * p->getX() / 1200));
  for (auto _ : state) {
    s.channel->updateExtent();
    benchmark::DoNotOptimize(s.channel->getMeanderSinuosity() + s.channel->getWavelength() +
                             s.channel->getAmplitude());
  }
  report(state, s.channel->getNbPoints());
}
BENCHMARK(BM_Measures);

}  // namespace
