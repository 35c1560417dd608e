#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/grids/Grid2D.h"
#include "kernel/network/AggradInfo.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/NetworkDriver.h"
#include "support/TestSupport.h"

using testing_support::capturedTrace;
using testing_support::clearCapturedMessages;
using testing_support::DriverSetup;
using testing_support::NetworkDriver;

namespace {

// ---------------------------------------------------------------- distances

// Each cell's distance as the event reads it (the distance of its rank), with the order;
// checks on the way that the order walks the ranks in turn, each over its cells.
struct Distances {
  std::vector<double> of;
  std::vector<std::uint32_t> order;
};
Distances distancesOf(const std::vector<IPos>& set, double dx, double dy, int nx, int ny) {
  std::vector<std::uint32_t> ranks;
  ChannelDistances d;
  computeChannelDistances(set, dx, dy, nx, ny, ranks, d);
  Distances out;
  EXPECT_EQ(ranks.size(), static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
  EXPECT_EQ(d.rankEnds.size(), d.rankDistances.size());
  for (const std::uint32_t r : ranks) out.of.push_back(d.rankDistances.at(r));
  std::size_t rank = 0;
  for (std::size_t k = 0; k < d.order.size(); ++k) {
    while (rank < d.rankEnds.size() && k >= d.rankEnds[rank]) ++rank;
    if (rank == d.rankEnds.size() || d.order[k] >= ranks.size() || ranks[d.order[k]] != rank) {
      ADD_FAILURE() << "position " << k << " of the order is not in its rank's run";
      break;
    }
  }
  if (!d.rankEnds.empty()) {
    EXPECT_EQ(d.rankEnds.back(), d.order.size());
  }
  for (std::size_t r = 1; r < d.rankDistances.size(); ++r)
    EXPECT_LT(d.rankDistances[r - 1], d.rankDistances[r]);
  out.order = d.order;
  return out;
}

// The distance from every map cell to its nearest channel cell, by looking at them all.
double bruteForce(const std::vector<IPos>& set, int i, int j, double dx, double dy) {
  double best = 1e300;
  for (const IPos& p : set) best = std::min(best, std::hypot((i - p.x) * dx, (j - p.y) * dy));
  return best;
}

// Largest difference from the brute force; the order checked on the way: every index once,
// by distance.
double largestError(const std::vector<IPos>& set, int nx, int ny) {
  const double d = 10.0;
  const Distances map = distancesOf(set, d, d, nx, ny);
  const std::vector<std::uint32_t>& order = map.order;
  EXPECT_EQ(order.size(), map.of.size());
  std::vector<bool> listed(map.of.size(), false);
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k > 0 && order[k - 1] < map.of.size() && order[k] < map.of.size()) {
      EXPECT_LE(map.of[order[k - 1]], map.of[order[k]]);
    }
    if (order[k] >= listed.size() || listed[order[k]]) {
      ADD_FAILURE() << "index " << order[k] << " out of the map or listed twice, at " << k;
      continue;
    }
    listed[order[k]] = true;
  }
  EXPECT_TRUE(std::all_of(listed.begin(), listed.end(), [](bool b) { return b; }));
  double worst = 0.0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      worst = std::max(
          worst, std::fabs(map.of[static_cast<std::size_t>(i) +
                                  static_cast<std::size_t>(j) * static_cast<std::size_t>(nx)] -
                           bruteForce(set, i, j, d, d)));
  return worst;
}

