// Paths and names on their way between the windows, the project and the kernel: a project
// under a folder whose name holds accents, read in a C library locale that cannot spell
// them, and file or class names that a journal line could not keep.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "JournalTestSupport.h"
#include "PageTestSupport.h"
#include "gui/frame/MainFrame.h"
#include "gui/pages/ErodibilityInput.h"
#include "gui/pages/WellsInput.h"
#include "gui/pages/ZCutInput.h"
#include "gui/project/DomainParams.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/Project.h"
#include "gui/project/ZCutParams.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "kernel/cores/UserClass.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/simulator/Simulator.h"
#include "support/NetworkDriver.h"

namespace {

namespace fs = std::filesystem;
using ondal::test::answerWith;
using ondal::test::answerWithFile;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::pumpUntil;

const char* const kMap =
    "TGX_DIM 2\nTGX_VERSION 1\nTGX_LOCATION 0 0 0\nTGX_ROTATION 0\nTGX_ORIGIN 0 0\n"
    "TGX_NB_NODES 2 2\nTGX_LAGS 100 100\nTGX_ORDER +X +Y +Z\nTGX_NB_VARIABLES 1\n"
    "TGX_VARIABLE_1 EROD Erodibility\nTGX_UNDEFINED_1 NA\nTGX_VALUES \n1\n2\n3\n6\n";

wxString wide(const fs::path& path) {
  return wxString::FromUTF8(path.string());
}

void click(wxButton& button) {
  wxCommandEvent event(wxEVT_BUTTON, button.GetId());
  event.SetEventObject(&button);
  button.ProcessWindowEvent(event);
}

// A Domain page of 20 by 10 m in lags of 10 m: 3 x 2 nodes.
DomainParams smallDomain() {
  DomainParams group;
  group._sizeMode = true;
  group._length = 20;
  group._width = 10;
  group._dx = 10;
  group._dy = 10;
  group._elevation = 0;
  group._flatteningFile = "";
  return group;
}

class PathsAndNamesTest : public journal_test::JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    _cwd = fs::current_path();
    _owner = new page_test::OwnerFrame(*_simulators.back());
    wxTheApp->SetTopWindow(_owner);
  }
  void TearDown() override {
    std::setlocale(LC_ALL, "");
    wxTheApp->SetTopWindow(nullptr);
    fs::current_path(_cwd);
    JournalTest::TearDown();
  }
  Project& projectIn(const fs::path& location) {
    fs::create_directories(location);
    _project = std::make_unique<Project>(*_simulators.back(), "Ondal", "demo", wide(location));
    EXPECT_TRUE(_project->create());
    return *_project;
  }

  fs::path _cwd;
  page_test::OwnerFrame* _owner = nullptr;
  std::unique_ptr<Project> _project;
};

// A user whose C library speaks only ASCII: every path still reaches the files.
TEST_F(PathsAndNamesTest, AProjectUnderAnAccentedFolderImportsAMapReadsACutAndSavesItsWindows) {
  const fs::path folder = _folder / (std::string("donn\xC3\xA9") + "es");
  Project& p = projectIn(folder);
  std::setlocale(LC_ALL, "C");
  ASSERT_EQ(std::string(wide(folder).mb_str(wxConvLibc)), "") << "the C locale cannot spell it";

  // The erodibility map, chosen with "File..." in mode 2: imported, then read from the
  // project's folder.
  auto* erodibility = new ErodibilityInput(_owner);
  erodibility->setProject(&p);
  std::ofstream(folder / "relative.tgx") << kMap;
  page_test::choose(*erodibility->getModeChoice(), 2);
  dialogs().expect({DialogKind::File, "Loading Erodibility Map", "",
                    answerWithFile(wide(folder / "relative.tgx"))});
  click(*erodibility->getFileButton());
  dialogs().verify();
  EXPECT_TRUE(fs::exists(folder / "demo.prj" / "erodibility" / "relative.tgx"));
  EXPECT_TRUE(erodibility->isMapLoaded());
  EXPECT_EQ(erodibility->getFirstRange()->GetLabel(), "Relative: Min=1 / Max=6");

  // The Z-cut surface of the "Graphical ZCut" page, on the Domain page's grid of 3 x 2 nodes.
  auto* zcut = new ZCutInput(_owner);
  _owner->domainPage = smallDomain();
  std::ofstream(folder / "cut.txt") << "1 2 3\n4 5 6\n";
  dialogs().expect(
      {DialogKind::File, "Loading Surface", "", answerWithFile(wide(folder / "cut.txt"))});
  click(*zcut->getFileButton());
  dialogs().verify();
  EXPECT_EQ(zcut->getFileLabel()->GetLabel(), "cut.txt");
  ZCutParams cut;
  zcut->getParams(cut);
  EXPECT_EQ(cut._surfaceFile.GetFullPath(), wide(folder / "cut.txt"));

  // The graphic windows' settings, "graphics.txt" in the project's folder.
  Simulator simulator;
  auto* frame = new MainFrame(&simulator, "Ondal");
  testing_support::DriverSetup setup;
  setup.nx = 6;
  setup.ny = 4;
  setup.cell = 100;
  testing_support::NetworkDriver driver(setup);
  GraphicWindowRegistry& windows = frame->getGraphicWindows();
  windows.setNetwork(&driver.network);
  windows.newWindow();
  EXPECT_TRUE(windows.save(wide(folder / "demo.prj")));
  EXPECT_TRUE(fs::exists(folder / "demo.prj" / "graphics.txt"));
  EXPECT_TRUE(windows.load(&driver.network, wide(folder / "demo.prj")));
  windows.reset();
  frame->Destroy();
}

