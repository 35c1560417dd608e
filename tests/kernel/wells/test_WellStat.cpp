/*
 * Compares well statistics, taken against a simulated column, with tables worked out by hand and
 * with stored text files. The tests build wells and columns of known geometry;
 * computeWellStatistics then fills one record for the well and adds raw thicknesses to a running
 * total, which complete() turns into shares. The fixture owns the tracer and parameters the wells
 * point to. Traced messages land in a record shared by the whole program, so a test clears it just
 * before the call whose trace it compares. Later tests cover the record's reset and copy, the
 * report export and the well's text description.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/block/DepositionSet.h"
#include "kernel/facies/VCollection.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/wells/Well.h"
#include "kernel/wells/WellStat.h"
#include "support/MessageCapture.h"
#include "support/TestSupport.h"
#include "support/TestWell.h"

using testing_support::checkText;
using testing_support::dataPath;
using testing_support::readFile;
using testing_support::ScratchFolder;

using testing_support::capturedTrace;
using testing_support::captureMessage;
using testing_support::clearCapturedMessages;

namespace {

// A simulated column of the block: units stacked from its bottom, the top following.
class TestColumn : public DepositionUnitCollection {
 public:
  // Fills the inherited fields directly, without depositing anything. The top is the bottom plus
  // every thickness, so a column without units has its top at its bottom.
  TestColumn(double bottom, const std::vector<DepositionUnit>& units) {
    _units = units;
    _zb = bottom;
    _zt = bottom;
    for (const DepositionUnit& u : units) _zt += u.thickness();
  }
};

// A well whose state a test sets as a snapshot load would.
class StatWell : public TestWell {
 public:
  using TestWell::TestWell;
  // Writes the field alone, whereas moveActiveLevel also reports whether the well is now
  // completely honoured.
  void setActiveLevel(double al) { _al = al; }
  void setDomainElevation(double z) { _zdom = z; }
};

// The count is in hundredths of a metre: 150 gives a unit of 1.5. It is narrowed to eight bits, so
// anything above 255 would wrap; thicker deposits need several units.
DepositionUnit dep(int family, int count) {
  return DepositionUnit(Facies(family), static_cast<std::uint8_t>(count), 1);
}

// Here the thickness is in metres, unlike the count dep() takes. It is passed on unchecked, which
// lets a test build a brick of negative thickness.
WellUnit brick(int family, double th) {
  return WellUnit(Facies(family), th, 0);
}

using Table = std::vector<std::vector<double>>;

// Rows Length to Total, each Data, Simu, Match.
Table shares(const WellStat& s) {
  // The upper bound is inclusive, which gives eight rows. Bottom and Top are left out because they
  // hold elevations, and tests compare those separately and exactly.
  Table t;
  for (std::size_t r = WellStat::kLength; r <= WellStat::kTotal; ++r)
    t.push_back({s._values[r][0], s._values[r][1], s._values[r][2]});
  return t;
}

// The size assertion keeps the loop from indexing past a shorter table, but it leaves only this
// helper, not the calling test. The tolerance absorbs rounding in quotients such as 1/6. The row
// number printed is shifted so that it matches the index into _values.
void expectNear(const Table& got, const Table& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t r = 0; r < got.size(); ++r)
    for (std::size_t c = 0; c < 3; ++c)
      EXPECT_NEAR(got[r][c], want[r][c], 1e-12) << "row " << r + WellStat::kLength << " col " << c;
}

const Table kZeros(8, std::vector<double>(3, 0.0));

// Tracer and parameters are members, so they outlive the wells that each test body creates with
// pointers to them.
struct WellStats : ::testing::Test {
  void SetUp() override {
    // The message record is static and outlives each fixture, so whatever an earlier test traced
    // would still be in it.
    clearCapturedMessages();
    tracer.setLevel(5);
    tracer.setDebugConditioning(true);
    tracer.setMessageCallback(captureMessage);
  }
  // W1: PB 2, OB 1, HP 3 from 10 to 16, at world (1250.5, 3400), cell (6, 9).
  void makeW1(StatWell& w) {
    w.setName("W1");
    w.setBricks(10, {brick(QX_FACIES_PB, 2), brick(QX_FACIES_OB, 1), brick(QX_FACIES_HP, 3)});
    w.init(Point2D(1250.5, 3400), Point2D(250.5, 400));
    w.setCell(Point2D(6, 9));
  }
  Tracer tracer;
  Parameters params;
};

}  // namespace

// Well PB/OB/HP against a column PB 1.5, LV 1, MP 2, MP 2 from 9.5, the active level at 15.
// Counted intervals: [10,11] PB-PB, [11,12] PB-LV, [12,12] PB-MP (the tops meet), [12,13]
// OB-MP, [13,14] HP-MP, [14,15] HP-MP (cut at the active level): 5 m in all three columns.
TEST_F(WellStats, WellAgainstItsColumnGivesTheHandComputedTable) {
  StatWell w(&params, &tracer);
  makeW1(w);
  // False means the well is not completely honoured yet: level 15 lies below its top at 16.
  ASSERT_FALSE(w.moveActiveLevel(15));
  const TestColumn column(9.5, {dep(QX_FACIES_PB, 150), dep(QX_FACIES_LV, 100),
                                dep(QX_FACIES_MP, 200), dep(QX_FACIES_MP, 200)});
  WellStat stat;
  WellStat total;
  total._name = "Total";
  // Drops whatever the setup and the level move traced, so that the golden trace holds the
  // statistics' messages alone.
  clearCapturedMessages();
  w.computeWellStatistics(column, stat, total);

  EXPECT_EQ(stat._name, "W1");
  EXPECT_EQ(stat._location, Point2D(1250.5, 3400));
  EXPECT_EQ(stat._position, Point2D(250.5, 400));
  EXPECT_EQ(stat._cell, Point2D(6, 9));
  // Match holds the common extent: the higher of the two bottoms, max(10, 9.5) = 10, and the
  // lowest of both tops and the active level, min(16, 16, 15) = 15.
  EXPECT_EQ(stat._values[WellStat::kBottom], (std::array<double, 3>{10, 9.5, 10}));
  EXPECT_EQ(stat._values[WellStat::kTop], (std::array<double, 3>{16, 16, 15}));
  // Length stays in metres and each later row is a thickness divided by its column's Length.
  // Channel overlaps Sand and MP/HP, so Total leaves it out: for Data, 0.4 + 0.4 + 0.2 = 1.0,
  // although Channel alone is 0.8.
  expectNear(shares(stat), {{5, 5, 5},
                            {0.4, 0.2, 0.2},  // Sand: PB 2 | PB 1 | PB-PB 1
                            {0.8, 0.8, 0.6},  // Channel: PB, HP 4 | PB, MP 4 | 3
                            {0.4, 0.6, 0.0},  // MP/HP: HP against MP never matches
                            {0.0, 0.2, 0.0},  // LV against PB
                            {0.2, 0.0, 0.0},  // OB against MP
                            {0.0, 0.0, 0.0},  // WL/PL
                            {1.0, 1.0, 0.2}});
  EXPECT_EQ(stat.print(), readFile(dataPath("wellstat/w1_table.txt")));
  EXPECT_EQ(capturedTrace(), readFile(dataPath("wellstat/w1_trace.txt")));

  // The total got the raw thicknesses; completing it gives the well's shares.
  expectNear(
      shares(total),
      {{5, 5, 5}, {2, 1, 1}, {4, 4, 3}, {2, 3, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  // Until this call the Total row is still 0, since computing a well adds only to the rows before
  // it.
  total.complete();
  expectNear(shares(total), shares(stat));
  EXPECT_EQ(total.print().substr(0, 6), "Total\n");
}

// Without the conditioning debug option the statistics say nothing.
// The same well against a real column of the block, built by its own deposits.
TEST_F(WellStats, RealColumnGivesTheSameTable) {
  StatWell w(&params, &tracer);
  makeW1(w);
  ASSERT_FALSE(w.moveActiveLevel(15));
  DepositionSet column;
  column.setFlattening(-9.5);  // bottom and top at 9.5, as the hand-made column
  MassBalance mb(false);
  // Rises by one with each deposit, so that every unit is younger than the one below.
  std::uint32_t age = 1;
  for (const auto& d : {std::make_pair(QX_FACIES_PB, 1.5), std::make_pair(QX_FACIES_LV, 1.0),
                        std::make_pair(QX_FACIES_MP, 2.0), std::make_pair(QX_FACIES_MP, 2.0)})
    column.deposit(d.second, Facies(d.first), age++, mb);
  // Confirms the geometry first, so that a difference in the table below can only come from how
  // the units are read.
  ASSERT_DOUBLE_EQ(column.getBottom(), 9.5);
  ASSERT_DOUBLE_EQ(column.getTop(), 16.0);
  WellStat stat;
  WellStat total;
  total._name = "Total";
  w.computeWellStatistics(column, stat, total);
  EXPECT_EQ(stat.print(), readFile(dataPath("wellstat/w1_table.txt")));
}

TEST_F(WellStats, TracesOnlyWhileDebuggingConditioning) {
  StatWell w(&params, &tracer);
  makeW1(w);
  ASSERT_FALSE(w.moveActiveLevel(12));
  tracer.setDebugConditioning(false);
  const TestColumn column(9.5, {dep(QX_FACIES_PB, 200)});
  WellStat stat, total;
  clearCapturedMessages();
  w.computeWellStatistics(column, stat, total);
  EXPECT_EQ(capturedTrace(), "");
  // A positive length shows that the statistics did run over [10, 11.5], so the empty trace is due
  // to the option and not to an early stop.
  EXPECT_GT(stat._values[WellStat::kLength][0], 0);
}

// One brick against one column unit, both over [10, 12], with the active level of each case.
TEST_F(WellStats, FaciesPairsAndActiveLevelCuts) {
  struct Case {
    const char* what;
    int well;
    int simu;
    double al;
    Table want;  // Length to Total
  };
  // Rows differ in what they accept as a match. CSI and SP are both sand and match there, but only
  // SP counts as channel, which gives {0, 1, 0}. HP and MP match as channel but not in their own
  // row. With an undefined well facies, Data and Match have no length, and their shares come out
  // as 0 instead of a division by zero.
  const Case cases[] = {
      {"undefined well facies",
       QX_FACIES_UDF,
       QX_FACIES_PB,
       12,
       {{0, 2, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}}},
      {"active level at the well bottom", QX_FACIES_PB, QX_FACIES_PB, 10, kZeros},
      {"half below the active level",
       QX_FACIES_PB,
       QX_FACIES_CL,
       11,
       {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}}},
      {"HP against MP",
       QX_FACIES_HP,
       QX_FACIES_MP,
       12,
       {{2, 2, 2}, {0, 0, 0}, {1, 1, 1}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}}},
      {"CCh against LV",
       QX_FACIES_CCH,
       QX_FACIES_LV,
       12,
       {{2, 2, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}}},
      {"CSI against SP",
       QX_FACIES_CSI,
       QX_FACIES_SP,
       12,
       {{2, 2, 2}, {1, 1, 1}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}}},
      {"WL against PL",
       QX_FACIES_WL,
       QX_FACIES_PL,
       12,
       {{2, 2, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}}},
      {"OB against OB",
       QX_FACIES_OB,
       QX_FACIES_OB,
       12,
       {{2, 2, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}}},
      {"draping counts in no group",
       QX_FACIES_DR,
       QX_FACIES_DR,
       12,
       {{2, 2, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StatWell w(&params, &tracer);
    w.setBricks(10, {brick(c.well, 2)});
    w.init(Point2D(1, 1), Point2D(1, 1));
    // Set directly, so that the exact level of the case reaches the statistics, even one at the
    // well's bottom.
    w.setActiveLevel(c.al);
    const TestColumn column(10, {dep(c.simu, 200)});
    WellStat stat, total;
    w.computeWellStatistics(column, stat, total);
    expectNear(shares(stat), c.want);
    EXPECT_EQ(stat._values[WellStat::kBottom], (std::array<double, 3>{10, 10, 10}));
    // Both extents are filled even when nothing is compared: with the level at 10, Match runs from
    // 10 to 10.
    EXPECT_EQ(stat._values[WellStat::kTop], (std::array<double, 3>{12, 12, c.al}));
  }
}

// A sand over draping: Total Data stays below 1.
TEST_F(WellStats, DrapingLeavesTheTotalBelowOne) {
  StatWell w(&params, &tracer);
  w.setBricks(0, {brick(QX_FACIES_DR, 1), brick(QX_FACIES_PB, 3)});
  w.init(Point2D(1, 1), Point2D(1, 1));
  w.setActiveLevel(4);
  // Two units of 2 m, because a single count of 400 would not fit in eight bits.
  const TestColumn column(0, {dep(QX_FACIES_PB, 200), dep(QX_FACIES_PB, 200)});
  WellStat stat, total;
  w.computeWellStatistics(column, stat, total);
  EXPECT_DOUBLE_EQ(stat._values[WellStat::kLength][WellStat::kData], 4);
  // Draping adds to the Length but to no group, so 3 m of PB out of 4 m give 0.75.
  EXPECT_DOUBLE_EQ(stat._values[WellStat::kTotal][WellStat::kData], 0.75);
  EXPECT_DOUBLE_EQ(stat._values[WellStat::kTotal][WellStat::kSimu], 1);
  EXPECT_DOUBLE_EQ(stat._values[WellStat::kTotal][WellStat::kMatch], 0.75);
}

// Cases that stop before any interval: zero rows past Top, the total untouched, one reason.
TEST_F(WellStats, EarlyStopsLeaveTheTotalUntouched) {
  struct Case {
    const char* what;
    std::vector<WellUnit> well;  // from 10
    double al;
    double columnBottom;
    std::vector<DepositionUnit> column;
    const char* message;
    // Whether Bottom and Top are written before the stop. They stay 0 when either side has no data
    // at all, and are filled when the data exist but cannot be compared.
    bool rowsFilled;
  };
  const std::vector<WellUnit> two = {brick(QX_FACIES_PB, 2), brick(QX_FACIES_OB, 2)};  // 10-14
  // The last two cases differ only in the level. The column starts at 13, so the first well brick
  // compared is OB from 12 to 14. Level 11.5 is below that brick's base and stops there; 12.5
  // passes that test but is still below the deposit's base at 13. At 11.5 both conditions hold, so
  // the expected message also fixes the order of the checks.
  const Case cases[] = {
      {"no deposits", two, 14, 5, {}, "   - No simulated data", false},
      {"no well units", {}, 10, 5, {dep(QX_FACIES_PB, 100)}, "   - No well data", false},
      {"column wholly below",
       two,
       14,
       5,
       {dep(QX_FACIES_PB, 200)},
       "   - Deposits below well",
       true},
      {"column wholly above",
       two,
       14,
       15,
       {dep(QX_FACIES_PB, 200)},
       "   - Deposits above well",
       true},
      {"active level below the first compared well brick",
       two,
       11.5,
       13,
       {dep(QX_FACIES_PB, 200)},
       "   - Active level below lowest well brick",
       true},
      {"active level below the first compared deposit",
       two,
       12.5,
       13,
       {dep(QX_FACIES_PB, 200)},
       "   - Active level below lowest deposit brick",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StatWell w(&params, &tracer);
    w.setName("E");
    w.setBricks(10, c.well);
    w.setActiveLevel(c.al);
    const TestColumn column(c.columnBottom, c.column);
    WellStat stat, total;
    // A stale value that has to be gone even when the call stops early, while the 3 put in the
    // total below has to survive.
    stat._values[WellStat::kSand][0] = 7;  // reset first
    total._values[WellStat::kLength][0] = 3;
    clearCapturedMessages();
    w.computeWellStatistics(column, stat, total);
    expectNear(shares(stat), kZeros);
    EXPECT_EQ(stat._values[WellStat::kBottom][WellStat::kSimu], c.rowsFilled ? c.columnBottom : 0);
    EXPECT_EQ(total._values[WellStat::kLength][0], 3);
    EXPECT_EQ(total._values[WellStat::kBottom][0], 0);
    const std::string last = tracePrefix(QX_LEVEL_DEBUG) + std::string(c.message) + "\n";
    // Guards the substr below: with a shorter trace the unsigned subtraction would wrap and substr
    // would throw. Only the end is compared, as other messages may precede the reason.
    ASSERT_GE(capturedTrace().size(), last.size());
    EXPECT_EQ(capturedTrace().substr(capturedTrace().size() - last.size()), last);
  }
}

// The first well sets the total's extent, the second widens it; thicknesses add up.
TEST_F(WellStats, TotalSumsThicknessesOverWells) {
  StatWell a(&params, &tracer);
  a.setBricks(10, {brick(QX_FACIES_PB, 2)});
  a.init(Point2D(1, 1), Point2D(1, 1));
  a.setActiveLevel(12);
  StatWell b(&params, &tracer);
  b.setBricks(8, {brick(QX_FACIES_OB, 1), brick(QX_FACIES_LV, 1)});
  b.init(Point2D(2, 2), Point2D(2, 2));
  b.setActiveLevel(9.5);
  const TestColumn ca(9, {dep(QX_FACIES_PB, 250)});                          // 9 - 11.5
  const TestColumn cb(7, {dep(QX_FACIES_OB, 150), dep(QX_FACIES_LV, 100)});  // 7 - 9.5

  WellStat total, sa, sb;
  total._name = "Total";
  a.computeWellStatistics(ca, sa, total);
  // The total starts at zero, so taking a minimum from the outset would leave Bottom at 0; the
  // first well's extent has to replace it. From then on bottoms take the minimum and tops the
  // maximum, which is why the lower second well moves only Bottom.
  EXPECT_EQ(total._values[WellStat::kBottom], (std::array<double, 3>{10, 9, 10}));
  EXPECT_EQ(total._values[WellStat::kTop], (std::array<double, 3>{12, 11.5, 11.5}));
  b.computeWellStatistics(cb, sb, total);
  EXPECT_EQ(total._values[WellStat::kBottom], (std::array<double, 3>{8, 7, 8}));
  EXPECT_EQ(total._values[WellStat::kTop], (std::array<double, 3>{12, 11.5, 11.5}));
  // a: [10, 11.5] PB-PB; b: [8, 8.5] OB-OB, [8.5, 9] OB-LV, [9, 9.5] LV-LV.
  total.complete();
  // Thicknesses are summed before dividing by the joint length of 1.5 + 1.5 = 3. Levee has 0.5 m
  // in the well and 1 m in the column, hence 1/6 and 1/3. Total Match is (1.5 + 0.5 + 0.5) / 3 =
  // 5/6.
  expectNear(shares(total), {{3, 3, 3},
                             {0.5, 0.5, 0.5},
                             {0.5, 0.5, 0.5},
                             {0, 0, 0},
                             {1.0 / 6, 1.0 / 3, 1.0 / 6},
                             {1.0 / 3, 1.0 / 6, 1.0 / 6},
                             {0, 0, 0},
                             {1, 1, 5.0 / 6}});
}

// A brick of negative thickness makes an interval run backwards: the check stops the well
// before the total is touched.
TEST_F(WellStats, BackwardIntervalFailsTheCheck) {
  StatWell w(&params, &tracer);
  // The first brick ends at 12 and the second at 11.5, so the interval between them has length
  // -0.5.
  w.setBricks(10, {brick(QX_FACIES_PB, 2), brick(QX_FACIES_OB, -0.5)});
  w.setActiveLevel(14);
  const TestColumn column(10, {dep(QX_FACIES_PB, 200), dep(QX_FACIES_PB, 200)});
  WellStat stat, total;
  EXPECT_EQ(checkText([&] { w.computeWellStatistics(column, stat, total); }), "len >= 0.");
  // Covers Bottom and Top too, so neither extent nor thickness may reach the total before the
  // check.
  for (const auto& row : total._values)
    for (double v : row) EXPECT_EQ(v, 0);
}

TEST(WellStat, ResetKeepsNameAndPointsAndCopyTakesAll) {
  WellStat s;
  EXPECT_EQ(s._name, "");
  EXPECT_EQ(s._cell, Point2D(0, 0));
  s._name = "P";
  s._location = Point2D(1, 2);
  s._position = Point2D(3, 4);
  s._cell = Point2D(5, 6);
  s._values[WellStat::kOverbank][WellStat::kMatch] = 0.5;
  // Taken before the reset, so that the value it still holds afterwards shows it shares no storage
  // with the original.
  const WellStat copy(s);
  s.reset();
  EXPECT_EQ(s._values[WellStat::kOverbank][WellStat::kMatch], 0);
  EXPECT_EQ(s._name, "P");
  EXPECT_EQ(s._cell, Point2D(5, 6));
  EXPECT_EQ(copy._values[WellStat::kOverbank][WellStat::kMatch], 0.5);
  EXPECT_EQ(copy._position, Point2D(3, 4));
}

// ---------------------------------------------------------------- report export

namespace {

// Gives every cell of a record its own value, so that swapped rows or columns show up in the
// golden file. With base 95.5, row 1 and column 2 hold 95.5 + 10 + 2 = 107.5; past Length the base
// no longer counts, and row 3, column 1 holds 0.125 + 0.01 = 0.135.
WellStat record(const std::string& name, Point2D location, Point2D position, Point2D cell,
                double base) {
  WellStat s;
  s._name = name;
  s._location = location;
  s._position = position;
  s._cell = cell;
  for (std::size_t r = 0; r < WellStat::kRows; ++r)
    for (std::size_t c = 0; c < WellStat::kColumns; ++c)
      s._values[r][c] = r <= WellStat::kLength
                            ? base + 10 * static_cast<double>(r) + static_cast<double>(c)
                            : 0.125 * static_cast<double>(r - 2) + 0.01 * static_cast<double>(c);
  return s;
}

}  // namespace

// The total, a well in the first grid column (local x 0) and a deep well whose values pass
// 10000, written once with fluvial and once with turbidite titles.
TEST(WellReport, BlocksMatchGoldenFiles) {
  WellStat total = record("Total", Point2D(0, 0), Point2D(0, 0), Point2D(0, 0), 95.5);
  WellStat edge = record("Edge", Point2D(1000, 2000.25), Point2D(0, 37.5), Point2D(1, 4), 12.75);
  WellStat deep =
      record("Deep_1", Point2D(1250.5, 3400), Point2D(250.5, 400), Point2D(6, 9), 10234.5678);
  ScratchFolder scratch;
  for (bool turbidite : {false, true}) {
    SCOPED_TRACE(turbidite);
    const std::string path = scratch.file(turbidite ? "turbidite.txt" : "fluvial.txt");
    OutDataFile file(path, true);
    ASSERT_TRUE(file.is_open());
    for (const WellStat* s : {&total, &edge, &deep}) exportWellReport(turbidite, file, *s);
    // The file has to be committed before it is read back for the comparison.
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readFile(path), readFile(dataPath(turbidite ? "wellstat/report_turbidite.txt"
                                                          : "wellstat/report_fluvial.txt")));
  }
}

// ---------------------------------------------------------------- describe

TEST_F(WellStats, DescribeFreshPartlyAndCompletelyHonoredWells) {
  StatWell w(&params, &tracer);
  makeW1(w);
  w.setWet(true);
  w.setDomainElevation(9.75);
  // Each state is rendered to text before the well moves on, as the same object serves all three.
  // The domain elevation goes from below the well (9.75) to inside its HP brick (14.25) to above
  // its top (16.5).
  std::string fresh = w.describe(0) + w.describe(1);
  ASSERT_FALSE(w.moveActiveLevel(12.5));
  w.setWet(false);
  w.setDomainElevation(14.25);
  std::string partly = w.describe(0) + w.describe(1);
  // Level 17 is past the top at 16, so the move now reports the well as completely honoured.
  ASSERT_TRUE(w.moveActiveLevel(17));
  ASSERT_TRUE(w.isCompletelyHonored());
  w.setDomainElevation(16.5);
  std::string honored = w.describe(-1) + w.describe(2);
  EXPECT_EQ(fresh, readFile(dataPath("wellstat/describe_fresh.txt")));
  EXPECT_EQ(partly, readFile(dataPath("wellstat/describe_partly.txt")));
  EXPECT_EQ(honored, readFile(dataPath("wellstat/describe_honored.txt")));
}

// Sample numbers from 1000 on overflow their four characters and are written in full.
TEST_F(WellStats, DescribeLongWellWritesLargeSampleNumbersInFull) {
  StatWell w(&params, &tracer);
  w.setName("Long");
  // Samples are numbered from the top down while bricks are stacked from the bottom up: with 1001
  // bricks of 1 m, sample n spans 1001 - n to 1002 - n. That puts #999 at [2, 3] and #1001 at the
  // very bottom, with three- and four-digit numbers side by side.
  w.setBricks(0, std::vector<WellUnit>(1001, brick(QX_FACIES_OB, 1)));
  w.init(Point2D(0, 0), Point2D(0, 0));
  const std::string text = w.describe(1);
  EXPECT_NE(text.find("\n       Sample #999: OB (8) : [2 => 3] - th=1\n"), std::string::npos);
  EXPECT_NE(text.find("\n       Sample #1000: OB (8) : [1 => 2] - th=1\n"), std::string::npos);
  EXPECT_NE(text.find("\n    <<<Sample #1001: OB (8) : [0 => 1] - th=1\n"), std::string::npos);
}