TEST(ChannelDistances, MatchTheNearestChannelCell) {
  const int nx = 23;
  const int ny = 17;
  std::vector<IPos> straight, vertical, corner, diagonal, edge;
  for (int i = 0; i < nx; ++i) straight.push_back({i, 8});
  for (int j = 3; j < 12; ++j) vertical.push_back({0, j});  // on the first column
  for (int i = 4; i < 20; ++i) corner.push_back({i, 3});
  for (int j = 3; j < 15; ++j) corner.push_back({19, j});
  for (int k = 2; k < 15; ++k) diagonal.push_back({k + 3, k});
  edge.push_back({nx - 1, 0});  // one cell in a corner: every vector crosses the grid
  struct Case {
    const char* name;
    const std::vector<IPos>* set;
    double bound;
  };
  // Axis-aligned sets are exact; a diagonal one is within a few centimetres.
  for (const Case& c : {Case{"straight", &straight, 0.0}, Case{"vertical", &vertical, 0.0},
                        Case{"L-shaped", &corner, 0.0}, Case{"single corner cell", &edge, 0.0},
                        Case{"diagonal", &diagonal, 1e-9}}) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(largestError(*c.set, nx, ny), c.bound + 1e-9);
  }
  // Small random sets: a four-point sequential transform may miss the nearest cell, whose
  // vector it never propagates, by a fraction of a cell.
  std::mt19937 random(7);
  double worst = 0.0;
  for (int trial = 0; trial < 40; ++trial) {
    std::vector<IPos> set;
    const int n = 1 + static_cast<int>(random() % 6);
    for (int k = 0; k < n; ++k)
      set.push_back({static_cast<int>(random() % nx), static_cast<int>(random() % ny)});
    worst = std::max(worst, largestError(set, nx, ny));
  }
  EXPECT_LE(worst, 2.0) << worst;  // 0.2 cell (1.7 m over these sets)
  // The widest map of 16-bit vectors (one vector across all of it), the narrowest of 32-bit
  // ones, and vectors longer than 16 bits hold, along rows and along columns.
  struct Wide {
    int nx;
    int ny;
    std::vector<IPos> set;
  };
  for (const Wide& w : {Wide{32766, 2, {{0, 0}}}, Wide{32767, 2, {{32766, 1}}},
                        Wide{40000, 2, {{0, 1}}}, Wide{2, 40000, {{1, 39999}}}}) {
    SCOPED_TRACE(testing::Message() << w.nx << " x " << w.ny);
    EXPECT_LE(largestError(w.set, w.nx, w.ny), 1e-9);
  }
}

// The event walks the cells by distance, ties in storage order: the order a sort of
// (distance, index) pairs gives, on square cells (many ties) and on cells of two sizes.
TEST(ChannelDistances, OrderIsByDistanceThenIndex) {
  std::mt19937 random(11);
  for (const double dy : {10.0, 7.3}) {
    for (int trial = 0; trial < 12; ++trial) {
      SCOPED_TRACE(testing::Message() << "dy " << dy << ", trial " << trial);
      const int nx = 9 + static_cast<int>(random() % 30);
      const int ny = 5 + static_cast<int>(random() % 20);
      std::vector<IPos> set;
      const int n = 1 + static_cast<int>(random() % 8);
      for (int k = 0; k < n; ++k)
        set.push_back({static_cast<int>(random() % static_cast<unsigned>(nx)),
                       static_cast<int>(random() % static_cast<unsigned>(ny))});
      const Distances map = distancesOf(set, 10.0, dy, nx, ny);
      std::vector<std::pair<double, std::size_t>> pairs;
      for (std::size_t k = 0; k < map.of.size(); ++k) pairs.emplace_back(map.of[k], k);
      std::sort(pairs.begin(), pairs.end());
      ASSERT_EQ(map.order.size(), pairs.size());
      for (std::size_t k = 0; k < map.order.size(); ++k)
        ASSERT_EQ(map.order[k], pairs[k].second) << k;
    }
  }
}

TEST(ChannelDistances, Refusals) {
  std::vector<std::uint32_t> ranks;
  ChannelDistances distances;
  const auto text = [&](const std::vector<IPos>& set) {
    return testing_support::checkText(
        [&] { computeChannelDistances(set, 10.0, 10.0, 5, 4, ranks, distances); });
  };
  EXPECT_EQ(text({}), "!pts.empty()");
  EXPECT_EQ(text({{5, 0}}), "pt->pos.x < nx");
  EXPECT_EQ(text({{-1, 0}}), "pt->pos.x >= 0");
  EXPECT_EQ(text({{0, 4}}), "pt->pos.y < ny");
  EXPECT_EQ(text({{0, -1}}), "pt->pos.y >= 0");
}

