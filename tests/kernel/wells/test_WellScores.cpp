#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/network/ChannelPoint.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/wells/Well.h"
#include "support/MessageCapture.h"
#include "support/TestSupport.h"
#include "support/TestWell.h"

using testing_support::checkText;

using testing_support::capturedTexts;
using testing_support::captureMessage;
using testing_support::clearCapturedMessages;

namespace {

// A well whose domain elevation and active level a test sets as the column would leave them.
using ScoreWell = TestWell;

// A well at the local origin with a 100 m wide, 4 m deep channel, a levee of 10 channel
// widths and an influence distance of 1500 m, the flow along x.
struct Scores : ::testing::Test {
  void SetUp() override {
    clearCapturedMessages();
    tracer.setMessageCallback(captureMessage);
    settings = testing_support::scoreSettings();
  }
  std::unique_ptr<ScoreWell> make(const std::vector<WellUnit>& bricks, double al = 0,
                                  Well* parent = nullptr) {
    auto w = std::make_unique<ScoreWell>(&params, &tracer, parent);
    w->setName("W");
    w->setBricks(0, bricks);
    w->setConditioningSettings(settings);
    w->init(Point2D(0, 0), Point2D(0, 0));
    if (al > 0) w->moveActiveLevel(al);
    return w;
  }
  static WellUnit brick(int family, double th) { return WellUnit(Facies(family), th, 0); }
  // A channel point whose bank lies a metres from the well (its axis at a + w/2).
  static Point3D bankAt(double a, double z = 2) { return Point3D(a + 50, 0, z); }

