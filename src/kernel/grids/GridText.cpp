#include "kernel/grids/GridText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"

namespace ondal {

// ---------------------------------------------------------------- LineReader

LineReader::LineReader(const std::string& path, std::size_t chunk)
    : _file(std::fopen(path.c_str(), "rb")), _buffer(chunk > 0 ? chunk : 1) {
  std::error_code error;
  if (_file && std::filesystem::is_regular_file(path, error)) {
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size <= static_cast<std::uintmax_t>(INT64_MAX))
      _size = static_cast<std::int64_t>(size);
  }
}

std::int64_t LineReader::remainingBytes() const {
  if (_size < 0) return -1;
  const std::int64_t at = _bufferPos + static_cast<std::int64_t>(_begin);
  return at < _size ? _size - at : 0;
}

bool LineReader::tooShortFor(std::int64_t values) const {
  const std::int64_t left = remainingBytes();
  return left >= 0 && values > 0 && values - 1 > left - values;
}

LineReader::~LineReader() {
  if (_file) std::fclose(_file);
}

bool LineReader::refill() {
  if (_eof || !_file) return false;
  // Keep the unread tail; grow only when one line fills the whole buffer.
  if (_begin > 0) {
    std::memmove(_buffer.data(), _buffer.data() + _begin, _end - _begin);
    _bufferPos += static_cast<std::int64_t>(_begin);
    _end -= _begin;
    _begin = 0;
  }
  if (_end == _buffer.size()) _buffer.resize(_buffer.size() * 2);
  const std::size_t got = std::fread(_buffer.data() + _end, 1, _buffer.size() - _end, _file);
  _end += got;
  if (got == 0) {
    _eof = true;
    if (std::ferror(_file)) _readError = true;
    return false;
  }
  return true;
}

bool LineReader::nextRawLine(std::string_view& line) {
  if (!_file || _readError) return false;
  std::size_t scanFrom = _begin;
  for (;;) {
    const char* base = _buffer.data();
    const void* nl = std::memchr(base + scanFrom, '\n', _end - scanFrom);
    if (nl) {
      const std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(nl) - base);
      line = std::string_view(base + _begin, pos - _begin);
      _begin = pos + 1;
      if (++_lineNumber == 1 && _bufferPos == 0) dropByteOrderMark(line);
      return true;
    }
    const std::size_t scanned = _end - _begin;
    if (!refill()) break;
    scanFrom = _begin + scanned;
  }
  if (_readError || _begin == _end) return false;
  // Last line without a line end.
  line = std::string_view(_buffer.data() + _begin, _end - _begin);
  _begin = _end;
  if (++_lineNumber == 1 && _bufferPos == 0) dropByteOrderMark(line);
  return true;
}

bool LineReader::nextDataLine(std::string_view& line, char comment) {
  std::string_view raw;
  while (nextRawLine(raw)) {
    const std::string_view t = trimBlanks(raw);
    if (t.empty() || t.front() == comment) continue;
    line = t;
    return true;
  }
  return false;
}

bool LineReader::findKeyword(std::string_view keyword, std::string_view& line, char comment) {
  rewind();
  std::string_view raw;
  // A data line begins with the keyword exactly when its text after the leading
  // blanks does; the trimming is left for the line found.
  while (nextRawLine(raw)) {
    std::size_t b = 0;
    while (b < raw.size() && isBlankChar(raw[b])) ++b;
    if (b == raw.size() || raw[b] == comment) continue;
    if (raw.size() - b >= keyword.size() && raw.compare(b, keyword.size(), keyword) == 0) {
      line = trimBlanks(raw);
      return true;
    }
  }
  rewind();
  return false;
}

void LineReader::rewind() {
  _lineNumber = 0;
  if (!_file) return;
  if (_bufferPos == 0 && !_readError) {
    _begin = 0;
    return;
  }
  std::clearerr(_file);
  std::fseek(_file, 0, SEEK_SET);
  _bufferPos = 0;
  _begin = _end = 0;
  _eof = false;
  _readError = false;
}