// ---------------------------------------------------------------- the records of the front

// A record lives until the last of its neighbours still to come has read it, whatever the
// marks of the front; a record that no neighbour will read is dropped, and a dropped record's
// place is the next one's.
TEST(AggradationMapRecords, LiveUntilTheLastNeighbourStillToComeHasRead) {
  using M = AggradationMap;
  M m;
  m.resetWindow(0, 0, 3, 3);
  const auto place = [&m](int x, int y) { return m.recordOf[m.indexOf(x, y)]; };
  AggradInfo record;
  record.th = 0.5;
  // The corner (0, 0): of its three neighbours one is computed, one is marked by the front.
  m.state[m.indexOf(1, 0)] = M::kComputed;
  m.state[m.indexOf(0, 1)] = M::kTouched;
  m.keep(m.indexOf(0, 0), record);
  m.dropIfUnread(m.indexOf(0, 0));
  ASSERT_NE(place(0, 0), M::kNoRecord);
  EXPECT_EQ(m.records[place(0, 0)].readers, 2);
  m.read(m.indexOf(0, 0));
  ASSERT_NE(place(0, 0), M::kNoRecord);
  EXPECT_EQ(m.records[place(0, 0)].record.th, 0.5);
  m.read(m.indexOf(0, 0));
  EXPECT_EQ(place(0, 0), M::kNoRecord);
  // The corner (0, 2), one neighbour still to come: kept; then none: dropped at once.
  m.state[m.indexOf(1, 1)] = M::kSource;
  m.state[m.indexOf(1, 2)] = M::kComputed;
  m.state[m.indexOf(0, 1)] = M::kTouched;
  m.keep(m.indexOf(0, 2), record);
  m.dropIfUnread(m.indexOf(0, 2));
  ASSERT_NE(place(0, 2), M::kNoRecord);
  EXPECT_EQ(place(0, 2), 0u) << "the freed place serves again";
  EXPECT_EQ(m.records.size(), 1u);
  EXPECT_EQ(m.records[place(0, 2)].readers, 1);
  m.read(m.indexOf(0, 2));
  m.state[m.indexOf(0, 1)] = M::kComputed;
  m.keep(m.indexOf(0, 2), record);
  m.dropIfUnread(m.indexOf(0, 2));
  EXPECT_EQ(place(0, 2), M::kNoRecord);
}

// ---------------------------------------------------------------- one event

// A flat block of 60 x 40 cells of 10 m, 5 m of overbank mud, and a straight channel along x
// whose flood surface stands `above` over the ground, at row `row` (it may lie beyond the
// block).
struct Flat {
  explicit Flat(double rowY, double above = 2.0, bool turbidite = false) : d(setup(turbidite)) {
    d.network.setIteration(40);
    d.network.setLastOverbank(3);
    std::vector<Point3D> v;
    for (double x = -100.0; x <= 700.0; x += 15.0) v.emplace_back(x, rowY, 5.0 + above);
    auto ch = std::make_unique<Channel>(&d.calculator, v);
    ch->rescale(d.parameters.getReal(ondal::key::CHNL_MAX_DEPTH), 30.0, 200.0, 0.001);
    ch->resetFlows();
    d.network.setChannel(std::move(ch));
    d.network.rasterizeChannel();
    for (int i = 0; i < 60; ++i)
      for (int j = 0; j < 40; ++j) before.push_back(d.domain.at(i, j).getTop());
  }
  static DriverSetup setup(bool turbidite) {
    DriverSetup s;
    s.nx = 60;
    s.ny = 40;
    s.valleySlope = 0.0;
    s.turbidite = turbidite;
    return s;
  }
  double laid(int i, int j) const {
    return d.domain.at(i, j).getTop() - before[static_cast<std::size_t>(i * 40 + j)];
  }
  void event(double lambda, double grainDecrease, bool randomize = false) {
    d.network.aggradeOverbank(lambda, grainDecrease, kEdge, 0.1, randomize);
  }
  static constexpr double kEdge = 0.5625;  // class 8
  NetworkDriver d;
  std::vector<double> before;
};

