/*
 * Checks the keyword text files from both sides: a reader that finds keywords, sections and
 * columns, and a writer that may replace a file only on commit. Reader tests write small files
 * into a shared scratch folder or use stored ones, then compare both the return value and the
 * output variable, since a failed typed lookup also sets a marker value. Keyword lookups scan from
 * the start of the file, while section rows are read onward from the place where the section was
 * found. The writer is compared with a stored file and then read back through the reader.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/foundations/ColorRGB.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/DataFile.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Every test file lives in this process's own scratch folder.
const ScratchFolder& scratch() {
  // Created on first use and shared by the tests of this process, so file names must differ
  // between tests that could meet.
  static const ScratchFolder folder;
  return folder;
}

std::string tempPath(const std::string& name) {
  return scratch().file(name);
}

std::string writeTemp(const std::string& name, const std::string& content) {
  const std::string p = tempPath(name);
  writeFile(p, content);
  return p;
}

}  // namespace

TEST(InDataFile, FiveLineFile) {
  InDataFile f(dataPath("datafile/five_lines.txt"));
  int nx = 0;
  EXPECT_TRUE(f.getInt("NX", nx));
  EXPECT_EQ(nx, 12);
  EXPECT_FALSE(f.getInt("nx", nx));  // keywords are case-sensitive
  // A failed lookup does not keep the earlier 12 but overwrites it with the undefined value.
  EXPECT_EQ(nx, QX_UNDEF_INT);
  ASSERT_TRUE(f.findSection("Ascii"));
  std::string row;
  ASSERT_TRUE(f.readLine(row));
  EXPECT_EQ(row, "1 2 3");
  double v = 0;
  // Columns count from 1, and the separator 0 stands for blanks.
  EXPECT_TRUE(f.getColumnReal(2, v, 0));
  EXPECT_EQ(v, 2.0);
  EXPECT_FALSE(f.getColumnReal(4, v, 0));
  // At the end of the file the caller's string and the current line are both emptied, so no old
  // row can be taken for a new one.
  EXPECT_FALSE(f.readLine(row));
  EXPECT_EQ(row, "");
  EXPECT_EQ(f.getCurrentLine(), "");
}

TEST(InDataFile, ByteOrderMarkIsNotPartOfTheFirstLine) {
  // Written by an editor that marks UTF-8: keyword, section and rows read as without it,
  // also after the scans that go back to the start.
  const std::string path = writeTemp("bom.txt", "\xEF\xBB\xBFNX=12\r\n~Ascii\r\n1 2 3\r\n");
  InDataFile f(path);
  int nx = 0;
  EXPECT_TRUE(f.getInt("NX", nx));
  EXPECT_EQ(nx, 12);
  ASSERT_TRUE(f.findSection("Ascii"));
  std::string row;
  ASSERT_TRUE(f.readLine(row));
  EXPECT_EQ(row, "1 2 3");
  // The reader now stands inside the section, so this lookup has to go back to the start and pass
  // over the mark again.
  EXPECT_TRUE(f.getInt("NX", nx));
  EXPECT_EQ(nx, 12);

  // The mark is skipped only in front of the file.
  const std::string inside = writeTemp("inside.txt", "A=1\n\xEF\xBB\xBFNX=12\n");
  InDataFile g(inside);
  // Further down, the mark stays part of the line, so the keyword there is not plain NX.
  EXPECT_FALSE(g.getInt("NX", nx));
  // A section line first.
  const std::string section = writeTemp("section.txt", "\xEF\xBB\xBF~Ascii\n4 5\n");
  InDataFile h(section);
  ASSERT_TRUE(h.findSection("Ascii"));
  ASSERT_TRUE(h.readLine(row));
  EXPECT_EQ(row, "4 5");
}

// One file holding every kind of value the getters meet; read as LF and as CRLF.
const char* const kValues =
    "# header comment\n"
    "INT=42\n"
    "INT_TAIL=12abc\n"
    "REAL_AS_INT=3.7\n"
    "TEXT_INT=abc12\n"
    "REAL=2.5e-3\n"
    "REAL_TAIL=2e-08abc\n"
    "UPPER_E=1.5E3\n"
    "TWO_WORDS=first second\n"
    "BRACKETS=(a)\n"
    "DRIVE=C:\\data\\file.txt\n"
    "EMPTY=\n"
    "BLANKS=   \n"
    "EQUALS=a=b\n"
    "UNSIGNED=+17\n"
    "NEG=-5\n"
    "HUGE_INT=99999999999\n"
    "BAD_REAL=x1\n"
    "inline=value # not a comment\n"
    "~Ascii\n"
    "1;2.5; word ;4\n"
    "AFTER=7\n";

// The parameter chooses the line ends: false for LF and true for CRLF. The same expectations hold
// for both, so no carriage return may reach a value.
class InDataFileValues : public ::testing::TestWithParam<bool> {};

TEST_P(InDataFileValues, TypedGetters) {
  std::string content = kValues;
  if (GetParam()) {
    std::string crlf;
    for (char c : content) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    content = crlf;
  }
  // The two runs use different names, so one cannot read or remove the other's file.
  const std::string path = writeTemp(GetParam() ? "values_crlf.txt" : "values_lf.txt", content);
  InDataFile f(path);

  struct IntRow {
    const char* key;
    // When set, text in front of the number is passed over: abc12 then reads as 12 instead of
    // being refused.
    bool skip;
    bool ok;
    int value;
  };
  // HUGE_INT does not fit an int and is refused, not cut down. AFTER stands below the section line
  // and is still found, so a lookup does not stop at a section.
  const IntRow ints[] = {
      {"INT", false, true, 42},
      // Numbers read whole: a tail or a fraction is no integer.
      {"INT_TAIL", false, false, QX_UNDEF_INT},
      {"REAL_AS_INT", false, false, QX_UNDEF_INT},
      {"TEXT_INT", false, false, QX_UNDEF_INT},
      {"TEXT_INT", true, true, 12},
      {"EMPTY", false, false, QX_UNDEF_INT},
      {"BLANKS", false, false, QX_UNDEF_INT},
      {"MISSING", false, false, QX_UNDEF_INT},
      {"NEG", false, true, -5},
      {"HUGE_INT", false, false, QX_UNDEF_INT},
      {"AFTER", false, true, 7},
  };
  for (const IntRow& r : ints) {
    // Preset to a value that no row expects, so each call has to write its result, on failure too.
    int v = -1;
    EXPECT_EQ(f.getInt(r.key, v, r.skip), r.ok) << r.key;
    EXPECT_EQ(v, r.value) << r.key;
  }

  struct RealRow {
    const char* key;
    bool ok;
    double value;
  };
  const RealRow reals[] = {{"REAL", true, 2.5e-3},
                           {"UPPER_E", true, 1500.0},
                           {"INT", true, 42.0},
                           {"BAD_REAL", false, QX_UNDEF_REAL},
                           {"REAL_TAIL", false, QX_UNDEF_REAL},
                           {"EMPTY", false, QX_UNDEF_REAL},
                           {"MISSING", false, QX_UNDEF_REAL}};
  for (const RealRow& r : reals) {
    double v = -1;
    EXPECT_EQ(f.getReal(r.key, v), r.ok) << r.key;
    EXPECT_EQ(v, r.value) << r.key;
  }
  double skipped = 0;
  // Skipping works for reals as well: x1 gives 1.
  EXPECT_TRUE(f.getReal("BAD_REAL", skipped, true));
  EXPECT_EQ(skipped, 1.0);

  unsigned u = 0;
  EXPECT_TRUE(f.getUnsigned("UNSIGNED", u));
  EXPECT_EQ(u, 17u);
  EXPECT_FALSE(f.getUnsigned("MISSING", u));
  // A failed unsigned lookup gives the undefined int converted to unsigned, so callers must
  // compare with the same conversion.
  EXPECT_EQ(u, static_cast<unsigned>(QX_UNDEF_INT));

  struct StringRow {
    const char* key;
    bool ok;
    std::string value;
  };
  const StringRow strings[] = {{"TWO_WORDS", true, "first"}, {"BRACKETS", true, "(a)"},
                               {"DRIVE", true, "C"},         {"EMPTY", false, "??"},
                               {"EQUALS", true, "a"},        {"MISSING", false, "??"}};
  for (const StringRow& r : strings) {
    std::string v = "x";
    EXPECT_EQ(f.getString(r.key, v), r.ok) << r.key;
    EXPECT_EQ(v, r.value) << r.key;
  }

  std::string raw;
  // The raw lookup returns everything after the first separator, so it suits values with blanks,
  // further separators or a # inside.
  EXPECT_TRUE(f.findKeyword("EQUALS", raw));
  EXPECT_EQ(raw, "a=b");
  EXPECT_TRUE(f.findKeyword("inline", raw));
  EXPECT_EQ(raw, "value # not a comment");
  EXPECT_TRUE(f.hasKeyword("AFTER"));
  EXPECT_FALSE(f.hasKeyword("after"));

  // Column getters with a separator character.
  ASSERT_TRUE(f.findSection("Ascii"));
  // Finding the section stops at its heading, so one step is needed before the column getters see
  // the first row.
  ASSERT_TRUE(f.nextLine());
  int c1 = 0;
  double c2 = 0;
  std::string c3;
  EXPECT_TRUE(f.getColumnInt(1, c1, ';'));
  EXPECT_TRUE(f.getColumnReal(2, c2, ';'));
  EXPECT_TRUE(f.getColumnString(3, c3, ';'));
  EXPECT_EQ(c1, 1);
  EXPECT_EQ(c2, 2.5);
  // The blanks around the word in its column are trimmed.
  EXPECT_EQ(c3, "word");
  EXPECT_FALSE(f.getColumnInt(5, c1, ';'));
  EXPECT_FALSE(f.getColumnInt(3, c1, ';'));  // "word" is no number
  // Column 0 is refused, as numbering starts at 1.
  EXPECT_FALSE(f.getColumnInt(0, c1, ';'));
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, InDataFileValues, ::testing::Values(false, true));

TEST(BaseDataFile, KeywordParsing) {
  BaseDataFile b("none");
  struct Row {
    char separator;
    const char* line;
    const char* keyword;
    bool ok;
    const char* value;  // "<kept>" when the value is left as it was
  };
  // With separator 0 the keyword only has to begin the line, and one character after it is
  // dropped: TGX_DIMENSION leaves NSION 3. With a real separator the whole name must match, so NXY
  // is not NX. A line that ends right at the separator succeeds but leaves the value alone, so
  // callers should preset it.
  const Row rows[] = {
      {'=', "NX = 12 ", "NX", true, "12"},
      {'=', "NX=", "NX", true, "<kept>"},
      {'=', "NX =", "NX", true, ""},
      {'=', "NXY=3", "NX", false, "<kept>"},
      {'=', "NX 12", "NX", false, "<kept>"},
      {'=', "   ", "NX", false, "<kept>"},
      {0, "TGX_DIM 3", "TGX_DIM", true, "3"},
      {0, "TGX_DIMENSION 3", "TGX_DIM", true, "NSION 3"},
      {0, "TGX", "TGX_DIM", false, "<kept>"},
      {'.', "STRT.M 1500.0 : start", "STRT", true, "M 1500.0 : start"},
  };
  for (const Row& r : rows) {
    b._separator = r.separator;
    // Set again for each row, or a value kept from the row before could pass for the expected one.
    std::string value = "<kept>";
    EXPECT_EQ(b.parseKeyword(r.line, r.keyword, value), r.ok) << r.line;
    EXPECT_EQ(value, r.value) << r.line;
  }
  b._separator = '=';
  // The name is matched as a prefix directly after the tilde: blanks may come before the tilde but
  // not after it.
  EXPECT_TRUE(b.isSection("~Ascii", "Ascii"));
  EXPECT_TRUE(b.isSection("  ~AsciiData", "Ascii"));
  EXPECT_FALSE(b.isSection("~ Ascii", "Ascii"));
  EXPECT_FALSE(b.isSection("~Asc", "Ascii"));
  EXPECT_TRUE(b.isComment("   # x"));
  EXPECT_FALSE(b.isComment("x # y"));
  EXPECT_FALSE(b.isComment(""));
}

TEST(InDataFile, BadFilesNeverCrash) {
  const std::string empty = writeTemp("empty.txt", "");
  const std::string noEnd = writeTemp("noend.txt", "K=5");  // last line without a line end
  const char* missing = "/nonexistent/ondal/file.txt";
  // An empty file and one that cannot be opened behave alike: the lookups fail with their
  // undefined values, and the constructor does not throw.
  for (const std::string& p : {empty, std::string(missing)}) {
    InDataFile f(p);
    int i = 0;
    double d = 0;
    std::string s;
    EXPECT_FALSE(f.getInt("K", i));
    EXPECT_EQ(i, QX_UNDEF_INT);
    EXPECT_FALSE(f.getReal("K", d));
    EXPECT_EQ(d, QX_UNDEF_REAL);
    EXPECT_FALSE(f.getString("K", s));
    EXPECT_EQ(s, "??");
    EXPECT_FALSE(f.findSection("Ascii"));
    EXPECT_FALSE(f.readLine(s));
  }
  InDataFile f(noEnd);
  int k = 0;
  EXPECT_TRUE(f.getInt("K", k));
  EXPECT_EQ(k, 5);
  EXPECT_TRUE(f.getInt("K", k));  // every lookup rewinds
  std::filesystem::remove(empty);
  std::filesystem::remove(noEnd);
}

TEST(OutDataFile, WritesTheGoldenFile) {
  const std::string path = tempPath("out.txt");
  {
    // The inner block ends the writer's life before the file is read back.
    OutDataFile f(path);
    f.writeRule();
    f.writeComment("A keyword data file");
    f.writeString("NAME", "well A");
    f.writeInt("COUNT", -3);
    // Larger than a signed 32-bit integer can hold, so it must be written as unsigned.
    f.writeUnsigned("SIZE", 4000000000u);
    f.writeReal("R6", 0.1234567);
    // The last argument sets the precision, 6 digits by default: 0.1234567 is written as 0.123457
    // without it and as 0.12 here.
    f.writeReal("R2", 0.1234567, 2);
    f.writeReal("BIG", 1234567.0);
    f.writeColor(ColorRGB(1, 0.5, 0));
    f.writeSection("Ascii");
    f.writeCell("ab", 5);
    f.writeCell("cd", 0);
    f.writeFixed(3.14159, 8, 3) << 2.5;
    f.writeLine("");
    f.writeFixed(1.5, 0, 0);
    f.writeLine("end");
    EXPECT_TRUE(f.commit());
  }
  EXPECT_EQ(readFile(path), readFile(dataPath("datafile/golden_out.txt")));

  // Round trip through the reader.
  InDataFile in(path);
  std::string name;
  double r6 = 0, r2 = 0, big = 0;
  // Uses the raw lookup because getString would stop at the blank and return only well.
  EXPECT_TRUE(in.findKeyword("NAME", name));
  EXPECT_EQ(name, "well A");
  EXPECT_TRUE(in.getReal("R6", r6));
  EXPECT_EQ(r6, 0.123457);
  EXPECT_TRUE(in.getReal("R2", r2));
  EXPECT_EQ(r2, 0.12);
  EXPECT_TRUE(in.getReal("BIG", big));
  // Six significant digits turn 1234567 into 1.23457e+06, so the value read back is 1234570.
  EXPECT_EQ(big, 1.23457e+06);
  std::filesystem::remove(path);
}

TEST(OutDataFile, ReplacingKeepsTheOldFileUntilCommit) {
  const std::string path = writeTemp("replace.txt", "OLD=1\n");
  {
    // With true the text goes to a temporary file beside the target, and only commit puts it in
    // the target's place.
    OutDataFile f(path, true);
    f.writeInt("NEW", 2);
    EXPECT_EQ(readFile(path), "OLD=1\n");  // not yet replaced
  }  // destroyed without commit: the old file stays, no temporary is left
  EXPECT_EQ(readFile(path), "OLD=1\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  {
    OutDataFile f(path, true);
    f.writeInt("NEW", 2);
    EXPECT_TRUE(f.commit());
  }
  EXPECT_EQ(readFile(path), "NEW=2\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  OutDataFile unwritable("/nonexistent/ondal/out.txt", true);
  unwritable.writeInt("X", 1);
  // Neither the constructor nor the write reports the missing folder here, so the result of commit
  // must be checked.
  EXPECT_FALSE(unwritable.commit());
  std::filesystem::remove(path);
}
