#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/facies/Facies.h"
#include "kernel/network/Network.h"
#include "support/NetworkDriver.h"

using testing_support::blockBytes;
using testing_support::DriverSetup;
using testing_support::NetworkDriver;

namespace {

// FNV-1a, 64 bits: a fingerprint of a block file.
std::uint64_t checksum(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

TEST(NetworkIteration, CreatedChannelStartsAtTheEntryCellsWaterSurface) {
  NetworkDriver d;
  ASSERT_TRUE(d.network.createSteepestChannel());
  const ChannelPoint* p = d.network.getChannel()->getFirst();
  const double m = p->getX() / d.domain.getDx();
  const double o = p->getY() / d.domain.getDy();
  EXPECT_EQ(m, std::round(m));
  EXPECT_EQ(o, std::round(o));
  const double w = d.domain.getExtrapolatedElevation(
      true, true, static_cast<int>(m), static_cast<int>(o), QX_UNDEF_INT, QX_UNDEF_INT, false);
  EXPECT_DOUBLE_EQ(p->getZ(), w);
  // The entry lies upstream of the grid, in the margins.
  EXPECT_LT(m, 0.0);
}

// Free migration of a created channel: continuous after each update, bends growing and
// bounded, the same file from the same seed.
TEST(NetworkIteration, FreeMigrationKeepsTheChannelContinuousAndRepeatsFromTheSeed) {
  NetworkDriver d;
  ASSERT_EQ(d.createChannel(), 0) << d.error;
  ASSERT_NE(d.network.getChannel(), nullptr);
  double lowest = 1e30;
  for (int k = 0; k < 200; ++k) {
    d.iterate();
    const Channel* ch = d.network.getChannel();
    ASSERT_NE(ch, nullptr);
    std::string text;
    ch->checkCenterline(text);
    ASSERT_TRUE(text.empty()) << "iteration " << k + 1 << ": " << text;
    ASSERT_FALSE(d.network.getCells().empty());
    const double s = ch->getSinuosity(false, nullptr);
    lowest = std::min(lowest, s);
    ASSERT_LT(s, 3.0);
  }
  // The straightened route grows bends again.
  EXPECT_GT(d.network.getChannel()->getSinuosity(false, nullptr), lowest + 0.02);

  NetworkDriver again;
  ASSERT_EQ(again.createChannel(), 0);
  again.run(200);
  EXPECT_EQ(blockBytes(again.domain), blockBytes(d.domain));

  DriverSetup other;
  other.seed = 12345;
  NetworkDriver third(other);
  ASSERT_EQ(third.createChannel(), 0);
  third.run(200);
  EXPECT_NE(blockBytes(third.domain), blockBytes(d.domain));
}

// Bends grow until cutoffs bound them. At the driver's erodibility the first counted cutoff
// comes after about 520 iterations; seven times that erodibility brings it within 200, and 800
// iterations then hold a dozen cutoffs or more. Each cuts a loop: the sinuosity falls in the
// iterations that count one, and never runs away.
TEST(NetworkIteration, BendsGrowUntilCutoffsBoundThem) {
  DriverSetup s;
  s.erodibility = 2e-7;
  NetworkDriver d(s);
  ASSERT_EQ(d.createChannel(), 0) << d.error;
  double beforeFirst = 0.0;
  double highest = 0.0;
  int cutting = 0;  // iterations that counted a cutoff
  int falling = 0;  // of those, the ones whose sinuosity fell
  for (int k = 0; k < 800; ++k) {
    const int cutoffs = d.network.getNbCutoffs();
    const double before = d.network.getChannel()->getSinuosity(false, nullptr);
    d.iterate();
    const Channel* ch = d.network.getChannel();
    ASSERT_NE(ch, nullptr);
    const double after = ch->getSinuosity(false, nullptr);
    highest = std::max(highest, after);
    if (d.network.getNbCutoffs() > cutoffs) {
      if (cutting == 0) beforeFirst = before;
      ++cutting;
      falling += after < before ? 1 : 0;
    }
  }
  EXPECT_GT(beforeFirst, 1.5);  // the bends grew before the first cutoff
  EXPECT_GE(d.network.getNbCutoffs(), 10);
  EXPECT_GE(falling, cutting - cutting / 10) << falling << " of " << cutting;
  EXPECT_LT(highest, 8.0);
  EXPECT_LT(d.network.getChannel()->getSinuosity(false, nullptr), highest - 1.0);
}

// The sediment of the block that the mass balance books: every unit but wetland, draping and
// pelagic ones.
double bookedSediment(const Domain& dom) {
  double sum = 0.0;
  for (int i = 0; i < dom.getNx(); ++i) {
    for (int j = 0; j < dom.getNy(); ++j) {
      for (const DepositionUnit& u : dom.at(i, j).getUnits()) {
        const QX_int f = u.facies().getFamily();
        if (f != QX_FACIES_WL && f != QX_FACIES_DR && f != QX_FACIES_PL) sum += u.thickness();
      }
    }
  }
  return sum;
}

// Over many iterations the balance books what the block stores, for the inactive balance and
// for the active one, whose split of a deposit into classes must keep whole steps, with
// overbank flows every 10 iterations.
TEST(NetworkIteration, TheMassBalanceBooksWhatTheBlockStores) {
  for (bool active : {false, true}) {
    SCOPED_TRACE(active ? "active balance" : "inactive balance");
    testing_support::DriverEvents events;
    events.overbankPeriod = 10;
    NetworkDriver d;
    ASSERT_EQ(d.createChannel(), 0) << d.error;
    if (active) {
      d.massBalance.setActive(true);
      MassBalance::Volumes input{};
      // Per iteration, in volume: two coarse classes that run out, so that deposits split.
      input[12] = 1.0 * d.massBalance.getCoefficient();
      input[7] = 0.5 * d.massBalance.getCoefficient();
      d.massBalance.setInputVolumes(input);
    }
    const double before = bookedSediment(d.domain);
    double deposited = 0.0;
    double eroded = 0.0;
    for (int k = 0; k < 150; ++k) {
      d.iterate(events);
      for (double v : d.massBalance.depositedVolumes()) deposited += v;
      for (double v : d.massBalance.erodedVolumes()) eroded += v;
    }
    ASSERT_GT(deposited, 100.0);  // metres of column: the run deposits and erodes a lot
    ASSERT_GT(eroded, 100.0);
    const double stored = bookedSediment(d.domain) - before;
    EXPECT_NEAR(deposited - eroded, stored, 1e-9 * deposited)
        << "deposited " << deposited << ", eroded " << eroded;
    EXPECT_EQ(d.network.getLastOverbank(), 150u);
    int levee = 0;
    for (int i = 0; i < d.domain.getNx(); ++i)
      for (int j = 0; j < d.domain.getNy(); ++j)
        for (const DepositionUnit& u : d.domain.at(i, j).getUnits())
          levee += u.facies().getFamily() == QX_FACIES_LV ? 1 : 0;
    EXPECT_GT(levee, 100);
    if (active) {  // the iterations ran out of the input classes: deposits were split
      std::set<int> classes;
      for (int i = 0; i < d.domain.getNx(); ++i)
        for (int j = 0; j < d.domain.getNy(); ++j)
          for (const DepositionUnit& u : d.domain.at(i, j).getUnits())
            if (u.facies().getFamily() == QX_FACIES_PB) classes.insert(u.facies().getGrainClass());
      for (int c : {12, 7, 0}) EXPECT_EQ(classes.count(c), 1u) << "class " << c;
    }
  }
}

// Any change to the draws or to their order changes this block.
TEST(NetworkIteration, PinnedBlockChecksum) {
  DriverSetup s;
  s.nx = 60;
  s.ny = 40;
  NetworkDriver d(s);
  ASSERT_EQ(d.createChannel(), 0);
  d.run(30);
  EXPECT_EQ(checksum(blockBytes(d.domain)), 14079929977779338940ull);
}

}  // namespace
