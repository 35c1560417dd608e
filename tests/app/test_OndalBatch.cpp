// The program on whole batches, started as a user starts it: its exports read back with
// their readers, the same bytes run after run and build after build, and failing batches
// that leave the exports of an earlier run as they were.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/cores/Core.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/grids/GridReal.h"
#include "support/ProgramRun.h"
#include "support/Sha256.h"

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::ScratchFolder;
using testing_support::dataPath;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::sha256Hex;
using testing_support::writeFile;

namespace {

// The inputs of the small batch, copied beside it.
const char* const kInputs[] = {"small_emap.tgx", "small_well.onw"};

// Every file under folder by its path relative to it, with its bytes.
std::map<std::string, std::string> filesUnder(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = readFile(e.path().string());
  return files;
}

// The exports only: every file but the batch text and its inputs.
std::map<std::string, std::string> exportsUnder(const std::string& folder) {
  std::map<std::string, std::string> files = filesUnder(folder);
  files.erase("small.txt");
  for (const char* input : kInputs) files.erase(input);
  files.erase("truncated_topo.tgx");
  files.erase("blocked");
  return files;
}

void prepareSmallBatch(const std::string& folder, const std::string& batchText) {
  writeFile(folder + "/small.txt", batchText);
  for (const char* input : kInputs) fs::copy_file(dataPath(std::string("batch/") + input), folder + "/" + input);
}

ProgramResult runBatchIn(const std::string& folder, const std::string& batch = "small.txt") {
  ScratchFolder capture;
  // Started from elsewhere: the batch's paths are taken beside it.
  return runProgram({"-b", folder + "/" + batch}, capture.path(), capture.path());
}

std::string smallBatch() { return readFile(dataPath("batch/small.txt")); }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::string::size_type at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

std::size_t fieldCount(const std::string& line) {
  return static_cast<std::size_t>(std::count(line.begin(), line.end(), ';')) + 1;
}

// Runs the program on a batch with its standard error on a terminal (a pseudo-terminal that
// keeps the bytes as written) and its standard output in a file; answers what the terminal got.
std::string standardErrorOnTerminal(const std::string& batch, int& status) {
  int master = -1;
  int slave = -1;
  status = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "";
  ScratchFolder capture;
  const std::string outPath = capture.file("stdout.txt");
  std::string program = ONDAL_PROGRAM;
  std::string option = "-b";
  std::string file = batch;
  char* argv[] = {program.data(), option.data(), file.data(), nullptr};
  const pid_t child = fork();
  if (child == 0) {
    close(master);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || dup2(out, 1) < 0 || dup2(slave, 2) < 0) _exit(127);
    execv(argv[0], argv);
    _exit(127);
  }
  close(slave);
  std::string received;
  char buffer[4096];
  for (ssize_t n = 0; (n = read(master, buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<std::size_t>(n));
  close(master);
  int wstatus = 0;
  if (child > 0 && waitpid(child, &wstatus, 0) == child && WIFEXITED(wstatus))
    status = WEXITSTATUS(wstatus);
  return received;
}

}  // namespace

TEST(OndalBatch, SmallBatchEndsWellAndEveryExportReadsBack) {
  ScratchFolder folder;
  prepareSmallBatch(folder.path(), smallBatch());
  const ProgramResult result = runBatchIn(folder.path());
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  const std::string end = "    Info      : End of batch!\n";
  ASSERT_GE(result.out.size(), end.size());
  EXPECT_EQ(result.out.substr(result.out.size() - end.size()), end);
  EXPECT_EQ(result.err.find('\r'), std::string::npos);

  // The block: the three variables on 40 x 30 columns, (4 - (-4)) / 0.5 = 16 levels.
  GridReal block;
  ASSERT_TRUE(block.readGrid(folder.file("small.tgx"))) << block.getLastError();
  EXPECT_EQ(block.getNx(), 40);
  EXPECT_EQ(block.getNy(), 30);
  EXPECT_EQ(block.getNz(), 16);
  // The reader keeps the first variable; the header names the three, each node holds them.
  const std::string text = readFile(folder.file("small.tgx"));
  for (const char* header : {"TGX_NB_VARIABLES 3\n", "TGX_VARIABLE_1 Facies\n",
                             "TGX_VARIABLE_2 Grain Size\n", "TGX_VARIABLE_3 Age\n",
                             "TGX_LOCATION 0 0 -3.75\n", "TGX_LAGS 10 10 0.5\n"})
    EXPECT_NE(text.find(header), std::string::npos) << header;
  const std::vector<std::string> blockLines = lines(text);
  const auto values = std::find(blockLines.begin(), blockLines.end(), "TGX_VALUES ");
  ASSERT_NE(values, blockLines.end());
  EXPECT_EQ(blockLines.end() - values - 1, 40 * 30 * 16);
  for (auto line = values + 1; line != blockLines.end(); ++line) {
    std::istringstream fields(*line);
    std::string field;
    int count = 0;
    while (fields >> field) ++count;
    ASSERT_EQ(count, 3) << *line;
  }

  GridReal topography;
  ASSERT_TRUE(topography.readGrid(folder.file("small_topo.tgx"))) << topography.getLastError();
  EXPECT_EQ(topography.getNx(), 40);
  EXPECT_EQ(topography.getNy(), 30);
  EXPECT_FALSE(topography.is3D());
  double elevation = QX_UNDEF_REAL;
  ASSERT_TRUE(topography.getValue(20, 15, elevation));
  EXPECT_GT(elevation, -4.0);
  EXPECT_LT(elevation, 4.0);
  GridReal slice;
  ASSERT_TRUE(slice.readGrid(folder.file("small.slice_z=-1.tgx"))) << slice.getLastError();
  EXPECT_EQ(slice.getNx(), 40);
  EXPECT_EQ(slice.getNy(), 30);
  double facies = -1.0;
  ASSERT_TRUE(slice.getValue(20, 15, facies));
  EXPECT_GE(facies, 0.0);
  EXPECT_LE(facies, 255.0);

  Core well;
  ASSERT_TRUE(well.readWellFile(folder.file("w_20_15.onw"))) << well.getLastError();
  EXPECT_GT(well.getNbSamples(), 0);

  // The histogram by level: its four columns, then one row per class.
  const std::vector<std::string> histogram = lines(readFile(folder.file("small_histo.csv")));
  ASSERT_GT(histogram.size(), 1u);
  std::vector<std::string> columns;
  std::istringstream header(histogram.front());
  for (std::string column; std::getline(header, column, ',');) {
    column.erase(0, column.find_first_not_of(' '));
    column.erase(column.find_last_not_of(' ') + 1);
    columns.push_back(column);
  }
  EXPECT_EQ(columns, (std::vector<std::string>{"MIN", "MAX", "PB", "Sand"}));
  // The histogram of the input well beside it.
  EXPECT_TRUE(fs::is_regular_file(folder.file("small_inw_histo.csv")));

  // One statistics row every 20 iterations of the 120, each with the header's fields.
  const std::vector<std::string> statistics = lines(readFile(folder.file("small.csv")));
  ASSERT_FALSE(statistics.empty());
  EXPECT_EQ(statistics.front(), Tracer::statsHeader(false));
  EXPECT_EQ(statistics.size(), 1u + 120u / 20u);
  for (std::size_t k = 1; k < statistics.size(); ++k)
    EXPECT_EQ(fieldCount(statistics[k]), fieldCount(statistics.front())) << statistics[k];

  EXPECT_EQ(readFile(folder.file("small_cond.txt")).rfind("# Statistics on conditioning", 0), 0u);

  // The snapshot the first sequence left, with its dynamic state.
  EXPECT_TRUE(fs::is_directory(folder.file("snap1")));
  EXPECT_NE(readFile(folder.file("snap1/dyparams.txt")).find("NB_AVULSION"), std::string::npos);
}

TEST(OndalBatch, SameBatchGivesTheSameBytesAsTheGoldenDigests) {
  ScratchFolder first;
  ScratchFolder second;
  for (const ScratchFolder* folder : {&first, &second}) {
    prepareSmallBatch(folder->path(), smallBatch());
    const ProgramResult result = runBatchIn(folder->path());
    ASSERT_EQ(result.status, 0) << result.out << result.err;
  }
  const std::map<std::string, std::string> exports = exportsUnder(first.path());
  ASSERT_FALSE(exports.empty());
  EXPECT_TRUE(exports == exportsUnder(second.path()));

  // Release and sanitizer builds compare with the same digests ("<hex>  <file>", sorted);
  // scripts/update-batch-digests.sh writes them again after a change of the simulation.
  std::string digests;
  for (const auto& [name, bytes] : exports) digests += sha256Hex(bytes) + "  " + name + "\n";
  EXPECT_EQ(digests, readFile(dataPath("batch/small.sha256")));
}

TEST(OndalBatch, FailingBatchesLeaveTheEarlierExportsWhole) {
  ScratchFolder reference;
  prepareSmallBatch(reference.path(), smallBatch());
  ASSERT_EQ(runBatchIn(reference.path()).status, 0);
  const std::map<std::string, std::string> good = exportsUnder(reference.path());

  const std::string batch = smallBatch();
  const std::string sequence2 = "CHNL_WIDTH = 25\n";
  struct Case {
    std::string text;
    int status;
    std::string error;
  };
  const Case cases[] = {
      {replaced(batch, "WELL_FILE = small_well.onw", "WELL_FILE = missing.onw"), 1,
       "ondal: Error loading batch file! Cannot read well file missing.onw"},
      {replaced(batch, "TGX_DZ = 0.5", "TGX_DZ = 0"), 1,
       "ondal: Error loading batch file! Wrong TGX_DZ value (must be > 0.)"},
      {replaced(batch, "[GLOBAL]", "[GLOBAL"), 1,
       "ondal: Error loading batch file! Missing [GLOBAL] section"},
      {replaced(batch, "TGX_DZ = 0.5", "TGX_DZ = 0.5\nTGX_FILE = blocked/small.tgx"), 1,
       "ondal: Error loading batch file! TGX_FILE "},
      {replaced(batch, "EXP_WELL = 20; 15;", "EXP_WELL = 41; 15;"), 2,
       "ondal: Error launching batch! (status 2) Extract well indices [41;15] out of range [40;30]"},
      {replaced(batch, sequence2, "CHNL_WIDHT = 25\n"), 2,
       "ondal: Error launching batch! (status 2) Unknown parameter :CHNL_WIDHT"},
      {replaced(batch, sequence2, sequence2 + "NEW_TOPO = truncated_topo.tgx\n"), 2,
       "ondal: Error launching batch! (status 2) Cannot read topography from input file:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    ScratchFolder folder;
    fs::copy(reference.path(), folder.path(), fs::copy_options::recursive);
    writeFile(folder.file("small.txt"), c.text);
    // A file where the unwritable case wants a folder.
    writeFile(folder.file("blocked"), "a file, not a folder\n");
    fs::copy_file(dataPath("batch/truncated_topo.tgx"), folder.file("truncated_topo.tgx"));

    const ProgramResult result = runBatchIn(folder.path());
    EXPECT_EQ(result.status, c.status) << result.out;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    if (c.error.find("TGX_FILE") != std::string::npos) {
      EXPECT_NE(result.err.find("blocked/small.tgx is not writable"), std::string::npos);
    }
    EXPECT_EQ(lines(result.err).size(), 1u) << result.err;
    EXPECT_EQ(result.err.rfind("ondal: Error ", 0), 0u) << result.err;
    // Every export as it was, and no file more (no temporary file left).
    const std::map<std::string, std::string> after = exportsUnder(folder.path());
    EXPECT_EQ(after.size(), good.size());
    for (const auto& [name, bytes] : good) {
      const auto found = after.find(name);
      EXPECT_TRUE(found != after.end() && found->second == bytes) << name;
    }
    for (const auto& entry : after) EXPECT_EQ(good.count(entry.first), 1u) << entry.first;
  }
}

TEST(OndalBatch, SampleLeavesAPlainStandardErrorWhenItIsNoTerminal) {
  ScratchFolder folder;
  for (const fs::directory_entry& e : fs::directory_iterator(dataPath("../../examples/sample")))
    fs::copy_file(e.path(), fs::path(folder.path()) / e.path().filename());
  const ProgramResult result = runBatchIn(folder.path(), "sample.txt");
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(result.err.find('\r'), std::string::npos);
  // A plain line every ten seconds at most: a sample of well under a minute writes few.
  EXPECT_LE(lines(result.err).size(), 5u) << result.err;
  for (const char* file : {"sample.tgx", "sample.csv", "sample_histo.csv", "w_60_60.onw",
                           "sample_topography.tgx"})
    EXPECT_TRUE(fs::is_regular_file(folder.file(file))) << file;
}

TEST(OndalBatch, OnATerminalTheProgressIsOneLineRewrittenInPlaceAndClearedAtTheEnd) {
  ScratchFolder folder;
  prepareSmallBatch(folder.path(), smallBatch());
  int status = -1;
  const std::string shown = standardErrorOnTerminal(folder.file("small.txt"), status);
  ASSERT_EQ(status, 0);
  // No line end: each report overwrites the last, from the start of the line.
  EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
  ASSERT_EQ(shown.rfind("\rSequence #0: iteration 1 of 60 (1%), 0:00:00 elapsed", 0), 0u) << shown;
  // The last thing written is the clearing: blanks over the line, the cursor back at its start.
  const std::string::size_type last = shown.find_last_of('\r', shown.size() - 2);
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(shown.back(), '\r');
  EXPECT_EQ(shown.substr(last + 1, shown.size() - last - 2).find_first_not_of(' '), std::string::npos)
      << shown;
}
