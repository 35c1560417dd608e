#pragma once

namespace ondal {

// A number read from a field as a whole number truncated toward zero; the undefined int
// (2147483647) where no int holds it (an empty or non-numeric field reads as 1e30).
int truncatedOrUndefined(double value);

}  // namespace ondal
