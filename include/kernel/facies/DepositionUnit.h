#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "kernel/facies/Facies.h"

// Limits of the record, read by the block when it splits deposits and age gaps.
constexpr double QX_THICKNESS_STEP = 0.01;            // metres per thickness count
constexpr std::uint8_t QX_MAX_THICKNESS_COUNT = 255;  // 2.55 m
constexpr std::uint8_t QX_MAX_AGE_DELTA = 255;        // iterations

// One layer of one cell of the block: facies byte, thickness in 0.01 m steps and the
// number of iterations since the unit below. Its binary form is the three bytes.
class DepositionUnit {
 public:
  DepositionUnit() = default;
  // Stored as given: keeping the counts in range is the caller's duty.
  DepositionUnit(Facies facies, std::uint8_t thicknessCount, std::uint8_t ageDelta)
      : _facies(facies), _thickness(thicknessCount), _age_delta(ageDelta) {}

  Facies facies() const { return _facies; }
  double thickness() const { return _thickness * QX_THICKNESS_STEP; }
  std::uint8_t thickness_count() const { return _thickness; }
  std::uint8_t age_delta() const { return _age_delta; }

  // Facies code, thickness count, age delta: three bytes whatever the host.
  std::ostream& binary_output(std::ostream& os) const;
  // Reads the three bytes; false when the stream ran out (the unit is then unchanged).
  bool binary_input(std::istream& is);

  // "PB / 0.37m / 4 it (delta)"
  std::string toString() const;

 private:
  Facies _facies;
  std::uint8_t _thickness = 0;
  std::uint8_t _age_delta = 0;
};

static_assert(sizeof(Facies) == 1, "a facies is one byte");
static_assert(sizeof(DepositionUnit) == 3, "a deposition unit is three bytes");
