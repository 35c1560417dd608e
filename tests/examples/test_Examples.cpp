// The examples a new user starts from, run through the built program as the README runs them:
// each on a few seeds, measured from its centerline statistics and its block (the figures that
// the README's account of the deposits quotes are printed), the README's command line of many
// realizations taken from the README itself, and the README's pictures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ExampleMeasures.h"
#include "kernel/grids/GridReal.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;
namespace em = example_measures;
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

// One example run on one seed with the centerline statistics on (which change no block).
struct ExampleCase {
  const char* example;
  const char* seed;
  double length;  // the block's extent along the flow and across it, m
  double width;
  bool ownSeed;
  int statsRows;  // iterations over the statistics interval
  // A survey of more seeds prints the figures and holds no seed to the thresholds.
  bool survey = false;
};

std::ostream& operator<<(std::ostream& os, const ExampleCase& c) {
  return os << c.example << "_" << c.seed;
}

class ExampleOnSeed : public testing::TestWithParam<ExampleCase> {};

std::string shares(const std::map<int, double>& values) {
  std::ostringstream os;
  os.setf(std::ios::fixed);
  os.precision(1);
  for (const auto& [key, value] : values) os << " " << key << ":" << value;
  return os.str();
}

TEST_P(ExampleOnSeed, KeepsTheRiverOnTheBlockAndStacksItsBelts) {
  const ExampleCase& c = GetParam();
  const std::string name = c.example;
  ScratchFolder folder;
  copyExample(name, folder.path());
  std::string batch = readFile(folder.file(name + ".txt"));
  const std::string::size_type seed = batch.find("\nSIM_SEED = ");
  ASSERT_NE(seed, std::string::npos);
  batch.replace(seed, batch.find('\n', seed + 1) - seed, std::string("\nSIM_SEED = ") + c.seed);
  const std::string::size_type global = batch.find("[GLOBAL]\n");
  ASSERT_NE(global, std::string::npos);
  batch.insert(global + 9, "STATS_CL = 1\n");
  writeFile(folder.file(name + ".txt"), batch);

  ScratchFolder capture;
  const ProgramResult result =
      runProgram({"-b", folder.file(name + ".txt")}, capture.path(), capture.path());
  // A survey takes a run whose block is whole although the inference from its extracted
  // well failed (status 10; 1 from a program that predates it).
  const bool inferenceFailed =
      (result.status == 10 || result.status == 1) &&
      result.err.find("Cannot calculate Nexus from extracted wells") != std::string::npos;
  if (!c.survey || !inferenceFailed) {
    ASSERT_EQ(result.status, 0) << result.out << result.err;
  }
  // A run clean of range warnings: the example's settings are consistent. Narrow margins let
  // a loop near the upstream or downstream line keep moving the channel's ends for a few
  // updates now and then, which the network reports and leaves for the next iteration.
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line);) {
    if (line.find("#  WARNING  #") == std::string::npos) continue;
    EXPECT_NE(line.find("Channel extremities still changing"), std::string::npos) << line;
  }

  const double inside =
      em::reachInsideShare(folder.file(name + "_centerline.csv"), c.length, c.width);
  ASSERT_GE(inside, 0.0) << "no centerline statistics";
  std::cout << name << " seed " << c.seed << ": " << 100.0 * inside
            << " % of the reach over the block (time mean)\n";
  if (!c.survey) {
    EXPECT_GE(inside, 0.8);
  }

  em::Block block;
  std::string error;
  ASSERT_TRUE(em::readBlock(folder.file(name + ".tgx"), block, error)) << error;
  // Two sand levels count apart when at least 1 m of other deposits lies between them.
  const int levelGap = static_cast<int>(std::lround(1.0 / block.dz));
  const em::BlockFigures f = em::measureBlock(block, levelGap);
  std::cout << "  deposits: " << f.thickness << " m per column, of which " << f.agedThickness
            << " m laid by the run\n";
  std::cout << "  facies (% of the deposits):" << shares(f.faciesShare) << "\n"
            << "  columns with sand at 2 or more levels: " << f.stackedColumns
            << " %, at 3 or more: " << f.threeLevelColumns
            << " %; fines between two levels: " << f.finesBetweenBelts << " m on average\n"
            << "  sand runs of 1 m or more: " << f.sandRuns << ", on lag: " << f.sandRunsOnLag
            << " %; lag nodes on sand: " << f.lagOnSand << " %\n"
            << "  lag by grain class (%):" << shares(f.lagGrain) << "\n"
            << "  point-bar runs of 1 m or more: " << f.barRuns
            << ", finer at the top: " << f.barsFiningUp << " %\n"
            << "  their base by grain class (%):" << shares(f.barBaseGrain) << "\n"
            << "  their top by grain class (%):" << shares(f.barTopGrain) << "\n"
            << "  point-bar columns with one layer of fines inside a bar: " << f.thinFinesInBars
            << " %\n";
  if (name == "stacked" && !c.survey) {
    EXPECT_GE(f.stackedColumns, 30.0);
  }
  // Every example lays graded point bars over a floodplain substrate.
  EXPECT_GT(f.barRuns, 0.0);
  EXPECT_GT(f.barsFiningUp, 50.0);

  if (!c.ownSeed) return;
  // Neck cutoffs: the statistics count those of the current course.
  std::istringstream stats(readFile(folder.file(name + ".csv")));
  std::string line;
  ASSERT_TRUE(std::getline(stats, line));
  const std::vector<std::string> header = fields(line, ';');
  std::size_t column = header.size();
  std::size_t aggradation = header.size();
  for (std::size_t k = 0; k < header.size(); ++k) {
    if (header[k] == "Obsv_Nb_cutoff") column = k;
    if (header[k] == "Obsv_Aggrad_rate") aggradation = k;
  }
  ASSERT_LT(column, header.size()) << line;
  ASSERT_LT(aggradation, header.size()) << line;
  std::string lastRate;
  double cutoffs = 0.0;
  int rows = 0;
  while (std::getline(stats, line)) {
    const std::vector<std::string> row = fields(line, ';');
    ASSERT_GT(row.size(), column) << line;
    ASSERT_GT(row.size(), aggradation) << line;
    cutoffs = std::max(cutoffs, std::stod(row[column]));
    lastRate = row[aggradation];
    ++rows;
  }
  EXPECT_EQ(rows, c.statsRows);
  std::cout << "  neck cutoffs of the last course: " << cutoffs
            << "; aggradation rate of the statistics at the end: " << lastRate
            << " m per iteration\n";
  EXPECT_GE(cutoffs, 1.0);
}

