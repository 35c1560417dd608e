/*
 * Writes a colour as three numbers with two decimals and reads three back, leaving the colour
 * unchanged when any of them fails.
 */
#include "kernel/foundations/ColorRGB.h"

#include <cstdio>
#include <istream>
#include <ostream>

std::string ColorRGB::toString() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f", _r, _g, _b);
  return buf;
}

std::istream& operator>>(std::istream& is, ColorRGB& c) {
  double r, g, b;
  if (is >> r >> g >> b) c.set(r, g, b);
  return is;
}

std::ostream& operator<<(std::ostream& os, const ColorRGB& c) {
  return os << c.toString();
}
