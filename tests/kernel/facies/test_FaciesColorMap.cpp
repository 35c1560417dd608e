/*
 * Checks the map from facies families and grain classes to display colours, from its default
 * entries through editing to saving and loading. One table drives the colour codings over maps in
 * different states, because the result depends on the entries, the current iteration, the age and
 * the coding together. The file tests start from the default map or from a two-entry map and write
 * into a scratch folder. They share one comparison helper to show that a successful load restores
 * the colours and that a refused load leaves the map as it was.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/facies/FaciesColorMap.h"
#include "kernel/foundations/StringUtils.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace fs = std::filesystem;

namespace {

const std::string kData = dataPath("facies/");

// The tolerance is for expected values that are products, such as 0.31 * 0.65, whose last bits may
// differ from the map's own arithmetic. Tests that look up a stored entry compare with == instead.
void expectColor(const ColorRGB& c, double r, double g, double b) {
  EXPECT_NEAR(c.red(), r, 1e-12);
  EXPECT_NEAR(c.green(), g, 1e-12);
  EXPECT_NEAR(c.blue(), b, 1e-12);
}

// A scratch folder per test, removed afterwards.
class ColorMapFile : public ::testing::Test {
 protected:
  // Only builds a name inside the folder and creates no file, so the missing-file test can use it
  // too.
  std::string path(const std::string& name) const { return _dir.file(name); }
  // GoogleTest builds a new fixture object for each test, so several tests can use the name
  // colors.txt without meeting each other's files.
  ScratchFolder _dir;
};

// Two facies entries "A" and "B", for the small fixtures.
FaciesColorMap twoFacies() {
  // The argument true starts the map without facies or grain classes, so the two entries added
  // below are the whole map.
  FaciesColorMap m(true);
  m.addFacies("A", "Alpha", ColorRGB(0.9, 0.9, 0.9));
  m.addFacies("B", "Beta", ColorRGB(0.8, 0.8, 0.8));
  return m;
}

// Compares the counts first, because the loops index both maps with the same i and an index past
// the end fails a check. Full names, grain class names and the current iteration are not compared.
bool sameColors(const FaciesColorMap& a, const FaciesColorMap& b) {
  if (a.getNbFacies() != b.getNbFacies() || a.getNbGrainClasses() != b.getNbGrainClasses())
    return false;
  for (QX_int i = 0; i < a.getNbFacies(); ++i) {
    if (a.getFaciesColor(i) != b.getFaciesColor(i) || a.getFaciesName(i) != b.getFaciesName(i))
      return false;
  }
  for (QX_int i = 0; i < a.getNbGrainClasses(); ++i) {
    if (a.getGrainColor(i) != b.getGrainColor(i)) return false;
  }
  return true;
}

}  // namespace

TEST(FaciesColorMap, DefaultsFollowTheRegistryAndTheClassNames) {
  const FaciesColorMap m;
  EXPECT_EQ(m.getCurrentIteration(), 0u);
  ASSERT_EQ(m.getNbFacies(), 14);
  EXPECT_EQ(m.getFaciesNames(),
            (std::vector<std::string>{"UDF", "CL", "PB", "SP", "CSI", "CCh", "CSII", "LV", "OB",
                                      "MP", "HP", "WL", "DR", "PL"}));
  EXPECT_EQ(m.getFaciesFullName(2), "Point Bar / LAPs");
  EXPECT_EQ(m.getFaciesColor("SP"), ColorRGB(0.75, 0.75, 0.55));
  EXPECT_EQ(m.getGrainClassNames(), ondal::grainClassNames());
  EXPECT_EQ(m.getGrainColor(0), ColorRGB(0.6, 0.6, 0.9));
  EXPECT_EQ(m.getGrainColor(7), ColorRGB(0.93, 0.88, 0.29));
  EXPECT_EQ(m.getGrainColor(15), ColorRGB(0.9, 0.22, 0.09));
  EXPECT_EQ(m.getGrainColor("13 - Gravel (-2)"), ColorRGB(0.93, 0.44, 0.05));
  // An unknown grain class name falls back to white, whereas an unknown facies name fails a check,
  // as the entry test below shows.
  EXPECT_EQ(m.getGrainColor("no such class"), ColorRGB(1, 1, 1));

  FaciesColorMap empty(true);
  EXPECT_EQ(empty.getNbFacies(), 0);
  EXPECT_EQ(empty.getNbGrainClasses(), 0);
  // A non-zero iteration is set first so that the return to 0 can be seen to come from
  // setDefaults.
  empty.setCurrentIteration(9);
  empty.setDefaults();
  EXPECT_EQ(empty.getCurrentIteration(), 0u);
  EXPECT_TRUE(sameColors(empty, m));
}

TEST(FaciesColorMap, ColourCodings) {
  FaciesColorMap def;
  // Entries are found by position, which equals the family number, so removing the last one leaves
  // families 0 to 12 in place and only family 13 without a colour.
  FaciesColorMap short13;  // a map whose facies entries stop before family 13
  ASSERT_TRUE(short13.removeFacies(13));
  FaciesColorMap aged;
  aged.setCurrentIteration(200);

  const double s14 = 0.53125;  // 0.5 + 0.5 * (1 - 15/16)
  const double s0 = 0.96875;   // 0.5 + 0.5 * (1 - 1/16)
  // Each row names the map it runs on, so one table covers the default state, a missing entry and
  // a non-zero current iteration.
  struct Case {
    const char* what;
    const FaciesColorMap* map;
    Facies f;
    std::uint32_t age;
    QX_int coding;
    double r, g, b;
  };
  // Coding 0 gives the facies colour, 1 the grain colour, and 2 the facies colour darkened by
  // class. Under coding 3, at half the current iteration, CL keeps 0.75 of its colour: (1, 0.5, 0)
  // becomes (0.75, 0.375, 0). PB and OB change hue instead, as OB's green turns to (0.5, 0.25, 0)
  // at age 50 of 200. The coding 4 rows fit a fixed colour times 0.3 + 0.7 * age / iteration, so
  // age 100 of 200 gives 0.65 and age 0 gives 0.3. With iteration 0 that colour is used unscaled.
  const Case cases[] = {
      {"facies CL", &def, Facies(QX_FACIES_CL), 0, 0, 1.0, 0.5, 0.0},
      {"unknown coding is facies", &def, Facies(QX_FACIES_CL), 0, 7, 1.0, 0.5, 0.0},
      {"negative coding is facies", &def, Facies(QX_FACIES_OB), 0, -1, 0.0, 1.0, 0.0},
      {"grain of PB 10", &def, Facies(QX_FACIES_PB, 10), 0, 1, 1.0, 0.84, 0.05},
      {"grain of OB 10", &def, Facies(QX_FACIES_OB, 10), 0, 1, 1.0, 0.84, 0.05},
      {"grain of class 15", &def,
       [] {
         Facies f;
         // The high four bits hold the grain class and the low four the family, so 0xF8 is class
         // 15 of family 8, which is OB.
         f.setCode(0xF8);
         return f;
       }(),
       0, 1, 0.9, 0.22, 0.09},
      {"facies+grain PB 14", &def, Facies(QX_FACIES_PB, 14), 0, 2, s14, s14, 0.0},
      {"facies+grain CL 0", &def, Facies(QX_FACIES_CL, 0), 0, 2, s0, 0.5 * s0, 0.0},
      {"family 13 without entry", &short13, Facies(13, 1), 0, 0, 1.0, 1.0, 1.0},
      {"family 13 without entry, grain", &short13, Facies(13, 14), 0, 2, s14, s14, s14},
      {"age coding, iteration 0 is coding 2", &def, Facies(QX_FACIES_PB, 14), 150, 3, s14, s14,
       0.0},
      {"age OB", &aged, Facies(QX_FACIES_OB, 7), 50, 3, 0.5, 0.25, 0.0},
      {"age LV of class 3", &aged, Facies(QX_FACIES_LV, 3), 100, 3, 0.25, 0.5, 0.0},
      {"age PB", &aged, Facies(QX_FACIES_PB, 12), 100, 3, 1.0, 0.5, 0.0},
      {"age CL", &aged, Facies(QX_FACIES_CL, 5), 100, 3, 0.75, 0.375, 0.0},
      {"age at the current iteration", &aged, Facies(QX_FACIES_HP, 2), 200, 3, 0.25, 0.25, 0.25},
      {"age, family without entry", &short13, Facies(13, 0), 0, 3, s0, s0, s0},
      {"age coding 4, no iteration", &def, Facies(QX_FACIES_CL), 100, 4, 0.31, 0.78, 0.73},
      {"age coding 4", &aged, Facies(QX_FACIES_CL), 100, 4, 0.31 * 0.65, 0.78 * 0.65, 0.73 * 0.65},
      {"age coding 4 at age 0", &aged, Facies(QX_FACIES_CL), 0, 4, 0.31 * 0.3, 0.78 * 0.3,
       0.73 * 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectColor(c.map->getColor(c.f, c.age, c.coding), c.r, c.g, c.b);
  }
  // The copy keeps the gap at family 13. Its white fallback is shaded as in the other rows: age 50
  // of 100 gives 0.5 + 0.5 * 0.5 = 0.75.
  FaciesColorMap aged13 = short13;
  aged13.setCurrentIteration(100);
  expectColor(aged13.getColor(Facies(13, 0), 50, 3), 0.75, 0.75, 0.75);
  // Coding 3 with a current iteration of 0 equals coding 2 for every family and class.
  for (int code = 0; code < 256; ++code) {
    Facies f;
    f.setCode(static_cast<std::uint8_t>(code));
    // The 256 codes include families 14 and 15, which have no entry in the default map. The ages
    // differ, 77 against 0, to show that age plays no part here, and exact equality is expected.
    EXPECT_EQ(def.getColor(f, 77, 3), def.getColor(f, 0, 2)) << code;
  }
}

TEST(FaciesColorMap, EntriesAddRemoveAndChecks) {
  FaciesColorMap m;
  // Neither a real position nor the value left by a miss, so the checks below prove that both
  // outcomes write it.
  QX_int pos = -5;
  EXPECT_TRUE(m.findFacies("OB", pos));
  EXPECT_EQ(pos, 8);
  // The search is case-sensitive, and a miss sets the position to the number of entries, here 14,
  // one past the last.
  EXPECT_FALSE(m.findFacies("ob", pos));
  EXPECT_EQ(pos, 14);

  // The abbreviation is the key: a second PB is refused even with another full name, and the count
  // stays the same.
  EXPECT_FALSE(m.addFacies("PB", "Another", ColorRGB(0, 0, 0)));
  EXPECT_EQ(m.getNbFacies(), 14);
  EXPECT_TRUE(m.addFacies("XX", "Extra", ColorRGB(0.1, 0.2, 0.3)));
  EXPECT_EQ(m.getFaciesFullName(14), "Extra");

  // With 15 entries the valid positions are 0 to 14, so these two lie just outside either end.
  EXPECT_FALSE(m.removeFacies(-1));
  EXPECT_FALSE(m.removeFacies(15));
  EXPECT_EQ(m.getNbFacies(), 15);
  ASSERT_TRUE(m.removeFacies(1));  // later entries move down with their full names
  EXPECT_EQ(m.getFaciesName(1), "PB");
  EXPECT_EQ(m.getFaciesFullName(1), "Point Bar / LAPs");
  // The added entry was at 14 and has moved down by one, like the others behind the removed one.
  EXPECT_EQ(m.getFaciesName(13), "XX");

  // A grain class may not bear a facies abbreviation; class names may repeat.
  EXPECT_FALSE(m.addGrainClass("PB", ColorRGB(0, 0, 0)));
  EXPECT_TRUE(m.addGrainClass(" 0 - Undefined", ColorRGB(0, 0, 0)));
  EXPECT_EQ(m.getNbGrainClasses(), 17);
  EXPECT_FALSE(m.removeGrainClass(-1));
  EXPECT_FALSE(m.removeGrainClass(17));
  // Takes off the repeated class again, which leaves 16 classes. The range checks below rely on
  // that count.
  EXPECT_TRUE(m.removeGrainClass(16));

  m.getFaciesColor(0).set(0.1, 0.1, 0.1);  // the colour dialog writes through it
  EXPECT_EQ(m.getFaciesColor("UDF"), ColorRGB(0.1, 0.1, 0.1));
  m.getGrainColor(3).set(0.2, 0.2, 0.2);
  // The coding reads the same stored entry that was just written, so an edited colour shows at
  // once in the drawn result.
  EXPECT_EQ(m.getColor(Facies(QX_FACIES_OB, 3), 0, 1), ColorRGB(0.2, 0.2, 0.2));

  // The failure text begins with the checked expression, so these strings must follow the source
  // word for word. The map now holds 14 facies and 16 grain classes, which makes 13 and 15 the
  // last valid positions.
  const std::string facies = "i < (QX_int)_map.size() failed at [";
  const std::string grain = "i >= 0 && i < (QX_int)_grmap.size() failed at [";
  EXPECT_TRUE(ondal::startsWith(checkFailure([&] { m.getFaciesColor(14); }), facies));
  EXPECT_TRUE(ondal::startsWith(checkFailure([&] { m.getFaciesColor(-1); }), facies));
  // An unknown name fails with the same text as a position past the end.
  EXPECT_TRUE(ondal::startsWith(checkFailure([&] { m.getFaciesColor("ZZ"); }), facies));
  EXPECT_TRUE(ondal::startsWith(checkFailure([&] { m.getFaciesName(14); }), facies));
  // The text also names the source by its path in the tree. The extension is left out, so the
  // check may stand in the header or in the source file.
  EXPECT_NE(checkFailure([&] { m.getFaciesName(14); }).find("src/kernel/facies/FaciesColorMap"),
            std::string::npos);
  EXPECT_TRUE(ondal::startsWith(checkFailure([&] { m.getGrainClassName(16); }), grain));
  EXPECT_TRUE(ondal::startsWith(checkFailure([&] { m.getGrainClassName(-1); }), grain));
  // The last valid class: an empty text means that no check failed.
  EXPECT_EQ(checkFailure([&] { m.getGrainClassName(15); }), "");
  EXPECT_NE(checkFailure([&] { m.getGrainColor(16); }), "");

  // A grain class without an entry is drawn white under the grain coding.
  FaciesColorMap noGrain;
  ASSERT_TRUE(noGrain.removeGrainClass(15));
  Facies f15;
  // Class 15 of family 2, the class whose entry was just removed.
  f15.setCode(0xF2);
  EXPECT_EQ(noGrain.getColor(f15, 0, 1), ColorRGB(1, 1, 1));
}

TEST_F(ColorMapFile, DefaultMapWritesTheGoldenFileAndReadsBackUnchanged) {
  const FaciesColorMap def;
  std::string error;
  ASSERT_TRUE(def.writeColorMapFile(path("colors.txt"), error)) << error;
  EXPECT_EQ(readFile(path("colors.txt")), readFile(kData + "default_colormap.txt"));
  // The map is written to a neighbouring .tmp file first, and a successful write must not leave it
  // behind.
  EXPECT_FALSE(fs::exists(path("colors.txt.tmp")));

  FaciesColorMap m;
  // A preset text shows that a successful read does not touch the alert, so callers must go by the
  // return value.
  std::string alert = "untouched";
  EXPECT_TRUE(m.readColorMapFile(path("colors.txt"), alert));
  EXPECT_EQ(alert, "untouched");
  // The comparison is exact, so the default colours must not need more than the two decimals that
  // the file keeps.
  EXPECT_TRUE(sameColors(m, def));
}

TEST_F(ColorMapFile, EditedColoursSurviveAWriteAndARead) {
  FaciesColorMap edited;
  // Values that need rounding: 0.126 is saved as 0.13 and 0.333 as 0.33, while 0.004 and 0.996
  // below reach the ends 0 and 1.
  edited.getFaciesColor("PB").set(0.126, 0.333, 1.0);
  edited.getFaciesColor(13).set(0.0, 0.004, 0.996);
  std::string error;
  ASSERT_TRUE(edited.writeColorMapFile(path("colors.txt"), error));

  FaciesColorMap m;
  std::string alert;
  ASSERT_TRUE(m.readColorMapFile(path("colors.txt"), alert)) << alert;
  expectColor(m.getFaciesColor("PB"), 0.13, 0.33, 1.0);  // two decimals in the file
  expectColor(m.getFaciesColor(13), 0.0, 0.0, 1.0);
  expectColor(m.getFaciesColor("CL"), 1.0, 0.5, 0.0);
}

// Loading is all or nothing: a count that differs from the map's, or entries that run out or
// cannot be read, must leave the colours as they were.
TEST_F(ColorMapFile, RefusedFilesGiveTheirAlertAndChangeNothing) {
  struct Case {
    const char* file;
    bool defaults;   // the default map, else the two-entry map
    int removeLast;  // facies entries removed from the end first
    const char* alert;
  };
  // The first four alerts quote the count asked for, even when it is negative or too large for 32
  // bits, and a file without a count is reported as 0. The last three give the number of entries
  // accepted before reading stopped.
  const Case cases[] = {
      {"default_colormap.txt", true, 1,
       "I have 13 defined facies\nand you ask me to load 14 facies"},
      {"negative_count.txt", false, 0, "I have 2 defined facies\nand you ask me to load -2 facies"},
      {"huge_count.txt", false, 0,
       "I have 2 defined facies\nand you ask me to load 99999999999 facies"},
      {"no_count.txt", false, 0, "I have 2 defined facies\nand you ask me to load 0 facies"},
      {"short.txt", false, 0, "I have 2 defined facies\nand you provide me 1 facies only"},
      {"missing_component.txt", false, 0,
       "I have 2 defined facies\nand you provide me 1 facies only"},
      {"non_numeric_component.txt", false, 0,
       "I have 2 defined facies\nand you provide me 0 facies only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    FaciesColorMap m = c.defaults ? FaciesColorMap() : twoFacies();
    // The last position is worked out anew on each pass because the map shrinks. One removal
    // leaves 13 entries against the 14 in the default file.
    for (int k = 0; k < c.removeLast; ++k) m.removeFacies(m.getNbFacies() - 1);
    // Taken after the removals, so it is the state that the refused read has to preserve.
    const FaciesColorMap before = m;
    std::string alert;
    EXPECT_FALSE(m.readColorMapFile(kData + c.file, alert));
    EXPECT_EQ(alert, c.alert);
    EXPECT_TRUE(sameColors(m, before));
  }

  FaciesColorMap m = twoFacies();
  std::string alert;
  EXPECT_FALSE(m.readColorMapFile(path("missing.txt"), alert));
  EXPECT_EQ(alert, "Cannot open facies colormap file " + path("missing.txt"));
}

TEST_F(ColorMapFile, ReadsCrlfAndSkipsTextBeforeTheCount) {
  FaciesColorMap m = twoFacies();
  std::string alert;
  ASSERT_TRUE(m.readColorMapFile(kData + "crlf_two.txt", alert)) << alert;
  // The map started with greys of 0.9 and 0.8, so these values can only come from the file.
  expectColor(m.getFaciesColor("A"), 0.1, 0.2, 0.3);
  expectColor(m.getFaciesColor("B"), 0.4, 0.5, 0.6);
}

TEST_F(ColorMapFile, FailedWriteKeepsTheOldFile) {
  const FaciesColorMap def;
  std::string error;
  ASSERT_TRUE(def.writeColorMapFile(path("colors.txt"), error));
  const std::string old = readFile(path("colors.txt"));

  // The temporary file cannot be created where a folder of its name stands.
  fs::create_directories(path("colors.txt.tmp"));
  // This map differs from the saved one, so replacing the old file by mistake would show in the
  // comparison below.
  FaciesColorMap other = twoFacies();
  EXPECT_FALSE(other.writeColorMapFile(path("colors.txt"), error));
  EXPECT_EQ(error, "Cannot write facies colormap file " + path("colors.txt"));
  EXPECT_EQ(readFile(path("colors.txt")), old);

  // A folder that does not exist.
  EXPECT_FALSE(def.writeColorMapFile(path("no/such/folder/colors.txt"), error));
  // The writer does not create missing parent folders, not even the first of them.
  EXPECT_FALSE(fs::exists(path("no")));
}
