/*
 * Checks the registry of facies families and the one-byte facies code that refers to it. The low
 * four bits of a code select the family and the high four hold the grain class, so a lookup by
 * code has to drop the class first. The tests share one registry, and its count of fourteen must
 * hold whichever test runs first, so a test that managed to add a family would upset the others.
 * Constructor checks that fail are captured as text through checkFailure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "kernel/facies/Facies.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

struct FamilyRow {
  int id;
  const char* abbreviation;
  const char* name;
  double r, g, b;
  // Class that a Facies takes when it is built from the family alone, such as 13 for CL.
  int grainClass;
};

// The identifiers are stored in block and well files: this table pins them.
const FamilyRow kFamilies[] = {
    {0, "UDF", "Undefined", 0.6, 0.6, 0.9, 0},
    {1, "CL", "Channel Lag", 1.0, 0.5, 0.0, 13},
    {2, "PB", "Point Bar / LAPs", 1.0, 1.0, 0.0, 10},
    {3, "SP", "Sand Plug", 0.75, 0.75, 0.55, 9},
    {4, "CSI", "Crevasse Splay I", 0.8, 0.5, 0.2, 9},
    {5, "CCh", "Splay II Channels", 0.8, 1.0, 0.2, 8},
    {6, "CSII", "Crevasse Splay II", 0.8, 0.8, 0.2, 7},
    {7, "LV", "Levee", 0.4, 0.8, 0.2, 6},
    {8, "OB", "Overbank", 0.0, 1.0, 0.0, 3},
    {9, "MP", "Mud Plug", 0.0, 0.8, 0.5, 2},
    {10, "HP", "Hemipelagic Plug", 0.5, 0.5, 0.5, 2},
    {11, "WL", "Wetland", 0.85, 0.45, 0.85, 1},
    {12, "DR", "Draping", 0.6, 0.8, 0.9, 1},
    {13, "PL", "Pelagic", 1.0, 0.8, 1.0, 1},
};

}  // namespace

TEST(FaciesRegistry, HoldsTheFourteenFamiliesOfStartUp) {
  const FaciesRegistry& reg = FaciesRegistry::instance();
  ASSERT_EQ(reg.number_of_facies(), 14);
  for (const FamilyRow& row : kFamilies) {
    SCOPED_TRACE(row.abbreviation);
    const FaciesFamily f = reg.getFamilyInfo(static_cast<std::uint8_t>(row.id));
    EXPECT_EQ(f.getAbbreviation(), row.abbreviation);
    EXPECT_EQ(f.getName(), row.name);
    EXPECT_EQ(f.getColor(), ColorRGB(row.r, row.g, row.b));
    EXPECT_EQ(f.getId(), row.id);
    EXPECT_EQ(f.getGrainClass(), row.grainClass);
    // Starts at a value no row uses, so a lookup that returns true without writing the identifier
    // is caught.
    std::uint8_t id = 99;
    EXPECT_TRUE(reg.findFamily(row.abbreviation, id));
    EXPECT_EQ(id, row.id);
  }
  // The named constants are the same records.
  EXPECT_EQ(QX_FAMILY_PB.getId(), QX_FACIES_PB);
  EXPECT_EQ(QX_FAMILY_CCH.getAbbreviation(), "CCh");
  EXPECT_EQ(QX_FAMILY_PL.getName(), "Pelagic");
}

TEST(FaciesRegistry, ListsFamiliesInAbbreviationOrder) {
  // The order is by abbreviation, not identifier, so CCh (5) comes before CL (1). Identifiers are
  // padded to two places and abbreviations to three; CSII is longer and is not cut. No newline
  // follows the last entry.
  EXPECT_EQ(FaciesRegistry::instance().listFamilies(),
            " 5 - CCh - Splay II Channels\n"
            " 1 -  CL - Channel Lag\n"
            " 4 - CSI - Crevasse Splay I\n"
            " 6 - CSII - Crevasse Splay II\n"
            "12 -  DR - Draping\n"
            "10 -  HP - Hemipelagic Plug\n"
            " 7 -  LV - Levee\n"
            " 9 -  MP - Mud Plug\n"
            " 8 -  OB - Overbank\n"
            " 2 -  PB - Point Bar / LAPs\n"
            "13 -  PL - Pelagic\n"
            " 3 -  SP - Sand Plug\n"
            " 0 - UDF - Undefined\n"
            "11 -  WL - Wetland");
}

TEST(FaciesRegistry, LookupsFallBackOrFailWithoutChange) {
  const FaciesRegistry& reg = FaciesRegistry::instance();
  // Family 15 is never registered; the grain class of the byte plays no part.
  for (std::uint8_t code : {std::uint8_t{0x0F}, std::uint8_t{0xAF}, std::uint8_t{0x0E}}) {
    const FaciesFamily f = reg.getFamilyInfo(code);
    EXPECT_EQ(f.getAbbreviation(), "UDF");
    EXPECT_EQ(f.getName(), "Undefined");
    EXPECT_EQ(f.getId(), 0);
  }
  // 0xA2 has low bits 2, so it finds PB whatever its grain class of 10.
  EXPECT_EQ(reg.getFamilyInfo(0xA2).getAbbreviation(), "PB");

  std::uint8_t id = 42;
  // Matching depends on case: "cl" and "CCH" fail although CL and CCh are registered. A failed
  // lookup must also leave the caller's 42 in place.
  EXPECT_FALSE(reg.findFamily("cl", id));
  EXPECT_FALSE(reg.findFamily("CCH", id));
  EXPECT_FALSE(reg.findFamily("", id));
  EXPECT_EQ(id, 42);
}

TEST(FaciesRegistry, RefusesTakenAbbreviationOrIdentifier) {
  FaciesRegistry& reg = FaciesRegistry::instance();
  EXPECT_FALSE(reg.add(FaciesFamily()));
  // The public constructor registers at once: identifier 3 is taken, so nothing changes.
  const FaciesFamily takenId("NEW", "New family", ColorRGB(0, 0, 0), 3, 4);
  // Identifier 14 is free here, so the abbreviation alone must cause the refusal; in the object
  // above it is the other way round.
  const FaciesFamily takenAbbreviation("PB", "Other bar", ColorRGB(0, 0, 0), 14, 4);
  EXPECT_FALSE(reg.add(takenId));
  EXPECT_FALSE(reg.add(takenAbbreviation));
  EXPECT_EQ(reg.number_of_facies(), 14);
  std::uint8_t id = 0;
  EXPECT_FALSE(reg.findFamily("NEW", id));
  // The first holders of identifier 3 and abbreviation PB must keep their records, so a refused
  // family neither replaces nor renames them.
  EXPECT_EQ(reg.getFamilyInfo(3).getName(), "Sand Plug");
  EXPECT_EQ(reg.getFamilyInfo(2).getName(), "Point Bar / LAPs");
}

TEST(Facies, CodeAndConstructors) {
  EXPECT_EQ(Facies().getCode(), 0);
  EXPECT_EQ(Facies().getFamilyInfo().getAbbreviation(), "UDF");

  const Facies cl(QX_FACIES_CL);
  // Without a class argument the family's own class is used: 13 * 16 + 1 = 0xD1.
  EXPECT_EQ(cl.getCode(), 0xD1);
  EXPECT_EQ(cl.getFamily(), 1);
  EXPECT_EQ(cl.getGrainClass(), 13);
  // Class 13 maps to (13 + 1) / 16 = 0.875.
  EXPECT_DOUBLE_EQ(cl.getGrainSize(), 0.875);

  const Facies pb(QX_FACIES_PB, 10);
  EXPECT_EQ(pb.getCode(), 0xA2);
  EXPECT_EQ(Facies::getFamily(0xA2), 2);
  EXPECT_EQ(Facies(13, 14).getCode(), 0xED);

  Facies raw;
  raw.setCode(0x37);
  EXPECT_EQ(raw.getFamily(), 7);
  EXPECT_EQ(raw.getGrainClass(), 3);
  EXPECT_EQ(raw.getFamilyInfo().getName(), "Levee");
  EXPECT_EQ(Facies::getFamilyInfo(8).getAbbreviation(), "OB");

  std::ostringstream os;
  os << pb << cl;
  // A space follows each facies, the last one included.
  EXPECT_EQ(os.str(), "PB CL ");
}

TEST(Facies, EqualityComparesFamiliesOnly) {
  // The codes differ, 0x32 against 0xA2, yet the two are equal because both belong to family 2.
  // Code that must tell grain classes apart has to compare getCode() or getGrainClass().
  EXPECT_TRUE(Facies(2, 3) == Facies(2, 10));
  EXPECT_FALSE(Facies(2, 3) != Facies(2, 10));
  EXPECT_TRUE(Facies(2, 10) != Facies(8, 10));
  EXPECT_TRUE(Facies() == Facies(0, 5));
}

TEST(Facies, ConstructorsCheckFamilyAndClass) {
  struct Case {
    int family, gr;
    bool withClass;
    const char* expression;  // empty: accepted
  };
  // The rows sit on both sides of each limit: family 13 and class 14 pass, family 14 and class 15
  // fail. A value of -1 is expected to report the same upper-bound expression as one that is too
  // large.
  const Case cases[] = {
      {13, 0, false, ""},
      {14, 0, false, "family < number_of_facies()"},
      {-1, 0, false, "family < number_of_facies()"},
      {13, 14, true, ""},
      {14, 3, true, "family < number_of_facies()"},
      {2, 15, true, "gr < QY_NB_CLASS_GR"},
      {2, -1, true, "gr < QY_NB_CLASS_GR"},
      {2, 0, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.family) + "/" + std::to_string(c.gr));
    const std::string err = checkFailure([&] {
      if (c.withClass) {
        Facies f(c.family, c.gr);
        (void)f;
      } else {
        Facies f(c.family);
        (void)f;
      }
    });
    if (c.expression[0] == '\0') {
      EXPECT_EQ(err, "");
    } else {
      // Searching backwards from position 0 can match only at the start, so this tests that the
      // message begins with the failed expression.
      EXPECT_EQ(err.rfind(std::string(c.expression) + " failed at [", 0), 0u) << err;
      EXPECT_NE(err.find("src/kernel/facies/Facies"), std::string::npos) << err;
    }
  }
}

TEST(Facies, GrainSizeConversions) {
  // Sizes go out in sixteenths but come back in fifteenths, and the round trip must still hold.
  // Class 7 gives 8 / 16 = 0.5, and 0.5 * 15 = 7.5 falls back to 7.
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(Facies::grainSizeToClass(Facies::classToGrainSize(c)), c) << c;
    EXPECT_DOUBLE_EQ(Facies::classToGrainSize(c), (c + 1) / 16.0);
  }
  // The result is capped: (20 + 1) / 16 would exceed 1.
  EXPECT_DOUBLE_EQ(Facies::classToGrainSize(20), 1.0);

  struct Case {
    double size;
    int gr;
  };
  // A class starts at a multiple of 1/15 and fractions are dropped, so 0.95 * 15 = 14.25 gives 14
  // and only sizes from 1.0 up reach 15. Negative sizes and NaN give 0.
  const Case cases[] = {{0.0, 0},      {-3.0, 0}, {0.0625, 0},      {1.0 / 15 - 1e-9, 0},
                        {1.0 / 15, 1}, {0.5, 7},  {0.95, 14},       {1.0 - 1e-9, 14},
                        {1.0, 15},     {2.0, 15}, {std::nan(""), 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Facies::grainSizeToClass(c.size), c.gr) << c.size;
    Facies f(QX_FACIES_OB, 3);
    // The setter replaces the class and leaves the family alone. It can store class 15, which the
    // constructor with a class argument refuses.
    f.setGrainSize(c.size);
    EXPECT_EQ(f.getGrainClass(), c.gr) << c.size;
    EXPECT_EQ(f.getFamily(), QX_FACIES_OB);
  }
}

TEST(Facies, GrainClassNames) {
  const auto& names = ondal::grainClassNames();
  // The index is the grain class, so there are sixteen names, including one for class 15. The size
  // is asserted first because the lines below index up to 15.
  ASSERT_EQ(names.size(), 16u);
  EXPECT_EQ(names[0], " 0 - Undefined");
  EXPECT_EQ(names[1], " 1 - Clay (11-14)");
  EXPECT_EQ(names[2], " 2 - Clay (9-10)");
  EXPECT_EQ(names[3], " 3 - Clay (8)");
  EXPECT_EQ(names[4], " 4 - Silt (7)");
  EXPECT_EQ(names[5], " 5 - Silt (6)");
  EXPECT_EQ(names[6], " 6 - Silt (5)");
  EXPECT_EQ(names[7], " 7 - Silt (4)");
  EXPECT_EQ(names[8], " 8 - Very Fine Sand (3)");
  EXPECT_EQ(names[9], " 9 - Fine Sand (2)");
  EXPECT_EQ(names[10], "10 - Medium Sand (1)");
  EXPECT_EQ(names[11], "11 - Coarse Sand (0)");
  EXPECT_EQ(names[12], "12 - Very Coarse Sand (-1)");
  EXPECT_EQ(names[13], "13 - Gravel (-2)");
  EXPECT_EQ(names[14], "14 - Pebble (-3,-5)");
  EXPECT_EQ(names[15], "15 - Cobble (-6,-8)");
}