// Distance from a block cell to the nearest of the block's channel cells.
double distanceToChannel(Network& n, int i, int j, bool& onChannel) {
  double best = 1e300;
  onChannel = false;
  for (const ChannelCell& c : n.getCells()) {
    const double d = std::hypot((i - c.pos.x) * 10.0, (j - c.pos.y) * 10.0);
    onChannel = onChannel || d == 0.0;
    best = std::min(best, d);
  }
  return best;
}

// The thickness decays as exp(-d / lambda) from the flood's 2 m at the channel, the grain size
// as exp(-d / G) from the edge's: levee from class 5 up, overbank below with class 0 raised to
// 1. Nothing on the channel, nothing below 1 mm (the column keeps what it does not store
// below one 0.01 m step as its residual).
TEST(OverbankAggradation, FluvialSheetThinsAndFinesWithTheDistance) {
  Flat f(200.0);
  clearCapturedMessages();
  f.d.tracer.setMessageCallback(testing_support::captureMessage);
  const double lambda = 24.0;
  const double G = 50.0;
  f.event(lambda, G);
  EXPECT_EQ(f.d.network.getLastOverbank(), 40u);
  EXPECT_EQ(f.d.network.getAggradationMap(), nullptr);
  int levee = 0, overbank = 0, classZero = 0, nothing = 0;
  for (int i = 0; i < 60; ++i) {
    for (int j = 0; j < 40; ++j) {
      bool onChannel = false;
      const double dist = distanceToChannel(f.d.network, i, j, onChannel);
      const DepositionSet& col = f.d.domain.at(i, j);
      if (onChannel) {
        EXPECT_EQ(f.laid(i, j), 0.0);
        EXPECT_EQ(col.getResidual(), 0.0);
        continue;
      }
      const double expected = 2.0 * std::exp(-dist / lambda);
      const double stored = f.laid(i, j);
      SCOPED_TRACE(testing::Message() << "cell " << i << ", " << j << " at " << dist << " m");
      if (expected < 0.0009) {
        EXPECT_EQ(stored, 0.0);
        EXPECT_EQ(col.getResidual(), 0.0);
        ++nothing;
        continue;
      }
      if (expected < 0.0011) continue;
      EXPECT_NEAR(stored + col.getResidual(), expected, 1e-9);
      if (stored == 0.0) continue;
      const double g = Flat::kEdge * std::exp(-dist / G);
      const QX_int c = Facies::grainSizeToClass(g);
      const DepositionUnit& top = col.getUnits().back();
      if (c >= 5) {
        EXPECT_EQ(top.facies().getFamily(), QX_FACIES_LV);
        EXPECT_EQ(top.facies().getGrainClass(), c);
        ++levee;
      } else {
        EXPECT_EQ(top.facies().getFamily(), QX_FACIES_OB);
        EXPECT_EQ(top.facies().getGrainClass(), std::max<QX_int>(c, 1));
        ++overbank;
        classZero += c == 0 ? 1 : 0;
      }
    }
  }
  EXPECT_GT(levee, 0);
  EXPECT_GT(overbank, 0);
  EXPECT_GT(classZero, 0);
  EXPECT_GT(nothing, 0);
  EXPECT_EQ(capturedTrace().find("New thickness decrease"), std::string::npos);
}

// A channel beyond the block's rows: the map reaches out to it, and its margin cells, which
// receive nothing, pass the flood on to the block as they would inside it.
TEST(OverbankAggradation, MarginCellsPassTheFloodOn) {
  Flat f(-40.0);  // band from -55 to -25 m: five rows below the block
  f.event(24.0, 50.0);
  // The first row lies 30 m from the channel's last cells, at -30 m.
  for (int i = 5; i < 55; ++i) {
    EXPECT_NEAR(f.laid(i, 0) + f.d.domain.at(i, 0).getResidual(), 2.0 * std::exp(-30.0 / 24.0),
                1e-9)
        << i;
    EXPECT_NEAR(f.laid(i, 2) + f.d.domain.at(i, 2).getResidual(), 2.0 * std::exp(-50.0 / 24.0),
                1e-9)
        << i;
  }
}

