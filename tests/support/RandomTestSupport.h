#pragma once

// Helpers shared by the random-number tests: a seed generator whose next raw
// integers are chosen by the test.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "kernel/foundations/DataFile.h"
#include "kernel/random/SeedGenerator.h"
#include "support/TestSupport.h"

using testing_support::ScratchFolder;

inline bool sameState(const SeedGenerator& a, const SeedGenerator& b) {
  return a.getState() == b.getState() && a.getOutput() == b.getOutput() &&
         a.getTable() == b.getTable();
}

// The number of raw draws that bring from to to, or -1 beyond limit.
inline int drawsBetween(SeedGenerator from, const SeedGenerator& to, int limit = 100000) {
  for (int n = 0; n <= limit; ++n) {
    if (sameState(from, to)) return n;
    from.next();
  }
  return -1;
}

// Loads a state into g whose next draws are exactly raws: each draw's value
// selects the table entry of the following one. Fails the test when two draws
// would need the same entry.
inline void pinDraws(SeedGenerator& g, const std::vector<int>& raws, const std::string& path) {
  std::vector<int> table(SeedGenerator::QX_SEED_TABLE_SIZE, 1);
  std::set<int> used;
  int slot = 0;  // SHSEED=1 selects entry 0 first
  for (int r : raws) {
    ASSERT_TRUE(used.insert(slot).second) << "raw values collide in entry " << slot;
    table[static_cast<std::size_t>(slot)] = r;
    slot = r / SeedGenerator::QX_SEED_TABLE_DIVISOR;
  }
  {
    OutDataFile out(path);
    out.writeInt("SEED", 1);
    out.writeInt("SHSEED", 1);
    for (std::size_t i = 0; i < table.size(); ++i) {
      out.writeInt("SEED" + std::to_string(i + 1), table[i]);
    }
    ASSERT_TRUE(out.commit());
  }
  InDataFile in(path);
  ASSERT_TRUE(g.load(in));
}
