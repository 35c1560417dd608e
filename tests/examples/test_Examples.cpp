// The examples a new user starts from, run through the built program as the README runs them:
// the stacked belts' block read back with the kernel's own grid reader, the README's command
// line of many realizations taken from the README itself, and the README's pictures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/grids/GridReal.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::ScratchFolder;
using testing_support::writeFile;

namespace {

std::string examplePath(const std::string& relative) {
  return std::string(ONDAL_SOURCE_DIR) + "/examples/" + relative;
}

void copyExample(const std::string& name, const std::string& folder) {
  for (const fs::directory_entry& e : fs::directory_iterator(examplePath(name)))
    fs::copy_file(e.path(), fs::path(folder) / e.path().filename());
}

// The channel belts' sand: channel lag, point bars and sand plugs.
bool isBeltSand(double facies) {
  return facies == 1.0 || facies == 2.0 || facies == 3.0;
}
bool isDeposit(double facies) {
  return facies >= 0.0 && facies <= 15.0;
}

// The sand bodies of one column from the bottom up: a new one starts where sand comes back
// over at least minGap levels of deposits that are not sand.
int sandLevels(const GridReal& block, int i, int j, int minGap) {
  int levels = 0;
  int gap = 0;
  bool inSand = false;
  for (int k = 0; k < block.getNz(); ++k) {
    double facies = -1.0;
    if (!block.getValue(i, j, k, facies)) return -1;
    if (isBeltSand(facies)) {
      if (!inSand && (levels == 0 || gap >= minGap)) ++levels;
      inSand = true;
      gap = 0;
    } else {
      if (isDeposit(facies)) ++gap;
      inSand = false;
    }
  }
  return levels;
}

std::vector<std::string> fields(const std::string& line, char separator) {
  std::vector<std::string> result;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, separator);) result.push_back(field);
  return result;
}

// The first fenced shell block after the README's heading.
std::string readmeBlock(const std::string& heading) {
  const std::string readme = readFile(std::string(ONDAL_SOURCE_DIR) + "/README.md");
  const std::string::size_type section = readme.find("\n" + heading + "\n");
  if (section == std::string::npos) return "";
  const std::string open = "\n```sh\n";
  const std::string::size_type start = readme.find(open, section);
  if (start == std::string::npos) return "";
  const std::string::size_type end = readme.find("\n```\n", start + open.size());
  if (end == std::string::npos) return "";
  return readme.substr(start + open.size(), end - start - open.size() + 1);
}

int runShell(const std::string& script, const std::string& workDir) {
  const std::string path = workDir + "/command.sh";
  writeFile(path, script);
  const std::string line = "cd '" + workDir + "' && bash command.sh > command.log 2>&1";
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Examples, StackedBeltsLeaveSandAtSeparateLevelsOfOneColumnAndCutOffNecks) {
  ScratchFolder folder;
  copyExample("stacked", folder.path());
  ScratchFolder capture;
  const ProgramResult result =
      runProgram({"-b", folder.file("stacked.txt")}, capture.path(), capture.path());
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  // A run clean of range warnings: the example's settings are consistent.
  EXPECT_EQ(result.out.find("#  WARNING  #"), std::string::npos) << result.out;

  GridReal block;
  ASSERT_TRUE(block.readGrid(folder.file("stacked.tgx"))) << block.getLastError();
  ASSERT_TRUE(block.is3D());
  // Levels of 0.25 m: two belts count apart when at least 1 m of fines lies between them.
  const int minGap = 4;
  int stackedColumns = 0;
  int most = 0;
  for (int i = 0; i < block.getNx(); ++i) {
    for (int j = 0; j < block.getNy(); ++j) {
      const int levels = sandLevels(block, i, j, minGap);
      ASSERT_GE(levels, 0) << i << " " << j;
      if (levels >= 2) ++stackedColumns;
      if (levels > most) most = levels;
    }
  }
  EXPECT_GE(most, 2);
  EXPECT_GT(stackedColumns, 0);

  // Neck cutoffs: the statistics count those of the current course.
  std::istringstream stats(readFile(folder.file("stacked.csv")));
  std::string line;
  ASSERT_TRUE(std::getline(stats, line));
  const std::vector<std::string> header = fields(line, ';');
  std::size_t column = header.size();
  for (std::size_t c = 0; c < header.size(); ++c)
    if (header[c] == "Obsv_Nb_cutoff") column = c;
  ASSERT_LT(column, header.size()) << line;
  double cutoffs = 0.0;
  int rows = 0;
  while (std::getline(stats, line)) {
    const std::vector<std::string> row = fields(line, ';');
    ASSERT_GT(row.size(), column) << line;
    cutoffs = std::max(cutoffs, std::stod(row[column]));
    ++rows;
  }
  EXPECT_EQ(rows, 3500 / 50);
  EXPECT_GE(cutoffs, 1.0);
}

