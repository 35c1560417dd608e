#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <type_traits>

#include "kernel/foundations/Check.h"

// An adjustable number of the 3D view: a value kept within its bounds, with its own step
// and an optional wrap period (0: no wrap). The owner sets the members directly and then
// normalises; a view reset copies the default back into the value.
template <typename T>
class Attribute {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, double>, "Attribute of int or double");

 public:
  Attribute(T value, T in_increment, T in_lower_boundary, T in_upper_boundary, T in_period)
      : _default(value),
        _value(value),
        _increment(in_increment),
        _lower_boundary(in_lower_boundary),
        _upper_boundary(in_upper_boundary),
        _period(in_period) {
    QX_CHECK(in_increment > 0);
    if (in_period > 0) QX_CHECK(in_upper_boundary >= (in_lower_boundary + in_period));
    if (_period < 0) _period = 0;
    if constexpr (std::is_same_v<T, double>) {
      if (!std::isfinite(_value)) _value = _lower_boundary;
    }
    normalise();
    _default = _value;
  }
  virtual ~Attribute() = default;
  Attribute(const Attribute&) = default;
  Attribute& operator=(const Attribute&) = default;

  // Wraps into [lower, lower + period] (both ends kept), then clamps to the bounds.
  void normalise();
  // Moves the value by n increments, one addition at a time, then normalises.
  void step(int n);
  // The six members, default first, separated by single blanks.
  std::string toString() const;
  // Reads the six members back in the same order; no check, no normalisation.
  bool read(const std::string& text);

  T _default;
  T _value;
  T _increment;
  T _lower_boundary;
  T _upper_boundary;
  T _period;
};

template <typename T>
void Attribute<T>::normalise() {
  if constexpr (std::is_same_v<T, double>) {
    if (!std::isfinite(_value)) _value = _default;
  }
  if (_period != 0) {
    // The wrap of the step-by-step rule, computed in one move: the value goes down by whole
    // periods while (value - lower) / period > 1, then up while the quotient is below 0.
    if constexpr (std::is_same_v<T, int>) {
      const long long p = _period;
      long long d = static_cast<long long>(_value) - _lower_boundary;
      if (d / p > 1) d -= (d / p - 1) * p;
      if (d / p < 0) d += ((-d) / p) * p;
      _value = static_cast<int>(_lower_boundary + d);
    } else {
      const double q = (_value - _lower_boundary) / _period;
      if (std::isfinite(q)) {
        if (q > 1)
          _value -= (std::ceil(q) - 1) * _period;
        else if (q < 0)
          _value += std::ceil(-q) * _period;
        // Rounding of a huge value can leave it one period off: a few exact steps mend it.
        for (int k = 0; k < 4 && (_value - _lower_boundary) / _period > 1; ++k) _value -= _period;
        for (int k = 0; k < 4 && (_value - _lower_boundary) / _period < 0; ++k) _value += _period;
      }
    }
  }
  if (_value < _lower_boundary) _value = _lower_boundary;
  if (_value > _upper_boundary) _value = _upper_boundary;
}

template <typename T>
void Attribute<T>::step(int n) {
  if (n >= 0) {
    for (int k = 0; k < n; ++k) _value += _increment;
  } else {
    for (int k = 0; k > n; --k) _value -= _increment;
  }
  normalise();
}

template <typename T>
std::string Attribute<T>::toString() const {
  std::ostringstream out;
  out << _default << ' ' << _value << ' ' << _increment << ' ' << _lower_boundary << ' '
      << _upper_boundary << ' ' << _period;
  return out.str();
}

template <typename T>
bool Attribute<T>::read(const std::string& text) {
  std::istringstream in(text);
  in >> _default >> _value >> _increment >> _lower_boundary >> _upper_boundary >> _period;
  return true;
}
