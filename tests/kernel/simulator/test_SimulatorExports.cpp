/*
 * Checks what the simulator writes to disk: topographies, maps, surfaces, centerlines and
 * histograms. The tests build a small block layer by layer, save it into a scratch folder, read
 * the file back and compare it with what the block or the network gives in memory. They also
 * compare the journal and error messages, and look at the folder after a refusal, where an earlier
 * file must survive and no partial one may stay. One test runs the channel with and without
 * exports in between and expects identical blocks and seeds.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/grids/PointsSet.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/network/Channel.h"
#include "support/FileSizeLimit.h"
#include "support/GridTestSupport.h"
#include "support/MessageCapture.h"
#include "support/NetworkDriver.h"
#include "support/SimulatorBlock.h"
#include "support/SimulatorTestAccess.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using gridtest::valueAt;
using testing_support::capturedTextsAt;
using testing_support::clearCapturedMessages;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;
using A = SimulatorTestAccess;
using Texts = std::vector<std::string>;

namespace {

const char* const kOrder = "+Y +X +Z";

using Sim = testing_support::SimulatorBlock;

// With a geometry the grid has its size and position before reading. Without one they must come
// from the file, which is what the extrapolated topography tests. A failed read is reported with
// EXPECT because ASSERT needs a function that returns void, so the caller still gets a grid.
Topo readBack(const std::string& path, const GridParams* geometry = nullptr) {
  Topo t;
  if (geometry != nullptr) t = Topo(*geometry);
  EXPECT_TRUE(t.readGrid(path)) << path << ": " << t.getLastError();
  return t;
}

// Flattens the nodes into one vector, so that two grids can be compared index by index.
std::vector<double> values(const GridReal& g) {
  std::vector<double> v;
  EXPECT_TRUE(g.getValues(v));
  return v;
}

// Node for node, to the six significant digits of the text formats.
void expectSameValues(const GridReal& a, const GridReal& b) {
  // The second grid is the reference: the tolerance scales with its value, so 3.5 allows a
  // difference of 3.5e-6, and a reference of 0 must be met exactly. The size check comes first
  // because the loop indexes both vectors. It ends just this function on failure, and the calling
  // test goes on.
  const std::vector<double> u = values(a);
  const std::vector<double> v = values(b);
  ASSERT_EQ(u.size(), v.size());
  for (std::size_t k = 0; k < u.size(); ++k) EXPECT_NEAR(u[k], v[k], 1e-6 * std::fabs(v[k])) << k;
}

// The file names of a folder.
std::vector<std::string> names(const std::string& folder) {
  // Directory order is unspecified. The tests compare with one name or none, so no sorting is
  // needed; a longer list would need it.
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(folder)) v.push_back(e.path().filename().string());
  return v;
}

// The rows of a histogram table after its titles, each split at its commas and trimmed.
std::vector<std::vector<std::string>> tableRows(const std::string& path) {
  // The title line is row 0 and the data start at row 1. A line counts once its newline is found,
  // so a last line without one is not returned.
  std::vector<std::vector<std::string>> rows;
  const std::string text = readFile(path);
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start)) {
    std::vector<std::string> fields = ondal::splitFields(text.substr(start, end - start), ',');
    for (std::string& f : fields) f = ondal::trim(f);
    rows.push_back(fields);
  }
  return rows;
}

}  // namespace

// ---------------------------------------------------------------- topography

TEST(SimulatorExports, TheTopographyReadsBackAsTheBlockGivesIt) {
  ScratchFolder folder;
  Sim s;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // Two layers: overbank of age 0 whose thickness grows with i, and above it 1.0 of point bar
      // of age 3. An age limit of 2 therefore takes off the upper layer and nothing else.
      s.lay(i, j, 2.0 + 0.5 * i, QX_FACIES_OB, 0);
      s.lay(i, j, 1.0, QX_FACIES_PB, 3);
    }
  // Water lies on a single column, the one whose top is worked out by hand below.
  s.domain().at(1, 2).setWaterDepth(0.75);
  struct Row {
    GridFormat format;
    bool withWater;
    unsigned age;
    std::string journal;
  };
  // 2147483647 stands for no age limit. Water is asked for both with and without a limit, because
  // the two options act on each other.
  const std::vector<Row> rows = {
      {QX_GRID_TGX, true, 2147483647u, "Save topography"},
      {QX_GRID_GSLIB, true, 2147483647u, "Save topography"},
      {QX_GRID_TGX, false, 2147483647u, "Save topography"},
      {QX_GRID_TGX, true, 2u, "Save topography"},
      {QX_GRID_TGX, false, 2u, "Save topography"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.format) + " " + std::to_string(r.withWater) + " " +
                 std::to_string(r.age));
    const std::string path = folder.file("topo" + std::to_string(r.format));
    clearCapturedMessages();
    ASSERT_TRUE(s.sim.saveTopo(path, r.format, kOrder, r.withWater, r.age));
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{"Iteration 0 : " + r.journal});
    EXPECT_NE(readFile(path).find("Z Elevation"), std::string::npos);
    const GridParams geometry = s.domain().getGridParams();
    // The block's geometry is handed over for both formats, so the comparison is about values and
    // not about what a format stores on position.
    const Topo back = readBack(path, &geometry);
    Topo expected;
    // saveTopo takes the age as unsigned and getTopo as int, so the largest int serves as no limit
    // on both sides.
    ASSERT_TRUE(s.sim.getTopo(expected, r.withWater, r.age == 2147483647u ? INT_MAX : 2));
    expectSameValues(back, expected);
    // Column (1,2) without a limit has 2.5 plus 1.0, so 3.5, or 4.25 with its 0.75 of water. With
    // the limit of 2 it is 2.5, and the water is not added even when asked for.
    const double top = r.age == 2u ? 2.0 + 0.5 : 3.0 + 0.5 + (r.withWater ? 0.75 : 0.0);
    EXPECT_NEAR(valueAt(back, 1, 2), top, 1e-9);
  }
}

TEST(SimulatorExports, TheExtrapolatedTopographyKeepsTheBlocksCellsInPlace) {
  ScratchFolder folder;
  const std::string path = folder.file("extra.tgx");
  // An origin away from zero and a rotation of 30 make an error in placing the enlarged grid
  // visible.
  Sim s(6, 5, 1000.0, 2000.0, 30.0);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 5; ++j) s.lay(i, j, 1.0 + 0.1 * i + 0.05 * j, QX_FACIES_OB, 0);
  s.domain().computeMinBorderElevations();
  s.domain().computeMaxBorderElevations();
  // One margin is worth 3 columns and 2 rows on either side, so 4 margins add 12 and 8. The file
  // then has 6 + 24 = 30 columns and 5 + 16 = 21 rows.
  s.domain().setMargins(3, 2);
  const double reference = s.domain().getReferenceElevation();
  struct Row {
    int margins;
    int mx;
    int my;
  };
  for (const Row r : {Row{0, 0, 0}, Row{4, 12, 8}}) {
    SCOPED_TRACE(r.margins);
    clearCapturedMessages();
    ASSERT_TRUE(s.sim.saveExtrapolatedTopo(path, r.margins, true));
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO),
              Texts{"Iteration 0 : Save extrapolated true topography with " +
                    std::to_string(r.margins) + " margin(s)"});
    const Topo back = readBack(path);
    EXPECT_NE(readFile(path).find("Extrapolated True Topography"), std::string::npos);
    EXPECT_EQ(back.getNx(), 6 + 2 * r.mx);
    EXPECT_EQ(back.getNy(), 5 + 2 * r.my);
    EXPECT_EQ(back.getRotation(), 30.0);
    for (const auto& [i, j] : {std::pair<int, int>{0, 0}, {5, 4}, {2, 3}}) {
      // Cell (0,0) of the block is cell (mx,my) of the file. Both must give the same world
      // position, so the origin of the file has to move outwards along the rotated axes.
      const Point2D world = back.cellToWorld(i + r.mx, j + r.my);
      const Point2D expected = s.domain().cellToWorld(i, j);
      EXPECT_NEAR(world.get_abscissa(), expected.get_abscissa(), 1e-6);
      EXPECT_NEAR(world.get_ordinate(), expected.get_ordinate(), 1e-6);
      // The top of a column is relative to the block's reference elevation, while the file holds
      // absolute elevations.
      EXPECT_NEAR(valueAt(back, i + r.mx, j + r.my), s.domain().at(i, j).getTop(true) + reference,
                  1e-9);
    }
  }

  // A flattening surface raises every node by the offset of its nearest column.
  Topo flattening(s.domain().getGridParams());
  // The surface is 100 at column 0 and 105 at column 5, but the shifts expected below are 0 and 5:
  // the offsets count, not the height of the surface.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 5; ++j) flattening.setValue(i, j, 100.0 + i);
  ASSERT_TRUE(s.sim.loadFlattening(flattening));
  clearCapturedMessages();
  ASSERT_TRUE(s.sim.saveExtrapolatedTopo(path, 1, true));
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_ERROR).empty());
  const Topo back = readBack(path);
  EXPECT_EQ(back.getNx(), 12);
  const double firstColumn =
      s.domain().getExtrapolatedElevation(true, true, 0, 0, QX_UNDEF_INT, QX_UNDEF_INT, true);
  // With one margin the block starts at node (3,2) of the file. Column 0 has offset 0, so the
  // value is the plain extrapolated elevation.
  EXPECT_NEAR(valueAt(back, 3, 2), firstColumn + reference, 1e-9);
  const double lastColumn =
      s.domain().getExtrapolatedElevation(true, true, 5, 0, QX_UNDEF_INT, QX_UNDEF_INT, true);
  // Block cell (5,0) is file node (8,2), raised by the 5.0 of the last column.
  EXPECT_NEAR(valueAt(back, 8, 2), lastColumn + reference + 5.0, 1e-9);
  const double margin =
      s.domain().getExtrapolatedElevation(true, true, 7, -1, QX_UNDEF_INT, QX_UNDEF_INT, true);
  // File node (10,1) is cell (7,-1), outside the block. Its nearest column is (5,0), so it gets
  // the same 5.0.
  EXPECT_NEAR(valueAt(back, 10, 1), margin + reference + 5.0, 1e-9);

  // A flattening surface with a hole refuses the export.
  A::flattening(s.sim).setValue(5, 0, QX_UNDEF_REAL);
  clearCapturedMessages();
  const std::string before = readFile(path);
  EXPECT_FALSE(s.sim.saveExtrapolatedTopo(path, 1, true));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"Cannot shift up extrapolated topography:the flattening surface is not defined "
                  "at [5,0]"});
  // The refusal comes before the target is touched, so the earlier export is still there byte for
  // byte.
  EXPECT_EQ(readFile(path), before);

  EXPECT_FALSE(s.sim.saveExtrapolatedTopo(path, -1, true));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR).back(),
            "Wrong number of margins for extrapolated topography: -1");
}

// The network's iteration on the simulator's own objects, as the driver of the network's
// tests runs it.
void iterate(Sim& s, int n) {
  // The iteration is raised before the migration and the last overbank is set to the same number,
  // so migrateFree sees no gap between the two however long the run is.
  for (int k = 0; k < n; ++k) {
    s.massBalance().resetIteration();
    s.network().setIteration(s.network().getIteration() + 1);
    s.network().setLastOverbank(s.network().getIteration());
    s.network().migrateFree(1);
  }
}

std::unique_ptr<Sim> runningSimulator() {
  auto s = std::make_unique<Sim>(60, 30);
  // The middle of 30 rows placed 10 apart: 0.5 * 29 * 10 = 145.
  const double axis = 0.5 * 29 * 10.0;
  for (int i = 0; i < 60; ++i)
    for (int j = 0; j < 30; ++j) {
      // A shallow valley along x: the ground rises by 0.002 per unit of distance from the axis,
      // from 5.01 at rows 14 and 15 to 5.29 at rows 0 and 29.
      s->lay(i, j, 5.0 + 0.002 * std::fabs(j * 10.0 - axis), QX_FACIES_OB, 0);
      s->domain().at(i, j).setErodibilityProfile({3e-8}, QX_UNDEF_REAL, 0);
      // Follows the new profile at once, because the index belongs to the profile just set.
      s->domain().at(i, j).updateErodibilityIndex();
    }
  std::string error;
  // Zero means success. The function returns a value, so a failure is reported with EXPECT and the
  // next line must cope with a missing channel.
  EXPECT_EQ(s->network().createChannel(error), 0) << error;
  if (s->network().getChannel() != nullptr) s->network().move_channel_down();
  return s;
}

TEST(SimulatorExports, ExportingTheExtrapolatedTopographyLeavesTheRunAsItWas) {
  ScratchFolder folder;
  // The reference run: 200 iterations without a pause. The other run makes 100, exports and makes
  // 100 more, so a random draw or a cell changed by an export would lead to a different block at
  // the end.
  std::unique_ptr<Sim> plain = runningSimulator();
  iterate(*plain, 200);

  std::unique_ptr<Sim> exported = runningSimulator();
  iterate(*exported, 100);
  const int seed = exported->sim.getSeed();
  ASSERT_TRUE(exported->sim.saveExtrapolatedTopo(folder.file("true.tgx"), 2, true));
  EXPECT_EQ(exported->sim.getSeed(), seed);
  // Taken between the two exports, to check the modified topography by itself. What the first
  // export might change is caught by the comparison with the plain run at the end.
  const std::string block = testing_support::blockBytes(exported->domain());
  ASSERT_TRUE(exported->sim.saveExtrapolatedTopo(folder.file("modified.tgx"), 2, false));
  EXPECT_EQ(exported->sim.getSeed(), seed);
  // Compared inside EXPECT_TRUE, so that a failure does not print the whole content of two blocks.
  EXPECT_TRUE(testing_support::blockBytes(exported->domain()) == block);
  EXPECT_NE(readFile(folder.file("modified.tgx")).find("Extrapolated Modified Topography"),
            std::string::npos);
  // The two modes must really differ here, or the test would say nothing about the modified one.
  EXPECT_NE(readFile(folder.file("modified.tgx")), readFile(folder.file("true.tgx")));
  iterate(*exported, 100);
  // Equal blocks and equal seeds after the same number of iterations show that both the ground and
  // the random sequence went on undisturbed.
  EXPECT_TRUE(testing_support::blockBytes(exported->domain()) ==
              testing_support::blockBytes(plain->domain()));
  EXPECT_EQ(exported->sim.getSeed(), plain->sim.getSeed());
}

// ---------------------------------------------------------------- maps and surfaces

TEST(SimulatorExports, ARefusedWriteLeavesTheFileThatWasThere) {
  ScratchFolder folder;
  const std::string path = folder.file("emap.txt");
  writeFile(path, "the old map\n");
  Sim s;
  struct Row {
    GridFormat format;
    Texts errors;
  };
  // The errors are listed in the order they are emitted: GRDECL adds its own reason before the
  // general message.
  const std::vector<Row> rows = {
      {QX_GRID_CPS3, {"Cannot save erodibility map into file " + path}},
      {QX_GRID_GRDECL,
       {"Writing GRDECL not supported yet!", "Cannot save erodibility map into file " + path}},
  };
  for (const Row& r : rows) {
    clearCapturedMessages();
    EXPECT_FALSE(s.sim.saveEMap(path, r.format, kOrder));
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), r.errors);
    EXPECT_EQ(readFile(path), "the old map\n");
    // A single name in the folder also means that no temporary file stays behind.
    EXPECT_EQ(names(folder.path()), Texts{"emap.txt"});
  }
  {
    // Makes the write fail part of the way through, unlike the formats refused above. The braces
    // end the limit before the checks that follow.
    testing_support::FileSizeLimit limit(40);
    clearCapturedMessages();
    EXPECT_FALSE(s.sim.saveEMap(path, QX_GRID_TGX, kOrder));
  }
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR).back(),
            "Cannot save erodibility map into file " + path);
  EXPECT_EQ(readFile(path), "the old map\n");
  EXPECT_EQ(names(folder.path()), Texts{"emap.txt"});
}

TEST(SimulatorExports, MapsAndSurfacesReadBackToTheirSources) {
  ScratchFolder folder;
  Sim s;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // The layers vary along i just here, while the map, the rates and the flattening below
      // follow other patterns, so one surface saved in place of another would not match.
      s.lay(i, j, 1.0 + i, QX_FACIES_OB, 0);
      s.lay(i, j, 1.0, QX_FACIES_PB, 4);
    }
  Topo map(s.domain().getGridParams());
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) map.setValue(i, j, 1e-8 * (1 + i + j));
  ASSERT_TRUE(s.sim.loadEMap(map, false));
  Topo rates(s.domain().getGridParams());
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) rates.setValue(i, j, 0.001 * (i - j));
  ASSERT_TRUE(s.sim.loadTectoMap(rates));
  Topo flattening(s.domain().getGridParams());
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) flattening.setValue(i, j, 7.0 + j);
  ASSERT_TRUE(s.sim.loadFlattening(flattening));
  const GridParams geometry = s.domain().getGridParams();

  // The save function writes the file and the source fetches the same surface from memory. The
  // journal line and the variable name are the other two things that set one export apart from the
  // next.
  struct Row {
    const char* name;
    std::function<bool(const std::string&)> save;
    std::function<bool(GridReal&)> source;
    std::string journal;
    std::string variable;
  };
  const std::vector<Row> rows = {
      {"erodibility",
       [&](const std::string& p) { return s.sim.saveEMap(p, QX_GRID_GSLIB, kOrder); },
       [&](GridReal& g) { return s.domain().getErodibilityMap(g); }, "Save erodibility map",
       "Erodibility"},
      {"age horizon", [&](const std::string& p) { return s.sim.saveAgeHorizon(p, 2); },
       [&](GridReal& g) { return s.domain().getAgeHorizon(g, 2); }, "Save age horizon", "Var"},
      {"tectonics",
       [&](const std::string& p) { return s.sim.saveTectoMap(p, QX_GRID_TGX, kOrder); },
       [&](GridReal& g) { return s.domain().getTectonicMap(g); }, "Save tectonic deformation map",
       "Tectonic"},
      {"flattening",
       [&](const std::string& p) { return s.sim.saveFlattening(p, QX_GRID_TGX, kOrder); },
       [&](GridReal& g) {
         // The simulator's own surface is copied directly, and the true fits the signature shared
         // with the getters that can fail.
         g = A::flattening(s.sim);
         return true;
       },
       "Save flattening surface", "Flattening surface"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = folder.file(r.name);
    clearCapturedMessages();
    ASSERT_TRUE(r.save(path));
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{"Iteration 0 : " + r.journal});
    EXPECT_NE(readFile(path).find(r.variable), std::string::npos);
    Topo expected;
    ASSERT_TRUE(r.source(expected));
    expectSameValues(readBack(path, &geometry), expected);
  }

  // The map around the channel needs a channel.
  clearCapturedMessages();
  // The journal line goes out before the map is computed, so it appears even though the export
  // fails.
  EXPECT_FALSE(s.sim.saveEMapFromCenterline(folder.file("c"), 4e-8, 1, 1, QX_GRID_TGX, kOrder));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO),
            Texts{"Iteration 0 : Save erodibility map built from centerline"});
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"Cannot retrieve erodibility map from centerline"});
  EXPECT_FALSE(fs::exists(folder.file("c")));
}

// ---------------------------------------------------------------- the channel

TEST(SimulatorExports, CenterlinesNeedAChannel) {
  ScratchFolder folder;
  Sim s(30, 20);
  clearCapturedMessages();
  // A missing channel is an error for the points of the line but just a warning for the discrete
  // one below. Both return false and write nothing.
  EXPECT_FALSE(s.sim.saveCenterline(folder.file("line.txt")));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Cannot retrieve centerline"});
  clearCapturedMessages();
  EXPECT_FALSE(s.sim.saveCenterlineDisc(folder.file("disc.tgx"), 1.0));
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_ERROR).empty());
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_INFO).empty());
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING), Texts{"Cannot retrieve discrete centerline"});
  EXPECT_TRUE(names(folder.path()).empty());

  // A channel across a block sloping down along x.
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 20; ++j) s.lay(i, j, 10.0 - 0.2 * i, QX_FACIES_OB, 0);
  Centerline line;
  // Ten points, 45 apart, from x = -50 to x = 355 on the straight line y = 95.
  for (int k = 0; k <= 9; ++k) line.addPoint(-50.0 + 45.0 * k, 95.0, 0.0, {});
  ASSERT_TRUE(s.sim.replaceCenterline(line, false));
  clearCapturedMessages();
  ASSERT_TRUE(s.sim.saveCenterline(folder.file("line.txt")));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{"Iteration 0 : Save centerline"});
  Centerline back;
  ASSERT_TRUE(back.readFile(folder.file("line.txt")));
  Centerline expected;
  // The reference is the line the simulator now holds and not the points handed in, since these
  // are what the file was written from.
  ASSERT_TRUE(s.sim.getCenterline(expected));
  ASSERT_EQ(back.size(), expected.size());
  for (int k = 0; k < back.size(); ++k) {
    EXPECT_NEAR(back.getPoint(k).get_abscissa(), expected.getPoint(k).get_abscissa(), 1e-3);
    EXPECT_NEAR(back.getPoint(k).get_ordinate(), expected.getPoint(k).get_ordinate(), 1e-3);
  }

  clearCapturedMessages();
  ASSERT_TRUE(s.sim.saveCenterlineDisc(folder.file("disc.tgx"), 1.0));
  // Unlike saveCenterline, this export writes no journal line even when it succeeds.
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_INFO).empty());
  const Topo disc = readBack(folder.file("disc.tgx"));
  EXPECT_NE(readFile(folder.file("disc.tgx")).find("CenterlineDisc"), std::string::npos);
  // One flag per cell at index x + 30 * y, set from the cells the network lists. The lookup in the
  // loop below must use the same formula.
  std::vector<bool> onChannel(30 * 20, false);
  for (const ChannelCell& c : s.network().getCells())
    onChannel[static_cast<std::size_t>(c.pos.x + 30 * c.pos.y)] = true;
  // Both start beyond the opposite end of the range, so the first channel cell replaces them. If
  // no cell were on the channel they would keep these values and the last two checks would fail.
  double lowest = 1e30;
  double highest = -1e30;
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 20; ++j) {
      const double v = valueAt(disc, i, j);
      if (onChannel[static_cast<std::size_t>(i + 30 * j)]) {
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 1.0);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
      } else {
        // Cells off the channel hold -1, which cannot be mistaken for a value of the channel, as
        // these lie between 0 and 1.
        EXPECT_EQ(v, -1.0) << i << "," << j;
      }
    }
  // Both ends must be reached exactly: the values span the whole range and do not just stay within
  // it.
  EXPECT_EQ(lowest, 0.0);
  EXPECT_EQ(highest, 1.0);
}

// ---------------------------------------------------------------- histogram

TEST(SimulatorExports, TheSandBodyHistogramFromTheThickestRun) {
  ScratchFolder folder;
  const std::string path = folder.file("histogram.txt");
  Sim s;
  // Every column: overbank, then a sand body; one column holds 7.2 m of sand in two runs
  // of point bar and crevasse merged into one.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // In a plain column the sand run is 2.0 thick, between two overbank layers.
      s.lay(i, j, 1.0, QX_FACIES_OB, 0);
      s.lay(i, j, 2.0, QX_FACIES_PB, 1);
      s.lay(i, j, 0.5, QX_FACIES_OB, 2);
    }
  // The point bar of 4.0 and the 3.2 above it touch and count as one run of 7.2. The 2.0 further
  // down is cut off by 0.5 of overbank and does not add to it.
  s.lay(2, 1, 4.0, QX_FACIES_PB, 3);
  s.lay(2, 1, 3.2, QX_FACIES_SP, 4);

  struct Row {
    double classSize;
    int levels;
    int rows;
    double top;
  };
  // INT_MAX and 1e30 mean that the number of levels or the class size is not given. Classes of 0.5
  // need 7.2 / 0.5 = 14.4, so 15 rows up to 7.5. Ten levels alone give classes of 0.72 up to 7.2.
  // With both given, 2 classes of 2.0 stop at 4.0, below the thickest run.
  for (const Row r : {Row{0.5, INT_MAX, 15, 7.5}, Row{1e30, 10, 10, 7.2}, Row{2.0, 2, 2, 4.0}}) {
    SCOPED_TRACE(std::to_string(r.classSize) + " " + std::to_string(r.levels));
    clearCapturedMessages();
    ASSERT_TRUE(s.sim.saveHistogram(path, r.classSize, r.levels));
    EXPECT_TRUE(capturedTextsAt(QX_LEVEL_INFO).empty());
    const std::vector<std::vector<std::string>> table = tableRows(path);
    // One more than the classes, for the title row.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(r.rows) + 1);
    EXPECT_EQ(table[0], (Texts{"MIN", "MAX", "PB", "Sand"}));
    EXPECT_EQ(std::stod(table[1][0]), 0.0);
    EXPECT_NEAR(std::stod(table.back()[1]), r.top, 1e-3);
    // Cumulative: every column's sand body is at least as thick as the first level.
    EXPECT_NEAR(std::stod(table[1][2]), 1.0, 1e-6);
  }

  struct Refusal {
    double classSize;
    int levels;
    std::string error;
  };
  // The limits around the thickest run of 7.2: classes of 7.3 and 8.0 exceed it, also when a
  // number of levels is given. A class of 1e-7 is refused for its size, whereas 1e-6 is accepted
  // as a size but would need 7.2 million levels. NAN, zero and negative sizes are wrong in
  // themselves, as are zero and negative levels.
  const std::vector<Refusal> refusals = {
      {8.0, INT_MAX, "Class size for histogram calculation is too high!"},
      {7.3, 1, "Class size for histogram calculation is too high!"},
      {1e-7, INT_MAX, "Wrong class size for histogram calculation"},
      {0.0, INT_MAX, "Wrong class size for histogram calculation"},
      {-1.0, 5, "Wrong class size for histogram calculation"},
      {NAN, 5, "Wrong class size for histogram calculation"},
      {1e-6, INT_MAX, "Too many levels for histogram calculation (at most 100000)"},
      {1e30, 100001, "Too many levels for histogram calculation (at most 100000)"},
      {1e30, INT_MAX,
       "Either class size or number of levels is required for histogram calculation"},
      {0.5, -3, "Wrong number of levels for histogram calculation"},
      {0.5, 0, "Wrong number of levels for histogram calculation"},
      {1e30, 0, "Wrong number of levels for histogram calculation"},
  };
  const std::string refusedPath = folder.file("refused.txt");
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.error + " " + std::to_string(r.classSize) + " " + std::to_string(r.levels));
    clearCapturedMessages();
    EXPECT_FALSE(s.sim.saveHistogram(refusedPath, r.classSize, r.levels));
    // Exactly one error per refusal: the checks stop at the first one that fails.
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{r.error});
    EXPECT_FALSE(fs::exists(refusedPath));
  }
  // The cap holds at 100000 levels.
  clearCapturedMessages();
  // The bound is inclusive, since 100001 was refused just above. The same path is used, so it also
  // shows that the refusals left nothing in the way.
  EXPECT_TRUE(s.sim.saveHistogram(refusedPath, 1e30, 100000));
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_ERROR).empty());

  // A write that fails is reported and leaves nothing.
  const std::string nowhere = folder.file("missing/histogram.txt");
  // The folder in this path does not exist, so the arguments pass the checks and the failure comes
  // from the write.
  clearCapturedMessages();
  EXPECT_FALSE(s.sim.saveHistogram(nowhere, 0.5, INT_MAX));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Cannot write histogram into file " + nowhere});
}

TEST(SimulatorExports, AHistogramNeedsSandAndABlock) {
  ScratchFolder folder;
  const std::string path = folder.file("histogram.txt");
  Sim s;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) s.lay(i, j, 3.0, QX_FACIES_OB, 0);
  // Both ways of asking, by class size and by number of levels, must give the same answer for a
  // block of overbank alone.
  for (const auto& [classSize, levels] : {std::pair<double, int>{0.5, INT_MAX}, {1e30, 4}}) {
    clearCapturedMessages();
    EXPECT_FALSE(s.sim.saveHistogram(path, classSize, levels));
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
              Texts{"Cannot compute histogram: no sand body in the block"});
  }

  // An empty simulator has no core: the class size is always too high, or none at all.
  Simulator empty;
  A::tracer(empty).setMessageCallback(testing_support::captureMessage);
  const std::vector<std::pair<std::pair<double, int>, std::string>> rows = {
      {{0.5, INT_MAX}, "Class size for histogram calculation is too high!"},
      {{1e30, 4}, "Class size for histogram calculation is too high!"},
      {{1e30, 1}, "Wrong class size for histogram calculation"},
  };
  for (const auto& [arguments, error] : rows) {
    clearCapturedMessages();
    EXPECT_FALSE(empty.saveHistogram(path, arguments.first, arguments.second));
    // The readiness warning does not end the call: the histogram goes on to check its arguments
    // and adds an error.
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING),
              Texts{"Simulator not ready (call init method first)"});
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{error});
  }
  EXPECT_FALSE(fs::exists(path));
}

// ---------------------------------------------------------------- readiness

TEST(SimulatorExports, AnEmptySimulatorWritesNothing) {
  ScratchFolder folder;
  Simulator sim;
  A::tracer(sim).setMessageCallback(testing_support::captureMessage);
  const std::string p = folder.file("out");
  // The exports are wrapped as functions without arguments, so one loop can test them. They share
  // one path, which must still be free at the end.
  const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
      {"saveCenterline", [&] { return sim.saveCenterline(p); }},
      {"saveCenterlineDisc", [&] { return sim.saveCenterlineDisc(p, 1.0); }},
      {"saveTopo", [&] { return sim.saveTopo(p, QX_GRID_TGX, kOrder, true, 2147483647u); }},
      {"saveExtrapolatedTopo", [&] { return sim.saveExtrapolatedTopo(p, 1, false); }},
      {"saveEMap", [&] { return sim.saveEMap(p, QX_GRID_TGX, kOrder); }},
      {"saveEMapFromCenterline",
       [&] { return sim.saveEMapFromCenterline(p, 1e-8, 1, 1, QX_GRID_TGX, kOrder); }},
      {"saveAgeHorizon", [&] { return sim.saveAgeHorizon(p, 3); }},
      {"saveTectoMap", [&] { return sim.saveTectoMap(p, QX_GRID_TGX, kOrder); }},
      {"saveFlattening", [&] { return sim.saveFlattening(p, QX_GRID_TGX, kOrder); }},
  };
  for (const auto& [name, call] : calls) {
    clearCapturedMessages();
    EXPECT_FALSE(call()) << name;
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING),
              Texts{"Simulator not ready (call init method first)"})
        << name;
    // The warning is the sole message: no journal line and no error. saveHistogram would not fit
    // in this list, as it emits an error as well.
    EXPECT_EQ(testing_support::capturedMessages().size(), 1u) << name;
  }
  EXPECT_TRUE(names(folder.path()).empty());
}
