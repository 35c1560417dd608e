#include <gtest/gtest.h>

#include <string>

#include "kernel/foundations/Check.h"

TEST(Check, SourcesAreNamedByTheirPathInTheTree) {
  struct Row {
    const char* file;
    const char* inTree;
  };
  const Row rows[] = {
      // Absolute, from the build machine's folder.
      {"/work/wt-k72/src/kernel/block/DepositionSet.cpp", "src/kernel/block/DepositionSet.cpp"},
      {"/home/me/src/ondal/include/kernel/foundations/Check.h",
       "include/kernel/foundations/Check.h"},
      // Relative to a build folder inside or beside the tree.
      {"../src/kernel/block/DepositionSet.cpp", "src/kernel/block/DepositionSet.cpp"},
      {"../../tests/support/NetworkDriver.h", "tests/support/NetworkDriver.h"},
      {"../wt-k72/bench/bench_driver.h", "bench/bench_driver.h"},
      // Already inside the tree, or with no top folder of it.
      {"src/gui/MainFrame.cpp", "src/gui/MainFrame.cpp"},
      {"MainFrame.cpp", "MainFrame.cpp"},
      // A folder that merely ends like a top folder is not one.
      {"/opt/mysrc/x.cpp", "/opt/mysrc/x.cpp"},
  };
  for (const Row& r : rows) EXPECT_STREQ(ondal::pathInTree(r.file), r.inTree) << r.file;
}

TEST(Check, AFailedCheckThrowsItsExpressionAndPlace) {
  const int x = 0;
  try {
    QX_CHECK(x > 0);
    FAIL() << "no throw";
  } catch (const std::string& s) {
    EXPECT_EQ(s.rfind("x > 0 failed at [tests/kernel/foundations/test_Check.cpp, line: ", 0), 0u)
        << s;
  }
}
