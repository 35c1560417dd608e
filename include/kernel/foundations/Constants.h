#pragma once

#include <climits>
#include <cstdint>
#include <string>

// The kernel's 32-bit signed integer.
using QX_int = std::int32_t;

// Undefined values shared by the whole kernel.
constexpr double QX_UNDEF_REAL = 1e30;    // an undefined real
constexpr double QX_LOWEST_REAL = -1e30;  // the lowest bound a real may take
constexpr int QX_UNDEF_INT = INT_MAX;     // an undefined int (and unsigned read by keyword)
inline const std::string QX_UNDEF_STRING = "??";

// The real bounds under the names the channel's checks quote.
constexpr double QX_MAX_REAL_VALUE = QX_UNDEF_REAL;
constexpr double QX_MIN_REAL_VALUE = QX_LOWEST_REAL;

// True when a real holds the undefined value (or anything beyond it).
inline bool isUndefined(double v) {
  return !(v < QX_UNDEF_REAL);
}
