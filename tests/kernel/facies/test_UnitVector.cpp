#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/facies/UnitVector.h"

namespace {

// A column of units 10, 20, 30, 40, 50 (thickness counts), bottom first.
UnitVector fiveUnits() {
  UnitVector units;
  for (int k = 1; k <= 5; ++k)
    units.emplace_back(Facies(QX_FACIES_PB, 1), static_cast<std::uint8_t>(10 * k), 0);
  return units;
}

std::vector<int> counts(const UnitVector& units) {
  std::vector<int> out;
  for (const DepositionUnit& u : units) out.push_back(u.thickness_count());
  return out;
}

}  // namespace

// Guards erase: the units above the removed range move down whole, whatever its length.
TEST(UnitVector, EraseMovesEveryUnitAboveTheRangeDown) {
  struct Case {
    std::size_t from, to;
    std::vector<int> left;
  };
  const Case cases[] = {
      {0, 2, {30, 40, 50}},  // a bottom trim of two units
      {0, 1, {20, 30, 40, 50}},     {1, 4, {10, 50}},
      {3, 5, {10, 20, 30}},  // the top: nothing above moves
      {2, 2, {10, 20, 30, 40, 50}}, {0, 5, {}},
  };
  for (const Case& c : cases) {
    UnitVector units = fiveUnits();
    const auto at = units.erase(units.begin() + c.from, units.begin() + c.to);
    EXPECT_EQ(at, units.begin() + c.from) << c.from << ".." << c.to;
    EXPECT_EQ(counts(units), c.left) << c.from << ".." << c.to;
  }
  UnitVector units = fiveUnits();
  units.erase(units.begin() + 1);
  EXPECT_EQ(counts(units), (std::vector<int>{10, 30, 40, 50}));
}
