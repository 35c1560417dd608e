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

bool parseInteger(const std::string& s, long long& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (end == s.c_str() || *end != '\0' || errno == ERANGE) return false;
  out = v;
  return true;
}

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t skipSpace(std::string_view s) {
  std::size_t p = 0;
  while (p < s.size() && isSpace(s[p])) ++p;
  return p;
}

}  // namespace

bool parseLeadingInt(std::string_view text, int& out) {
  std::size_t p = skipSpace(text);
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  const std::size_t digits = p;
  long long v = 0;
  while (p < text.size() && isDigit(text[p])) {
    v = v * 10 + (text[p++] - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (p == digits) return false;
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

namespace {

// The decimal number the text begins with (leading whitespace skipped), and where it
// ends; the grammar a text stream extracts: sign, digits with one optional period, and
// an exponent only with its digits.
bool scanReal(std::string_view text, double& out, std::size_t& end) {
  std::size_t p = skipSpace(text);
  const std::size_t start = p;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
  std::size_t mantissa = 0;
  while (p < text.size() && isDigit(text[p])) ++p, ++mantissa;
  if (p < text.size() && text[p] == '.') {
    ++p;
    while (p < text.size() && isDigit(text[p])) ++p, ++mantissa;
  }
  if (mantissa == 0) return false;
  if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
    // A stream takes the exponent mark and then fails without its digits.
    ++p;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
    std::size_t exponent = 0;
    while (p < text.size() && isDigit(text[p])) ++p, ++exponent;
    if (exponent == 0) return false;
  }
  const char* b = text.data() + start;
  const char* e = text.data() + p;
  if (*b == '+') ++b;
  double v = 0.0;
  const auto r = std::from_chars(b, e, v, std::chars_format::general);
  if (r.ec == std::errc() && r.ptr == e) {
    out = v;
    end = p;
    return true;
  }
  // Out of range: overflow fails as in a stream, underflow keeps strtod's tiny value.
  const std::string copy(b, e);
  errno = 0;
  v = std::strtod(copy.c_str(), nullptr);
  if (std::isinf(v)) return false;
  out = v;
  end = p;
  return true;
}

}  // namespace

bool parseLeadingReal(std::string_view text, double& out) {
  std::size_t end = 0;
  return scanReal(text, out, end);
}

bool parseDecimalReal(std::string_view text, double& out) {
  double v = 0.0;
  std::size_t end = 0;
  if (text.empty() || isSpace(text.front())) return false;
  if (!scanReal(text, v, end) || end != text.size()) return false;
  out = v;
  return true;
}

}  // namespace ondal