// A ridge parallel to the channel, standing above the flood, stops the sheet: nothing behind
// it. A short wall of five cells shades a triangle behind it: a cell fed only by cells that
// received nothing receives nothing, and the shade narrows by a cell on each side per row.
TEST(OverbankAggradation, RidgesAndWallsStopTheSheet) {
  Flat f(200.0);
  MassBalance none;
  for (int i = 0; i < 60; ++i) f.d.domain.at(i, 27).deposit(3.0, Facies(QX_FACIES_OB), 40, none);
  for (int i = 28; i <= 32; ++i) f.d.domain.at(i, 15).deposit(3.0, Facies(QX_FACIES_OB), 40, none);
  const auto before = [&](int i, int j) { return f.d.domain.at(i, j).getTop(); };
  std::vector<double> tops;
  for (int i = 0; i < 60; ++i)
    for (int j = 0; j < 40; ++j) tops.push_back(before(i, j));
  f.event(40.0, 50.0);
  const auto laid = [&](int i, int j) {
    return f.d.domain.at(i, j).getTop() - tops[static_cast<std::size_t>(i * 40 + j)] +
           f.d.domain.at(i, j).getResidual();
  };
  for (int i = 1; i < 59; ++i) {
    EXPECT_GT(laid(i, 26), 0.1) << i;  // in front of the ridge
    EXPECT_EQ(laid(i, 27), 0.0) << i;  // on it
    for (int j = 28; j < 40; ++j) EXPECT_EQ(laid(i, j), 0.0) << i << ", " << j;
  }
  EXPECT_EQ(laid(30, 15), 0.0);
  EXPECT_EQ(laid(30, 13), 0.0);  // behind the wall's middle, two rows on
  for (int i = 29; i <= 31; ++i) EXPECT_EQ(laid(i, 14), 0.0) << i;
  EXPECT_GT(laid(27, 14), 0.1);  // beside the shade
  EXPECT_GT(laid(33, 14), 0.1);
  EXPECT_GT(laid(29, 13), 0.1);
  EXPECT_GT(laid(30, 12), 0.1);  // the shade has closed
}

// With AG_RAND_LAMBDA the decrease length follows the network's normal draw: the one a fresh
// generator on a copy of the seeds gives.
TEST(OverbankAggradation, RandomizedDecreaseLengthFollowsTheNormalDraw) {
  Flat f(200.0);
  clearCapturedMessages();
  f.d.tracer.setMessageCallback(testing_support::captureMessage);
  f.d.tracer.setLevel(5);
  f.d.tracer.setDebugAggradation(true);
  EXPECT_EQ(f.d.network.getThicknessDecrease(919.0, false), 919.0);
  SeedGenerator copy = f.d.seeds;
  GaussianDistributionGenerator normal(copy, 0.0, 1.0);
  const double g = normal.draw();
  const double expected = (919.0 - 1.0) * std::exp(0.1 * g - 0.005) + 1.0;
  EXPECT_DOUBLE_EQ(f.d.network.getThicknessDecrease(919.0, true), expected);
  EXPECT_NE(capturedTrace().find("New thickness decrease extension is: "), std::string::npos)
      << capturedTrace();
  EXPECT_NE(expected, 919.0);
}

// A channel that covers no cell of the map: the message, no deposit, the last overbank kept.
TEST(OverbankAggradation, AChannelFarFromTheBlockLaysNothing) {
  Flat f(200.0);
  std::vector<Point3D> v;
  for (double x = 5000.0; x <= 5600.0; x += 15.0) v.emplace_back(x, 200.0, 7.0);
  auto ch = std::make_unique<Channel>(&f.d.calculator, v);
  ch->rescale(3.0, 30.0, 200.0, 0.001);
  f.d.network.setChannel(std::move(ch));
  clearCapturedMessages();
  f.d.tracer.setMessageCallback(testing_support::captureMessage);
  const std::string bytes = testing_support::blockBytes(f.d.domain);
  f.event(24.0, 50.0);
  EXPECT_NE(capturedTrace().find("   Channel is too far from the domain: no aggradation"),
            std::string::npos);
  EXPECT_EQ(testing_support::blockBytes(f.d.domain), bytes);
  EXPECT_EQ(f.d.network.getLastOverbank(), 3u);
}