TEST(Examples, TheReadmeRunsSeveralSeedsOfTheSampleInParallelEachInItsOwnFolder) {
  const std::string block = readmeBlock("## Many realizations");
  ASSERT_FALSE(block.empty()) << "no sh block under the heading";
  // The README's first line sets the example, the program and the counts; the test keeps it
  // and then points them at this build, 3 seeds with 2 at once. It starts at seed 2: the
  // river of seed 1 wanders off the sample's extracted well, whose inference then fails.
  const std::string::size_type firstEnd = block.find('\n');
  ASSERT_NE(firstEnd, std::string::npos);
  const std::string script = "set -e\n" + block.substr(0, firstEnd + 1) + "export EXAMPLE='" +
                             examplePath("sample") + "' ONDAL='" + ONDAL_PROGRAM +
                             "' FIRST=2 N=3 J=2\n" + block.substr(firstEnd + 1);
  ScratchFolder work;
  ASSERT_EQ(runShell(script, work.path()), 0) << readFile(work.file("command.log"));

  const std::string log = readFile(work.file("command.log"));
  std::vector<std::string> folders;
  for (const fs::directory_entry& e : fs::directory_iterator(work.file("runs")))
    folders.push_back(e.path().filename().string());
  std::sort(folders.begin(), folders.end());
  ASSERT_EQ(folders, (std::vector<std::string>{"seed_2", "seed_3", "seed_4"}));
  std::vector<std::string> blocks;
  for (const std::string& name : folders) {
    const std::string runFolder = work.file("runs/" + name);
    EXPECT_EQ(readFile(runFolder + "/status"), "0\n") << name << "\n"
                                                      << readFile(runFolder + "/ondal.log");
    // The statuses are listed, one line per realization.
    EXPECT_NE(log.find("runs/" + name + "/status:0"), std::string::npos) << log;
    for (const char* output : {"sample.tgx", "sample.csv", "sample_topography.tgx"})
      EXPECT_TRUE(fs::is_regular_file(runFolder + "/" + output)) << name << " " << output;
    // Each realization its own seed, and so its own block.
    const std::string batch = readFile(runFolder + "/sample.txt");
    EXPECT_NE(batch.find("\nSIM_SEED = " + name.substr(5) + "\n"), std::string::npos) << batch;
    blocks.push_back(readFile(runFolder + "/sample.tgx"));
  }
  EXPECT_NE(blocks[0], blocks[1]);
  EXPECT_NE(blocks[1], blocks[2]);
}

// Sixteen seeds of the sample through the README's command: some rivers wander off the
// extracted well, whose inference then fails; their block is whole all the same, and the
// status alone tells it (0 or 10 keep a complete block), so that no complete block is
// thrown away.
TEST(Examples, EverySeedOfTheReadmesCommandThatHoldsACompleteBlockSaysSoInItsStatus) {
  const std::string block = readmeBlock("## Many realizations");
  ASSERT_FALSE(block.empty()) << "no sh block under the heading";
  const std::string::size_type firstEnd = block.find('\n');
  ASSERT_NE(firstEnd, std::string::npos);
  const std::string script = "set -e\n" + block.substr(0, firstEnd + 1) + "export EXAMPLE='" +
                             examplePath("sample") + "' ONDAL='" + ONDAL_PROGRAM +
                             "' FIRST=1 N=16 J=4\n" + block.substr(firstEnd + 1);
  ScratchFolder work;
  ASSERT_EQ(runShell(script, work.path()), 0) << readFile(work.file("command.log"));
  for (int seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE(seed);
    const std::string runFolder = work.file("runs/seed_" + std::to_string(seed));
    const std::string status = readFile(runFolder + "/status");
    const std::string log = readFile(runFolder + "/ondal.log");
    ASSERT_TRUE(status == "0\n" || status == "10\n") << status << log;
    if (status == "10\n") {
      EXPECT_NE(log.find("ondal: Batch ended with results missing! (status 10) Cannot calculate "
                         "Nexus from extracted wells: "),
                std::string::npos)
          << log;
    }
    // Every export of the sample, the extracted well among them.
    for (const char* output :
         {"sample.tgx", "sample.csv", "sample_topography.tgx", "sample_histo.csv", "w_60_60.onw"})
      EXPECT_TRUE(fs::is_regular_file(runFolder + "/" + output)) << output;
    GridReal grid;
    EXPECT_TRUE(grid.readGrid(runFolder + "/sample.tgx")) << grid.getLastError();
    EXPECT_EQ(grid.getNx(), 121);
  }
}

TEST(Examples, EveryPictureOfTheReadmeIsAReadablePng) {
  const std::string readme = readFile(std::string(ONDAL_SOURCE_DIR) + "/README.md");
  int pictures = 0;
  for (std::string::size_type at = readme.find("](doc/"); at != std::string::npos;
       at = readme.find("](doc/", at + 1)) {
    const std::string::size_type end = readme.find(')', at);
    ASSERT_NE(end, std::string::npos);
    const std::string name = readme.substr(at + 2, end - at - 2);
    const std::string bytes = readFile(std::string(ONDAL_SOURCE_DIR) + "/" + name);
    // The signature, then the header chunk with a width and a height that are not zero.
    ASSERT_GE(bytes.size(), 24u) << name;
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << name;
    EXPECT_EQ(bytes.substr(12, 4), "IHDR") << name;
    const auto word = [&bytes](std::size_t i) {
      std::uint32_t value = 0;
      for (std::size_t k = i; k < i + 4; ++k)
        value = (value << 8) | static_cast<unsigned char>(bytes[k]);
      return value;
    };
    EXPECT_GT(word(16), 0u) << name;
    EXPECT_GT(word(20), 0u) << name;
    ++pictures;
  }
  EXPECT_GE(pictures, 2);
}
