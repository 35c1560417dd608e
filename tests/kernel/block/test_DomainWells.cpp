/*
 * Checks what a block's domain does with wells: attaching them to its columns, refusing and
 * rolling back, computing and writing conditioning statistics, and reading cores out of the
 * columns. Wells are built from fixture cores, then handed to the domain as plain pointers while
 * the test keeps ownership. Tracer messages land in one record shared by the tests, so it is
 * cleared before a step whose exact messages are compared. Column indices count from 0 in at() and
 * in the attachment messages, but from 1 in getCell, getCore and getGridCores.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/cores/Core.h"
#include "kernel/cores/UserClass.h"
#include "kernel/wells/Well.h"
#include "kernel/wells/WellStat.h"
#include "support/MessageCapture.h"
#include "support/TestBlock.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// A block whose messages are captured, and real wells built on it from fixture cores.
struct Block : TestBlock {
  // Columns are 10 apart and centred on multiples of 10, so a head at local 24 belongs to column
  // 2. The callback is installed before a well can be built, and the final clear drops whatever
  // was recorded earlier.
  Block(int nx, int ny, double referenceElevation = 30.0)
      : TestBlock(10, 10, nx, ny, referenceElevation) {
    tracer.setMessageCallback(captureMessage);
    classes.setType(QX_CLASSES_STANDARD);
    clearCapturedMessages();
  }
  // The vertical fixture, whose head lies at world (1000.5, 2000.25), read on a block of the
  // same frame located so that the head falls at local (x, y).
  std::unique_ptr<Well> vertical(const std::string& name, double x, double y) {
    // The origin is the head minus the wanted position: for x = 20.4 it is 1000.5 - 20.4 = 980.1,
    // from which the head reads 20.4. The located block lasts only for this call; the well is
    // meant for this block's own domain, which has the same grid size and reference elevation.
    Core core(name, &tracer);
    EXPECT_TRUE(core.readKeywordWellFile(dataPath("wells/vertical_standard.onw")));
    const TestBlock located(10, 10, domain.getNx(), domain.getNy(), domain.getReferenceElevation(),
                            Point2D(1000.5 - x, 2000.25 - y));
    return build(name, core, located.domain);
  }
  // The deviated fixture: the well at column (1, 2), its pieces at (2, 2) and (3, 2).
  std::unique_ptr<Well> deviated(const std::string& name) {
    Core core(name, &tracer);
    EXPECT_TRUE(core.readKeywordWellFile(dataPath("wells/conditioning_deviated.onw")));
    return build(name, core, domain);
  }
  // The caller owns the result, and addWell is later given a plain pointer to it. Messages from
  // the building are dropped, so a test sees those of the step it runs.
  std::unique_ptr<Well> build(const std::string& name, const Core& core, const Domain& on) {
    std::unique_ptr<Well> w(Well::createFromCore(&parameters, &tracer, name, &core, classes, &on));
    EXPECT_TRUE(w);
    clearCapturedMessages();
    return w;
  }
  // Columns holding a well, as "i j name".
  std::vector<std::string> attached() const {
    // Rows are the outer loop, so the list is ordered by j and then by i; expected lists have to
    // follow that order.
    std::vector<std::string> v;
    for (int j = 0; j < domain.getNy(); ++j)
      for (int i = 0; i < domain.getNx(); ++i)
        if (const Well* w = domain.at(i, j).getWell())
          v.push_back(std::to_string(i) + " " + std::to_string(j) + " " + w->getName());
    return v;
  }
  UserClassList classes;
};

using Texts = std::vector<std::string>;

}  // namespace

// ---------------------------------------------------------------- attaching

TEST(DomainWells, SecondWellInOneCellIsRefusedAndTheFirstStays) {
  // Both heads round to column (2, 2): 20.4 and 19.6 lie next to 20, and 24 and 21 are still less
  // than half a spacing away from it.
  Block b(5, 5);
  const std::unique_ptr<Well> first = b.vertical("A", 20.4, 19.6);
  const std::unique_ptr<Well> second = b.vertical("B", 24, 21);
  ASSERT_TRUE(b.domain.addWell(first.get()));
  EXPECT_EQ(first->getCell(), Point2D(3, 3));
  EXPECT_FALSE(b.domain.addWell(second.get()));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"There is already a well at 2 2"});
  EXPECT_EQ(b.attached(), Texts{"2 2 A"});

  // The first still hears its column; the refused one does not.
  DepositionSet& c = b.domain.at(2, 2);
  // Both values are set after the attachment, so what the first well reports was passed on by the
  // column and not read while attaching.
  c.setWaterDepth(1.5);
  c.setUpperLimit(12);
  EXPECT_TRUE(first->is_wet());
  EXPECT_FALSE(second->is_wet());
  EXPECT_EQ(first->getUpperLimit(), 12);
  EXPECT_EQ(second->getUpperLimit(), QX_UNDEF_REAL);

  clearCapturedMessages();
  // The column is occupied here, so removal has to compare the well it holds with the one given: B
  // earns a warning and A stays.
  b.domain.removeWell(second.get());
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING), Texts{"Well B is not attached at 2 2"});
  EXPECT_EQ(b.attached(), Texts{"2 2 A"});
  b.domain.removeWell(first.get());
  EXPECT_TRUE(b.attached().empty());
}

// Built on a 5 x 5 block, the deviated well's last piece lies beyond a block of 3 columns.
TEST(DomainWells, DeviatedWellLeavingTheGridLeavesNoPieceAttached) {
  Block wide(5, 5);
  const std::unique_ptr<Well> w = wide.deviated("W");
  // The pieces do not include the well itself: W stands at column (1, 2), and the two entries are
  // W_1 and W_2. The check also guards the index 1 used below.
  ASSERT_EQ(w->getPieces().size(), 2u);
  // Columns run from 0 to 2 here, so W and W_1 would fit and W_2 at column 3 does not. The empty
  // list afterwards shows that the pieces that fit were not left behind.
  Block narrow(3, 5);
  EXPECT_FALSE(narrow.domain.addWell(w.get()));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Well W_2 goes out of the domain!"});
  EXPECT_TRUE(narrow.attached().empty());

  // On the block it was built for, every piece finds its column, counted from 1.
  ASSERT_TRUE(wide.domain.addWell(w.get()));
  // The extra parentheses keep the commas of the braced list from splitting it into several macro
  // arguments.
  EXPECT_EQ(wide.attached(), (Texts{"1 2 W", "2 2 W_1", "3 2 W_2"}));
  EXPECT_EQ(w->getPieces()[1]->getCell(), Point2D(4, 3));
}

// A piece refused because its column holds another well: the rollback detaches the pieces
// attached before it and leaves the other well where it is, and so does removing the well.
TEST(DomainWells, RollbackKeepsTheOtherWell) {
  Block b(5, 5);
  const std::unique_ptr<Well> other = b.vertical("V", 20, 20);
  const std::unique_ptr<Well> w = b.deviated("W");
  ASSERT_TRUE(b.domain.addWell(other.get()));
  EXPECT_FALSE(b.domain.addWell(w.get()));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"There is already a well at 2 2"});
  // The rollback is silent because it touches just the pieces that were attached. Removing the
  // whole well would warn about the others, as the explicit removal below does.
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_WARNING).empty());
  EXPECT_EQ(b.attached(), Texts{"2 2 V"});

  clearCapturedMessages();
  // Removal visits the well and then its pieces even though none is attached, with one warning for
  // each. W_1 shares its column with V, which must survive the visit.
  b.domain.removeWell(w.get());
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING),
            (Texts{"Well W is not attached at 1 2", "Well W_1 is not attached at 2 2",
                   "Well W_2 is not attached at 3 2"}));
  EXPECT_EQ(b.attached(), Texts{"2 2 V"});
}

// W_2 stands at column 3 and the narrow block ends at column 2. That is an error, whereas a piece
// whose column exists but does not hold it gets a warning.
TEST(DomainWells, DetachingOutsideTheBlockIsReported) {
  Block wide(5, 5);
  const std::unique_ptr<Well> w = wide.deviated("W");
  Block narrow(3, 5);
  narrow.domain.detachWell(w->getPieces()[1].get());
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Well W_2 is out of the domain!"});
}

// ---------------------------------------------------------------- conditioning statistics

namespace {

// Two vertical wells (bottom 92.75, top 100 absolute: 2.75 and 10 relative to the block's
// 90) at columns (1, 1) and (3, 2), grown under by their columns' deposits.
struct Conditioning : ::testing::Test {
  // Once the wells are attached, the deposits stack up from 90. Column (1, 1) reaches 3, 5.5, 6.5
  // and 10, ending level with the well's top; column (3, 2) reaches 4, 6, 7 and 9, ending 1 below
  // it.
  Conditioning() {
    a = b.vertical("A", 10, 10);
    c = b.vertical("C", 30, 20);
    // A fatal ASSERT returns from the function it is in, which a constructor does not allow, so
    // EXPECT is used here.
    EXPECT_TRUE(b.domain.addWell(a.get()));
    EXPECT_TRUE(b.domain.addWell(c.get()));
    lay(1, 1, {{QX_FACIES_OB, 3}, {QX_FACIES_PB, 2.5}, {QX_FACIES_OB, 1}, {QX_FACIES_CL, 3.5}});
    lay(3, 2, {{QX_FACIES_PB, 4}, {QX_FACIES_MP, 2}, {QX_FACIES_WL, 1}, {QX_FACIES_CL, 2}});
    clearCapturedMessages();
  }
  // The age is raised before each deposit and carries over between calls: the first column gets
  // ages 1 to 4 and the second 5 to 8, so an upper deposit is younger than the one below it.
  void lay(int i, int j, const std::vector<std::pair<int, double>>& deposits) {
    for (const auto& d : deposits)
      b.domain.at(i, j).deposit(d.second, Facies(d.first), ++age, b.massBalance);
  }
  // Declared before the wells so that it is destroyed after them: they were created with pointers
  // to its parameters and tracer.
  Block b{5, 5, 90.0};
  std::unique_ptr<Well> a;
  std::unique_ptr<Well> c;
  std::uint32_t age = 0;
};

// Splits at line ends and keeps trailing blanks and commas, which the expected lines contain. A
// final line end adds no empty entry.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream s(text);
  for (std::string line; std::getline(s, line);) v.push_back(line);
  return v;
}

}  // namespace

TEST_F(Conditioning, StatisticsFileMatchesGoldenFile) {
  // This call puts the total behind the wells, giving 2 + 1 entries, while
  // computeConditioningStatistics below hands the total back separately and leaves two.
  const std::vector<WellStat> stats = b.domain.getConditioningStatistics();
  ASSERT_EQ(stats.size(), 3u);
  EXPECT_EQ(stats[0]._name, "A");
  EXPECT_EQ(stats[1]._name, "C");
  EXPECT_TRUE(stats[2].isTotal());

  WellStat total;
  std::vector<WellStat> perWell;
  ASSERT_TRUE(b.domain.computeConditioningStatistics(total, perWell));
  ASSERT_EQ(perWell.size(), 2u);
  // The total's shares are its summed thicknesses over its lengths.
  const double sandData = stats[0].value(WellStat::kSand, WellStat::kData) *
                              stats[0].value(WellStat::kLength, WellStat::kData) +
                          stats[1].value(WellStat::kSand, WellStat::kData) *
                              stats[1].value(WellStat::kLength, WellStat::kData);
  // The total is weighted by length and is not the mean of the shares: 0.5 over a length of 2 and
  // 0.25 over 6 would give 2.5 / 8 = 0.3125, not 0.375.
  EXPECT_NEAR(total.value(WellStat::kSand, WellStat::kData),
              sandData / total.value(WellStat::kLength, WellStat::kData), 1e-12);

  ScratchFolder scratch;
  const std::string path = scratch.file("conditioning.txt");
  // A file already in place shows that writing replaces the old content.
  writeFile(path, "old");
  ASSERT_TRUE(b.domain.writeConditioningStatistics(path, total, perWell));
  EXPECT_EQ(readFile(path), readFile(dataPath("block/conditioning_statistics.txt")));
  const std::vector<std::string> head = lines(readFile(path));
  ASSERT_GE(head.size(), 7u);
  // A stream with default formatting gives the number the same digits as the file, so the line can
  // be compared as text.
  std::ostringstream sand;
  sand << "Global Well Data Sand Proportion (Net to Gross) , "
       << total.value(WellStat::kSand, WellStat::kData) << " , ";
  EXPECT_EQ(head[1], sand.str());
  // The temporary name next to the target must be gone once the new file is in place.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// With no lengths or thicknesses in the total, the global proportion is written as 0, but a
// matching share has no data to be compared with and is written as N/A.
TEST_F(Conditioning, TotalWithoutSandDataWritesNotAvailable) {
  WellStat total;
  total._name = QX_TOTAL_WELL_STAT;
  ScratchFolder scratch;
  const std::string path = scratch.file("empty.txt");
  ASSERT_TRUE(b.domain.writeConditioningStatistics(path, total, {}));
  const std::vector<std::string> l = lines(readFile(path));
  ASSERT_GE(l.size(), 7u);
  EXPECT_EQ(l[0], "# Statistics on conditioning");
  EXPECT_EQ(l[1], "Global Well Data Sand Proportion (Net to Gross) , 0 , ");
  EXPECT_EQ(l[3], "% Matching at Sand , N/A, ");
  EXPECT_EQ(l[6], "% Matching at Channelized Facies , N/A, ");
}

// An open that fails, or a rename over a folder, answers false and leaves what was there.
TEST_F(Conditioning, FailedWritesKeepTheOldFile) {
  WellStat total;
  std::vector<WellStat> perWell;
  ASSERT_TRUE(b.domain.computeConditioningStatistics(total, perWell));
  ScratchFolder scratch;
  // The first path has no parent folder, so opening fails; the second is itself a folder, so the
  // failure comes at the rename, after the temporary file was written. Both give the same message.
  for (const std::string& path : {scratch.file("missing/folder.txt"), scratch.file("taken")}) {
    SCOPED_TRACE(path);
    // On the second pass the folder already exists, which create_directory answers with false and
    // not with an exception.
    std::filesystem::create_directory(scratch.file("taken"));
    clearCapturedMessages();
    EXPECT_FALSE(b.domain.writeConditioningStatistics(path, total, perWell));
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Unable to open output file for writing!"});
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  }
  EXPECT_TRUE(std::filesystem::is_directory(scratch.file("taken")));
  // A failed write must not create the missing parent folder either.
  EXPECT_FALSE(std::filesystem::exists(scratch.file("missing")));
}

// Without wells the list of statistics is empty and does not hold a lone total. The message is
// compared before that second call, so it belongs to the computation alone.
TEST(DomainWells, NoWellGivesNoStatistics) {
  Block b(3, 2);
  WellStat total;
  std::vector<WellStat> perWell;
  EXPECT_FALSE(b.domain.computeConditioningStatistics(total, perWell));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"No deposits found inside wells to compute statistics"});
  EXPECT_TRUE(perWell.empty());
  EXPECT_TRUE(b.domain.getConditioningStatistics().empty());
}

// ---------------------------------------------------------------- cores

namespace {

// The callback is a plain function with no context argument, so its count lives at file level and
// has to be reset before a run that is measured.
int gProgressCalls = 0;
bool countProgress(int) {
  ++gProgressCalls;
  return true;
}

std::vector<std::string> names(const std::vector<Core>& cores) {
  std::vector<std::string> v;
  for (const Core& c : cores) v.push_back(c.getName());
  return v;
}

}  // namespace

TEST(DomainCores, GridCoresRunIOuterWithBothLimits) {
  Block b(3, 2);
  b.tracer.setProgressCallback(countProgress);
  std::vector<Core> cores(1);
  gProgressCalls = 0;
  // The limits are clipped to the grid: 0 and -5 become 1, and the two INT_MAX become 3 and 2,
  // giving 3 x 2 = 6 cores. The single core already in the vector must not survive.
  ASSERT_TRUE(b.domain.getGridCores(cores, 0, -5, INT_MAX, INT_MAX, QX_UNDEF_REAL, QX_UNDEF_REAL));
  EXPECT_EQ(names(cores), (Texts{"Well_at_1-1", "Well_at_1-2", "Well_at_2-1", "Well_at_2-2",
                                 "Well_at_3-1", "Well_at_3-2"}));
  // Progress is reported once per i, so 3 times and not 6.
  EXPECT_EQ(gProgressCalls, 3);
  ASSERT_TRUE(b.domain.getGridCores(cores, 2, 2, 3, 2, QX_UNDEF_REAL, QX_UNDEF_REAL));
  EXPECT_EQ(names(cores), (Texts{"Well_at_2-2", "Well_at_3-2"}));
  // A first i of 3 beyond a last i of 2 is an empty range: the call succeeds and still clears the
  // cores of the previous one.
  ASSERT_TRUE(b.domain.getGridCores(cores, 3, 1, 2, 2, QX_UNDEF_REAL, QX_UNDEF_REAL));
  EXPECT_TRUE(cores.empty());
}

TEST(DomainCores, CoreAtAColumnIsClipped) {
  Block b(3, 2);
  // at(2, 1) is the column that getCore calls (3, 2). Deposits of 2 and 3 on the reference
  // elevation 30 put the boundary at 32 and the top at 35.
  DepositionSet& c = b.domain.at(2, 1);
  c.deposit(2, Facies(QX_FACIES_OB), 1, b.massBalance);
  c.deposit(3, Facies(QX_FACIES_PB), 2, b.massBalance);
  Core core("C");
  ASSERT_TRUE(b.domain.getCore(3, 2, core, QX_UNDEF_REAL, QX_UNDEF_REAL));
  EXPECT_EQ(core.getNbSamples(), 2);
  EXPECT_DOUBLE_EQ(core.topElevation(), 35);
  EXPECT_DOUBLE_EQ(core.bottomElevation(), 30);
  // The window from 31 to 33 crosses the boundary at 32, so both samples remain, each cut to a
  // thickness of 1.
  ASSERT_TRUE(b.domain.getCore(3, 2, core, 31, 33));
  EXPECT_DOUBLE_EQ(core.topElevation(), 33);
  EXPECT_DOUBLE_EQ(core.bottomElevation(), 31);
  EXPECT_EQ(core.getNbSamples(), 2);

  // The text serves as a snapshot: a refused request must leave the caller's core exactly as it
  // was. Indices 0 and 3 lie just outside the valid ranges 1 to 3 and 1 to 2.
  const std::string before = core.toString();
  clearCapturedMessages();
  EXPECT_FALSE(b.domain.getCore(0, 1, core, QX_UNDEF_REAL, QX_UNDEF_REAL));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Core indices [0;1] out of range [3;2]"});
  EXPECT_EQ(core.toString(), before);
  EXPECT_FALSE(b.domain.getCore(3, 3, core, QX_UNDEF_REAL, QX_UNDEF_REAL));
  EXPECT_EQ(core.toString(), before);
}

// The computation runs twice, without and with the option, so the listing is shown to depend on
// the option alone.
TEST_F(Conditioning, DebugOptionListsTheTotal) {
  WellStat total;
  std::vector<WellStat> perWell;
  ASSERT_TRUE(b.domain.computeConditioningStatistics(total, perWell));
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_LISTING).empty());
  b.tracer.setDebugConditioning(true);
  perWell.clear();
  ASSERT_TRUE(b.domain.computeConditioningStatistics(total, perWell));
  // The text as the receiver gets it: the tracer's one prefix, then the title and the table.
  Texts listing;
  for (const auto& [text, level] : capturedRecords())
    if (level == QX_LEVEL_LISTING) listing.push_back(text);
  // The whole table arrives as one record, not one per line, and total.print() is taken after the
  // second run, whose values the listing shows.
  EXPECT_EQ(listing,
            Texts{"              : Global conditioning statistics\n" + total.print() + "\n"});
}
