/*
 * Checks how wells are built from cores, written back to cores, shifted by flattening, given
 * settings and linked to channel points. A core is split along its path into one well per grid
 * column; the first well owns the later pieces, and its caller owns the first well. Units run
 * bottom-up at elevations relative to the reference, while core samples run top-down at absolute
 * elevations, so the expected tables change order and offset between the two. The core tests share
 * a fixture whose tracer captures messages, which are cleared just before the call under test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/DepositionSet.h"
#include "kernel/cores/Core.h"
#include "kernel/cores/UserClass.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/network/ChannelPoint.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/wells/Well.h"
#include "support/MessageCapture.h"
#include "support/TestBlock.h"
#include "support/TestSupport.h"
#include "support/TestWell.h"

using testing_support::messageLine;

using testing_support::checkText;
using testing_support::dataPath;

using testing_support::capturedTexts;
using testing_support::captureMessage;
using testing_support::clearCapturedMessages;

namespace {

struct UnitRow {
  int family;
  int grainClass;
  double thickness;
  QX_int age;
};

// Rows are listed bottom-up like the well's units. The size is asserted first because the loop
// indexes both lists; a mismatch leaves this helper but not the calling test.
void expectUnits(const Well& w, const std::vector<UnitRow>& rows) {
  ASSERT_EQ(w.getUnits().size(), rows.size()) << w.getName();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const WellUnit& u = w.getUnits()[k];
    EXPECT_EQ(u.getFacies().getFamily(), rows[k].family) << w.getName() << " unit " << k;
    EXPECT_EQ(u.getFacies().getGrainClass(), rows[k].grainClass) << w.getName() << " unit " << k;
    EXPECT_NEAR(u.getThickness(), rows[k].thickness, 1e-6) << w.getName() << " unit " << k;
    EXPECT_EQ(u.getAge(), rows[k].age) << w.getName() << " unit " << k;
  }
}

struct SampleRow {
  int family;
  double bottom;
  std::string name;
};

// Rows are listed top-down with absolute bottoms. Age and value are expected to be 0 throughout: a
// well written back to a core does not carry its units' ages along.
void expectSamples(const Core& c, const std::vector<SampleRow>& rows) {
  ASSERT_EQ(c.getNbSamples(), static_cast<int>(rows.size()));
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const CoreSample& s = c.getSample(static_cast<int>(k));
    EXPECT_EQ(s.getFacies(), rows[k].family) << "sample " << k;
    EXPECT_NEAR(s.getBottomElevation(), rows[k].bottom, 1e-9) << "sample " << k;
    EXPECT_EQ(s.getName(), rows[k].name) << "sample " << k;
    EXPECT_EQ(s.getAge(), 0);
    EXPECT_EQ(s.getValue(), 0.0);
  }
}

// Wells read on a 5 x 5 grid of 10 m lags whose reference elevation is 30.
struct WellFromCore : ::testing::Test {
  void SetUp() override {
    clearCapturedMessages();
    tracer.setLevel(5);
    tracer.setDebugConditioning(true);
    tracer.setMessageCallback(captureMessage);
    standard.setType(QX_CLASSES_STANDARD);
  }
  // Takes ownership of the raw pointer that createFromCore returns; a refused well shows up as an
  // empty pointer.
  std::unique_ptr<Well> create(const Core& core, const std::string& name = "W") {
    return std::unique_ptr<Well>(
        Well::createFromCore(&params, &tracer, name, &core, standard, &domain));
  }
  Tracer tracer;
  Parameters params;
  UserClassList standard;
  // Must be declared before domain, which is a reference into it and is bound in declaration
  // order.
  testing_support::TestBlock block{10, 10, 5, 5, 30.0};
  const Domain& domain = block.domain;
};

}  // namespace

// The fixture's path crosses columns 1, 2 and 3 of row 2: an undefined top, two SP samples
// that merge, PB, then an OB sample that runs through all three columns over PB.
TEST_F(WellFromCore, DeviatedWellGivesOnePiecePerColumn) {
  Core core("W", &tracer);
  ASSERT_TRUE(core.readKeywordWellFile(dataPath("wells/conditioning_deviated.onw")))
      << core.getLastError();
  // Drops what reading the file reported, so the list below holds the messages of the creation
  // alone.
  clearCapturedMessages();
  const std::unique_ptr<Well> w = create(core);
  ASSERT_TRUE(w);

  // Elevations are relative to the reference of 30. The pieces join end to end: W stops at 8.7525
  // where W_1 begins, and W_1 stops at 6.25333 where W_2 begins. The texts are rounded to six
  // digits, which is why 2.499165 m reads 2.49916 here.
  const std::vector<std::string> expected = {
      messageLine(5, "Init well W [10 20] al : 8.7525 / ab #0 [8.7525,10] :OB"),
      messageLine(5, "Well W loaded with 3 deposition units [8.7525,18] (Height = 9.2475)."),
      messageLine(5, "Init well W_1 [20 20] al : 6.25333 / ab #0 [6.25333,8.7525] :OB"),
      messageLine(5,
                  "Well W_1 loaded with 1 deposition units [6.25333,8.7525] (Height = 2.49916)."),
      messageLine(5, "Init well W_2 [30 20] al : 0 / ab #0 [0,5] :PB"),
      messageLine(5, "Well W_2 loaded with 2 deposition units [0,6.25333] (Height = 6.25333)."),
  };
  EXPECT_EQ(capturedTexts(), expected);

  EXPECT_EQ(w->getName(), "W");
  EXPECT_EQ(w->getParent(), nullptr);
  // Later pieces hang directly under the first well, not in a chain, so W_1 has none of its own.
  ASSERT_EQ(w->getPieces().size(), 2u);
  const Well& w1 = *w->getPieces()[0];
  const Well& w2 = *w->getPieces()[1];
  EXPECT_EQ(w1.getName(), "W_1");
  EXPECT_EQ(w2.getName(), "W_2");
  EXPECT_EQ(w1.getParent(), w.get());
  EXPECT_EQ(w2.getParent(), w.get());
  EXPECT_TRUE(w1.getPieces().empty());

  // Bottom-up units with the families' default grain classes and the samples' ages.
  expectUnits(*w,
              {{QX_FACIES_OB, 3, 1.2475, 3}, {QX_FACIES_PB, 10, 4, 5}, {QX_FACIES_SP, 9, 4, 6}});
  expectUnits(w1, {{QX_FACIES_OB, 3, 2.499165, 3}});
  expectUnits(w2, {{QX_FACIES_PB, 10, 5, 1}, {QX_FACIES_OB, 3, 1.253335, 3}});
  // Before a deposit arrives, conditioning starts at the lowest brick with the active level on its
  // bottom.
  for (const Well* piece : {static_cast<const Well*>(w.get()), &w1, &w2}) {
    EXPECT_EQ(piece->getReferenceElevation(), 30.0);
    EXPECT_EQ(piece->getActiveBrick(), 0u);
    EXPECT_EQ(piece->getActiveLevel(), piece->getBottom());
  }
  EXPECT_NEAR(w->getTop(), 18.0, 1e-9);
  EXPECT_EQ(w1.getLocation(), Point2D(20, 20));
  EXPECT_EQ(w2.getPosition(), Point2D(30, 20));

  // Back to cores: the first piece lost its undefined top and its two SP samples merged.
  Core back;
  // Adding the reference of 30 gives the core's elevations: the top 18 becomes 48 and the bottom
  // 8.7525 becomes 38.7525.
  ASSERT_TRUE(w->fillCore(&back));
  EXPECT_EQ(back.location(), Point2D(10, 20));
  EXPECT_NEAR(back.topElevation(), 48.0, 1e-9);
  expectSamples(
      back, {{QX_FACIES_SP, 44, "SP"}, {QX_FACIES_PB, 40, "PB"}, {QX_FACIES_OB, 38.7525, "OB"}});
  // The same core is filled again, so the samples of the first piece must be gone.
  ASSERT_TRUE(w2.fillCore(&back));
  EXPECT_NEAR(back.topElevation(), 36.25333, 1e-5);
  expectSamples(back, {{QX_FACIES_OB, 35, "OB"}, {QX_FACIES_PB, 30, "PB"}});
}

TEST_F(WellFromCore, VerticalWellIsOneWellWithoutPieces) {
  Core core("V", &tracer);
  ASSERT_TRUE(core.readKeywordWellFile(dataPath("wells/vertical_standard.onw")));
  // The block's origin is at (980, 1980), so the absolute location (1000, 2000) and the position
  // within the block (20, 20) differ. With a reference of 0 the elevations stay absolute: 100 less
  // 3.25, 1.5 and 2.5 gives 92.75.
  const testing_support::TestBlock located(10, 10, 5, 5, 0.0, Point2D(980, 1980));
  const std::unique_ptr<Well> w(
      Well::createFromCore(&params, &tracer, "V", &core, standard, &located.domain));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->getName(), "V");
  EXPECT_TRUE(w->getPieces().empty());
  // The undefined bottom sample is trimmed; the well sits at the node nearest its head.
  expectUnits(
      *w, {{QX_FACIES_CL, 13, 3.25, 7}, {QX_FACIES_OB, 3, 1.5, 10}, {QX_FACIES_PB, 10, 2.5, 12}});
  EXPECT_EQ(w->getLocation(), Point2D(1000, 2000));
  EXPECT_EQ(w->getPosition(), Point2D(20, 20));
  EXPECT_NEAR(w->getBottom(), 92.75, 1e-9);
  EXPECT_NEAR(w->getTop(), 100, 1e-9);
}

// A first column holding only undefined deposits: its piece is skipped with a warning for
// piece 0 and the next piece becomes the first well.
TEST_F(WellFromCore, EmptyFirstPieceIsSkipped) {
  Core core("W", &tracer);
  core.setLocation(Point2D(10, 20));
  core.setTopElevation(50);
  // The undefined sample runs from x = 10 to x = 20, so it fills the first column and enters the
  // second, where it lies on top of the PB sample and is dropped.
  ASSERT_TRUE(core.addSampleAtPoint(0, 20, 20, 45, 0, 0));
  ASSERT_TRUE(core.addSampleAtPoint(2, 20, 20, 40, 4, 0));
  ASSERT_TRUE(core.addSampleAtPoint(8, 30, 20, 35, 2, 0));
  clearCapturedMessages();
  const std::unique_ptr<Well> w = create(core);
  ASSERT_TRUE(w);
  EXPECT_EQ(capturedTexts().front(),
            messageLine(3, "Empty well ignored #0! Did you forget to define user classes?"));
  // The name keeps the piece's number along the path even though this well is now the first and
  // has no parent.
  EXPECT_EQ(w->getName(), "W_1");
  EXPECT_EQ(w->getParent(), nullptr);
  ASSERT_EQ(w->getPieces().size(), 1u);
  EXPECT_EQ(w->getPieces()[0]->getName(), "W_2");
  EXPECT_EQ(w->getPieces()[0]->getParent(), w.get());
  EXPECT_EQ(w->getUnits().back().getFacies().getFamily(), 2);
}

// A core described by its head and a stack of samples, with the complete list of messages its
// refusal must give.
struct RefusedCase {
  std::string title;
  double headX;
  std::vector<int> families;  // samples of 1 m height each
  double bottomX;             // where the samples' bottoms lie
  std::vector<std::string> messages;
};

TEST_F(WellFromCore, RefusedWellsGiveNoWell) {
  // The grid's nodes run from 0 to 40, so a head at 45.5 is more than half a lag beyond the last
  // one. A core without samples gives two messages, the ignored core and then the failed split.
  const std::vector<RefusedCase> cases = {
      {"head outside the grid",
       45.5,
       {2},
       45.5,
       {messageLine(2, "Well W head at [45.5 20 50]m is not inside the grid!")}},
      {"nothing to split",
       10,
       {},
       10,
       {messageLine(3, "Core #0 of well W is empty. Core ignored"),
        messageLine(2, "Cannot split deviated well W!\n\n")}},
      {"only undefined samples",
       10,
       {0, 0},
       10,
       {messageLine(3, "Empty well ignored #0! Did you forget to define user classes?")}},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.title);
    Core core("W", &tracer);
    core.setLocation(Point2D(c.headX, 20));
    core.setTopElevation(50);
    double z = 50;
    // Decrements z within the call, so two samples on a head at 50 have their bottoms at 49 and
    // 48.
    for (int f : c.families) ASSERT_TRUE(core.addSampleAtPoint(f, c.bottomX, 20, z -= 1, 0, 0));
    clearCapturedMessages();
    EXPECT_FALSE(create(core));
    EXPECT_EQ(capturedTexts(), c.messages);
  }
}

// The real block, made to fail when asked for its reference elevation a second time.
class FailingDomain : public testing_support::BlockServices, public Domain {
 public:
  // BlockServices is the first base, so the services exist before their addresses are passed to
  // Domain.
  FailingDomain()
      : Domain(&calculator, &seeds, &massBalance, &flattening, 10, 10, 5, 5, Point2D(), 0.0, 30.0,
               0, Facies()) {}
  double getReferenceElevation() const override {
    // The first call succeeds, which lets one piece be built before the second call throws.
    if (++_calls == 2) throw std::string("block fault");
    return Domain::getReferenceElevation();
  }

 private:
  // Mutable because the overridden getter is const.
  mutable int _calls = 0;
};

// A fault on a later piece frees the pieces already built, so nothing is left for the
// caller to attach (the sanitizer build checks that nothing leaks).
TEST_F(WellFromCore, FailureOnLaterPieceBuildsNothing) {
  Core core("W", &tracer);
  ASSERT_TRUE(core.readKeywordWellFile(dataPath("wells/conditioning_deviated.onw")));
  FailingDomain failing;
  // The exception leaves before the assignment, so the pointer keeps this null.
  Well* w = nullptr;
  EXPECT_EQ(testing_support::checkFailure([&] {
              w = Well::createFromCore(&params, &tracer, "W", &core, standard, &failing);
            }),
            "block fault");
  EXPECT_EQ(w, nullptr);
}

TEST(Well, NewWell) {
  Tracer tracer;
  Parameters params;
  Well parent(&params, &tracer, nullptr);
  Well w(&params, &tracer, &parent);
  EXPECT_EQ(w.getName(), "Unknown");
  EXPECT_EQ(w.getParent(), &parent);
  EXPECT_EQ(w.getCell(), Point2D(0, 0));
  EXPECT_EQ(w.getBottom(), 0.0);
  EXPECT_EQ(w.getTop(), 0.0);
  EXPECT_EQ(w.getActiveLevel(), 0.0);
  EXPECT_EQ(w.getDomainElevation(), 0.0);
  EXPECT_EQ(w.getActiveBrickNumber(), 0);
  EXPECT_TRUE(w.getUnits().empty());
  EXPECT_TRUE(w.getPieces().empty());
  EXPECT_EQ(w.getChannelPoint(), nullptr);
  EXPECT_FALSE(w.is_wet());
  // With 1e30 a new well has in effect no upper limit until one is set.
  EXPECT_EQ(w.getUpperLimit(), 1e30);
  EXPECT_EQ(w.getParameters(), &params);
  EXPECT_EQ(w.getTracer(), &tracer);
  // Units are a precondition of init: on a well without them the check fails with this text.
  EXPECT_EQ(checkText([&] { w.init(Point2D(1, 2), Point2D(3, 4)); }), "!_units.empty()");
}

TEST(Well, UnitsFromCoreTakeTheFamilyDefaultClass) {
  Core core("C");
  core.setTopElevation(10);
  // The sample's class 3 is expected to be replaced by 10, PB's default, while its age 5 is kept.
  ASSERT_TRUE(core.addSampleWithThickness(2, 8, 2, 5, 3));  // PB of class 3
  ASSERT_TRUE(core.addSampleWithThickness(8, 7.5, 0.5, 9, 0));
  Well w(nullptr, nullptr, nullptr);
  w.setUnitsFromCore(&core);
  // The order turns round: the core's lower sample, OB, becomes the first unit.
  expectUnits(w, {{QX_FACIES_OB, 3, 0.5, 9}, {QX_FACIES_PB, 10, 2, 5}});
  EXPECT_EQ(w.getUnits()[1].toString(), "PB / 2m / 5 it");
}

// Units are written top-down here to read like the samples beside them; the test reverses them for
// the well.
struct FillCase {
  std::string title;
  std::vector<WellUnit> topDown;
  std::vector<SampleRow> samples;
  std::vector<int> grainClasses;
};

// The well's top lies at absolute 100: relative 5 with a reference offset of 90 and a
// flattening offset of 5.
TEST(Well, FillCoreWritesOneSamplePerRun) {
  // Units of one family merge into a run, and a run thinner than 0.01 m gives no sample but still
  // lowers the bottom. In the first case PB ends at 100 - 3 = 97, the 0.005 m of OB is skipped,
  // and CL ends at 97 - 0.005 - 1 = 95.995. In the third case PB of class 3 over PB of class 7
  // makes one sample with class 7.
  const std::vector<FillCase> cases = {
      {"thin break taken off the running bottom",
       {{Facies(QX_FACIES_PB), 1, 4},
        {Facies(QX_FACIES_PB), 2, 5},
        {Facies(QX_FACIES_OB), 0.005, 6},
        {Facies(QX_FACIES_CL), 1, 7}},
       {{QX_FACIES_PB, 97, "PB"}, {QX_FACIES_CL, 95.995, "CL"}},
       {10, 13}},
      {"a run of one centimetre is kept",
       {{Facies(QX_FACIES_PB), 1, 0}, {Facies(QX_FACIES_OB), 0.01, 0}},
       {{QX_FACIES_PB, 99, "PB"}, {QX_FACIES_OB, 98.99, "OB"}},
       {10, 3}},
      {"grain class of the run's lowest unit",
       {{Facies(QX_FACIES_PB, 3), 1, 0},
        {Facies(QX_FACIES_PB, 7), 1, 0},
        {Facies(QX_FACIES_MP), 1, 0}},
       {{QX_FACIES_PB, 98, "PB"}, {QX_FACIES_MP, 97, "MP"}},
       {7, 2}},
      {"no unit", {}, {}, {}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.title);
    TestWell w(nullptr, nullptr);
    std::vector<WellUnit> bottomUp(c.topDown.rbegin(), c.topDown.rend());
    double height = 0;
    for (const WellUnit& u : bottomUp) height += u.getThickness();
    w.setReferenceElevation(90);
    // Names the base class's setter to store the offset without the well's own one, which also
    // shifts the bricks; they are placed afterwards.
    w.VCollection::setFlattening(5);
    // Starting at 5 - height puts the top at 5 whatever the thicknesses, and 5 + 90 + 5 gives 100.
    // Without units the top is still 5.
    w.setBricks(5 - height, bottomUp);
    w.setLocation(Point2D(7, 8));
    Core core("C");
    // An earlier sample that fillCore has to discard, also when the well has no unit to write.
    ASSERT_TRUE(core.addSampleWithThickness(3, -1, 1, 0, 0));
    ASSERT_TRUE(w.fillCore(&core));
    EXPECT_EQ(core.location(), Point2D(7, 8));
    EXPECT_NEAR(core.topElevation(), 100, 1e-9);
    expectSamples(core, c.samples);
    for (std::size_t k = 0; k < c.grainClasses.size(); ++k)
      EXPECT_EQ(core.getSample(static_cast<int>(k)).getGrainClass(), c.grainClasses[k]);
  }
}

TEST(Well, FillCoreRefusingASampleLeavesTheCoreEmpty) {
  Facies unknown;
  unknown.setCode(14);
  TestWell w(nullptr, nullptr);
  // The unknown unit lies below PB and so comes second, as sample #1. PB is accepted before it,
  // yet the core must end up with no sample at all.
  w.setBricks(0, {{unknown, 1, 0}, {Facies(QX_FACIES_PB), 1, 0}});
  Core core("C");
  EXPECT_FALSE(w.fillCore(&core));
  EXPECT_EQ(core.getNbSamples(), 0);
  EXPECT_EQ(core.getLastError(), "Invalid facies for sample #1 (unknown facies identifier: 14)");
}

TEST(Well, FlatteningKeepsAbsoluteElevations) {
  TestWell w(nullptr, nullptr);
  // OB reaches from 4 to 9 and PB from 9 to 12, so an active level of 10 falls in the second
  // brick.
  w.setBricks(4, {{Facies(QX_FACIES_OB), 5, 0}, {Facies(QX_FACIES_PB), 3, 0}});
  w.init(Point2D(0, 0), Point2D(0, 0));
  ASSERT_FALSE(w.moveActiveLevel(10));
  ASSERT_EQ(w.getActiveBrickNumber(), 1);
  // Relative elevations drop by the offset: level 10 becomes 8, and the brick from 9 to 12 becomes
  // 7 to 10.
  w.setFlattening(2);
  EXPECT_EQ(w.getActiveLevel(), 8);
  EXPECT_EQ(w.getActiveBrickBottom(), 7);
  EXPECT_EQ(w.getActiveBrickTop(), 10);
  EXPECT_EQ(w.getBottom(), 2);
  EXPECT_EQ(w.getTop(), 10);
  // The new offset replaces the old one and does not add to it: 10 + 1.5 = 11.5 for the level and
  // 4 + 1.5 = 5.5 for the bottom.
  w.setFlattening(-1.5);
  EXPECT_EQ(w.getActiveLevel(), 11.5);
  EXPECT_EQ(w.getBottom(), 5.5);
  EXPECT_EQ(w.getFlattening(), -1.5);
  // Through the block's column the well is attached to, which forwards its offset.
  DepositionSet column;
  column.attachWell(&w);
  column.setFlattening(0);
  EXPECT_EQ(w.getActiveLevel(), 10);
  EXPECT_EQ(w.getActiveBrickTop(), 12);
}

TEST(Well, SettingsReachEveryPiece) {
  Parameters params;
  WellConditioningSettings s = WellConditioningSettings::fromParameters(params, 0.6, 0.8);
  EXPECT_EQ(s.channelMaxDepth, params.getReal(ondal::key::CHNL_MAX_DEPTH));
  EXPECT_EQ(s.channelWidth, params.getReal(ondal::key::CHNL_WIDTH));
  EXPECT_EQ(s.leveeWidth, params.getReal(ondal::key::AG_LV_WIDTH));
  EXPECT_EQ(s.flowCosine, 0.6);
  EXPECT_EQ(s.flowSine, 0.8);
  // A limit of -1 stands for closure switched off; the configured limit is taken over once the
  // switch is on.
  EXPECT_EQ(s.closureLimit, -1);
  EXPECT_EQ(s.influenceDistance,
            params.getCondMigrationFactor() * params.getReal(ondal::key::CHNL_WIDTH));

  ASSERT_TRUE(params.setBool(ondal::key::COND_WELL_CLOSURE_ON, true));
  ASSERT_TRUE(params.setReal(ondal::key::COND_WELL_CLOSURE, 0.3));
  params.setCondMigrationFactor(0);  // off
  s = WellConditioningSettings::fromParameters(params, 1, 0);
  EXPECT_EQ(s.closureLimit, 0.3);
  // A migration factor of 0 sets no bound: the largest 32-bit integer takes its place, times the
  // channel width.
  EXPECT_EQ(s.influenceDistance, 2147483647.0 * params.getReal(ondal::key::CHNL_WIDTH));

  // A channel's refresh reads the channel again and keeps the rest.
  ASSERT_TRUE(params.setReal(ondal::key::CHNL_WIDTH, 55));
  ASSERT_TRUE(params.setReal(ondal::key::COND_WELL_CLOSURE, 0.7));
  params.setCondMigrationFactor(4);
  // The width and what follows from it are read again, so the influence distance becomes 4 x 55 =
  // 220. The closure limit stays at 0.3 although the parameter is now 0.7, and the flow direction
  // is kept too.
  s.refreshFromParameters(params);
  EXPECT_EQ(s.channelWidth, 55);
  EXPECT_EQ(s.influenceDistance, 220);
  EXPECT_EQ(s.closureLimit, 0.3);
  EXPECT_EQ(s.flowCosine, 1);

  auto first = std::make_unique<Well>(&params, nullptr, nullptr);
  // The pieces are owned by the first well and get it as a plain parent pointer. Settings are
  // given to the first well alone and must arrive in both pieces.
  first->addPiece(std::make_unique<Well>(&params, nullptr, first.get()));
  first->addPiece(std::make_unique<Well>(&params, nullptr, first.get()));
  first->setConditioningSettings(s);
  for (const Well* w : {first.get(), first->getPieces()[0].get(), first->getPieces()[1].get()}) {
    EXPECT_EQ(w->getSettings().channelWidth, 55);
    EXPECT_EQ(w->getSettings().closureLimit, 0.3);
  }
}

// The point-to-well link owns nothing and each side forgets the other when it goes.
TEST(ChannelPoint, WellLinkIsDroppedByEitherSide) {
  ChannelPoint a(Point3D(1, 2, 3));
  EXPECT_EQ(a.get_elevation(), 3);
  EXPECT_EQ(a.getWell(), nullptr);
  a.setWellScore(1.5);
  a.setWellKind(1);
  EXPECT_EQ(a.getWellScore(), 1.5);
  EXPECT_EQ(a.getWellKind(), 1);

  auto w1 = std::make_unique<TestWell>(nullptr, nullptr);
  auto w2 = std::make_unique<TestWell>(nullptr, nullptr);
  // The link has two halves set by separate calls: this one tells the well about the point, and
  // setWell tells the point about the well.
  w1->linkChannelPoint(&a);
  a.setWell(w1.get());
  a.setWell(w1.get());  // the same well again keeps its side of the link
  EXPECT_EQ(w1->getChannelPoint(), &a);
  a.setWell(w2.get());  // a different well: the old one is told
  EXPECT_EQ(w1->getChannelPoint(), nullptr);
  EXPECT_EQ(a.getWell(), w2.get());

  // The well needs its half of the link here, as that is how it finds the point to clear when it
  // is destroyed.
  w2->linkChannelPoint(&a);
  w2.reset();
  EXPECT_EQ(a.getWell(), nullptr);
  {
    // The inner scope ends the point's life before the well's, which tests the opposite direction:
    // the well must not keep a pointer to b.
    ChannelPoint b(Point3D(0, 0, 0));
    w1->linkChannelPoint(&b);
    b.setWell(w1.get());
  }
  EXPECT_EQ(w1->getChannelPoint(), nullptr);
}
