#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "kernel/foundations/Attribute.h"

namespace {

// The text a failed construction throws, empty when it succeeds.
template <typename T>
std::string constructionFailure(T value, T inc, T lo, T hi, T period) {
  try {
    Attribute<T> a(value, inc, lo, hi, period);
  } catch (const std::string& e) {
    return e;
  }
  return "";
}

TEST(Attribute, ConstructionChecks) {
  struct Row {
    double inc, lo, hi, period;
    const char* failure;  // start of the failure text, nullptr when accepted
  };
  const Row rows[] = {
      {0, 0, 360, 360, "in_increment > 0 failed"},
      {-1, 0, 359, 360, "in_increment > 0 failed"},  // checked first
      {5, 0, 359, 360, "in_upper_boundary >= (in_lower_boundary + in_period) failed"},
      {5, 0, 360, 360, nullptr},
      {5, 0, 10, -360, nullptr},  // a negative period skips the check
  };
  for (const Row& r : rows) {
    const std::string e = constructionFailure<double>(0, r.inc, r.lo, r.hi, r.period);
    if (r.failure == nullptr) {
      EXPECT_EQ(e, "") << r.inc << " " << r.hi << " " << r.period;
    } else {
      EXPECT_EQ(e.rfind(r.failure, 0), 0u) << e;
    }
  }
  EXPECT_EQ(constructionFailure<int>(0, 0, 0, 10, 0).rfind("in_increment > 0 failed", 0), 0u);
}

TEST(Attribute, WrapAndClamp) {
  struct Row {
    double value, lo, hi, period, expected;
  };
  const Row rows[] = {
      {365, 0, 360, 360, 5},       {-5, 0, 360, 360, 355},
      {360, 0, 360, 360, 360},     {720, 0, 360, 360, 360},
      {-360, 0, 360, 360, 0},      {725, 0, 360, 360, 5},
      {25000, 1, 10000, 0, 10000}, {0, 1, 10000, 0, 1},
      {500, 0, 100, -360, 100},  // a negative period is stored as 0: clamped, not wrapped
      {1e300, 0, 360, 360, -1},  // huge: only checked to land within the bounds
  };
  for (const Row& r : rows) {
    Attribute<double> a(0, 1, r.lo, r.hi, r.period);
    a._value = r.value;
    a.normalise();
    if (r.expected >= 0) {
      EXPECT_DOUBLE_EQ(a._value, r.expected) << r.value;
    } else {
      EXPECT_GE(a._value, r.lo);
      EXPECT_LE(a._value, r.hi);
    }
    EXPECT_GE(a._period, 0);
  }
  // The value not finite takes the default.
  Attribute<double> az(35, 5, 0, 360, 360);
  az._value = std::numeric_limits<double>::quiet_NaN();
  az.normalise();
  EXPECT_EQ(az._value, 35);
  az._value = -std::numeric_limits<double>::infinity();
  az.normalise();
  EXPECT_EQ(az._value, 35);

  // int: the quotient truncates toward zero, so [lower - period + 1, lower + 2 period - 1]
  // is left alone by the wrap.
  struct IntRow {
    int value, expected;
  };
  const IntRow intRows[] = {{365, 365}, {719, 719}, {720, 360}, {1085, 365},      {-359, 0},
                            {-360, 0},  {-361, 0},  {-721, 0},  {2147483647, 487}};
  for (const IntRow& r : intRows) {
    Attribute<int> a(0, 1, 0, 1000, 360);
    a._value = r.value;
    a.normalise();
    EXPECT_EQ(a._value, r.expected) << r.value;
  }
  // An empty range ends on the upper boundary (the section index of a grid without cells).
  Attribute<int> empty(0, 1, 0, -1, 0);
  EXPECT_EQ(empty._value, -1);
  EXPECT_EQ(empty._default, -1);
}

TEST(Attribute, StepAddsOneIncrementAtATime) {
  Attribute<double> a(0, 0.1, -10, 10, 0);
  a.step(3);
  EXPECT_EQ(a._value, 0.1 + 0.1 + 0.1);  // not 3 * 0.1
  a._value = 20;
  a.step(0);  // only normalises
  EXPECT_EQ(a._value, 10);
  a.step(-250);
  EXPECT_EQ(a._value, -10);
  Attribute<double> tilt(0, 5, 0, 360, 360);
  tilt.step(-1);
  EXPECT_EQ(tilt._value, 355);
  Attribute<double> ex(1000, 1, 1, 1000, 0);
  ex.step(1);
  EXPECT_EQ(ex._value, 1000);
}

TEST(Attribute, TextRoundTrip) {
  Attribute<double> azimuth(0, 5, 0, 360, 360);
  azimuth._value = 35;
  EXPECT_EQ(azimuth.toString(), "0 35 5 0 360 360");

  Attribute<double> back(1, 1, 1, 2, 0);
  EXPECT_TRUE(back.read("0 35 5 0 360 360"));
  EXPECT_EQ(back._default, 0);
  EXPECT_EQ(back._value, 35);
  EXPECT_EQ(back._period, 360);
  // No normalisation after a read.
  EXPECT_TRUE(back.read("0 500 5 0 360 360"));
  EXPECT_EQ(back._value, 500);
  // Six significant digits: a write and a read can differ from the value in memory.
  Attribute<double> fine(0, 1, 0, 10, 0);
  fine._value = 1.23456789;
  EXPECT_EQ(fine.toString(), "0 1.23457 1 0 10 0");

  Attribute<int> section(4, 1, 0, 9, 0);
  EXPECT_EQ(section.toString(), "4 4 1 0 9 0");
}

}  // namespace
