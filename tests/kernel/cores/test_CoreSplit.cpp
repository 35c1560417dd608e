#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/cores/Core.h"
#include "kernel/foundations/Tracer.h"
#include "support/MessageCapture.h"
#include "support/TestDomain.h"

using testing_support::capturedTexts;
using testing_support::captureMessage;
using testing_support::clearCapturedMessages;

namespace {

std::string warning(const std::string& text) {
  return "#  WARNING  # : " + text + "\n";
}

struct Bottom {
  int facies;
  double x, y, z;
  QX_int age;
  std::string name;
};

struct PieceSample {
  std::string name;
  int facies;
  double height;
  QX_int age;
};

struct Piece {
  double x, y, top;
  std::vector<PieceSample> samples;
};

struct Grid {
  double lag;
  int nx, ny;
  double locationX, locationY;
};

TestDomain makeDomain(const Grid& g) {
  TestDomain d(g.lag, g.lag, g.nx, g.ny);
  d.setLocation(g.locationX, g.locationY, 0.0);
  return d;
}

Core makeWell(Tracer* tracer, double x, double y, double z, const std::vector<Bottom>& path) {
  Core well("W", tracer);
  well.setLocation(Point2D(x, y));
  well.setTopElevation(z);
  for (const Bottom& b : path)
    EXPECT_TRUE(well.addSampleAtPoint(b.facies, b.x, b.y, b.z, b.age, 5, b.name, 1.5, "raw"));
  return well;
}

struct TracedSplit : ::testing::Test {
  void SetUp() override {
    clearCapturedMessages();
    tracer.setMessageCallback(captureMessage);
  }
  Tracer tracer;
};

// Elevation at which the corner-sliver path leaves its first column: 141 steps of 1 cm
// along a sample of horizontal length 1.002 * sqrt(2) falling 10 m.
const double kSliverExit = 100.0 - 10.0 * 1.41 / (1.002 * std::sqrt(2.0));

// A sample crossing two boundaries: the walk resumes 1 cm past the first exit at the exit's
// elevation, so the 17 m left fall 17.01 m and the second column gets 9.99 m of that walk.
const double kSecondCrossing = 17.01 * 9.99 / 17.0;

struct SplitCase {
  std::string title;
  Grid grid;
  double headX, headY, headZ;
  std::vector<Bottom> path;
  std::vector<Piece> pieces;
  std::vector<std::string> warnings;
};

}  // namespace

