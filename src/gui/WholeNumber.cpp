/*
 * Drops the fraction, so -2.7 gives -2; NaN, infinities and values outside int give the largest
 * int.
 */
#include "gui/WholeNumber.h"

#include <cmath>
#include <limits>

namespace ondal {

int truncatedOrUndefined(double value) {
  const double truncated = std::trunc(value);
  if (!std::isfinite(truncated) || truncated > std::numeric_limits<int>::max() ||
      truncated < std::numeric_limits<int>::min())
    return std::numeric_limits<int>::max();
  return static_cast<int>(truncated);
}

}  // namespace ondal
