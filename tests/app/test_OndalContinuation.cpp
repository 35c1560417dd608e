// The program on the small batch run whole, run in two batches through a snapshot, and run
// with more or fewer reports: the same seed and inputs give the same block every time.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using testing_support::dataPath;
using testing_support::ProgramResult;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::ScratchFolder;
using testing_support::writeFile;

namespace {

const char* const kInputs[] = {"small_emap.tgx", "small_well.onw"};

// The batch's first sequence ends here: both sequences run 60 iterations.
constexpr int kFirstSequenceEnd = 60;

ProgramResult runBatch(const std::string& folder, const std::string& text) {
  writeFile(folder + "/small.txt", text);
  for (const char* input : kInputs) {
    const std::string target = folder + "/" + input;
    if (!fs::exists(target)) fs::copy_file(dataPath(std::string("batch/") + input), target);
  }
  ScratchFolder capture;
  return runProgram({"-b", folder + "/small.txt"}, capture.path(), capture.path());
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::string::size_type at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The text without its line that starts with the key.
std::string withoutLine(const std::string& text, const std::string& key) {
  std::string out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) out += line + "\n";
  }
  return out;
}

// The statistics rows after the given iteration (the first field is the iteration).
std::vector<std::string> rowsAfter(const std::string& csv, int iteration) {
  std::vector<std::string> rows;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    if (std::stoi(line.substr(0, line.find(';'))) > iteration) rows.push_back(line);
  }
  return rows;
}

}  // namespace

TEST(OndalContinuation, ABatchSplitAtItsSequenceBoundaryGivesTheWholeRunsExports) {
  const std::string batch = readFile(dataPath("batch/small.txt"));
  const std::string::size_type second = batch.rfind("[NEW_SEQ]");
  ASSERT_NE(second, std::string::npos);
  const std::string global = batch.substr(0, batch.find("[NEW_SEQ]"));

  ScratchFolder whole;
  const ProgramResult all = runBatch(whole.path(), batch);
  ASSERT_EQ(all.status, 0) << all.out << all.err;

  // The first sequence leaves its snapshot "snap1"; a second batch loads it and runs the
  // second sequence alone.
  // The first half only saves the state: its global section asks for no extracted well,
  // whose inference the first sequence's block alone cannot give.
  ScratchFolder first;
  const ProgramResult one =
      runBatch(first.path(), withoutLine(batch.substr(0, second), "EXP_WELL ="));
  ASSERT_EQ(one.status, 0) << one.out << one.err;
  ScratchFolder rest;
  fs::copy(first.file("snap1"), rest.file("snap1"));
  const ProgramResult two =
      runBatch(rest.path(), global + "[NEW_SEQ]\nSNAP_LOAD_DIR = snap1\n" +
                                batch.substr(second + std::string("[NEW_SEQ]").size()));
  ASSERT_EQ(two.status, 0) << two.out << two.err;

  for (const char* file : {"small.tgx", "small_topo.tgx", "w_20_15.onw", "small.slice_z=-1.tgx"}) {
    const std::string expected = readFile(whole.file(file));
    ASSERT_FALSE(expected.empty()) << file;
    EXPECT_TRUE(readFile(rest.file(file)) == expected) << file;
  }
  const std::vector<std::string> rows =
      rowsAfter(readFile(whole.file("small.csv")), kFirstSequenceEnd);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rowsAfter(readFile(rest.file("small.csv")), kFirstSequenceEnd), rows);
}

TEST(OndalContinuation, ReportsAndTracesLeaveTheBlockAsItIs) {
  // The levels of the block export are fixed by the batch, so that a periodic export and the
  // final one cover the same levels.
  const std::string batch = readFile(dataPath("batch/small.txt"));
  struct Variant {
    const char* name;
    std::string text;
    const char* block;  // the last block export
  };
  const std::string statsEvery = "STATS_IT = 20";
  const Variant variants[] = {
      {"statistics every iteration", replaced(batch, statsEvery, "STATS_IT = 1"), "small.tgx"},
      {"statistics every 25", replaced(batch, statsEvery, "STATS_IT = 25"), "small.tgx"},
      {"statistics every 300", replaced(batch, statsEvery, "STATS_IT = 300"), "small.tgx"},
      {"trace level 4", replaced(batch, "[GLOBAL]", "[GLOBAL]\nTRACE_LEVEL = 4"), "small.tgx"},
      {"trace level 5", replaced(batch, "[GLOBAL]", "[GLOBAL]\nTRACE_LEVEL = 5"), "small.tgx"},
      {"periodic block export",
       replaced(replaced(batch, "TGX_DZ = 0.5", "TGX_DZ = 0.5\nTGX_IT = 40"), statsEvery,
                "STATS_IT = 1"),
       "small_000120.tgx"},
  };
  ScratchFolder reference;
  const ProgramResult base = runBatch(reference.path(), batch);
  ASSERT_EQ(base.status, 0) << base.out << base.err;
  const std::string block = readFile(reference.file("small.tgx"));
  const std::string topography = readFile(reference.file("small_topo.tgx"));
  ASSERT_FALSE(block.empty());
  for (const Variant& v : variants) {
    ScratchFolder folder;
    const ProgramResult r = runBatch(folder.path(), v.text);
    ASSERT_EQ(r.status, 0) << v.name << r.out << r.err;
    EXPECT_TRUE(readFile(folder.file(v.block)) == block) << v.name;
    EXPECT_TRUE(readFile(folder.file("small_topo.tgx")) == topography) << v.name;
  }
}

