/*
 * Checks that grids written as TGX text read back with the same geometry and, to six digits, the
 * same values, and that refused reads and writes leave their target as it was. Tests on the
 * TgxTest fixture build a grid in memory or a file in a scratch folder, pass it through the reader
 * or writer, then compare bytes, geometry, node values and the last error text. Golden files tie
 * the writer to exact bytes and also feed the reader, so the two sides are tested apart as well as
 * together. The progress record and the captured messages are shared state that the fixture resets
 * before each test. The remaining tests cover the axis order strings, number formatting and
 * parsing, and the line reader, without the fixture.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/grids/GridAxisOrder.h"
#include "kernel/grids/GridFormat.h"
#include "kernel/grids/GridReal.h"
#include "kernel/grids/GridText.h"
#include "support/GridTestSupport.h"
#include "support/MessageCapture.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace fs = std::filesystem;

using gridtest::valueAt;

namespace {

std::string gridFile(const std::string& name) {
  return dataPath("grid/" + name);
}

// The callback receives nothing but a number, so its record is kept in globals. They outlive a
// test, which is why SetUp clears them and why a test that writes several times clears g_progress
// itself.
std::vector<int> g_progress;
int g_stopAt = -1;  // the call (counted from 0) that answers false
bool recordProgress(int n) {
  g_progress.push_back(n);
  // After the push the index of this call is size() - 1. With g_stopAt = 1 the first call compares
  // 0 and goes on, the second compares 1 and answers false. With -1 no index can match, so the
  // write is not stopped.
  return static_cast<int>(g_progress.size()) - 1 != g_stopAt;
}

// Gives each test an empty progress record, no captured messages and a scratch folder of its own.
// The tracer is handed to the writers, so their progress and messages end up where the tests can
// read them.
class TgxTest : public ::testing::Test {
 protected:
  // The shared records are cleared before the callbacks are installed, so what an earlier test
  // left cannot be counted in this one.
  void SetUp() override {
    clearCapturedMessages();
    g_progress.clear();
    g_stopAt = -1;
    tracer.setMessageCallback(captureMessage);
    tracer.setProgressCallback(recordProgress);
  }
  std::string path(const std::string& name) const { return dir.file(name); }

  // The grid of the golden files: 3 by 2 nodes, lags 50, at (1000, 2000), turned by 30.
  // Filled in place: a copy would drop the name (copies take the default one).
  static void makeRotated(GridReal& g) {
    // The arguments are the lags along X and Y, the node counts, the origin and the value that
    // fills the nodes.
    g.setGeometry2D(50, 50, 3, 2, 0, 0, QX_UNDEF_REAL);
    g.setLocation(1000, 2000, 0);
    g.setRotation(30);
    g.setName("Z Elevation");
    // Picked for the six digits a node value is written with: 1.5 and -2 fit as they are,
    // 0.000123456789 and 123456.7 must be rounded (the latter to 123457), 1e-7 needs an exponent,
    // and one node is undefined.
    const double values[3][2] = {{1.5, QX_UNDEF_REAL}, {-2, 0.000123456789}, {123456.7, 1e-7}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) g.setValue(i, j, 0, values[i][j]);
  }

  // Each defined value spells its own node: (1, 0, 1) holds 100 + 0 + 1 + 0.5 = 101.5. A swapped
  // or reversed axis therefore puts a visibly wrong number at a node. The undefined text is not
  // the default one, so reading it back shows that it came from the file.
  static void makeBlock(GridReal& g) {
    g.setGeometry3D(10, 20, 5, 2, 2, 2, 1, 2, 3, 0);
    g.setLocation(100, 200, 50);
    g.setRotation(-15);
    g.setName("Facies");
    g.setUndefinedText("-999");
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k) g.setValue(i, j, k, 100 * i + 10 * j + k + 0.5);
    // Comes after the loops, which would otherwise overwrite it. It takes the place of 111.5, the
    // largest value, so the maximum of the block falls to 110.5.
    g.setValue(1, 1, 1, QX_UNDEF_REAL);
  }

  ScratchFolder dir;
  Tracer tracer;
};

// Compares geometry only, and exactly: there is no tolerance on lags, origin, location or
// rotation. Values, name and undefined text are left to the callers. The elevation has a check of
// its own, so it is covered whatever the equality of two locations takes in.
void expectSameGrid(const GridReal& a, const GridReal& b) {
  EXPECT_EQ(a.is3D(), b.is3D());
  EXPECT_EQ(a.getNx(), b.getNx());
  EXPECT_EQ(a.getNy(), b.getNy());
  EXPECT_EQ(a.getNz(), b.getNz());
  EXPECT_EQ(a.getDx(), b.getDx());
  EXPECT_EQ(a.getDy(), b.getDy());
  EXPECT_EQ(a.getDz(), b.getDz());
  EXPECT_EQ(a.getOx(), b.getOx());
  EXPECT_EQ(a.getOy(), b.getOy());
  EXPECT_EQ(a.getOz(), b.getOz());
  EXPECT_EQ(a.getLocation(), b.getLocation());
  EXPECT_EQ(a.getLocation().get_elevation(), b.getLocation().get_elevation());
  EXPECT_EQ(a.getRotation(), b.getRotation());
  EXPECT_EQ(a.getCosine(), b.getCosine());
}

}  // namespace

// Ties three things together for each order: the writer gives the golden bytes, the reader turns
// the golden bytes into the same grid, and that grid written again gives the golden bytes once
// more.
TEST_F(TgxTest, WrittenGridsEqualTheGoldenFilesAndReadBackTheSame) {
  GridReal rotated, block;
  makeRotated(rotated);
  makeBlock(block);
  // Holds the grid by reference because a copy would lose its name, and the name is part of the
  // written file. The grids must therefore outlive the table.
  struct Case {
    const char* golden;
    const GridReal& grid;
    const char* order;
  };
  // The first axis of an order varies fastest and a minus sign runs its axis from the last index
  // down. The three orders cover the plain case, a reversed axis in front, and a block with Z
  // fastest and X reversed.
  const Case cases[] = {
      {"rotated_xyz.tgx", rotated, "+X +Y +Z"},
      {"rotated_myxz.tgx", rotated, "-Y +X +Z"},
      {"block_3d.tgx", block, "+Z -X +Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const std::string out = path(c.golden);
    ASSERT_TRUE(c.grid.writeTgx(out, &tracer, c.order)) << c.grid.getLastError();
    EXPECT_EQ(readFile(out), readFile(gridFile(c.golden)));
    // A finished write must not leave its temporary file beside the result.
    EXPECT_FALSE(fs::exists(out + ".tmp"));

    GridReal back;
    // Reading does not set the name, so it is given here. Without it the second write below would
    // carry another variable name and miss the golden bytes.
    back.setName(c.grid.getName());
    // Reads the golden file and not the one just written, so a fault of the writer does not hide
    // or cause one of the reader.
    ASSERT_TRUE(back.readTgx(gridFile(c.golden))) << back.getLastError();
    expectSameGrid(back, c.grid);
    EXPECT_EQ(back.getUndefinedText(), c.grid.getUndefinedText());
    for (int k = 0; k < c.grid.getNz(); ++k)
      for (int i = 0; i < c.grid.getNx(); ++i)
        for (int j = 0; j < c.grid.getNy(); ++j) {
          const double expected = valueAt(c.grid, i, j, k);
          const double got = valueAt(back, i, j, k);
          // Undefined nodes are recognised by equality with the marker, so they must come back as
          // exactly that value and are kept out of the tolerance.
          if (expected == QX_UNDEF_REAL) {
            EXPECT_EQ(got, QX_UNDEF_REAL);
          } else {  // six significant digits
            // Rounding to six digits is off by at most half a unit of the sixth digit, which
            // relative to the value is largest just above a power of ten: 0.000005 for 1.00000.
            // For 123456.7, read back as 123457, the error is 0.3 and the limit about 0.62.
            EXPECT_NEAR(got, expected, std::fabs(expected) * 5e-6) << i << "," << j << "," << k;
          }
        }
    // The values read are already rounded to six digits, so rounding them again must change
    // nothing and the second write has to give the same bytes.
    const std::string again = path(std::string("again_") + c.golden);
    ASSERT_TRUE(back.writeTgx(again, &tracer, c.order));
    EXPECT_EQ(readFile(again), readFile(gridFile(c.golden)));
  }
}

// Projected coordinates (a northing has seven digits before the point) must survive a
// write; node values keep six digits.
TEST_F(TgxTest, GeometryReadsBackExactlyAndConversionsKeepIt) {
  // Six digits would turn 6712345.4 into 6.71235e+06 and move the grid by metres. The list also
  // has a negative number, a tiny one and one with sixteen digits before the point.
  const double coordinates[] = {0, 50, 1000.5, 623456.78, 6712345.4, -1234567.891, 1e-7, 4e15};
  for (double c : coordinates) {
    SCOPED_TRACE(c);
    GridReal g;
    // 0.1 + 0.2 is not the double nearest to 0.3, and 1.0 / 3.0 has no short decimal form. Such
    // lags come back equal only if enough digits are written to identify the double, up to 17.
    g.setGeometry3D(0.1 + 0.2, 12.5, 1.0 / 3.0, 2, 2, 2, c, c, c, 0);
    g.setLocation(c, c, c);
    g.setRotation(100.0 / 3.0);
    g.setValue(0, 0, 0, 623456.78);
    const std::string out = path("geometry.tgx");
    ASSERT_TRUE(g.writeTgx(out, &tracer, "+X +Y +Z")) << g.getLastError();
    GridReal back;
    ASSERT_TRUE(back.readTgx(out)) << back.getLastError();
    expectSameGrid(back, g);
    // The same number that survives as a coordinate is rounded as a node value: 623456.78 becomes
    // 623457.
    EXPECT_EQ(valueAt(back, 0, 0, 0), 623457);
  }

  // Left without a name, as are the grids converted from it below, so their files can be compared
  // byte for byte without setting one.
  GridReal utm;
  utm.setGeometry2D(25, 25, 3, 2, 0.5, 1000.5, QX_UNDEF_REAL);
  utm.setLocation(623456.78, 6712345.4, 0);
  utm.setRotation(12.3456789);
  // The sums i + j run from 0 to 3, so the values lie between 6712345.4 and 6712348.4. With six
  // digits all of them are written as 6.71235e+06, while the location next to them keeps its
  // decimals.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) utm.setValue(i, j, 0, 6712345.4 + i + j);
  const std::string first = path("utm.tgx");
  ASSERT_TRUE(utm.writeTgx(first, &tracer, "+X +Y +Z"));
  const std::string text = readFile(first);
  // Besides being exact, coordinates must be written short: 623456.78 as it stands, with no
  // trailing digits of its binary value.
  EXPECT_NE(text.find("TGX_LOCATION 623456.78 6712345.4 0\nTGX_ROTATION 12.3456789\n"
                      "TGX_ORIGIN 0.5 1000.5\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("TGX_VALUES \n6.71235e+06"), std::string::npos) << text;
  // TGX to TGX through the detecting reader, twice: the same grid and the same bytes.
  std::string from = first;
  // The second pass reads what the first one wrote. A loss too small to show after one conversion
  // would have a chance to add up, and the comparison is always with the first file.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    GridReal converted;
    ASSERT_TRUE(converted.readGrid(from)) << converted.getLastError();
    expectSameGrid(converted, utm);
    const std::string to = path("converted_" + std::to_string(pass) + ".tgx");
    ASSERT_TRUE(converted.writeGrid(to, &tracer, QX_GRID_TGX, "+X +Y +Z"));
    EXPECT_EQ(readFile(to), text);
    from = to;
  }
}

// Starts from a grid whose name, undefined text and undefined value all differ from what the file
// leads to. The name stays, the text becomes that of the file, and the value goes from -5 back to
// the default marker.
TEST_F(TgxTest, ReadingKeepsTheNameAndTakesTheUndefinedText) {
  GridReal g;
  g.setName("Mine");
  g.setUndefinedText("x");
  g.setUndefinedValue(-5);
  ASSERT_TRUE(g.readTgx(gridFile("block_3d.tgx")));
  EXPECT_EQ(g.getName(), "Mine");
  EXPECT_EQ(g.getUndefinedText(), "-999");
  EXPECT_EQ(g.getUndefinedValue(), QX_UNDEF_REAL);
  EXPECT_EQ(valueAt(g, 1, 1, 1), QX_UNDEF_REAL);
  EXPECT_EQ(valueAt(g, 1, 0, 1), 101.5);
  // The undefined node must not count in the extremes: the range is that of the seven defined
  // values, from 0.5 at (0, 0, 0) to 110.5 at (1, 1, 0).
  EXPECT_EQ(g.getMinimum(), 0.5);
  EXPECT_EQ(g.getMaximum(), 110.5);
}

// The grid that is written supplies the first column and the added ones follow in the order they
// were added. The reader checks the header of the further variables but returns the first column
// only.
TEST_F(TgxTest, ExtraVariablesAreWrittenAsColumnsAndOnlyTheFirstIsRead) {
  GridReal facies(25, 25, 2, 2, 0, 0, QX_UNDEF_REAL);
  facies.setName("Facies");
  GridReal grain(25, 25, 2, 2, 0, 0, QX_UNDEF_REAL);
  grain.setName("Grain");
  grain.setUndefinedText("-1");
  GridReal age(25, 25, 2, 2, 0, 0, QX_UNDEF_REAL);
  age.setName("Age");
  // The extra grids are passed by address before they receive their values, so the columns must
  // show what the grids hold at the time of the write. Keep them alive until then.
  ASSERT_TRUE(facies.addVariable(&grain));
  ASSERT_TRUE(facies.addVariable(&age));
  // Each variable has its undefined node at another index (3, 1 and 2), and grain uses the text
  // -1. A column written with the undefined text or the gaps of its neighbour therefore differs
  // from the golden file.
  const double f[] = {1, 2, 3, QX_UNDEF_REAL};
  const double g[] = {7, QX_UNDEF_REAL, 8, 9};
  const double a[] = {0.25, 0.5, QX_UNDEF_REAL, 1};
  facies.setValues(4, f);
  grain.setValues(4, g);
  age.setValues(4, a);
  const std::string out = path("three.tgx");
  ASSERT_TRUE(facies.writeTgx(out, &tracer, "+Y +X +Z"));
  EXPECT_EQ(readFile(out), readFile(gridFile("three_variables.tgx")));

  GridReal back;
  ASSERT_TRUE(back.readTgx(out)) << back.getLastError();
  std::vector<double> values;
  ASSERT_TRUE(back.getValues(values));
  EXPECT_EQ(values, std::vector<double>(f, f + 4));
}

// Covers what the reader tolerates: carriage returns, indented keywords, blank and comment lines
// between header lines, keywords in any order, lower-case axis names, and words after the value of
// a node.
TEST_F(TgxTest, LineEndsUndefinedTextsAndHeaderLayout) {
  // CRLF lines, comments between header lines in any order, a lower-case order.
  const std::string crlf =
      "# exported elsewhere\r\n"
      "  TGX_ORDER +y +x +z\r\n"
      "TGX_UNDEFINED_1 NA\r\n"
      "TGX_LAGS 10 20\r\n"
      "\r\n"
      "TGX_NB_VARIABLES 1\r\n"
      "TGX_VARIABLE_1 Depth\r\n"
      "TGX_NB_NODES 2 2\r\n"
      "# origin follows\r\n"
      "TGX_ORIGIN 5 6\r\n"
      "TGX_ROTATION 0\r\n"
      "TGX_LOCATION 1 2 99\r\n"
      "TGX_VERSION 1\r\n"
      "TGX_DIM 2\r\n"
      "TGX_VALUES \r\n"
      "1.25\r\n"
      "NA\r\n"
      "3 ignored words\r\n"
      "4\r\n";
  writeFile(path("crlf.tgx"), crlf);
  GridReal g;
  ASSERT_TRUE(g.readTgx(path("crlf.tgx"))) << g.getLastError();
  EXPECT_EQ(g.getDx(), 10);
  EXPECT_EQ(g.getDy(), 20);
  EXPECT_EQ(g.getOx(), 5);
  EXPECT_EQ(g.getLocation().get_elevation(), 0);  // a 2D file has no z
  // With +y first in the order Y varies fastest, so the four lines go to (0,0), (0,1), (1,0) and
  // (1,1). The words after the 3 are passed over.
  EXPECT_EQ(valueAt(g, 0, 0), 1.25);
  EXPECT_EQ(valueAt(g, 0, 1), QX_UNDEF_REAL);
  EXPECT_EQ(valueAt(g, 1, 0), 3);
  EXPECT_EQ(valueAt(g, 1, 1), 4);

  const std::string header =
      "TGX_DIM 2\nTGX_VERSION 1\nTGX_LOCATION 0 0 0\nTGX_ROTATION 0\nTGX_ORIGIN 0 0\n"
      "TGX_NB_NODES 2 2\nTGX_LAGS 1 1\nTGX_ORDER +X +Y +Z\nTGX_NB_VARIABLES 1\n"
      "TGX_VARIABLE_1 v\nTGX_UNDEFINED_1 -999\nTGX_VALUES \n";
  // The undefined text is compared as a word, not as a number: -999 marks an undefined node while
  // -999.0 is the value -999. Here X varies fastest, so the second line belongs to node (1, 0).
  writeFile(path("minus999.tgx"), header + "-999\n-999.0\n-999\n5e40\n");
  ASSERT_TRUE(g.readTgx(path("minus999.tgx"))) << g.getLastError();
  EXPECT_EQ(valueAt(g, 0, 0), QX_UNDEF_REAL);
  EXPECT_EQ(valueAt(g, 1, 0), -999);
  EXPECT_EQ(valueAt(g, 0, 1), QX_UNDEF_REAL);
  EXPECT_EQ(valueAt(g, 1, 1), QX_UNDEF_REAL);  // clamped by setValue
}

// Uses the largest accepted count along X, 5000, together with the smallest along Y, 2. One step
// beyond either bound is refused in the tests of malformed files and of refused grids.
TEST_F(TgxTest, NodeCountBoundsAreAcceptedOnBothSides) {
  std::string text =
      "TGX_DIM 2\nTGX_VERSION 1\nTGX_LOCATION 0 0 0\nTGX_ROTATION 0\nTGX_ORIGIN 0 0\n"
      "TGX_NB_NODES 5000 2\nTGX_LAGS 1 1\nTGX_ORDER +X +Y +Z\nTGX_NB_VARIABLES 1\n"
      "TGX_VARIABLE_1 v\nTGX_UNDEFINED_1 NA\nTGX_VALUES \n";
  for (int n = 0; n < 10000; ++n) text += std::to_string(n % 7) + "\n";
  writeFile(path("wide.tgx"), text);
  GridReal g;
  ASSERT_TRUE(g.readTgx(path("wide.tgx"))) << g.getLastError();
  EXPECT_EQ(g.getNx(), 5000);
  // With X fastest, node (4999, 1) is value number 4999 + 5000 * 1 = 9999, the last one written.
  // Reading 9999 % 7 = 3 there shows that no value was skipped or doubled on the way.
  EXPECT_EQ(valueAt(g, 4999, 1), 9999 % 7);
}

// A file far too short for the nodes it announces is refused before the grid is allocated;
// one with the fewest bytes its nodes can take (a digit and a line end each, the last line
// end left out) is read.
TEST_F(TgxTest, FilesTooShortForTheirCountAllocateNothing) {
  // Builds a file for the given node counts and values, over the same path each time. A second
  // blank in the counts makes it a 3D file. Origin and lags carry three numbers either way, as a
  // 2D file may have one too many.
  auto file = [&](const std::string& nodes, const std::string& values) {
    const bool threeD = nodes.find(' ', nodes.find(' ') + 1) != std::string::npos;
    std::string text = std::string("TGX_DIM ") + (threeD ? "3" : "2") + "\n";
    text += "TGX_VERSION 1\nTGX_LOCATION 0 0 0\nTGX_ROTATION 0\nTGX_ORIGIN 0 0 0\n";
    text += "TGX_NB_NODES " + nodes + "\nTGX_LAGS 1 1 1\nTGX_ORDER +X +Y +Z\n";
    text += "TGX_NB_VARIABLES 1\nTGX_VARIABLE_1 v\nTGX_UNDEFINED_1 NA\nTGX_VALUES \n" + values;
    writeFile(path("short.tgx"), text);
    return path("short.tgx");
  };
  struct Row {
    std::string nodes, values, expected;
  };
  // 5000 * 5000 * 85 = 2125000000 still fits a signed 32-bit count, whose limit is 2147483647, so
  // this row gets past the node count check and has to be caught by its size. The last row is just
  // too short: six values need 6 + 5 = 11 bytes and it has 10.
  const Row rows[] = {
      {"5000 5000 2", "1\n2\n3\n", "50000000"},
      {"5000 5000 85", "1\n2\n3\n", "2125000000"},
      {"3 2", "1\n2\n3\n4\n5\n", "6"},
  };
  for (const Row& r : rows) {
    // A small grid filled with 9, so that a refusal which had already changed the geometry or the
    // values would show in the checks below.
    GridReal g(7, 7, 2, 2, 0, 0, 9);
    EXPECT_FALSE(g.readTgx(file(r.nodes, r.values))) << r.nodes;
    // The message gives the number of values really present, not one guessed from the size of the
    // file.
    const std::string read = r.nodes == "3 2" ? "5" : "3";
    EXPECT_EQ(g.getLastError(), "Invalid TGX file: Wrong number of values!\nWe read " + read +
                                    " values (" + r.expected + " expected).");
    EXPECT_EQ(g.getNx(), 2) << r.nodes;
    EXPECT_EQ(valueAt(g, 1, 1), 9) << r.nodes;
  }
  GridReal g;
  // Exactly the 11 bytes that six nodes need, without a last line end. The size check must let it
  // through.
  ASSERT_TRUE(g.readTgx(file("3 2", "1\n2\n3\n4\n5\n6"))) << g.getLastError();
  EXPECT_EQ(valueAt(g, 2, 1), 6);
}

// A file whose size is not known (a pipe) is read as before: the count is found short after
// the values, and the grid has the file's geometry.
TEST_F(TgxTest, PipeWithoutSizeIsReadToItsEnd) {
  const std::string fifo = path("values.pipe");
  if (mkfifo(fifo.c_str(), 0600) != 0) GTEST_SKIP() << "no named pipes";
  const std::string text =
      "TGX_DIM 2\nTGX_VERSION 1\nTGX_LOCATION 0 0 0\nTGX_ROTATION 0\nTGX_ORIGIN 0 0\n"
      "TGX_NB_NODES 3 2\nTGX_LAGS 50 50\nTGX_ORDER +X +Y +Z\nTGX_NB_VARIABLES 1\n"
      "TGX_VARIABLE_1 v\nTGX_UNDEFINED_1 NA\nTGX_VALUES \n1\n2\n3\n";
  // Opening a named pipe waits until its other end is opened too. Writer and reader therefore need
  // a thread each; in a single thread the open would never return.
  std::thread writer([&] {
    std::ofstream out(fifo, std::ios::binary);
    out << text;
  });
  GridReal g(7, 7, 2, 2, 0, 0, 9);
  // Stays an EXPECT on purpose: an ASSERT that failed would leave the test before the join, and
  // destroying a thread that was not joined ends the whole program.
  EXPECT_FALSE(g.readTgx(fifo));
  writer.join();
  EXPECT_EQ(g.getLastError(),
            "Invalid TGX file: Wrong number of values!\nWe read 3 values (6 expected).");
  // Unlike a file of known size, the pipe gives its shortage away only at the end. By then the
  // grid has the 3 by 2 geometry of the file and holds the three values read, the third at (2, 0).
  EXPECT_EQ(g.getNx(), 3);
  EXPECT_EQ(valueAt(g, 2, 0), 3);
}

// A valid 3 by 2 file, changed line by line: each case replaces (or with an empty
// text, removes) the line that begins with a keyword, or the value list.
TEST_F(TgxTest, MalformedFilesGiveTheirMessagesAndLeaveTheGridAlone) {
  const std::vector<std::pair<std::string, std::string>> base = {
      {"TGX_DIM", "TGX_DIM 2"},
      {"TGX_VERSION", "TGX_VERSION 1"},
      {"TGX_LOCATION", "TGX_LOCATION 0 0 0"},
      {"TGX_ROTATION", "TGX_ROTATION 0"},
      {"TGX_ORIGIN", "TGX_ORIGIN 0 0"},
      {"TGX_NB_NODES", "TGX_NB_NODES 3 2"},
      {"TGX_LAGS", "TGX_LAGS 50 50"},
      {"TGX_ORDER", "TGX_ORDER +X +Y +Z"},
      {"TGX_NB_VARIABLES", "TGX_NB_VARIABLES 1"},
      {"TGX_VARIABLE_1", "TGX_VARIABLE_1 Var"},
      {"TGX_UNDEFINED_1", "TGX_UNDEFINED_1 NA"},
      {"TGX_VALUES", "TGX_VALUES "},
      {"values", "1\n2\n3\n4\n5\n6\n"},
  };
  using Edits = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    Edits edits;
    std::string message;  // after "Invalid TGX file: "
  };
  const std::string cut = "We read 5 values (6 expected).";
  std::vector<Case> cases;
  // Removing any one of the header lines must be reported by the name of its keyword.
  for (const char* key : {"TGX_DIM", "TGX_VERSION", "TGX_LOCATION", "TGX_ROTATION", "TGX_ORIGIN",
                          "TGX_NB_NODES", "TGX_LAGS", "TGX_ORDER", "TGX_NB_VARIABLES",
                          "TGX_VARIABLE_1", "TGX_UNDEFINED_1", "TGX_VALUES"})
    cases.push_back({{{key, ""}}, std::string("could not find ") + key + " keyword"});
  const std::vector<Case> more = {
      {{{"TGX_DIM", "TGX_DIM 4"}}, "Wrong value for TGX_DIM (must be 2 or 3)"},
      {{{"TGX_DIM", "TGX_DIM two"}}, "Wrong value for TGX_DIM (must be 2 or 3)"},
      {{{"TGX_VERSION", "TGX_VERSION 2"}}, "Wrong value for TGX_VERSION (must be 1)"},
      {{{"TGX_LOCATION", "TGX_LOCATION 0"}}, "Wrong values for TGX_LOCATION"},
      {{{"TGX_LOCATION", "TGX_LOCATION 0 north"}}, "Wrong values for TGX_LOCATION"},
      {{{"TGX_ROTATION", "TGX_ROTATION east"}}, "Wrong value for TGX_ROTATION"},
      {{{"TGX_ORIGIN", "TGX_ORIGIN 0"}}, "Wrong values for TGX_ORIGIN"},
      {{{"TGX_NB_NODES", "TGX_NB_NODES 1 5"}}, "Wrong value for TGX_NB_NODES:\n  NX = 1\n  NY = 5"},
      {{{"TGX_NB_NODES", "TGX_NB_NODES 5001 2"}},
       "Wrong value for TGX_NB_NODES:\n  NX = 5001\n  NY = 2"},
      {{{"TGX_NB_NODES", "TGX_NB_NODES 3 x"}}, "Wrong value for TGX_NB_NODES:\n  NX = 3\n  NY = 0"},
      {{{"TGX_NB_NODES", "TGX_NB_NODES -3 2"}},
       "Wrong value for TGX_NB_NODES:\n  NX = -3\n  NY = 2"},
      {{{"TGX_LAGS", "TGX_LAGS 50 0"}}, "Wrong value for TGX_LAGS:\n  LAGX = 50\n  LAGY = 0"},
      {{{"TGX_LAGS", "TGX_LAGS -1.5 50"}}, "Wrong value for TGX_LAGS:\n  LAGX = -1.5\n  LAGY = 50"},
      {{{"TGX_ORDER", "TGX_ORDER +X +Y"}},
       "Wrong values for TGX_ORDER (All three axis must be defined even for 2D grids)"},
      {{{"TGX_ORDER", "TGX_ORDER +X +Y +X"}},
       "Wrong value for TGX_ORDER:\n  #1 = +X\n  #2 = +Y\n  #3 = +X"},
      {{{"TGX_NB_VARIABLES", "TGX_NB_VARIABLES 4"}}, "Wrong value for TGX_NB_VARIABLES"},
      // Too short for the count: refused before the grid is touched.
      {{{"values", "1\n2\n3\n4\n5\n"}}, "Wrong number of values!\n" + cut},
      {{{"values", "1\n2\n3\n4\n5"}}, "Wrong number of values!\n" + cut},
      {{{"values", "1\n2\n\n\n\n\n"}}, "Wrong value at line 15"},
      {{{"TGX_NB_VARIABLES", "TGX_NB_VARIABLES 0"}}, "Wrong value for TGX_NB_VARIABLES"},
      {{{"TGX_NB_VARIABLES", "TGX_NB_VARIABLES 2"}}, "could not find TGX_VARIABLE_2 keyword"},
      {{{"TGX_NB_VARIABLES", "TGX_NB_VARIABLES 2\nTGX_VARIABLE_2 Age"}},
       "could not find TGX_UNDEFINED_2 keyword"},
      {{{"TGX_NB_VARIABLES",
         "TGX_NB_VARIABLES 3\nTGX_VARIABLE_2 a\nTGX_UNDEFINED_2 NA\nTGX_VARIABLE_3 b"}},
       "could not find TGX_UNDEFINED_3 keyword"},
      {{{"TGX_UNDEFINED_1", "TGX_UNDEFINED_1"}}, "Wrong value for TGX_UNDEFINED_1"},
      {{{"TGX_VERSION", ""}, {"TGX_ORDER", "TGX_ORDER +X"}}, "could not find TGX_VERSION keyword"},
      // A 3D total beyond what 32-bit indices count, refused before any allocation.
      {{{"TGX_DIM", "TGX_DIM 3"},
        {"TGX_ORIGIN", "TGX_ORIGIN 0 0 0"},
        {"TGX_NB_NODES", "TGX_NB_NODES 5000 5000 5000"}},
       "Wrong value for TGX_NB_NODES:\n  NX = 5000\n  NY = 5000\n  NZ = 5000"},
      {{{"TGX_DIM", "TGX_DIM 3"},
        {"TGX_ORIGIN", "TGX_ORIGIN 0 0 0"},
        {"TGX_NB_NODES", "TGX_NB_NODES 3 2 1"}},
       "Wrong value for TGX_NB_NODES:\n  NX = 3\n  NY = 2\n  NZ = 1"},
      {{{"TGX_DIM", "TGX_DIM 3"},
        {"TGX_ORIGIN", "TGX_ORIGIN 0 0 0"},
        {"TGX_NB_NODES", "TGX_NB_NODES 3 2 2"},
        {"TGX_LAGS", "TGX_LAGS 50 50"}},
       "Wrong value for TGX_LAGS:\n  LAGX = 50\n  LAGY = 50\n LAGZ = 0"},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  // Value errors: the grid then has the file's geometry.
  const std::vector<Case> valueCases = {
      {{{"values", "1\n2\nabc\n4\n5\n6\n"}}, "Wrong value at line 15"},
      {{{"values", "1\n2\n3\n\n5\n6\n"}}, "Wrong value at line 16"},
      {{{"values", "1\n# two\n3\n4\n5\n6\n"}}, "Wrong value at line 14"},
      {{{"values", "1\n2\n3\n4\nNaN\n6\n"}}, "Wrong value at line 17"},
  };

  // Assembles the base file with the edits put in. An edit may hold several lines, which is how
  // the second and third variables get in, and an empty one drops its line. An edit whose key is
  // not in the base has no effect.
  auto build = [&base](const Edits& edits) {
    std::string text;
    for (const auto& line : base) {
      std::string content = line.second;
      for (const auto& e : edits)
        if (e.first == line.first) content = e.second;
      if (content.empty()) continue;
      text += content;
      // The value list brings its own line ends. Adding one here would spoil the cases that depend
      // on a missing last one.
      if (line.first != "values") text += "\n";
    }
    return text;
  };

  // Counts on through both loops, so each case has a file name of its own.
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = path("bad" + std::to_string(n++) + ".tgx");
    writeFile(file, build(c.edits));
    // Node count, lag, values and undefined text all differ from those of the file, so a partly
    // applied header would be seen in one of the checks below.
    GridReal g(7, 7, 2, 2, 0, 0, 9);
    g.setUndefinedText("u");
    EXPECT_FALSE(g.readTgx(file)) << c.message;
    EXPECT_EQ(g.getLastError(), "Invalid TGX file: " + c.message);
    EXPECT_EQ(g.getNx(), 2) << c.message;
    EXPECT_EQ(g.getDx(), 7) << c.message;
    EXPECT_EQ(valueAt(g, 1, 1), 9) << c.message;
    EXPECT_EQ(g.getUndefinedText(), "u") << c.message;
  }
  for (const Case& c : valueCases) {
    const std::string file = path("bad" + std::to_string(n++) + ".tgx");
    writeFile(file, build(c.edits));
    GridReal g(7, 7, 2, 2, 0, 0, 9);
    EXPECT_FALSE(g.readTgx(file)) << c.message;
    EXPECT_EQ(g.getLastError(), "Invalid TGX file: " + c.message);
    EXPECT_EQ(g.getNx(), 3);
    EXPECT_EQ(valueAt(g, 0, 0), 1);  // read before the fault
  }

  GridReal g;
  EXPECT_FALSE(g.readTgx(path("missing.tgx")));
  EXPECT_EQ(g.getLastError(), "Cannot read grid file " + path("missing.tgx"));
}

TEST_F(TgxTest, FormatDetectionNamesAndDispatch) {
  // Keywords decide first, by rank and not by position: FSASCI wins over an earlier TGX_DIM, and
  // TGX_DIM over SPECGRID. Without a keyword, a first data line of numbers means plain values, and
  // a title followed by a line with a single count means GSLIB. "1 2" on the second line is not a
  // single count, so that file stays unknown.
  const std::vector<std::pair<std::string, GridFormat>> cases = {
      {"12.5 3.5\n", QX_GRID_PLAIN},
      {"# a comment\n\n  -7\n", QX_GRID_PLAIN},
      {"title\n1\nVar\n1.5\n", QX_GRID_GSLIB},
      {"title\r\n 2 \r\nA\r\nB\r\n", QX_GRID_GSLIB},
      {"title\n1 2\n", QX_GRID_UNKNOWN},
      {"title\nVar\n", QX_GRID_UNKNOWN},
      {"title\n", QX_GRID_UNKNOWN},
      {"", QX_GRID_UNKNOWN},
      {"SPECGRID\n 3 2 1 1 F /\n", QX_GRID_GRDECL},
      {"-- comment\n  TGX_DIM 2\n", QX_GRID_TGX},
      {"TGX_DIM 2\nFSASCI 0 1 COMPUTED 0 1e30\n", QX_GRID_CPS3},
      {"TGX_DIM 2\nSPECGRID\n", QX_GRID_TGX},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string file = path("detect" + std::to_string(n++));
    writeFile(file, c.first);
    EXPECT_EQ(detectGridFormat(file), c.second) << c.first;
  }
  EXPECT_EQ(detectGridFormat(path("missing")), QX_GRID_UNKNOWN);
  EXPECT_EQ(detectGridFormat(gridFile("rotated_xyz.tgx")), QX_GRID_TGX);

  // Ids 0 to 3 have names; the neighbours on both sides of that range must give UNDEFINED.
  const std::vector<std::pair<GridFormat, std::string>> names = {
      {-3, "UNDEFINED"}, {-2, "UNDEFINED"}, {-1, "UNDEFINED"}, {0, "TGX"},
      {1, "GSLIB"},      {2, "CPS-3"},      {3, "GRDECL"},     {4, "UNDEFINED"},
  };
  for (const auto& c : names) EXPECT_EQ(gridFormatName(c.first), c.second) << c.first;

  GridReal g;
  writeFile(path("grdecl"), "SPECGRID\n 3 2 1 1 F /\n");
  EXPECT_FALSE(g.readGrid(path("grdecl")));
  EXPECT_EQ(g.getLastError(), "GRDECL grid format is not supported while reading files!");
  double ignored = 0;
  // Called only for the effect it may have on the last error. What is tested is that reading a
  // file of unknown format fails and leaves that text as it was.
  g.getValue(5, 5, ignored);
  const std::string before = g.getLastError();
  writeFile(path("unknown"), "title\n1 2\n");
  EXPECT_FALSE(g.readGrid(path("unknown")));
  EXPECT_EQ(g.getLastError(), before);
  ASSERT_TRUE(g.readGrid(gridFile("block_3d.tgx"))) << g.getLastError();
  EXPECT_EQ(g.getNz(), 2);
}

// The two refusals report in different places: CPS3 sets the last error, GRDECL sends a message to
// the tracer. The last error therefore still speaks of CPS3 after the second call, and the tracer
// has a single record.
TEST_F(TgxTest, WriteGridRefusesCps3AndGrdecl) {
  GridReal g;
  makeRotated(g);
  EXPECT_FALSE(g.writeGrid(path("a.cps"), &tracer, QX_GRID_CPS3, "+X +Y +Z"));
  EXPECT_EQ(g.getLastError(), "Cannot export CPS3 file format yet!");
  EXPECT_FALSE(g.writeGrid(path("a.grdecl"), &tracer, QX_GRID_GRDECL, "+X +Y +Z"));
  EXPECT_EQ(g.getLastError(), "Cannot export CPS3 file format yet!");  // untouched
  ASSERT_EQ(capturedRecords().size(), 1u);
  EXPECT_EQ(capturedRecords()[0].first, "##  ERROR  ## : Writing GRDECL not supported yet!\n");
  EXPECT_FALSE(fs::exists(path("a.cps")));
  EXPECT_FALSE(fs::exists(path("a.grdecl")));
  ASSERT_TRUE(g.writeGrid(path("a.tgx"), &tracer, QX_GRID_TGX, "+X +Y +Z"));
  EXPECT_EQ(readFile(path("a.tgx")), readFile(gridFile("rotated_xyz.tgx")));
}

TEST(AxisOrder, OrderStrings) {
  // A valid order names each axis once, in either case, each with a sign, with exactly one blank
  // between them. Blanks, tabs and line ends around the whole are ignored, but a tab or a double
  // blank between two axes is refused.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"+Y +X +Z", true},     {"+y +x +z", true},  {" \t+X -Z +Y\r\n", true},
      {"-Z -Y -X", true},     {"+Y +X +Y", false}, {"Y +X +Z", false},
      {"+Y\t+X\t+Z", false},  {"+Y +X", false},    {"+Y  +X +Z", false},
      {"+Y +X +Z +X", false}, {"*Y +X +Z", false}, {"+W +X +Z", false},
      {"++Y +X +Z", false},   {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isValidOrderString(c.first), c.second) << c.first;
  std::string t1, t2, t3;
  // The parts come back as they were typed: -y and +z keep their lower case, so code that uses
  // them must accept both cases.
  ASSERT_TRUE(parseAxisOrder("  -y +X +z ", t1, t2, t3));
  EXPECT_EQ(t1, "-y");
  EXPECT_EQ(t2, "+X");
  EXPECT_EQ(t3, "+z");
  EXPECT_TRUE(isValidAxisOrder("+x", "-Y", "+z"));
  EXPECT_FALSE(isValidAxisOrder("+X", "-X", "+Z"));
}

TEST_F(TgxTest, RefusedAndStoppedWritesKeepTheOldFile) {
  GridReal g;
  makeRotated(g);
  const std::string out = path("kept.tgx");
  writeFile(out, "old content\n");

  EXPECT_FALSE(g.writeTgx(out, &tracer, "+X +X +Z"));
  EXPECT_EQ(g.getLastError(), "Order string is not valid!");
  // The order is checked before anything is announced, so a refused write makes no progress call
  // at all.
  EXPECT_TRUE(g_progress.empty());

  // "+X +Z +Y": Y outermost, two steps announced, then one report per Y index.
  ASSERT_TRUE(g.writeTgx(path("steps.tgx"), &tracer, "+X +Z +Y"));
  EXPECT_EQ(g_progress, (std::vector<int>{-2, 1, 1}));

  // Call 0 announces the steps, so 1 stops at the first Y index and 2 at the last. Even a stop at
  // the very last report must leave the old file in place and no temporary file behind. The size
  // check shows that the callback is not asked again after it answered false.
  for (int stopAt : {1, 2}) {
    // The index compared with g_stopAt is the size of the record, so calls left from the previous
    // write would shift the stop.
    g_progress.clear();
    g_stopAt = stopAt;
    EXPECT_FALSE(g.writeTgx(out, &tracer, "+X +Z +Y"));
    EXPECT_EQ(static_cast<int>(g_progress.size()), stopAt + 1);
    EXPECT_EQ(readFile(out), "old content\n");
    EXPECT_FALSE(fs::exists(out + ".tmp"));
  }

  std::ostringstream values;
  g_progress.clear();
  g_stopAt = 1;
  EXPECT_FALSE(g.writeValuesInOrder(values, &tracer, "+X +Y +Z"));
  // What was converted before the stop must not reach the stream, so a stopped write leaves it
  // empty and not half filled.
  EXPECT_TRUE(values.str().empty());
  EXPECT_FALSE(g.writeValuesInOrder(values, &tracer, "+X +Y"));
  EXPECT_EQ(g.getLastError(), "Order string is not valid!");

  const std::string noDir = path("no/such/dir.tgx");
  // Also shows that a write works without a tracer and that the failure is then told by the last
  // error.
  EXPECT_FALSE(g.writeTgx(noDir, nullptr, "+X +Y +Z"));
  EXPECT_EQ(g.getLastError(), "Cannot write grid file " + noDir);
}

// What the writer gives, the reader takes: node counts it would refuse are not written.
TEST_F(TgxTest, GridsTheReaderWouldRefuseAreNotWritten) {
  struct Row {
    const char* name;
    int nx, ny, nz;       // nz 0: a 2D grid
    const char* refusal;  // null: written and read back
  };
  // The bounds 2 and 5000 are tried from both sides. The refusal lists the counts of the grid,
  // with NZ for a block only: a 2D grid has a single level and is not refused for it.
  const Row rows[] = {
      {"one node", 1, 1, 0, "(NX = 1, NY = 1)"},
      {"one column of three", 1, 3, 0, "(NX = 1, NY = 3)"},
      {"the fewest nodes", 2, 2, 0, nullptr},
      {"the most along X", 5000, 2, 0, nullptr},
      {"one more along X", 5001, 2, 0, "(NX = 5001, NY = 2)"},
      {"a one-column block", 1, 1, 4, "(NX = 1, NY = 1, NZ = 4)"},
      {"a block of two levels", 2, 2, 2, nullptr},
      {"levels beyond the reader", 2, 2, 5001, "(NX = 2, NY = 2, NZ = 5001)"},
  };
  const std::string out = path("nodes.tgx");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    GridReal g;
    if (r.nz == 0) {
      g.setGeometry2D(10, 10, r.nx, r.ny, 0, 0, 1.5);
    } else {
      g.setGeometry3D(10, 10, 1, r.nx, r.ny, r.nz, 0, 0, 0, 1.5);
    }
    // Written anew for each row, since an accepted row replaces it and the next refusal must find
    // the old content to keep.
    writeFile(out, "old content\n");
    if (r.refusal != nullptr) {
      EXPECT_FALSE(g.writeTgx(out, &tracer, "+X +Y +Z"));
      EXPECT_EQ(g.getLastError(), "Cannot write grid file " + out +
                                      ": a TGX file holds 2 to 5000 nodes along each axis " +
                                      r.refusal);
      EXPECT_EQ(readFile(out), "old content\n");
      EXPECT_FALSE(fs::exists(out + ".tmp"));
    } else {
      ASSERT_TRUE(g.writeTgx(out, &tracer, "+X +Y +Z")) << g.getLastError();
      GridReal back;
      ASSERT_TRUE(back.readTgx(out)) << back.getLastError();
      EXPECT_EQ(back.getNx(), r.nx);
      EXPECT_EQ(back.getNy(), r.ny);
      // A 2D grid reads back with one level, while the table marks it with 0.
      EXPECT_EQ(back.getNz(), r.nz == 0 ? 1 : r.nz);
      EXPECT_EQ(valueAt(back, r.nx - 1, r.ny - 1), 1.5);
    }
  }
}

TEST_F(TgxTest, FailedStreamWriteAnswersFalse) {
  // On Linux this device accepts being opened but fails each write as a full disk would. Where it
  // does not exist the test is skipped.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // 10000 values of "1.25" with their line ends make about 50000 bytes.
  GridReal g(1, 1, 100, 100, 0, 0, 1.25);
  std::ofstream full("/dev/full", std::ios::binary);
  ASSERT_TRUE(full.is_open());
  EXPECT_FALSE(g.writeValuesInOrder(full, nullptr, "+X +Y +Z"));

  // Values computed as they are written stop being asked for once a piece could not be
  // written: a full disk does not cost the whole grid's values.
  struct Counting : GridValueStream {
    std::size_t asked = 0;
    void start(const ondal::AxisOrder&) override {}
    // Fills the array of the first variable with count values and adds them up in asked, which
    // afterwards tells how far the writer went.
    void next(std::size_t count, double* const* values) override {
      for (std::size_t n = 0; n < count; ++n) values[0][n] = 0.125 * static_cast<double>(n);
      asked += count;
    }
  } counting;
  // Has geometry but no values of its own, so a million nodes cost no memory here and the writer
  // must take its values from the stream object.
  const GridReal large = GridReal::withoutValues(GridParams(1, 1, 1000, 1000, 0, 0));
  EXPECT_FALSE(large.writeValuesInOrder(full, nullptr, "+X +Y +Z", nullptr, &counting));
  EXPECT_GT(counting.asked, 0u);
  // Being below the full million shows that values are asked for piece by piece, with the result
  // of the write looked at in between.
  EXPECT_LT(counting.asked, 1000u * 1000u);
}

TEST(GridText, NumbersReadAndWrittenAsATextStreamDoes) {
  // Includes the places where the default format changes its look: 999999 stays as it is while
  // 999999.5 and 1e6 are both written 1e+06. The sign of -0 must be kept, and 2.5e-310 is below
  // the normal range of a double.
  for (double v :
       {0.0,   -0.0,  1.5,      -2.0,     123456.7,         1234567.0, 0.000123456789, 1e-7,
        1e30,  -1e30, 50.0,     1e16,     3.14159265358979, 2.5e-310,  1e300,          7.0,
        255.0, -7.0,  100000.0, 999999.0, 999999.5,         1e6,       1000001.0}) {
    std::ostringstream s;
    s << v;
    std::string mine;
    ondal::appendDefault(mine, v);
    EXPECT_EQ(mine, s.str());
  }
  // The fast path against the stream over many magnitudes, ties and decade edges.
  std::mt19937_64 random(20240611);
  int mismatches = 0;
  for (int n = 0; n < 200000; ++n) {
    // The half added for odd n puts many values right between two numbers of six digits, such as
    // 123456.5, where the rounding rule decides. The fixed seed makes each run test the same
    // values.
    const double mantissa = static_cast<double>(random() % 2000000) + (n % 2 ? 0.5 : 0.0);
    const int exponent = static_cast<int>(random() % 60) - 30;
    double v = mantissa * std::pow(10.0, exponent) * (random() % 2 ? -1 : 1);
    // Every third value is made of random bits instead, which reaches the whole range of exponents
    // and can give infinities and NaN. Texts are compared, not numbers, so a NaN can match too.
    if (n % 3 == 0) {
      const std::uint64_t bits = random();
      std::memcpy(&v, &bits, sizeof v);
    }
    std::ostringstream s;
    s << v;
    std::string mine;
    ondal::appendDefault(mine, v);
    // All mismatches are counted but only the first five are printed, so that a broken conversion
    // does not flood the log.
    if (mine != s.str() && ++mismatches <= 5) ADD_FAILURE() << s.str() << " written " << mine;
  }
  EXPECT_EQ(mismatches, 0);
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // The number at the start is taken and what follows is ignored, but an exponent that was begun
  // must be complete: "1e5x" gives 1e5 while "1e" fails and does not fall back to 1. Overflow and
  // nan are refused.
  const Case reals[] = {
      {"12.5", true, 12.5}, {"+3", true, 3},        {"3abc", true, 3},   {"1e5x", true, 1e5},
      {" .5", true, 0.5},   {"1.", true, 1},        {"1e", false, 0},    {"-", false, 0},
      {".", false, 0},      {"abc", false, 0},      {"1e400", false, 0}, {"nan", false, 0},
      {"", false, 0},       {"-1e-2", true, -0.01},
  };
  for (const Case& c : reals) {
    double v = 0;
    EXPECT_EQ(ondal::parseLeadingReal(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // Reading stops at the first character that is no digit, so 12.5 gives 12 and is not rounded. A
  // number too large for an int fails and does not wrap around.
  const Case ints[] = {
      {"12.5", true, 12}, {"-7", true, -7},          {"+2x", true, 2},
      {"x2", false, 0},   {"99999999999", false, 0}, {"", false, 0},
  };
  for (const Case& c : ints) {
    int v = 0;
    EXPECT_EQ(ondal::parseLeadingInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(GridText, LinesAcrossBufferRefillsAndRewinds) {
  const ScratchFolder scratch;
  const std::string file = scratch.file("linereader.txt");
  std::string text;
  for (int n = 0; n < 500; ++n) text += "line " + std::to_string(n) + (n % 3 ? "\n" : "\r\n");
  text += std::string(100, 'x');  // longer than the buffer, no line end
  writeFile(file, text);
  // With 16 bytes, less than two of the usual lines, most refills cut a line in the middle, and
  // the final 100 characters need several of them.
  ondal::LineReader in(file, 16);
  std::string_view line;
  // The second pass starts from the end of the file. It sees the same 501 lines only if rewind
  // resets the line number along with the position; otherwise the count would go on to 1002.
  for (int pass = 0; pass < 2; ++pass) {
    for (int n = 0; n < 500; ++n) {
      ASSERT_TRUE(in.nextRawLine(line));
      EXPECT_EQ(ondal::trimBlanks(line), "line " + std::to_string(n));
    }
    ASSERT_TRUE(in.nextRawLine(line));
    EXPECT_EQ(line, std::string(100, 'x'));
    EXPECT_EQ(in.lineNumber(), 501);
    EXPECT_FALSE(in.nextRawLine(line));
    in.rewind();
  }
  ASSERT_TRUE(in.findKeyword("line 49", line));
  EXPECT_EQ(line, "line 49");  // the first line that begins with it
  ASSERT_TRUE(in.nextRawLine(line));
  EXPECT_EQ(line, "line 50");
  fs::remove(file);
}
