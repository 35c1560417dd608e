// The program on whole batches, started as a user starts it: its exports read back with
// their readers, the same bytes run after run and build after build, and failing batches
// that leave the exports of an earlier run as they were.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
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
using testing_support::dataPath;
using testing_support::ProgramResult;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::ScratchFolder;
using testing_support::sha256Hex;
using testing_support::writeFile;

namespace {

std::vector<std::string> lines(const std::string& text);

// The inputs of the small batch, copied beside it.
const char* const kInputs[] = {"small_emap.tgx", "small_well.onw"};

// Every file under folder by its path relative to it, with its bytes.
std::map<std::string, std::string> filesUnder(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file())
      files[fs::relative(e.path(), folder).string()] = readFile(e.path().string());
  return files;
}

// The exports only: every file but the batch text and its inputs (the fixtures of a case
// are named "in_..." or lie in such a folder).
std::map<std::string, std::string> exportsUnder(const std::string& folder) {
  std::map<std::string, std::string> files = filesUnder(folder);
  files.erase("small.txt");
  for (const char* input : kInputs) files.erase(input);
  files.erase("truncated_topo.tgx");
  files.erase("blocked");
  for (auto it = files.begin(); it != files.end();) {
    bool fixture = false;
    for (const fs::path& part : fs::path(it->first))
      fixture = fixture || part.string().rfind("in_", 0) == 0;
    it = fixture ? files.erase(it) : std::next(it);
  }
  return files;
}

// The snapshot the small batch leaves, copied for a case to change.
void copySnapshot(const std::string& folder, const std::string& to) {
  fs::copy(folder + "/snap1", folder + "/" + to, fs::copy_options::recursive);
}

// The snapshot as a save of the layout before manifests left it: the checks that follow the
// manifest's are what refuses its damage.
void copyEarlierSnapshot(const std::string& folder, const std::string& to) {
  copySnapshot(folder, to);
  fs::remove(folder + "/" + to + "/manifest.txt");
}

// A saved network state with the abscissa of its channel's last point set to x.
void moveLastChannelPoint(const std::string& file, double x) {
  std::vector<std::string> rows = lines(readFile(file));
  std::size_t heading = 0;
  while (heading < rows.size() && rows[heading].rfind("channel ", 0) != 0) ++heading;
  ASSERT_LT(heading, rows.size()) << file;
  // The heading, the channel's values, then one line a point.
  const std::size_t last = heading + 1 + std::stoul(rows[heading].substr(8));
  ASSERT_LT(last, rows.size()) << file;
  std::ostringstream moved;
  moved << x << rows[last].substr(rows[last].find(' '));
  rows[last] = moved.str();
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  writeFile(file, text);
}

// A points-set file with its last point moved to x.
void moveLastPoint(const std::string& file, double x) {
  std::vector<std::string> rows = lines(readFile(file));
  std::istringstream last(rows.back());
  double ignored = 0.0;
  double y = 0.0;
  double z = 0.0;
  last >> ignored >> y >> z;
  std::ostringstream moved;
  moved << x << " " << y << " " << z;
  rows.back() = moved.str();
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  writeFile(file, text);
}

// A keyword line of a saved "dyparams.txt" given another value.
void setDynamicValue(const std::string& file, const std::string& key, const std::string& value) {
  std::string text;
  for (const std::string& row : lines(readFile(file)))
    text += (row.rfind(key + "=", 0) == 0 ? key + "=" + value : row) + "\n";
  writeFile(file, text);
}

void prepareSmallBatch(const std::string& folder, const std::string& batchText) {
  writeFile(folder + "/small.txt", batchText);
  for (const char* input : kInputs)
    fs::copy_file(dataPath(std::string("batch/") + input), folder + "/" + input);
}

ProgramResult runBatchIn(const std::string& folder, const std::string& batch = "small.txt") {
  ScratchFolder capture;
  // Started from elsewhere: the batch's paths are taken beside it.
  return runProgram({"-b", folder + "/" + batch}, capture.path(), capture.path());
}

