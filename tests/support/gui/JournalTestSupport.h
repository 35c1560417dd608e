#pragma once

// What the journal tests share: a simulator without a window on the groups' road, the
// tracer's messages captured, a folder of the test's own, and the twelve parameter groups
// written and read in the order of a journal, as the project does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GuiHarness.h"
#include "gui/project/AggradationParams.h"
#include "gui/project/AvulsionParams.h"
#include "gui/project/DomainParams.h"
#include "gui/project/EquilibriumProfileParams.h"
#include "gui/project/ErodibilityParams.h"
#include "gui/project/GrainsizeParams.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalBlock.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/MassBalanceParams.h"
#include "gui/project/NetworkParams.h"
#include "gui/project/SedimentParams.h"
#include "gui/project/SimuParamParams.h"
#include "gui/project/SurfaceParams.h"
#include "gui/project/WellsParams.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"

namespace journal_test {

namespace fs = std::filesystem;

// Per-user folders of the test's own, "data" and "config" under its folder (with a
// "projects" folder beside them), the earlier values given back by restore.
class PerUserFolders {
 public:
  void use(const fs::path& folder) {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* old = std::getenv(name);
      _saved.push_back({name, old != nullptr ? old : ""});
    }
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    fs::create_directories(folder / "projects");
  }
  void restore() {
    for (const auto& [name, value] : _saved) setenv(name.c_str(), value.c_str(), 1);
    _saved.clear();
  }

 private:
  std::vector<std::pair<std::string, std::string>> _saved;
};

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline fs::path dataFile(const std::string& name) {
  return fs::path(ONDAL_TEST_DATA_DIR) / "journals" / name;
}

// A simulator of the test's own on the road, its messages captured, and a clean folder.
class JournalTest : public ondal::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    useFreshSimulator();
    testing_support::clearCapturedMessages();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    _folder = fs::path(ONDAL_TEST_WORK_DIR) / info->test_suite_name() / info->name();
    fs::remove_all(_folder);
    fs::create_directories(_folder);
  }
  void TearDown() override {
    ondal::setRoadSimulator(nullptr);
    GuiTest::TearDown();
  }

  // A fresh fluvial simulator on the road (the earlier ones stay alive).
  void useFreshSimulator() {
    _simulators.push_back(createSimulator());
    iSimulator* simulator = _simulators.back().get();
    simulator->getParameters()->setFluvial();
    simulator->getTracer()->setMessageCallback(&testing_support::captureMessage);
    ondal::setRoadSimulator(simulator);
  }

  iParameters* parameters() const { return ondal::currentParameters(); }
  // A narrow channel on a block of 405 m, wide enough for its loops.
  void useSmallBlock() const {
    parameters()->setInt(ondal::key::DOMAIN_NX, 82);
    parameters()->setInt(ondal::key::DOMAIN_NY, 82);
    parameters()->setReal(ondal::key::DOMAIN_DX, 5.0);
    parameters()->setReal(ondal::key::DOMAIN_DY, 5.0);
    parameters()->setReal(ondal::key::CHNL_WIDTH, 10.0);
    parameters()->setReal(ondal::key::CHNL_WAVELENGTH, 125.0);
    parameters()->setReal(ondal::key::CHNL_MAX_DEPTH, 1.0);
  }
  fs::path file(const std::string& name) const { return _folder / name; }

  // A reader on a journal text written into the test's folder.
  InputJournalFile& journalOf(const std::string& text) {
    writeFile(file("in.jnl"), text);
    _reader.close();
    _reader.setPath(file("in.jnl").string());
    EXPECT_FALSE(_reader.open());
    return _reader;
  }

  std::vector<std::unique_ptr<iSimulator>> _simulators;
  fs::path _folder;
  InputJournalFile _reader;
};

// The twelve groups of a journal block as the project writes and reads them, with the
// plain group road to and from the parameters.
struct JournalGroups : JournalBlock {
  void fromParameters() {
    simulation.fromParameters();
    domain.fromParameters();
    surface.fromParameters();
    wells.fromParameters();
    network.fromParameters();
    erodibility.fromParameters();
    avulsion.fromParameters();
    profile.fromParameters();
    grainsize.fromParameters();
    sediment.fromParameters();
    massBalance.fromParameters();
    aggradation.fromParameters();
  }

  void toParameters(bool apply) const {
    simulation.toParameters(apply);
    domain.toParameters(apply);
    surface.toParameters(apply);
    wells.toParameters(apply);
    network.toParameters(apply);
    erodibility.toParameters(apply);
    avulsion.toParameters(apply);
    grainsize.toParameters(apply);
    sediment.toParameters(apply);
    massBalance.toParameters(apply);
    aggradation.toParameters(apply);
    profile.toParameters(apply);
  }
};

// One sequence block appended to the journal; true on failure.
inline bool appendSequence(JournalWriter& journal, const JournalGroups& groups, int iterations) {
  if (journal.open()) return true;
  journal.writeBool("Define a new sequence", true);
  groups.toJournal(journal, false);
  journal.writeInt("Number of iterations for this sequence", iterations);
  return journal.close();
}

inline bool writeInitialBlock(JournalWriter& journal, const JournalGroups& groups) {
  if (journal.initiate() || journal.open()) return true;
  groups.toJournal(journal, true);
  return journal.close();
}

}  // namespace journal_test