namespace {

// Three sequences of the small batch, the second one changing what `change` sets: the run
// whole, and the run split into two batches after the given sequence through its snapshot.
struct ThreeSequences {
  std::string global;
  std::string sequences[3];
};

ThreeSequences threeSequences(const std::string& change) {
  const std::string batch = readFile(dataPath("batch/small.txt"));
  const std::string::size_type first = batch.find("[NEW_SEQ]");
  const std::string::size_type second = batch.rfind("[NEW_SEQ]");
  ThreeSequences t;
  t.global = batch.substr(0, first);
  // The small batch's first sequence without its snapshot, which the split sets.
  t.sequences[0] = withoutLine(batch.substr(first, second - first), "SNAP_SAVE_DIR");
  t.sequences[1] = "[NEW_SEQ]\n" + change + "\nLAUNCH_IT = 40\n";
  t.sequences[2] = "[NEW_SEQ]\nLAUNCH_IT = 40\n";
  return t;
}

constexpr int kSequenceEnds[] = {60, 100, 140};

void expectSplitGivesTheWhole(const std::string& change, int after) {
  SCOPED_TRACE(change + ", split after sequence " + std::to_string(after + 1));
  const ThreeSequences t = threeSequences(change);
  ScratchFolder whole;
  const ProgramResult all =
      runBatch(whole.path(), t.global + t.sequences[0] + t.sequences[1] + t.sequences[2]);
  ASSERT_EQ(all.status, 0) << all.out << all.err;

  std::string head;
  for (int k = 0; k <= after; ++k) head += t.sequences[k];
  head += "SNAP_SAVE_DIR = snap\n";
  ScratchFolder first;
  const ProgramResult one = runBatch(first.path(), withoutLine(t.global, "EXP_WELL =") + head);
  ASSERT_EQ(one.status, 0) << one.out << one.err;
  ScratchFolder rest;
  fs::copy(first.file("snap"), rest.file("snap"));
  std::string tail = "[NEW_SEQ]\nSNAP_LOAD_DIR = snap\n";
  tail += t.sequences[after + 1].substr(std::string("[NEW_SEQ]\n").size());
  for (int k = after + 2; k < 3; ++k) tail += t.sequences[k];
  const ProgramResult two = runBatch(rest.path(), t.global + tail);
  ASSERT_EQ(two.status, 0) << two.out << two.err;

  for (const char* file : {"small.tgx", "small_topo.tgx", "w_20_15.onw"}) {
    const std::string expected = readFile(whole.file(file));
    ASSERT_FALSE(expected.empty()) << file;
    EXPECT_TRUE(readFile(rest.file(file)) == expected) << file;
  }
  const std::vector<std::string> rows =
      rowsAfter(readFile(whole.file("small.csv")), kSequenceEnds[after]);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rowsAfter(readFile(rest.file("small.csv")), kSequenceEnds[after]), rows);
}

}  // namespace

TEST(OndalContinuation, ASplitAfterAnySequenceGivesTheWholeRunWhateverTheSecondOneChanged) {
  // Each setting a sequence may change that the channel or the block keeps from the
  // sequence that built them.
  const char* const changes[] = {
      "CHNL_WIDTH = 25",
      "CHNL_WAVELENGTH = 400",
      "CHNL_MAX_DEPTH = 2.5",
      "CHNL_MARGIN = 8",
      "EROD_COEF = 8e-8",
      "DOMAIN_SLOPE = 0.002",
      "AG_TYPE = 2\nAG_OB_FREQ = 1\nAG_OB_PERIOD = 10\nAG_OB_CONST = 0.3",
      "AG_LV_WIDTH = 3",
      "AG_EP_FREQ = 1\nAG_EP_PERIOD = 15\nAG_EP_CONST = 0.2",
      "CHNL_FLW_DIR = 80",
      // Regional avulsions that scale the channel, and a fed mass balance.
      "AV_REG_FREQ = 1\nAV_REG_PERIOD = 25\nCHNL_SCALE_DIST = 1",
      "MASS_BAL_ACTIVE = 1\nMASS_BAL_COEF = 0.5\nSED_LOAD_MEAN = 0.02",
  };
  for (const char* change : changes) {
    for (int after = 0; after < 2; ++after) expectSplitGivesTheWhole(change, after);
  }
}
