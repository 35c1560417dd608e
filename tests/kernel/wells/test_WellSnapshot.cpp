/*
 * Checks the binary snapshot of a well: writing must give exact bytes, and reading must restore
 * the same state or refuse the input and leave the well as it was. Expected bytes are put together
 * by hand, independently of the writer, so a change made alike in writer and reader still fails.
 * The fixture offers the same three-piece well as objects and as bytes, and one helper compares
 * two wells value by value. Tracer messages land in a capture shared by the tests, which must be
 * cleared before a load whose messages are checked. Two stream buffers stand for a source without
 * seeking and a sink that fills up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/network/ChannelPoint.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/wells/Well.h"
#include "support/MessageCapture.h"
#include "support/TestWell.h"

using testing_support::messageLine;

using testing_support::capturedTexts;
using testing_support::capturedTrace;
using testing_support::captureMessage;
using testing_support::clearCapturedMessages;

namespace {

// Largest count or length a signed 32-bit field can announce; the corrupt inputs use it to show
// that a load ends where the real data ends.
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
// The unit count as the units given.
constexpr std::int32_t kAsGiven = std::numeric_limits<std::int32_t>::min();

// A snapshot assembled by hand, byte by byte, little-endian.
struct Bytes {
  // The bytes so far; each method appends here and returns the object, so fields chain in file
  // order.
  std::string s;
  Bytes& u8(std::uint8_t v) {
    s.push_back(static_cast<char>(v));
    return *this;
  }
  // The cast to unsigned keeps the two's complement bits and makes the shifts well defined for
  // negatives: 3 gives 03 00 00 00 and -1 gives FF FF FF FF.
  Bytes& i32(std::int32_t v) {
    const auto bits = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
  }
  // Copies the bit pattern and then shifts it out lowest byte first, so the result does not depend
  // on the byte order of the host. NaN and infinity pass through unchanged, which the corrupt
  // records rely on.
  Bytes& f64(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
  }
  // A 32-bit length followed by the raw characters with no terminator, so a name may hold a zero
  // byte in its middle.
  Bytes& name(const std::string& n) {
    i32(static_cast<std::int32_t>(n.size()));
    s += n;
    return *this;
  }
  // One unit takes 1 + 8 + 4 = 13 bytes.
  Bytes& unit(std::uint8_t code, double th, std::int32_t age) { return u8(code).f64(th).i32(age); }
};

// A unit before encoding. The low hex digit of the code is the facies and the high one is the
// second argument of Facies: OB with 2 is 0x28, SP with 14 is 0xE3.
struct Unit {
  std::uint8_t code;
  double th;
  std::int32_t age;
};

// One piece record with the world location 100 m beside the local position.
void piece(Bytes& b, const std::string& name, double x, double y, double al, double botab,
           double zdom, std::uint8_t wet, double reference, double zb, double zt,
           const std::vector<Unit>& units, std::int32_t count = kAsGiven) {
  // After the name come seven doubles and the wet byte, 57 bytes. Here al is the active level and
  // botab the bottom of the active brick.
  b.name(name).f64(x).f64(y).f64(x + 100).f64(y + 100).f64(al).f64(botab).f64(zdom).u8(wet);
  // Reference, bottom, top and unit count take 28 bytes and start the block that
  // WellUnitCollection reads by itself in UnitBlock. A count passed in replaces the real one, so a
  // record can announce -5 units while holding two.
  b.f64(reference).f64(zb).f64(zt).i32(count != kAsGiven ? count
                                                         : static_cast<std::int32_t>(units.size()));
  for (const Unit& u : units) b.unit(u.code, u.th, u.age);
}

// Opens the inherited _zdom to the tests, so that a saved well can carry a domain elevation chosen
// by hand.
class SnapWell : public TestWell {
 public:
  using TestWell::TestWell;
  void setDomainElevation(double z) { _zdom = z; }
};

// A stream that cannot tell its size: reads go through, seeks fail.
class ForwardOnlyBuf : public std::streambuf {
 public:
  // The get area points into _data, so the string must stay unchanged while the buffer is read.
  // The seek functions are not overridden and their defaults report failure; the default underflow
  // ends the stream after the last byte.
  explicit ForwardOnlyBuf(std::string data) : _data(std::move(data)) {
    setg(_data.data(), _data.data(), _data.data() + _data.size());
  }

 private:
  std::string _data;
};

// Takes cap bytes, then refuses: a full disk.
class FullBuf : public std::streambuf {
 public:
  // With no put area set, each character written goes through overflow(), so _written counts the
  // bytes accepted.
  explicit FullBuf(std::size_t cap) : _cap(cap) {}
  std::size_t written() const { return _written; }

 protected:
  // Returning eof makes the output stream set its bad state, which is how the writer can learn of
  // the failure.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof()) || _written >= _cap)
      return traits_type::eof();
    ++_written;
    return c;
  }

 private:
  std::size_t _cap;
  std::size_t _written = 0;
};

// Tests share this state by inheritance. Wells are handed the addresses of params and tracer, and
// since they are locals of the tests they are gone before these members are destroyed.
struct Snapshot : ::testing::Test {
  void SetUp() override {
    // The capture lives outside the fixture, so messages of an earlier test would otherwise still
    // be in it.
    clearCapturedMessages();
    tracer.setMessageCallback(captureMessage);
    settings = testing_support::scoreSettings();
  }

  // W1: OB, PB, LV from 1.5, active in the point bar at 4.25, wet; W1_1: CL, OB from -2,
  // completely honoured; W1_2: SP from -4, first brick active at its bottom.
  std::unique_ptr<SnapWell> threePieces() {
    auto first = std::make_unique<SnapWell>(&params, &tracer);
    first->setName("W1");
    first->setReferenceElevation(100);
    first->setBricks(
        1.5, {WellUnit(Facies(QX_FACIES_OB, 2), 2, 3), WellUnit(Facies(QX_FACIES_PB, 5), 1.5, 7),
              WellUnit(Facies(QX_FACIES_LV, 1), 0.5, 0)});
    // World location first, local position second; they differ by 100 m on both axes, as piece()
    // assumes.
    first->init(Point2D(110.5, 120.25), Point2D(10.5, 20.25));
    // The bricks span 1.5 to 3.5, 3.5 to 5 and 5 to 5.5, so 4.25 falls in brick 1, whose bottom
    // 3.5 is what the record stores.
    first->moveActiveLevel(4.25);
    first->setDomainElevation(4.75);
    first->setWet(true);

    // The parent is a raw pointer to the first well. It stays valid when the unique_ptr is
    // returned, because the move changes the owner and not the object.
    auto second = std::make_unique<SnapWell>(&params, &tracer, first.get());
    second->setName("W1_1");
    second->setReferenceElevation(100);
    second->setBricks(
        -2, {WellUnit(Facies(QX_FACIES_CL, 4), 1, 0), WellUnit(Facies(QX_FACIES_OB, 0), 1, 0)});
    second->init(Point2D(120.5, 120.25), Point2D(20.5, 20.25));
    // The top is at 0, so a level of 5 leaves the piece completely honoured: its active level and
    // active bottom are both 0, and its brick number is 2, one past the last.
    second->moveActiveLevel(5);
    second->setDomainElevation(0.5);

    auto third = std::make_unique<SnapWell>(&params, &tracer, first.get());
    third->setName("W1_2");
    third->setReferenceElevation(100);
    third->setBricks(-4, {WellUnit(Facies(QX_FACIES_SP, 14), 2, 11)});
    // No move of the active level follows, so it stays at the bottom, -4.
    third->init(Point2D(130.5, 120.25), Point2D(30.5, 20.25));
    third->setDomainElevation(-3);

    first->addPiece(std::move(second));
    first->addPiece(std::move(third));
    first->setConditioningSettings(settings);
    return first;
  }

  // The bytes threePieces() must produce. The two are kept in step by hand: a changed brick, level
  // or position in one needs the same change in the other.
  static std::string threePieceBytes() {
    Bytes b;
    b.i32(3);
    piece(b, "W1", 10.5, 20.25, 4.25, 3.5, 4.75, 1, 100, 1.5, 5.5,
          {{0x28, 2, 3}, {0x52, 1.5, 7}, {0x17, 0.5, 0}});
    piece(b, "W1_1", 20.5, 20.25, 0, 0, 0.5, 0, 100, -2, 0, {{0x41, 1, 0}, {0x08, 1, 0}});
    piece(b, "W1_2", 30.5, 20.25, -4, -4, -3, 0, 100, -4, -2, {{0xE3, 2, 11}});
    return b.s;
  }

  // A one-piece well "W" with PB 2, OB 3 from 10 (bricks bottoms 10 and 12, top 15).
  static std::string onePiece(double al, double botab, const std::string& name = "W") {
    // Only the active level, the active bottom and the name vary; bottom 10 and top 15 agree with
    // the thicknesses 2 and 3.
    Bytes b;
    b.i32(1);
    piece(b, name, 1, 2, al, botab, 14, 0, 0, 10, 15, {{0x02, 2, 0}, {0x08, 3, 0}});
    return b.s;
  }

  Parameters params;
  Tracer tracer;
  WellConditioningSettings settings;
};

// Doubles are compared exactly, since a snapshot must bring back the same bits and not just close
// values.
void expectSameRecord(const Well& a, const Well& b) {
  EXPECT_EQ(a.getName(), b.getName());
  EXPECT_EQ(a.getPosition(), b.getPosition());
  EXPECT_EQ(a.getLocation(), b.getLocation());
  EXPECT_EQ(a.getReferenceElevation(), b.getReferenceElevation());
  EXPECT_EQ(a.getFlattening(), b.getFlattening());
  EXPECT_EQ(a.getBottom(), b.getBottom());
  EXPECT_EQ(a.getTop(), b.getTop());
  // Guards the indexing below. A fatal assertion leaves only this function, so the calling test
  // carries on.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a.getUnits()[k].getFacies().getCode(), b.getUnits()[k].getFacies().getCode());
    EXPECT_EQ(a.getUnits()[k].getThickness(), b.getUnits()[k].getThickness());
    EXPECT_EQ(a.getUnits()[k].getAge(), b.getUnits()[k].getAge());
  }
  EXPECT_EQ(a.getActiveLevel(), b.getActiveLevel());
  EXPECT_EQ(a.getActiveBrick(), b.getActiveBrick());
  EXPECT_EQ(a.getActiveBrickNumber(), b.getActiveBrickNumber());
  EXPECT_EQ(a.getActiveBrickBottom(), b.getActiveBrickBottom());
  EXPECT_EQ(a.getActiveBrickTop(), b.getActiveBrickTop());
  EXPECT_EQ(a.getDomainElevation(), b.getDomainElevation());
  EXPECT_EQ(a.is_wet(), b.is_wet());
}

TEST_F(Snapshot, ThreePiecesMatchTheLayoutAndReadBackTheSame) {
  auto well = threePieces();
  ASSERT_EQ(well->getActiveBrickNumber(), 1);
  ASSERT_TRUE(well->getPieces()[0]->isCompletelyHonored());
  std::ostringstream out;
  ASSERT_TRUE(well->writeBinary(out));
  const std::string expected = threePieceBytes();
  // 4 + name + 57 + 28 + 13 a unit, for each piece.
  ASSERT_EQ(expected.size(),
            4u + (4 + 2 + 57 + 28 + 39) + (4 + 4 + 57 + 28 + 26) + (4 + 4 + 57 + 28 + 13));
  // Checks the writer against the hand-made bytes; the load below starts from those bytes too, so
  // reader and writer are tested apart.
  EXPECT_EQ(out.str(), expected);

  Well loaded(&params, &tracer, nullptr);
  std::istringstream in(expected);
  ASSERT_TRUE(loaded.readBinary(in));
  ASSERT_EQ(loaded.getPieces().size(), 2u);
  expectSameRecord(loaded, *well);
  for (std::size_t i = 0; i < 2; ++i) {
    expectSameRecord(*loaded.getPieces()[i], *well->getPieces()[i]);
    EXPECT_EQ(loaded.getPieces()[i]->getParent(), &loaded);
  }
  // Completely honoured is told by a brick number equal to the brick count, here 2, with the
  // active bottom at the top of the piece.
  EXPECT_EQ(loaded.getPieces()[0]->getActiveBrickNumber(), 2);
  EXPECT_EQ(loaded.getPieces()[0]->getActiveBrickBottom(), 0);
  EXPECT_EQ(loaded.getPieces()[1]->getActiveBrickNumber(), 0);

  // The settings are not part of the record and must be set again before scores can be compared.
  loaded.setConditioningSettings(settings);
  std::vector<const Well*> saved = {well.get(), well->getPieces()[0].get(),
                                    well->getPieces()[1].get()};
  std::vector<const Well*> back = {&loaded, loaded.getPieces()[0].get(),
                                   loaded.getPieces()[1].get()};
  for (std::size_t i = 0; i < 3; ++i) {
    for (const Point3D& p : {Point3D(10, 20, 4.5), Point3D(250, 20, 3), Point3D(40, 900, 0.5),
                             Point3D(20, 25, -3.5)}) {
      EXPECT_EQ(back[i]->channelPointScore(p), saved[i]->channelPointScore(p)) << i;
      // The flags start with opposite values on the two sides, so they can only end up equal if
      // the calls really write them.
      bool l1 = false, r1 = false, a1 = true, l2 = true, r2 = true, a2 = false;
      EXPECT_EQ(back[i]->conditioningScore(p, &l1, &r1, &a1),
                saved[i]->conditioningScore(p, &l2, &r2, &a2))
          << i;
      EXPECT_EQ(l1, l2);
      EXPECT_EQ(r1, r2);
      EXPECT_EQ(a1, a2);
    }
  }
  EXPECT_EQ(loaded.blocksAggradation(), well->blocksAggradation());
  EXPECT_EQ(loaded.requestsRegionalAvulsion(), well->requestsRegionalAvulsion());

  // Writing the loaded well again must give the same bytes, which also covers recorded values that
  // expectSameRecord() does not ask for.
  std::ostringstream again;
  ASSERT_TRUE(loaded.writeBinary(again));
  EXPECT_EQ(again.str(), expected);
}

TEST_F(Snapshot, VerticalWellWritesOnePiece) {
  auto well = threePieces();
  well->clearPieces();
  std::ostringstream out;
  ASSERT_TRUE(well->writeBinary(out));
  // Even without further pieces the count is written, and it includes the well itself: 1 here, 3
  // for a well with two pieces.
  EXPECT_EQ(out.str().substr(0, 4), Bytes().i32(1).s);
  EXPECT_EQ(out.str().size(), 4u + 4 + 2 + 57 + 28 + 39);
}

// The active brick comes back from its stored bottom; a bottom matching no brick loads the
// well as completely honoured, at the top of its last brick.
TEST_F(Snapshot, ActiveBrickIsRebuiltFromItsBottom) {
  // al and botab go into the record; ok tells whether it loads; the other numbers are the expected
  // active brick, level, bottom and top afterwards.
  struct Row {
    double al, botab;
    bool ok;
    std::size_t ab;
    double al2, botab2, topab;
    std::string message;
  };
  const std::string unmatched =
      messageLine(QX_LEVEL_WARNING,
                  "Well W: active brick bottom 12 matches no brick, loaded as completely honored");
  // The matching tolerance lies between 5e-7 and 2e-6. At 12 + 5e-7 brick 1 still matches and
  // keeps the bottom as read, so its top becomes that bottom plus 3 and not 15. At 12 + 2e-6
  // nothing matches and the level moves to 15.
  const Row rows[] = {
      {12.5, 12, true, 1, 12.5, 12, 15, ""},
      {12.5, 12 + 5e-7, true, 1, 12.5, 12 + 5e-7, 12 + 5e-7 + 3, ""},  // top from the bottom read
      {12.5, 12 + 2e-6, true, 2, 15, 15, 15, unmatched},
      {15, 15, true, 2, 15, 15, 15, ""},  // saved completely honoured
      {10, 10, true, 0, 10, 10, 12, ""},  // first brick, at the bottom
      {16, 12, false, 0, 0, 0, 0,
       messageLine(
           QX_LEVEL_ERROR,
           "Well W: well::binary_input_well(): active level 16 out of active brick [12,15]")},
  };
  for (const Row& r : rows) {
    clearCapturedMessages();
    Well w(&params, &tracer, nullptr);
    std::istringstream in(onePiece(r.al, r.botab));
    ASSERT_EQ(w.readBinary(in), r.ok) << r.al << " " << r.botab;
    EXPECT_EQ(capturedTexts().empty() ? "" : capturedTexts()[0], r.message) << r.botab;
    // A refused record must leave a new well in its default state, with nothing half loaded.
    if (!r.ok) {
      EXPECT_EQ(w.getName(), "Unknown");
      EXPECT_EQ(w.size(), 0u);
      continue;
    }
    EXPECT_EQ(w.getActiveBrick(), r.ab) << r.botab;
    EXPECT_EQ(w.getActiveBrickNumber(), static_cast<QX_int>(r.ab));
    EXPECT_EQ(w.getActiveLevel(), r.al2);
    EXPECT_EQ(w.getActiveBrickBottom(), r.botab2);
    EXPECT_EQ(w.getActiveBrickTop(), r.topab);
    EXPECT_EQ(w.isCompletelyHonored(), r.ab == 2);
    // The loaded state passes the scores' checks.
    w.setConditioningSettings(settings);
    EXPECT_NO_THROW(w.channelPointScore(Point3D(1, 2, 14)));
    EXPECT_NO_THROW(w.conditioningScore(Point3D(1, 2, 0), nullptr, nullptr, nullptr));
  }
}

// Slivers thinner than the matching tolerance: the active brick, or the completely honoured
// state at the top of the last brick, comes back as written, on the way up and down.
TEST_F(Snapshot, SliverBricksReadBackAsWritten) {
  // Writes, reads back and expects no message, so a fallback to completely honoured with its
  // warning counts as a failure even if the values happen to agree.
  auto roundTrip = [&](const SnapWell& w, const std::string& label) {
    std::ostringstream out;
    ASSERT_TRUE(w.writeBinary(out)) << label;
    clearCapturedMessages();
    Well loaded(&params, &tracer, nullptr);
    std::istringstream in(out.str());
    ASSERT_TRUE(loaded.readBinary(in)) << label;
    EXPECT_TRUE(capturedTexts().empty()) << label << ": " << capturedTrace();
    expectSameRecord(loaded, w);
    EXPECT_EQ(loaded.isCompletelyHonored(), w.isCompletelyHonored()) << label;
  };
  // Facies alternate, so neighbouring bricks can be told apart even when their bottoms coincide.
  auto bricks = [](const std::vector<double>& th) {
    std::vector<WellUnit> units;
    for (std::size_t k = 0; k < th.size(); ++k)
      units.emplace_back(Facies(k % 2 == 0 ? QX_FACIES_PB : QX_FACIES_OB, 0), th[k], 0);
    return units;
  };

  // The stored bottom of an honoured well is its top, which here is also within tolerance of a
  // real brick bottom: with {1, 0} brick 1 starts exactly at the top, 1. The load must still
  // answer honoured and not brick 1.
  for (const std::vector<double>& th : {std::vector<double>{1, 0}, {1, 0, 5e-7}}) {
    SnapWell w(&params, &tracer);
    w.setName("W");
    w.setBricks(0, bricks(th));
    w.init(Point2D(1, 2), Point2D(1, 2));
    w.moveActiveLevel(10);
    ASSERT_TRUE(w.isCompletelyHonored());
    roundTrip(w, "honoured, " + std::to_string(th.size()) + " bricks");
  }

  // Bricks 1 to 8 start within about 1.5e-6 m of each other, and bricks 5, 6 and 7 share one
  // bottom near 1 + 1.2e-6, so the bottom alone cannot tell them apart.
  const std::vector<double> slivers = {1, 5e-7, 0, 5e-7, 2e-7, 0, 0, 3e-7, 1, 4e-7};
  // The bottom, then the middle and top of each brick, then a level 1 m above the well: 22 levels
  // for 10 bricks. A brick of zero thickness repeats its level.
  std::vector<double> levels = {0};
  for (double t : slivers) {
    levels.push_back(levels.back() + t / 2);
    levels.push_back(levels.back() + t / 2);
  }
  levels.push_back(levels.back() + 1);
  SnapWell up(&params, &tracer);
  SnapWell down(&params, &tracer);
  for (SnapWell* w : {&up, &down}) {
    w->setName("S");
    w->setBricks(0, bricks(slivers));
    w->init(Point2D(1, 2), Point2D(1, 2));
  }
  for (std::size_t k = 0; k < levels.size(); ++k) {
    up.moveActiveLevel(levels[k]);
    roundTrip(
        up, "up to level #" + std::to_string(k) + " brick " + std::to_string(up.getActiveBrick()));
  }
  // Starts from above the well, so that the loop reaches each level from higher up.
  down.moveActiveLevel(levels.back());
  // The test comes before the decrement, so the unsigned index runs from 21 down to 0 without
  // wrapping.
  for (std::size_t k = levels.size(); k-- > 0;) {
    down.moveActiveLevel(levels[k]);
    roundTrip(down, "down to level #" + std::to_string(k) + " brick " +
                        std::to_string(down.getActiveBrick()));
  }
}

TEST_F(Snapshot, LoadTraceAndNameCutAtZero) {
  tracer.setLevel(5);
  tracer.setDebugConditioning(true);
  Well w(&params, &tracer, nullptr);
  // The explicit length 5 keeps the zero byte and the CD after it; the reader must take all five
  // bytes to stay aligned, yet keep only AB.
  std::istringstream in(onePiece(12.5, 12, std::string("AB\0CD", 5)));
  ASSERT_TRUE(w.readBinary(in));
  EXPECT_EQ(w.getName(), "AB");
  ASSERT_EQ(capturedTexts().size(), 1u);
  EXPECT_EQ(capturedTexts()[0],
            messageLine(QX_LEVEL_DEBUG, "Loading well AB al : 12.5 / ab #1 [12,15] :OB"));

  clearCapturedMessages();
  // The same well is loaded a second time, so this also shows a good load replacing earlier
  // contents. In the honoured state the trace shows an empty interval at the top and UDF as
  // facies.
  std::istringstream honoured(onePiece(15, 15));
  ASSERT_TRUE(w.readBinary(honoured));
  ASSERT_EQ(capturedTexts().size(), 1u);
  EXPECT_EQ(capturedTexts()[0],
            messageLine(QX_LEVEL_DEBUG, "Loading well W al : 15 / ab #2 [15,15] :UDF"));
}

TEST_F(Snapshot, UnitBlock) {
  // 0 units: the block reads, the piece does not.
  Bytes block;
  // Reference 5, bottom 1, top 2, no units. The values stay in c as the reference state for the
  // short reads below.
  block.f64(5).f64(1).f64(2).i32(0);
  WellUnitCollection c;
  std::istringstream in(block.s);
  EXPECT_TRUE(c.readBinary(in));
  EXPECT_EQ(c.size(), 0u);
  EXPECT_EQ(c.getReferenceElevation(), 5);
  EXPECT_EQ(c.getTop(), 2);

  Bytes noUnit;
  noUnit.i32(1);
  piece(noUnit, "W", 1, 2, 10, 10, 14, 0, 0, 10, 15, {});
  Well w(&params, &tracer, nullptr);
  std::istringstream in2(noUnit.s);
  EXPECT_FALSE(w.readBinary(in2));

  // A short block leaves the collection as it was.
  Bytes two;
  // The bottom 3 and top 4 differ from the 1 and 2 already in c, so a partial read would show. The
  // units add up to 2 m, not 1, and the whole block is still expected to read.
  two.f64(0).f64(3).f64(4).i32(2).unit(0x02, 1, 0).unit(0x08, 1, 0);
  for (std::size_t n = 0; n < two.s.size(); ++n) {
    std::istringstream cut(two.s.substr(0, n));
    EXPECT_FALSE(c.readBinary(cut)) << n;
    EXPECT_EQ(c.size(), 0u);
    EXPECT_EQ(c.getBottom(), 1);
  }
  std::istringstream whole(two.s);
  EXPECT_TRUE(c.readBinary(whole));
  EXPECT_EQ(c.size(), 2u);
}

TEST_F(Snapshot, TruncatedAtEveryByteIsRefused) {
  const std::string bytes = threePieceBytes();
  // Goes through the proper prefixes, from an empty stream to one byte short, so cuts fall inside
  // fields as well as between records.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    Well w(&params, &tracer, nullptr);
    std::istringstream in(bytes.substr(0, n));
    EXPECT_FALSE(w.readBinary(in)) << n;
    EXPECT_EQ(w.getName(), "Unknown") << n;
    EXPECT_EQ(w.size(), 0u) << n;
    EXPECT_TRUE(w.getPieces().empty()) << n;
  }
  // A failed load leaves a loaded well as it was.
  Well w(&params, &tracer, nullptr);
  std::istringstream good(bytes);
  ASSERT_TRUE(w.readBinary(good));
  clearCapturedMessages();
  // The missing byte belongs to the last record, W1_2, while the message names W1, the first one.
  std::istringstream cut(bytes.substr(0, bytes.size() - 1));
  EXPECT_FALSE(w.readBinary(cut));
  EXPECT_EQ(capturedTexts(),
            std::vector<std::string>{
                messageLine(QX_LEVEL_ERROR, "Binary well file format not correct for well W1")});
  EXPECT_EQ(w.getName(), "W1");
  EXPECT_EQ(w.getPieces().size(), 2u);
  std::ostringstream out;
  ASSERT_TRUE(w.writeBinary(out));
  EXPECT_EQ(out.str(), bytes);
}

TEST_F(Snapshot, CorruptCountsAndValuesAreRefused) {
  // Dropping the 4 bytes of the count leaves a bare record that can follow any count.
  const std::string good = onePiece(12.5, 12).substr(4);  // one piece record
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  auto withCount = [&](std::int32_t count) { return Bytes().i32(count).s + good; };
  // x, al and the thickness of the second brick can be spoiled one at a time; units is the
  // announced count, while two units are really written.
  auto record = [](double x, double al, double th, std::int32_t units) {
    Bytes b;
    b.i32(1);
    piece(b, "W", x, 2, al, 12, 14, 0, 0, 10, 15, {{0x02, 2, 0}, {0x08, th, 0}}, units);
    return b.s;
  };
  struct Row {
    std::string label, bytes, message;
  };
  // A brick of -1 m above the active one, which alone would load.
  Bytes below;
  piece(below, "W", 1, 2, 12.5, 12, 14, 0, 0, 10, 15, {{0x02, 2, 0}, {0x08, 3, 0}, {0x08, -1, 0}});
  const std::string negativeBrick = below.s;
  const std::string error = std::string(tracePrefix(QX_LEVEL_ERROR));
  // For the huge count the first record reads well and the stream is then at its end, so the
  // format error names W. substr(4 + 1) drops the real name length and the single letter W. An
  // empty message means the load is refused without a trace.
  const Row rows[] = {
      {"count 0", withCount(0),
       error + "Binary well file: 0 pieces announced, at least 1 expected\n"},
      {"count -1", withCount(-1),
       error + "Binary well file: -1 pieces announced, at least 1 expected\n"},
      {"count huge", withCount(kInt32Max),
       error + "Binary well file format not correct for well W\n"},
      {"name -1", Bytes().i32(1).i32(-1).s + good.substr(4 + 1),
       error + "Binary well file: name length -1 out of the file\n"},
      {"name huge", Bytes().i32(1).i32(kInt32Max).s + good.substr(4 + 1),
       error + "Binary well file: name length 2147483647 out of the file\n"},
      {"nan x", record(nan, 12.5, 3, 2), error + "Binary well file: non-finite value for well W\n"},
      {"inf al", record(1, inf, 3, 2), error + "Binary well file: non-finite value for well W\n"},
      {"inf thickness", record(1, 12.5, inf, 2), ""},
      {"negative thickness", Bytes().i32(1).s + negativeBrick, ""},
      {"units -5", record(1, 12.5, 3, -5), ""},
      {"units huge", record(1, 12.5, 3, kInt32Max), ""},
  };
  for (const Row& r : rows) {
    clearCapturedMessages();
    Well w(&params, &tracer, nullptr);
    std::istringstream in(r.bytes);
    EXPECT_FALSE(w.readBinary(in)) << r.label;
    EXPECT_EQ(capturedTexts().empty() ? "" : capturedTexts()[0], r.message) << r.label;
    EXPECT_EQ(w.size(), 0u) << r.label;
  }
}

// Without a size to check against, the name is read in bounded chunks up to the stream's end.
TEST_F(Snapshot, StreamWithoutSize) {
  const std::string good = onePiece(12.5, 12);
  ForwardOnlyBuf okBuf(good);
  std::istream ok(&okBuf);
  Well w(&params, &tracer, nullptr);
  ASSERT_TRUE(w.readBinary(ok));
  EXPECT_EQ(w.getActiveBrickNumber(), 1);

  // Only 10000 characters follow an announced length of 2147483647, so the load must stop at the
  // end of the data and fail without taking the partial name.
  ForwardOnlyBuf hugeBuf(Bytes().i32(1).i32(kInt32Max).s + std::string(10000, 'x'));
  std::istream huge(&hugeBuf);
  Well v(&params, &tracer, nullptr);
  EXPECT_FALSE(v.readBinary(huge));
  EXPECT_EQ(v.getName(), "Unknown");
}

TEST_F(Snapshot, FailedWriteAnswersFalse) {
  auto well = threePieces();
  const std::size_t size = threePieceBytes().size();
  // The snapshot has 359 bytes. The caps stop it before the first byte, inside the piece count,
  // inside the first record, at byte 179 in the second record, and with only the last byte
  // missing.
  for (std::size_t cap : {std::size_t{0}, std::size_t{3}, std::size_t{40}, size / 2, size - 1}) {
    FullBuf buf(cap);
    std::ostream os(&buf);
    EXPECT_FALSE(well->writeBinary(os)) << cap;
  }
  // Room for exactly the whole snapshot must succeed, which shows that the failures above come
  // from the cap alone.
  FullBuf buf(size);
  std::ostream os(&buf);
  EXPECT_TRUE(well->writeBinary(os));
  EXPECT_EQ(buf.written(), size);

  std::ostringstream bad;
  // A stream already bad before the call must also answer false.
  bad.setstate(std::ios_base::badbit);
  EXPECT_FALSE(well->writeBinary(bad));
}

}  // namespace
