#include "kernel/foundations/StateText.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "kernel/foundations/Numeric.h"

namespace ondal {

void StateWriter::separate() {
  if (!_lineStart) _text += ' ';
  _lineStart = false;
}

void StateWriter::word(const std::string& w) {
  separate();
  _text += w;
}

void StateWriter::real(double v) {
  separate();
  appendRoundTrip(_text, v);
}

void StateWriter::integer(long long v) {
  separate();
  _text += std::to_string(v);
}

void StateWriter::endLine() {
  _text += '\n';
  _lineStart = true;
}

bool StateReader::next(std::string& w) {
  if (_ok && !(_in >> w)) _ok = false;
  return _ok;
}

bool StateReader::expect(const char* w) {
  std::string s;
  if (next(s) && s != w) _ok = false;
  return _ok;
}

bool StateReader::real(double& v) {
  std::string s;
  if (!next(s)) return false;
  double r = 0.0;
  const char* end = s.data() + s.size();
  const std::from_chars_result res = std::from_chars(s.data(), end, r);
  // A state holds no infinite or undefined value: such a word is a damaged file.
  if (res.ec != std::errc() || res.ptr != end || !std::isfinite(r)) {
    _ok = false;
    return false;
  }
  v = r;
  return true;
}

bool StateReader::integer(long long& v) {
  std::string s;
  if (!next(s)) return false;
  long long r = 0;
  const char* end = s.data() + s.size();
  const std::from_chars_result res = std::from_chars(s.data(), end, r);
  if (res.ec != std::errc() || res.ptr != end) {
    _ok = false;
    return false;
  }
  v = r;
  return true;
}

bool StateReader::integer(std::int32_t& v, std::int32_t low, std::int32_t high) {
  long long r = 0;
  if (!integer(r)) return false;
  if (r < low || r > high) {
    _ok = false;
    return false;
  }
  v = static_cast<std::int32_t>(r);
  return true;
}

}  // namespace ondal
