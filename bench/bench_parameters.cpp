/*
 * Times single parameter reads, one benchmark per kind of access: a fixed key, a rotation of keys,
 * a string object, an indexed keyword, a flag and a derived test. Each builds its own
 * default-constructed Parameters before the loop, so construction stays out of the timing, and
 * nothing is shared but the two constant key tables.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"

// Keyword lookups as the iteration does them: literal keywords, spread over the table.
namespace {

// Must hold exactly eight keys, as must kIntKeys: the loops pick one with a mask of 7, so a
// shorter table would be read past its end and a ninth key never reached.
const char* const kRealKeys[] = {
    ondal::key::CHNL_WIDTH,       ondal::key::CHNL_MAX_DEPTH,           ondal::key::EROD_COEF,
    ondal::key::AG_EXP_DEC_THICK, ondal::key::CHNL_SCALE_LOGNORM_STDEV, ondal::key::SED_LOAD_MEAN,
    ondal::key::DOMAIN_SLOPE,     ondal::key::AG_OB_NORM_MEAN};
const char* const kIntKeys[] = {ondal::key::SIM_SEED,      ondal::key::AV_LOC_POISSON,
                                ondal::key::AG_OB_DIST,    ondal::key::ZUL_TYPE,
                                ondal::key::AG_EP_POISSON, ondal::key::GR_PB_OPTIM_MAX,
                                ondal::key::DOMAIN_NX,     ondal::key::AG_TYPE};

void BM_GetRealLiteral(benchmark::State& state) {
  const Parameters p;
  const iParameters& ip = p;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ip.getReal(ondal::key::CHNL_WIDTH));
  }
}
BENCHMARK(BM_GetRealLiteral);

void BM_GetRealMixed(benchmark::State& state) {
  const Parameters p;
  const iParameters& ip = p;
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the counter without a division: i = 7 reads the last key, i = 8 the first
    // again.
    benchmark::DoNotOptimize(ip.getReal(kRealKeys[i++ & 7u]));
  }
}
BENCHMARK(BM_GetRealMixed);

void BM_GetRealStdString(benchmark::State& state) {
  const Parameters p;
  const iParameters& ip = p;
  // Built once outside the loop, so its construction is not timed.
  const std::string key = ondal::key::CHNL_SCALE_LOGNORM_STDEV;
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
    // Indices run from 0 to 14, then return to 0; the modulo is part of the measured time.
    i = (i + 1) % 15;
  }
}
BENCHMARK(BM_GetIndexedInt);

void BM_GetBool(benchmark::State& state) {
  const Parameters p;
  const iParameters& ip = p;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ip.getBool(ondal::key::GR_PB_OPTIM));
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
