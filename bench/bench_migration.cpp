#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench_quiet.h"
#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/SeedGenerator.h"

// One migration step of a meandering channel (a sine of amplitude 150 m and wavelength
// 1200 m, 20 m wide, about one half-width between points) on a block of 20 m cells and the
// default uniform erodibility that holds every bank: the perturbation (resampling,
// curvatures, recurrence), then the displacement. The counter us_per_point_step is the time
// of a step over the points the channel held in it, in microseconds.
namespace {

struct MeanderingReach {
  explicit MeanderingReach(int points)
      : domain(&calc, &seeds, &massBalance, &flattening, 20, 20, points * 8 / 20 + 12, 32,
               Point2D(0, 0), 0, 0, 0, Facies()) {
    domain.setMargins(2, 2);
    domain.setRegionalSlope(0.001, 90);
    std::vector<Point3D> v;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < points; ++k) {
      const double x = 8.0 * k;
      v.emplace_back(100 + x, 310 + 150 * std::sin(2 * pi * x / 1200), 10);
    }
    base = std::make_unique<Channel>(&calc, v);
    base->rescale(3, 20, 1200, 0.001);
    base->resetFlows();
    base->updateHydraulics();
    channel = std::make_unique<Channel>(&calc, *base, true);
    for (const ChannelPoint* p = base->getFirst(); p != nullptr; p = p->getNext())
      start.push_back({static_cast<const Point3D&>(*p), p->getVelocityPerturbation()});
  }
  // Puts the channel back to its first state: in place while the step inserted and removed
  // no point, as a copy otherwise.
  void restore() {
    if (channel->getNbPoints() != base->getNbPoints()) {
      channel->copyPointsFrom(base->getFirst());
      return;
    }
    std::size_t k = 0;
    for (ChannelPoint* p = channel->getFirst(); p != nullptr; p = p->getNext(), ++k) {
      p->set_abscissa(start[k].position.get_abscissa());
      p->set_ordinate(start[k].position.get_ordinate());
      p->set_elevation(start[k].position.get_elevation());
      p->getFlow().setVelocityPerturbation(start[k].u);
    }
  }
  struct State {
    Point3D position;
    double u;
  };
  bench_support::QuietTracer tracer;
  Parameters params{&tracer};
  MeanderCalculator calc{&params, &tracer};
  SeedGenerator seeds;
  MassBalance massBalance;
  Topo flattening;
  Domain domain;
  std::unique_ptr<Channel> base;
  std::unique_ptr<Channel> channel;
  std::vector<State> start;
};

void BM_MigrationStep(benchmark::State& state) {
  MeanderingReach reach(static_cast<int>(state.range(0)));
  const double year = 31557600.0;
  double seconds = 0;
  double points = 0;
  for (auto _ : state) {
    // Every step starts from the same channel, so that the meanders neither grow nor leave
    // the block however many steps run; the restoring is not timed.
    reach.restore();
    const auto start = std::chrono::steady_clock::now();
    const int n = reach.channel->computeVelocityPerturbation();
    reach.channel->migrate(reach.domain, year);
    const auto end = std::chrono::steady_clock::now();
    const double s = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(s);
    seconds += s;
    points += n;
    benchmark::DoNotOptimize(reach.channel->getLast()->getY());
  }
  state.counters["us_per_point_step"] = points > 0 ? 1e6 * seconds / points : 0.0;
  state.counters["points"] = reach.channel->getNbPoints();
}
BENCHMARK(BM_MigrationStep)->Arg(500)->Arg(2000)->Arg(20000)->UseManualTime();

}  // namespace
