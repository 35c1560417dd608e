#pragma once

#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

namespace ondal {

// AG_TYPE: which events aggrade the block. The values are the parameter's, as the parameter
// and batch files write them.
enum class AggradationType : int {
  None = 0,
  Draping = 1,
  OverbankFlow = 2,
  GhostMigration = 3,
  Erosive = 4,
};

// ZUL_TYPE: what the upper limit does. The values are the parameter's, as above.
enum class UpperLimitType : int {
  None = 0,
  // The block is built up to the limit.
  Set = 1,
  // Once the limit is reached everywhere the block is eroded down to it.
  ErodeWhenReached = 2,
  // The erodibility is rebuilt from the distance below the limit at every iteration.
  Erodibility = 3,
};

// The parameter's value as its code; a value outside the named ones stays itself and
// matches none of them.
inline AggradationType aggradationType(const iParameters& p) {
  return static_cast<AggradationType>(p.getInt(ondal::key::AG_TYPE));
}
inline UpperLimitType upperLimitType(const iParameters& p) {
  return static_cast<UpperLimitType>(p.getInt(ondal::key::ZUL_TYPE));
}
inline void setUpperLimitType(iParameters& p, UpperLimitType type) {
  p.setValue(ondal::key::ZUL_TYPE, static_cast<int>(type));
}

}  // namespace ondal
