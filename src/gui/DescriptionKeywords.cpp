/*
 * Moves time process and distribution descriptions between plain structs and the current parameter
 * set. Every key is the caller's prefix plus a fixed suffix, so one set of functions serves any
 * parameter family that follows this naming. The default readers and the current readers use the
 * same keys and differ only in which value they ask for; the setters write those keys back.
 */
#include "gui/DescriptionKeywords.h"

#include <string>

#include "gui/KernelRoad.h"
#include "interface/iParameters.h"

namespace {
// Paired by index with the fields in valueAt(): entry 3, "_NORM_MEAN", belongs to _normalMean.
// Reordering one list alone would silently swap values between keys.
const char* const kValueSuffixes[] = {"_CONST",      "_MIN",         "_MAX",
                                      "_NORM_MEAN",  "_NORM_STDEV",  "_LOGNORM_MEAN",
                                      "_LOGNORM_STDEV"};

// Returns a reference so that the same mapping serves reading and writing. The index must lie in 0
// to 6; it is not checked.
double& valueAt(DistributionDescription& d, int i) {
  double* const values[] = {&d._constant,   &d._min,           &d._max,           &d._normalMean,
                            &d._normalStdev, &d._lognormalMean, &d._lognormalStdev};
  return *values[i];
}

}  // namespace

namespace ondal {
TimeProcessDescription defaultTimeProcess(const char* prefix) {
  const iParameters* p = currentParameters();
  const std::string key(prefix);
  TimeProcessDescription d;
  d._type = p->getDefaultInt(key + "_FREQ");
  d._period = p->getDefaultInt(key + "_PERIOD");
  d._poissonMean = p->getDefaultInt(key + "_POISSON");
  return d;
}

TimeProcessDescription currentTimeProcess(const char* prefix) {
  const iParameters* p = currentParameters();
  const std::string key(prefix);
  TimeProcessDescription d;
  d._type = p->getInt(key + "_FREQ");
  d._period = p->getInt(key + "_PERIOD");
  d._poissonMean = p->getInt(key + "_POISSON");
  return d;
}

void setTimeProcess(const char* prefix, const TimeProcessDescription& d) {
  iParameters* p = currentParameters();
  const std::string key(prefix);
  p->setInt(key + "_FREQ", d._type);
  p->setInt(key + "_PERIOD", d._period);
  p->setInt(key + "_POISSON", d._poissonMean);
}
}  // namespace ondal

namespace ondal {
DistributionDescription defaultDistribution(const char* prefix) {
  const iParameters* p = currentParameters();
  const std::string key(prefix);
  DistributionDescription d;
  d._type = p->getDefaultInt(key + "_DIST");
  for (int i = 0; i < 7; ++i) valueAt(d, i) = p->getDefaultReal(key + kValueSuffixes[i]);
  return d;
}

DistributionDescription currentDistribution(const char* prefix) {
  const iParameters* p = currentParameters();
  const std::string key(prefix);
  DistributionDescription d;
  d._type = p->getInt(key + "_DIST");
  for (int i = 0; i < 7; ++i) valueAt(d, i) = p->getReal(key + kValueSuffixes[i]);
  return d;
}

void setDistribution(const char* prefix, const DistributionDescription& description) {
  iParameters* p = currentParameters();
  const std::string key(prefix);
  // A copy, because valueAt() needs a non-const description.
  DistributionDescription d = description;
  p->setInt(key + "_DIST", d._type);
  for (int i = 0; i < 7; ++i) p->setReal(key + kValueSuffixes[i], valueAt(d, i));
}
}  // namespace ondal
