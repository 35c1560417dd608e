#pragma once

#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/TimeProcess.h"

// The parameter keywords of an event timing and of a distribution, by keyword prefix.
namespace ondal {
// The three keywords of a time process: <prefix>_FREQ, <prefix>_PERIOD, <prefix>_POISSON.
TimeProcessDescription defaultTimeProcess(const char* prefix);
TimeProcessDescription currentTimeProcess(const char* prefix);
void setTimeProcess(const char* prefix, const TimeProcessDescription& description);
// The eight keywords of a distribution: <prefix>_DIST, _CONST, _MIN, _MAX, _NORM_MEAN,
// _NORM_STDEV, _LOGNORM_MEAN, _LOGNORM_STDEV.
DistributionDescription defaultDistribution(const char* prefix);
DistributionDescription currentDistribution(const char* prefix);
void setDistribution(const char* prefix, const DistributionDescription& description);
}  // namespace ondal
