#include "kernel/foundations/Numeric.h"

#include <fast_float/fast_float.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>

#include "kernel/foundations/Constants.h"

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

bool parseLeadingReal(std::string_view text, double& out) {
  const std::size_t p = skipSpace(text);
  const char* next = nullptr;
  double v = 0.0;
  if (scanReal(text.data() + p, text.data() + text.size(), false, v, next) != RealScan::Read)
    return false;
  out = v;
  return true;
}

bool parseDecimalReal(std::string_view text, double& out) {
  // The whole text is one number, as a stream reads it, and nothing else.
  if (text.empty() || isSpace(text.front())) return false;
  const char* next = nullptr;
  double v = 0.0;
  const char* last = text.data() + text.size();
  if (scanReal(text.data(), last, false, v, next) != RealScan::Read || next != last) return false;
  out = v;
  return true;
}

namespace {

// Inlined into the run below, which converts millions of values.
inline RealScan scanOne(const char* first, const char* last, bool more, double& value,
                        const char*& next) {
  const RealScan cut = more ? RealScan::Cut : RealScan::None;
  // The converter takes no '+' and would read "inf", "nan" and a '-' after a '+': a stream
  // takes a sign, then only a digit or the decimal point.
  const char* p = first;
  const char* digits = p;
  if (p == last) return cut;
  if (*p == '+') {
    digits = ++p;
  } else if (*p == '-') {
    ++digits;
  }
  if (digits == last) return cut;
  if (!isDigit(*digits)) {
    if (*digits != '.') return RealScan::None;
    if (digits + 1 == last) return cut;
    if (!isDigit(digits[1])) return RealScan::None;
  }
  double v = 0.0;
  const fast_float::from_chars_result r = fast_float::from_chars(p, last, v);
  if (r.ec != std::errc()) return RealScan::None;
  const char* end = r.ptr;
  if (end == last) {
    if (more) return RealScan::Cut;
  } else if ((*end == 'e' || *end == 'E') &&
             !std::memchr(p, 'e', static_cast<std::size_t>(end - p)) &&
             !std::memchr(p, 'E', static_cast<std::size_t>(end - p))) {
    // An exponent mark after a number without one: a stream takes it and its sign, then
    // fails without digits ("1e5e3" is 1e5, then no number).
    const char* q = end + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    return q == last ? cut : RealScan::None;
  }
  if (std::isinf(v)) return RealScan::None;  // overflow fails as in a stream
  value = v;
  next = end;
  return RealScan::Read;
}

}  // namespace

RealScan scanReal(const char* first, const char* last, bool more, double& value,
                  const char*& next) {
  return scanOne(first, last, more, value, next);
}

RealRun scanReals(const char* first, const char* last, bool more, std::string_view undefinedText,
                  double* values, std::size_t capacity) {
  RealRun run;
  const char* p = first;
  std::int64_t lineEnds = 0;
  std::size_t n = 0;
  const std::size_t undefinedSize = undefinedText.size();
  const char undefinedFirst = undefinedSize > 0 ? undefinedText.front() : '\0';
  while (n < capacity) {
    while (p != last && isSpace(*p)) {
      lineEnds += *p == '\n';
      ++p;
    }
    if (p == last) {
      run.stop = RealScan::Cut;
      break;
    }
    // The undefined text is a word of its own: "NA" but not "NAN".
    if (undefinedSize > 0 && *p == undefinedFirst) {
      const std::size_t left = static_cast<std::size_t>(last - p);
      if (left <= undefinedSize && more) {
        run.stop = RealScan::Cut;
        break;
      }
      if (left >= undefinedSize && std::memcmp(p, undefinedText.data(), undefinedSize) == 0 &&
          (left == undefinedSize || isSpace(p[undefinedSize]))) {
        values[n++] = QX_UNDEF_REAL;
        p += undefinedSize;
        continue;
      }
    }
    const char* next = nullptr;
    double v = 0.0;
    const RealScan r = scanOne(p, last, more, v, next);
    if (r != RealScan::Read) {
      run.stop = r;
      break;
    }
    values[n++] = v;
    p = next;
  }
  run.count = n;
  run.next = p;
  run.lineEnds = lineEnds;
  return run;
}

}  // namespace ondal
