// The documents of the Help menu: the users' guide and the licence agreement, looked up
// beside the executable's folder and handed to the desktop, which the tests replace by a
// recorder.
#include <wx/filefn.h>
#include <wx/filename.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GuiHarness.h"
#include "gui/BuildSettings.h"
#include "gui/frame/Documents.h"
#include "gui/frame/MainFrame.h"
#include "interface/iSimulator.h"
#include "support/TestSupport.h"

namespace {

using ondal::test::answerWith;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::GuiTest;

namespace fs = std::filesystem;

// One request to the desktop. The working folder is the one in force during the call, since the
// command may have put it back by the time the test looks.
struct Opening {
  wxString target;
  wxString type;
  wxString workingFolder;
};

// SameAs() normalises both paths, so <scratch>/bin/.. counts as the same folder as <scratch>.
bool sameFolder(const wxString& a, const wxString& b) {
  return wxFileName::DirName(a).SameAs(wxFileName::DirName(b));
}

// A main window whose executable lies in <scratch>/bin: the documents are looked up in
// <scratch>/doc and <scratch>, and what the desktop would open is recorded.
class HelpDocumentsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The access functions are shared by the whole program, so the former ones are kept for
    // TearDown(). The replacements capture this fixture and must not outlive it.
    _saved = ondal::documentAccess();
    fs::create_directories(_scratch.file("bin"));
    _executable = _scratch.file("bin");
    ondal::documentAccess().executableFolder = [this] { return wxString(_executable); };
    ondal::documentAccess().open = [this](const wxString& target, const wxString& type) {
      // Recorded before the result is returned, so a launch that is made to fail still counts as
      // an opening.
      _opened.push_back({target, type, wxGetCwd()});
      return _launcherWorks;
    };
    _simulator = createSimulator();
    _frame = new MainFrame(_simulator.get(), "Ondal");
    wxTheApp->SetTopWindow(_frame);
  }
  void TearDown() override {
    ondal::documentAccess() = _saved;
    _frame->Destroy();
    GuiTest::TearDown();
    _simulator.reset();
  }
  void command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(_frame);
    _frame->ProcessWindowEvent(event);
  }
  // Makes the missing parent folders too, so putting the first file into doc also creates doc. The
  // tests look at names, not at the contents.
  void put(const std::string& relative) {
    fs::create_directories(fs::path(_scratch.file(relative)).parent_path());
    std::ofstream(_scratch.file(relative)) << "text\n";
  }
  // The ".." is left unresolved because targets and messages are compared with this text as it
  // stands.
  wxString docFolder() const { return _executable + "/../doc/"; }

  testing_support::ScratchFolder _scratch;
  std::string _executable;
  ondal::DocumentAccess _saved;
  std::vector<Opening> _opened;
  bool _launcherWorks = true;
  std::unique_ptr<iSimulator> _simulator;
  MainFrame* _frame = nullptr;
};

TEST_F(HelpDocumentsTest, TheUsersGuideIsOpenedWhenTheDocFolderHoldsOne) {
  const wxString notFound = "The Ondal users guide has not been found here:\n" + docFolder();
  // No doc folder, then one without a file of the guide's pattern.
  dialogs().expect({DialogKind::Message, "Error!", notFound, answerWith(wxID_OK)});
  command(ID_USERS_GUIDE);
  // Three near misses: no "usersguide" in the name, no "ondal" at the start, and the wrong
  // extension. With these alone the search must still fail.
  put("doc/ondal_guide.pdf");
  put("doc/manual_usersguide.pdf");
  put("doc/ondal_usersguide.txt");
  dialogs().expect({DialogKind::Message, "Error!", notFound, answerWith(wxID_OK)});
  command(ID_USERS_GUIDE);
  EXPECT_TRUE(_opened.empty());

  put("doc/ondal_6.1_usersguide_en.pdf");
  const wxString working = wxGetCwd();
  command(ID_USERS_GUIDE);
  ASSERT_EQ(_opened.size(), 1u);
  EXPECT_EQ(_opened[0].target, docFolder() + "ondal_6.1_usersguide_en.pdf");
  EXPECT_EQ(_opened[0].type, "pdf");
  EXPECT_EQ(wxGetCwd(), working);

  // The recorder now reports failure. The document is still found and passed on, giving a second
  // opening, and then the box names the file.
  _launcherWorks = false;
  dialogs().expect(
      {DialogKind::Message, "Error!",
       "The Ondal users guide cannot be opened. Please open the PDF file by yourself:\n" +
           docFolder() + "ondal_6.1_usersguide_en.pdf",
       answerWith(wxID_OK)});
  command(ID_USERS_GUIDE);
  EXPECT_EQ(_opened.size(), 2u);
  EXPECT_EQ(wxGetCwd(), working);
}

TEST_F(HelpDocumentsTest, TheLicenceIsTheDocFoldersThenTheParentFoldersThenTheMakersPage) {
  const wxString working = wxGetCwd();
  // Only in the executable's parent folder, opened from there.
  put("LICENSE");
  command(ID_LICENSE);
  ASSERT_EQ(_opened.size(), 1u);
  EXPECT_EQ(_opened[0].target, _executable + "/../LICENSE");
  EXPECT_EQ(_opened[0].type, "txt");
  // The licence is opened with its own folder as the working folder. The check that follows shows
  // that the former one is put back afterwards.
  EXPECT_TRUE(sameFolder(_opened[0].workingFolder, _scratch.path()))
      << _opened[0].workingFolder.utf8_str();
  EXPECT_EQ(wxGetCwd(), working);

  // The doc folder's comes first.
  put("doc/LICENSE");
  command(ID_LICENSE);
  ASSERT_EQ(_opened.size(), 2u);
  EXPECT_EQ(_opened[1].target, docFolder() + "LICENSE");
  EXPECT_TRUE(sameFolder(_opened[1].workingFolder, _scratch.file("doc")));
  EXPECT_EQ(wxGetCwd(), working);

  // None: the maker's licence page.
  fs::remove(_scratch.file("LICENSE"));
  // With both copies gone the search falls through to the page, which is handed on with the type
  // "html" instead of "txt".
  fs::remove(_scratch.file("doc/LICENSE"));
  command(ID_LICENSE);
  ASSERT_EQ(_opened.size(), 3u);
  EXPECT_EQ(_opened[2].target, ondal::build::kLicenseAddress);
  EXPECT_EQ(_opened[2].type, "html");

  const wxString cannot =
      wxString("The Ondal End-User License Agreement cannot be opened. Please visit ") +
      ondal::build::kWebAddress + " for more details.";
  _launcherWorks = false;
  dialogs().expect({DialogKind::Message, "Error!", cannot, answerWith(wxID_OK)});
  command(ID_LICENSE);
  put("LICENSE");
  dialogs().expect({DialogKind::Message, "Error!", cannot, answerWith(wxID_OK)});
  command(ID_LICENSE);
  // Three openings that worked and two that failed. The last command made a single attempt: a
  // local licence that cannot be opened leads to the message, not on to the page.
  EXPECT_EQ(_opened.size(), 5u);
  EXPECT_EQ(wxGetCwd(), working);
}

}  // namespace
