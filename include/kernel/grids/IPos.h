#pragma once

#include <cstdint>

// An integer grid position: column x and row y, signed so that the margins around a
// grid (negative indices) can be addressed.
struct IPos {
  std::int32_t x = 0;
  std::int32_t y = 0;

  bool operator==(const IPos& o) const { return x == o.x && y == o.y; }
  bool operator!=(const IPos& o) const { return !(*this == o); }
};
