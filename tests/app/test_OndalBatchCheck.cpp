// Mistaken batches built from the sample, started as a user starts them: each is refused
// before its first sequence is launched, naming its line and its file, with the reader's own
// reason, in seconds and a little memory, and the exports of an earlier run stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/parameters/ParameterKeys.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::ScratchFolder;
using testing_support::writeFile;

namespace {

const std::string kSample = testing_support::dataPath("../../examples/sample");

// Every file of the folder but the batch text and the fixtures of a case (named "in_...").
std::map<std::string, std::string> outputsUnder(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(e.path(), folder).string();
    if (e.is_regular_file() && name != "sample.txt" && name.rfind("in_", 0) != 0)
      files[name] = readFile(e.path().string());
  }
  return files;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::string::size_type at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The number of the first line of text that begins with start, from 1; 0 when none does.
int lineOf(const std::string& text, const std::string& start) {
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.rfind(start, 0) == 0) return number;
  }
  return 0;
}

// A centerline of the points set format across the sample's domain, with the points given.
std::string centerline(const std::string& points, int count) {
  return "N_DIMENSIONS=3D\nN_POINTS=" + std::to_string(count) + "\n~Ascii\n" + points;
}

}  // namespace

TEST(OndalBatchCheck, EveryMistakeIsRefusedBeforeTheFirstSequenceNamingItsLine) {
  ScratchFolder earlier;
  for (const fs::directory_entry& e : fs::directory_iterator(kSample))
    fs::copy_file(e.path(), fs::path(earlier.path()) / e.path().filename());
  ScratchFolder capture;
  ASSERT_EQ(runProgram({"-b", earlier.file("sample.txt")}, capture.path(), capture.path()).status,
            0);
  const std::map<std::string, std::string> before = outputsUnder(earlier.path());
  const std::string sample = readFile(earlier.file("sample.txt"));
  // A line added to the second sequence, whose first sequence would run before it.
  const auto later = [&sample](const std::string& lines) {
    return replaced(sample, "LAUNCH_IT = 400\n", "LAUNCH_IT = 400\n" + lines);
  };
  const auto value = [&sample](const std::string& from, const std::string& to) {
    return replaced(sample, from, to);
  };
  const std::string binary(
      "\x7f"
      "ELF\0\x01\x02\xff\xfe",
      9);
  const std::string line = "0 600 0\n600 600 0\n1200 600 0\n";
  std::string secondEmap = sample;
  const std::string::size_type second = sample.find("[NEW_SEQ]", sample.find("[NEW_SEQ]") + 1);
  ASSERT_NE(second, std::string::npos);
  secondEmap.replace(sample.find("EMAP_FILE = emap.tgx", second), 20, "EMAP_FILE = in_bin.dat");

  struct Case {
    std::string text;
    // The start of the line named, and what the refusal says.
    std::string named;
    std::string reason;
    std::function<void(const std::string& folder)> prepare = nullptr;
    // Asks for gigabytes when it is not refused: checked under a limit of the address space.
    bool large = false;
  };
  const Case cases[] = {
      // Files of a later sequence, read by the readers that will read them.
      {later("ZUL_FILE = in_bin.dat\n"), "ZUL_FILE",
       "Cannot read upper limit topography from input file: ",
       [&](const std::string& f) { writeFile(f + "/in_bin.dat", binary); }},
      {later("TECTO_FILE = in_empty.tgx\n"), "TECTO_FILE",
       "Cannot read tectonic deformation map from input file: ",
       [](const std::string& f) { writeFile(f + "/in_empty.tgx", ""); }},
      {secondEmap, "EMAP_FILE = in_bin.dat", "Cannot read erodibility map from input file: ",
       [&](const std::string& f) { writeFile(f + "/in_bin.dat", binary); }},
      {later("NEW_CL_FILE = in_cl.txt\n"), "NEW_CL_FILE", "Input points set file has not enough",
       [&](const std::string& f) { writeFile(f + "/in_cl.txt", centerline(line, 4)); }},
      {later("NEW_CL_FILE = in_cl.txt\n"), "NEW_CL_FILE", "Wrong line format for point#1",
       [&](const std::string& f) {
         writeFile(f + "/in_cl.txt", centerline("0 600 0\nnan 600 0\n", 2));
       }},
      {later("NEW_CL_FILE = in_cl.txt\n"), "NEW_CL_FILE", "Centerline point #4 {1e+07, 600} of ",
       [&](const std::string& f) {
         writeFile(f + "/in_cl.txt", centerline(line + "10000000 600 0\n", 4));
       }},
      // Within reach point by point, but 1000 km long: the network's own length rule.
      {later("NEW_CL_FILE = in_cl.txt\n"), "NEW_CL_FILE", "m is longer than 1e+06 m",
       [&](const std::string& f) {
         std::string zigzag;
         for (int i = 0; i < 1000; ++i) zigzag += i % 2 == 0 ? "0 0 0\n" : "1200 1200 0\n";
         writeFile(f + "/in_cl.txt", centerline(zigzag, 1000));
       }},
      {later("SNAP_SAVE_DIR = in_none/snap\n"), "SNAP_SAVE_DIR", "in_none is no folder"},
      {later("SNAP_SAVE_DIR = in_file\n"), "SNAP_SAVE_DIR", "in_file is a file",
       [](const std::string& f) { writeFile(f + "/in_file", "x\n"); }},
      // Exports beyond what their writer takes, found before the run rather than after it.
      {value("TGX_DZ = 0.5", "TGX_DZ = 1e-9"), "TGX_DZ",
       "Too many nodes for the simulation export: 121 x 121 x "},
      {value("TGX_DZ = 0.5", "TGX_DZ = 0.5\nTGX_ZBOT = -1e6\nTGX_ZTOP = 1e6"), "TGX_ZBOT",
       "Too many nodes for the simulation export: 121 x 121 x 4000000 between -1e+06m and "
       "1e+06m"},
      // The memory a block and its substrate ask, from values within their ranges.
      {value("DOMAIN_ZREF = -4", "DOMAIN_ZREF = -999999"), ondal::key::DOMAIN_ZREF,
       "Too many nodes for the simulation export: 121 x 121 x "},
      {replaced(value("TGX_DZ = 0.5", "TGX_DZ = 1e6"), "DOMAIN_ZREF = -4", "DOMAIN_ZREF = -1e7"),
       ondal::key::DOMAIN_ZREF, "the substrate laid from DOMAIN_ZREF up to "},
      {replaced(replaced(replaced(value("DOMAIN_NY = 121", "DOMAIN_NY = 5000"), "DOMAIN_NX = 121",
                                  "DOMAIN_NX = 5000"),
                         "DOMAIN_DX = 10", "DOMAIN_DX = 1"),
                "DOMAIN_DY = 10", "DOMAIN_DY = 1"),
       ondal::key::DOMAIN_NX, "The run asks for at least ", nullptr, true},
      // The substrate of 2 km does not reach across 50 km: the domain would refuse it after
      // allocating the block, and after the sequences before it on a later one.
      {replaced(value("DOMAIN_NY = 121", "DOMAIN_NY = 5000"), "DOMAIN_NX = 121",
                "DOMAIN_NX = 5000"),
       "NEW_TOPO",
       "substrate.tgx does not cover the domain: no value within two nodes of the domain's node "
       "[0;690] at {0, 6900}: the grid spans x -100 to 1900 m, y -100 to 1900 m, the domain x 0 "
       "to 49990 m, y 0 to 49990 m"},
      // Values read as their kind.
      {value("DOMAIN_NX = 121", "DOMAIN_NX = 121.5"), ondal::key::DOMAIN_NX,
       "DOMAIN_NX value 121.5 is not a whole number"},
      {value("SIM_SEED = 20261227", "SIM_SEED = 2.5"), ondal::key::SIM_SEED,
       "SIM_SEED value 2.5 is not a whole number"},
      {value("NEW_TOPO_MODE = 1", "NEW_TOPO_MODE = 1.5"), "NEW_TOPO_MODE",
       "NEW_TOPO_MODE value 1.5 is not a whole number"},
      {value("TGX_FACIES = 1", "TGX_FACIES = 2"), "TGX_FACIES",
       "TGX_FACIES value 2 must be 0 or 1"},
      {value("TGX_DZ = 0.5", "TGX_DZ = 0.5\nTGX_IT = -1"), "TGX_IT",
       "TGX_IT value -1 must be >= 0"},
      {value("HISTO_DZ = 0.5", "HISTO_NZ = 0"), "HISTO_NZ", "HISTO_NZ value 0 must be > 0"},
      {value("HISTO_DZ = 0.5", "HISTO_NZ = -3"), "HISTO_NZ", "HISTO_NZ value -3 must be > 0"},
      {value("TRACE_LEVEL = 4", "TRACE_LEVEL = 99"), "TRACE_LEVEL",
       "TRACE_LEVEL value 99 out of range [0;6]"},
      {value("TRACE_LEVEL = 4", "TRACE_LEVEL = -1"), "TRACE_LEVEL",
       "TRACE_LEVEL value -1 out of range [0;6]"},
      {value("STATS_IT = 25", "STATS_IT = -5"), "STATS_IT", "STATS_IT value -5 must be > 0"},
      {value("STATS_IT = 25", "STATS_IT = 2000"), "STATS_IT", "Stats interval 2000 > 1000"},
      {value("DOMAIN_NX = 121", "DOMAIN_NX = 10"), ondal::key::DOMAIN_NX,
       "Parameter out of range: DOMAIN_NX (10) must be >= 20 and <= 5000"},
      // A file that is not there is said so, not taken for one of no known format.
      {value("EMAP_FILE = emap.tgx", "EMAP_FILE = nothere.tgx"), "EMAP_FILE = nothere.tgx",
       "nothere.tgx: no such file"},
      {value("EMAP_FILE = emap.tgx", "EMAP_FILE = in_emap.tgx"), "EMAP_FILE = in_emap.tgx",
       "Cannot read erodibility map from input file: ",
       [](const std::string& f) {
         writeFile(f + "/in_emap.tgx",
                   replaced(readFile(f + "/emap.tgx"), "\n2e-08\n", "\n2e-08abc\n"));
       }},
      // Lines that are no keyword line, each with its own reason.
      {value("DOMAIN_NX = 121", "DOMAIN_NX 121"), "DOMAIN_NX 121",
       "Line without '=' (a keyword, '=' and a value are needed): DOMAIN_NX 121"},
      {value("TGX_DZ = 0.5", "TGX_DZ ="),
       "TGX_DZ =", "Bad formated line (a keyword, '=' and a value are needed): TGX_DZ ="},
      {value("TGX_DZ = 0.5", std::string("TGX_DZ = 0.5\0", 13)), "TGX_DZ",
       "Line holds a NUL byte: the batch file is no text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
#if defined(__SANITIZE_ADDRESS__)
    // An address-sanitized program reserves its shadow memory beyond any such limit.
    if (c.large) continue;
#endif
    ScratchFolder folder;
    fs::copy(earlier.path(), folder.path(), fs::copy_options::recursive);
    writeFile(folder.file("sample.txt"), c.text);
    if (c.prepare) c.prepare(folder.path());
    const ProgramResult result = runProgram({"-b", folder.file("sample.txt")}, capture.path(),
                                            capture.path(), c.large ? 2ull << 30 : 0);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.err.rfind("ondal: Error loading batch file! ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    const int named = lineOf(c.text, c.named);
    ASSERT_GT(named, 0) << c.named;
    EXPECT_NE(result.err.find("line " + std::to_string(named) + " of " + folder.file("sample.txt")),
              std::string::npos)
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.err.find(" ignored"), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("Launching sequence"), std::string::npos);
    EXPECT_LT(result.peakKilobytes, 300 * 1024);
    EXPECT_TRUE(outputsUnder(folder.path()) == before);
  }
}

// Line ends of carriage returns only make the whole file one line: refused as such.
TEST(OndalBatchCheck, ABatchWithCarriageReturnsOnlyIsRefusedWithItsOwnReason) {
  ScratchFolder folder;
  for (const fs::directory_entry& e : fs::directory_iterator(kSample))
    fs::copy_file(e.path(), fs::path(folder.path()) / e.path().filename());
  std::string text = readFile(folder.file("sample.txt"));
  for (char& ch : text)
    if (ch == '\n') ch = '\r';
  writeFile(folder.file("sample.txt"), text);
  ScratchFolder capture;
  const ProgramResult result =
      runProgram({"-b", folder.file("sample.txt")}, capture.path(), capture.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "ondal: Error loading batch file! Lines end with carriage returns only: "
            "the batch file needs line feeds (line 1 of " +
                folder.file("sample.txt") + ")\n");
}