// A turbidity current whose height does not rise above the channel: its cells feed nothing,
// with one warning, and the event goes on instead of failing the iteration.
TEST(OverbankAggradation, ATurbidityCurrentBelowTheBanksFeedsNothing) {
  Flat f(200.0, 2.0, true);
  f.d.parameters.setTurbiditeAggradationHeight(0.1);
  clearCapturedMessages();
  f.d.tracer.setMessageCallback(testing_support::captureMessage);
  const std::string bytes = testing_support::blockBytes(f.d.domain);
  EXPECT_EQ(testing_support::checkText([&] { f.event(24.0, 50.0); }), "no throw");
  EXPECT_EQ(testing_support::blockBytes(f.d.domain), bytes);
  int warnings = 0;
  for (const std::string& t : testing_support::capturedTextsAt(QX_LEVEL_WARNING))
    warnings += t.find("feed no overbank") != std::string::npos ? 1 : 0;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(f.d.network.getLastOverbank(), 40u);
}

// A turbidity current on bends: the deposit factor grows with the super-elevation on the
// outer side of a bend and shrinks on the inner side, so the cells along outer banks receive
// more than those along inner banks, and coarser grains (mean classes 8.0 and 6.8 here).
TEST(OverbankAggradation, ATurbidityCurrentFollowsTheSideOfTheBend) {
  DriverSetup s;  // the turbidite defaults' 200 m cells and 800 m channel
  s.turbidite = true;
  s.cell = 200.0;
  s.nx = 80;
  s.ny = 40;
  s.valleySlope = 0.0002;
  s.erodibility = 2e-7;
  NetworkDriver d(s);
  ASSERT_EQ(d.createChannel(), 0) << d.error;
  d.run(120);
  std::vector<ChannelCell> cells;
  d.network.getChannel()->rasterizeWithFlow(d.domain.getGridParams(), cells);
  Grid2D<int> side(d.domain.getGridParams());
  side.fill(2);  // 2: no channel cell
  for (const ChannelCell& c : cells) side.at(c.pos.x, c.pos.y) = c.side;
  std::vector<double> tops;
  for (int j = 0; j < d.domain.getNy(); ++j)
    for (int i = 0; i < d.domain.getNx(); ++i) tops.push_back(d.domain.at(i, j).getTop());
  const Parameters& p = d.parameters;
  d.network.aggradeOverbank(p.getReal(ondal::key::AG_EXP_DEC_THICK),
                            testing_support::overbankGrainDecrease(p),
                            testing_support::overbankEdgeGrainSize(p), 2.0, false);
  // Cells next to the channel whose channel neighbours all lie on one side of a bend.
  double sum[2] = {0.0, 0.0};
  int count[2] = {0, 0};
  double grain[2] = {0.0, 0.0};  // grain classes of the event's units
  int grained[2] = {0, 0};
  std::size_t k = 0;
  for (int j = 0; j < d.domain.getNy(); ++j) {
    for (int i = 0; i < d.domain.getNx(); ++i, ++k) {
      if (side.at(i, j) != 2) continue;
      int outer = 0, inner = 0;
      for (int b = std::max(0, j - 1); b <= std::min(d.domain.getNy() - 1, j + 1); ++b)
        for (int a = std::max(0, i - 1); a <= std::min(d.domain.getNx() - 1, i + 1); ++a) {
          outer += side.at(a, b) == 1 ? 1 : 0;
          inner += side.at(a, b) == -1 ? 1 : 0;
        }
      if ((outer > 0) == (inner > 0)) continue;
      const int n = outer > 0 ? 0 : 1;
      const DepositionSet& col = d.domain.at(i, j);
      sum[n] += col.getTop() - tops[k] + col.getResidual();
      ++count[n];
      if (col.getAge() == d.network.getIteration() && !col.getUnits().empty()) {
        grain[n] += col.getUnits().back().facies().getGrainClass();
        ++grained[n];
      }
    }
  }
  ASSERT_GT(count[0], 20);
  ASSERT_GT(count[1], 20);
  EXPECT_GT(sum[0] / count[0], 1.05 * sum[1] / count[1])
      << "outer " << sum[0] / count[0] << ", inner " << sum[1] / count[1];
  // The outer bank's faster flow carries coarser grains over it.
  ASSERT_GT(grained[0], 20);
  ASSERT_GT(grained[1], 20);
  EXPECT_GT(grain[0] / grained[0], grain[1] / grained[1] + 0.5)
      << "outer " << grain[0] / grained[0] << ", inner " << grain[1] / grained[1];
}

