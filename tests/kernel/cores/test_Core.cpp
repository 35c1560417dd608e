/*
 * Checks cores, which are lists of samples from the top down, each with a bottom elevation, a
 * height measured vertically and a length measured along the hole. The append methods refuse an
 * unknown facies; they take what they are not given from the previous sample's bottom, or from the
 * head for the first one, so location and top elevation are set before appending. checkConsistency
 * then rebuilds a list with overlaps or gaps into a contiguous column, and trimUndefinedEnds
 * strips facies 0 from both ends. The remaining tests cover the text form, copying, clearing and
 * the default sample.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/cores/Core.h"
#include "kernel/foundations/Tracer.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Bottom elevation and height of a sample as the test lists it.
struct Extent {
  // The top is not stored; it is bottom plus height.
  double bottom;
  double height;
};

// Height and length are both listed because the consistency pass has to adjust the two together
// when it moves an end of a sample.
struct Expected {
  std::string name;
  double bottom;
  double height;
  double length;
};

}  // namespace

// A core works without a tracer. With no samples its bottom equals its top, it counts as
// consistent, and trimming has nothing to move.
TEST(Core, EmptyCore) {
  Core core("W1", nullptr);
  core.setTopElevation(12.5);
  core.setLocation(Point2D(3, 4));
  EXPECT_EQ(core.getNbSamples(), 0);
  EXPECT_DOUBLE_EQ(core.bottomElevation(), 12.5);
  EXPECT_TRUE(core.checkConsistency());
  core.trimUndefinedEnds();
  EXPECT_DOUBLE_EQ(core.topElevation(), 12.5);
  EXPECT_EQ(core.toString(), "  Core at X,Y,Z = [3,4,12.5] :\n");
  EXPECT_EQ(core.locationString(), "3 4");
  const Point3D top = core.topPoint();
  EXPECT_EQ(top.get_abscissa(), 3);
  EXPECT_EQ(top.get_ordinate(), 4);
  EXPECT_EQ(top.get_elevation(), 12.5);
  EXPECT_TRUE(core.isVertical());
  EXPECT_TRUE(core.hasStandardFacies());
  EXPECT_EQ(core.getLastError(), "");
  // Asking for a sample that does not exist fails a check, whose text is caught here, and does not
  // return a default sample.
  EXPECT_NE(checkFailure([&] { core.getSample(0); }).find("failed at ["), std::string::npos);
}

// Each append refuses a facies outside 0..13 and leaves the core as it was.
TEST(Core, AppendRefusesUnknownFacies) {
  using Append = bool (*)(Core&, int);
  // Lambdas without captures convert to plain function pointers, so the three appends share one
  // signature and differ only in the arguments they fix.
  const std::vector<std::pair<const char*, Append>> appends = {
      {"atPoint", [](Core& c, int f) { return c.addSampleAtPoint(f, 5, 5, 1, 0, 0, "x"); }},
      {"withThickness",
       [](Core& c, int f) { return c.addSampleWithThickness(f, 1, 2, 0, 0, "x"); }},
      {"plain", [](Core& c, int f) { return c.addSample(f, 1, 0, 0, "x"); }},
  };
  // 14 is the first value past the range. The others show that the identifier is checked and
  // reported as the int that was given, not after narrowing to a byte.
  const std::vector<std::pair<int, std::string>> refused = {
      {14, "14"}, {255, "255"}, {-1, "-1"}, {1000, "1000"}};
  for (const auto& a : appends) {
    SCOPED_TRACE(a.first);
    for (const auto& f : refused) {
      SCOPED_TRACE(f.second);
      Core empty("W", nullptr);
      EXPECT_FALSE(a.second(empty, f.first));
      EXPECT_EQ(empty.getLastError(),
                "Invalid facies for sample #0 (unknown facies identifier: " + f.second + ")");
      EXPECT_EQ(empty.getNbSamples(), 0);
      // The point append aims at (5, 5), away from the head at (0, 0). A refusal that came after
      // the geometry was updated would already have marked the core as deviated.
      EXPECT_TRUE(empty.isVertical());
      EXPECT_EQ(empty.locationString(), "0 0");
    }
    // With one sample in the core the refusal names sample #1.
    Core one("W", nullptr);
    ASSERT_TRUE(one.addSample(1, -1, 0, 0, "CL"));
    EXPECT_FALSE(a.second(one, 14));
    EXPECT_EQ(one.getLastError(), "Invalid facies for sample #1 (unknown facies identifier: 14)");
    EXPECT_EQ(one.getNbSamples(), 1);
    EXPECT_TRUE(one.isVertical());
    // Both ends of the identifier range go in.
    EXPECT_TRUE(a.second(one, 0));
    // Accepting 13 here and refusing 14 above fixes the upper limit exactly.
    EXPECT_TRUE(a.second(one, 13));
    EXPECT_EQ(one.getNbSamples(), 3);
  }
}

TEST(Core, AddSampleAtPointMeasuresAlongTheHole) {
  Core core("W", nullptr);
  // The first sample is measured from this head and top: its bottom at 97 below the top at 100
  // gives a height of 3.
  core.setLocation(Point2D(10, 20));
  core.setTopElevation(100);
  // Straight down: still vertical.
  ASSERT_TRUE(core.addSampleAtPoint(2, 10, 20, 97, 4, 9, "PB", 0.3, "sand"));
  EXPECT_TRUE(core.isVertical());
  // Sideways by (3, 4) while going down 12: length 13, height 12.
  ASSERT_TRUE(core.addSampleAtPoint(8, 13, 24, 85, -5, 3, "OB"));
  EXPECT_FALSE(core.isVertical());
  // Same bottom as before: height 0, length raised to 0.01.
  ASSERT_TRUE(core.addSampleAtPoint(8, 13, 24, 85, INT_MAX, 3, "OB"));
  // Going up gives a positive height as well.
  ASSERT_TRUE(core.addSampleAtPoint(8, 13, 24, 86, 0, 3, "OB"));

  ASSERT_EQ(core.getNbSamples(), 4);
  const CoreSample& s0 = core.getSample(0);
  EXPECT_DOUBLE_EQ(s0.getHeight(), 3);
  EXPECT_DOUBLE_EQ(s0.getLength(), 3);
  EXPECT_EQ(s0.getAge(), 4);
  EXPECT_EQ(s0.getGrainClass(), 9);
  EXPECT_EQ(s0.getName(), "PB");
  EXPECT_EQ(s0.getValue(), 0.3);
  EXPECT_EQ(s0.getRawAttribute(), "sand");
  const CoreSample& s1 = core.getSample(1);
  EXPECT_DOUBLE_EQ(s1.getHeight(), 12);
  EXPECT_DOUBLE_EQ(s1.getLength(), 13);
  EXPECT_EQ(s1.getBottomLocation(), Point2D(13, 24));
  EXPECT_EQ(s1.getBottomElevation(), 85);
  // The value 1e30 and the empty attribute are what a sample holds when the append is called
  // without them.
  EXPECT_EQ(s1.getValue(), 1e30);
  EXPECT_EQ(s1.getRawAttribute(), "");
  // This append keeps the ages as given.
  EXPECT_EQ(s1.getAge(), -5);
  EXPECT_EQ(core.getSample(2).getAge(), INT_MAX);
  EXPECT_EQ(core.getSample(2).getHeight(), 0);
  // The minimum of 0.01 applies to the length alone; the height of this sample stays 0.
  EXPECT_EQ(core.getSample(2).getLength(), 0.01);
  EXPECT_DOUBLE_EQ(core.getSample(3).getHeight(), 1);
  // The bottom of the core is that of the last sample appended, 86, even though the samples before
  // it reached down to 85.
  EXPECT_EQ(core.bottomElevation(), 86);
  // The core keeps its head.
  EXPECT_EQ(core.location(), Point2D(10, 20));
}

TEST(Core, ThicknessAppendsFollowThePreviousBottom) {
  Core core("W", nullptr);
  core.setLocation(Point2D(1, 2));
  core.setTopElevation(10);
  // The thickness appends store an age of INT_MAX or a negative age as 0, unlike the point append,
  // which keeps both. INT_MAX - 1 is still a valid age, as a later row shows.
  ASSERT_TRUE(core.addSampleWithThickness(1, 8, 2, INT_MAX, 0));
  ASSERT_TRUE(core.addSampleWithThickness(1, 7.995, 0.005, -5, 0));
  // Without a given thickness the height is the distance to the previous bottom: 7.995 - 5 =
  // 2.995. Two lines further down the bottom rises from 5 to 6.5, which counts as a height of 1.5.
  ASSERT_TRUE(core.addSample(2, 5, 12, 0));
  ASSERT_TRUE(core.addSample(2, 5, -1, 0));
  ASSERT_TRUE(core.addSample(2, 6.5, INT_MAX - 1, 0));
  ASSERT_TRUE(core.addSampleAtPoint(2, 1, 2, 6, 0, 0));
  EXPECT_TRUE(core.isVertical());
  // A deviated point moves the location the thickness appends carry on from.
  ASSERT_TRUE(core.addSampleAtPoint(2, 4, 6, 5, 0, 0));
  ASSERT_TRUE(core.addSample(2, 4, 0, 0));
  ASSERT_TRUE(core.addSampleWithThickness(2, 3, 1, 0, 0));
  EXPECT_FALSE(core.isVertical());

  // What one append must have stored, in the order of the calls above.
  struct Row {
    double height, length;
    int age;
    Point2D at;
  };
  const std::vector<Row> rows = {
      {2, 2, 0, {1, 2}},
      {0.005, 0.01, 0, {1, 2}},
      {2.995, 2.995, 12, {1, 2}},
      {0, 0.01, 0, {1, 2}},
      {1.5, 1.5, INT_MAX - 1, {1, 2}},
      {0.5, 0.5, 0, {1, 2}},
      {1, 5.0990195, 0, {4, 6}},
      {1, 1, 0, {4, 6}},
      {1, 1, 0, {4, 6}},
  };
  ASSERT_EQ(core.getNbSamples(), static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const CoreSample& s = core.getSample(static_cast<int>(i));
    EXPECT_NEAR(s.getHeight(), rows[i].height, 1e-9);
    // The tolerance is wider than for the height because the expected square root is given to
    // seven decimals.
    EXPECT_NEAR(s.getLength(), rows[i].length, 1e-7);
    EXPECT_EQ(s.getAge(), rows[i].age);
    EXPECT_EQ(s.getBottomLocation(), rows[i].at);
  }
}

// The consistency pass on a table of cores: given samples (top first as appended),
// with or without a tracer, the answer, the error and the rebuilt column.
TEST(Core, CheckConsistencyTable) {
  // The tracer decides what happens at a gap: with one the core is refused, without one the gap is
  // closed by stretching a sample.
  struct Case {
    const char* label;
    bool withTracer;
    std::vector<Extent> samples;  // named a, b, c... in this order
    bool ok;
    std::string error;
    std::vector<Expected> result;  // top first
    double top;
  };
  // In the rows that pass, the sample appended later keeps its extent and earlier ones give way.
  // With a at 10 to 12 and b at 7.3 to 10.3, a is cut to start at 10.3; with a at 5 to 9 and b at
  // 6 to 11, a loses its upper part and keeps 5 to 6. A gap of 0.5 is refused with a tracer, while
  // one of 0.0000005 is closed.
  const std::vector<Case> cases = {
      {"bottom first",
       true,
       {{0, 1}, {1, 2}, {3, 3}},
       true,
       "",
       {{"c", 3, 3, 3}, {"b", 1, 2, 2}, {"a", 0, 1, 1}},
       6},
      {"already consistent",
       true,
       {{10, 2}, {7, 3}},
       true,
       "",
       {{"a", 10, 2, 2}, {"b", 7, 3, 3}},
       12},
      {"overlap of 0.3: the upper one starts at the lower one's top",
       true,
       {{10, 2}, {7.3, 3}},
       true,
       "",
       {{"a", 10.3, 1.7, 1.7}, {"b", 7.3, 3, 3}},
       12},
      {"inner sample dropped",
       true,
       {{10, 2}, {6, 2}, {0, 10}},
       true,
       "",
       {{"a", 10, 2, 2}, {"c", 0, 10, 10}},
       12},
      {"sample reaching below the covered bottom keeps its bottom",
       true,
       {{5, 4}, {6, 5}},
       true,
       "",
       {{"b", 6, 5, 5}, {"a", 5, 1, 1}},
       11},
      {"gap above, with tracer",
       true,
       {{10.5, 1.5}, {8, 2}},
       false,
       "Non consecutive core samples in well W",
       {},
       0},
      {"gap above, no tracer: upper sample stretched down",
       false,
       {{10.5, 1.5}, {8, 2}},
       true,
       "",
       {{"a", 10, 2, 2}, {"b", 8, 2, 2}},
       12},
      {"gap below (bottom first), with tracer",
       true,
       {{0, 2}, {2.5, 1.5}},
       false,
       "Non consecutive core samples in well W",
       {},
       0},
      {"gap below (bottom first), no tracer: lower sample stretched up",
       false,
       {{0, 2}, {2.5, 1.5}},
       true,
       "",
       {{"b", 2.5, 1.5, 1.5}, {"a", 0, 2.5, 2.5}},
       4},
      {"gap within tolerance, with tracer",
       true,
       {{10.0000005, 1}, {8, 2}},
       true,
       "",
       {{"a", 10, 1.0000005, 1.0000005}, {"b", 8, 2, 2}},
       11.0000005},
  };
  Tracer tracer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Core core("W", c.withTracer ? &tracer : nullptr);
    // No row expects a top of -99, so a passing row proves that the top was recomputed from the
    // samples, and a refused row that it was left alone.
    core.setTopElevation(-99);
    // Names follow the order of appending, so the result shows which samples survived and where
    // they moved.
    for (std::size_t i = 0; i < c.samples.size(); ++i)
      ASSERT_TRUE(core.addSampleWithThickness(1, c.samples[i].bottom, c.samples[i].height, 0, 0,
                                              std::string(1, char('a' + i))));
    const bool ok = core.checkConsistency();
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(core.getLastError(), c.error);
    // For a refused row the expected result and top are not read; the comparison is with the
    // samples as given, by exact equality.
    if (!c.ok) {
      // A refusal leaves the samples and the top as they were.
      ASSERT_EQ(core.getNbSamples(), static_cast<int>(c.samples.size()));
      for (std::size_t i = 0; i < c.samples.size(); ++i) {
        EXPECT_EQ(core.getSample(static_cast<int>(i)).getName(), std::string(1, char('a' + i)));
        EXPECT_EQ(core.getSample(static_cast<int>(i)).getBottomElevation(), c.samples[i].bottom);
      }
      EXPECT_EQ(core.topElevation(), -99);
      continue;
    }
    ASSERT_EQ(core.getNbSamples(), static_cast<int>(c.result.size()));
    for (std::size_t i = 0; i < c.result.size(); ++i) {
      SCOPED_TRACE(i);
      const CoreSample& s = core.getSample(static_cast<int>(i));
      EXPECT_EQ(s.getName(), c.result[i].name);
      EXPECT_NEAR(s.getBottomElevation(), c.result[i].bottom, 1e-9);
      EXPECT_NEAR(s.getHeight(), c.result[i].height, 1e-9);
      EXPECT_NEAR(s.getLength(), c.result[i].length, 1e-9);
      // Contiguous: each top is the bottom above.
      const double top = i == 0 ? core.topElevation()
                                : core.getSample(static_cast<int>(i) - 1).getBottomElevation();
      EXPECT_NEAR(s.getBottomElevation() + s.getHeight(), top, 1e-6);
    }
    EXPECT_NEAR(core.topElevation(), c.top, 1e-9);
  }
}

TEST(Core, TrimUndefinedEnds) {
  struct Case {
    // Facies 0 is the undefined one. The first bottom is at 9 and each further one is 1 lower.
    std::vector<int> facies;  // samples of 1 m from the top at 10
    std::vector<int> kept;
    double top;
  };
  // In the first row the top sample goes and the top drops from 10 to 9, while the undefined
  // sample between two defined ones stays. Samples removed at the lower end do not move the top,
  // as the row starting with 8 shows.
  const std::vector<Case> cases = {
      {{0, 1, 0, 2, 0}, {1, 0, 2}, 9},
      {{1, 2}, {1, 2}, 10},
      {{0, 0, 8}, {8}, 8},
      {{8, 0, 0}, {8}, 10},
      // Only undefined samples: emptied, the top at the first sample's bottom.
      {{0, 0, 0}, {}, 9},
      {{0}, {}, 9},
  };
  for (const Case& c : cases) {
    Core core("W", nullptr);
    core.setTopElevation(10);
    core.setLocation(Point2D(5, 6));
    for (std::size_t i = 0; i < c.facies.size(); ++i)
      ASSERT_TRUE(core.addSample(c.facies[i], 9.0 - static_cast<double>(i), 0, 0));
    core.trimUndefinedEnds();
    std::vector<int> kept;
    for (const CoreSample& s : core.getSamples()) kept.push_back(s.getFacies());
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(core.topElevation(), c.top);
    // Trimming changes the elevation of the head, not its horizontal position.
    EXPECT_EQ(core.location(), Point2D(5, 6));
  }
}

TEST(Core, ToStringMatchesGoldenText) {
  // Elevations with seven decimals, a negative coordinate and a third sample of height 0, whose
  // bottom repeats 9.25, bring the number formatting and the flat sample into the compared text.
  Core core("W", nullptr);
  core.setLocation(Point2D(100.5, -200));
  core.setTopElevation(12.3456789);
  ASSERT_TRUE(core.addSample(1, 10.1234567, 0, 0, "CL"));
  ASSERT_TRUE(core.addSample(8, 9.25, 0, 0, "OB"));
  ASSERT_TRUE(core.addSample(2, 9.25, 0, 0, "PB"));
  EXPECT_EQ(core.toString(),
            readFile(std::string(ONDAL_TEST_DATA_DIR) + "/core/three_samples.txt"));
}

TEST(Core, ToStringLabelsPadToFourCharacters) {
  Core core("W", nullptr);
  // Labels count from 1 while getSample counts from 0, so 1001 samples are needed to reach the
  // label 1001.
  for (int i = 0; i < 1001; ++i) ASSERT_TRUE(core.addSample(2, -i - 1.0, 0, 0, "PB"));
  const std::string text = core.toString();
  // Number and colon are padded to four characters and followed by one blank: 9 gets three blanks
  // in all, 10 gets two, and 999 and 1000 get one.
  EXPECT_NE(text.find("\n    Sample #9:   PB(2) :"), std::string::npos);
  EXPECT_NE(text.find("\n    Sample #10:  PB(2) :"), std::string::npos);
  EXPECT_NE(text.find("\n    Sample #999: PB(2) :"), std::string::npos);
  EXPECT_NE(text.find("\n    Sample #1000: PB(2) :"), std::string::npos);
  EXPECT_NE(text.find("\n    Sample #1001: PB(2) :"), std::string::npos);
  // A core with samples ends without a line end, unlike the empty core, whose heading line does
  // end with one.
  EXPECT_NE(text.back(), '\n');
}

TEST(Core, CopyClearAndFlags) {
  Tracer tracer;
  Core core("W7", &tracer);
  core.setLocation(Point2D(1, 1));
  core.setTopElevation(5);
  // The sideways point, the refused sample and the cleared flag move the state away from its
  // defaults, so a copy that left one of them out would be noticed.
  ASSERT_TRUE(core.addSampleAtPoint(1, 2, 2, 4, 0, 0, "CL"));
  ASSERT_FALSE(core.addSample(99, 3, 0, 0));
  core.setStandardFacies(false);

  Core copy(core);
  EXPECT_EQ(copy.getTracer(), &tracer);
  EXPECT_EQ(copy.getName(), "W7");
  EXPECT_FALSE(copy.isVertical());
  EXPECT_FALSE(copy.hasStandardFacies());
  EXPECT_EQ(copy.getLastError(), core.getLastError());
  // The copy has its own samples, so renaming one must not reach the original.
  copy.getSample(0).setName("changed");
  EXPECT_EQ(core.getSample(0).getName(), "CL");

  Core assigned("other", nullptr);
  // Assignment also replaces the tracer, which was null in the target.
  assigned = core;
  EXPECT_EQ(assigned.getNbSamples(), 1);
  EXPECT_EQ(assigned.getTracer(), &tracer);
  Core& self = assigned;
  // Assigning a core to itself must not empty the samples before they are read.
  assigned = self;
  EXPECT_EQ(assigned.getNbSamples(), 1);
  EXPECT_EQ(assigned.getSample(0).getName(), "CL");

  // Clearing resets what depends on the samples, including the two flags, but keeps the name, the
  // head and the text of the last error.
  core.clearSamples();
  EXPECT_EQ(core.getNbSamples(), 0);
  EXPECT_TRUE(core.isVertical());
  EXPECT_TRUE(core.hasStandardFacies());
  EXPECT_EQ(core.getName(), "W7");
  EXPECT_EQ(core.location(), Point2D(1, 1));
  EXPECT_EQ(core.topElevation(), 5);
  EXPECT_EQ(core.getLastError(), "Invalid facies for sample #1 (unknown facies identifier: 99)");
}

// A default sample already has the minimum length of 0.01 and the value 1e30, not zeros.
TEST(CoreSample, DefaultAndCopy) {
  const CoreSample s;
  EXPECT_EQ(s.getFacies(), 0);
  EXPECT_EQ(s.getLength(), 0.01);
  EXPECT_EQ(s.getHeight(), 0.01);
  EXPECT_EQ(s.getBottomElevation(), 0);
  EXPECT_EQ(s.getBottomLocation(), Point2D(0, 0));
  EXPECT_EQ(s.getAge(), 0);
  EXPECT_EQ(s.getGrainClass(), 0);
  EXPECT_EQ(s.getName(), "");
  EXPECT_EQ(s.getValue(), 1e30);
  EXPECT_EQ(s.getRawAttribute(), "");

  // The length comes before the height in the argument list; the different values 1.5 and 1.2
  // would reveal a swap of the two.
  const CoreSample full(3, 1.5, 1.2, -4, Point2D(7, 8), 42, 11, "SP", 0.25, "fine");
  CoreSample copy;
  copy = full;
  EXPECT_EQ(copy.getFacies(), 3);
  EXPECT_EQ(copy.getLength(), 1.5);
  EXPECT_EQ(copy.getHeight(), 1.2);
  EXPECT_EQ(copy.getBottomElevation(), -4);
  EXPECT_EQ(copy.getBottomLocation(), Point2D(7, 8));
  EXPECT_EQ(copy.getAge(), 42);
  EXPECT_EQ(copy.getGrainClass(), 11);
  EXPECT_EQ(copy.getName(), "SP");
  EXPECT_EQ(copy.getValue(), 0.25);
  EXPECT_EQ(copy.getRawAttribute(), "fine");
}