std::string smallBatch() {
  return readFile(dataPath("batch/small.txt"));
}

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
  for (const char* header :
       {"TGX_NB_VARIABLES 3\n", "TGX_VARIABLE_1 Facies\n", "TGX_VARIABLE_2 Grain Size\n",
        "TGX_VARIABLE_3 Age\n", "TGX_LOCATION 0 0 -3.75\n", "TGX_LAGS 10 10 0.5\n"})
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
    // What the case puts in the folder besides the batch.
    std::function<void(const std::string& folder)> prepare = nullptr;
  };
  const std::string sequence1 = "LAUNCH_IT = 60\nSNAP_SAVE_DIR = snap1\n";
  const std::string snapshotBatch =
      "[GLOBAL]\nSTATS_IT = 20\n[NEW_SEQ]\nSNAP_LOAD_DIR = in_snap\n"
      "LAUNCH_IT = 10\n";
  const Case cases[] = {
      // Mistakes of the batch text: refused before anything runs, at their line.
      {replaced(batch, "DOMAIN_NX = 40", "DOMAIN_NX = abc"), 1,
       "ondal: Error loading batch file! Bad formated value for DOMAIN_NX: abc (line 21 of "},
      {replaced(batch, "DOMAIN_NX = 40", "DOMAIN_NX = 120abc"), 1,
       "ondal: Error loading batch file! Bad formated value for DOMAIN_NX: 120abc (line 21 of "},
      {replaced(batch, "EMAP_FILE = small_emap.tgx", "EMAP_FLE = small_emap.tgx"), 1,
       "ondal: Error loading batch file! Unknown parameter :EMAP_FLE (line 26 of "},
      {replaced(batch, "TGX_DZ = 0.5", "TGX_DZ = 0.5\nTGX_FACIE = 1"), 1,
       "ondal: Error loading batch file! Unknown keyword for global section: TGX_FACIE "
       "(line 11 of "},
      {replaced(batch, "EXP_WELL = 20; 15; -4; 4", "EXP_WELL = 20; 15; -4"), 1,
       "ondal: Error loading batch file! Bad formated line for EXP_WELL (ix; iy; bottom; top): "
       "EXP_WELL = 20; "
       "15; -4 (line 15 of "},
      {replaced(batch, "DOMAIN_NY = 30", "DOMAIN_NY = 30\nDOMAIN_NX = 50"), 1,
       "ondal: Error loading batch file! DOMAIN_NX given twice in sequence #0, first at line 21 "
       "(line 23 of "},
      {replaced(batch, "TOPO_FILE = small_topo.tgx",
                "TOPO_FILE = small_topo.tgx\nTOPO_FILE = b.tgx"),
       1, "ondal: Error loading batch file! TOPO_FILE given twice in the global section"},
      {"", 1, "ondal: Error loading batch file! Missing [GLOBAL] section: the batch file "},
      {replaced(batch, "[NEW_SEQ]", "[GLOBAL]\n[NEW_SEQ]"), 1,
       "ondal: Error loading batch file! [GLOBAL] section given twice (line 20 of "},
      {replaced(batch, sequence1, "LAUNCH_IT = abc\nSNAP_SAVE_DIR = snap1\n"), 1,
       "ondal: Error loading batch file! Bad formated value for LAUNCH_IT: abc"},
      {batch + "[NEW_SEQ]\n", 1, "ondal: Error loading batch file! Sequence #2 holds no keyword"},
      // The folder refuses the temporary file the block export writes beside its file.
      {batch, 1, "/small.tgx is not writable",
       [](const std::string& folder) {
         fs::create_directory(folder + "/small.tgx.tmp");
         writeFile(folder + "/small.tgx.tmp/in_keep", "x\n");
       }},
      // Geometry out of bounds, from a centerline file and from a saved folder.
      {replaced(batch, sequence1, sequence1 + "NEW_CL_FILE = in_cl.txt\n"), 1,
       "ondal: Error loading batch file! Centerline point #97 {1e+07, ",
       [](const std::string& folder) {
         fs::copy_file(folder + "/snap1/centerline.txt", folder + "/in_cl.txt");
         moveLastPoint(folder + "/in_cl.txt", 1e7);
       }},
      // A folder of the earlier layout rebuilds its channel from the centerline.
      {snapshotBatch, 2, "/in_snap/centerline.txt: Centerline point #97 {1e+06, ",
       [](const std::string& folder) {
         copyEarlierSnapshot(folder, "in_snap");
         fs::remove(folder + "/in_snap/network.txt");
         moveLastPoint(folder + "/in_snap/centerline.txt", 1e6);
       }},
      {snapshotBatch, 2, "/in_snap/network.txt: Channel point #97 {1e+06, ",
       [](const std::string& folder) {
         copyEarlierSnapshot(folder, "in_snap");
         moveLastChannelPoint(folder + "/in_snap/network.txt", 1e6);
       }},
      // A saved folder whose block is younger than its iteration.
      {snapshotBatch, 2,
       "/in_snap/simu.dat holds deposits of iteration 60, after the iteration 10 of ",
       [](const std::string& folder) {
         copyEarlierSnapshot(folder, "in_snap");
         setDynamicValue(folder + "/in_snap/dyparams.txt", "AGE", "10");
       }},
      {snapshotBatch, 2, "/in_snap/dyparams.txt disagree: LAST_OB = 99 after AGE = 60",
       [](const std::string& folder) {
         copyEarlierSnapshot(folder, "in_snap");
         setDynamicValue(folder + "/in_snap/dyparams.txt", "LAST_OB", "99");
       }},
      {replaced(batch, "WELL_FILE = small_well.onw", "WELL_FILE = missing.onw"), 1,
       "ondal: Error loading batch file! Cannot read well file missing.onw"},
      {replaced(batch, "TGX_DZ = 0.5", "TGX_DZ = 0"), 1,
       "ondal: Error loading batch file! Wrong TGX_DZ value (must be > 0.)"},
      {replaced(batch, "[GLOBAL]", "[GLOBAL"), 1,
       "ondal: Error loading batch file! Missing [GLOBAL] section"},
      {replaced(batch, "TGX_DZ = 0.5", "TGX_DZ = 0.5\nTGX_FILE = blocked/small.tgx"), 1,
       "ondal: Error loading batch file! TGX_FILE "},
      {replaced(batch, "EXP_WELL = 20; 15;", "EXP_WELL = 41; 15;"), 2,
       "ondal: Error launching batch! (status 2) Extract well indices [41;15] out of range "
       "[40;30]"},
      {replaced(batch, sequence2, "CHNL_WIDHT = 25\n"), 1,
       "ondal: Error loading batch file! Unknown parameter :CHNL_WIDHT"},
      {replaced(batch, sequence2, sequence2 + "NEW_TOPO = truncated_topo.tgx\n"), 1,
       "ondal: Error loading batch file! Cannot read topography from input file: "},
      // A key or a value left empty would keep the default or drop the input it named.
      {replaced(batch, "TGX_DZ = 0.5", "TGX_DZ ="), 1,
       "ondal: Error loading batch file! Bad formated line (a keyword, '=' and a value are "
       "needed): TGX_DZ = (line 10 of "},
      {replaced(batch, "EMAP_FILE = small_emap.tgx", "EMAP_FILE ="), 1,
       "ondal: Error loading batch file! Bad formated line (a keyword, '=' and a value are "
       "needed): EMAP_FILE = (line 26 of "},
      // A mistyped first sequence header, at its line.
      {replaced(batch, "[NEW_SEQ]", "[NEW_SQE]"), 1,
       "ondal: Error loading batch file! Unknown section: [NEW_SQE] (line 20 of "},
      // A line of a sequence without '=', named as such at its line.
      {replaced(batch, sequence2, "CHNL_WIDTH 25\n"), 1,
       "ondal: Error loading batch file! Line without '=' (a keyword, '=' and a value are needed): "
       "CHNL_WIDTH 25 (line 31 of "},
      // An export over the batch file or over an input of a sequence.
      {replaced(batch, "TGX_DZ = 0.5", "TGX_DZ = 0.5\nTGX_FILE = small.txt"), 1,
       "/small.txt is an input of the batch (line 11 of "},
      {replaced(batch, "TOPO_FILE = small_topo.tgx", "TOPO_FILE = small_emap.tgx"), 1,
       "/small_emap.tgx is an input of the batch (line 13 of "},
      // Two exports into one file, named at the line of the later.
      {replaced(batch, "TOPO_FILE = small_topo.tgx", "TOPO_FILE = small_cond.txt"), 1,
       "/small_cond.txt (line 18 of "},
      // An upside-down block export, refused before the run rather than after it.
      {replaced(batch, "TGX_ZBOT = -4", "TGX_ZBOT = 5"), 1,
       "ondal: Error loading batch file! Maximum elevation must be greater than minimum "
       "elevation (TGX_ZBOT = 5, TGX_ZTOP = 4)"},
      // Wells: the same file twice, and a file of neither well format, with its reason.
      {replaced(batch, "WELL_FILE = small_well.onw",
                "WELL_FILE = small_well.onw\nWELL_FILE = small_well.onw"),
       1, "ondal: Error loading batch file! Well small_well already added"},
      {replaced(batch, "WELL_FILE = small_well.onw", "WELL_FILE = in_empty.onw"), 2,
       "Error loading well: in_empty Invalid or unknown well file: ",
       [](const std::string& folder) { writeFile(folder + "/in_empty.onw", ""); }},
      // A well that reads but that the simulator refuses: its reason with it.
      {replaced(batch, "WELL_FILE = small_well.onw", "WELL_FILE = in_far.onw"), 2,
       "Error loading well: in_far Unable to load well in_far: Well in_far head at [5000 155 2]m "
       "is not inside the grid!",
       [](const std::string& folder) {
         writeFile(folder + "/in_far.onw",
                   replaced(readFile(folder + "/small_well.onw"), "X_WELL=205", "X_WELL=5000"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    ScratchFolder folder;
    fs::copy(reference.path(), folder.path(), fs::copy_options::recursive);
    writeFile(folder.file("small.txt"), c.text);
    // A file where the unwritable case wants a folder.
    writeFile(folder.file("blocked"), "a file, not a folder\n");
    fs::copy_file(dataPath("batch/truncated_topo.tgx"), folder.file("truncated_topo.tgx"));
    if (c.prepare) c.prepare(folder.path());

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

// A batch that fails in its run ends with a non-zero status and says on standard error what
// failed, naming the output an earlier run may have left in its place.
TEST(OndalBatch, ARunThatWentWrongNeverEndsWithStatusZero) {
  const std::string batch = smallBatch();
  struct Case {
    std::string text;
    int status;
    std::vector<std::string> words;
    std::string prepared;  // a folder made before the run, in an export's place
    std::function<void(const std::string& folder)> prepare = nullptr;
  };
  const Case cases[] = {
      // The periodic block of iteration 20 cannot be written: the batch stops there.
      {replaced(batch, "TGX_DZ = 0.5", "TGX_DZ = 0.5\nTGX_IT = 20"),
       1,
       {"ondal: Error launching batch! (status 1) Cannot save the simulation in TGX file"},
       "small_000020.tgx"},
      // A saved folder that does not load once its sequence starts: the status of the step
      // that refused it, after the first sequence ran.
      {replaced(batch, "CHNL_WIDTH = 25\n", "CHNL_WIDTH = 25\nSNAP_LOAD_DIR = in_snap\n"),
       2,
       {"ondal: Error launching batch! (status 2) Error loading snapshot ", "/in_snap"},
       "",
       [](const std::string& folder) {
         fs::create_directories(folder + "/in_snap");
         writeFile(folder + "/in_snap/params.txt", "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.front());
    ScratchFolder folder;
    prepareSmallBatch(folder.path(), c.text);
    // An earlier run's histogram, which this run must not pass off as its own.
    writeFile(folder.file("small_outw_histo.csv"), "an earlier run\n");
    if (!c.prepared.empty()) fs::create_directories(folder.file(c.prepared + "/x"));
    if (c.prepare) c.prepare(folder.path());
    const ProgramResult result = runBatchIn(folder.path());
    EXPECT_EQ(result.status, c.status) << result.out;
    for (const std::string& word : c.words)
      EXPECT_NE(result.err.find(word), std::string::npos) << result.err;
    EXPECT_EQ(lines(result.err).size(), 1u) << result.err;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder.path()))
      EXPECT_NE(e.path().extension(), ".tmp") << e.path();
  }
}

// A derived result that cannot be made (no sand in the extracted well: nothing to infer the
// targets from) is named, and every other export is written: the block is whole, and the
// status says so apart from a failure.
TEST(OndalBatch, AWellWithoutSandWritesEveryOtherExportAndEndsWithItsOwnStatus) {
  ScratchFolder folder;
  prepareSmallBatch(folder.path(),
                    replaced(smallBatch(), "EXP_WELL = 20; 15;", "EXP_WELL = 1; 1;"));
  // An earlier run's histogram, which this run must not pass off as its own.
  writeFile(folder.file("small_outw_histo.csv"), "an earlier run\n");
  const ProgramResult result = runBatchIn(folder.path());
  EXPECT_EQ(result.status, 10) << result.out;
  EXPECT_EQ(lines(result.err),
            std::vector<std::string>{
                "ondal: Batch ended with results missing! (status 10) Cannot calculate Nexus from "
                "extracted wells: Cannot calculate slope and intercept of avoidance function "
                "(DIV_0) (" +
                folder.file("small_outw_histo.csv") + " not written)"});
  for (const char* file :
       {"small.tgx", "small_topo.tgx", "small.slice_z=-1.tgx", "small_histo.csv",
        "small_inw_histo.csv", "small.csv", "w_1_1.onw", "small_cond.txt", "snap1/dyparams.txt"})
    EXPECT_TRUE(fs::is_regular_file(folder.file(file))) << file;
  EXPECT_EQ(readFile(folder.file("small_cond.txt")).rfind("# Statistics on conditioning", 0), 0u);
  EXPECT_EQ(readFile(folder.file("small_outw_histo.csv")), "an earlier run\n");
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder.path()))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

// Stopped by its scheduler or by the user, a batch ends at the end of an iteration: no
// temporary file is left beside the exports of the earlier run, which stay as they were.
TEST(OndalBatch, ATerminatedBatchStopsWithoutLeavingItsTemporaryFiles) {
  ScratchFolder folder;
  prepareSmallBatch(folder.path(), smallBatch());
  ASSERT_EQ(runBatchIn(folder.path()).status, 0);
  const std::map<std::string, std::string> earlier = exportsUnder(folder.path());
  // Long enough to be caught running.
  writeFile(folder.file("small.txt"), replaced(smallBatch(), "CHNL_WIDTH = 25\nLAUNCH_IT = 60",
                                               "CHNL_WIDTH = 25\nLAUNCH_IT = 1000000"));

  ScratchFolder capture;
  const std::string errPath = capture.file("stderr.txt");
  std::string program = ONDAL_PROGRAM;
  std::string option = "-b";
  std::string file = folder.file("small.txt");
  char* argv[] = {program.data(), option.data(), file.data(), nullptr};
  const pid_t child = fork();
  if (child == 0) {
    const int out = open("/dev/null", O_WRONLY);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    execv(argv[0], argv);
    _exit(127);
  }
  ASSERT_GT(child, 0);
  // The statistics go to their temporary file while the sequences run.
  const std::string running = folder.file("small.csv.tmp");
  for (int k = 0; k < 3000 && !fs::exists(running); ++k) usleep(10000);
  EXPECT_TRUE(fs::exists(running));
  kill(child, SIGTERM);
  int wstatus = 0;
  ASSERT_EQ(waitpid(child, &wstatus, 0), child);
  ASSERT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
  EXPECT_EQ(WEXITSTATUS(wstatus), 9);
  EXPECT_EQ(readFile(errPath), "ondal: Error launching batch! (status 9) Batch stopped by signal " +
                                   std::to_string(SIGTERM) + "\n");
  EXPECT_TRUE(exportsUnder(folder.path()) == earlier);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder.path()))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

namespace {

// True once an entry whose name starts with '.' was created where the notifications watch.
bool hiddenEntryCreated(int watch) {
  alignas(inotify_event) char buffer[4096];
  const ssize_t n = read(watch, buffer, sizeof buffer);
  for (ssize_t at = 0; at < n;) {
    const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
    if (e->len > 0 && e->name[0] == '.') return true;
    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
  }
  return false;
}

}  // namespace

// A termination that comes while a file is being written lets that write end whole and
// starts no other: each output is then this run's whole file or the earlier run's untouched.
TEST(OndalBatch, ATerminationDuringAWriteLetsItEndAndStartsNoOther) {
  ScratchFolder earlier;
  prepareSmallBatch(earlier.path(), smallBatch());
  ASSERT_EQ(runBatchIn(earlier.path()).status, 0);
  // Another seed, so that this run's files differ from the earlier run's; a fine block, whose
  // export lasts long enough to be caught.
  const std::string batch = replaced(replaced(smallBatch(), "SIM_SEED = 4242", "SIM_SEED = 77"),
                                     "TGX_DZ = 0.5", "TGX_DZ = 0.002");
  ScratchFolder whole;
  prepareSmallBatch(whole.path(), batch);
  ASSERT_EQ(runBatchIn(whole.path()).status, 0);
  const std::map<std::string, std::string> before = exportsUnder(earlier.path());
  const std::map<std::string, std::string> after = exportsUnder(whole.path());

  struct Case {
    std::string what;
    // True once the write to interrupt has begun.
    std::function<bool(const std::string& folder)> writing;
    // The outputs this run wrote whole before it stopped; every other one is the earlier's.
    std::function<bool(const std::string& name)> written;
    // The write begins with a hidden stage in this sub-folder, which the kernel's notifications
    // watch (empty: none).
    std::string stageIn;
  };
  const Case cases[] = {
      {"the block export",
       // Not the empty file with which the load tests that the folder takes it.
       [](const std::string& folder) {
         std::error_code ec;
         return fs::file_size(folder + "/small.tgx.tmp", ec) > 0 && !ec;
       },
       // The snapshot of the first sequence, and the statistics put in place when the last
       // sequence ended.
       [](const std::string& name) {
         return name == "small.tgx" || name == "small.csv" || name.rfind("snap1/", 0) == 0;
       },
       ""},
      {"the snapshot save",
       [](const std::string& folder) {
         std::error_code ec;
         for (const fs::directory_entry& e : fs::directory_iterator(folder + "/snap1", ec))
           if (e.path().filename().string().front() == '.') return true;
         return false;
       },
       [](const std::string& name) { return name.rfind("snap1/", 0) == 0; }, "snap1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    fs::copy(earlier.path(), folder.path(), fs::copy_options::recursive);
    writeFile(folder.file("small.txt"), batch);
    std::string program = ONDAL_PROGRAM;
    std::string option = "-b";
    std::string file = folder.file("small.txt");
    char* argv[] = {program.data(), option.data(), file.data(), nullptr};
    ScratchFolder capture;
    const std::string errPath = capture.file("stderr.txt");
    // A stage lives for milliseconds: on a loaded machine the polling below may never see it,
    // the notification of its creation is kept until it is read.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    if (!c.stageIn.empty()) {
      ASSERT_GE(inotify_add_watch(watch, folder.file(c.stageIn).c_str(), IN_CREATE), 0);
    }
    const pid_t child = fork();
    if (child == 0) {
      const int out = open("/dev/null", O_WRONLY);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
      execv(argv[0], argv);
      _exit(127);
    }
    ASSERT_GT(child, 0);
    // Watched closely: a snapshot of this block is written in milliseconds.
    bool caught = false;
    for (int k = 0; k < 20000000 && !caught; ++k) {
      caught = c.writing(folder.path()) || hiddenEntryCreated(watch);
      if (!caught && waitpid(child, nullptr, WNOHANG) == child) break;
    }
    close(watch);
    ASSERT_TRUE(caught) << "the write was not seen";
    kill(child, SIGTERM);
    int wstatus = 0;
    ASSERT_EQ(waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
    EXPECT_EQ(WEXITSTATUS(wstatus), 9);
    EXPECT_EQ(readFile(errPath),
              "ondal: Error launching batch! (status 9) Batch stopped by signal " +
                  std::to_string(SIGTERM) + "\n");
    const std::map<std::string, std::string> now = exportsUnder(folder.path());
    EXPECT_EQ(now.size(), before.size());
    for (const auto& [name, bytes] : now) {
      const std::map<std::string, std::string>& expected = c.written(name) ? after : before;
      const auto found = expected.find(name);
      EXPECT_TRUE(found != expected.end() && found->second == bytes) << name;
    }
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder.path())) {
      EXPECT_NE(e.path().extension(), ".tmp") << e.path();
      EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
    }
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// Under an address-space limit a large domain (in the parameters' range) asks for more than
// the program may use: refused before it runs, naming what asks most and its line. (An
// address-sanitized program reserves its shadow memory beyond any such limit: not run there.)
TEST(OndalBatch, ABatchAskingMoreMemoryThanItMayUseIsRefusedBeforeItRuns) {
  ScratchFolder folder;
  prepareSmallBatch(folder.path(),
                    replaced(replaced(smallBatch(), "DOMAIN_NX = 40", "DOMAIN_NX = 5000"),
                             "DOMAIN_NY = 30", "DOMAIN_NY = 5000"));
  ScratchFolder capture;
  const ProgramResult result =
      runProgram({"-b", folder.file("small.txt")}, capture.path(), capture.path(), 1ull << 30);
  EXPECT_EQ(result.status, 1) << result.out;
  EXPECT_EQ(lines(result.err),
            std::vector<std::string>{
                "ondal: Error loading batch file! The run asks for at least 3725 MB, more than "
                "the 1074 MB it may use: the block of 5000 x 5000 columns takes 3400 MB "
                "(DOMAIN_NX, line 21 of " +
                folder.file("small.txt") + ")"});
  EXPECT_EQ(result.out.find("Launching sequence"), std::string::npos);
}
#endif

TEST(OndalBatch, SampleLeavesAPlainStandardErrorWhenItIsNoTerminal) {
  ScratchFolder folder;
  for (const fs::directory_entry& e : fs::directory_iterator(dataPath("../../examples/sample")))
    fs::copy_file(e.path(), fs::path(folder.path()) / e.path().filename());
  const ProgramResult result = runBatchIn(folder.path(), "sample.txt");
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(result.err.find('\r'), std::string::npos);
  // A plain progress line every ten seconds at most, however long the run takes.
  int previous = -10;
  for (const std::string& line : lines(result.err)) {
    SCOPED_TRACE(line);
    ASSERT_EQ(line.rfind("Sequence #", 0), 0u);
    const std::string::size_type at = line.rfind(", ");
    ASSERT_NE(at, std::string::npos);
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    char tail[16] = {};
    ASSERT_EQ(std::sscanf(line.c_str() + at + 2, "%d:%d:%d %15s", &hours, &minutes, &seconds, tail),
              4);
    EXPECT_STREQ(tail, "elapsed");
    const int elapsed = hours * 3600 + minutes * 60 + seconds;
    EXPECT_GE(elapsed - previous, 10);
    previous = elapsed;
  }
  for (const char* file :
       {"sample.tgx", "sample.csv", "sample_histo.csv", "w_60_60.onw", "sample_topography.tgx"})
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
  EXPECT_EQ(shown.substr(last + 1, shown.size() - last - 2).find_first_not_of(' '),
            std::string::npos)
      << shown;
}
