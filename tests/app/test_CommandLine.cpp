/*
 * Checks the command line at two levels: first the parser and the usage text called directly, then
 * the ondal program started with real arguments, where the exit status and both output streams are
 * compared. The direct tests reach the parser through parse, the program tests go through run, and
 * both levels look for the same option descriptions. ONDAL_DESKTOP selects at build time which
 * test covers a start without a batch file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "support/ProgramRun.h"

using testing_support::dataPath;
using testing_support::ProgramResult;
using testing_support::runProgram;
using testing_support::ScratchFolder;

namespace {

// Takes args by value because the program name has to go in front, as in a real argv. The pointers
// in argv borrow the strings of args, so they are collected after the insertion, which may move
// those strings. No null entry closes argv: the count alone marks its end.
ondal::CommandLine parse(std::vector<std::string> args) {
  args.insert(args.begin(), "ondal");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ondal::parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Searched for as substrings, so the layout around them can change without breaking the tests, but
// a change of wording cannot.
const char* const kUsageTexts[] = {"Displays Help on the command line parameters",
                                   "Launch in Verbose mode", "No splash screen at startup",
                                   "Launch in Batch mode"};

// Each run gets a new folder, handed over for both folder arguments, so that successive cases do
// not share one.
ProgramResult run(const std::vector<std::string>& args) {
  ScratchFolder folder;
  return runProgram(args, folder.path(), folder.path());
}

}  // namespace

TEST(CommandLine, AcceptedForms) {
  struct Case {
    std::vector<std::string> args;
    bool help, verbose, noSplash, batch;
    // Empty in two situations that batch tells apart: no batch option at all, or one given an
    // empty value as in "--batch=".
    std::string file;
  };
  const Case cases[] = {
      {{}, false, false, false, false, ""},
      {{"-h"}, true, false, false, false, ""},
      {{"--help"}, true, false, false, false, ""},
      {{"-v", "--nosplash"}, false, true, true, false, ""},
      {{"--verbose", "-s"}, false, true, true, false, ""},
      {{"-b", "run.txt"}, false, false, false, true, "run.txt"},
      {{"--batch", "run.txt"}, false, false, false, true, "run.txt"},
      {{"--batch=dir/run.txt"}, false, false, false, true, "dir/run.txt"},
      {{"--batch="}, false, false, false, true, ""},
      {{"-b", ""}, false, false, false, true, ""},
      // The value is the next argument, whatever it looks like; the last option wins.
      {{"-b", "-v"}, false, false, false, true, "-v"},
      {{"-b", "a.txt", "-b", "b.txt"}, false, false, false, true, "b.txt"},
  };
  for (const Case& c : cases) {
    const ondal::CommandLine line = parse(c.args);
    // front() on an empty vector is undefined, hence the separate name for the case without
    // arguments.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.verbose, c.verbose);
    EXPECT_EQ(line.noSplash, c.noSplash);
    EXPECT_EQ(line.batch, c.batch);
    EXPECT_EQ(line.batchFile, c.file);
  }
}

// Short options cannot be joined: "-vs" is refused as a whole. A lone "-" or "--" counts as a
// parameter, not as an option. A missing value is reported under the spelling used, "-b" or
// "--batch", while "--verbose=1" is reported without its "=1".
TEST(CommandLine, RefusedForms) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-x"}, "Unknown option '-x'"},
      {{"--bogus"}, "Unknown option '--bogus'"},
      {{"-vs"}, "Unknown option '-vs'"},
      {{"--"}, "Unexpected parameter '--'"},
      {{"run.txt"}, "Unexpected parameter 'run.txt'"},
      {{"-"}, "Unexpected parameter '-'"},
      {{"-b"}, "Option '-b' requires a value"},
      {{"-v", "--batch"}, "Option '--batch' requires a value"},
      {{"--verbose=1"}, "Option '--verbose' takes no value"},
  };
  // Every case needs at least one argument, since front() labels the failure.
  for (const auto& [args, error] : cases) EXPECT_EQ(parse(args).error, error) << args.front();
}

TEST(CommandLine, UsageListsEveryOptionWithItsText) {
  const std::string usage = ondal::usageText("ondal");
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the usage begins with this line.
  EXPECT_EQ(usage.rfind("Usage: ondal [-h] [-v] [-s] [-b FILE]\n", 0), 0u) << usage;
  for (const char* text : kUsageTexts) EXPECT_NE(usage.find(text), std::string::npos) << text;
  EXPECT_NE(usage.find("-b, --batch=FILE"), std::string::npos);
}

// The program itself, started as a user starts it.
TEST(OndalProgram, HelpGoesToStandardOutputWithStatusZero) {
  for (const char* help : {"-h", "--help"}) {
    const ProgramResult result = run({help});
    EXPECT_EQ(result.status, 0) << help;
    for (const char* text : kUsageTexts)
      EXPECT_NE(result.out.find(text), std::string::npos) << text;
    EXPECT_EQ(result.err, "");
  }
}

TEST(OndalProgram, RefusedCommandLineGivesUsageOnStandardErrorAnd255) {
  // The parser's own messages, with the program name and a colon in front.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-x"}, "ondal: Unknown option '-x'"},
      {{"-b"}, "ondal: Option '-b' requires a value"},
      {{"-v", "extra"}, "ondal: Unexpected parameter 'extra'"},
  };
  for (const auto& [args, error] : cases) {
    const ProgramResult result = run(args);
    EXPECT_EQ(result.status, 255) << args.front();
    EXPECT_NE(result.err.find("Usage: ondal"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(error), std::string::npos) << result.err;
    // Nothing on standard output, not even the banner: the refusal comes before the start-up
    // prints it.
    EXPECT_EQ(result.out, "");
  }
}

#ifndef ONDAL_DESKTOP
TEST(OndalProgram, WithoutBatchTheBatchOnlyLineAnd255) {
  // The last two cases are valid for the parser, which sets batch with an empty file name, yet the
  // program treats them like a line without a batch file.
  const std::vector<std::string> cases[] = {{}, {"-s"}, {"-v"}, {"-b", ""}, {"--batch="}};
  for (const std::vector<std::string>& args : cases) {
    const ProgramResult result = run(args);
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.err.find("This build of Ondal runs batch files only: ondal -b FILE\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Usage: ondal"), std::string::npos);
    // The start-up went as far as the banner, after its empty line.
    EXPECT_EQ(result.out.rfind("\nOndal (", 0), 0u) << result.out;
  }
}
#else
// A build with the desktop program takes every line without a batch file to the toolkit,
// which needs a display: these tests run without one.
TEST(OndalProgram, WithoutBatchTheDesktopProgramNeedsADisplay) {
  // An assertion rather than an expectation: with a display set, the failures expected below would
  // no longer follow, so the test stops here.
  ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "the program tests run without a display";
  const std::vector<std::string> cases[] = {{}, {"-s"}, {"-v"}, {"-b", ""}, {"--batch="}};
  for (const std::vector<std::string>& args : cases) {
    const ProgramResult result = run(args);
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.err.find("DISPLAY"), std::string::npos) << result.err;
    // The message of the build without the desktop program must not appear in this one.
    EXPECT_EQ(result.err.find("runs batch files only"), std::string::npos) << result.err;
  }
}
#endif

TEST(OndalProgram, VerboseTracesTheLoadingOfTheBatch) {
  // This batch has a [GLOBAL] section but no [NEW_SEQ], so loading reads some lines and then
  // fails: enough to see the trace without running a simulation.
  const std::string batch = dataPath("batch/no_sequence.txt");
  const ProgramResult verbose = run({"-v", "-b", batch});
  EXPECT_NE(verbose.out.find("    Debug     : Reading line: [GLOBAL]\n"), std::string::npos)
      << verbose.out;
  const ProgramResult quiet = run({"-b", batch});
  EXPECT_EQ(quiet.out.find("Reading line: "), std::string::npos) << quiet.out;
  // The verbose option changes the trace only. A batch that fails to load ends with 1, unlike the
  // 255 of a refused command line.
  for (const ProgramResult& result : {verbose, quiet}) {
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("##  ERROR  ## : Missing [NEW_SEQ] section\n"), std::string::npos);
    EXPECT_NE(result.out.find("##  ERROR  ## : Error loading batch file!\n"), std::string::npos);
    // Standard output gives the cause first and the closing message after it, on two lines.
    // Standard error joins them on a single line in the reverse order.
    EXPECT_EQ(result.err, "ondal: Error loading batch file! Missing [NEW_SEQ] section\n");
  }
}