// Each column's deposit goes through the mass balance: the block gains exactly the thickness
// booked, so that no sheet is laid unbooked or booked twice. The law holds with a fixed and
// with a drawn decrease length.
TEST(OverbankAggradation, NoThicknessIsLaidWithoutTheMassBalance) {
  for (const bool randomize : {false, true}) {
    SCOPED_TRACE(randomize ? "drawn decrease length" : "fixed decrease length");
    Flat f(200.0);
    f.d.massBalance.resetIteration();
    double before = 0.0;
    for (double t : f.before) before += t;
    f.event(24.0, 50.0, randomize);
    double gained = -before;
    for (int i = 0; i < 60; ++i)
      for (int j = 0; j < 40; ++j) gained += f.d.domain.at(i, j).getTop();
    double booked = 0.0;
    for (double x : f.d.massBalance.depositedVolumes()) booked += x;
    for (double x : f.d.massBalance.erodedVolumes()) booked -= x;
    EXPECT_GT(gained, 1.0);
    EXPECT_NEAR(gained, booked, 1e-6);
  }
}

// ---------------------------------------------------------------- the flood's window

// A block of 60 x 300 cells of 10 m in a valley along x whose axis runs mid-block, and a
// channel at rows around `rowY`: a straight one, a sine, or one across the valley's side.
struct Valley {
  enum Shape { kStraight, kSine, kSlanted };
  Valley(double slope, Shape shape, double rowY, bool turbidite) : d(setup(slope, turbidite)) {
    d.network.setIteration(40);
    d.network.setLastOverbank(3);
    std::vector<Point3D> v;
    for (double x = -100.0; x <= 700.0; x += 15.0) {
      double y = rowY;
      if (shape == kSine) y += 60.0 * std::sin(x / 90.0);
      if (shape == kSlanted) y += 0.8 * x;
      v.emplace_back(x, y, 5.0 + slope * std::fabs(y - 1495.0) + 1.5);
    }
    auto ch = std::make_unique<Channel>(&d.calculator, v);
    ch->rescale(d.parameters.getReal(ondal::key::CHNL_MAX_DEPTH), 30.0, 200.0, 0.001);
    ch->resetFlows();
    d.network.setChannel(std::move(ch));
    d.network.rasterizeChannel();
  }
  static DriverSetup setup(double slope, bool turbidite) {
    DriverSetup s;
    s.nx = 60;
    s.ny = 300;
    s.valleySlope = slope;
    s.turbidite = turbidite;
    return s;
  }
  NetworkDriver d;
};

