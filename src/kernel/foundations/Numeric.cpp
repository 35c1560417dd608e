#include "kernel/foundations/Numeric.h"

#include <fast_float/fast_float.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Exact powers of ten: every one up to 1e22 is a double.
constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Integers up to this one are doubles.
constexpr std::uint64_t kExactMantissa = std::uint64_t(1) << 53;
// Decimal digits that a 64-bit mantissa holds without overflow.
constexpr std::ptrdiff_t kMantissaDigits = 19;

constexpr std::uint64_t kIntPow10[] = {1,      10,      100,      1000,     10000,
                                       100000, 1000000, 10000000, 100000000};

// Appends the decimal digits at p to mantissa (wrapping past 19 digits) and leaves p at the
// first other character. Where eight bytes are left they are tested and converted together:
// no branch on each digit, whose count varies from value to value.
inline void takeDigits(const char*& p, const char* last, std::uint64_t& mantissa) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  while (last - p >= 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    // The high bit of each byte below '0' or above '9'; a borrow or carry runs only into the
    // bytes after the first such one, so the lowest flag is exact.
    const std::uint64_t flags =
        ((w + 0x4646464646464646ULL) | (w - kZeros)) & 0x8080808080808080ULL;
    const int n = flags == 0 ? 8 : __builtin_ctzll(flags) >> 3;
    if (n == 0) return;
    // The n digits moved to the high end, zeros before them, then combined pairwise.
    std::uint64_t d = (w - kZeros) << (8 * (8 - n));
    d = d * 10 + (d >> 8);
    d = (((d & 0x000000FF000000FFULL) * 0x000F424000000064ULL) +
         (((d >> 16) & 0x000000FF000000FFULL) * 0x0000271000000001ULL)) >>
        32;
    mantissa = mantissa * kIntPow10[n] + d;
    p += n;
    if (n < 8) return;
  }
#endif
  while (p != last && isDigit(*p))
    mantissa = mantissa * 10 + static_cast<unsigned char>(*p++ - '0');
}

