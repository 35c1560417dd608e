#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/cores/Core.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/proportions/Proportion.h"
#include "support/TestSupport.h"

namespace proptest {

// What the writers put into a data file, read back as text.
inline std::string written(const std::string& tag, const std::function<void(OutDataFile&)>& write) {
  const testing_support::ScratchFolder scratch;
  const std::string path = scratch.file(tag + ".txt");
  {
    OutDataFile file(path, true);
    write(file);
    EXPECT_TRUE(file.commit());
  }
  return testing_support::readFile(path);
}

// The text of the failed consistency check a call throws, up to " failed at"; "" if none.
template <class F>
std::string failedCheck(F f) {
  const std::string s = testing_support::checkFailure(f);
  return s.substr(0, s.find(" failed at"));
}

// Each level's attributes, removed and unavailable amounts together.
inline double levelSum(const Proportion& p, QX_int level) {
  double s = p.levelRemovedProportions(level) + p.levelUnavailableProportions(level);
  for (QX_int a = 0; a < p.nb_attribute(); ++a) s += p.levelAttributeProportions(a, level);
  return s;
}

inline void expectRowsSumToOne(const Proportion& p) {
  for (QX_int l = 0; l < p.nb_levels(); ++l)
    EXPECT_NEAR(levelSum(p, l), 1.0, 1e-9) << "level " << l;
}

// A core from its top down: (facies, bottom elevation, name) per sample.
struct S {
  QX_int facies;
  double bottom;
  std::string name;
  std::uint8_t grain = 0;
};

inline Core makeCore(double top, const std::vector<S>& samples) {
  Core core("W", nullptr);
  core.setTopElevation(top);
  for (const S& s : samples) EXPECT_TRUE(core.addSample(s.facies, s.bottom, 0, s.grain, s.name));
  return core;
}

}  // namespace proptest