  Parameters params;
  Tracer tracer;
  WellConditioningSettings settings;
};

TEST(WellRamp, LimitsAndEqualLimits) {
  struct Row {
    double x, lim1, lim2, expected;
  };
  const Row rows[] = {{0.5, 0, 1, 0.5}, {-1, 0, 1, 0},    {0, 0, 1, 0},   {1, 0, 1, 1},
                      {2, 0, 1, 1},     {3, 3, 3, 1},     {2.9, 3, 3, 0}, {3.1, 3, 3, 1},
                      {-2, -4, -2, 1},  {-3, -4, -2, 0.5}};
  for (const Row& r : rows) EXPECT_EQ(Well::ramp(r.x, r.lim1, r.lim2), r.expected) << r.x;
  EXPECT_EQ(checkText([] { Well::ramp(0, 2, 1); }), "lim1 <= lim2");
}

// The levee example: the levee width is 10 channel widths, i.e. 1000 m.
TEST_F(Scores, LeveeScoresByDistanceFromTheBank) {
  auto w = make({brick(QX_FACIES_LV, 5)});
  struct Row {
    double a, score;
    int kind;
  };
  const Row rows[] = {{0, 0, 2},    {149, 0, 2},  {150, 0, 2},   {200, 0.5, 2}, {250, 1, 0},
                      {500, 1, 0},  {750, 1, 0},  {875, 1.5, 1}, {1000, 2, 1},  {1200, 2, 1},
                      {1499, 2, 1}, {1500, 1, 0}, {1600, 1, 0}};
  for (const Row& r : rows) {
    ChannelPoint p(bankAt(r.a));
    EXPECT_NEAR(w->channelPointScore(p), r.score, 1e-12) << r.a;
    w->setChannelPoint(&p);
    EXPECT_NEAR(p.getWellScore(), r.score, 1e-12) << r.a;
    EXPECT_EQ(p.getWellKind(), r.kind) << r.a;
    EXPECT_EQ(p.getWell(), w.get());
    w->setChannelPoint(nullptr);
  }

  // Conditioning migration off: every point is neutral.
  params.setCondMigrationFactor(0);
  for (const Row& r : rows) {
    ChannelPoint p(bankAt(r.a));
    w->setChannelPoint(&p);
    EXPECT_EQ(p.getWellScore(), 1) << r.a;
    EXPECT_EQ(p.getWellKind(), 0) << r.a;
    w->setChannelPoint(nullptr);
  }
}

// Fine deposits repel within 2 widths of the bank; a thin channel fill resting on fine
// deposits scores as a crevasse splay; the point must lie at or above the well bottom.
TEST_F(Scores, FineAndSplayBricks) {
  auto fine = make({brick(QX_FACIES_OB, 5)});
  const double fineRows[][2] = {{100, 0}, {200, 0}, {400, 0.5}, {600, 1}, {700, 1}};
  for (const auto& r : fineRows) EXPECT_NEAR(fine->channelPointScore(bankAt(r[0])), r[1], 1e-12);
  EXPECT_EQ(fine->channelPointScore(bankAt(100, -0.5)), 1);  // below the well bottom

  // OB 2, OB 1, PB 1, OB 3, active in the point bar.
  const std::vector<WellUnit> bricks = {brick(QX_FACIES_OB, 2), brick(QX_FACIES_OB, 1),
                                        brick(QX_FACIES_PB, 1), brick(QX_FACIES_OB, 3)};
  auto splay = make(bricks, 3.5);
  ASSERT_EQ(splay->getActiveBrick(), 2u);
  EXPECT_EQ(splay->conditioningUnit(2).getFamily(), QX_FACIES_CSI);
  EXPECT_NEAR(splay->channelPointScore(bankAt(200, 3.5)), 0.5, 1e-12);
  EXPECT_NEAR(splay->channelPointScore(bankAt(900, 3.5)), 1.6, 1e-12);
  // With a 1 m channel the point bar is no thin fill: it scores as an erodable brick.
  settings.channelMaxDepth = 1;
  auto bar = make(bricks, 3.5);
  EXPECT_EQ(bar->conditioningUnit(2).getFamily(), QX_FACIES_PB);
  EXPECT_EQ(bar->channelPointScore(bankAt(200, 3.5)), 1);
}

TEST_F(Scores, WetWells) {
  auto ob = make({brick(QX_FACIES_OB, 5)});
  auto pb = make({brick(QX_FACIES_PB, 5)});
  ob->setWet(true);
  pb->setWet(true);
  for (double a : {0.0, 200.0, 1500.0}) {
    EXPECT_EQ(ob->channelPointScore(bankAt(a)), 2) << a;
    EXPECT_EQ(pb->channelPointScore(bankAt(a)), 1) << a;
  }
  EXPECT_EQ(ob->channelPointScore(bankAt(1501)), 1);  // out of reach
}

// A point bar under an overbank brick (PB 0-3, OB 3-5): the nearer the overbank bottom above
// the point's elevation, the stronger the attraction; a deep active level attracts too.
TEST_F(Scores, PointBarUnderNonErodableBrick) {
  struct Row {
    bool turbidite;
    double d, al, z, expected;
  };
  const Row rows[] = {
      {false, 4, 1, 2.95, 2},            // height 0.05
      {false, 4, 1, 2.85, 1.5},          // height 0.15
      {false, 4, 1, 2.75, 1},            // height 0.25, shallow active level
      {false, 2.5, 0, 2, 1.2653061224},  // height 1: the depth ratio 0.8 decides
      {true, 2.5, 0, 2, 1},              // turbidite: below 2.8, the same 0.1-0.2 ramp
      {true, 4, 1, 2.85, 1.5},           //
      {false, 2, 0, 2, 2},               // no overbank within half a depth; ratio 1
  };
  for (const Row& r : rows) {
    if (r.turbidite)
      params.setTurbidite();
    else
      params.setFluvial();
    settings.channelMaxDepth = r.d;
    auto w = make({brick(QX_FACIES_PB, 3), brick(QX_FACIES_OB, 2)});
    w->setActiveLevel(r.al);
    EXPECT_NEAR(w->channelPointScore(Point3D(150, 0, r.z)), r.expected, 1e-9)
        << r.turbidite << " " << r.d << " " << r.z;
  }
}

TEST_F(Scores, IncisionAndNonErodableHeight) {
  // OB 0-2, PB 2-5, active level 4 in the point bar.
  auto w = make({brick(QX_FACIES_OB, 2), brick(QX_FACIES_PB, 3)}, 4);
  struct Row {
    double lower, z, expected;
  };
  const Row incision[] = {{1.08, 5, 25},  // the overbank top 3 m = 0.75 depths below
                          {4, 5, 0},      // active level not above lower
                          {1.08, 7, 0},   // more than a depth below
                          {2.5, 5, 0}};   // walk stops in the point bar
  for (const Row& r : incision)
    EXPECT_NEAR(w->incisionHalfWidth(r.lower, r.z), r.expected, 1e-12) << r.lower << " " << r.z;

  // PB 0-3, OB 3-5, active level 1.
  auto v = make({brick(QX_FACIES_PB, 3), brick(QX_FACIES_OB, 2)}, 1);
  const Row height[] = {{-2, 2.5, 0.5}, {-2, 0.5, 8}, {1, 2.5, 8}, {-2, 3.5, -0.5}};
  for (const Row& r : height)
    EXPECT_NEAR(v->nonErodableHeight(r.lower, r.z), r.expected, 1e-12) << r.lower << " " << r.z;
  v->moveActiveLevel(9);
  EXPECT_EQ(v->nonErodableHeight(-2, 2.5), 8);
}

// Completely honoured: neutral, except where a channel would cut into the last brick.
TEST_F(Scores, CompletelyHonouredWell) {
  auto w = make({brick(QX_FACIES_PB, 2), brick(QX_FACIES_OB, 1)});
  w->moveActiveLevel(5);
  ASSERT_TRUE(w->isCompletelyHonored());
  w->setDomainElevation(4);
  w->setWet(true);  // honoured wells ignore the water
  // The overbank top lies 1 m = 0.25 depths below z = 4: half-width sqrt(0.75) * 50.
  EXPECT_NEAR(w->incisionHalfWidth(4 - 3.92, 4), std::sqrt(0.75) * 50, 1e-12);
  ChannelPoint near(Point3D(60, 0, 4));
  ChannelPoint far(Point3D(200, 0, 4));
  w->setChannelPoint(&near);
  EXPECT_EQ(near.getWellScore(), 0);
  EXPECT_EQ(near.getWellKind(), 2);
  w->setChannelPoint(&far);
  EXPECT_EQ(far.getWellScore(), 1);
  EXPECT_EQ(far.getWellKind(), 0);
  bool local = true, regional = true, aggradation = false;
  EXPECT_EQ(w->conditioningScore(Point3D(40, 0, 0), &local, &regional, &aggradation), -2);
  EXPECT_EQ(w->conditioningScore(Point3D(60, 0, 0), &local, &regional, &aggradation), 0);
  EXPECT_FALSE(local);
  EXPECT_FALSE(regional);
  EXPECT_TRUE(aggradation);
  // More than a channel depth above the well: nothing at all.
  EXPECT_EQ(w->channelPointScore(Point3D(0, 0, 7.5)), 1);
  w->setDomainElevation(7.5);
  EXPECT_EQ(w->conditioningScore(Point3D(0, 0, 0), nullptr, nullptr, nullptr), 0);
}

TEST_F(Scores, ConditioningScoreShapes) {
  auto pb = make({brick(QX_FACIES_PB, 10)});
  pb->setDomainElevation(4);  // active level 0: one channel depth below
  EXPECT_NEAR(pb->conditioningScore(Point3D(0, 0, 0), nullptr, nullptr, nullptr), 1, 1e-12);
  EXPECT_NEAR(pb->conditioningScore(Point3D(1000, 0, 0), nullptr, nullptr, nullptr),
              0.9407483609062262, 1e-12);
  EXPECT_NEAR(pb->conditioningScore(Point3D(0, 1000, 0), nullptr, nullptr, nullptr),
              7.520561757345744e-09, 1e-15);
  // Flow along y: the same offsets seen across.
  settings.flowCosine = 0;
  settings.flowSine = 1;
  pb->setConditioningSettings(settings);
  EXPECT_NEAR(pb->conditioningScore(Point3D(0, 1000, 0), nullptr, nullptr, nullptr),
              0.9407483609062262, 1e-12);
  settings.flowCosine = 1;
  settings.flowSine = 0;
  pb->setConditioningSettings(settings);
  pb->setActiveLevel(0.8);  // ratio 0.8
  EXPECT_NEAR(pb->conditioningScore(Point3D(0, 0, 0), nullptr, nullptr, nullptr), 0.4, 1e-12);
  EXPECT_NEAR(pb->conditioningScore(Point3D(0, 400, 0), nullptr, nullptr, nullptr),
              0.020056725764601175, 1e-12);
  pb->setActiveLevel(2);  // ratio 0.5
  EXPECT_EQ(pb->conditioningScore(Point3D(0, 0, 0), nullptr, nullptr, nullptr), 0);
  pb->setDomainElevation(-1);  // below the well
  EXPECT_EQ(pb->conditioningScore(Point3D(0, 0, 0), nullptr, nullptr, nullptr), 0);

  // Fine bricks repel with the across offset counted twice; splays and levees too.
  auto ob = make({brick(QX_FACIES_OB, 10)});
  const double e = 1100 / 1.73;
  EXPECT_NEAR(ob->conditioningScore(Point3D(0, 0, 0), nullptr, nullptr, nullptr), -1, 1e-12);
  EXPECT_NEAR(ob->conditioningScore(Point3D(e, 0, 0), nullptr, nullptr, nullptr), -std::exp(-1.0),
              1e-12);
  EXPECT_NEAR(ob->conditioningScore(Point3D(0, e / 2, 0), nullptr, nullptr, nullptr),
              -std::exp(-1.0), 1e-12);
  for (int family : {QX_FACIES_CSI, QX_FACIES_CCH, QX_FACIES_CSII, QX_FACIES_LV}) {
    auto lv = make({brick(family, 10)});
    EXPECT_NEAR(lv->conditioningScore(Point3D(0, 0, 0), nullptr, nullptr, nullptr), -1, 1e-12);
  }

  // Avulsion conditioning off: no score, and the flags say nothing is wanted.
  params.setCondAvulsion(false);
  bool local = true, regional = true, aggradation = false;
  EXPECT_EQ(ob->conditioningScore(Point3D(0, 0, 0), &local, &regional, &aggradation), 0);
  EXPECT_FALSE(local);
  EXPECT_FALSE(regional);
  EXPECT_TRUE(aggradation);
}

// An erodable active brick one channel depth below the deposits' top forces an avulsion
// from a dry column: regional always, local when the linked point is within the influence.
TEST_F(Scores, ForcedAvulsionAndBlockedAggradation) {
  enum Link { kNone, kNear, kFar };
  struct Row {
    int family;
    bool wet;
    Link link;
    bool local, regional, aggradation, blocksAggradation;
  };
  const Row rows[] = {
      {QX_FACIES_PB, false, kNone, true, true, false, false},
      {QX_FACIES_PB, false, kNear, true, true, false, false},
      {QX_FACIES_PB, false, kFar, false, true, false, false},
      {QX_FACIES_PB, true, kNone, false, false, false, false},
      {QX_FACIES_PB, true, kNear, false, false, false, false},
      {QX_FACIES_PB, true, kFar, false, false, false, false},
      {QX_FACIES_OB, false, kNone, false, false, true, false},
      {QX_FACIES_OB, true, kNone, false, false, false, true},
      {QX_FACIES_OB, true, kNear, false, false, false, true},
  };
  for (const Row& r : rows) {
    auto w = make({brick(r.family, 10)});
    w->setDomainElevation(4);
    w->setWet(r.wet);
    ChannelPoint near(Point3D(500, 0, 4));
    ChannelPoint far(Point3D(2000, 0, 4));
    if (r.link == kNear) w->setChannelPoint(&near);
    if (r.link == kFar) w->setChannelPoint(&far);
    const std::string label =
        std::to_string(r.family) + (r.wet ? " wet " : " dry ") + std::to_string(r.link);
    bool local = false, regional = false, aggradation = true;
    w->conditioningScore(Point3D(0, 0, 0), &local, &regional, &aggradation);
    EXPECT_EQ(local, r.local) << label;
    EXPECT_EQ(regional, r.regional) << label;
    EXPECT_EQ(aggradation, r.aggradation) << label;
    EXPECT_EQ(w->requestsLocalAvulsion(), r.local) << label;
    EXPECT_EQ(w->requestsRegionalAvulsion(), r.regional) << label;
    // Asked alone, the aggradation flag is cleared only by a wet non-erodable brick.
    EXPECT_EQ(w->blocksAggradation(), r.blocksAggradation) << label;
  }

  // The switch off: nothing forced.
  auto w = make({brick(QX_FACIES_PB, 10)});
  w->setDomainElevation(4);
  params.setCondForceAvulsion(false);
  bool local = false, regional = false, aggradation = true;
  w->conditioningScore(Point3D(0, 0, 0), &local, &regional, &aggradation);
  EXPECT_FALSE(local);
  EXPECT_FALSE(regional);
  EXPECT_TRUE(aggradation);
}

TEST_F(Scores, ForcedAvulsionTraceAndPlugs) {
  tracer.setLevel(5);
  tracer.setDebugConditioning(true);
  auto pb = make({brick(QX_FACIES_PB, 10)});
  pb->setDomainElevation(4);
  clearCapturedMessages();  // the init trace
  bool local = false;
  pb->conditioningScore(Point3D(0, 0, 0), &local, nullptr, nullptr);
  ASSERT_EQ(capturedTexts().size(), 1u);
  EXPECT_EQ(capturedTexts()[0],
            std::string(tracePrefix(QX_LEVEL_DEBUG)) + "above_al(1) > CDR*0.975\n");

  // A wet plug asks for an avulsion when the switch is on, even under water.
  params.setCondForceAvulsion(false);
  auto mp = make({brick(QX_FACIES_MP, 10)});
  mp->setDomainElevation(4);
  mp->setWet(true);
  EXPECT_FALSE(mp->requestsRegionalAvulsion());
  params.setCondAvulsionMP(true);
  EXPECT_TRUE(mp->requestsRegionalAvulsion());
  EXPECT_TRUE(mp->requestsLocalAvulsion());
  ChannelPoint far(Point3D(2000, 0, 4));
  mp->setChannelPoint(&far);
  EXPECT_FALSE(mp->requestsLocalAvulsion());
  EXPECT_TRUE(mp->requestsRegionalAvulsion());
}

// OB 0-2, PB 2-5, OB 5-6 with the active level at 5.5: the sand from there down to the
// brick holding the domain elevation.
TEST_F(Scores, BlocksAvulsionBySandAbove) {
  const std::vector<WellUnit> bricks = {brick(QX_FACIES_OB, 2), brick(QX_FACIES_PB, 3),
                                        brick(QX_FACIES_OB, 1)};
  struct Row {
    bool wet;
    double zdom, ratio;
    bool blocks;
  };
  const Row rows[] = {
      {true, 1, 0.5, true},     // 3 of 5.5 m sand
      {true, 1, 0.6, false},    //
      {true, 2.5, 0.5, true},   // 3 of 3.5 m
      {true, 5.2, 0.5, false},  // only the overbank half metre
      {true, 6, 0.5, false},    // active level below the deposits' top: no walk
      {false, 1, 0.5, false},   // dry
  };
  for (const Row& r : rows) {
    params.setCondSandRatio(r.ratio);
    auto w = make(bricks, 5.5);
    w->setWet(r.wet);
    w->setDomainElevation(r.zdom);
    int reason = -1;
    EXPECT_EQ(w->blocksAvulsion(&reason), r.blocks) << r.zdom << " " << r.ratio;
    EXPECT_EQ(reason, r.blocks ? 20 : 0) << r.zdom << " " << r.ratio;
  }
  params.setCondSandRatio(0.5);

  // Completely honoured and wet: the walk starts at the last brick.
  auto honoured = make({brick(QX_FACIES_PB, 3), brick(QX_FACIES_OB, 1)});
  honoured->moveActiveLevel(9);
  honoured->setWet(true);
  honoured->setDomainElevation(1);
  int reason = 0;
  EXPECT_TRUE(honoured->blocksAvulsionHere(&reason));  // 3 of 4 m
  EXPECT_EQ(reason, 20);

  params.setCondBlockAvulsion(false);
  reason = -1;
  EXPECT_FALSE(honoured->blocksAvulsion(&reason));
  EXPECT_EQ(reason, -1);
}

// The requests and the block look at every piece, each at its own position and state.
TEST_F(Scores, PiecesAreAskedInTurn) {
  auto first = make({brick(QX_FACIES_PB, 10)});
  first->setDomainElevation(1);  // shallow: nothing forced
  first->addPiece(make({brick(QX_FACIES_PB, 3), brick(QX_FACIES_OB, 1)}, 3.5, first.get()));
  auto* piece = static_cast<ScoreWell*>(first->getPieces()[0].get());
  piece->setPosition(Point2D(3000, 0));
  piece->setDomainElevation(3.5);
  EXPECT_FALSE(first->requestsRegionalAvulsion());
  EXPECT_FALSE(first->blocksAggradation());
  piece->setWet(true);  // a wet overbank brick
  EXPECT_TRUE(first->blocksAggradation());
  int reason = -1;
  EXPECT_FALSE(first->blocksAvulsion(&reason));  // 3.5 = active level: no walk
  piece->setDomainElevation(1);
  EXPECT_TRUE(first->blocksAvulsion(&reason));
  EXPECT_EQ(reason, 20);

  piece->setWet(false);
  piece->setDomainElevation(3.5);
  first->setDomainElevation(4);  // the first piece one depth above its active level
  EXPECT_TRUE(first->requestsRegionalAvulsion());
  first->setDomainElevation(1);
  auto second = make({brick(QX_FACIES_PB, 10)}, 0, first.get());
  second->setPosition(Point2D(0, 3000));
  second->setDomainElevation(4);
  first->addPiece(std::move(second));
  EXPECT_TRUE(first->requestsRegionalAvulsion());
  EXPECT_TRUE(first->requestsLocalAvulsion());  // unlinked
}

TEST_F(Scores, ActiveLevelOutsideItsBrickFailsTheCheck) {
  auto w = make({brick(QX_FACIES_PB, 3), brick(QX_FACIES_OB, 1)});
  w->setActiveLevel(3.5);
  const std::string text = "_al >= _botab && _al <= _topab";
  EXPECT_EQ(checkText([&] { w->channelPointScore(Point3D(0, 0, 1)); }), text);
  EXPECT_EQ(checkText([&] { w->conditioningScore(Point3D(0, 0, 0), nullptr, nullptr, nullptr); }),
            text);
  // A failed score links nothing.
  ChannelPoint p(Point3D(0, 0, 1));
  EXPECT_EQ(checkText([&] { w->setChannelPoint(&p); }), text);
  EXPECT_EQ(w->getChannelPoint(), nullptr);
  EXPECT_EQ(p.getWell(), nullptr);
}

// Each side of the link unlinks the other, so no point keeps a well that moved on.
TEST_F(Scores, ChannelPointLinksStayMutual) {
  auto w1 = make({brick(QX_FACIES_PB, 5)});
  auto w2 = make({brick(QX_FACIES_PB, 5)});
  ChannelPoint a(Point3D(100, 0, 1));
  ChannelPoint b(Point3D(200, 0, 1));
  w1->setChannelPoint(&a);
  EXPECT_EQ(a.getWell(), w1.get());
  EXPECT_EQ(w1->getChannelPoint(), &a);
  w1->setChannelPoint(&a);  // again: kept
  EXPECT_EQ(a.getWell(), w1.get());
  w1->setChannelPoint(&b);
  EXPECT_EQ(a.getWell(), nullptr);
  EXPECT_EQ(b.getWell(), w1.get());
  w2->setChannelPoint(&b);  // the point changes wells: the old one is told
  EXPECT_EQ(w1->getChannelPoint(), nullptr);
  EXPECT_EQ(b.getWell(), w2.get());
  w2->setChannelPoint(nullptr);
  EXPECT_EQ(b.getWell(), nullptr);
  w1->setChannelPoint(&a);
  a.setWell(nullptr);
  EXPECT_EQ(w1->getChannelPoint(), nullptr);
  {
    ChannelPoint c(Point3D(0, 0, 1));
    w2->setChannelPoint(&c);
  }
  EXPECT_EQ(w2->getChannelPoint(), nullptr);
  w1->setChannelPoint(&a);
  w1.reset();
  EXPECT_EQ(a.getWell(), nullptr);
}

}  // namespace