namespace {

// Exact powers of ten: every one up to 1e22 is a double.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

const char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void appendSlow(std::string& out, double value) {
  char buffer[64];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  out.append(buffer, r.ptr);
}

}  // namespace

// The six significant digits come from one scaling by an exact power of ten and a
// rounding; a value whose scaled form lies near a rounding tie, or beyond the exact
// powers, goes to the library's correctly rounded formatting instead. The layout is
// that of printf's %g: fixed for exponents from -4 to 5, else d.ddddde+XX, trailing
// zeros dropped.
void appendDefault(std::string& out, double value) {
  if (!std::isfinite(value) || value == 0.0) {
    appendSlow(out, value);
    return;
  }
  const double a = std::fabs(value);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const int e2 = static_cast<int>(bits >> 52) - 1023;
  // floor(e2 * log10(2)): the decimal exponent or one below it.
  int e = (e2 * 78913) >> 18;
  long long digits = 0;
  for (int attempt = 0;; ++attempt) {
    const int shift = 5 - e;
    if (attempt == 2 || shift < -22 || shift > 22) {
      appendSlow(out, value);
      return;
    }
    const double y = shift >= 0 ? a * kPow10[shift] : a / kPow10[-shift];
    if (y >= 1e6) {
      ++e;
      continue;
    }
    const long long whole = static_cast<long long>(y);
    const double fraction = y - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) < 1e-6) {
      appendSlow(out, value);
      return;
    }
    digits = fraction < 0.5 ? whole : whole + 1;
    break;
  }
  if (digits == 1000000) {  // rounded up into the next decade
    digits = 100000;
    ++e;
  }
  if (digits < 100000) {
    appendSlow(out, value);
    return;
  }
  char d[6];
  std::memcpy(d, kTwoDigits + 2 * (digits / 10000), 2);
  std::memcpy(d + 2, kTwoDigits + 2 * ((digits / 100) % 100), 2);
  std::memcpy(d + 4, kTwoDigits + 2 * (digits % 100), 2);
  int last = 5;  // last significant digit kept
  while (last > 0 && d[last] == '0') --last;

  char buffer[32];
  char* p = buffer;
  if (value < 0) *p++ = '-';
  if (e >= -4 && e < 6) {
    if (e >= 0) {
      for (int n = 0; n <= e; ++n) *p++ = d[n];
      if (last > e) {
        *p++ = '.';
        for (int n = e + 1; n <= last; ++n) *p++ = d[n];
      }
    } else {
      *p++ = '0';
      *p++ = '.';
      for (int n = 0; n < -e - 1; ++n) *p++ = '0';
      for (int n = 0; n <= last; ++n) *p++ = d[n];
    }
  } else {
    *p++ = d[0];
    if (last > 0) {
      *p++ = '.';
      for (int n = 1; n <= last; ++n) *p++ = d[n];
    }
    *p++ = 'e';
    int x = e;
    if (x < 0) {
      *p++ = '-';
      x = -x;
    } else {
      *p++ = '+';
    }
    if (x >= 100) *p++ = static_cast<char>('0' + x / 100);
    *p++ = static_cast<char>('0' + (x / 10) % 10);
    *p++ = static_cast<char>('0' + x % 10);
  }
  out.append(buffer, p);
}

bool acceptsFileNodes(int nx, int ny, int nz, bool threeD, std::int64_t grids) {
  auto inLimits = [](int n) { return n >= QX_MIN_FILE_NODES && n <= QX_MAX_FILE_NODES; };
  if (!inLimits(nx) || !inLimits(ny) || (threeD && !inLimits(nz))) return false;
  std::int64_t total = 0;
  std::int64_t doubles = 0;
  return checkedProduct(nx, ny, QX_MAX_TOTAL_FILE_NODES, total) &&
         checkedProduct(total, nz, QX_MAX_TOTAL_FILE_NODES, total) &&
         checkedProduct(total, grids, QX_MAX_TOTAL_FILE_NODES * 8, doubles);
}

}  // namespace ondal