// Each case follows a path across a 10 m (or 5 m) grid; the pieces are listed in the order
// the path first reaches their columns, each located at its node.
TEST_F(TracedSplit, PathsSplitIntoPiecesPerColumn) {
  const Grid plain{10, 5, 5, 0, 0};
  const Grid located{10, 5, 5, 1000, 2000};
  const std::vector<SplitCase> cases = {
      {"vertical well, at the nearest node",
       plain,
       11,
       12,
       100,
       {{1, 11, 12, 98, 3, "CL"}, {8, 11, 12, 95, 4, "OB"}, {2, 11, 12, 90, 5, "PB"}},
       {{10, 10, 100, {{"CL", 1, 2, 3}, {"OB", 8, 3, 4}, {"PB", 2, 5, 5}}}},
       {}},
      {"head 0.4 cell beyond the last node",
       plain,
       44,
       -4,
       10,
       {{1, 44, -4, 5, 0, "CL"}},
       {{40, 0, 10, {{"CL", 1, 5, 0}}}},
       {}},
      {"deviated well crossing three columns",
       located,
       1002.004,
       2000,
       100,
       {{1, 1012.004, 2000, 90, 7, "CL"}, {8, 1022.004, 2000, 80, 9, "OB"}},
       {{1000, 2000, 100, {{"CL", 1, 2.99, 7}}},
        {1010, 2000, 97.01, {{"CL", 1, 7.01, 7}, {"OB", 8, 2.99, 9}}},
        {1020, 2000, 87.01, {{"OB", 8, 7.01, 9}}}},
       {}},
      {"path leaving a column and coming back lower down",
       located,
       1002.004,
       2000,
       100,
       {{1, 1008.004, 2000, 94, 7, "CL"}, {8, 1002.004, 2000, 88, 9, "OB"}},
       {{1000, 2000, 100, {{"CL", 1, 2.99, 7}, {"UDF", 0, 6.01, 7}, {"OB", 8, 3, 9}}},
        {1010, 2000, 97.01, {{"CL", 1, 3.01, 7}, {"OB", 8, 3, 9}}}},
       {}},
      {"second visit overlapping the first is dropped",
       located,
       1002.004,
       2000,
       100,
       {{1, 1008.004, 2000, 94, 7, "CL"}, {8, 1002.004, 2000, 99, 9, "OB"}},
       {{1000, 2000, 100, {{"CL", 1, 2.99, 7}}},
        // The rising part is re-sorted under the falling one by the consistency pass.
        {1010, 2000, 97.01, {{"CL", 1, 0.51, 7}, {"OB", 8, 2.5, 9}}}},
       {"Core #2 of well W overlaps around 97.01 at cell 1000 2000. Core ignored"}},
      {"bottom in a corner sliver of a column",
       plain,
       4,
       6.004,
       100,
       {{1, 5.002, 5.002, 90, 2, "CL"}},
       {{0, 10, 100, {{"CL", 1, 100 - kSliverExit, 2}}},
        {10, 10, kSliverExit, {{"CL", 1, kSliverExit - 90, 2}}}},
       {}},
      {"nodes 5 m apart at northing 6,500,000 stay two pieces",
       {5, 4, 4, 400000, 6500000},
       400000.2,
       6500001.004,
       100,
       {{1, 400000.2, 6500004.004, 97, 7, "CL"}, {8, 400000.2, 6500001.004, 94, 9, "OB"}},
       {{400000, 6500000, 100, {{"CL", 1, 1.49, 7}, {"UDF", 0, 3.01, 7}, {"OB", 8, 1.5, 9}}},
        {400000, 6500005, 98.51, {{"CL", 1, 1.51, 7}, {"OB", 8, 1.5, 9}}}},
       {}},
      {"path leaving the grid sideways",
       {10, 2, 5, 0, 0},
       2.004,
       0,
       100,
       {{1, 22.004, 0, 80, 7, "CL"}},
       {{0, 0, 100, {{"CL", 1, 2.99, 7}}}, {10, 0, 97.01, {{"CL", 1, kSecondCrossing, 7}}}},
       {"Top of core #1 of well W is not inside the grid. Core ignored"}},
  };

  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.title);
    clearCapturedMessages();
    const TestDomain domain = makeDomain(c.grid);
    Core well = makeWell(&tracer, c.headX, c.headY, c.headZ, c.path);
    const std::string before = well.toString();

    const std::vector<Core> pieces = well.splitByColumns(&domain);

    EXPECT_EQ(well.toString(), before);
    EXPECT_EQ(well.getLastError(), "");
    std::vector<std::string> expectedWarnings;
    for (const std::string& w : c.warnings) expectedWarnings.push_back(warning(w));
    EXPECT_EQ(capturedTexts(), expectedWarnings);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (std::size_t p = 0; p < pieces.size(); ++p) {
      SCOPED_TRACE("piece " + std::to_string(p));
      const Core& got = pieces[p];
      const Piece& want = c.pieces[p];
      EXPECT_EQ(got.getName(), "W");
      EXPECT_EQ(got.getTracer(), nullptr);
      EXPECT_TRUE(got.isVertical());
      EXPECT_NEAR(got.location().get_abscissa(), want.x, 1e-6);
      EXPECT_NEAR(got.location().get_ordinate(), want.y, 1e-6);
      EXPECT_NEAR(got.topElevation(), want.top, 1e-6);
      ASSERT_EQ(got.getNbSamples(), static_cast<int>(want.samples.size()));
      double z = got.topElevation();
      for (int k = 0; k < got.getNbSamples(); ++k) {
        const CoreSample& s = got.getSample(k);
        const PieceSample& w = want.samples[static_cast<std::size_t>(k)];
        EXPECT_EQ(s.getName(), w.name) << "sample " << k;
        EXPECT_EQ(s.getFacies(), w.facies) << "sample " << k;
        EXPECT_NEAR(s.getHeight(), w.height, 1e-6) << "sample " << k;
        EXPECT_EQ(s.getAge(), w.age) << "sample " << k;
        // Contiguous from the top, every sample at the node.
        EXPECT_NEAR(s.getBottomElevation(), z - w.height, 1e-6) << "sample " << k;
        EXPECT_EQ(s.getBottomLocation(), got.location()) << "sample " << k;
        z = s.getBottomElevation();
        if (w.facies == 0) {
          EXPECT_EQ(s.getGrainClass(), 0);
          EXPECT_EQ(s.getValue(), 0.0);
          EXPECT_EQ(s.getRawAttribute(), "");
        } else {
          EXPECT_EQ(s.getGrainClass(), 5);
          EXPECT_EQ(s.getValue(), 1.5);
          EXPECT_EQ(s.getRawAttribute(), "raw");
        }
      }
    }
  }
}

