// One overbank event as the simulator spreads it (its grain-size decrease, its largest grain
// size and the overbank thickness's mean) on blocks of 400 x 320 and 800 x 640 cells of 10 m
// after 300 iterations of the fluvial defaults (Poisson overbank flows, levee breaches,
// regional avulsions), each repetition on the block and the balance as the run left them
// once the flood's incision and lag are in, as the simulator's event finds them: the map,
// the distance transform, the sort, the eight-neighbour feed of every map cell, and the
// deposits. Counter raised_share: the share of the block's columns the event raised.
//
// BM_OverbankEventWideBlock: the same channel (the fixed sine of bench_driver.h, its axis
// 1,595 m from the block's lower edge) on 400 x 320 and 400 x 5000 cells of 10 m, in the
// same valley of the driver's substrate, with the overbank keywords of the fluvial defaults: the
// event should cost its flood's reach, not the block. Counter ms_per_event.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "../tests/support/NetworkDriver.h"
#include "../tests/support/SimulatorTestAccess.h"
#include "bench_quiet.h"
#include "kernel/block/Domain.h"
#include "kernel/network/Channel.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/simulator/SimulatorStatus.h"

namespace {

using A = SimulatorTestAccess;

void quiet(const char*, int) {}

void BM_OverbankEvent(benchmark::State& state) {
  const int nx = static_cast<int>(state.range(0));
  const int ny = static_cast<int>(state.range(1));
  Simulator sim;
  A::tracer(sim).setMessageCallback(quiet);
  A::parameters(sim).setInt(ondal::key::DOMAIN_NX, nx);
  A::parameters(sim).setInt(ondal::key::DOMAIN_NY, ny);
  if (sim.init(true) != QX_SIM_OK || sim.newSequence() != QX_SIM_OK || sim.run(300) != QX_SIM_OK ||
      A::network(sim)->getChannel() == nullptr) {
    state.SkipWithError("the run did not start");
    return;
  }
  Network& network = *A::network(sim);
  const double decrease = A::parameters(sim).getReal(ondal::key::AG_EXP_DEC_THICK);
  const double mean = A::schedule(sim).overbankThickness()->getMean();
  // The simulator's event first incises the channel by the flood's intensity and lays its
  // lag: without them the channel of the larger block floods almost nothing. The mean
  // intensity stands for the draw.
  network.inciseWithLag(mean);
  Domain& domain = *A::domain(sim);
  MassBalance& balance = *A::massBalance(sim);
  const std::vector<DepositionSet> columns(domain.getFirstElement(),
                                           domain.getFirstElement() + domain.getCellCount());
  const MassBalance balanceBefore = balance;
  double seconds = 0.0;
  std::int64_t n = 0;
  for (auto _ : state) {
    std::copy(columns.begin(), columns.end(), domain.getFirstElement());
    balance = balanceBefore;
    const auto t0 = std::chrono::steady_clock::now();
    network.aggradeOverbank(decrease, A::overbankGrainDecay(sim), A::overbankMaxGrainSize(sim),
                            mean, false);
    const auto t1 = std::chrono::steady_clock::now();
    seconds += std::chrono::duration<double>(t1 - t0).count();
    ++n;
  }
  state.counters["ns_per_block_cell"] =
      1e9 * seconds / static_cast<double>(n) / (static_cast<double>(nx) * ny);
  state.counters["channel_points"] = network.getChannel()->getNbPoints();
  std::size_t raised = 0;
  for (std::size_t k = 0; k < columns.size(); ++k)
    if (domain.getFirstElement()[k].getTop() != columns[k].getTop()) ++raised;
  state.counters["raised_share"] =
      static_cast<double>(raised) / static_cast<double>(columns.size());
}

void BM_OverbankEventWideBlock(benchmark::State& state) {
  testing_support::DriverSetup s;
  s.nx = static_cast<int>(state.range(0));
  s.ny = static_cast<int>(state.range(1));
  s.valleySlope = 0.0;
  auto d = std::make_unique<testing_support::NetworkDriver>(s);
  bench_support::silence(d->tracer);
  // The channel's axis in the middle of the narrow block, 1,595 m from the lower edge of both,
  // in a valley whose sides rise by 2 m a kilometre from it: the same ground under the same
  // flood on both blocks.
  const double axis = 0.5 * (320 - 1) * s.cell;
  {
    MassBalance unbooked;
    for (int i = 0; i < s.nx; ++i)
      for (int j = 0; j < s.ny; ++j)
        d->domain.at(i, j).deposit(0.002 * std::fabs(j * s.cell - axis), Facies(QX_FACIES_OB), 0,
                                   unbooked);
  }
  // The channel is set as it is, 1 m above the valley's floor: no completion of its ends,
  // whose routes would draw differently on blocks of different sizes.
  const Parameters& p = d->parameters;
  std::vector<Point3D> points;
  const double pi = std::acos(-1.0);
  const double length = (s.nx - 1) * s.cell;
  for (double x = -100.0; x <= length + 112.5; x += 25.0)
    points.emplace_back(x, axis + 250.0 * std::sin(2.0 * pi * x / 1500.0), s.substrate + 1.0);
  auto channel = std::make_unique<Channel>(&d->calculator, points);
  channel->rescale(p.getReal(ondal::key::CHNL_MAX_DEPTH), p.getReal(ondal::key::CHNL_WIDTH),
                   p.getReal(ondal::key::CHNL_WAVELENGTH), p.getReal(ondal::key::DOMAIN_SLOPE));
  channel->resetFlows();
  Network& network = d->network;
  network.setChannel(std::move(channel));
  network.rasterizeChannel();
  network.setIteration(10);
  network.setLastOverbank(0);
  network.inciseWithLag(0.5);
  Domain& domain = d->domain;
  const std::vector<DepositionSet> columns(domain.getFirstElement(),
                                           domain.getFirstElement() + domain.getCellCount());
  const MassBalance balanceBefore = d->massBalance;
  double seconds = 0.0;
  std::int64_t n = 0;
  for (auto _ : state) {
    std::copy(columns.begin(), columns.end(), domain.getFirstElement());
    d->massBalance = balanceBefore;
    const auto t0 = std::chrono::steady_clock::now();
    network.aggradeOverbank(p.getReal(ondal::key::AG_EXP_DEC_THICK),
                            testing_support::overbankGrainDecrease(p),
                            testing_support::overbankEdgeGrainSize(p), 0.1, false);
    const auto t1 = std::chrono::steady_clock::now();
    seconds += std::chrono::duration<double>(t1 - t0).count();
    ++n;
  }
  state.counters["ms_per_event"] = 1e3 * seconds / static_cast<double>(n);
  std::size_t raised = 0;
  for (std::size_t k = 0; k < columns.size(); ++k)
    if (domain.getFirstElement()[k].getTop() != columns[k].getTop()) ++raised;
  state.counters["raised_columns"] = static_cast<double>(raised);
}

}  // namespace

BENCHMARK(BM_OverbankEventWideBlock)
    ->ArgNames({"nx", "ny"})
    ->Args({400, 320})
    ->Args({400, 5000})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_OverbankEvent)
    ->ArgNames({"nx", "ny"})
    ->Args({400, 320})
    ->Args({800, 640})
    ->Unit(benchmark::kMillisecond);
