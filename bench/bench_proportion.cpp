#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/cores/Core.h"
#include "kernel/facies/Facies.h"
#include "kernel/proportions/VerticalProportionCurve.h"

// A vertical proportion curve of 100 levels over 10,000 cores of 200 samples, as the
// proportion windows compute it over the columns of a block.
namespace {

constexpr int kCores = 10000;
constexpr int kSamples = 200;

std::vector<std::string> familyNames() {
  std::vector<std::string> names;
  for (QX_int f = 1; f <= QX_FACIES_PL; ++f)
    names.push_back(Facies::getFamilyInfo(f).getAbbreviation());
  return names;
}

// Cores of unequal tops and thicknesses (a fixed linear congruential sequence), so that
// samples start and end anywhere inside the levels.
const std::vector<Core>& cores() {
  static const std::vector<Core> list = [] {
    const std::vector<std::string> names = familyNames();
    std::uint32_t state = 12345u;
    auto next = [&state] {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) / double(1u << 24);
    };
    std::vector<Core> out;
    out.reserve(kCores);
    for (int c = 0; c < kCores; ++c) {
      Core core("C" + std::to_string(c), nullptr);
      double z = 100.0 + 10.0 * next();
      core.setTopElevation(z);
      for (int s = 0; s < kSamples; ++s) {
        z -= 0.05 + 0.9 * next();
        const QX_int f = 1 + static_cast<QX_int>(next() * QX_FACIES_PL) % QX_FACIES_PL;
        core.addSample(f, z, 0, 0, names[static_cast<std::size_t>(f - 1)]);
      }
      out.push_back(std::move(core));
    }
    return out;
  }();
  return list;
}

void BM_VerticalProportionCurve100Levels(benchmark::State& state) {
  const std::vector<Core>& cl = cores();
  const std::vector<std::string> names = familyNames();
  double bottom = cl.front().bottomElevation();
  double top = cl.front().topElevation();
  for (const Core& c : cl) {
    bottom = std::min(bottom, c.bottomElevation());
    top = std::max(top, c.topElevation());
  }
  for (auto _ : state) {
    VerticalProportionCurve vpc(0);
    vpc.computeByLevelCount(names, cl, 100, bottom, top);
    benchmark::DoNotOptimize(vpc._psand.data());
  }
  state.SetItemsProcessed(state.iterations() * kCores * kSamples);
}
BENCHMARK(BM_VerticalProportionCurve100Levels)->Unit(benchmark::kMillisecond);

}  // namespace