// The node text of the two pieces above is the same: only the indices tell them apart.
TEST(CoreSplit, PieceTextsOfCloseNodesCoincide) {
  Core a("W"), b("W");
  a.setLocation(Point2D(400000, 6500000));
  b.setLocation(Point2D(400000, 6500005));
  EXPECT_EQ(a.locationString(), b.locationString());
}

TEST_F(TracedSplit, RefusedSplitsLeaveAnEmptyResultAndTheReason) {
  const TestDomain domain(10, 10, 5, 5);
  struct HeadCase {
    double x, y;
    bool inside;
  };
  for (const HeadCase& h :
       {HeadCase{44, 0, true}, HeadCase{46, 0, false}, HeadCase{-4, 0, true},
        HeadCase{-6, 0, false}, HeadCase{20, 45.5, false}, HeadCase{20, 44.9, true}}) {
    SCOPED_TRACE(std::to_string(h.x) + " " + std::to_string(h.y));
    Core well = makeWell(&tracer, h.x, h.y, 10, {{1, h.x, h.y, 5, 0, "CL"}});
    const std::vector<Core> pieces = well.splitByColumns(&domain);
    EXPECT_EQ(pieces.size(), h.inside ? 1u : 0u);
    EXPECT_EQ(well.getLastError(),
              h.inside ? "" : "Head of well W not inside the grid. Well split aborted.");
  }

  // A sample whose facies a piece cannot hold stops the split with the piece's reason.
  Core well = makeWell(&tracer, 11, 11, 10, {{1, 11, 11, 8, 0, "CL"}, {2, 11, 11, 5, 0, "PB"}});
  well.getSample(1).setFacies(14);
  EXPECT_TRUE(well.splitByColumns(&domain).empty());
  EXPECT_EQ(well.getLastError(), "Invalid facies for sample #1 (unknown facies identifier: 14)");
  EXPECT_TRUE(capturedTexts().empty());
}

TEST_F(TracedSplit, WellWithoutSamplesGivesNoPiece) {
  const TestDomain domain(10, 10, 5, 5);
  Core well = makeWell(&tracer, 11, 11, 10, {});
  EXPECT_TRUE(well.splitByColumns(&domain).empty());
  EXPECT_EQ(well.getLastError(), "");
  EXPECT_EQ(capturedTexts(),
            std::vector<std::string>{warning("Core #0 of well W is empty. Core ignored")});

  // Without a tracer the piece is dropped silently.
  clearCapturedMessages();
  Core quiet("Q", nullptr);
  EXPECT_TRUE(quiet.splitByColumns(&domain).empty());
  EXPECT_TRUE(capturedTexts().empty());
}

// A path the stepping cannot follow (a bottom without a position) fails instead of looping.
TEST_F(TracedSplit, PathWithoutPositionFailsWithTheSplitMessage) {
  const TestDomain domain(10, 10, 5, 5);
  for (double bad : {std::nan(""), HUGE_VAL}) {
    Core well = makeWell(&tracer, 11, 11, 10, {{1, bad, 11, 5, 0, "CL"}});
    EXPECT_TRUE(well.splitByColumns(&domain).empty());
    EXPECT_EQ(well.getLastError(),
              "Path of well W cannot be followed across the grid. Well split aborted.");
  }
}

