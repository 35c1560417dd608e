/*
 * Checks the operations that cut, merge and measure the samples of a core along its depth. Most
 * cases are rows of one table: each builds a vertical core, runs a stored callable on it, then
 * compares either the returned measure or the changed samples, with NaN telling the two kinds
 * apart. The separate tests cover what the table cannot express, namely names and values after a
 * merge, deviated holes where points and lengths must follow the path, and sands with no thickness
 * to share by.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/cores/Core.h"

namespace {

// As a clip limit this leaves that end of the core uncut. The same number is also what
// minRunThickness answers when no sample belongs to the group.
constexpr double kOpen = 1e30;

struct In {
  int facies;
  double bottom;
  std::string name = "";  // the family's abbreviation when empty
};

struct Out {
  int facies;
  double bottom;
  double height;
};

std::string abbreviation(int facies) {
  return FaciesRegistry::instance()
      .getFamilyInfo(static_cast<std::uint8_t>(facies))
      .getAbbreviation();
}

// A vertical core at (0, 0), samples from the top down.
Core verticalCore(double top, const std::vector<In>& samples) {
  Core core("C");
  // Samples carry bottoms, not heights, so the top has to be known to size the first one: top 20
  // and bottom 15 give 5 m.
  core.setTopElevation(top);
  for (const In& s : samples)
    EXPECT_TRUE(
        core.addSample(s.facies, s.bottom, 0, 0, s.name.empty() ? abbreviation(s.facies) : s.name));
  return core;
}

struct IntervalCase {
  std::string title;
  double top;
  std::vector<In> samples;
  // Runs the operation; a measure answers its value, a change answers NaN.
  std::function<double(Core&)> run;
  // This field selects the checks. With a number the core is not inspected afterwards; with NaN
  // the fields below are compared, and their defaults let measure rows stop here.
  double value;               // expected measure (NaN for a change)
  double expectedTop = 0;     // for a change
  std::vector<Out> out = {};  // for a change
};

// NaN does not compare equal even to itself, so rows are sorted out with std::isnan and not with
// ==.
const double kChange = std::nan("");

}  // namespace

TEST(CoreIntervals, OperationsOnVerticalCores) {
  const std::vector<In> three = {{8, 15}, {1, 10}, {11, 0}};  // [20,15] [15,10] [10,0]
  const std::vector<Out> threeOut = {{8, 15, 5}, {1, 10, 5}, {11, 0, 10}};
  // The bottom limit comes first, then the top. The inner lambda captures by value because it is
  // stored in the table and runs after this call has returned.
  auto clip = [](double b, double t) {
    return [b, t](Core& c) {
      c.clipToInterval(b, t);
      return kChange;
    };
  };
  // Modes 0 and 1 join neighbours on the same side of the sand or channelized split, and undefined
  // goes with the non-members: in the sand row, 0 down to 5 and 11 down to 3 become one 3 m sample
  // of facies 11. Mode 2 needs equal facies and equal names, so the sample named "X" stays apart.
  auto merge = [](int mode) {
    return [mode](Core& c) {
      c.mergeSimilarSamples(mode);
      return kChange;
    };
  };
  // A break between two sands is shared in proportion to their heights, and adjacent non-sand or
  // undefined samples count as one break. In the last row, closing the first break makes facies 3
  // 2.25 m high. The next break is 0.5 + 0.25 = 0.75 m, and 2.25 / (2.25 + 1.75) of it, 0.421875
  // m, goes up, giving 2.671875. The heights already grown are therefore the weights for the next
  // break.
  auto breaks = [](double limit) {
    return [limit](Core& c) {
      c.removeThinBreaks(limit);
      return kChange;
    };
  };
  // A run is made of equal facies, while the mode decides which facies count. Facies 1 down to 8
  // and again to 6.5 form one run of 3.5 m from top 10. Mode 2 also counts undefined samples, and
  // an unknown mode answers 0.
  auto maxRun = [](int mode) { return [mode](Core& c) { return c.maxRunThickness(mode); }; };
  // Adjacent sands of different facies are separate runs: 2 m of facies 1 over 1 m of facies 2
  // gives 1, not 3. A core without samples answers 0, unlike one that has samples but no sand.
  auto minRun = [](int mode) { return [mode](Core& c) { return c.minRunThickness(mode); }; };
  // Limits are bottom, then top, and samples crossing a limit count for the part inside. With
  // limits 5 and 10, the sample from 12 to 8 gives 2 and the one from 8 to 2 gives 3, so 5 in
  // total. Undefined samples are left out here, although a merge groups them with non-sand.
  auto nonSand = [](double a, double b) {
    return [a, b](Core& c) { return c.nonSandThickness(a, b); };
  };

  // The clip rows pin the 1 cm limit. A top at 15.005 leaves 5 mm of the first sample, which is
  // dropped and its height given to the next, 5.005 m; at 15.02 the 2 cm remainder is kept. When
  // nothing thick enough remains the core is empty, yet its top still moves to the requested
  // level.
  const std::vector<IntervalCase> cases = {
      {"clip, both ends open", 20, three, clip(kOpen, kOpen), kChange, 20, threeOut},
      {"clip above the core", 20, three, clip(25, kOpen), kChange, 20, threeOut},
      {"clip below the core", 20, three, clip(kOpen, -5), kChange, 20, threeOut},
      {"clip, top only", 20, three, clip(kOpen, 12), kChange, 12, {{1, 10, 2}, {11, 0, 10}}},
      {"clip, bottom only",
       20,
       three,
       clip(5, kOpen),
       kChange,
       20,
       {{8, 15, 5}, {1, 10, 5}, {11, 5, 5}}},
      {"clip to an interval", 20, three, clip(5, 12), kChange, 12, {{1, 10, 2}, {11, 5, 5}}},
      {"clip thinner than 1 cm", 20, {{1, 0}}, clip(10, 10.005), kChange, 10.005, {}},
      {"clip 1 cm thick", 20, {{1, 0}}, clip(0.25, 0.26), kChange, 0.26, {{1, 0.25, 0.01}}},
      {"top 5 mm above a sample bottom: the next sample grows",
       20,
       three,
       clip(kOpen, 15.005),
       kChange,
       15.005,
       {{1, 10, 5.005}, {11, 0, 10}}},
      {"top 2 cm above a sample bottom: the sample stays",
       20,
       three,
       clip(kOpen, 15.02),
       kChange,
       15.02,
       {{8, 15, 0.02}, {1, 10, 5}, {11, 0, 10}}},
      {"top 5 mm above the core bottom: empty", 20, three, clip(kOpen, 0.005), kChange, 0.005, {}},

      {"merge by sand",
       10,
       {{1, 9}, {2, 7}, {8, 6}, {0, 5}, {11, 3}, {1, 0}},
       merge(0),
       kChange,
       10,
       {{2, 7, 3}, {8, 6, 1}, {11, 3, 3}, {1, 0, 3}}},
      {"merge by channelized",
       10,
       {{1, 9}, {9, 7}, {8, 6}, {4, 4}, {1, 0}},
       merge(1),
       kChange,
       10,
       {{9, 7, 3}, {4, 4, 3}, {1, 0, 4}}},
      {"merge equal facies and names only",
       10,
       {{1, 9}, {2, 8}, {2, 7}, {2, 5, "X"}, {8, 4}, {0, 3}, {0, 0}},
       merge(2),
       kChange,
       10,
       {{1, 9, 1}, {2, 7, 2}, {2, 5, 2}, {8, 4, 1}, {0, 0, 4}}},

      {"thin break shared 2:1",
       6.5,
       {{1, 2.5}, {8, 2}, {2, 0}},
       breaks(1),
       kChange,
       6.5,
       {{1, 2 + 1.0 / 6, 4 + 1.0 / 3}, {2, 0, 2 + 1.0 / 6}}},
      {"break of 1.5 m stays",
       7.5,
       {{1, 3.5}, {8, 2}, {2, 0}},
       breaks(1),
       kChange,
       7.5,
       {{1, 3.5, 4}, {8, 2, 1.5}, {2, 0, 2}}},
      {"non-sand ends stay, successive breaks close",
       10,
       {{8, 9}, {1, 7}, {0, 6.5}, {3, 4.5}, {11, 4}, {12, 3.75}, {4, 2}, {8, 0}},
       breaks(1),
       kChange,
       10,
       {{8, 9, 1}, {1, 6.75, 2.25}, {3, 4.078125, 2.671875}, {4, 2, 2.078125}, {8, 0, 2}}},

      {"max sand run, final shale not counted", 13, {{1, 10}, {8, 0}}, maxRun(0), 3},
      {"max sand run over equal facies",
       10,
       {{1, 8}, {1, 6.5}, {8, 5.5}, {2, 2.5}},
       maxRun(0),
       3.5},
      {"max channelized run", 10, {{4, 5}, {1, 4}}, maxRun(1), 1},
      {"max run, every facies", 10, {{1, 9}, {0, 2}, {8, 0}}, maxRun(2), 7},
      {"max run, unknown mode", 10, {{1, 9}}, maxRun(5), 0},
      {"max run, no sample", 10, {}, maxRun(0), 0},
      {"min sand run", 10, {{1, 8}, {2, 7}, {8, 0}}, minRun(0), 1},
      {"min sand run without sand", 10, {{8, 5}, {11, 0}}, minRun(0), 1e30},
      {"min run, no sample", 10, {}, minRun(0), 0},

      {"non-sand inside the interval", 12, {{8, 8}, {2, 2}}, nonSand(0, 10), 2},
      {"non-sand across both limits", 12, {{8, 8}, {11, 2}}, nonSand(5, 10), 5},
      {"undefined is not non-sand", 12, {{0, 8}, {11, 2}}, nonSand(0, 10), 6},
      {"non-sand, no sample", 12, {}, nonSand(0, 10), 0},
  };

  for (const IntervalCase& c : cases) {
    SCOPED_TRACE(c.title);
    Core core = verticalCore(c.top, c.samples);
    const double v = c.run(core);
    if (!std::isnan(c.value)) {
      EXPECT_DOUBLE_EQ(v, c.value);
      continue;
    }
    EXPECT_NEAR(core.topElevation(), c.expectedTop, 1e-9);
    // The count must match before the loop, since the sample index is also used on the expected
    // list.
    ASSERT_EQ(core.getNbSamples(), static_cast<int>(c.out.size()));
    for (int k = 0; k < core.getNbSamples(); ++k) {
      const CoreSample& s = core.getSample(k);
      const Out& o = c.out[static_cast<std::size_t>(k)];
      EXPECT_EQ(s.getFacies(), o.facies) << "sample " << k;
      EXPECT_NEAR(s.getBottomElevation(), o.bottom, 1e-9) << "sample " << k;
      EXPECT_NEAR(s.getHeight(), o.height, 1e-9) << "sample " << k;
      // Vertical samples at least 1 cm high keep length = height through every change.
      EXPECT_NEAR(s.getLength(), std::max(o.height, 0.01), 1e-9) << "sample " << k;
    }
  }
}

// A merged sample keeps the lower sample's name, value and bottom and spans up to the top.
TEST(CoreIntervals, MergeKeepsTheLowerSampleMembers) {
  Core core = verticalCore(10, {{1, 9, "upper"}, {2, 5, "lower"}});
  // The helper sets no value, so it is given here to the lower sample alone, which shows which of
  // the two survives the merge.
  core.getSample(1).setValue(3.5);
  core.mergeSimilarSamples(0);
  ASSERT_EQ(core.getNbSamples(), 1);
  EXPECT_EQ(core.getSample(0).getName(), "lower");
  EXPECT_EQ(core.getSample(0).getValue(), 3.5);
  EXPECT_EQ(core.getSample(0).getBottomElevation(), 5);
  EXPECT_DOUBLE_EQ(core.getSample(0).getHeight(), 5);
}

// The cut points of a deviated core lie on the hole.
TEST(CoreIntervals, ClipOnDeviatedCoreFollowsTheHole) {
  Core core("D");
  core.setTopElevation(20);
  ASSERT_TRUE(core.addSampleAtPoint(1, 10, 0, 10, 0, 0, "CL"));  // from (0, 0, 20)
  ASSERT_TRUE(core.addSampleAtPoint(8, 10, 20, 0, 0, 0, "OB"));

  // Both cuts fall halfway down a sample. The first runs from (0, 0, 20) to (10, 0, 10), so level
  // 15 lies at (5, 0) and half of sqrt(200), which is sqrt(50), remains. The second runs to (10,
  // 20, 0), so level 5 lies at (10, 10) with sqrt(125) left.
  core.clipToInterval(5, 15);
  EXPECT_EQ(core.topElevation(), 15);
  EXPECT_NEAR(core.location().get_abscissa(), 5, 1e-9);
  EXPECT_NEAR(core.location().get_ordinate(), 0, 1e-9);
  ASSERT_EQ(core.getNbSamples(), 2);
  const CoreSample& a = core.getSample(0);
  EXPECT_NEAR(a.getHeight(), 5, 1e-9);
  EXPECT_NEAR(a.getLength(), std::sqrt(50.0), 1e-9);
  const CoreSample& b = core.getSample(1);
  EXPECT_EQ(b.getBottomElevation(), 5);
  EXPECT_NEAR(b.getBottomLocation().get_abscissa(), 10, 1e-9);
  EXPECT_NEAR(b.getBottomLocation().get_ordinate(), 10, 1e-9);
  EXPECT_NEAR(b.getHeight(), 5, 1e-9);
  EXPECT_NEAR(b.getLength(), std::sqrt(125.0), 1e-9);
}

// A break's bottom point pulls the upper sand's bottom along the hole by the height share.
TEST(CoreIntervals, ThinBreakMovesTheUpperBottomAlongTheHole) {
  Core core("D");
  core.setTopElevation(10);
  ASSERT_TRUE(core.addSampleAtPoint(1, 0, 0, 4, 0, 0, "CL"));   // 6 high
  ASSERT_TRUE(core.addSampleAtPoint(8, 3, 0, 1, 0, 0, "OB"));   // 3 high, 3 across
  ASSERT_TRUE(core.addSampleAtPoint(2, 3, 0, -2, 0, 0, "PB"));  // 3 high
  // The limit 5 exceeds the 3 m break, so it is closed. Heights 6 and 3 give the upper sand 2 m of
  // it, and its bottom moves two thirds of the way along the break, from x = 0 to x = 2.
  core.removeThinBreaks(5);
  ASSERT_EQ(core.getNbSamples(), 2);
  const CoreSample& s1 = core.getSample(0);
  EXPECT_NEAR(s1.getHeight(), 8, 1e-9);  // 6 + 2/3 of 3
  EXPECT_NEAR(s1.getBottomElevation(), 2, 1e-9);
  EXPECT_NEAR(s1.getBottomLocation().get_abscissa(), 2, 1e-9);
  EXPECT_NEAR(core.getSample(1).getHeight(), 4, 1e-9);
  // Closing a break redistributes length without losing any, so the two sands together still
  // measure the whole path, including the slanted sqrt(18).
  EXPECT_NEAR(s1.getLength() + core.getSample(1).getLength(), 6 + std::sqrt(18.0) + 3, 1e-9);
}

// Sand samples without length or height around a break: half of the break to each.
TEST(CoreIntervals, ThinBreakBetweenEmptySandsIsSharedEqually) {
  Core core = verticalCore(10, {{1, 10}, {8, 9.5}, {2, 9.5}});
  // Indices 0 and 2 are the sands around the break. Their heights are already 0; with length 0 as
  // well there is no weight to share by, and a plain proportion would divide zero by zero.
  for (int k : {0, 2}) core.getSample(k).setLength(0);
  core.removeThinBreaks(1);
  ASSERT_EQ(core.getNbSamples(), 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_DOUBLE_EQ(core.getSample(k).getLength(), 0.25);
    EXPECT_DOUBLE_EQ(core.getSample(k).getHeight(), 0.25);
  }
  EXPECT_DOUBLE_EQ(core.getSample(0).getBottomElevation(), 9.75);
}
