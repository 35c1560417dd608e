#include <benchmark/benchmark.h>

#include <string>

#include "kernel/parameters/Parameters.h"

// Keyword lookups as the iteration does them: literal keywords, spread over the table.
namespace {

const char* const kRealKeys[] = {"CHNL_WIDTH",       "CHNL_MAX_DEPTH",           "EROD_COEF",
                                 "AG_EXP_DEC_THICK", "CHNL_SCALE_LOGNORM_STDEV", "SED_LOAD_MEAN",
                                 "DOMAIN_SLOPE",     "AG_OB_NORM_MEAN"};
const char* const kIntKeys[] = {"SIM_SEED",      "AV_LOC_POISSON",  "AG_OB_DIST", "ZUL_TYPE",
                                "AG_EP_POISSON", "GR_PB_OPTIM_MAX", "DOMAIN_NX",  "AG_TYPE"};

void BM_GetRealLiteral(benchmark::State& state) {
  const Parameters p;
  const iParameters& ip = p;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ip.getReal("CHNL_WIDTH"));
  }
}
BENCHMARK(BM_GetRealLiteral);

void BM_GetRealMixed(benchmark::State& state) {
  const Parameters p;
  const iParameters& ip = p;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ip.getReal(kRealKeys[i++ & 7u]));
  }
}
BENCHMARK(BM_GetRealMixed);

void BM_GetRealStdString(benchmark::State& state) {
  const Parameters p;
  const iParameters& ip = p;
  const std::string key = "CHNL_SCALE_LOGNORM_STDEV";
  for (auto _ : state) {
    benchmark::DoNotOptimize(ip.getReal(key));
  }
}
BENCHMARK(BM_GetRealStdString);

void BM_GetIntMixed(benchmark::State& state) {
  const Parameters p;
  const iParameters& ip = p;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ip.getInt(kIntKeys[i++ & 7u]));
  }
}
BENCHMARK(BM_GetIntMixed);

void BM_GetIndexedInt(benchmark::State& state) {
  const Parameters p;
  const iParameters& ip = p;
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ip.getIndexedInt("SED_LOAD_VOL", i));
    i = (i + 1) % 15;
  }
}
BENCHMARK(BM_GetIndexedInt);

void BM_GetBool(benchmark::State& state) {
  const Parameters p;
  const iParameters& ip = p;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ip.getBool("GR_PB_OPTIM"));
  }
}
BENCHMARK(BM_GetBool);

void BM_IsTurbiditeOrLobe(benchmark::State& state) {
  const Parameters p;
  for (auto _ : state) {
    benchmark::DoNotOptimize(iParameters::isTurbiditeOrLobe(&p));
  }
}
BENCHMARK(BM_IsTurbiditeOrLobe);

}  // namespace