// Filing pieces by hand: joins above and below, the gap rule, and the three refusals.
TEST_F(TracedSplit, AddPieceJoinsVisitsAndRefusesPiecesOutside) {
  const TestDomain domain(10, 10, 3, 3);
  Core well("W", &tracer);
  std::vector<Core> result;

  auto piece = [](double x, double y, double top) {
    Core p("W");
    p.setLocation(Point2D(x, y));
    p.setTopElevation(top);
    return p;
  };

  Core first = piece(10, 0, 50);
  ASSERT_TRUE(first.addSampleWithThickness(1, 45, 5, 6, 0, "CL"));
  EXPECT_TRUE(well.addPiece(first, result, &domain, 1));
  ASSERT_EQ(result.size(), 1u);

  // Above, 5 mm apart: no filler, the lower core's first sample reaches up to it.
  Core above = piece(10, 0, 60);
  ASSERT_TRUE(above.addSampleWithThickness(8, 50.005, 9.995, 4, 0, "OB"));
  EXPECT_TRUE(well.addPiece(above, result, &domain, 2));
  // Below, 5 m apart: an undefined filler carrying the age of the sample above it.
  Core below = piece(10, 0, 40);
  ASSERT_TRUE(below.addSampleWithThickness(2, 38, 2, 8, 0, "PB"));
  EXPECT_TRUE(well.addPiece(below, result, &domain, 3));

  ASSERT_EQ(result.size(), 1u);
  const Core& j = result[0];
  EXPECT_EQ(j.topElevation(), 60);
  ASSERT_EQ(j.getNbSamples(), 4);
  const std::vector<std::string> names = {"OB", "CL", "UDF", "PB"};
  const std::vector<double> heights = {9.995, 5.005, 5, 2};
  const std::vector<QX_int> ages = {4, 6, 6, 8};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(j.getSample(k).getName(), names[static_cast<std::size_t>(k)]);
    EXPECT_NEAR(j.getSample(k).getHeight(), heights[static_cast<std::size_t>(k)], 1e-9);
    EXPECT_EQ(j.getSample(k).getAge(), ages[static_cast<std::size_t>(k)]);
  }
  EXPECT_TRUE(capturedTexts().empty());

  EXPECT_FALSE(well.addPiece(piece(0, 0, 10), result, &domain, 4));
  Core outside = piece(30, 0, 10);
  ASSERT_TRUE(outside.addSampleWithThickness(1, 5, 5, 0, 0, "CL"));
  EXPECT_FALSE(well.addPiece(outside, result, &domain, 5));
  Core leaving = piece(0, 0, 10);
  ASSERT_TRUE(leaving.addSampleAtPoint(1, 30, 0, 5, 0, 0, "CL"));
  EXPECT_FALSE(well.addPiece(leaving, result, &domain, 6));
  EXPECT_EQ(capturedTexts(),
            (std::vector<std::string>{
                warning("Core #4 of well W is empty. Core ignored"),
                warning("Top of core #5 of well W is not inside the grid. Core ignored"),
                warning("Bottom of core #6 of well W is not inside the grid. Core ignored"),
            }));
  EXPECT_EQ(result.size(), 1u);

  // A new column is appended after the others.
  Core other = piece(20, 10, 10);
  ASSERT_TRUE(other.addSampleWithThickness(1, 5, 5, 0, 0, "CL"));
  EXPECT_TRUE(well.addPiece(other, result, &domain, 7));
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[1].location(), Point2D(20, 10));
}

// A sample bottom far outside the grid (a typing slip): the walk ends where the path leaves
// the grid for good, with the pieces inside the grid that the bounded walk gives.
TEST_F(TracedSplit, BottomFarOutsideTheGridEndsTheWalkAtTheGrid) {
  const TestDomain domain(10, 10, 6, 4);
  for (const double far : {1e7, 1e12}) {
    SCOPED_TRACE(far);
    // Down 10 m in column (0, 1), then along y = 13 towards x = far, falling to 0 there.
    Core well =
        makeWell(&tracer, 2, 13, 100, {{2, 2, 13, 90, 1, "down"}, {8, far, 13, 0, 2, "out"}});
    clearCapturedMessages();
    const std::vector<Core> pieces = well.splitByColumns(&domain);
    // Where the path crosses x, on the way out.
    auto at = [far](double x) { return 90 - 90 * (x - 2) / (far - 2); };
    ASSERT_EQ(pieces.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      const Core& p = pieces[static_cast<std::size_t>(i)];
      EXPECT_EQ(p.location(), domain.cellToWorld(i, 1));
      EXPECT_NEAR(p.topElevation(), i == 0 ? 100 : at(10 * i - 5), 1e-6);
      ASSERT_EQ(p.getNbSamples(), i == 0 ? 2 : 1);
      EXPECT_EQ(p.getSamples().back().getName(), "out");
      EXPECT_NEAR(p.bottomElevation(), at(10 * i + 5), 1e-6);
    }
    // Beyond the grid, the pieces of the columns next to it are dropped, not one per column
    // out to the bottom.
    const std::vector<std::string> messages = capturedTexts();
    EXPECT_GE(messages.size(), 1u);
    EXPECT_LE(messages.size(), 3u);
    for (const std::string& m : messages)
      EXPECT_EQ(m, warning("Top of core #2 of well W is not inside the grid. Core ignored"));
  }
}
