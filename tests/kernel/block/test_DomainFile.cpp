/*
 * Checks that a block saved with Domain::writeBinary loads back through readBinary to the same
 * bytes, and that a refused load leaves the receiving block as it was. The tests start from a
 * scripted block or the golden file, overwrite chosen fields at offsets worked out for one column
 * record, and compare blocks by saving them again with blockBytes. Those offsets count from the
 * start of the stream, so the altered record is that of column (0,0). Captured messages and the
 * progress globals are shared state, so they are cleared just before the call whose output is
 * counted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "kernel/block/Domain.h"
#include "support/MessageCapture.h"
#include "support/ScriptedBlock.h"
#include "support/TestBlock.h"
#include "support/TestSupport.h"

using testing_support::BlockServices;
using testing_support::dataPath;
using testing_support::readFile;
using testing_support::scriptBlock;
using testing_support::TestBlock;

using testing_support::capturedTexts;
using testing_support::captureMessage;
using testing_support::clearCapturedMessages;

namespace {

// Serves both as the expected output of the scripted block and as the valid input that other tests
// damage, so a change to the record layout or to scriptBlock must be matched in this file and in
// the offsets below.
const std::string kGolden = "block/block_3x2.bin";

// Two blocks count as equal when these bytes match. The border elevations are not part of the
// records, so tests that care about them compare them separately.
std::string blockBytes(const Domain& d) {
  std::ostringstream os(std::ios_base::binary);
  d.writeBinary(os);
  EXPECT_TRUE(os.good());
  return os.str();
}

// The 3 x 2 block of 10 m lags at reference elevation 100, scripted.
struct Scripted : TestBlock {
  // The callback is set after the scripting, so only messages from later calls on this block's
  // tracer are captured.
  Scripted() : TestBlock(10, 10, 3, 2, 100.0) {
    scriptBlock(domain, massBalance);
    tracer.setMessageCallback(captureMessage);
  }
};

// Where the fields of a column record start, for a profile of m levels.
constexpr std::size_t kWaterDepth = 5;
// The water depth is an 8-byte real, so the residual starts at 5 + 8 = 13.
constexpr std::size_t kResidual = 13;
// A 4-byte count, which puts the first profile level at 37 + 4 = 41.
constexpr std::size_t kProfileSize = 37;
constexpr std::size_t kProfile = 41;
// The altered topography follows the m levels of 8 bytes, at 49 for a one-level profile.
std::size_t altered(std::size_t m) {
  return 41 + 8 * m;
}
// One byte lies between the end of the altered topography, at 49 + 8m, and this real. The bottom
// follows 8 bytes later and the top 16 bytes later.
std::size_t reference(std::size_t m) {
  return 50 + 8 * m;
}
// Three reals after the reference elevation: 50 + 24 = 74. The count takes 4 bytes and each unit
// 3, so a record is 78 + 8m + 3n bytes long; with one level and no unit that is 86.
std::size_t unitCount(std::size_t m) {
  return 74 + 8 * m;
}

// Overwrites 8 bytes in place, least significant first whatever the host's byte order. The bit
// pattern is copied rather than converted, so NaN and the infinities reach the file as they are.
// The range from at to at + 8 must lie inside bytes.
void putReal(std::string& bytes, std::size_t at, double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, 8);
  for (std::size_t k = 0; k < 8; ++k) bytes[at + k] = static_cast<char>(bits >> (8 * k));
}

// The value goes through an unsigned type so that shifting a negative count is well defined: -1
// becomes four FF bytes and -3 becomes FD FF FF FF.
void putInt(std::string& bytes, std::size_t at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (std::size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(u >> (8 * k));
}

// Progress calls with the bytes the stream held at each, and the answer to give.
std::vector<std::int64_t> gCalls;
// Points at a stream owned by the running test, so it must be set back to null before that stream
// is destroyed.
const std::ostringstream* gWatched = nullptr;
int gStopAtCall = 0;
// The call is counted before the comparison, so gStopAtCall = 1 answers false on the first call,
// and 0 never matches because the count is at least 1 by then.
bool record(int n) {
  EXPECT_EQ(n, 1);
  gCalls.push_back(gWatched != nullptr ? static_cast<std::int64_t>(gWatched->str().size()) : 0);
  return static_cast<int>(gCalls.size()) != gStopAtCall;
}

}  // namespace

TEST(DomainFile, ByteCounts) {
  TestBlock fresh(10, 10, 2, 1);
  // Two columns of one level and no unit: 2 x 86 = 172, which leaves no room for a block header.
  EXPECT_EQ(blockBytes(fresh.domain).size(), 172u);

  TestBlock one(10, 10, 1, 1);
  DepositionSet& c = one.domain.at(0, 0);
  c.setErodibilityProfile(std::vector<double>{1e-8, 2e-8, 3e-8}, 1.0, 0.0);
  const int families[] = {QX_FACIES_PB, QX_FACIES_OB, QX_FACIES_LV, QX_FACIES_SP, QX_FACIES_CL};
  for (int f : families) c.deposit(0.1, Facies(f), 1, one.massBalance);
  ASSERT_EQ(c.size(), 5u);
  std::ostringstream os(std::ios_base::binary);
  c.writeBinary(os);
  // Three levels and five units: 78 + 24 + 15 = 117. recordSize must agree with what is really
  // written.
  EXPECT_EQ(os.str().size(), 117u);
  EXPECT_EQ(DepositionSet::recordSize(3, 5), 117u);
}

TEST(DomainFile, GoldenFileAndRoundTrip) {
  Scripted s;
  // Only the writer's borders are computed here. The reader never makes these calls, so the border
  // values compared at the end have to come from readBinary itself.
  s.domain.computeMinBorderElevations();
  s.domain.computeMaxBorderElevations();
  const std::string bytes = blockBytes(s.domain);
  std::size_t expected = 0;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      const DepositionSet& c = s.domain.at(i, j);
      // The sum of the column records must account for the whole file, with nothing before,
      // between or after them.
      expected += 78 + 8 * c.getErodibilityProfile().size() + 3 * c.size();
    }
  EXPECT_EQ(bytes.size(), expected);
  EXPECT_EQ(bytes, readFile(dataPath(kGolden)));

  TestBlock fresh(10, 10, 3, 2, 100.0);
  // Undefined before the load, so a match afterwards cannot be left over from construction.
  EXPECT_EQ(fresh.domain.getMinBorderWaterSurface(), QX_UNDEF_REAL);
  std::istringstream is(bytes, std::ios_base::binary);
  ASSERT_TRUE(fresh.domain.readBinary(is));
  EXPECT_EQ(blockBytes(fresh.domain), bytes);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      const DepositionSet& a = s.domain.at(i, j);
      const DepositionSet& b = fresh.domain.at(i, j);
      EXPECT_EQ(b.getErodibilityIndex(), a.getErodibilityIndex());
      EXPECT_EQ(b.getAbsoluteTop(true), a.getAbsoluteTop(true));
    }
  EXPECT_EQ(fresh.domain.getMinBorderWaterSurface(), s.domain.getMinBorderWaterSurface());
  EXPECT_EQ(fresh.domain.getMaxBorderWaterSurface(), s.domain.getMaxBorderWaterSurface());
  EXPECT_EQ(fresh.domain.getMinBorderAlteredTopography(), -0.5);
  EXPECT_EQ(fresh.domain.getMaxBorderAlteredTopography(), 1.25);
}

// A block over a flattening surface reads back with its columns offset again, so that
// the absolute elevations are the writer's.
TEST(DomainFile, ReadAppliesTheFlattening) {
  // The domains built below hold pointers into services, so it is declared first and destroyed
  // last.
  BlockServices services;
  services.flattening = Topo(10, 10, 3, 2, 0, 0, 0);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) services.flattening.setValue(i, j, 7.0 + i + 3 * j);
  auto build = [&services] {
    return std::make_unique<Domain>(&services.calculator, &services.seeds, &services.massBalance,
                                    &services.flattening, 10, 10, 3, 2, Point2D(), 0, 100, 0,
                                    Facies());
  };
  auto writer = build();
  scriptBlock(*writer, services.massBalance);
  const std::string bytes = blockBytes(*writer);
  auto reader = build();
  std::istringstream is(bytes, std::ios_base::binary);
  ASSERT_TRUE(reader->readBinary(is));
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      // The surface value at a node is 7 + i + 3j, and the column's offset is that less 7: node
      // (2,1) holds 12 and its column is offset by 5.
      EXPECT_EQ(reader->at(i, j).getFlattening(), i + 3 * j);
      EXPECT_EQ(reader->at(i, j).getAbsoluteTop(), writer->at(i, j).getAbsoluteTop());
      EXPECT_EQ(reader->at(i, j).getAbsoluteBottom(), writer->at(i, j).getAbsoluteBottom());
    }
  EXPECT_EQ(blockBytes(*reader), bytes);
}

TEST(DomainFile, FailedReadsLeaveTheBlock) {
  const std::string good = readFile(dataPath(kGolden));
  ASSERT_GT(good.size(), 200u);
  const std::size_t m0 = 1;  // the first column keeps its one-level profile
  struct Row {
    const char* name;
    std::string bytes;
  };
  // Each damaged copy changes one count in the first record and keeps the file's length, so the
  // count itself has to be refused.
  std::string noProfile = good;
  putInt(noProfile, kProfileSize, 0);
  std::string negativeProfile = good;
  putInt(negativeProfile, kProfileSize, -1);
  std::string hugeProfile = good;
  putInt(hugeProfile, kProfileSize, std::numeric_limits<std::int32_t>::max());
  std::string tooManyUnits = good;
  putInt(tooManyUnits, unitCount(m0), 1000000);
  std::string negativeUnits = good;
  putInt(negativeUnits, unitCount(m0), -3);
  const Row rows[] = {
      {"empty", ""},
      {"cut inside the first record", good.substr(0, 40)},
      {"cut inside the last unit", good.substr(0, good.size() - 2)},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"one byte too many", good + std::string(1, '\0')},
      {"a whole record too many", good + good.substr(0, 86)},
      {"a profile of no level", noProfile},
      {"a negative profile size", negativeProfile},
      {"a profile larger than the file", hugeProfile},
      {"more units than the file", tooManyUnits},
      {"a negative unit count", negativeUnits},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TestBlock b(10, 10, 3, 2, 100.0);
    b.tracer.setMessageCallback(captureMessage);
    // The block gets a deposit and a computed border so that a failed read has something to lose;
    // an untouched block could not show a reset to the initial state.
    b.domain.at(2, 1).deposit(0.4, Facies(QX_FACIES_OB), 3, b.massBalance);
    b.domain.computeMinBorderElevations();
    const std::string before = blockBytes(b.domain);
    const double border = b.domain.getMinBorderWaterSurface();
    clearCapturedMessages();
    std::istringstream is(r.bytes, std::ios_base::binary);
    EXPECT_FALSE(b.domain.readBinary(is));
    EXPECT_EQ(blockBytes(b.domain), before);
    EXPECT_EQ(b.domain.getMinBorderWaterSurface(), border);
    ASSERT_EQ(capturedTexts().size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this tests the prefix.
    // The exact wording is checked in the next test.
    EXPECT_EQ(capturedTexts()[0].rfind("##  ERROR  ## : Block file: ", 0), 0u)
        << capturedTexts()[0];
  }
}

TEST(DomainFile, FailedReadsSayWhere) {
  const std::string good = readFile(dataPath(kGolden));
  TestBlock b(10, 10, 3, 2, 100.0);
  b.tracer.setMessageCallback(captureMessage);
  clearCapturedMessages();
  // Dropping the last byte damages only the last record, so the message has to name column (2,1).
  std::istringstream cut(good.substr(0, good.size() - 1), std::ios_base::binary);
  EXPECT_FALSE(b.domain.readBinary(cut));
  ASSERT_EQ(capturedTexts().size(), 1u);
  EXPECT_EQ(capturedTexts()[0],
            "##  ERROR  ## : Block file: the record of column (2,1) is truncated or malformed; "
            "the block is unchanged\n");
  clearCapturedMessages();
  std::istringstream longer(good + "x", std::ios_base::binary);
  EXPECT_FALSE(b.domain.readBinary(longer));
  ASSERT_EQ(capturedTexts().size(), 1u);
  EXPECT_EQ(capturedTexts()[0],
            "##  ERROR  ## : Block file: more data than the 3 x 2 columns of the block; the block "
            "is unchanged\n");
}

// A NaN or an infinity in any real the block computes with is refused; 1e30 is a value.
TEST(DomainFile, NonFiniteRealsAreRefused) {
  const std::string good = readFile(dataPath(kGolden));
  const std::size_t m = 1;
  // With m = 1 these are offsets 5, 13, 41, 49, 58, 66 and 74, the last three being the reference,
  // bottom and top elevations.
  const std::size_t fields[] = {kWaterDepth,  kResidual,        kProfile,         altered(m),
                                reference(m), reference(m) + 8, reference(m) + 16};
  const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (std::size_t at : fields) {
    for (double v : bad) {
      SCOPED_TRACE(testing::Message() << "offset " << at << " value " << v);
      std::string bytes = good;
      putReal(bytes, at, v);
      TestBlock b(10, 10, 3, 2, 100.0);
      const std::string before = blockBytes(b.domain);
      std::istringstream is(bytes, std::ios_base::binary);
      EXPECT_FALSE(b.domain.readBinary(is));
      EXPECT_EQ(blockBytes(b.domain), before);
    }
  }
  std::string undefined = good;
  // The undefined marker is finite, so it passes the check and must come back as undefined altered
  // topography.
  putReal(undefined, altered(m), QX_UNDEF_REAL);
  TestBlock b(10, 10, 3, 2, 100.0);
  std::istringstream is(undefined, std::ios_base::binary);
  ASSERT_TRUE(b.domain.readBinary(is));
  EXPECT_EQ(b.domain.at(0, 0).getAlteredTopography(), QX_UNDEF_REAL);
}

TEST(DomainFile, ProgressEveryRowButOne) {
  struct Row {
    int nx, ny;
    int stopAt;                       // 0: never
    std::vector<std::int64_t> calls;  // bytes written at each call
    bool good;
  };
  // Progress is reported every nx - 1 records, or every record when nx is 1. A 4 x 3 block has 12
  // records and so reports after 3, 6, 9 and 12.
  const Row rows[] = {
      {4, 3, 0, {3 * 86, 6 * 86, 9 * 86, 12 * 86}, true},
      {4, 3, 1, {3 * 86}, false},  // stops after nx - 1 records
      {4, 3, 2, {3 * 86, 6 * 86}, false},
      {1, 3, 0, {86, 2 * 86, 3 * 86}, true},  // a single column a row reports every column
      {1, 3, 1, {86}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.nx << " x " << r.ny << " stop " << r.stopAt);
    TestBlock b(10, 10, r.nx, r.ny);
    b.tracer.setProgressCallback(record);
    std::ostringstream os(std::ios_base::binary);
    gCalls.clear();
    gWatched = &os;
    gStopAtCall = r.stopAt;
    b.domain.writeBinary(os);
    EXPECT_EQ(gCalls, r.calls);
    EXPECT_EQ(os.good(), r.good);
    EXPECT_EQ(os.fail(), !r.good);
    // After a stop, nothing is written beyond the bytes already counted at the last call.
    EXPECT_EQ(os.str().size(), static_cast<std::size_t>(r.calls.back()));

    // The reader counts the same way; a stop leaves the block as it was.
    TestBlock full(10, 10, r.nx, r.ny);
    const std::string bytes = blockBytes(full.domain);
    // The deposit makes the block differ from bytes, so a completed read and a stopped one leave
    // distinguishable results.
    full.domain.at(0, 0).deposit(1.0, Facies(QX_FACIES_PB), 2, full.massBalance);
    const std::string before = blockBytes(full.domain);
    full.tracer.setProgressCallback(record);
    gCalls.clear();
    // The reader's calls then record 0, and only their number is compared. gStopAtCall keeps its
    // value, so the reader stops at the same call as the writer did.
    gWatched = nullptr;
    std::istringstream is(bytes, std::ios_base::binary);
    EXPECT_EQ(full.domain.readBinary(is), r.good);
    EXPECT_EQ(gCalls.size(), r.calls.size());
    // Saving reports progress too, so the callback is removed before blockBytes writes again.
    full.tracer.setProgressCallback(nullptr);
    EXPECT_EQ(blockBytes(full.domain), r.good ? bytes : before);
  }
}

namespace {

// A stream that cannot tell its length: the counts are then met by the reads alone.
class PipeBuffer : public std::streambuf {
 public:
  // The read area points into the member string, so the pointers are taken after the move, and the
  // object must not be copied or moved afterwards. Seeking is not overridden, and the base class
  // answers it with failure.
  explicit PipeBuffer(std::string bytes) : _bytes(std::move(bytes)) {
    char* p = _bytes.data();
    setg(p, p, p + _bytes.size());
  }

 private:
  std::string _bytes;
};

}  // namespace

TEST(DomainFile, StreamsThatCannotSeek) {
  const std::string good = readFile(dataPath(kGolden));
  {
    PipeBuffer pipe(good);
    std::istream is(&pipe);
    TestBlock b(10, 10, 3, 2, 100.0);
    ASSERT_TRUE(b.domain.readBinary(is));
    EXPECT_EQ(blockBytes(b.domain), good);
  }
  std::string huge = good;
  putInt(huge, unitCount(1), 1000000);
  // One byte short, one byte over, and a count of a million units that the data cannot supply.
  const std::string cases[] = {good.substr(0, good.size() - 1), good + "x", huge};
  for (const std::string& bytes : cases) {
    PipeBuffer pipe(bytes);
    std::istream is(&pipe);
    TestBlock b(10, 10, 3, 2, 100.0);
    const std::string before = blockBytes(b.domain);
    EXPECT_FALSE(b.domain.readBinary(is));
    EXPECT_EQ(blockBytes(b.domain), before);
  }
}

// Values no column can hold are refused, naming the column, before they reach a deposit;
// values at the edge of what one holds are read.
TEST(DomainFile, ValuesNoColumnCanHoldAreRefused) {
  const std::string good = readFile(dataPath(kGolden));
  const std::size_t m = 1;
  const std::size_t bottom = reference(m) + 8;
  const std::size_t top = reference(m) + 16;
  struct Case {
    std::size_t at;
    double value;
    const char* fault;  // empty: read
  };
  // The accepted rows fix the limits: a reference 0.0009 away from 100 is read while 0.01 is too
  // far, -4.0e7 is still a valid bottom, and the residual may be anything from 0 to 0.01
  // inclusive. A bottom of 1e30 also lies above its top, yet the range fault is the one reported.
  const Case cases[] = {
      {reference(m), 3.69e19, "a reference elevation other than the block's"},
      {reference(m), 100.01, "a reference elevation other than the block's"},
      {reference(m), 99.99, "a reference elevation other than the block's"},
      {reference(m), 100.0009, ""},  // a reference rounded to six digits
      {top, 4.0000001e7, "elevations beyond what a column can hold"},
      {bottom, -4.0000001e7, "elevations beyond what a column can hold"},
      {bottom, -4.0e7, ""},
      {bottom, 1e30, "elevations beyond what a column can hold"},
      {bottom, 50.0, "a bottom above its top"},
      {kResidual, -1e-9, "a residual thickness outside one step"},
      {kResidual, 0.0100001, "a residual thickness outside one step"},
      {kResidual, 0.01, ""},
      {kResidual, 0.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.at << " value " << c.value);
    std::string bytes = good;
    putReal(bytes, c.at, c.value);
    TestBlock b(10, 10, 3, 2, 100.0);
    b.tracer.setMessageCallback(captureMessage);
    const std::string before = blockBytes(b.domain);
    clearCapturedMessages();
    std::istringstream is(bytes, std::ios_base::binary);
    if (*c.fault == '\0') {
      EXPECT_TRUE(b.domain.readBinary(is));
      // An accepted value is only required to load; the message and unchanged-block checks below
      // apply to refusals.
      continue;
    }
    EXPECT_FALSE(b.domain.readBinary(is));
    EXPECT_EQ(blockBytes(b.domain), before);
    ASSERT_EQ(capturedTexts().size(), 1u);
    EXPECT_EQ(capturedTexts()[0], std::string("##  ERROR  ## : Block file: the record of column "
                                              "(0,0) holds ") +
                                      c.fault + "; the block is unchanged\n");
  }
}

// A column whose record the reader would refuse is not written: the stream fails at it,
// naming it, and a save keeps no block that will not load.
TEST(DomainFile, ARecordTheReaderRefusesIsNotWritten) {
  struct Case {
    const char* what;
    void (*spoil)(DepositionSet&);
    const char* fault;
  };
  const Case cases[] = {
      {"altered topography NaN", [](DepositionSet& c) { c.setAlteredTopography(std::nan("")); },
       "a real that is not a finite number"},
      {"water depth infinite",
       [](DepositionSet& c) { c.setWaterDepth(std::numeric_limits<double>::infinity()); },
       "a real that is not a finite number"},
      {"a profile level NaN",
       [](DepositionSet& c) {
         c.setErodibilityProfile(std::vector<double>{1e-8, std::nan("")}, 1.0, 0.0);
       },
       "a real that is not a finite number"},
      {"residual beyond one step", [](DepositionSet& c) { c.setResidual(0.02); },
       "a residual thickness outside one step"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Scripted s;
    // Saved before the column is spoilt, because blockBytes expects the stream to stay good and
    // the result is the reference for the partial output.
    const std::string whole = blockBytes(s.domain);
    k.spoil(s.domain.at(1, 1));
    clearCapturedMessages();
    std::ostringstream os(std::ios_base::binary);
    EXPECT_FALSE(s.domain.writeBinary(os).good());
    ASSERT_EQ(capturedTexts().size(), 1u);
    EXPECT_EQ(capturedTexts()[0], std::string("##  ERROR  ## : Block file: the record of column "
                                              "(1,1) would hold ") +
                                      k.fault + "; the block is not written\n");
    // Nothing of the spoilt column went out.
    EXPECT_EQ(os.str(), whole.substr(0, os.str().size()));
    // Without this, a save that wrote the whole original block would also pass the prefix
    // comparison.
    EXPECT_LT(os.str().size(), whole.size());
  }
}
