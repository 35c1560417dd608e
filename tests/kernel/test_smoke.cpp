/*
 * Expects a false QX_CHECK to throw a string that begins with its expression.
 */
#include <gtest/gtest.h>
#include "kernel/Check.h"
TEST(Check, ThrowsExpressionText) {
  try {
    QX_CHECK(1 + 1 == 3);
    FAIL();
  } catch (const std::string& s) {
    EXPECT_EQ(s.rfind("1 + 1 == 3 failed at [", 0), 0u);
  }
}
