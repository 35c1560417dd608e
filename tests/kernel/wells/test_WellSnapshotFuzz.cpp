#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/foundations/Tracer.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/wells/Well.h"
#include "support/FuzzMutator.h"
#include "support/TestWell.h"

// Mutated copies of well snapshots, from a fixed seed: whatever a snapshot holds, the load
// ends; what it accepts writes back to a snapshot that loads to the same bytes again, and
// what it refuses leaves the well as it was.

namespace {

void quiet(const char* /*text*/, int /*level*/) {}

class Mutator : public testing_support::FuzzMutator {
 public:
  using FuzzMutator::FuzzMutator;

  // One byte set to a value that reaches the checks: a sign bit, an exponent of infinity,
  // a count's high byte.
  std::string poked(std::string bytes) {
    static const char kValues[] = {'\x00', '\x7f', '\x80', '\xff', '\x3f', '\xbf'};
    if (!bytes.empty()) bytes[below(bytes.size())] = kValues[below(sizeof kValues)];
    return bytes;
  }
};

// A well of three pieces: one active in a sliver between thicker bricks, one with slivers at
// its top, completely honoured, one at the bottom of its first brick.
std::string seedSnapshot(Parameters& params, Tracer& tracer) {
  auto first = std::make_unique<TestWell>(&params, &tracer);
  first->setName("Head");
  first->setReferenceElevation(50);
  first->setBricks(
      -3, {WellUnit(Facies(QX_FACIES_CL, 3), 1.25, 2), WellUnit(Facies(QX_FACIES_SP, 1), 4e-7, 5),
           WellUnit(Facies(QX_FACIES_OB, 0), 2, 9)});
  first->init(Point2D(60.5, 70.25), Point2D(-9.5, 0.25));
  first->moveActiveLevel(-3 + 1.25 + 2e-7);
  EXPECT_EQ(first->getActiveBrick(), 1u);

  auto second = std::make_unique<TestWell>(&params, &tracer, first.get());
  second->setName("Head_1");
  second->setBricks(
      -2, {WellUnit(Facies(QX_FACIES_CL, 4), 1, 0), WellUnit(Facies(QX_FACIES_OB, 0), 0, 0),
           WellUnit(Facies(QX_FACIES_SP, 0), 5e-7, 0)});
  second->init(Point2D(120.5, 120.25), Point2D(20.5, 20.25));
  second->moveActiveLevel(5);
  EXPECT_TRUE(second->isCompletelyHonored());

  auto third = std::make_unique<TestWell>(&params, &tracer, first.get());
  third->setName("Head_2");
  third->setBricks(-4, {WellUnit(Facies(QX_FACIES_SP, 14), 2, 11)});
  third->init(Point2D(130.5, 120.25), Point2D(30.5, 20.25));

  first->addPiece(std::move(second));
  first->addPiece(std::move(third));
  std::ostringstream out;
  EXPECT_TRUE(first->writeBinary(out));
  return out.str();
}

std::string written(const Well& w) {
  std::ostringstream out;
  EXPECT_TRUE(w.writeBinary(out));
  return out.str();
}

}  // namespace

TEST(WellSnapshotFuzz, AcceptedSnapshotsWriteBackTheSame) {
  Parameters params;
  Tracer tracer;
  tracer.setMessageCallback(quiet);
  const std::string seed = seedSnapshot(params, tracer);
  Mutator mutate(20261222u);
  int accepted = 0;
  int runs = 0;

  // A well loaded from the seed, which every refused load must leave as it was.
  Well well(&params, &tracer, nullptr);
  {
    std::istringstream in(seed);
    ASSERT_TRUE(well.readBinary(in));
    ASSERT_EQ(written(well), seed);
  }

  auto check = [&](const std::string& label, const std::string& bytes) {
    ++runs;
    std::istringstream in(bytes);
    if (!well.readBinary(in)) {
      EXPECT_EQ(written(well), seed) << label;
      return;
    }
    ++accepted;
    const std::string once = written(well);
    Well again(&params, &tracer, nullptr);
    std::istringstream back(once);
    ASSERT_TRUE(again.readBinary(back)) << label;
    EXPECT_EQ(written(again), once) << label;
    EXPECT_EQ(again.isCompletelyHonored(), well.isCompletelyHonored()) << label;
    EXPECT_EQ(again.getActiveBrick(), well.getActiveBrick()) << label;
    ASSERT_EQ(again.getPieces().size(), well.getPieces().size()) << label;
    for (std::size_t i = 0; i < well.getPieces().size(); ++i)
      EXPECT_EQ(again.getPieces()[i]->getActiveBrick(), well.getPieces()[i]->getActiveBrick())
          << label << " piece " << i;
    // Back to the seed for the next refusal's check.
    std::istringstream reset(seed);
    ASSERT_TRUE(well.readBinary(reset));
  };

  for (std::size_t cut = 0; cut < seed.size(); ++cut)
    check("cut at " + std::to_string(cut), seed.substr(0, cut));
  for (int k = 0; k < 2000; ++k) check("flipped #" + std::to_string(k), mutate.flipped(seed));
  for (int k = 0; k < 2000; ++k) check("poked #" + std::to_string(k), mutate.poked(seed));
  for (int k = 0; k < 50; ++k) {
    check("garbage #" + std::to_string(k), mutate.garbage(mutate.below(1024)));
    check("garbage behind #" + std::to_string(k), seed + mutate.garbage(mutate.below(64)));
  }

  // The mutations must reach the failure paths, and leave some snapshots readable.
  EXPECT_GT(accepted, runs / 10);
  EXPECT_LT(accepted, runs);
}
