#include "kernel/foundations/Numeric.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace ondal {

namespace {
// Doubles strictly inside (INT_MIN - 1, INT_MAX + 1) truncate to a valid int.
constexpr double kIntLowExclusive = static_cast<double>(INT_MIN) - 1.0;
constexpr double kIntHighExclusive = static_cast<double>(INT_MAX) + 1.0;

double roundHalfAway(double v) {
  return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}
}  // namespace

bool toIntChecked(double v, int& out) {
  if (!(v > kIntLowExclusive && v < kIntHighExclusive)) return false;  // NaN fails too
  out = static_cast<int>(v);
  return true;
}

bool roundToIntChecked(double v, int& out) {
  if (!std::isfinite(v)) return false;
  return toIntChecked(roundHalfAway(v), out);
}

int saturateToInt(double v, int lo, int hi) {
  if (std::isnan(v)) return lo;
  if (v <= static_cast<double>(lo)) return lo;
  if (v >= static_cast<double>(hi)) return hi;
  return static_cast<int>(v);
}

int roundSaturate(double v, int lo, int hi) {
  if (std::isnan(v)) return lo;
  return saturateToInt(roundHalfAway(v), lo, hi);
}

bool checkedProduct(std::int64_t a, std::int64_t b, std::int64_t cap, std::int64_t& out) {
  if (a < 0 || b < 0) return false;
  if (a != 0 && b > cap / a) return false;
  const std::int64_t p = a * b;
  if (p > cap) return false;
  out = p;
  return true;
}

std::string formatDefault(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string formatRoundTrip(double v) {
  std::string s;
  appendRoundTrip(s, v);
  return s;
}

// to_chars in general notation with a precision writes what printf's %g (and so a
// text stream) writes; from_chars reads back exactly, whatever the locale.
void appendRoundTrip(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += formatDefault(v);
    return;
  }
  char buffer[64];
  char* end = buffer;
  for (int p = 6; p <= 17; ++p) {
    end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, p).ptr;
    double back = 0.0;
    std::from_chars(buffer, end, back);
    if (back == v) break;
  }
  out.append(buffer, end);
}

bool parseReal(const std::string& s, double& out) {
  if (s.empty()) return false;
  const char* b = s.c_str();
  char* e = nullptr;
  errno = 0;
  const double v = std::strtod(b, &e);
  if (e == b || *e != '\0') return false;
  out = v;
  return true;
}

}  // namespace ondal