// The whitespace a stream skips, in two comparisons: '\t' '\n' '\v' '\f' '\r' run together.
inline bool isRunSpace(char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

// Numbers with an exponent or a long mantissa, left to the converter (out of line: the run
// below stays small enough to be inlined whole).
[[gnu::noinline]] RealScan convertLong(const char* from, const char* last, bool more, double& value,
                                       const char*& next) {
  const RealScan cut = more ? RealScan::Cut : RealScan::None;
  double v = 0.0;
  const fast_float::from_chars_result r = fast_float::from_chars(from, last, v);
  if (r.ec != std::errc()) return RealScan::None;
  const char* end = r.ptr;
  if (end == last) {
    if (more) return RealScan::Cut;
  } else if ((*end == 'e' || *end == 'E') &&
             !std::memchr(from, 'e', static_cast<std::size_t>(end - from)) &&
             !std::memchr(from, 'E', static_cast<std::size_t>(end - from))) {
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

// Inlined into the run below, which converts millions of values.
[[gnu::always_inline]] inline RealScan scanOne(const char* first, const char* last, bool more,
                                               double& value, const char*& next) {
  const RealScan cut = more ? RealScan::Cut : RealScan::None;
  // A stream takes a sign, then only a digit or the decimal point (the converter takes no
  // '+', and would read "inf", "nan" and a '-' after a '+').
  const char* p = first;
  if (p == last) return cut;
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  const char* const digits = p;
  // The digits and the point are taken here, once: most values end after them.
  std::uint64_t mantissa = 0;
  takeDigits(p, last, mantissa);
  std::ptrdiff_t count = p - digits;
  std::ptrdiff_t fraction = 0;
  if (p != last && *p == '.') {
    const char* const point = p++;
    takeDigits(p, last, mantissa);
    fraction = p - point - 1;
    count += fraction;
  }
  if (count == 0) return p == last ? cut : RealScan::None;
  if (p == last && more) return RealScan::Cut;
  const bool exponent = p != last && (*p == 'e' || *p == 'E');
  if (!exponent && count <= kMantissaDigits && mantissa <= kExactMantissa) {
    // Both operands are exact, so the one rounded division is the correctly rounded value,
    // the converter's own first case.
    double v = static_cast<double>(mantissa);
    if (fraction > 0) v /= kExactPow10[fraction];
    value = negative ? -v : v;
    next = p;
    return RealScan::Read;
  }
  // Long mantissas and exponents: the converter, from the sign on ('+' left out).
  return convertLong(negative ? first : digits, last, more, value, next);
}

#if defined(__SSE2__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// The value of the n decimal digits at p (1 to 8; eight bytes readable there).
inline std::uint64_t eightDigitsValue(const char* p, unsigned n) {
  std::uint64_t w = 0;
  std::memcpy(&w, p, sizeof w);
  std::uint64_t d = (w - 0x3030303030303030ULL) << (8 * (8 - n));
  d = d * 10 + (d >> 8);
  return (((d & 0x000000FF000000FFULL) * 0x000F424000000064ULL) +
          (((d >> 16) & 0x000000FF000000FFULL) * 0x0000271000000001ULL)) >>
         32;
}

// The usual word of a grid file, "-1234.56" and a blank after it, found with one look at its
// sixteen bytes: at most eight digits each side of the point, no '+' and no exponent. It gives
// what scanOne gives for it (the same mantissa and division); anything else answers false and
// goes to scanOne. The caller leaves at least 32 bytes from p.
inline bool scanShort(const char* p, double& value, const char*& next) {
  const bool negative = *p == '-';
  const char* q = p + (negative ? 1 : 0);
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
  const __m128i point = _mm_cmpeq_epi8(v, _mm_set1_epi8('.'));
  const auto digits = static_cast<unsigned>(_mm_movemask_epi8(digit));
  const auto points = static_cast<unsigned>(_mm_movemask_epi8(point));
  const auto length = static_cast<unsigned>(__builtin_ctz(~(digits | points)));
  if (length >= 16) return false;
  const unsigned inside = (1u << length) - 1;
  const unsigned dot = points & inside;
  if ((dot & (dot - 1)) != 0 || (digits & inside) == 0) return false;
  const char end = q[length];
  if (!(end == ' ' || static_cast<unsigned char>(end - '\t') <= '\r' - '\t')) return false;
  const unsigned whole = dot != 0 ? static_cast<unsigned>(__builtin_ctz(dot)) : length;
  const unsigned fraction = dot != 0 ? length - whole - 1 : 0;
  if (whole > 8 || fraction > 8) return false;
  std::uint64_t mantissa = whole > 0 ? eightDigitsValue(q, whole) : 0;
  if (fraction > 0)
    mantissa = mantissa * kIntPow10[fraction] + eightDigitsValue(q + whole + 1, fraction);
  double r = static_cast<double>(mantissa);
  if (fraction > 0) r /= kExactPow10[fraction];
  value = negative ? -r : r;
  next = q + length;
  return true;
}
#endif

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
    while (p != last && isRunSpace(*p)) {
      lineEnds += *p == '\n';
      ++p;
    }
    if (p == last) {
      run.stop = RealScan::Cut;
      break;
    }
    // The undefined text is a word of its own: "NA" but not "NAN".
    if (*p == undefinedFirst && undefinedSize > 0) {
      const std::size_t left = static_cast<std::size_t>(last - p);
      if (left <= undefinedSize && more) {
        run.stop = RealScan::Cut;
        break;
      }
      if (left >= undefinedSize && std::memcmp(p, undefinedText.data(), undefinedSize) == 0 &&
          (left == undefinedSize || isRunSpace(p[undefinedSize]))) {
        values[n++] = QX_UNDEF_REAL;
        p += undefinedSize;
        continue;
      }
    }
    const char* next = nullptr;
    double v = 0.0;
#if defined(__SSE2__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (last - p >= 32 && scanShort(p, v, next)) {
      values[n++] = v;
      p = next;
      continue;
    }
#endif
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
