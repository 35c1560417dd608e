/*
 * Builds time processes and distributions from kernel keywords and writes them back. A keyword is
 * a prefix plus a fixed suffix, so one pair of functions serves every group: "AG_OB" with
 * "_PERIOD" gives "AG_OB_PERIOD". Reading the defaults and reading the current values differ only
 * in the getters handed to the shared builders.
 */
#include "gui/project/DescriptionKeywords.h"

#include <string>
#include <string_view>

#include "gui/project/KernelRoad.h"
#include "interface/iParameters.h"

namespace {
// Must keep the order of the members in valueAt, since both are indexed together: index 3 pairs
// "_NORM_MEAN" with _normalMean.
const char* const kValueSuffixes[] = {"_CONST",      "_MIN",          "_MAX",          "_NORM_MEAN",
                                      "_NORM_STDEV", "_LOGNORM_MEAN", "_LOGNORM_STDEV"};

double& valueAt(DistributionDescription& d, int i) {
  double* const values[] = {&d._constant,    &d._min,           &d._max,           &d._normalMean,
                            &d._normalStdev, &d._lognormalMean, &d._lognormalStdev};
  // The index must be from 0 to 6; it is not checked here.
  return *values[i];
}
// The int and real getters of the defaults, or of the current values.
struct Getters {
  // Pointers to member functions, called on the current parameters; they let one builder read
  // either source.
  int (iParameters::*integer)(std::string_view) const;
  double (iParameters::*real)(std::string_view) const;
};
constexpr Getters kDefaults{&iParameters::getDefaultInt, &iParameters::getDefaultReal};
constexpr Getters kCurrent{&iParameters::getInt, &iParameters::getReal};

TimeProcessDescription timeProcessOf(const std::string& key, const Getters& get) {
  const iParameters* p = ondal::currentParameters();
  TimeProcessDescription d;
  d._type = (p->*get.integer)(key + "_FREQ");
  d._period = (p->*get.integer)(key + "_PERIOD");
  d._poissonMean = (p->*get.integer)(key + "_POISSON");
  return d;
}

DistributionDescription distributionOf(const std::string& key, const Getters& get) {
  const iParameters* p = ondal::currentParameters();
  DistributionDescription d;
  d._type = (p->*get.integer)(key + "_DIST");
  // All seven values are read whatever the type is, so a later change of type finds the numbers of
  // the other distributions in place.
  for (int i = 0; i < 7; ++i) valueAt(d, i) = (p->*get.real)(key + kValueSuffixes[i]);
  return d;
}
}  // namespace

namespace ondal {
TimeProcessDescription defaultTimeProcess(const char* prefix) {
  return timeProcessOf(prefix, kDefaults);
}

TimeProcessDescription currentTimeProcess(const char* prefix) {
  return timeProcessOf(prefix, kCurrent);
}

void setTimeProcess(const char* prefix, const TimeProcessDescription& d) {
  iParameters* p = currentParameters();
  const std::string key(prefix);
  p->setInt(key + "_FREQ", d._type);
  p->setInt(key + "_PERIOD", d._period);
  p->setInt(key + "_POISSON", d._poissonMean);
}

DistributionDescription defaultDistribution(const char* prefix) {
  return distributionOf(prefix, kDefaults);
}

DistributionDescription currentDistribution(const char* prefix) {
  return distributionOf(prefix, kCurrent);
}

void setDistribution(const char* prefix, const DistributionDescription& description) {
  iParameters* p = currentParameters();
  const std::string key(prefix);
  // valueAt hands out a writable reference, so the constant argument is copied before its values
  // are read through it.
  DistributionDescription d = description;
  p->setInt(key + "_DIST", d._type);
  for (int i = 0; i < 7; ++i) p->setReal(key + kValueSuffixes[i], valueAt(d, i));
}
}  // namespace ondal
