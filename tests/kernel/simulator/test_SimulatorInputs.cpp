/*
 * Drives the operations that hand a simulator its surfaces, maps and centerlines, from memory, a
 * constant or a file, and checks what each success or refusal leaves behind. A typical test lays a
 * small block, makes one call, then compares the captured message texts, the iteration counter,
 * the reset mark and the block with what was there before. The captured messages are one shared
 * list, so a test that makes several calls on a block clears it before those whose texts it
 * compares in full. Failed calls must leave the earlier state in force, which is why many tests
 * load something valid first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "kernel/grids/PointsSet.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/network/Channel.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/GridTestSupport.h"
#include "support/MessageCapture.h"
#include "support/SimulatorBlock.h"
#include "support/SimulatorTestAccess.h"
#include "support/TestChannel.h"
#include "support/TestSupport.h"

using gridtest::valueAt;
using testing_support::capturedTextsAt;
using testing_support::clearCapturedMessages;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;
using A = SimulatorTestAccess;
using Texts = std::vector<std::string>;

namespace {

// Compared as a whole text, so the readiness table below fails on any change of its wording.
const char* const kNotReady = "Simulator not ready (call init method first)";

using Sim = testing_support::SimulatorBlock;

// A 4 x 4 block of 2 m of overbank at iteration 5, the time processes not marked.
std::unique_ptr<Sim> prepared() {
  // The 2 m are laid before the counter moves to 5, so a topography asked at iteration 4 or 5
  // already shows them. The mark is cleared so that a successful iteration is seen setting it, and
  // a failed one is seen putting it back. The caller owns the block, and each call gives a new
  // one.
  auto s = std::make_unique<Sim>();
  s->lay(2.0);
  s->sim.setIteration(5);
  A::schedule(s->sim).setResetMark(false);
  return s;
}

// A 4 x 4 grid of 10 m cells with its origin far from the block: it covers none of it.
Topo farGrid(double v) {
  // The nodes run from 5000 to 5030 m on both axes while the default block's run from 0 to 30 m,
  // so a migration onto the block finds nothing. The grid still has a mean of its own, which the
  // journal can print before the migration fails.
  Topo t(10.0, 10.0, 4, 4, 5000.0, 5000.0, v);
  return t;
}

// The number is the counter at the moment the message is written. An operation that raises the
// counter from 5 is journalled under 6, even when it fails afterwards and the counter returns to
// 5.
std::string journal(int iteration, const std::string& text) {
  return "Iteration " + std::to_string(iteration) + " : " + text;
}

// The gtest ASSERT macros need a function returning void, so a failed read is reported with EXPECT
// and the vector is returned all the same.
std::vector<double> values(const GridReal& g) {
  std::vector<double> v;
  EXPECT_TRUE(g.getValues(v));
  return v;
}

}  // namespace

// ---------------------------------------------------------------- readiness

TEST(SimulatorInputs, AnEmptySimulatorRefusesEveryInputWithTheReadinessWarning) {
  // This simulator is never initialised, unlike the ready-made block of the other tests, so the
  // message capture has to be connected by hand before the first call.
  Simulator sim;
  A::tracer(sim).setMessageCallback(testing_support::captureMessage);
  Topo grid(10.0, 10.0, 4, 4, 0.0, 0.0, 1.0);
  EMap emap;
  Centerline line;
  double low = 0.0;
  double high = 0.0;
  // Lambdas bring the different signatures to one type, and the names label a failure. Several
  // arguments would be refused for reasons of their own, such as the file "x" or the centerline
  // without points, so the table also shows that readiness is tested before the arguments are
  // looked at. The lambdas refer to the locals above, which must outlive the loop.
  const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
      {"replaceCenterlineFromFile", [&] { return sim.replaceCenterlineFromFile("x", true); }},
      {"replaceCenterline", [&] { return sim.replaceCenterline(line, true); }},
      {"replaceCenterlineFromPoint",
       [&] { return sim.replaceCenterlineFromPoint(Point2D(1, 1), true); }},
      {"getCenterline", [&] { return sim.getCenterline(line); }},
      {"abandonChannel", [&] { return sim.abandonChannel(); }},
      {"replaceTopoFromFile", [&] { return sim.replaceTopoFromFile("x", 1, 8, true); }},
      {"replaceTopo", [&] { return sim.replaceTopo(grid, 1, 8, true); }},
      {"replaceTopoFromCst", [&] { return sim.replaceTopoFromCst(1.0, 1, 8, true); }},
      {"replaceFacies", [&] { return sim.replaceFacies(8, true); }},
      {"eraseFacies", [&] { return sim.eraseFacies(1.0, true); }},
      {"eraseFaciesFake", [&] { return sim.eraseFaciesFake(1.0); }},
      {"getTopo", [&] { return sim.getTopo(grid, true, INT_MAX); }},
      {"loadEMapFromFile", [&] { return sim.loadEMapFromFile("x", true); }},
      {"loadEMap", [&] { return sim.loadEMap(grid, true); }},
      {"loadEMapFromCst", [&] { return sim.loadEMapFromCst(1e-8); }},
      {"getEMap", [&] { return sim.getEMap(grid); }},
      {"getEMapFromCenterline", [&] { return sim.getEMapFromCenterline(emap, 1e-8, 1, 1); }},
      {"loadUpperLimitFromFile", [&] { return sim.loadUpperLimitFromFile("x", 1); }},
      {"loadUpperLimit", [&] { return sim.loadUpperLimit(grid, 1); }},
      {"loadUpperLimitFromCst", [&] { return sim.loadUpperLimitFromCst(1.0, 1); }},
      {"getUpperLimit", [&] { return sim.getUpperLimit(grid); }},
      {"resetUpperLimit", [&] { return sim.resetUpperLimit(); }},
      {"loadTectoMapFromFile", [&] { return sim.loadTectoMapFromFile("x"); }},
      {"loadTectoMap", [&] { return sim.loadTectoMap(grid); }},
      {"resetTectoMap", [&] { return sim.resetTectoMap(); }},
      {"loadFlatteningFromFile", [&] { return sim.loadFlatteningFromFile("x"); }},
      {"loadFlattening", [&] { return sim.loadFlattening(grid); }},
      {"getFlatteningRange", [&] { return sim.getFlatteningRange(low, high); }},
      {"resetFlattening", [&] { return sim.resetFlattening(); }},
  };
  // The value 2 is neither the type 1 that the upper limit loads pass nor the 0 that a reset
  // leaves, so a refused call that wrote the parameter would show afterwards.
  A::parameters(sim).setInt(ondal::key::ZUL_TYPE, 2);
  for (const auto& [name, call] : calls) {
    clearCapturedMessages();
    EXPECT_FALSE(call()) << name;
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING), Texts{kNotReady}) << name;
    // Counts the messages of every level: the warning must come alone, with no journal line before
    // it and no error after it.
    EXPECT_EQ(testing_support::capturedMessages().size(), 1u) << name;
  }
  EXPECT_EQ(A::parameters(sim).getInt(ondal::key::ZUL_TYPE), 2);
  EXPECT_TRUE(A::schedule(sim).isResetMarked());
  // The progress tests readiness quietly.
  clearCapturedMessages();
  // INT_MAX is also the answer of a ready simulator with no limit in force, so a caller cannot
  // tell the two cases apart by this value.
  EXPECT_EQ(sim.getUpperLimitProgress(), INT_MAX);
  EXPECT_TRUE(testing_support::capturedMessages().empty());
}

// ---------------------------------------------------------------- topography

TEST(SimulatorInputs, ReplacementModesBringTheTopsToTheSurfaceAsAnIteration) {
  // The expected top and bottom are those of a column that reached from 0 to 2 m before the call.
  // The journal text is given without its iteration prefix.
  struct Row {
    int mode;
    double z;
    bool grid;  // replaceTopo with a grid, else replaceTopoFromCst
    double top;
    double bottom;
    std::string journal;
  };
  // Read against the 2 m top, mode 1 sets the top to z either way, mode 2 only raises it (3 gives
  // 3, 1 leaves 2) and mode 3 only lowers it (1 gives 1, 3 leaves 2). Mode 4 works from below: z =
  // 1.5 lifts the bottom to 1.5 and leaves the top at 2. Rows that leave the column as it was
  // still count as an iteration and are journalled. A grid is journalled by its mean, a constant
  // by its value.
  const std::vector<Row> rows = {
      {1, 3.0, false, 3.0, 0.0, "Replace topography by constant one (val=3)"},
      {1, 1.0, false, 1.0, 0.0, "Replace topography by constant one (val=1)"},
      {2, 3.0, false, 3.0, 0.0, "Replace topography by constant one (val=3)"},
      {2, 1.0, false, 2.0, 0.0, "Replace topography by constant one (val=1)"},
      {3, 1.0, false, 1.0, 0.0, "Replace topography by constant one (val=1)"},
      {3, 3.0, false, 2.0, 0.0, "Replace topography by constant one (val=3)"},
      {4, 1.5, false, 2.0, 1.5, "Erode up to constant surface (val=1.5)"},
      {2, 2.75, true, 2.75, 0.0, "Replace topography (mean=2.75)"},
      {4, 0.5, true, 2.0, 0.5, "Erode up to given surface (mean=0.5)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.journal + " mode " + std::to_string(r.mode));
    // Each row needs its own block, since a replacement changes the columns and moves the counter
    // to 6. The exact comparison of the texts below also relies on the new block starting with no
    // captured messages.
    const std::unique_ptr<Sim> owned = prepared();
    Sim& s = *owned;
    const bool ok = r.grid ? s.sim.replaceTopo(s.flat(r.z), r.mode, QX_FACIES_PB, true)
                           : s.sim.replaceTopoFromCst(r.z, r.mode, QX_FACIES_PB, true);
    ASSERT_TRUE(ok);
    // The prefix is 6 although the call began at 5: the counter is raised before the line is
    // written.
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{journal(6, r.journal)});
    EXPECT_TRUE(capturedTextsAt(QX_LEVEL_ERROR).empty());
    EXPECT_EQ(s.sim.getIteration(), 6);
    EXPECT_TRUE(A::schedule(s.sim).isResetMarked());
    Topo now;
    Topo before;
    ASSERT_TRUE(s.sim.getTopo(now, false, INT_MAX));
    // INT_MAX above puts no bound on the dates, while 5 leaves out what was deposited at iteration
    // 6. The comparison is made just for the rows that fill, with tops of 3, 3 and 2.75.
    ASSERT_TRUE(s.sim.getTopo(before, false, 5));
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(valueAt(now, i, j), r.top, 1e-9);
        EXPECT_NEAR(s.domain().at(i, j).getBottom(), r.bottom, 1e-9);
        // A fill is dated with the raised counter: at iteration 5 it was not there yet.
        if (r.top > 2.0) {
          EXPECT_NEAR(valueAt(before, i, j), 2.0, 1e-9);
        }
      }
  }
}

// With the last argument false the fill takes the date 5 itself. The topography at iteration 4 is
// therefore still 2 m while the one at 5 is already 3 m, and neither the counter nor the reset
// mark moves.
TEST(SimulatorInputs, AReplacementWithoutIterationKeepsTheCounterAndDatesAtTheCurrentOne) {
  const std::unique_ptr<Sim> owned = prepared();
  Sim& s = *owned;
  ASSERT_TRUE(s.sim.replaceTopoFromCst(3.0, 2, QX_FACIES_PB, false));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO),
            Texts{journal(5, "Replace topography by constant one (val=3)")});
  EXPECT_EQ(s.sim.getIteration(), 5);
  EXPECT_FALSE(A::schedule(s.sim).isResetMarked());
  Topo at4;
  ASSERT_TRUE(s.sim.getTopo(at4, false, 4));
  Topo at5;
  ASSERT_TRUE(s.sim.getTopo(at5, false, 5));
  EXPECT_NEAR(valueAt(at4, 1, 1), 2.0, 1e-9);
  EXPECT_NEAR(valueAt(at5, 1, 1), 3.0, 1e-9);
}

// The errors come in order, the cause first and then the operation that failed. The second text
// depends on whether a grid or a constant was given.
TEST(SimulatorInputs, ARefusedModeChangesNothingAndKeepsTheChannel) {
  struct Row {
    int mode;
    bool grid;
    Texts errors;
  };
  // Mode 0 is known but not supported here and has its own text, while 7 and -1 lie on either side
  // of the known modes and are named as unknown. Both entry points are tried with each kind of
  // refusal.
  const std::vector<Row> rows = {
      {0,
       true,
       {"SURF_EXCD mode not supported to replace topography!", "Cannot replace topography"}},
      {7, true, {"Unknown mode (7) to replace topography!", "Cannot replace topography"}},
      {0,
       false,
       {"SURF_EXCD mode not supported to replace topography!",
        "Cannot replace topography by constant"}},
      {-1,
       false,
       {"Unknown mode (-1) to replace topography!", "Cannot replace topography by constant"}},
  };
  // Both starting marks are needed: with false alone, code that cleared the mark instead of
  // restoring it would pass.
  for (const bool resetBefore : {false, true}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(r.errors.back() + " mode " + std::to_string(r.mode));
      const std::unique_ptr<Sim> owned = prepared();
      Sim& s = *owned;
      A::schedule(s.sim).setResetMark(resetBefore);
      // The address is kept so that the check below tells the same channel object from an equal
      // one built anew.
      const Channel* channel = s.pinChannel();
      const std::string before = s.block();
      const bool ok = r.grid ? s.sim.replaceTopo(s.flat(3.0), r.mode, QX_FACIES_PB, true)
                             : s.sim.replaceTopoFromCst(3.0, r.mode, QX_FACIES_PB, true);
      EXPECT_FALSE(ok);
      EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), r.errors);
      // An unusable mode is refused before the journal line, unlike a failed migration, which has
      // already been journalled when it is found.
      EXPECT_TRUE(capturedTextsAt(QX_LEVEL_INFO).empty());
      EXPECT_EQ(s.sim.getIteration(), 5);
      EXPECT_EQ(A::schedule(s.sim).isResetMarked(), resetBefore);
      EXPECT_EQ(s.network().getChannel(), channel);
      // Comparing inside EXPECT_TRUE keeps a failure from printing both block texts in full.
      EXPECT_TRUE(s.block() == before);
    }
  }
}

TEST(SimulatorInputs, AFailedReplacementPutsTheCounterBackAndEraseNeverKeepsIt) {
  const std::unique_ptr<Sim> owned = prepared();
  Sim& s = *owned;

  // The grid is accepted and journalled under 6 with its own mean of 3, and only then does the
  // migration onto the block fail. This is the path on which a counter already raised has to be
  // put back to 5.
  EXPECT_FALSE(s.sim.replaceTopo(farGrid(3.0), 1, QX_FACIES_PB, true));
  const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
  // The lower layers may report errors of their own first, so just the last two are compared. The
  // size is checked beforehand because size() - 2 is unsigned and would wrap around on a shorter
  // list.
  ASSERT_GE(errors.size(), 2u);
  EXPECT_EQ(errors[errors.size() - 2], "Cannot migrate input topography!");
  EXPECT_EQ(errors.back(), "Cannot replace topography");
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{journal(6, "Replace topography (mean=3)")});
  EXPECT_EQ(s.sim.getIteration(), 5);
  EXPECT_FALSE(A::schedule(s.sim).isResetMarked());

  // Erasing dates nothing: the counter goes back after a success too.
  clearCapturedMessages();
  ASSERT_TRUE(s.sim.eraseFacies(0.5, true));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO),
            Texts{journal(6, "Erase deposits up to elevation 0.5")});
  EXPECT_EQ(s.sim.getIteration(), 5);
  EXPECT_FALSE(A::schedule(s.sim).isResetMarked());
  // The erasure takes the column from below: 0 to 2 m becomes 0.5 to 2 m. The next part starts
  // from this bottom of 0.5.
  EXPECT_NEAR(s.domain().at(2, 3).getBottom(), 0.5, 1e-9);
  EXPECT_NEAR(s.domain().at(2, 3).getTop(), 2.0, 1e-9);

  // The fake erasure only journals and drops the residual thicknesses.
  const std::string block = s.block();
  // Set after the block text was taken, to give the fake erasure a residual to drop.
  s.domain().at(1, 1).setResidual(0.004);
  const Channel* channel = s.pinChannel();
  clearCapturedMessages();
  // The elevation 1.5 lies inside the column, between 0.5 and 2 m, so a real erasure would move
  // the bottom and change the block text. The call does not raise the counter, hence the prefix 5
  // in its journal line.
  EXPECT_TRUE(s.sim.eraseFaciesFake(1.5));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO),
            Texts{journal(5, "(Fake) erase deposits up to elevation 1.5")});
  EXPECT_EQ(s.domain().at(1, 1).getResidual(), 0.0);
  EXPECT_NEAR(s.domain().at(1, 1).getBottom(), 0.5, 1e-9);
  EXPECT_TRUE(s.block() == block);
  EXPECT_EQ(s.network().getChannel(), channel);
}

// The block starts as 2 m of overbank, so finding the new family throughout shows that the
// deposits were relabelled in place. The counter rises to 6 as for a topography, but nothing is
// journalled.
TEST(SimulatorInputs, ReplaceFaciesKeepsTheHeightsAndCountsAsAnIteration) {
  const std::unique_ptr<Sim> owned = prepared();
  Sim& s = *owned;
  ASSERT_TRUE(s.sim.replaceFacies(QX_FACIES_PB, true));
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_INFO).empty());
  EXPECT_EQ(s.sim.getIteration(), 6);
  // The family is compared and not the whole facies code.
  for (const std::uint8_t f : s.domain().getAllFacies())
    EXPECT_EQ(Facies::getFamily(f), QX_FACIES_PB);
  EXPECT_NEAR(s.domain().at(3, 0).getTop(), 2.0, 1e-9);
}

// ---------------------------------------------------------------- files

TEST(SimulatorInputs, SurfacesTheSimulatorLoadsItselfMustBeTgxFiles) {
  ScratchFolder folder;
  const std::string gslib = folder.file("surface.gslib");
  const std::string tgx = folder.file("surface.tgx");
  const std::string missing = folder.file("missing.tgx");
  // A surface over the 4 x 4 block, the block's own nodes.
  Topo surface(10.0, 10.0, 4, 4, 0.0, 0.0, 0.0);
  // The values 1, 1.25, 1.5 and 1.75 are exact in binary and short in decimal. They survive both
  // file formats unchanged, so the flattening range at the end can be compared with EXPECT_EQ.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) surface.setValue(i, j, 1.0 + 0.25 * i);
  ASSERT_TRUE(surface.writeGrid(gslib, nullptr, QX_GRID_GSLIB, "+Y +X +Z"));
  ASSERT_TRUE(surface.writeGrid(tgx, nullptr, QX_GRID_TGX, "+Y +X +Z"));

  // The path is an argument of the loader because each row runs it on three files: one of another
  // format, one that does not exist and a good one.
  struct Row {
    const char* name;
    std::function<bool(Simulator&, const std::string&)> load;
    std::string refusal;
  };
  const std::vector<Row> rows = {
      {"topography",
       [](Simulator& sim, const std::string& p) {
         return sim.replaceTopoFromFile(p, 1, QX_FACIES_PB, true);
       },
       "Topography file not found or wrong format (not TGX)"},
      {"erodibility",
       [](Simulator& sim, const std::string& p) { return sim.loadEMapFromFile(p, false); },
       "Erodibility file must be of TGX format"},
      {"tectonics",
       [](Simulator& sim, const std::string& p) { return sim.loadTectoMapFromFile(p); },
       "Tectonic file must be of TGX format"},
      {"upper limit",
       [](Simulator& sim, const std::string& p) { return sim.loadUpperLimitFromFile(p, 1); },
       "Upper limit topography file must be of TGX format"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::unique_ptr<Sim> owned = prepared();
    Sim& s = *owned;
    const std::string block = s.block();
    // A readable file of the wrong format and a missing file give the same single text. The
    // refusals share one block because they must leave it untouched, and the good file comes last
    // because it does change the state.
    for (const std::string& path : {gslib, missing}) {
      clearCapturedMessages();
      EXPECT_FALSE(r.load(s.sim, path));
      EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{r.refusal});
      EXPECT_TRUE(capturedTextsAt(QX_LEVEL_INFO).empty());
      EXPECT_EQ(s.sim.getIteration(), 5);
      EXPECT_FALSE(A::schedule(s.sim).isResetMarked());
      // The parameter starts at 0, and the upper limit row asks for type 1, so a type written
      // before the file was checked would show here.
      EXPECT_EQ(s.params().getInt(ondal::key::ZUL_TYPE), 0);
      EXPECT_TRUE(s.block() == block);
    }
    clearCapturedMessages();
    EXPECT_TRUE(r.load(s.sim, tgx));
    EXPECT_TRUE(capturedTextsAt(QX_LEVEL_ERROR).empty());
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO).size(), 1u);
  }

  // The flattening surface may be of any readable format.
  Sim s;
  ASSERT_TRUE(s.sim.loadFlatteningFromFile(gslib));
  double low = 0.0;
  double high = 0.0;
  ASSERT_TRUE(s.sim.getFlatteningRange(low, high));
  EXPECT_EQ(low, 1.0);
  EXPECT_EQ(high, 1.75);
}

// The loads follow one another on a single block, so each journal prefix carries the counter left
// by the first replacement, which moves it from 5 to 6. The surface rises from 3 to 6 m with i,
// above the 2 m block, so mode 2 brings every column up to it.
TEST(SimulatorInputs, WhatEachFileLoadDoesWithItsSurface) {
  ScratchFolder folder;
  const std::string tgx = folder.file("surface.tgx");
  Topo surface(10.0, 10.0, 4, 4, 0.0, 0.0, 0.0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) surface.setValue(i, j, 3.0 + i);
  ASSERT_TRUE(surface.writeGrid(tgx, nullptr, QX_GRID_TGX, "+Y +X +Z"));

  const std::unique_ptr<Sim> owned = prepared();
  Sim& s = *owned;
  ASSERT_TRUE(s.sim.replaceTopoFromFile(tgx, 2, QX_FACIES_PB, true));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{journal(6, "Replace topography from file")});
  EXPECT_EQ(s.sim.getIteration(), 6);
  Topo top;
  ASSERT_TRUE(s.sim.getTopo(top, false, INT_MAX));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(valueAt(top, i, j), 3.0 + i, 1e-9);

  clearCapturedMessages();
  // With the last argument false the counter stays at 6, and mode 4 has its own wording for a
  // file. Only the return value and the text are checked here.
  ASSERT_TRUE(s.sim.replaceTopoFromFile(tgx, 4, QX_FACIES_PB, false));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO),
            Texts{journal(6, "Erode up to given surface from file")});

  clearCapturedMessages();
  ASSERT_TRUE(s.sim.loadUpperLimitFromFile(tgx, 3));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{journal(6, "Load upper limit from file")});
  EXPECT_EQ(s.params().getInt(ondal::key::ZUL_TYPE), 3);
  Topo limit;
  ASSERT_TRUE(s.sim.getUpperLimit(limit));
  // The surface lies on the block's own nodes and holds small whole numbers, so neither the file
  // nor the migration may alter a value and the comparison is exact.
  EXPECT_EQ(values(limit), values(surface));

  clearCapturedMessages();
  ASSERT_TRUE(s.sim.loadTectoMapFromFile(tgx));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO),
            Texts{journal(6, "Load tectonic deformation map from file")});
  // The file gives 3 + i, so node (2, 1) carries 5.
  EXPECT_EQ(s.domain().getTectonicRate(2, 1), 5.0);

  // Mode 0 and an unknown mode are refused before anything happens.
  clearCapturedMessages();
  const std::string block = s.block();
  EXPECT_FALSE(s.sim.replaceTopoFromFile(tgx, 0, QX_FACIES_PB, true));
  EXPECT_FALSE(s.sim.replaceTopoFromFile(tgx, 5, QX_FACIES_PB, true));
  // The two calls leave three texts. Mode 0 stops with a single text, worded differently from the
  // one replaceTopo gives, while mode 5, the first above the known ones, gives the cause and then
  // the operation with its path.
  EXPECT_EQ(
      capturedTextsAt(QX_LEVEL_ERROR),
      (Texts{"Cannot replace topography with \"surface exceed\" option",
             "Unknown mode (5) to replace topography!", "Cannot replace topography from " + tgx}));
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_INFO).empty());
  EXPECT_EQ(s.sim.getIteration(), 6);
  EXPECT_TRUE(s.block() == block);
}

TEST(SimulatorInputs, AnUnreadableFileIsReportedWithTheReadersOwnText) {
  ScratchFolder folder;
  const std::string path = folder.file("truncated.tgx");
  Topo surface(10.0, 10.0, 4, 4, 0.0, 0.0, 3.0);
  ASSERT_TRUE(surface.writeGrid(path, nullptr, QX_GRID_TGX, "+Y +X +Z"));
  const std::string whole = readFile(path);
  // Cutting the last 12 characters leaves the file with its name and its beginning, so it passes
  // as a TGX file and fails only while being read.
  writeFile(path, whole.substr(0, whole.size() - 12));
  Topo probe;
  ASSERT_FALSE(probe.readGrid(path));
  // The reader's reason is taken from a grid of its own and built into the expected texts, so the
  // test holds the simulator to passing it on without fixing its wording.
  const std::string reason = probe.getLastError();
  ASSERT_FALSE(reason.empty());

  struct Row {
    const char* name;
    std::function<bool(Simulator&)> load;
    std::string error;
  };
  // Each row expects one error made of the operation, the path, a line break and the reason.
  // Flattening does not insist on TGX, so its missing file gets as far as the reader and carries
  // the reader's text about the format, where the other loads would stop at their own format
  // check.
  const std::vector<Row> rows = {
      {"topography",
       [&](Simulator& sim) { return sim.replaceTopoFromFile(path, 1, QX_FACIES_PB, true); },
       "Cannot load topography from " + path + ":\n" + reason},
      {"erodibility", [&](Simulator& sim) { return sim.loadEMapFromFile(path, true); },
       "Cannot read erodibility map from file " + path + ":\n" + reason},
      {"tectonics", [&](Simulator& sim) { return sim.loadTectoMapFromFile(path); },
       "Cannot read tectonic deformation map from file " + path + ":\n" + reason},
      {"upper limit", [&](Simulator& sim) { return sim.loadUpperLimitFromFile(path, 1); },
       "Cannot load upper limit topography from " + path + ":\n" + reason},
      {"flattening", [&](Simulator& sim) { return sim.loadFlatteningFromFile(path); },
       "Cannot read flattening surface from file " + path + ":\n" + reason},
      {"flattening, missing file",
       [&](Simulator& sim) { return sim.loadFlatteningFromFile(folder.file("none")); },
       "Cannot read flattening surface from file " + folder.file("none") +
           ":\nFile not found or grid format not recognised"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::unique_ptr<Sim> owned = prepared();
    Sim& s = *owned;
    const Channel* channel = s.pinChannel();
    const std::string block = s.block();
    EXPECT_FALSE(r.load(s.sim));
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{r.error});
    EXPECT_EQ(s.sim.getIteration(), 5);
    EXPECT_FALSE(A::schedule(s.sim).isResetMarked());
    EXPECT_EQ(s.network().getChannel(), channel);
    EXPECT_TRUE(s.block() == block);
    // The upper limit row asks for type 1, so a 0 here shows that the type is not stored until the
    // surface has been read.
    EXPECT_EQ(s.params().getInt(ondal::key::ZUL_TYPE), 0);
    EXPECT_FALSE(A::flatteningLoaded(s.sim));
    EXPECT_FALSE(A::tectoMapLoaded(s.sim));
  }
}

// ---------------------------------------------------------------- erodibility

TEST(SimulatorInputs, AConvertedErodibilityMapAveragesTheCoefficient) {
  Sim s;
  // Values 2 to 17 on the block's nodes: less the offset 1 they average 8.5.
  Topo map(s.domain().getGridParams());
  // The mean is 2 + 1.5 + 4 * 1.5 = 9.5. The sixteen values are all different, so a swap of i and
  // j in the conversion would show.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) map.setValue(i, j, 2.0 + i + 4 * j);
  s.params().setReal(ondal::key::EROD_OFFSET, 1.0);
  s.params().setReal(ondal::key::EROD_COEF, 1e-7);
  ASSERT_TRUE(s.sim.loadEMap(map, true));
  // The journal gives the mean of the map as it was handed in, 9.5, before the offset is taken
  // off.
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{journal(0, "Load erodibility map (mean=9.5)")});
  EMap back;
  ASSERT_TRUE(s.sim.getEMap(back));
  EXPECT_NEAR(back.getMean(), 1e-7, 1e-20);
  // Each value becomes coefficient * (value - offset) / 8.5. Node (0, 0) holds 2 and gives 1e-7 *
  // 1 / 8.5, about 1.18e-8, and node (3, 3) holds 17 and gives about 1.88e-7. The mean comes out
  // at the coefficient itself.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(valueAt(back, i, j), 1e-7 * (1 + i + 4 * j) / 8.5, 1e-20);

  // A coefficient of 3 is beyond the calculator's bound, which holds every value.
  s.params().setReal(ondal::key::EROD_COEF, 3.0);
  ASSERT_TRUE(s.sim.loadEMap(map, true));
  ASSERT_TRUE(s.sim.getEMap(back));
  // The bound is asked of the calculator and not written here. Even the smallest converted value,
  // 3 * 1 / 8.5 or about 0.35, has to come back as the bound.
  const double bound = s.sim.getMeanderCalculator()->maxErodCoef();
  for (const double v : values(back)) EXPECT_EQ(v, bound);

  // Without the conversion the map is taken as it is.
  Topo small(s.domain().getGridParams());
  // The offset of 1 and the coefficient of 3 are still set, so any conversion would move 5e-8 far
  // from itself.
  small.fill(5e-8);
  ASSERT_TRUE(s.sim.loadEMap(small, false));
  ASSERT_TRUE(s.sim.getEMap(back));
  for (const double v : values(back)) EXPECT_EQ(v, 5e-8);

  // Every value at the offset: a shifted mean of 0 is taken as 1, so all convert to 0.
  map.fill(1.0);
  ASSERT_TRUE(s.sim.loadEMap(map, true));
  ASSERT_TRUE(s.sim.getEMap(back));
  for (const double v : values(back)) EXPECT_EQ(v, 0.0);

  clearCapturedMessages();
  // A constant is stored as given too, although the offset of 1 is still in force, and the journal
  // shows it as a value and not as a mean.
  ASSERT_TRUE(s.sim.loadEMapFromCst(2e-8));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{journal(0, "Load erodibility map (val=2e-08)")});
  ASSERT_TRUE(s.sim.getEMap(back));
  for (const double v : values(back)) EXPECT_EQ(v, 2e-8);
}

TEST(SimulatorInputs, AnErodibilityMapWithoutValuesIsRefused) {
  Sim s;
  // A grid built from the geometry alone has no defined value yet. The undefined constant further
  // down is refused for the same cause, and only the second text tells the two entry points apart.
  Topo empty(s.domain().getGridParams());
  EXPECT_FALSE(s.sim.loadEMap(empty, false));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            (Texts{"Erodibility map holds no defined value!", "Cannot load erodibility map"}));
  clearCapturedMessages();
  EXPECT_FALSE(s.sim.loadEMapFromCst(QX_UNDEF_REAL));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), (Texts{"Erodibility map holds no defined value!",
                                                    "Cannot load constant erodibility map"}));
}

TEST(SimulatorInputs, TheErodibilityMapAroundTheChannelNeedsAChannel) {
  Sim s(20, 10);
  EMap map;
  EXPECT_FALSE(s.sim.getEMapFromCenterline(map, 4e-8, 1.0, 1.0));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"Cannot retrieve erodibility map from centerline"});
  s.network().setChannel(std::make_unique<Channel>(s.sim.getMeanderCalculator(),
                                                   testing_support::straightLine(30, 10.0, -50.0)));
  s.network().getChannel()->rescale(3, 20, 200, 0.001);
  const std::string block = s.block();
  // The map goes in without a geometry and comes back on the block's grid, 20 nodes along x. The
  // query only reads, so the block text must be the same afterwards.
  ASSERT_TRUE(s.sim.getEMapFromCenterline(map, 4e-8, 1.0, 1.0));
  EXPECT_EQ(map.getNx(), 20);
  EXPECT_NEAR(map.getMaximum(), 6e-8, 1e-15);  // one and a half times the mean on the axis
  // Half the mean of 4e-8, as far below it as the maximum of 6e-8 is above.
  EXPECT_NEAR(map.getMinimum(), 2e-8, 1e-15);
  EXPECT_TRUE(s.block() == block);
}

// ---------------------------------------------------------------- upper limit

TEST(SimulatorInputs, UpperLimitProgress) {
  // The 100 x 100 block makes one column a hundredth of a percent. The progress is the percentage
  // of columns below their limit, and a single one must show as 1 and not be rounded down to 0,
  // which is kept for none at all.
  Sim s(100, 100);
  // One column below its limit, every other one above it.
  Topo limit(s.domain().getGridParams());
  limit.fill(-1.0);
  limit.setValue(7, 9, 0.5);
  struct Step {
    const char* name;
    std::function<void()> act;
    int progress;
  };
  // The steps run in order and each builds on the state the one before it left. INT_MAX stands for
  // no limit in force, be it for want of a stored limit or because the type is 0. An ASSERT inside
  // a step leaves that lambda only, and the progress is still compared.
  const std::vector<Step> steps = {
      {"type 1 without any limit stored", [&] { s.params().setInt(ondal::key::ZUL_TYPE, 1); },
       INT_MAX},
      {"one column below of 10000", [&] { ASSERT_TRUE(s.sim.loadUpperLimit(limit, 1)); }, 1},
      {"type 0 with a stored limit", [&] { s.params().setInt(ondal::key::ZUL_TYPE, 0); }, INT_MAX},
      {"none below", [&] { ASSERT_TRUE(s.sim.loadUpperLimitFromCst(-2.0, 2)); }, 0},
      {"a quarter below",
       [&] {
         // The 25 rows of 100 nodes cover node (7, 9), which was already below its limit, so
         // exactly 2500 of the 10000 columns are below and the answer is 25.
         for (int i = 0; i < 100; ++i)
           for (int j = 0; j < 25; ++j) limit.setValue(i, j, 3.0);
         ASSERT_TRUE(s.sim.loadUpperLimit(limit, 2));
       },
       25},
      {"reset", [&] { ASSERT_TRUE(s.sim.resetUpperLimit()); }, INT_MAX},
  };
  for (const Step& st : steps) {
    st.act();
    EXPECT_EQ(s.sim.getUpperLimitProgress(), st.progress) << st.name;
  }
  EXPECT_EQ(s.params().getInt(ondal::key::ZUL_TYPE), 0);
  // The reset keeps the stored limits.
  Topo back;
  // The stored values are those of the last grid, 3 where j is under 25 and -1 elsewhere. The -2
  // of the constant loaded before it is gone, so a load replaces the whole limit.
  ASSERT_TRUE(s.sim.getUpperLimit(back));
  EXPECT_EQ(valueAt(back, 3, 3), 3.0);
  EXPECT_EQ(valueAt(back, 3, 30), -1.0);
  EXPECT_EQ(valueAt(back, 7, 30), -1.0);
}

TEST(SimulatorInputs, AFailedUpperLimitLoadKeepsTheType) {
  Sim s;
  s.params().setInt(ondal::key::ZUL_TYPE, 3);
  // A valid limit of 5 under type 3 comes first, so that the two failed loads below, which ask for
  // type 1, have both a type and values to preserve.
  ASSERT_TRUE(s.sim.loadUpperLimitFromCst(5.0, 3));
  clearCapturedMessages();
  // An undefined elevation leaves the block's nodes without a limit.
  EXPECT_FALSE(s.sim.loadUpperLimitFromCst(QX_UNDEF_REAL, 1));
  // The line is journalled before the failure is found, and the undefined value prints as 1e+30.
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{journal(0, "Load upper limit (val=1e+30)")});
  const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "Cannot load constant upper limit");
  EXPECT_FALSE(s.sim.loadUpperLimit(farGrid(5.0), 1));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR).back(), "Cannot load upper limit");
  EXPECT_EQ(s.params().getInt(ondal::key::ZUL_TYPE), 3);
  Topo back;
  ASSERT_TRUE(s.sim.getUpperLimit(back));
  // Neither the undefined constant nor the far grid has touched the stored limit: a load that
  // fails must not leave the nodes half replaced.
  for (const double v : values(back)) EXPECT_EQ(v, 5.0);

  clearCapturedMessages();
  ASSERT_TRUE(s.sim.resetUpperLimit());
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{journal(0, "Upper limit not set")});
}

// ---------------------------------------------------------------- tectonics and flattening

TEST(SimulatorInputs, TectonicMapsSetTheFlagAndTheResetClearsIt) {
  Sim s;
  Topo rates(s.domain().getGridParams());
  rates.fill(0.002);
  ASSERT_TRUE(s.sim.loadTectoMap(rates));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO),
            Texts{journal(0, "Load tectonic deformation map (mean=0.002)")});
  EXPECT_TRUE(A::tectoMapLoaded(s.sim));
  EXPECT_EQ(s.domain().getTectonicRate(3, 3), 0.002);

  clearCapturedMessages();
  // The grid lies off the block and has no defined value either. The map loaded before stays in
  // force, both its flag and its rates.
  EXPECT_FALSE(s.sim.loadTectoMap(farGrid(QX_UNDEF_REAL)));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR).back(), "Cannot load tectonic deformation map");
  EXPECT_TRUE(A::tectoMapLoaded(s.sim));
  EXPECT_EQ(s.domain().getTectonicRate(3, 3), 0.002);

  clearCapturedMessages();
  ASSERT_TRUE(s.sim.resetTectoMap());
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{journal(0, "Reset tectonic deformation map")});
  EXPECT_FALSE(A::tectoMapLoaded(s.sim));
  // The reset does more than clear the flag: it also sets the rates in the block back to 0.
  EXPECT_EQ(s.domain().getTectonicRate(3, 3), 0.0);
}

TEST(SimulatorInputs, ARefusedFlatteningKeepsTheSurfaceLoadedBefore) {
  Sim s;
  double low = 0.0;
  double high = 0.0;
  // None loaded before: the range is undefined.
  EXPECT_FALSE(s.sim.loadFlattening(farGrid(1.0)));
  const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "Cannot migrate flattening surface");
  EXPECT_FALSE(s.sim.getFlatteningRange(low, high));
  // A refused query still writes its outputs: both started at 0 and come back undefined, so a
  // caller has to look at the return value before using them.
  EXPECT_EQ(low, QX_UNDEF_REAL);
  EXPECT_EQ(high, QX_UNDEF_REAL);
  EXPECT_FALSE(A::flatteningLoaded(s.sim));

  Topo surface(s.domain().getGridParams());
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) surface.setValue(i, j, 10.0 + i + j);
  clearCapturedMessages();
  ASSERT_TRUE(s.sim.loadFlattening(surface));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{journal(0, "Load flattening surface (mean=13)")});
  EXPECT_TRUE(A::flatteningLoaded(s.sim));
  // A column's offset is its surface value above the lowest one: node (3, 2) holds 10 + 3 + 2 = 15
  // and the minimum is 10, which gives 5.
  EXPECT_EQ(s.domain().at(3, 2).getFlattening(), 5.0);
  ASSERT_TRUE(s.sim.getFlatteningRange(low, high));
  EXPECT_EQ(low, 10.0);
  EXPECT_EQ(high, 16.0);

  // The failure comes from the migration, so the new surface must not replace the old one before
  // that step has succeeded. The flag, the range, a column's offset and the stored surface are
  // each checked, since they are kept in different places.
  EXPECT_FALSE(s.sim.loadFlattening(farGrid(1.0)));
  EXPECT_TRUE(A::flatteningLoaded(s.sim));
  ASSERT_TRUE(s.sim.getFlatteningRange(low, high));
  EXPECT_EQ(low, 10.0);
  EXPECT_EQ(high, 16.0);
  EXPECT_EQ(s.domain().at(3, 2).getFlattening(), 5.0);
  EXPECT_EQ(values(A::flattening(s.sim)), values(surface));

  clearCapturedMessages();
  ASSERT_TRUE(s.sim.resetFlattening());
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{journal(0, "Reset flattening surface")});
  EXPECT_FALSE(A::flatteningLoaded(s.sim));
  EXPECT_FALSE(s.sim.getFlatteningRange(low, high));
  // The columns keep the offsets of the last application.
  EXPECT_EQ(s.domain().at(3, 2).getFlattening(), 5.0);
}

// ---------------------------------------------------------------- the channel

TEST(SimulatorInputs, CenterlinesReplaceTheChannel) {
  Sim s(30, 20);
  const Centerline two = [] {
    Centerline c;
    c.addPoint(-50.0, 95.0, 0.0, {});
    c.addPoint(400.0, 95.0, 0.0, {});
    return c;
  }();
  s.sim.setIteration(5);
  // Two points are too few for a channel. The counter is raised to 6 for the journal line and then
  // put back to 5.
  EXPECT_FALSE(s.sim.replaceCenterline(two, true));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            (Texts{"Not enough points in the Centerline!", "Cannot replace centerline"}));
  // The last error joins the two texts the other way round from the message list: the operation
  // first, then the cause.
  EXPECT_EQ(s.sim.getLastError(),
            "Cannot replace centerline: Not enough points in the Centerline!");
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{journal(6, "Load centerline")});
  EXPECT_EQ(s.sim.getIteration(), 5);

  // Without a channel: the centerline warns, the abandonment stays silent.
  clearCapturedMessages();
  Centerline got;
  // One point is put in beforehand to show that the failed query leaves its argument as it was,
  // with a size of 1.
  got.addPoint(1.0, 2.0, 3.0, {});
  EXPECT_FALSE(s.sim.getCenterline(got));
  EXPECT_EQ(testing_support::capturedRecords(),
            (std::vector<std::pair<std::string, int>>{
                {"#  WARNING  # : Cannot retrieve centerline\n", QX_LEVEL_WARNING}}));
  EXPECT_EQ(got.size(), 1);
  clearCapturedMessages();
  EXPECT_FALSE(s.sim.abandonChannel());
  EXPECT_TRUE(testing_support::capturedMessages().empty());

  // A points-set file across the block.
  ScratchFolder folder;
  const std::string path = folder.file("centerline.txt");
  Centerline line;
  // Ten points 45 m apart run from x = -50 to 355, beyond the block's nodes at 0 and 290 m, so the
  // line crosses the block from side to side.
  for (int k = 0; k <= 9; ++k) line.addPoint(-50.0 + 45.0 * k, 95.0, 0.0, {});
  ASSERT_TRUE(line.writeFile(path));
  clearCapturedMessages();
  ASSERT_TRUE(s.sim.replaceCenterlineFromFile(path, true));
  // Only the first text is compared, which leaves room for others written while the channel is
  // built.
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO)[0], journal(6, "Load centerline from file"));
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_ERROR).empty());
  EXPECT_EQ(s.sim.getIteration(), 6);
  ASSERT_NE(s.sim.getChannel(), nullptr);
  ASSERT_TRUE(s.sim.getCenterline(got));
  // The channel's own points, from its first one, in world coordinates.
  const Channel& channel0 = *s.network().getChannel();
  // The centerline still held the point added earlier, so equal sizes also show that a successful
  // query replaces the contents and does not append to them.
  ASSERT_EQ(got.size(), channel0.getNbPoints());
  int k = 0;
  // The channel is a linked list, walked in step with the index k. The coordinates must be plain
  // copies, hence the exact comparison.
  for (const ChannelPoint* p = channel0.getFirst(); p != nullptr; p = p->getNext(), ++k) {
    EXPECT_EQ(got.getPoint(k).get_abscissa(), p->getX());
    EXPECT_EQ(got.getPoint(k).get_ordinate(), p->getY());
    EXPECT_EQ(got.getPoint(k).get_elevation(), p->getZ());
  }
  // Inside the block the channel keeps the file's course.
  for (k = 0; k < got.size(); ++k) {
    const Point3D q = got.getPoint(k);
    // The stretch from 60 to 240 m keeps at least 50 m away from both ends of the block, so the
    // test says nothing about the course near or beyond its edges.
    if (q.get_abscissa() > 60.0 && q.get_abscissa() < 240.0) {
      EXPECT_NEAR(q.get_ordinate(), 95.0, 1e-6);
    }
  }

  // A missing file: the counter goes back, the channel stays.
  const Channel* channel = s.network().getChannel();
  clearCapturedMessages();
  EXPECT_FALSE(s.sim.replaceCenterlineFromFile(folder.file("none.txt"), true));
  const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  // Searching backwards from position 0 makes this a test of the beginning alone: what follows the
  // line break is the reader's own reason.
  EXPECT_EQ(errors[0].rfind("Cannot load centerline from " + folder.file("none.txt") + ":\n", 0),
            0u)
      << errors[0];
  EXPECT_EQ(s.sim.getIteration(), 6);
  EXPECT_EQ(s.network().getChannel(), channel);

  clearCapturedMessages();
  EXPECT_TRUE(s.sim.abandonChannel());
  EXPECT_EQ(s.sim.getChannel(), nullptr);
}

TEST(SimulatorInputs, ACenterlineThroughAPoint) {
  Sim s(40, 20);
  // A substrate so that routes run down the block.
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 20; ++j) {
      // This forms a valley along x with its axis at y = 95 m, midway between two rows of nodes.
      // The thickness is 5.01 m at j = 9 and 10 and grows to 5.19 m at j = 0 and 19.
      s.domain().at(i, j).deposit(5.0 + 0.002 * std::abs(j * 10.0 - 95.0), Facies(QX_FACIES_OB), 0,
                                  *A::massBalance(s.sim));
      s.domain().at(i, j).setErodibilityProfile({3e-8}, QX_UNDEF_REAL, 0);
      s.domain().at(i, j).updateErodibilityIndex();
    }
  // The point is 100 m outside the first node. The request is journalled before the position is
  // tested, under 0 because the counter is not to be raised.
  EXPECT_FALSE(s.sim.replaceCenterlineFromPoint(Point2D(-100.0, 100.0), false));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO),
            Texts{journal(0, "Load centerline from point {-100 100}")});
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            (Texts{"Centerline point is not inside the domain!", "Cannot replace centerline"}));
  clearCapturedMessages();
  ASSERT_TRUE(s.sim.replaceCenterlineFromPoint(Point2D(200.0, 95.5), true));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO)[0], journal(1, "Load centerline from point {200 95.5}"));
  EXPECT_EQ(s.sim.getIteration(), 1);
  EXPECT_NE(s.sim.getChannel(), nullptr);
}

// ---------------------------------------------------------------- the guard

TEST(SimulatorInputs, WhatIsThrownBecomesTheLastErrorAndPutsTheCounterBack) {
  // The hook makes the message callback throw at the next message, so the exception starts inside
  // the operation, at its journal line, when the counter is already raised. It works once: the
  // error reported afterwards is captured normally, and each case below has to set it again.
  Sim s;
  s.sim.setIteration(5);
  A::schedule(s.sim).setResetMark(false);
  testing_support::throwOnNextMessage() = [] {
    throw std::string("x > 0 failed at [a.cpp, line: 3]");
  };
  EXPECT_FALSE(s.sim.replaceTopo(s.flat(1.0), 1, QX_FACIES_PB, true));
  // A thrown string is kept word for word behind the name of the operation, and the same text is
  // the one error message.
  EXPECT_EQ(s.sim.getLastError(), "Simulator::replaceTopo : x > 0 failed at [a.cpp, line: 3]");
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{s.sim.getLastError()});
  EXPECT_EQ(s.sim.getIteration(), 5);
  EXPECT_FALSE(A::schedule(s.sim).isResetMarked());

  ScratchFolder folder;
  const std::string path = folder.file("limit.tgx");
  ASSERT_TRUE(s.flat(1.0).writeGrid(path, nullptr, QX_GRID_TGX, "+Y +X +Z"));
  clearCapturedMessages();
  // Something thrown that is not a string carries no text, so a general sentence takes its place.
  // The file load and the load from memory write it with a different capital, and callers that
  // compare it must allow for both.
  testing_support::throwOnNextMessage() = [] { throw 3; };
  EXPECT_FALSE(s.sim.loadUpperLimitFromFile(path, 1));
  EXPECT_EQ(s.sim.getLastError(), "Exception thrown: Look at message window for more details");
  testing_support::throwOnNextMessage() = [] { throw 3; };
  EXPECT_FALSE(s.sim.loadUpperLimit(s.flat(1.0), 1));
  EXPECT_EQ(s.sim.getLastError(), "Exception thrown: look at message window for more details");
  // Both failed loads asked for type 1, so the type is not stored when the load is cut short by an
  // exception.
  EXPECT_EQ(s.params().getInt(ondal::key::ZUL_TYPE), 0);

  // Each operation gives its own name.
  testing_support::throwOnNextMessage() = [] { throw std::string("t"); };
  EXPECT_FALSE(s.sim.eraseFacies(1.0, true));
  EXPECT_EQ(s.sim.getLastError(), "Simulator::eraseFacies : t");
  testing_support::throwOnNextMessage() = [] { throw std::string("t"); };
  EXPECT_FALSE(s.sim.loadFlattening(s.flat(1.0)));
  EXPECT_EQ(s.sim.getLastError(), "Simulator::loadFlattening : t");
  // The exception came before the surface was taken over, so the flag is still down.
  EXPECT_FALSE(A::flatteningLoaded(s.sim));
  EXPECT_EQ(s.sim.getIteration(), 5);
  EXPECT_FALSE(A::schedule(s.sim).isResetMarked());
}
