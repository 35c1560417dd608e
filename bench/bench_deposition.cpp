#include <benchmark/benchmark.h>

#include <cstdint>

#include "kernel/block/DepositionSet.h"
#include "kernel/block/MassBalance.h"

// Deposits and erosions on one column, the innermost loop of every channel step:
// 10^6 operations (half deposits, half erosions), reported in seconds per operation.
namespace {

constexpr std::int64_t kOperations = 1000000;

// A column with a 20 m base, so that erosions never run out of units.
DepositionSet baseColumn(MassBalance& mb) {
  DepositionSet col;
  col.deposit(20, Facies(QX_FACIES_OB), 1, mb);
  return col;
}

void report(benchmark::State& state, std::int64_t operations) {
  state.counters["per_op"] =
      benchmark::Counter(static_cast<double>(operations) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Point bar of 0.37 m then its erosion; an inactive balance books one part.
void BM_DepositErode(benchmark::State& state) {
  MassBalance mb(false);
  DepositionSet col = baseColumn(mb);
  const Facies pb(QX_FACIES_PB);
  for (auto _ : state) {
    for (std::int64_t k = 0; k < kOperations / 2; ++k) {
      col.deposit(0.37, pb, col.getAge() + 1, mb);
      col.erode(0.37, mb);
    }
    benchmark::DoNotOptimize(col.getTop());
  }
  report(state, kOperations);
}

// The same with an active balance that splits each deposit into three grain-size units.
void BM_DepositErodeMassBalance(benchmark::State& state) {
  MassBalance mb(true);
  MassBalance::Volumes input{};
  input[12] = 0.2;
  input[5] = 0.1;
  mb.setInputVolumes(input);
  DepositionSet col = baseColumn(mb);
  const Facies pb(QX_FACIES_PB);
  for (auto _ : state) {
    for (std::int64_t k = 0; k < kOperations / 2; ++k) {
      mb.resetIteration();
      col.deposit(0.37, pb, col.getAge() + 1, mb);
      col.erode(0.37, mb);
    }
    benchmark::DoNotOptimize(col.getTop());
  }
  report(state, kOperations);
}

// Thick deposits of 3.1 m (two units) after an age gap of 600 iterations (two hiatus
// units), eroded with one step more so that the hiatus units go too, and that step put back.
void BM_DepositErodeThickWithGap(benchmark::State& state) {
  MassBalance mb(false);
  DepositionSet col = baseColumn(mb);
  const Facies cl(QX_FACIES_CL);
  const Facies ob(QX_FACIES_OB);
  col.deposit(0.01, ob, col.getAge(), mb);
  constexpr std::int64_t kCycles = kOperations / 3;
  for (auto _ : state) {
    for (std::int64_t k = 0; k < kCycles; ++k) {
      col.deposit(3.1, cl, col.getAge() + 600, mb);
      col.erode(3.11, mb);
      col.deposit(0.01, ob, col.getAge(), mb);
    }
    benchmark::DoNotOptimize(col.getTop());
  }
  report(state, 3 * kCycles);
}

}  // namespace

BENCHMARK(BM_DepositErode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DepositErodeMassBalance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DepositErodeThickWithGap)->Unit(benchmark::kMillisecond);