// Each example on its own seed and on two others.
INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleOnSeed,
    testing::Values(ExampleCase{"stacked", "7", 1500.0, 1200.0, true, 3500 / 50},
                    ExampleCase{"stacked", "8", 1500.0, 1200.0, false, 0},
                    ExampleCase{"stacked", "9", 1500.0, 1200.0, false, 0},
                    ExampleCase{"sample", "20261227", 1200.0, 1200.0, true, 1000 / 25},
                    ExampleCase{"sample", "2", 1200.0, 1200.0, false, 0},
                    ExampleCase{"sample", "3", 1200.0, 1200.0, false, 0}),
    [](const testing::TestParamInfo<ExampleCase>& param) {
      return std::string(param.param.example) + "_" + param.param.seed;
    });

// Seeds 1 to 10 of both examples, for the README's figures (about ten minutes on one core):
// test_Examples --gtest_also_run_disabled_tests --gtest_filter='DISABLED_Survey*'
std::vector<ExampleCase> surveyCases() {
  static const char* const seeds[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  std::vector<ExampleCase> cases;
  for (const char* seed : seeds) {
    cases.push_back(ExampleCase{"stacked", seed, 1500.0, 1200.0, false, 0, true});
    cases.push_back(ExampleCase{"sample", seed, 1200.0, 1200.0, false, 0, true});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(DISABLED_Survey, ExampleOnSeed, testing::ValuesIn(surveyCases()),
                         [](const testing::TestParamInfo<ExampleCase>& param) {
                           return std::string(param.param.example) + "_" + param.param.seed;
                         });

TEST(Examples, TheReadmeRunsSeveralSeedsOfTheSampleInParallelEachInItsOwnFolder) {
  const std::string block = readmeBlock("## Many realizations");
  ASSERT_FALSE(block.empty()) << "no sh block under the heading";
  // The README's first line sets the example, the program and the counts; the test keeps it
  // and then points them at this build, 3 seeds with 2 at once. It starts at seed 2: the
  // extracted well of seed 1 cuts too little sand for its Nexus inference, which then fails.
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
