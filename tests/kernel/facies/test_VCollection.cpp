/*
 * Checks columns of deposition units: how their relative and absolute elevations follow the
 * reference and the flattening, and how they are stored as a binary record. A small subclass puts
 * a column into a chosen state directly, without simulating any deposition. The record tests write
 * a column, check chosen bytes and read it back. They then feed damaged input to confirm that a
 * refused read changes nothing in the target.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kernel/facies/VCollection.h"
#include "kernel/foundations/BinaryIO.h"

namespace {
// A collection whose units a test can set directly.
class TestColumn : public DepositionUnitCollection {
 public:
  using DepositionUnitCollection::DepositionUnitCollection;
  // Sets the four members as given and does not relate top minus bottom to the unit thicknesses,
  // so a test may use a column without units that is 5 high.
  void setUnits(std::vector<DepositionUnit> u, double bottom, double top, double reference) {
    _units = std::move(u);
    _zb = bottom;
    _zt = top;
    _referenceElevation = reference;
  }
};
}  // namespace

TEST(VCollection, NewColumnAndOffsets) {
  VCollection c(0.0);
  EXPECT_EQ(c.getBottom(), 0.0);
  EXPECT_EQ(c.getTop(), 0.0);
  // A new column has a limit far above any real elevation, so in effect it has none.
  EXPECT_EQ(c.getUpperLimit(), 1e30);

  // The elevation given becomes both bottom and top: the column starts with no thickness.
  const VCollection raised(12.5);
  EXPECT_EQ(raised.getBottom(), 12.5);
  EXPECT_EQ(raised.getTop(), 12.5);
  EXPECT_EQ(raised.getAbsoluteTop(), 12.5);
}

// Stored elevations are relative, and the absolute ones add the reference and the flattening. With
// flattening 2 the bottom goes from 10 to 8, and 8 + 3 + 2 is still the absolute 13 it was before.
TEST(VCollection, FlatteningMovesBottomAndTopOnly) {
  TestColumn c(10.0);
  c.setUnits({}, 10.0, 15.0, 3.0);
  const double absBottom = c.getAbsoluteBottom(), absTop = c.getAbsoluteTop();
  c.setFlattening(2.0);
  EXPECT_EQ(c.getBottom(), 8.0);
  EXPECT_EQ(c.getTop(), 13.0);
  EXPECT_EQ(c.getAbsoluteBottom(), absBottom);
  EXPECT_EQ(c.getAbsoluteTop(), absTop);
  c.setReferenceElevation(40.0);  // nothing else moves
  EXPECT_EQ(c.getBottom(), 8.0);
  c.setFlattening(5.0);
  c.setUpperLimitFromAbsolute(100.0);
  // 100 - 40 - 5 = 55, with the reference and the flattening taken off. A new flattening replaces
  // the old one; had 5 been added to the earlier 2, this would be 53.
  EXPECT_EQ(c.getUpperLimit(), 55.0);
  c.setUpperLimit(7.0);
  EXPECT_EQ(c.getUpperLimit(), 7.0);
}

TEST(DepositionUnitCollection, BinaryRecordRoundTripsAndRefusesShortInput) {
  TestColumn c;
  c.setUnits({DepositionUnit(Facies(QX_FACIES_PB, 10), 37, 4),
              DepositionUnit(Facies(QX_FACIES_OB, 3), 255, 0)},
             -1.5, 1.42, 250.0);
  std::ostringstream os;
  c.writeBinary(os);
  const std::string bytes = os.str();
  // Three doubles take 24 bytes, the count 4 and each unit 3, so two units need 34 bytes.
  ASSERT_EQ(bytes.size(), DepositionUnitCollection::recordSize(2));
  // Little-endian fields: the unit count then the first unit's three bytes.
  EXPECT_EQ(bytes.substr(24, 4), std::string("\x02\x00\x00\x00", 4));
  // 0xA2 is grain class 10 in the high four bits and family 2 in the low four, 0x25 is the
  // thickness count 37, and 0x04 is the third value, 4.
  EXPECT_EQ(bytes.substr(28, 3), std::string("\xA2\x25\x04", 3));
  // The first eight bytes alone must give the reference elevation, which fixes its place at the
  // front of the record.
  std::istringstream probe(bytes.substr(0, 8));
  double reference = 0;
  ASSERT_TRUE(ondal::readLE(probe, reference));
  EXPECT_EQ(reference, 250.0);

  TestColumn back;
  std::istringstream is(bytes);
  ASSERT_TRUE(back.readBinary(is));
  EXPECT_EQ(back.getReferenceElevation(), 250.0);
  EXPECT_EQ(back.getBottom(), -1.5);
  EXPECT_EQ(back.getTop(), 1.42);
  ASSERT_EQ(back.size(), 2u);
  // 255 is the largest count one byte can hold, and it must not come back as a negative number.
  EXPECT_EQ(back.getUnits()[1].thickness_count(), 255);
  std::ostringstream again;
  back.writeBinary(again);
  EXPECT_EQ(again.str(), bytes);

  // Cut at every offset: refused, and the column keeps what it had.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    // The target starts with values unlike those in the record, so even a partly applied read
    // would show. The longest cut lacks only the last byte, so the reader may change the column
    // only once everything has been read.
    TestColumn target;
    target.setUnits({DepositionUnit(Facies(QX_FACIES_LV, 6), 5, 1)}, 0.0, 0.05, 9.0);
    std::istringstream part(bytes.substr(0, cut));
    EXPECT_FALSE(target.readBinary(part)) << cut;
    EXPECT_EQ(target.size(), 1u) << cut;
    EXPECT_EQ(target.getReferenceElevation(), 9.0) << cut;
    EXPECT_EQ(target.getTop(), 0.05) << cut;
  }
}

TEST(DepositionUnitCollection, CountsTheStreamCannotHoldAreRefused) {
  // A negative count, one that would need about 3 GB, and one just too large: 3 units need 9 bytes
  // where 6 follow.
  for (std::int32_t count : {-1, 1000000000, 3}) {
    std::ostringstream os;
    ondal::writeLE(os, 1.0);
    ondal::writeLE(os, 2.0);
    ondal::writeLE(os, 3.0);
    ondal::writeLE(os, count);
    os << std::string(6, '\x11');  // room for two units only
    TestColumn c;
    std::istringstream is(os.str());
    EXPECT_FALSE(c.readBinary(is)) << count;
    EXPECT_EQ(c.size(), 0u);
    EXPECT_EQ(c.getTop(), 0.0);
  }
}
