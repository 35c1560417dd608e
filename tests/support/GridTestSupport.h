#pragma once

#include <gtest/gtest.h>

#include "kernel/grids/GridReal.h"

namespace gridtest {

// The value of a node that must exist: a refused read fails the test where it happens.
inline double valueAt(const GridReal& g, int i, int j, int k = 0) {
  double v = -1;
  EXPECT_TRUE(g.getValue(i, j, k, v)) << i << "," << j << "," << k;
  return v;
}

}  // namespace gridtest
