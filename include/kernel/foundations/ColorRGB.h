#pragma once

#include <iosfwd>
#include <string>

// A colour as red, green and blue in [0, 1].
class ColorRGB {
 public:
  ColorRGB() = default;
  ColorRGB(double r, double g, double b) : _r(r), _g(g), _b(b) {}

  double red() const { return _r; }
  double green() const { return _g; }
  double blue() const { return _b; }
  void set(double r, double g, double b) {
    _r = r;
    _g = g;
    _b = b;
  }

  // "r g b" in fixed notation with two decimals ("1.00 1.00 1.00" for white).
  std::string toString() const;

  bool operator==(const ColorRGB& o) const { return _r == o._r && _g == o._g && _b == o._b; }
  bool operator!=(const ColorRGB& o) const { return !(*this == o); }

  friend std::istream& operator>>(std::istream& is, ColorRGB& c);

  double _r = 0.0;
  double _g = 0.0;
  double _b = 0.0;
};

std::ostream& operator<<(std::ostream& os, const ColorRGB& c);
