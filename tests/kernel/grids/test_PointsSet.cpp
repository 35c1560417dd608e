/*
 * Checks that point sets and centerlines survive being built in memory, saved as text and read
 * back, and that bad input is refused with a fixed message. Data mostly runs one way: points are
 * added, written into a scratch folder, then compared as raw text or loaded into a fresh object
 * and compared point by point. Coordinates are held to exact equality, auxiliary values only to
 * six significant digits. The read and write failure tests also pin what is left behind: the
 * points held by the object and the content on disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kernel/foundations/Constants.h"
#include "kernel/grids/PointsSet.h"
#include "support/TestSupport.h"

using testing_support::checkText;
using testing_support::dataPath;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

// The tolerance is the worst relative error of rounding to six significant digits: half a unit in
// the sixth digit of a number starting with 1, such as 5e-6 for 1.00000. For 623456.78 saved as
// 623457 the error is 0.22 and the allowance about 3.1. Zero would get no allowance anyway, and
// the undefined marker must come back as itself to be recognised.
void expectSixDigits(double got, double expected) {
  if (expected == 0 || expected == QX_UNDEF_REAL) {
    EXPECT_EQ(got, expected);
  } else {
    EXPECT_NEAR(got, expected, std::fabs(expected) * 5e-6) << expected;
  }
}

// The header of a points-set file, before its "Ascii" section.
std::string header(const std::string& dims, const std::string& points,
                   const std::string& extra = "") {
  // Dimensions and count are taken as text so that cases can pass invalid ones such as "4D" or
  // "many". Whatever is given as extra must end with its own newline, because the section marker
  // is appended right behind it.
  return "# a points set\nN_DIMENSIONS=" + dims + "\nN_POINTS=" + points + "\n" + extra;
}

// Breaks the invariant that each variable has its name.
class BrokenSet : public PointsSet {
 public:
  // Only the name goes; the values of that variable stay, so the two lists differ in length by
  // one.
  void dropName() { _names.pop_back(); }
};

}  // namespace

TEST(PointsSet, CenterlinesWrittenEqualTheGoldenFilesAndReadBack) {
  // Coordinates that six digits hold, so that the files keep their six-digit form.
  Centerline axis;
  axis.addPoint(623457, 1234570, 12.5, {});
  axis.addPoint(623500, 1234600, -3.25, {});
  axis.addPoint(0.000123457, -1e-7, 0, {});

  // 2D with auxiliary values: they follow y, as written.
  Centerline flat;
  // An undefined elevation on each of the three points is what keeps this set 2D.
  flat.addPoint(100, 200, QX_UNDEF_REAL, {50, 2.5});
  flat.addPoint(150.5, 210.25, QX_UNDEF_REAL, {QX_UNDEF_REAL, 3});
  // 55.123456 has more than six digits, so it can't return exactly; 55.1235 is off by 0.000044,
  // within the 0.00028 allowed.
  flat.addPoint(200, 220, QX_UNDEF_REAL, {55.123456, 0});
  ASSERT_FALSE(flat.is3D());

  const std::vector<std::pair<const char*, const Centerline*>> cases = {
      {"centerline_3d.txt", &axis},
      {"centerline_2d_variables.txt", &flat},
  };
  ScratchFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const Centerline* set = c.second;
    const std::string out = dir.file(c.first);
    ASSERT_TRUE(set->writeFile(out)) << set->getLastError();
    // One name serves for both the scratch output and the golden file, so a new case needs a file
    // of that name under pointsset/.
    EXPECT_EQ(readFile(out), readFile(dataPath(std::string("pointsset/") + c.first)));
    EXPECT_FALSE(fs::exists(out + ".tmp"));

    Centerline back;
    ASSERT_TRUE(back.readFile(out)) << back.getLastError();
    // Sizes are asserted, not just expected, because the loops below index both sets with the same
    // numbers.
    ASSERT_EQ(back.size(), set->size());
    EXPECT_EQ(back.is3D(), set->is3D());
    ASSERT_EQ(back.getVariableCount(), set->getVariableCount());
    for (int p = 0; p < back.size(); ++p) {
      const Point3D a = back.getPoint(p);
      const Point3D b = set->getPoint(p);
      EXPECT_EQ(a.get_abscissa(), b.get_abscissa());
      EXPECT_EQ(a.get_ordinate(), b.get_ordinate());
      EXPECT_EQ(a.get_elevation(), b.get_elevation());
      for (int v = 0; v < back.getVariableCount(); ++v)
        expectSixDigits(back.getValue(v, p), set->getValue(v, p));
    }
  }
}

// A saved run keeps its centerline in such a file: its points must come back exactly,
// save after save. Auxiliary values are measures and keep six digits.
TEST(PointsSet, CoordinatesReadBackExactlyThroughRepeatedSaves) {
  const std::vector<double> coordinates = {0,         50,           1000.5, 623456.78,
                                           6712345.4, -1234567.891, 1e-7,   4e15};
  Centerline line;
  for (std::size_t i = 0; i < coordinates.size(); ++i) {
    const double c = coordinates[i];
    // Running y backwards through the list and negating x for z puts each magnitude in all three
    // columns. Point 3 becomes x 623456.78, y 6712345.4, z -623456.78, with 623456.78 again as its
    // auxiliary value.
    line.addPoint(c, coordinates[coordinates.size() - 1 - i], -c, {c});
  }
  ScratchFolder dir;
  const std::string first = dir.file("centerline.txt");
  ASSERT_TRUE(line.writeFile(first)) << line.getLastError();
  const std::string text = readFile(first);
  // The newlines at both ends pin the whole row, trailing space included: full digits for
  // coordinates, 623457 for the auxiliary value.
  EXPECT_NE(text.find("\n623456.78 6712345.4 -623456.78 623457 \n"), std::string::npos) << text;

  const Centerline* from = &line;
  // Declared outside the loop because the next pass still reads the previous set through the
  // pointer.
  Centerline saved[2];
  std::string path = first;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    Centerline& back = saved[pass];
    ASSERT_TRUE(back.readFile(path)) << back.getLastError();
    ASSERT_EQ(back.size(), line.size());
    ASSERT_EQ(back.getVariableCount(), 1);
    for (int p = 0; p < back.size(); ++p) {
      EXPECT_EQ(back.getPoint(p), line.getPoint(p)) << p;
      // Elevation is compared separately, so the check doesn't depend on what Point3D equality
      // covers.
      EXPECT_EQ(back.getPoint(p).get_elevation(), line.getPoint(p).get_elevation()) << p;
      expectSixDigits(back.getValue(0, p), from->getValue(0, p));
    }
    path = dir.file("again_" + std::to_string(pass) + ".txt");
    ASSERT_TRUE(back.writeFile(path)) << back.getLastError();
    // Rounding must settle after the first save: 623457 read back is written as 623457 again, so
    // later files match the first one exactly.
    EXPECT_EQ(readFile(path), text);
    from = &back;
  }
}

TEST(PointsSet, AddedPointsVariablesAndOutOfRangePoints) {
  PointsSet s;
  s.addPoint(1, 2, QX_UNDEF_REAL, {});
  EXPECT_FALSE(s.is3D());
  EXPECT_EQ(s.getPoint(0), Point3D(1, 2, 0));
  // The point was added with an undefined elevation, yet a 2D set reports 0. The same point
  // reports undefined further down, once the set has become 3D.
  EXPECT_EQ(s.getPoint(0).get_elevation(), 0);
  // With one point held, -1 and 1 are the nearest indexes on either side of the valid range.
  for (int outside : {-1, 1}) {
    const Point3D p = s.getPoint(outside);
    EXPECT_EQ(p.get_abscissa(), QX_UNDEF_REAL);
    EXPECT_EQ(p.get_ordinate(), QX_UNDEF_REAL);
    EXPECT_EQ(p.get_elevation(), QX_UNDEF_REAL);
  }
  // New variables hold undefined values for the points before them.
  s.addPoint(3, 4, QX_UNDEF_REAL, {7, 8, 9});
  ASSERT_EQ(s.getVariableCount(), 3);
  for (int v = 0; v < 3; ++v) {
    EXPECT_EQ(s.getVariableName(v), "V" + std::to_string(v + 1));
    EXPECT_EQ(s.getValue(v, 0), QX_UNDEF_REAL);
    EXPECT_EQ(s.getValue(v, 1), 7 + v);
  }
  // The argument is a zero-based index, not a count: with three variables, 2 already exists and -1
  // is ignored, while 4 brings in the variable named V5.
  s.ensureVariable(-1);
  s.ensureVariable(2);
  EXPECT_EQ(s.getVariableCount(), 3);
  s.ensureVariable(4);
  EXPECT_EQ(s.getVariableName(4), "V5");
  EXPECT_EQ(s.getValue(4, 1), QX_UNDEF_REAL);

  // A defined elevation makes the set 3D; a point added without one keeps its place.
  s.addPoint(5, 6, 10, {});
  EXPECT_TRUE(s.is3D());
  EXPECT_EQ(s.getPoint(2).get_elevation(), 10);
  EXPECT_EQ(s.getPoint(0).get_elevation(), QX_UNDEF_REAL);

  const PointsSet copy(s);
  EXPECT_EQ(copy.size(), 3);
  EXPECT_EQ(copy.getValue(2, 1), 9);

  BrokenSet broken;
  broken.addPoint(0, 0, 0, {1});
  broken.dropName();
  // One variable is left without its name, so growing to index 3 trips the consistency check. The
  // expected text is the condition itself, so rewording it in the class means changing it here
  // too.
  EXPECT_EQ(checkText([&] { broken.ensureVariable(3); }), "n_aux == (QX_int)_v.size()");
}

TEST(PointsSet, FilesReadToTheirPointsOrGiveTheirMessages) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // empty: read succeeds
    int points;         // points held afterwards
    bool is3D;
  };
  const std::string ascii = "~Ascii\n";
  // Failures in the header leave no points, while failures in the rows keep those read before the
  // bad one; the number in the message is zero-based. The huge count must end as a plain shortage
  // of rows: reserving three doubles for each of 2000000000 points would ask for 48 GB.
  const std::vector<Case> cases = {
      {"2D", header("2D", "2") + ascii + "1 2\n3 4\n", "", 2, false},
      {"2D3D is 2D", header("2D3D", "1") + ascii + "1 2\n", "", 1, false},
      {"3D", header("3D", "2") + ascii + "1 2 3\n4 5 6\n", "", 2, true},
      {"CRLF and comments",
       "N_DIMENSIONS=3D\r\nN_POINTS=2\r\n~Ascii\r\n# row\r\n\r\n1 2 3\r\n4 5 6\r\n", "", 2, true},
      {"extra lines ignored", header("2D", "3") + ascii + "1 2\n3 4\n5 6\n7 8\n", "", 3, false},
      {"keywords after the rows", ascii + "1 2 3\nN_DIMENSIONS=3D\nN_POINTS=1\n", "", 1, true},
      {"too few rows", header("2D", "3") + ascii + "1 2\n3 4\n",
       "Input points set file has not enough samples", 2, false},
      {"huge count", header("3D", "2000000000") + ascii + "1 2 3\n",
       "Input points set file has not enough samples", 1, true},
      {"short 3D row", header("3D", "3") + ascii + "1 2 3\n4 5\n7 8 9\n",
       "Wrong line format for point#1:\n4 5", 1, true},
      {"word in a row", header("2D", "2") + ascii + "1 2\nx 4\n",
       "Wrong line format for point#1:\nx 4", 1, false},
      {"missing value", header("3D", "1", "N_VARIABLES=1\nVAR1_NAME=W\n") + ascii + "1 2 3\n",
       "Wrong line format for point#0:\n1 2 3", 0, true},
      {"no section", header("2D", "1") + "1 2\n",
       "Error when loading the points set: can't find 'Ascii' section", 0, false},
      {"no dimensions", "N_POINTS=1\n" + ascii + "1 2\n", "Error while parsing N_DIMENSIONS", 0,
       false},
      {"bad dimensions", header("4D", "1") + ascii + "1 2\n",
       "Invalid value for N_DIMENSIONS: should be 2D or 3D", 0, false},
      {"no count", "N_DIMENSIONS=2D\n" + ascii + "1 2\n", "Error while parsing N_POINTS", 0, false},
      {"word count", header("2D", "many") + ascii + "1 2\n", "Error while parsing N_POINTS", 0,
       false},
      {"zero count", header("2D", "0") + ascii, "Invalid value for N_POINTS: should be > 0 ", 0,
       false},
      {"negative count", header("2D", "-3") + ascii, "Invalid value for N_POINTS: should be > 0 ",
       0, false},
      {"missing name", header("2D", "1", "N_VARIABLES=2\nVAR1_NAME=A\n") + ascii + "1 2 3 4\n",
       "Error while parsing VAR2_NAME", 0, false},
      {"unreadable variable count", header("2D", "1", "N_VARIABLES=two\n") + ascii + "1 2\n",
       "Error while parsing N_VARIABLES", 0, false},
  };
  ScratchFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir.file("set.txt"), c.text);
    PointsSet s;
    // The leftover is 3D and has a variable, so anything surviving the read would upset the size,
    // the first point or the dimension.
    s.addPoint(9, 9, 9, {9});  // emptied by every read
    EXPECT_EQ(s.readFile(dir.file("set.txt")), c.error.empty());
    EXPECT_EQ(s.getLastError(), c.error);
    EXPECT_EQ(s.size(), c.points);
    // Cases that end with no points don't have their is3D entry checked. The others must start
    // their rows with 1 2, or 1 2 3 in 3D, since the first point is compared with those numbers.
    if (c.points > 0) {
      EXPECT_EQ(s.is3D(), c.is3D);
      EXPECT_EQ(s.getPoint(0), Point3D(1, 2, c.is3D ? 3 : 0));
      EXPECT_EQ(s.getPoint(0).get_elevation(), c.is3D ? 3 : 0);
    }
  }

  // Named variables start empty and end with one value per point.
  writeFile(dir.file("vars.txt"), header("3D", "2", "N_VARIABLES=2\nVAR1_NAME=A\nVAR2_NAME=B\n") +
                                      ascii + "1 2 3 10 20\n4 5 6 11 21\n");
  PointsSet s;
  ASSERT_TRUE(s.readFile(dir.file("vars.txt"))) << s.getLastError();
  ASSERT_EQ(s.getVariableCount(), 2);
  EXPECT_EQ(s.getVariableName(0), "A");
  EXPECT_EQ(s.getVariableName(1), "B");
  // The variable index comes first, then the point: 11 is A in the second row, 20 is B in the
  // first.
  EXPECT_EQ(s.getValue(0, 1), 11);
  EXPECT_EQ(s.getValue(1, 0), 20);
  EXPECT_EQ(s.getValue(1, 2), QX_UNDEF_REAL);

  // The set still holds two points and two variables here, so a file that can't be opened must
  // clear them as well.
  EXPECT_FALSE(s.readFile(dir.file("missing.txt")));
  EXPECT_EQ(s.getLastError(), "Unable to read points set from file " + dir.file("missing.txt"));
  EXPECT_EQ(s.size(), 0);
  EXPECT_EQ(s.getVariableCount(), 0);
}

TEST(PointsSet, RefusedWritesKeepTheOldFile) {
  ScratchFolder dir;
  const std::string out = dir.file("kept.txt");
  writeFile(out, "old content\n");

  // Variable V2 has no value for the second point.
  PointsSet gap;
  gap.addPoint(1, 2, 3, {4, 5});
  gap.addPoint(6, 7, 8, {9});
  // A missing value differs from an undefined one, which the 2D golden case saves without trouble.
  // The refusal comes at the second point, and by then neither the target nor a leftover temporary
  // file may show any trace of the attempt.
  EXPECT_FALSE(gap.writeFile(out, "Gap"));
  EXPECT_EQ(gap.getLastError(), "Cannot write point #1 to file " + out);
  EXPECT_EQ(readFile(out), "old content\n");
  EXPECT_FALSE(fs::exists(out + ".tmp"));

  Centerline line;
  line.addPoint(1, 2, 3, {});
  const std::string noDir = dir.file("no/such/file.txt");
  EXPECT_FALSE(line.writeFile(noDir));
  // The message names the requested path, and the missing folders aren't created.
  EXPECT_EQ(line.getLastError(), "Cannot open PointsSet file " + noDir);

  // The title heads the file; an empty set writes a header only.
  PointsSet empty;
  ASSERT_TRUE(empty.writeFile(out, "Axis"));
  const std::string text = readFile(out);
  // The title is on the second line, so the search skips past the first newline; 22 is the length
  // of the expected line with its own newline.
  EXPECT_EQ(text.substr(text.find('\n') + 1, 22), "# Axis saved by Ondal\n");
  EXPECT_EQ(text.substr(text.size() - 7), "~Ascii\n");
}
