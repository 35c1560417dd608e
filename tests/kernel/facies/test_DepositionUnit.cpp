/*
 * Pins the three-byte record of a deposition unit, and the thickness and text derived from it. The
 * bytes are the facies code, the thickness count and the age delta, in that order. Units are
 * written to a string stream, compared with fixed bytes, then read back from a second stream, so a
 * matching error in writer and reader would still show.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kernel/facies/DepositionUnit.h"

TEST(DepositionUnit, PointBarUnitWritesItsThreeBytesAndReadsBack) {
  const DepositionUnit unit(Facies(QX_FACIES_PB, 10), 37, 4);
  std::ostringstream os(std::ios_base::out | std::ios_base::binary);
  EXPECT_TRUE(unit.binary_output(os).good());
  // Grain class 10 fills the high four bits and family 2 the low four, giving 0xA2; 37 is 0x25.
  EXPECT_EQ(os.str(), std::string("\xA2\x25\x04", 3));

  std::istringstream is(os.str(), std::ios_base::in | std::ios_base::binary);
  DepositionUnit back;
  ASSERT_TRUE(back.binary_input(is));
  EXPECT_EQ(back.facies().getCode(), 0xA2);
  EXPECT_EQ(back.thickness_count(), 37);
  EXPECT_EQ(back.age_delta(), 4);
  EXPECT_DOUBLE_EQ(back.thickness(), 0.37);
  EXPECT_EQ(back.toString(), "PB / 0.37m / 4 it (delta)");
}

TEST(DepositionUnit, BytesAboveSevenBitsAndAColumnOfUnits) {
  // Bytes of 128 and more must come back unsigned, whatever char is on the host.
  const DepositionUnit units[] = {
      DepositionUnit(Facies(QX_FACIES_CL, 13), 255, 0),
      DepositionUnit(Facies(), 0, 255),  // an age gap
      DepositionUnit(Facies(QX_FACIES_OB, 3), 1, 200),
  };
  std::ostringstream os(std::ios_base::out | std::ios_base::binary);
  for (const DepositionUnit& u : units) u.binary_output(os);
  // The explicit length 9 is needed because the zero bytes would otherwise end the string after
  // two bytes.
  EXPECT_EQ(os.str(), std::string("\xD1\xFF\x00\x00\x00\xFF\x38\x01\xC8", 9));

  std::istringstream is(os.str(), std::ios_base::in | std::ios_base::binary);
  for (const DepositionUnit& u : units) {
    DepositionUnit back;
    ASSERT_TRUE(back.binary_input(is));
    // Codes are compared because Facies equality ignores the grain class.
    EXPECT_EQ(back.facies().getCode(), u.facies().getCode());
    EXPECT_EQ(back.thickness_count(), u.thickness_count());
    EXPECT_EQ(back.age_delta(), u.age_delta());
  }
  DepositionUnit past;
  EXPECT_FALSE(past.binary_input(is));
}

TEST(DepositionUnit, ThicknessAndText) {
  EXPECT_EQ(DepositionUnit().thickness(), 0.0);
  EXPECT_EQ(DepositionUnit().toString(), "UDF / 0m / 0 it (delta)");
  EXPECT_EQ(DepositionUnit(Facies(), 0, QX_MAX_AGE_DELTA).thickness(), 0.0);
  EXPECT_EQ(DepositionUnit(Facies(QX_FACIES_OB), 1, 0).thickness(), QX_THICKNESS_STEP);
  // A count is in steps of 0.01 m, so 255 gives 2.55 m.
  EXPECT_DOUBLE_EQ(DepositionUnit(Facies(QX_FACIES_OB), QX_MAX_THICKNESS_COUNT, 0).thickness(),
                   2.55);
  EXPECT_EQ(DepositionUnit(Facies(QX_FACIES_CSII), 150, 255).toString(),
            "CSII / 1.5m / 255 it (delta)");
}

TEST(DepositionUnit, ShortStreamAnswersFalseAndKeepsTheUnit) {
  const DepositionUnit before(Facies(QX_FACIES_LV, 6), 12, 3);
  for (const std::string& bytes :
       {std::string("\xA2\x25", 2), std::string("\xA2", 1), std::string()}) {
    std::istringstream is(bytes, std::ios_base::in | std::ios_base::binary);
    // A reader that stored each field as it arrived would leave a half-changed unit here; all
    // three values must stay as they were.
    DepositionUnit u = before;
    EXPECT_FALSE(u.binary_input(is)) << bytes.size();
    EXPECT_EQ(u.facies().getCode(), before.facies().getCode());
    EXPECT_EQ(u.thickness_count(), 12);
    EXPECT_EQ(u.age_delta(), 3);
  }
}
