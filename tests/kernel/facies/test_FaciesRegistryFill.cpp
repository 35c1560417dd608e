// Fills the process-wide registry to its limit, so it runs in its own program.
#include <gtest/gtest.h>

#include "kernel/facies/Facies.h"

TEST(FaciesRegistryFill, AcceptsTwoMoreFamiliesThenRefuses) {
  FaciesRegistry& reg = FaciesRegistry::instance();
  ASSERT_EQ(reg.number_of_facies(), 14);
  // An identifier beyond the low nibble could never be stored in a facies byte.
  EXPECT_FALSE(reg.add(FaciesFamily("X16", "Too far", ColorRGB(0, 0, 0), 16, 0)));
  EXPECT_EQ(reg.number_of_facies(), 14);

  const FaciesFamily a("XA", "Extra A", ColorRGB(0.1, 0.2, 0.3), 14, 5);
  EXPECT_EQ(reg.number_of_facies(), 15);
  EXPECT_FALSE(reg.add(FaciesFamily()));
  FaciesFamily b;
  b._abbreviation = "XB";
  b._name = "Extra B";
  b._id = 15;
  EXPECT_TRUE(reg.add(b));
  EXPECT_EQ(reg.number_of_facies(), 16);

  FaciesFamily c;
  c._abbreviation = "XC";
  c._id = 9;
  EXPECT_FALSE(reg.add(c));
  EXPECT_EQ(reg.number_of_facies(), 16);

  std::uint8_t id = 0;
  EXPECT_TRUE(reg.findFamily("XA", id));
  EXPECT_EQ(id, 14);
  EXPECT_EQ(reg.getFamilyInfo(0x5E).getName(), "Extra A");
  // Family 14 now exists, and takes its registered default class.
  EXPECT_EQ(Facies(14).getCode(), 0x5E);
  EXPECT_EQ(Facies(15, 2).getCode(), 0x2F);
}
