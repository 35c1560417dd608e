/*
 * Checks the constant, uniform, normal and lognormal laws against known values. A generator is
 * built directly or through makeDistributionGenerator, takes its randomness from a SeedGenerator
 * that the test also holds, and is then asked for draws, its mean and its description. Tests that
 * expect exact numbers first pin the raw integers of that SeedGenerator, so the order and number
 * of draws matter.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/SeedGenerator.h"
#include "support/RandomTestSupport.h"

namespace {

// Fills the fields of the four laws at once, so a test picks a law by type alone. The uniform
// bounds -1 and 3 give the mean 1.0 expected below.
DistributionDescription description(int type) {
  DistributionDescription d;
  d._type = type;
  d._constant = 4.5;
  d._min = -1.0;
  d._max = 3.0;
  d._normalMean = 10.0;
  d._normalStdev = 2.0;
  d._lognormalMean = 2.0;
  d._lognormalStdev = 1.0;
  return d;
}

class PinnedDraws : public ::testing::Test {
 protected:
  // Must run before the first draw: the laws then take these integers in order, each as u = raw /
  // 2147483647.
  void pin(const std::vector<int>& raws) { pinDraws(_g, raws, _dir.file("state.txt")); }
  ScratchFolder _dir;
  SeedGenerator _g;
};

}  // namespace

TEST(DistributionGenerator, FactoryBuildsTheLawOfEachType) {
  SeedGenerator g;
  struct Case {
    int type;
    int describedType;
    double mean;
  };
  // Lognormal mean: exp(sigma^2 / 2 + mu) gives back the value mean 2.
  for (const Case& c : {Case{0, 0, 4.5}, Case{7, 0, 4.5}, Case{-1, 0, 4.5}, Case{1, 1, 1.0},
                        Case{2, 2, 10.0}, Case{3, 3, 2.0}}) {
    const auto d = description(c.type);
    const auto gen = makeDistributionGenerator(g, d);
    EXPECT_FALSE(gen->_positiveOnly);
    EXPECT_EQ(gen->_fallback, 0.0);
    EXPECT_NEAR(gen->getMean(), c.mean, 1e-12) << c.type;
    DistributionDescription back;
    gen->getDescription(back);
    EXPECT_EQ(back._type, c.describedType) << c.type;
    // Kept, so that the owner does not rebuild it while the law stays the same.
    auto same = d;
    // Types 7 and -1 fall back to the constant law and describe themselves as 0, so sameness is
    // asked with the described type, not the requested one.
    same._type = c.describedType;
    EXPECT_TRUE(gen->isSame(same)) << c.type;
    EXPECT_FALSE(gen->differs(same)) << c.type;
    // Another type never matches.
    auto other = same;
    other._type = (c.describedType + 1) % 4;
    EXPECT_TRUE(gen->differs(other)) << c.type;
  }
  // A constant draws its value and consumes nothing.
  const int before = g.getState();
  EXPECT_EQ(makeDistributionGenerator(g, description(7))->draw(), 4.5);
  EXPECT_EQ(g.getState(), before);
}

TEST_F(PinnedDraws, UniformLawFollowsTheRawIntegers) {
  pin({1073741823, 1});
  UniformDistributionGenerator u(_g, 0.0, 10.0);
  // u is just below one half, so 10 * u = 4.9999999977. The raw value 1 then gives 10 / 2147483647
  // = 4.66e-9, above the lower bound.
  EXPECT_NEAR(u.draw(), 4.9999999977, 1e-10);
  const double smallest = u.draw();
  EXPECT_GT(smallest, 0.0);
  EXPECT_NEAR(smallest, 4.66e-9, 1e-11);

  // Swapped bounds.
  UniformDistributionGenerator swapped(_g, 5.0, 2.0);
  EXPECT_EQ(swapped.getMean(), 3.5);
  DistributionDescription d;
  d._constant = 8.0;
  swapped.getDescription(d);
  EXPECT_EQ(d._type, 1);
  EXPECT_EQ(d._min, 2.0);
  EXPECT_EQ(d._max, 5.0);
  EXPECT_EQ(d._constant, 8.0);  // not its field: left as given
  for (int i = 0; i < 100; ++i) {
    const double x = swapped.draw();
    EXPECT_TRUE(x >= 2.0 && x <= 5.0) << x;
  }
}

TEST_F(PinnedDraws, PositiveOnlyReplacesNegativeValuesAndMean) {
  pin({1073741823, 2147483646});
  // The width is 4: u near 0.5 gives -3 + 2 = -1, and u near 1 gives almost 1.
  UniformDistributionGenerator u(_g, -3.0, 1.0);
  u._positiveOnly = true;
  u._fallback = 10.0;
  EXPECT_EQ(u.draw(), 10.0);         // about -1
  EXPECT_NEAR(u.draw(), 1.0, 1e-8);  // positive: kept
  EXPECT_EQ(u.getMean(), 10.0);      // -1
}

TEST_F(PinnedDraws, NormalPairGivesCosineThenSine) {
  // tests/data/random/reference_draws.py: raw 1073741823 then 357913941, mean 3, stdev 2.
  pin({1073741823, 357913941});
  GaussianDistributionGenerator n(_g, 3.0, 2.0);
  // Box-Muller with u1 = 1/2 and u2 = 1/6: radius sqrt(2 ln 2) = 1.1774, angle 60 degrees. The
  // cosine gives 3 + 2 * 0.5887 = 4.1774, the sine 3 + 2 * 1.0197 = 5.0393.
  EXPECT_NEAR(n.draw(), 4.177410026345693, 1e-12);
  const int state = _g.getState();
  EXPECT_NEAR(n.draw(), 5.039333979039601, 1e-12);
  EXPECT_EQ(_g.getState(), state);  // the sine value of the pair costs no draw
}

TEST(DistributionGenerator, NormalKeepsTheMagnitudeOfItsStdev) {
  SeedGenerator g;
  GaussianDistributionGenerator n(g, 1.0, -2.0);
  DistributionDescription d;
  n.getDescription(d);
  EXPECT_EQ(d._normalStdev, 2.0);
  // The generator stores 2, so the negative value it was built with compares as different.
  d._normalStdev = -2.0;
  EXPECT_FALSE(n.isSame(d));
}

TEST_F(PinnedDraws, LognormalIsTheExponentialOfANormalPair) {
  // tests/data/random/reference_draws.py: value mean 2, stdev 1, same raw values.
  pin({1073741823, 357913941});
  const auto l = makeDistributionGenerator(_g, description(3));
  // sigma^2 = ln(1 + 1/4) = 0.2231 and mu = ln 2 - 0.1116 = 0.5816, so the normal value 0.5887
  // gives exp(0.5816 + 0.4724 * 0.5887) = 2.362.
  EXPECT_NEAR(l->draw(), 2.362376979969916, 1e-12);
  EXPECT_NEAR(l->draw(), 2.895756642738665, 1e-12);

  DistributionDescription d;
  l->getDescription(d);
  EXPECT_EQ(d._type, 3);
  EXPECT_NEAR(d._lognormalMean, 2.0, 1e-12);
  EXPECT_NEAR(d._lognormalStdev, 1.0, 1e-12);
}

TEST(DistributionGenerator, DegenerateLognormalDrawsOne) {
  SeedGenerator g;
  for (double mean : {1.0, -1.0, 0.0}) {
    auto d = description(3);
    d._lognormalMean = mean;
    // Mean 1 with stdev 0 gives mu = sigma = 0, hence exp(0) = 1. Means of zero or below have no
    // logarithm and end in the same constant.
    d._lognormalStdev = mean == 1.0 ? 0.0 : 5.0;
    const auto l = makeDistributionGenerator(g, d);
    EXPECT_EQ(l->getMean(), 1.0) << mean;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(l->draw(), 1.0) << mean;
    EXPECT_TRUE(l->isSame(d)) << mean;
  }
}

TEST_F(PinnedDraws, PositiveOnlyLognormalKeepsValuesBelowOne) {
  // u1 = 0.1 and an angle of about pi give a normal value near -0.43.
  pin({214748364, 1073741823});
  const auto l = makeDistributionGenerator(_g, description(3));
  l->_positiveOnly = true;
  l->_fallback = 10.0;
  // The exponential of -0.43 is about 0.65. The positive-only rule looks at this result; applied
  // to the normal value, it would return 10.
  const double v = l->draw();
  EXPECT_GT(v, 0.0);
  EXPECT_LT(v, 1.0);
}

TEST(DistributionGenerator, UniformCheckFailureThrowsItsText) {
  SeedGenerator g;
  UniformDistributionGenerator wide(g, -DBL_MAX, DBL_MAX);  // the range overflows
  try {
    wide.draw();
    FAIL() << "no check failure";
  } catch (const std::string& s) {
    // rfind from position 0 tests for a prefix, so the text after the bracket is free.
    EXPECT_EQ(s.rfind("val >= _min && val <= _max failed at [", 0), 0u) << s;
  }
}