// The event computes the window of the map its flood can reach, grown while the flood nears
// its edges: it lays what the same event over the whole map lays, deposit for deposit and in
// the same order (the balance's sums follow the order), for short floods that the first
// window holds and long ones that make it grow up to the bound of the decrease law.
TEST(OverbankAggradation, TheFloodsWindowLaysWhatTheWholeMapLays) {
  struct Case {
    double slope;
    Valley::Shape shape;
    double rowY;
    bool turbidite;
    double lambda;
  };
  const Case cases[] = {
      {0.0, Valley::kStraight, 400.0, false, 24.0},   {0.0, Valley::kStraight, 400.0, false, 919.0},
      {0.002, Valley::kSine, 800.0, false, 200.0},    {0.002, Valley::kSine, 2500.0, false, 919.0},
      {0.004, Valley::kSlanted, 300.0, false, 400.0}, {0.0, Valley::kStraight, 30.0, false, 919.0},
      {0.002, Valley::kSine, 1500.0, true, 919.0},    {0.0, Valley::kSlanted, 900.0, true, 300.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "slope " << c.slope << ", shape " << c.shape << ", row " << c.rowY
                 << ", lambda " << c.lambda << (c.turbidite ? ", turbidite" : ""));
    Valley window(c.slope, c.shape, c.rowY, c.turbidite);
    Valley whole(c.slope, c.shape, c.rowY, c.turbidite);
    whole.d.network.setOverbankWholeMap(true);
    const std::string before = testing_support::blockBytes(window.d.domain);
    for (Valley* v : {&window, &whole}) {
      v->d.massBalance.resetIteration();
      v->d.network.aggradeOverbank(c.lambda, 50.0, Flat::kEdge, 0.1, false);
    }
    const std::string laid = testing_support::blockBytes(window.d.domain);
    EXPECT_NE(laid, before);
    EXPECT_EQ(laid, testing_support::blockBytes(whole.d.domain));
    EXPECT_EQ(window.d.massBalance.depositedVolumes(), whole.d.massBalance.depositedVolumes());
  }
}

// What an event leaves on the network (the map's geometry, the margins its flood needed for
// the next event's first window) changes nothing: a second event lays what the same event
// lays on a network that never had one.
TEST(OverbankAggradation, AKeptMapLeavesNothingToTheNextEvent) {
  Valley kept(0.002, Valley::kSine, 800.0, false);
  Valley fresh(0.002, Valley::kSine, 800.0, false);
  const std::vector<DepositionSet> columns(
      kept.d.domain.getFirstElement(),
      kept.d.domain.getFirstElement() + kept.d.domain.getCellCount());
  kept.d.network.aggradeOverbank(919.0, 50.0, Flat::kEdge, 0.1, false);
  EXPECT_EQ(kept.d.network.getAggradationMap(), nullptr);
  std::copy(columns.begin(), columns.end(), kept.d.domain.getFirstElement());
  for (Valley* v : {&kept, &fresh}) {
    v->d.massBalance.resetIteration();
    v->d.network.aggradeOverbank(60.0, 30.0, Flat::kEdge, 0.1, false);
  }
  EXPECT_EQ(testing_support::blockBytes(kept.d.domain),
            testing_support::blockBytes(fresh.d.domain));
  EXPECT_EQ(kept.d.massBalance.depositedVolumes(), fresh.d.massBalance.depositedVolumes());
}

}  // namespace

// Guards what a failure in the middle of an event keeps: the deposits worked out before it
// are laid, as they would have been, the ones queued last included. A turbidity current's
// flow left undefined at the point at 395 m makes the channel cells from 380 m on feed an
// undefined decrease length: the event's first row of cells (row 18, in index order) fails at
// the cell beside them, column 37, and its 37 cells before are laid as in a whole event.
TEST(OverbankAggradation, AFailedEventLaysWhatItWorkedOutBeforeTheFailure) {
  Flat whole(200.0, 2.0, true);
  whole.event(24.0, 50.0);
  Flat f(200.0, 2.0, true);
  for (ChannelPoint* p = f.d.network.getChannel()->getFirst(); p != nullptr; p = p->getNext())
    if (std::fabs(p->getX() - 395.0) < 1.0) p->getFlow().setVelocityPerturbation(std::nan(""));
  EXPECT_EQ(testing_support::checkText([&] { f.event(24.0, 50.0); }).rfind("thdec > 0", 0), 0u);
  for (int j = 0; j < 40; ++j) {
    for (int i = 0; i < 60; ++i) {
      SCOPED_TRACE(testing::Message() << "cell " << i << ", " << j);
      if (j == 18 && i < 37) {
        EXPECT_GT(f.laid(i, j), 0.0);
        EXPECT_EQ(f.laid(i, j), whole.laid(i, j));
      } else {
        EXPECT_EQ(f.laid(i, j), 0.0);
      }
    }
  }
}
