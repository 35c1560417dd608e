/*
 * Checks a generator that steps x to 16807 * x modulo 2147483647 and passes the results through a
 * table of 32 entries. Its saved state is the current seed, the last output and the table: setSeed
 * derives all three from one number, next advances them, and save and load carry them through a
 * text file. A load that cannot restore all of them returns false and leaves a freshly seeded
 * generator, which the tests compare with setSeed of a known number.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/foundations/DataFile.h"
#include "kernel/random/SeedGenerator.h"
#include "support/RandomTestSupport.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

using Table = std::array<int, SeedGenerator::QX_SEED_TABLE_SIZE>;

// The state alone does not fix the stream, because the draws pass through the table; so the three
// parts are compared together.
void expectSameState(const SeedGenerator& a, const SeedGenerator& b) {
  EXPECT_EQ(a.getState(), b.getState());
  EXPECT_EQ(a.getOutput(), b.getOutput());
  EXPECT_EQ(a.getTable(), b.getTable());
}

SeedGenerator seeded(int seed) {
  SeedGenerator g;
  g.setSeed(seed);
  return g;
}

// All 34 keys of a complete state, with one line replaced or dropped.
std::string stateText(const std::string& key, const std::string& value, bool drop = false) {
  // An empty key matches no line and gives the complete text. Whole keys are compared, so
  // replacing SEED leaves SEED1 to SEED32 alone.
  const SeedGenerator g = seeded(4242);
  std::vector<std::pair<std::string, int>> keys = {{"SEED", g.getState()},
                                                   {"SHSEED", g.getOutput()}};
  for (std::size_t i = 0; i < g.getTable().size(); ++i) {
    // Keys count from 1 and the table from 0: SEED20 is entry 19.
    keys.emplace_back("SEED" + std::to_string(i + 1), g.getTable()[i]);
  }
  std::string text;
  for (const auto& [k, v] : keys) {
    if (k == key && drop) continue;
    text += k + "=" + (k == key ? value : std::to_string(v)) + "\r\n";
  }
  return text;
}

}  // namespace

TEST(SeedGenerator, MinimalStandardSequenceFromStateOne) {
  EXPECT_EQ(SeedGenerator::step(1), 16807);
  EXPECT_EQ(SeedGenerator::step(16807), 282475249);
  EXPECT_EQ(SeedGenerator::step(282475249), 1622650073);
  // Schrage's method without overflow at both ends of the range.
  EXPECT_EQ(SeedGenerator::step(2147483646), 2147483647 - 16807);

  // setSeed fills the table with the 1st to 32nd successors, no extra first step.
  const SeedGenerator g = seeded(1);
  EXPECT_EQ(g.getTable()[0], 16807);
  EXPECT_EQ(g.getTable()[1], 282475249);
  EXPECT_EQ(g.getTable()[2], 1622650073);
  EXPECT_EQ(g.getOutput(), 16807);
  // The 32nd successor is both the last entry and the state, so the next step goes on from there.
  EXPECT_EQ(g.getState(), g.getTable()[31]);
}

TEST(SeedGenerator, DrawsMatchIndependentReference) {
  // tests/data/random/reference_draws.py: first ten after setSeed(165426111).
  const std::vector<int> reference = {2033062473, 1611030169, 2048261401, 1961004394, 233537434,
                                      1360931609, 325559226,  329228266,  1065259046, 2103211259};
  SeedGenerator g = seeded(165426111);
  for (std::size_t i = 0; i < reference.size(); ++i) EXPECT_EQ(g.next(), reference[i]) << i;

  // The default constructor takes one step before it fills the table.
  const SeedGenerator byDefault;
  // This is not the state of setSeed(QX_DEFAULT_SEED), which is where refused seeds and files
  // lead.
  expectSameState(byDefault, seeded(SeedGenerator::step(SeedGenerator::QX_DEFAULT_SEED)));
}

TEST(SeedGenerator, SaveAndLoadContinueTheStream) {
  ScratchFolder dir;
  SeedGenerator g = seeded(987654321);
  // After some draws the table is no longer the one setSeed would fill, so the file has to carry
  // it whole.
  for (int i = 0; i < 37; ++i) g.next();
  {
    // The writer is committed and destroyed before the reader opens the same path.
    OutDataFile out(dir.file("state.txt"), true);
    ASSERT_TRUE(g.save(out));
    ASSERT_TRUE(out.commit());
  }
  SeedGenerator restored;
  InDataFile in(dir.file("state.txt"));
  ASSERT_TRUE(restored.load(in));
  expectSameState(restored, g);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(restored.next(), g.next()) << i;
}

TEST(SeedGenerator, SaveRefusesABadStream) {
  const SeedGenerator g;
  OutDataFile missingFolder("/nonexistent-folder/state.txt");
  EXPECT_FALSE(g.save(missingFolder));
  // A device that refuses every write: the failure shows after the lines were sent.
  OutDataFile full("/dev/full");
  ASSERT_TRUE(full.is_open());
  EXPECT_FALSE(g.save(full));
}

TEST(SeedGenerator, FreezingSeedsAreReplacedByTheDefault) {
  const SeedGenerator reference = seeded(SeedGenerator::QX_DEFAULT_SEED);
  // Each of these is 0 modulo 2147483647, and 16807 * 0 stays 0, so the sequence would never leave
  // zero.
  for (int seed : {0, 2147483647, -2147483647}) {
    SeedGenerator g = seeded(seed);
    expectSameState(g, reference);
    for (int i = 0; i < 1000; ++i) ASSERT_GE(g.next(), 1) << "seed " << seed;
  }
  // The ends of the valid range are kept.
  EXPECT_EQ(seeded(2147483646).getOutput(), SeedGenerator::step(2147483646));
  EXPECT_EQ(seeded(1).getOutput(), 16807);
}

TEST(SeedGenerator, IncompleteOrInvalidStatesAreRefused) {
  struct Case {
    const char* what;
    std::string text;
    int expectedSeed;  // the generator must equal setSeed(expectedSeed)
  };
  // The SEED line of stateText holds the state reached after seeding with 4242, not 4242 itself.
  // When only the rest of the text is bad, that number becomes the new seed.
  const int kept = seeded(4242).getState();
  const int byDefault = SeedGenerator::QX_DEFAULT_SEED;
  std::string tenEntries = "SEED=123456\nSHSEED=16807\n";
  for (int i = 1; i <= 10; ++i) tenEntries += "SEED" + std::to_string(i) + "=777\n";
  // A SEED outside 1 to 2147483646 leads to the default seed. A good SEED with a bad or missing
  // SHSEED or table entry leads to setSeed(SEED), so no half-read table is kept.
  const std::vector<Case> cases = {
      {"ten table entries", tenEntries, 123456},
      {"no SEED", stateText("SEED", "", true), byDefault},
      {"SEED unreadable", stateText("SEED", "abc"), byDefault},
      {"SEED 0", stateText("SEED", "0"), byDefault},
      {"SEED negative", stateText("SEED", "-5"), byDefault},
      {"SEED at the modulus", stateText("SEED", "2147483647"), byDefault},
      {"SEED beyond int", stateText("SEED", "2147483648"), byDefault},
      {"no SHSEED", stateText("SHSEED", "", true), kept},
      {"SHSEED 0", stateText("SHSEED", "0"), kept},
      {"SHSEED below the table", stateText("SHSEED", "-100000000"), kept},
      {"SHSEED at the modulus", stateText("SHSEED", "2147483647"), kept},
      {"table entry 0", stateText("SEED20", "0"), kept},
      {"last table entry missing", stateText("SEED32", "", true), kept},
  };
  ScratchFolder dir;
  for (const auto& c : cases) {
    writeFile(dir.file("state.txt"), c.text);
    // 99 is none of the expected seeds, so a refused load that left the generator untouched would
    // show.
    SeedGenerator g = seeded(99);
    InDataFile in(dir.file("state.txt"));
    EXPECT_FALSE(g.load(in)) << c.what;
    expectSameState(g, seeded(c.expectedSeed));
  }

  // A missing file: false, default state.
  SeedGenerator g = seeded(99);
  InDataFile missing(dir.file("missing.txt"));
  EXPECT_FALSE(g.load(missing));
  expectSameState(g, seeded(byDefault));

  // The complete form of the same text loads (CRLF line ends included).
  writeFile(dir.file("state.txt"), stateText("", ""));
  InDataFile in(dir.file("state.txt"));
  EXPECT_TRUE(g.load(in));
  expectSameState(g, seeded(4242));
}