// A file named with '#' is refused at import with the character named, and the project
// goes on saving; so do the other texts a journal line cannot hold.
TEST_F(PathsAndNamesTest, ANameAJournalCannotHoldIsRefusedAtImportAndTheProjectStillSaves) {
  Project& p = projectIn(_folder);
  std::ofstream(_folder / "run#2.tgx") << kMap;
  dialogs().expect({DialogKind::Message, "Warning!",
                    "Error: The file name run#2.tgx holds '#', which the project's journal "
                    "cannot keep: rename it and import it again.",
                    answerWith(wxID_OK)});
  wxString name;
  EXPECT_FALSE(p.importErodibility(wide(_folder / "run#2.tgx"), name));
  dialogs().verify();
  EXPECT_FALSE(fs::exists(_folder / "demo.prj" / "erodibility" / "run#2.tgx"));
  std::ofstream(_folder / "*axis.txt") << "any\n";
  dialogs().expect({DialogKind::Message, "Warning!", "holds a leading '*'", answerWith(wxID_OK)});
  EXPECT_FALSE(p.importCenterline(wide(_folder / "*axis.txt"), name));
  dialogs().verify();
  EXPECT_TRUE(p.writeInitialJournal()) << "the journal is written whole";

  struct Row {
    const char* text;
    const char* fault;
  };
  const Row rows[] = {
      {"run2.tgx", ""},           {"run#2.tgx", "'#'"},         {"a\nb", "a line break"},
      {"a\r", "a line break"},    {" lead", "a leading blank"}, {"\tlead", "a leading tab"},
      {"*star", "a leading '*'"}, {"", "no character"},         {"inner blank", ""},
      {"trailing*", ""}};
  for (const Row& row : rows) EXPECT_EQ(journalTextFault(row.text), row.fault) << row.text;
}

// A class name typed with '#' is not taken: the class keeps its last name and the field
// says why.
TEST_F(PathsAndNamesTest, AClassNameWithAHashIsNotTakenAndTheFieldSaysWhy) {
  FaciesColorMap colours;
  auto* page = new WellsInput(&colours, _owner);
  page->setProject(&projectIn(_folder));
  ASSERT_TRUE(page->addClassRow([] {
    UserClass c;
    c.setName("sand");
    c.setAttributeValue("sand");
    c.setLowerLimit(1e30);
    c.setUpperLimit(1e30);
    return c;
  }()));
  auto* name = dynamic_cast<wxTextCtrl*>(page->classControl(0, 6));
  ASSERT_NE(name, nullptr);
  name->SetValue("sand#1");
  EXPECT_EQ(page->getClasses().classAt(0).getName(), "sand");
  ASSERT_NE(name->GetToolTip(), nullptr);
  EXPECT_EQ(name->GetToolTipText(),
            "A class name cannot hold '#': the project's journal could not keep it. The class "
            "keeps \"sand\".");
  name->SetValue("sand 1");
  EXPECT_EQ(page->getClasses().classAt(0).getName(), "sand 1");
  EXPECT_EQ(name->GetToolTip(), nullptr);
}

}  // namespace
