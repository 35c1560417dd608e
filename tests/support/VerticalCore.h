#pragma once

// Small vertical well cores for the tests of wells: two samples, PB over OB.

#include <gtest/gtest.h>

#include <string>

#include "kernel/cores/Core.h"

namespace testing_support {

// Top at 10 m: PB from 10 down to 2, OB from 2 down to 0, at world (x, y).
inline Core verticalCore(const std::string& name, double x, double y) {
  Core core(name);
  core.setLocation(Point2D(x, y));
  core.setTopElevation(10.0);
  EXPECT_TRUE(core.addSample(2, 8.0, 0, 10));
  EXPECT_TRUE(core.addSample(8, 5.0, 0, 3));
  return core;
}

// Top at 4 m: PB from 4 down to 2, OB from 2 down to 0, at world (x, y).
inline Core shallowCore(const std::string& name, double x, double y) {
  Core core(name);
  core.setLocation(Point2D(x, y));
  core.setTopElevation(4.0);
  EXPECT_TRUE(core.addSample(2, 2.0, 0, 10));
  EXPECT_TRUE(core.addSample(8, 0.0, 0, 3));
  return core;
}

}  // namespace testing_support
