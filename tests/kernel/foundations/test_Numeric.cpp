/*
 * Checks the conversions between doubles, ints and text, the string helpers and the replacement of
 * files, mainly at the edges of their ranges. The numeric tests use tables of inputs and expected
 * results, and compare round-trip text with what a standard stream prints. Several also look at
 * the output argument after a refusal. The last test writes one path twice, first with a failed
 * write and then with a good one.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/foundations/FileReplace.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"
#include "support/TestSupport.h"

using testing_support::ScratchFolder;

using namespace ondal;

TEST(Numeric, CheckedIntConversions) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    double v;
    bool ok;
    int truncated;
    bool roundOk;
    int rounded;
  };
  // Truncation and rounding have different limits: 2147483647.6 truncates to INT_MAX but would
  // round to 2147483648, so just the rounding refuses it. The same happens at the low end with
  // -2147483648.9.
  const Row rows[] = {
      {0.0, true, 0, true, 0},
      {2.5, true, 2, true, 3},
      {-2.5, true, -2, true, -3},
      {2147483647.0, true, INT_MAX, true, INT_MAX},
      {2147483647.4, true, INT_MAX, true, INT_MAX},
      {2147483647.6, true, INT_MAX, false, 0},
      {2147483648.0, false, 0, false, 0},
      {-2147483648.0, true, INT_MIN, true, INT_MIN},
      {-2147483648.9, true, INT_MIN, false, 0},
      {-2147483649.0, false, 0, false, 0},
      {1e12, false, 0, false, 0},
      {nan, false, 0, false, 0},
      {inf, false, 0, false, 0},
      {-inf, false, 0, false, 0},
  };
  for (const Row& r : rows) {
    // Both outputs start at 0, which is what the table expects after a refusal.
    int t = 0, n = 0;
    EXPECT_EQ(toIntChecked(r.v, t), r.ok) << r.v;
    EXPECT_EQ(t, r.truncated) << r.v;
    EXPECT_EQ(roundToIntChecked(r.v, n), r.roundOk) << r.v;
    EXPECT_EQ(n, r.rounded) << r.v;
  }
  EXPECT_EQ(roundSaturate(1e30), INT_MAX);
  EXPECT_EQ(roundSaturate(-1e30), INT_MIN);
  EXPECT_EQ(roundSaturate(nan), INT_MIN);
  EXPECT_EQ(roundSaturate(-0.5), -1);
  // Clamped to the given range, here 0 to 5.
  EXPECT_EQ(saturateToInt(7.9, 0, 5), 5);
}

TEST(Numeric, CheckedProduct) {
  std::int64_t p = -1;
  EXPECT_TRUE(checkedProduct(5000, 5000, INT_MAX, p));
  EXPECT_EQ(p, 25000000);
  // 10^10 fits in 64 bits but exceeds the given limit.
  EXPECT_FALSE(checkedProduct(100000, 100000, INT_MAX, p));
  // This product overflows 64 bits itself, so multiplying first and comparing afterwards would not
  // do.
  EXPECT_FALSE(checkedProduct(INT64_MAX, 2, INT64_MAX, p));
  EXPECT_FALSE(checkedProduct(-1, 2, INT_MAX, p));
  // A zero factor is accepted however large the other one is.
  EXPECT_TRUE(checkedProduct(0, INT64_MAX, INT_MAX, p));
  EXPECT_EQ(p, 0);
}

TEST(Numeric, RoundTripFormatKeepsTheSixDigitForm) {
  struct Row {
    double v;
    const char* text;
  };
  // Six digits are kept when they read back to the same double; 463.1234567 needs ten and 1/3
  // needs sixteen.
  const Row rows[] = {{4e-08, "4e-08"},
                      {1e30, "1e+30"},
                      {9999, "9999"},
                      {0.001, "0.001"},
                      {0.1, "0.1"},
                      {-2.5, "-2.5"},
                      {463.1234567, "463.1234567"},
                      {1.0 / 3.0, "0.3333333333333333"},
                      {0, "0"}};
  for (const Row& r : rows) {
    EXPECT_EQ(formatRoundTrip(r.v), r.text);
    EXPECT_EQ(std::strtod(formatRoundTrip(r.v).c_str(), nullptr), r.v);
  }
  EXPECT_EQ(formatDefault(463.1234567), "463.123");
  for (double v : {DBL_MAX, DBL_MIN, 5e-324, 123456789.123456789, 2.0 / 7.0})
    EXPECT_EQ(std::strtod(formatRoundTrip(v).c_str(), nullptr), v) << v;
}

// Without a stream, the text is still the one a stream writes at the fewest digits,
// six or more, that read back; and it is appended to what the text already holds.
TEST(Numeric, AppendedRoundTripIsTheStreamText) {
  std::vector<double> values = {0,       50,      1000.5, 623456.78, 6712345.4,   -1234567.891,
                                1e-7,    4e15,    1e30,   -0.0,      9.9999995e5, 999999.5,
                                DBL_MAX, DBL_MIN, 5e-324};
  // The fixed seed repeats the same draws from run to run with a given library.
  std::mt19937_64 draw(49);
  std::uniform_real_distribution<double> exponent(-30, 30);
  for (int n = 0; n < 2000; ++n) values.push_back(std::pow(10.0, exponent(draw)));
  for (double v : values) {
    std::ostringstream s;
    // Builds the reference text. Seventeen significant digits identify any finite double, so the
    // loop finds a match by then.
    for (int p = 6; p <= 17; ++p) {
      s.str(std::string());
      s.precision(p);
      s << v;
      if (std::strtod(s.str().c_str(), nullptr) == v) break;
    }
    std::string text = "x ";
    appendRoundTrip(text, v);
    EXPECT_EQ(text, "x " + s.str()) << v;
  }
}

TEST(Numeric, ParseRealWholeWordOnly) {
  double v = 0;
  EXPECT_TRUE(parseReal("1.5E3", v));
  EXPECT_EQ(v, 1500.0);
  EXPECT_FALSE(parseReal("12abc", v));
  EXPECT_FALSE(parseReal("", v));
  // Neither refused word has changed the value parsed before.
  EXPECT_EQ(v, 1500.0);
}

TEST(StringUtils, TrimSplitAndSafeNames) {
  EXPECT_EQ(trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(trim(" \r\n"), "");
  // Runs of blanks count as one separator for words, while splitFields keeps empty fields, even
  // the one after the last separator.
  EXPECT_EQ(splitWords("  1\t 2  3 \r"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(splitFields("a;;b;", ';'), (std::vector<std::string>{"a", "", "b", ""}));
  for (const char* good : {"W1", "well-2.onw", "A B"}) EXPECT_TRUE(isSafeFileName(good)) << good;
  // A single dot is fine, but two in a row are refused anywhere in the name, as are both slashes,
  // a colon, a control character and the empty name.
  for (const char* bad : {"", "..", "a/b", "a\\b", "x..y", "tab\there", "C:x"})
    EXPECT_FALSE(isSafeFileName(bad)) << bad;
}

TEST(FileReplace, FailedWriteLeavesTheOldFile) {
  const ScratchFolder scratch;
  const std::string path = scratch.file("replace.txt");
  // The temporary stream closes at the end of the statement, so the old content is on disk before
  // the replacement starts.
  std::ofstream(path) << "old";
  {
    ReplacingOutFile f(path);
    f << "new";
    f.setstate(std::ios::badbit);  // a write that failed midway
    EXPECT_FALSE(f.commit());
  }
  std::ifstream in(path);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "old");
  // The failed attempt must not leave its temporary file beside the target either.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  {
    ReplacingOutFile f(path);
    f << "new";
    EXPECT_TRUE(f.commit());
  }
  std::ifstream in2(path);
  in2 >> content;
  EXPECT_EQ(content, "new");
}
