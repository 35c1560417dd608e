#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/cores/Core.h"
#include "kernel/cores/WellFile.h"
#include "support/FuzzMutator.h"
#include "support/TestSupport.h"

using namespace testing_support;

// Mutated copies of the LAS fixtures, from a fixed seed: whatever a file holds, the import
// ends, and when it refuses the file it says why.

namespace {

struct Pair {
  const char* log;
  const char* trajectory;
};

const Pair kPairs[] = {
    {"example.las", "example_trajectory.txt"},
    {"deviated.las", "deviated_trajectory.las"},
    {"tabbed.las", "example_trajectory.txt"},
    {"comma.las", "example_trajectory.txt"},
};

class Mutator : public FuzzMutator {
 public:
  using FuzzMutator::FuzzMutator;

  // A line of a megabyte of digits, blanks and periods, inserted at a line start or at
  // the end without a line end.
  std::string withHugeLine(std::string text, bool atEnd) {
    std::string line(1 << 20, '7');
    for (std::size_t k = 0; k < line.size(); k += 1 + below(16)) line[k] = " .:"[below(3)];
    if (atEnd) return text + line;
    std::size_t at = below(text.size());
    at = text.rfind('\n', at);
    at = at == std::string::npos ? 0 : at + 1;
    return text.insert(at, line + "\n");
  }
};

std::string withoutDataSection(std::string text) {
  for (const char* name : {"~ASCII", "~Ascii", "~A"}) {
    const auto p = text.find(name);
    if (p != std::string::npos) return text.replace(p, 2, "~O");
  }
  return text;
}

}  // namespace

TEST(LasWellFuzz, MalformedFilesEndWithAMessage) {
  ScratchFolder scratch;
  Mutator mutate(20240517u);
  int refused = 0;
  int runs = 0;

  // One import of a mutated log (or trajectory) beside the good other file.
  auto check = [&](const std::string& label, const std::string& text, const Pair& pair,
                   bool mutateLog) {
    const std::string mutated = scratch.file(mutateLog ? "log.las" : "trajectory");
    writeFile(mutated, text);
    const std::string log = mutateLog ? mutated : dataPath(std::string("las/") + pair.log);
    const std::string trajectory =
        mutateLog ? dataPath(std::string("las/") + pair.trajectory) : mutated;
    Core core("FUZZ");
    const bool ok = core.importLasWell(log, trajectory);
    ++runs;
    if (!ok) {
      ++refused;
      EXPECT_FALSE(core.getLastError().empty()) << label;
    } else {
      EXPECT_FALSE(core.hasStandardFacies()) << label;
      for (const CoreSample& s : core.getSamples()) EXPECT_FALSE(s.getRawAttribute().empty());
    }
    // The generic reader takes the same road for what it recognises as LAS.
    if (mutateLog && detectWellFileFormat(log) == QX_WELL_FORMAT_LAS) {
      Core generic("FUZZ");
      EXPECT_EQ(generic.readWellFile(log, trajectory), ok) << label;
      EXPECT_EQ(generic.getLastError(), core.getLastError()) << label;
    }
  };

  for (const Pair& pair : kPairs) {
    for (const bool mutateLog : {true, false}) {
      const std::string name = mutateLog ? pair.log : pair.trajectory;
      const std::string text = readFile(dataPath("las/" + name));
      ASSERT_FALSE(text.empty()) << name;

      const std::size_t stride = 1 + text.size() / 150;
      for (std::size_t cut = 0; cut < text.size(); cut += stride)
        check(name + " cut at " + std::to_string(cut), text.substr(0, cut), pair, mutateLog);
      for (int k = 0; k < 150; ++k)
        check(name + " flipped #" + std::to_string(k), mutate.flipped(text), pair, mutateLog);
      check(name + " huge line inside", mutate.withHugeLine(text, false), pair, mutateLog);
      check(name + " huge line at the end", mutate.withHugeLine(text, true), pair, mutateLog);
      check(name + " without data section", withoutDataSection(text), pair, mutateLog);
    }
  }
  for (int k = 0; k < 20; ++k) {
    const std::string junk = mutate.garbage(mutate.below(4096));
    check("garbage log #" + std::to_string(k), junk, kPairs[0], true);
    check("garbage trajectory #" + std::to_string(k), junk, kPairs[0], false);
    // Garbage behind the section lines reaches the readers of every section.
    check("garbage sections #" + std::to_string(k),
          "~V\nWRAP. NO\n~W\nSTRT.M 10\nSTOP.M 12\nNULL. -999.25\nWELL. EXAMPLE-1\n~C\n" + junk +
              "\n~A\n" + junk,
          kPairs[0], true);
  }

  // The mutations must reach the failure paths, and leave some files readable.
  EXPECT_GT(refused, runs / 2);
  EXPECT_LT(refused, runs);
}
