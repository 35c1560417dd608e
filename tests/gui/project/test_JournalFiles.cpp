// The journal's line format: the reader's cases, the writer's alignment and label paths,
// and a journal that is never left half written.
#include <unistd.h>

#include <string>
#include <vector>

#include "JournalTestSupport.h"
#include "kernel/foundations/ColorRGB.h"
#include "support/FileSizeLimit.h"

namespace {

using journal_test::JournalTest;
using journal_test::readFile;
using journal_test::writeFile;

// Adds nothing to the shared fixture except a suite name of its own. The readers and writers
// tested here return true on failure, so EXPECT_FALSE marks a call that worked.
class JournalFilesTest : public JournalTest {};

// The cases share one journal and one read position, so each read depends on the earlier ones
// taking exactly their own line. Inserting or dropping a line in the text shifts every later
// expectation.
TEST_F(JournalFilesTest, ReaderCases) {
  const std::string longLabel(400, 'x');
  InputJournalFile& in = journalOf(
      "# a comment before the first value\n"
      "   # and an indented one\n"
      "12             # A / Int\n"
      "   *           # A / Kept int\n"
      "yes            # A / Bool\n"
      "*              # A / Bool kept\n"
      "a long name    with blanks     # A / Text\n"
      "cut#here       # A / Cut text\n"
      "1e+30          # A / Real\n"
      "7              # " +
      longLabel +
      "\n"
      "8.5            # A / After the long line\r\n"
      "  0.50 0.25 1.00 # A / Colour\r\n"
      "word           # A / Word\n"
      "abc            # A / Not a number\n");
  int i = 0;
  EXPECT_FALSE(in.readInt(i));
  EXPECT_EQ(i, 12);
  EXPECT_FALSE(in.readInt(i)) << "'*' keeps the field";
  EXPECT_EQ(i, 12);
  bool b = false;
  wxString word = "before";
  // A word that is no boolean fails but is still used up: the next call already sees the '*' line.
  // The caller gets the rejected word to interpret itself.
  EXPECT_TRUE(in.readBool(b, &word));
  EXPECT_EQ(word, "yes");
  EXPECT_TRUE(in.readBool(b, &word));
  EXPECT_EQ(word, "") << "a '*' hands back the empty word";
  wxString text;
  EXPECT_FALSE(in.readLine(text));
  // Only the blanks before the '#' are trimmed; those inside the text stay.
  EXPECT_EQ(text, "a long name    with blanks");
  EXPECT_FALSE(in.readLine(text));
  // A '#' starts the label even with no blank before it, so "cut#here" gives "cut".
  EXPECT_EQ(text, "cut");
  double r = 0.0;
  EXPECT_FALSE(in.readReal(r));
  EXPECT_EQ(r, 1e30);
  EXPECT_FALSE(in.readInt(i));
  EXPECT_EQ(i, 7);
  EXPECT_FALSE(in.readReal(r)) << "the 400-character line was dropped whole";
  EXPECT_EQ(r, 8.5);
  ColorRGB colour;
  EXPECT_FALSE(in.readColor(colour));
  EXPECT_EQ(colour, ColorRGB(0.5, 0.25, 1.0));
  EXPECT_FALSE(in.readWord(word));
  EXPECT_EQ(word, "word");
  // A word where a number stands fails and stays for the next reader.
  EXPECT_TRUE(in.readReal(r));
  EXPECT_EQ(r, 8.5) << "the field keeps its value";
  EXPECT_FALSE(in.readWord(word));
  EXPECT_EQ(word, "abc");
  // The end of the file fails every reader, also after a failure.
  EXPECT_TRUE(in.readInt(i));
  EXPECT_TRUE(in.readLine(text));
  EXPECT_TRUE(in.readBool(b, &word));
  EXPECT_EQ(word, "");
}

TEST_F(JournalFilesTest, BooleanWordsAndUnsignedValues) {
  InputJournalFile& in = journalOf(
      "true\n1\nt\nTrue\nTRUE\nT\nfalse\n0\nf\nFalse\nFALSE\nF\ntRUE\n-5\n4294967295\n4294967296\n"
      "# only a comment before the end\n");
  for (int i = 0; i < 12; ++i) {
    // Starts from the opposite of the expected value, so a reader that reports success without
    // storing anything is caught.
    bool b = i >= 6;
    EXPECT_FALSE(in.readBool(b)) << i;
    EXPECT_EQ(b, i < 6) << i;
  }
  bool b = false;
  wxString word;
  EXPECT_TRUE(in.readBool(b, &word)) << "words are compared with their case";
  EXPECT_EQ(word, "tRUE");
  unsigned u = 3;
  // The "tRUE" line is already used up, so this meets "-5". The failure leaves it in place, and
  // the readWord below has to take it before 4294967295 can be read.
  EXPECT_TRUE(in.readUnsigned(u)) << "a negative value is no unsigned value";
  EXPECT_EQ(u, 3u);
  EXPECT_FALSE(in.readWord(word));
  EXPECT_FALSE(in.readUnsigned(u));
  EXPECT_EQ(u, 4294967295u);
  // 4294967296 is one more than a 32-bit unsigned can hold; it must fail, not wrap to 0.
  EXPECT_TRUE(in.readUnsigned(u));
  EXPECT_FALSE(in.readWord(word));
  EXPECT_TRUE(in.readUnsigned(u)) << "a journal cut after a comment fails";
}

TEST_F(JournalFilesTest, WriterAlignsLabelsAndRoundTripsReals) {
  JournalWriter journal(file("out.jnl").string());
  ASSERT_FALSE(journal.initiate());
  ASSERT_FALSE(journal.open());
  EXPECT_TRUE(journal.open()) << "a writer already open refuses to open";
  journal.writeBool("First", true);
  journal.beginSection("Domain");
  journal.beginSection("Origin");
  journal.writeReal("X (m)", 512345.67);
  journal.endSection();
  journal.writeInt("Count", 3);
  journal.writeReal("Undefined", 1e30);
  journal.writeReal("Third", 1.0 / 3.0);
  journal.writeString("A text with a value longer than the field", "a file name.txt");
  journal.writeColor("Colour", ColorRGB(1.0, 0.5, 0.125));
  journal.endSection();
  EXPECT_FALSE(journal.close());
  // Values fill a 15-character field, then come a blank and the '#'. "true" gets 11 blanks in
  // front, while the integer 3 is padded behind. The 18 characters of 0.3333333333333333 overflow
  // the field and push the label right instead of being cut. Colours keep two decimals, so 0.125
  // is written as 0.12 and does not survive a round trip.
  EXPECT_EQ(readFile(file("out.jnl")),
            "           true # First\n"
            "      512345.67 # Domain / Origin / X (m)\n"
            "3               # Domain / Count\n"
            "1e+30           # Domain / Undefined\n"
            "0.3333333333333333 # Domain / Third\n"
            "a file name.txt # Domain / A text with a value longer than the field\n"
            "1.00 0.50 0.12  # Domain / Colour\n");
  InputJournalFile in(file("out.jnl").string());
  ASSERT_FALSE(in.open());
  bool b = false;
  double x = 0.0, undefined = 0.0, third = 0.0;
  int count = 0;
  // The reads must follow the order of writing. The first failure ends the chain and leaves the
  // remaining values at zero.
  EXPECT_FALSE(in.readBool(b) || in.readReal(x) || in.readInt(count) || in.readReal(undefined) ||
               in.readReal(third));
  EXPECT_EQ(x, 512345.67);
  EXPECT_EQ(undefined, 1e30);
  EXPECT_EQ(third, 1.0 / 3.0);
}

TEST_F(JournalFilesTest, TextsThatWouldNotReadBackFailTheBlock) {
  const std::string journalPath = file("out.jnl").string();
  writeFile(journalPath, "12             # Simulation / Seed Value\n");
  // Each text would change on reading: an empty one leaves no value, a leading blank is skipped,
  // '*' means keep the field, '#' starts the label and a newline splits the line.
  for (const char* text : {"", " leading blank", "*star", "a#b", "two\nlines", "cr\r"}) {
    JournalWriter journal(journalPath);
    ASSERT_FALSE(journal.open());
    // This valid line must vanish too, because one bad text discards the whole block.
    journal.writeString("Good", "fine");
    journal.beginSection("Surface");
    journal.writeString("Surface File", text);
    journal.endSection();
    // The bad text is reported at close, with the section path and label in the error.
    EXPECT_TRUE(journal.close()) << '"' << text << '"';
    EXPECT_NE(journal.getError().find("Surface / Surface File"), std::string::npos)
        << journal.getError();
    EXPECT_EQ(readFile(journalPath), "12             # Simulation / Seed Value\n");
    EXPECT_FALSE(journal_test::fs::exists(journalPath + ".tmp"));
  }
}

TEST_F(JournalFilesTest, AFailedWriteLeavesThePreviousJournal) {
  const std::string journalPath = file("out.jnl").string();
  std::string previous;
  for (int i = 0; i < 20; ++i) previous += std::to_string(i) + "              # Line\n";
  writeFile(journalPath, previous);

  {  // The device fills up while the block is written.
    JournalWriter journal(journalPath);
    // The 50 lines take 24 bytes each, 1200 in all, far beyond the limit even without the earlier
    // content. The limit object ends with these braces, before the later blocks write.
    testing_support::FileSizeLimit limit(previous.size() + 40);
    ASSERT_FALSE(journal.open());
    for (int i = 0; i < 50; ++i) journal.writeInt("Value", i);
    EXPECT_TRUE(journal.close());
  }
  EXPECT_EQ(readFile(journalPath), previous);
  EXPECT_FALSE(journal_test::fs::exists(journalPath + ".tmp"));

  {  // No temporary file can be made beside the journal.
    // A directory occupying the temporary name keeps a file from being created there.
    journal_test::fs::create_directory(journalPath + ".tmp");
    JournalWriter journal(journalPath);
    EXPECT_TRUE(journal.initiate());
    EXPECT_TRUE(journal.open());
    journal.writeInt("Value", 1);
    // After a failed open, writes are dropped and close has nothing to report, so callers must
    // check open itself.
    EXPECT_FALSE(journal.close()) << "nothing was open";
    // The directory has to go, or the final append could not open either.
    journal_test::fs::remove(journalPath + ".tmp");
  }
  EXPECT_EQ(readFile(journalPath), previous);

  if (geteuid() != 0) {  // A folder made read-only (the superuser writes there all the same).
    journal_test::fs::permissions(
        _folder, journal_test::fs::perms::owner_read | journal_test::fs::perms::owner_exec);
    JournalWriter journal(journalPath);
    EXPECT_TRUE(journal.open());
    // Write access is restored before the final append, which needs it. The EXPECT above does not
    // end the test on failure, so this line is still reached.
    journal_test::fs::permissions(_folder, journal_test::fs::perms::owner_all);
    EXPECT_EQ(readFile(journalPath), previous);
  }

  // A complete block is appended to the earlier content.
  JournalWriter journal(journalPath);
  ASSERT_FALSE(journal.open());
  journal.writeBool("Define a new sequence", true);
  EXPECT_FALSE(journal.close());
  EXPECT_EQ(readFile(journalPath), previous + "           true # Define a new sequence\n");
  EXPECT_FALSE(journal_test::fs::exists(journalPath + ".tmp"));
}

}  // namespace
