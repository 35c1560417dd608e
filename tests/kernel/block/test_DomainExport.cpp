/*
 * Checks the export of a Domain to grid files and the volume and proportion queries on the same
 * columns. Export tests build a block, call saveSimu, then read the file back or compare it with
 * one written from grids filled by getRegular. Refused exports must report their message and leave
 * the earlier file as it was. Volume tests compare hand-computed means, shifted blocks, and the
 * single-walk getWholeVolumes with the separate getters. Captured messages are shared between
 * blocks, so tests clear them before the calls whose texts they compare.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/grids/GridReal.h"
#include "support/MessageCapture.h"
#include "support/ScriptedBlock.h"
#include "support/TestBlock.h"
#include "support/TestSupport.h"

using testing_support::BlockServices;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::scriptBlock;
using testing_support::TestBlock;
using testing_support::writeFile;

using testing_support::capturedTexts;
using testing_support::captureMessage;
using testing_support::clearCapturedMessages;

namespace {

const std::string kError = "##  ERROR  ## : ";
const std::string kOrder = "+X +Y +Z";

// A 3 x 2 block with scripted deposits. The message list is emptied and the capture installed only
// after the script has run, so a test starts with no message from the setup.
struct Scripted : TestBlock {
  explicit Scripted(double reference = 100.0) : TestBlock(10, 20, 3, 2, reference) {
    scriptBlock(domain, massBalance);
    clearCapturedMessages();
    tracer.setMessageCallback(captureMessage);
  }
};

// Progress callback that asks for a stop on the second call of a run. A value of zero or less
// restarts the count, which is static and would otherwise carry over from an earlier run: calls
// become 1 and return true, then 2 and return false.
bool stopSecond(int n) {
  static int calls = 0;
  if (n <= 0) calls = 0;
  return ++calls != 2;
}

}  // namespace

// Each variable read back node by node equals the resampling at the levels' centres,
// its undefined value written as the undefined text.
TEST(DomainExport, WholeBlockReadsBackAsTheResampling) {
  Scripted s;
  const Domain& d = s.domain;
  ScratchFolder dir;
  const double dz = 0.25;
  // The same bounds saveSimu takes when it is given undefined ones, so both sides cover the same
  // levels.
  const double zmin = d.getMinAbsoluteBottom();
  const double zmax = d.getMaxTopography();
  // Rounds the level count to the nearest whole number.
  const int nz = static_cast<int>(std::floor((zmax - zmin) / dz + 0.5));
  // Levels are sampled at their centres, so the first lies half a step above the bottom.
  const double z0 = zmin + dz / 2;
  std::vector<std::uint8_t> facies;
  std::vector<int> ages;
  std::vector<double> grains;
  ASSERT_TRUE(d.getRegular(0, 2, 0, 1, dz, facies, &ages, &grains, &z0, &nz));
  ASSERT_EQ(facies.size(), static_cast<std::size_t>(6 * nz));

  struct Variable {
    const char* name;
    bool f, g, a;
    std::vector<double> expected;
    double undefined;
  };
  // The last number of each row is what getRegular stores where there is no deposit: 255 for
  // facies, -1 for grain size and 0 for age.
  const Variable variables[] = {
      {"Facies", true, false, false, std::vector<double>(facies.begin(), facies.end()), 255},
      {"Grain Size", false, true, false, grains, -1},
      {"Age", false, false, true, std::vector<double>(ages.begin(), ages.end()), 0},
  };
  for (const Variable& v : variables) {
    SCOPED_TRACE(v.name);
    const std::string path = dir.file(std::string(v.name) + ".tgx");
    ASSERT_TRUE(d.saveSimu(path, dz, v.f, v.g, v.a, QX_UNDEF_REAL, QX_UNDEF_REAL, kOrder));
    const std::string text = readFile(path);
    EXPECT_NE(text.find("TGX_NB_VARIABLES 1\n"), std::string::npos);
    EXPECT_NE(text.find(std::string("TGX_VARIABLE_1 ") + v.name + "\n"), std::string::npos);
    EXPECT_NE(text.find("TGX_UNDEFINED_1 NA\n"), std::string::npos);
    GridReal g;
    ASSERT_TRUE(g.readTgx(path)) << g.getLastError();
    ASSERT_EQ(g.getNx(), 3);
    ASSERT_EQ(g.getNy(), 2);
    ASSERT_EQ(g.getNz(), nz);
    EXPECT_EQ(g.getDz(), dz);
    EXPECT_NEAR(g.getLocation().get_elevation(), z0, 1e-9);
    bool anyUndefined = false;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < nz; ++k) {
          double value = 0;
          ASSERT_TRUE(g.getValue(i, j, k, value));
          // The resampled arrays run up each column first, then along j, then along i. With 2
          // columns along j, node (1, 0, 3) is at (1 * 2 + 0) * nz + 3.
          const double e = v.expected[static_cast<std::size_t>((i * 2 + j) * nz + k)];
          anyUndefined = anyUndefined || e == v.undefined;
          // Undefined nodes leave as the text NA and come back as QX_UNDEF_REAL, not as the
          // array's own 255, -1 or 0.
          EXPECT_EQ(value, e == v.undefined ? QX_UNDEF_REAL : e) << i << " " << j << " " << k;
        }
    // Makes sure the block has empty nodes; without them the undefined branch above would never be
    // tested.
    EXPECT_TRUE(anyUndefined);
  }

  // All three: attached in the order facies, grain size, age.
  const std::string all = dir.file("all.tgx");
  ASSERT_TRUE(d.saveSimu(all, dz, true, true, true, QX_UNDEF_REAL, QX_UNDEF_REAL, kOrder));
  const std::string text = readFile(all);
  EXPECT_NE(text.find("TGX_NB_VARIABLES 3\nTGX_VARIABLE_1 Facies\nTGX_UNDEFINED_1 NA\n"
                      "TGX_VARIABLE_2 Grain Size\nTGX_UNDEFINED_2 NA\nTGX_VARIABLE_3 Age\n"
                      "TGX_UNDEFINED_3 NA\n"),
            std::string::npos)
      << text.substr(0, 400);
  GridReal g;
  ASSERT_TRUE(g.readTgx(all));
  double value = 0;
  // A read without a variable index gives the first variable, facies.
  g.getValue(1, 0, 3, value);
  EXPECT_EQ(value, facies[static_cast<std::size_t>(2 * nz + 3)]);
}

// The export computes its nodes a piece at a time in the file's order; whatever the order and
// the format, the file is the one that grids filled with the whole resampling write. The
// box of 120 x 95 columns and 100 levels takes two pieces or more along every outer axis;
// its columns hold units of several facies, hiatuses and erosions, or nothing.
TEST(DomainExport, EveryOrderWritesTheWholeResampling) {
  TestBlock b(10, 10, 130, 100, 100.0);
  Domain& d = b.domain;
  // A fixed seed keeps the block the same from run to run.
  std::mt19937 random(81);
  const std::uint8_t families[] = {QX_FACIES_PB, QX_FACIES_OB, QX_FACIES_CSI, QX_FACIES_LV};
  std::uniform_real_distribution<double> thickness(0.004, 1.2);
  for (int j = 0; j < 100; ++j) {
    for (int i = 0; i < 130; ++i) {
      DepositionSet& c = d.at(i, j);
      // Leaves whole columns without deposit, which gives undefined nodes at all levels of those
      // columns.
      if ((i + j) % 17 == 0) continue;
      std::uint32_t age = 1;
      for (int u = 0; u < 1 + (i * 7 + j) % 9; ++u) {
        // A jump of 600 in columns with at least four deposits makes the hiatus; the other steps
        // are 1 to 4.
        age += (u == 3 && i % 5 == 0) ? 600 : 1 + static_cast<std::uint32_t>(random() % 4);
        const Facies f(families[random() % 4], static_cast<QX_int>(random() % QY_NB_CLASS_GR));
        c.deposit(thickness(random), f, age, b.massBalance);
        if (random() % 4 == 0) c.erode(thickness(random) / 3, b.massBalance);
      }
    }
  }
  // One hundredth of the block's height, so the full vertical range gives exactly the 100 levels
  // of nz.
  const double dz = (d.getMaxTopography() - d.getMinAbsoluteBottom()) / 100;
  const int nz = 100;
  const double zmin = d.getMinAbsoluteBottom();
  const double z0 = zmin + dz / 2;
  std::vector<std::uint8_t> facies;
  std::vector<int> ages;
  std::vector<double> grains;
  // Inclusive indices: 10 to 129 is 120 columns and 5 to 99 is 95.
  ASSERT_TRUE(d.getRegular(10, 129, 5, 99, dz, facies, &ages, &grains, &z0, &nz));
  const QX_int nv = static_cast<QX_int>(facies.size());
  ASSERT_EQ(nv, 120 * 95 * nz);

  GridParams geometry;
  geometry.setGeometry3D(10, 10, dz, 120, 95, nz, 0, 0, 0);
  // The reference grids must start at the box's first column, not at the block's origin, or the
  // headers would differ from the exported ones.
  const Point2D corner = d.cellToWorld(10, 5);
  geometry.setLocation(corner.get_abscissa(), corner.get_ordinate(), z0);
  GridReal gf(geometry), gg(geometry), ga(geometry);
  const std::vector<double> vf(facies.begin(), facies.end()), va(ages.begin(), ages.end());
  // The arrays from getRegular are already in column order, so they go in without reordering.
  gf.setValuesByColumn(nv, vf.data());
  gg.setValuesByColumn(nv, grains.data());
  ga.setValuesByColumn(nv, va.data());
  gf.setName("Facies");
  gg.setName("Grain Size");
  ga.setName("Age");
  // Each grid needs its own undefined value, otherwise 255, -1 and 0 would be written as plain
  // numbers where the export writes NA.
  gf.setUndefinedValue(255);
  gg.setUndefinedValue(-1);
  ga.setUndefinedValue(0);
  // Attached in the export's order, facies then grain size then age, since the files are compared
  // whole.
  gf.addVariable(&gg);
  gf.addVariable(&ga);

  struct Row {
    GridFormat format;
    const char* order;
  };
  // The TGX rows put each of the three axes in the first and the last place, with both signs. The
  // two other formats are tried with the default order only.
  const Row rows[] = {{QX_GRID_TGX, "+Y +X +Z"},       {QX_GRID_TGX, "-Y -X -Z"},
                      {QX_GRID_TGX, "-Z +X -Y"},       {QX_GRID_TGX, "+Z -X +Y"},
                      {QX_GRID_TGX, "-X +Z +Y"},       {QX_GRID_TGX, "+Y -Z +X"},
                      {QX_GRID_GSLIB, kOrder.c_str()}, {QX_GRID_PLAIN, kOrder.c_str()}};
  ScratchFolder dir;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(gridFormatName(r.format)) + " " + r.order);
    const std::string expected = dir.file("expected.txt");
    const std::string written = dir.file("written.txt");
    ASSERT_TRUE(gf.writeGrid(expected, &b.tracer, r.format, r.order));
    // The upper bound is zmin plus 100 steps, so the export finds the same 100 levels as the
    // resampling.
    ASSERT_TRUE(d.saveSimu(written, r.format, dz, 10, 129, 5, 99, true, true, true, zmin,
                           zmin + nz * dz, r.order, "NA"));
    // A plain comparison, because EXPECT_EQ would print both texts on a mismatch, over a million
    // nodes each.
    EXPECT_TRUE(readFile(written) == readFile(expected));
  }
}

TEST(DomainExport, LevelsAndBounds) {
  Scripted s;
  ScratchFolder dir;
  const std::string path = dir.file("b.tgx");
  struct Row {
    double zmin, zmax;
    int nz;
  };
  // The count is the height over the step, rounded to the nearest with halves going up: 2.5 gives
  // 3, 2.4 gives 2, 2.6 gives 3, and 0.5 still gives one level.
  const Row rows[] = {{100, 102.5, 3}, {100, 102.4, 2}, {100, 102.6, 3}, {99.9, 100.4, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.zmax - r.zmin);
    ASSERT_TRUE(s.domain.saveSimu(path, 1.0, true, false, false, r.zmin, r.zmax, kOrder));
    GridReal g;
    ASSERT_TRUE(g.readTgx(path));
    EXPECT_EQ(g.getNz(), r.nz);
    // A single level makes a 2D grid, which has no elevation.
    if (r.nz > 1) {
      EXPECT_NEAR(g.getLocation().get_elevation(), r.zmin + 0.5, 1e-9);
    }
  }

  // The flattening's relief widens user bounds, not the block's own.
  BlockServices services;
  services.tracer.setMessageCallback(captureMessage);
  // The surface rises from 30 at (0, 0) to 30 + 8 + 4 = 42 at (2, 1), a relief of 12.
  services.flattening = Topo(10, 20, 3, 2, 0, 0, 30);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) services.flattening.setValue(i, j, 30.0 + 4 * i + 4 * j);
  Domain flat(&services.calculator, &services.seeds, &services.massBalance, &services.flattening,
              10, 20, 3, 2, Point2D(), 0, 50, 0, Facies());
  scriptBlock(flat, services.massBalance);
  ASSERT_TRUE(flat.saveSimu(path, 1.0, false, false, true, 0, 100, kOrder));
  GridReal g;
  ASSERT_TRUE(g.readTgx(path));
  // The bounds 0 and 100 move out by 12 on both sides, to -12 and 112, which makes 124 levels of 1
  // m.
  EXPECT_EQ(g.getNz(), 124);
  EXPECT_NEAR(g.getLocation().get_elevation(), -12 + 0.5, 1e-9);
  ASSERT_TRUE(flat.saveSimu(path, 1.0, false, false, true, QX_UNDEF_REAL, QX_UNDEF_REAL, kOrder));
  ASSERT_TRUE(g.readTgx(path));
  // With undefined bounds the levels start at the block's lowest bottom, with no widening.
  EXPECT_NEAR(g.getLocation().get_elevation(), flat.getMinAbsoluteBottom() + 0.5, 1e-9);
}

TEST(DomainExport, BoxGeometry) {
  // A shifted origin and a 30 degree rotation, so the corner of the box has to go through
  // cellToWorld to be right.
  TestBlock b(10, 20, 4, 3, 0.0, Point2D(1000, 2000), 30.0);
  b.domain.at(2, 1).deposit(2.0, Facies(QX_FACIES_PB), 1, b.massBalance);
  ScratchFolder dir;
  const std::string path = dir.file("box.tgx");
  ASSERT_TRUE(b.domain.saveSimu(path, QX_GRID_TGX, 1.0, 1, 3, 1, 2, true, false, false, 0, 2,
                                kOrder, "-99"));
  GridReal g;
  ASSERT_TRUE(g.readTgx(path));
  EXPECT_EQ(g.getNx(), 3);
  EXPECT_EQ(g.getNy(), 2);
  EXPECT_EQ(g.getNz(), 2);
  EXPECT_EQ(g.getRotation(), 30.0);
  const Point2D corner = b.domain.cellToWorld(1, 1);
  // The location is written with six significant digits.
  EXPECT_NEAR(g.getLocation().get_abscissa(), corner.get_abscissa(), 1e-2);
  EXPECT_NEAR(g.getLocation().get_ordinate(), corner.get_ordinate(), 1e-2);
  double v = 0;
  // The box starts at column (1, 1), so (2, 1) becomes (1, 0) in the file. Level 1 is centred at
  // 1.5 m, inside the 2 m deposit.
  g.getValue(1, 0, 1, v);  // column (2, 1) of the block
  EXPECT_EQ(v, QX_FACIES_PB);
  EXPECT_NE(readFile(path).find("TGX_UNDEFINED_1 -99\n"), std::string::npos);

  // A reversed box has no column to write.
  b.tracer.setMessageCallback(captureMessage);
  // The refused calls from here on ask for NA as undefined text. Finding -99 in the file
  // afterwards shows that the first export is still there.
  clearCapturedMessages();
  EXPECT_FALSE(b.domain.saveSimu(path, QX_GRID_TGX, 1.0, 2, 1, 1, 2, true, false, false, 0, 2,
                                 kOrder, "NA"));
  EXPECT_EQ(capturedTexts(), std::vector<std::string>(1, kError + "Wrong indices!\n"));
  // A box beyond the grid fails in the resampling.
  clearCapturedMessages();
  // The block has 4 columns along X, so index 4 is one past the last. The indices are in order,
  // which takes the call past the first check and into getRegular, hence two messages.
  EXPECT_FALSE(b.domain.saveSimu(path, QX_GRID_TGX, 1.0, 2, 4, 1, 2, true, false, false, 0, 2,
                                 kOrder, "NA"));
  EXPECT_EQ(capturedTexts(), (std::vector<std::string>{kError + "Error in getRegular!\n",
                                                       kError + "Error in saveSimu!\n"}));
  EXPECT_NE(readFile(path).find("TGX_UNDEFINED_1 -99\n"), std::string::npos);

  // One column cannot be written as TGX: its reader takes two nodes or more along each axis.
  clearCapturedMessages();
  EXPECT_FALSE(b.domain.saveSimu(path, QX_GRID_TGX, 1.0, 2, 2, 1, 1, true, false, false, 0, 2,
                                 kOrder, "NA"));
  EXPECT_EQ(capturedTexts(),
            std::vector<std::string>(
                1, kError + "Error while writing simulation file:\nCannot write grid file " + path +
                       ": a TGX file holds 2 to 5000 nodes along each axis (NX = 1, " +
                       "NY = 1, NZ = 2)\n"));
  EXPECT_NE(readFile(path).find("TGX_UNDEFINED_1 -99\n"), std::string::npos);
}

TEST(DomainExport, RefusedExportsKeepTheOldFile) {
  Scripted s;
  ScratchFolder dir;
  const std::string path = dir.file("old.tgx");
  struct Row {
    const char* name;
    double dz, zmin, zmax;
    bool f, g, a;
    std::string order;
    std::string message;
  };
  // A bound of 1e30 counts as undefined: the bad order row has it on both sides and still gets
  // past the check on equal bounds. A step of 2e-6 is accepted where 1e-7 is not. It gives 2e4 /
  // 2e-6 = 1e10 levels, more than an int holds, then 1e9 levels, which fit until multiplied by the
  // 6 columns. In the last range, 0.4 m at a step of 1 rounds to no level.
  const Row rows[] = {
      {"no variable", 1, 0, 1e30, false, false, false, kOrder,
       "No variable selected for the simulation export"},
      {"a null step", 0, 1e30, 1e30, true, false, false, kOrder,
       "Vertical discretization step must be positive"},
      {"a tiny step", 1e-7, 1e30, 1e30, true, false, false, kOrder,
       "Vertical discretization step must be positive"},
      {"an undefined step", 1e30, 1e30, 1e30, true, false, false, kOrder,
       "Vertical discretization step must be positive"},
      {"equal bounds", 1, 105, 105, true, false, false, kOrder,
       "Maximum elevation must be greater than minimum elevation"},
      {"reversed bounds", 1, 110, 100, true, false, false, kOrder,
       "Maximum elevation must be greater than minimum elevation"},
      {"levels beyond an int", 2e-6, -1e4, 1e4, true, false, false, kOrder,
       "Too many levels for the simulation export: 1e+10"},
      {"nodes beyond one grid", 2e-6, 0, 2000, true, false, false, kOrder,
       "Too many nodes for the simulation export: 3 x 2 x 1000000000"},
      {"no level", 1, 100, 100.4, true, false, false, kOrder,
       "No level between minimum and maximum elevation with this vertical discretization step"},
      {"a bad order", 1, 1e30, 1e30, true, true, false, "+X +X +Z",
       "Error while writing simulation file:\nOrder string is not valid!"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Rewritten for each row, so a row that damaged the file cannot affect the check of the next.
    writeFile(path, "old");
    clearCapturedMessages();
    EXPECT_FALSE(s.domain.saveSimu(path, r.dz, r.f, r.g, r.a, r.zmin, r.zmax, r.order));
    // Exactly one message is expected, so a refusal must not go on to report a second error.
    EXPECT_EQ(capturedTexts(), std::vector<std::string>(1, kError + r.message + "\n"));
    EXPECT_EQ(readFile(path), "old");
  }

  // A stop asked during the resampling.
  writeFile(path, "old");
  clearCapturedMessages();
  // Returning false on the second progress call interrupts the work before anything is written to
  // the path.
  s.tracer.setProgressCallback(stopSecond);
  EXPECT_FALSE(s.domain.saveSimu(path, 1, true, false, false, 1e30, 1e30, kOrder));
  // Removed at once so that later calls on this block would not be stopped.
  s.tracer.setProgressCallback(nullptr);
  EXPECT_EQ(capturedTexts(), std::vector<std::string>(1, kError + "Error in saveSimu!\n"));
  EXPECT_EQ(readFile(path), "old");
}

// ---------------------------------------------------------------- volumes

TEST(DomainExport, MeanThicknesses) {
  // Four columns over a base at 50. Column (0, 0) holds PB from 50 to 51 and OB from 51 to 52, (1,
  // 0) holds PB from 50 to 53, and the other two stay empty.
  TestBlock b(10, 10, 2, 2, 50.0);
  b.tracer.setMessageCallback(captureMessage);
  Domain& d = b.domain;
  d.at(0, 0).deposit(1.0, Facies(QX_FACIES_PB), 1, b.massBalance);
  d.at(0, 0).deposit(1.0, Facies(QX_FACIES_OB), 2, b.massBalance);
  d.at(1, 0).deposit(3.0, Facies(QX_FACIES_PB), 1, b.massBalance);
  const Facies pb(QX_FACIES_PB);
  // Volumes are mean thicknesses over the columns asked for, empty ones included: 5 m over 4
  // columns gives 1.25.
  EXPECT_DOUBLE_EQ(d.getDepositVolume(QX_UNDEF_REAL, QX_UNDEF_REAL), 5.0 / 4);
  EXPECT_DOUBLE_EQ(d.getFaciesVolume(pb, QX_UNDEF_REAL, QX_UNDEF_REAL), 4.0 / 4);
  // Units are clipped to the bounds. Between 50.5 and 52 both filled columns keep 1.5 m, of which
  // PB has 0.5 m in the first and 1.5 m in the second.
  EXPECT_DOUBLE_EQ(d.getDepositVolume(50.5, 52), (1.5 + 1.5) / 4);
  EXPECT_DOUBLE_EQ(d.getDepositVolume(52, 50.5), (1.5 + 1.5) / 4);  // swapped
  EXPECT_DOUBLE_EQ(d.getFaciesVolume(pb, 50.5, 52), (0.5 + 1.5) / 4);
  EXPECT_EQ(d.getDepositVolume(51, 51), 0.0);
  // Only the columns with i = 1 are averaged, so the 3 m is shared by two.
  EXPECT_DOUBLE_EQ(d.volume1D(1, 1, 0, 1, QX_UNDEF_REAL, QX_UNDEF_REAL), 3.0 / 2);
  EXPECT_DOUBLE_EQ(d.volume1D(Facies(QX_FACIES_OB), 0, 1, 0, 0, 51, 60), 1.0 / 2);
  // A share of the deposit, not of the columns: 4 m of PB in 5 m of sediment.
  EXPECT_DOUBLE_EQ(d.getFaciesProportion(QX_FACIES_PB, QX_UNDEF_REAL, QX_UNDEF_REAL), 0.8);
  EXPECT_DOUBLE_EQ(
      d.getFaciesProportionInBox(QX_FACIES_OB, 0, 0, 0, 0, QX_UNDEF_REAL, QX_UNDEF_REAL), 0.5);
  // No deposit between the bounds: no share.
  EXPECT_EQ(d.getFaciesProportion(QX_FACIES_PB, 60, 70), 0.0);

  clearCapturedMessages();
  // Indices run from 0 to 1 on both axes, so 2 and -1 are refused. Each refused call returns 0 and
  // reports one message.
  EXPECT_EQ(d.volume1D(0, 2, 0, 1, QX_UNDEF_REAL, QX_UNDEF_REAL), 0.0);
  EXPECT_EQ(d.volume1D(pb, -1, 1, 0, 1, QX_UNDEF_REAL, QX_UNDEF_REAL), 0.0);
  EXPECT_EQ(d.getFaciesProportionInBox(QX_FACIES_PB, 0, 1, 0, 2, 0, 100), 0.0);
  EXPECT_EQ(capturedTexts(), std::vector<std::string>(3, kError + "Wrong indices!\n"));
}

TEST(DomainExport, ProportionsDoNotDependOnTheReferenceElevation) {
  // Identical scripts on bases 1000 m apart, so a window such as 0.2 to 1.5 matches 1000.2 to
  // 1001.5.
  Scripted low(0.0);
  Scripted high(1000.0);
  const int families[] = {QX_FACIES_PB, QX_FACIES_OB, QX_FACIES_CL, QX_FACIES_DR};
  for (int f : families) {
    SCOPED_TRACE(f);
    const double p = low.domain.getFaciesProportion(f, QX_UNDEF_REAL, QX_UNDEF_REAL);
    EXPECT_GT(p, 0.0);
    EXPECT_NEAR(high.domain.getFaciesProportion(f, QX_UNDEF_REAL, QX_UNDEF_REAL), p, 1e-12);
    // A looser tolerance than for open bounds, since a decimal bound near 1000 is rounded more
    // coarsely than the same bound near 0.
    EXPECT_NEAR(high.domain.getFaciesProportion(f, 1000.2, 1001.5),
                low.domain.getFaciesProportion(f, 0.2, 1.5), 1e-9);
    EXPECT_NEAR(high.domain.getFaciesProportionInBox(f, 0, 2, 0, 0, 1000.2, 1001.5),
                low.domain.getFaciesProportionInBox(f, 0, 2, 0, 0, 0.2, 1.5), 1e-9);
  }
}

// The one-walk volumes of the whole block equal the open-bound getters bit for bit, through
// deposits (whose point-bar walk each column carries on), erosions, trims, offsets and
// tectonics; the offsets' rounding makes the columns' bounds differ from their own tops.
TEST(DomainExport, WholeVolumesAreTheOpenBoundVolumes) {
  TestBlock b(10, 10, 4, 3, 1000.3);
  Domain& d = b.domain;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const std::uint8_t families[] = {QX_FACIES_PB, QX_FACIES_OB, QX_FACIES_CL, QX_FACIES_PB};
  std::uint32_t all = 0;
  // One bit per family number. PB is listed twice to get half of the deposits, and the OR makes
  // the repeat harmless here.
  for (std::uint8_t f : families) all |= 1U << f;
  std::uint32_t age = 1;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    for (std::size_t k = 0; k < d.getCellCount(); ++k) {
      DepositionSet& c = d.getFirstElement()[k];
      // One draw picks the operation: 55% deposit, 20% erosion, 5% each for trim, offset and
      // tectonics, 2% a new reference, and the remaining 8% leave the column alone.
      const double r = unit(random);
      if (r < 0.55) {
        c.deposit(0.6 * unit(random), Facies(families[(k + static_cast<std::size_t>(round)) % 4]),
                  age, b.massBalance);
      } else if (r < 0.75) {
        c.erode(0.3 * unit(random), b.massBalance);
      } else if (r < 0.8) {
        c.trimBottom(0.05 * unit(random));
      } else if (r < 0.85) {
        c.setFlattening(unit(random) - 0.5);
      } else if (r < 0.9) {
        c.applyTectonics(3, 0.003 * (unit(random) - 0.5));
      } else if (r < 0.92) {
        c.setReferenceElevation(1000.0 + unit(random));
      }
    }
    age += round % 50 == 49 ? 400U : 1U;  // a gap now and then: units of no thickness
    // Called every round, between changes, so a walk carried on from earlier deposits has to stay
    // right after any erosion or trim. The second call asks for more families on the same state.
    const Domain::WholeVolumes pb = d.getWholeVolumes(1U << QX_FACIES_PB);
    const Domain::WholeVolumes v = d.getWholeVolumes(all);
    EXPECT_EQ(pb.minBottom, d.getMinAbsoluteBottom());
    // Exact equality on purpose: floating-point sums depend on the order of the additions, so both
    // paths must add the same terms in the same order.
    EXPECT_EQ(v.deposit, d.getDepositVolume(QX_UNDEF_REAL, QX_UNDEF_REAL));
    // The total deposit does not depend on which families the mask asks for.
    EXPECT_EQ(pb.deposit, v.deposit);
    for (std::uint8_t f : families) {
      const double expected = d.getFaciesVolume(Facies(f), QX_UNDEF_REAL, QX_UNDEF_REAL);
      EXPECT_EQ(v.family[f], expected) << int(f);
      if (f == QX_FACIES_PB) {
        EXPECT_EQ(pb.family[f], expected);
      }
      EXPECT_EQ(v.proportion(f), d.getFaciesProportion(f, QX_UNDEF_REAL, QX_UNDEF_REAL));
    }
    EXPECT_EQ(pb.family[QX_FACIES_OB], 0.0);  // not asked
  }
  // Guards against a run in which the compared volumes were all zero.
  EXPECT_GT(d.getFaciesVolume(Facies(QX_FACIES_PB), QX_UNDEF_REAL, QX_UNDEF_REAL), 0.0);
}

// A column of more units than its point-bar walk counts: the walk stops at its limit and the
// row walks the rest, with the same sums.
TEST(DomainExport, AColumnPastTheWalksLimitGivesTheSameVolumes) {
  TestBlock b(10, 10, 1, 1, 0.0);
  DepositionSet& c = b.domain.at(0, 0);
  // Families go OB, PB, PB in turn, and eight deposits in a row share an age.
  for (std::uint32_t k = 0; k < 70000; ++k)
    c.deposit(0.01, Facies(k % 3 == 0 ? QX_FACIES_OB : QX_FACIES_PB), k / 8, b.massBalance);
  // The comparison means something only if the column really passes the limit. Had like neighbours
  // been merged into fewer units, the test would stop here.
  ASSERT_GT(c.size(), 65535u);
  const Domain::WholeVolumes pb = b.domain.getWholeVolumes(1U << QX_FACIES_PB);
  EXPECT_EQ(pb.family[QX_FACIES_PB],
            b.domain.getFaciesVolume(Facies(QX_FACIES_PB), QX_UNDEF_REAL, QX_UNDEF_REAL));
  EXPECT_GT(pb.family[QX_FACIES_PB], 0.0);
}
