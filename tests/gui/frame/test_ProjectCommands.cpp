// The main window's project commands: the default project at start-up, New, Open, Open
// Recent, Save and Save As, the navigation between saved sequences, closing, and the recent
// projects in the per-user settings.

#include <wx/dirdlg.h>
#include <wx/filehistory.h>
#include <wx/menu.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GuiHarness.h"
#include "JournalTestSupport.h"
#include "gui/frame/MainFrame.h"
#include "gui/pages/NetworkInput.h"
#include "gui/project/NetworkParams.h"
#include "gui/project/Project.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/foundations/UserSettings.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {

using journal_test::readFile;
using journal_test::writeFile;
using ondal::test::answerWith;
using ondal::test::answerWithFolder;
using ondal::test::answerWithText;
using ondal::test::DialogKind;
using ondal::test::dialogs;
namespace fs = std::filesystem;

// Recent-list values by index, as the settings hold them.
using RecentValues = std::map<int, std::string>;

// Each test drives the main window through menu events with its dialogs answered in advance, then
// checks the outside traces: settings, project folders, title and menus. _frame stays null until
// build() runs, so command(), submenu(), enabled() and title() need build() first.
class ProjectCommandsTest : public journal_test::JournalTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the per-user folders below are placed under _folder.
    JournalTest::SetUp();
    // Empty per-user folders of the test's own.
    _userFolders.use(_folder);
  }
  void TearDown() override {
    // The application must drop its pointer to the window before the window goes. Destroy() is
    // used instead of delete because wxWidgets may defer the deletion of a top-level window. A
    // test that has already closed its window sets _frame to null, so it is not destroyed twice.
    wxTheApp->SetTopWindow(nullptr);
    if (_frame != nullptr) _frame->Destroy();
    _frame = nullptr;
    JournalTest::TearDown();
    // Restored last, so that the window and the base class are still torn down against the test's
    // own folders.
    _userFolders.restore();
  }
  iSimulator& sim() { return *_simulators.back(); }
  // Starts the window as the program does: the constructor also opens the default project and
  // fills the recent submenu from the settings. Settings or environment values that start-up must
  // see have to be written before this call.
  MainFrame& build() {
    _frame = new MainFrame(&sim(), "Ondal");
    wxTheApp->SetTopWindow(_frame);
    return *_frame;
  }
  // The event is handled before this returns, so the dialogs a command opens must be queued
  // beforehand and its results can be checked straight after. It goes to the handler directly,
  // without asking whether the menu item is enabled.
  void command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    _frame->GetEventHandler()->ProcessEvent(event);
  }
  fs::path projects() const { return _folder / "projects"; }
  // A project folder made on disk, not opened by the window.
  std::string makeProject(const std::string& name) {
    // The Project object is local and ends with this function; just the folder stays behind, with
    // its path returned in the form the recent list stores.
    Project p(sim(), "Ondal", name, projects().string());
    EXPECT_TRUE(p.create());
    return (projects() / (name + ".prj")).string();
  }
  std::string settingsText() const {
    return readFile(_folder / "config" / "ondal" / "settings.txt");
  }
  // A missing value and an empty one both read as empty and are left out, so a gap shows up as a
  // missing index. Comparing the whole map therefore checks the places as well as the paths.
  static RecentValues recentValues() {
    RecentValues values;
    for (int i = 0; i < 5; ++i) {
      const std::string value = readRegistryString("ondal", "LAST_PROJECT_" + std::to_string(i));
      if (!value.empty()) values[i] = value;
    }
    return values;
  }
  static void setRecentValues(const RecentValues& values) {
    // All five places are emptied first, so that a value left by an earlier table row cannot fill
    // a gap the new row wants to have.
    for (int i = 0; i < 5; ++i) deleteRegistryValue("ondal", "LAST_PROJECT_" + std::to_string(i));
    for (const auto& [i, path] : values)
      ASSERT_TRUE(writeRegistryString("ondal", "LAST_PROJECT_" + std::to_string(i), path));
  }
  // Entries in menu order, newest first, which is the reverse of the settings, where the highest
  // index is the newest.
  std::vector<std::string> submenu() const {
    std::vector<std::string> paths;
    wxFileHistory* history = _frame->getFileHistory();
    for (std::size_t i = 0; i < history->GetCount(); ++i)
      paths.push_back(history->GetHistoryFile(i).ToStdString());
    return paths;
  }
  bool enabled(int id) const { return _frame->GetMenuBar()->IsEnabled(id); }
  std::string title() const { return _frame->GetTitle().ToStdString(); }
  std::string version() { return parameters()->getVersion(); }

  // A run of three iterations in the window's project, its sequence journalled.
  void runThreeIterations() {
    useSmallBlock();
    // A value that differs from the default, so that a later load can be told from a reset. It is
    // written straight to the parameters, hence the page refresh that follows.
    parameters()->setReal(ondal::key::CHNL_MAX_DEPTH, 1.25);
    _frame->refreshPages();
    Project& p = *_frame->getProject();
    ASSERT_TRUE(p.initSimulator(0, true));
    ASSERT_TRUE(p.saveIteration());
    ASSERT_TRUE(p.newSequence());
    ASSERT_EQ(p.run(3), 0);
    ASSERT_TRUE(p.endSequence());
    ASSERT_EQ(sim().getIteration(), 3);
  }

  // An initialised simulator at that iteration.
  void startedAt(int iteration) {
    useSmallBlock();
    ASSERT_EQ(sim().init(false), 0);
    sim().setIteration(iteration);
    ASSERT_EQ(sim().getIteration(), iteration);
  }

  MainFrame* _frame = nullptr;
  journal_test::PerUserFolders _userFolders;
};

// ---- The default project at start-up ----

// The second program of the pair below: run by the first one, never on its own.
TEST_F(ProjectCommandsTest, DISABLED_SecondProgram) {
  // SetUp has just given this process folders of its own; the data folder is now replaced by the
  // first program's, so that both compete for the same default project. This has to happen before
  // build(), which opens that project.
  setenv("XDG_DATA_HOME", std::getenv("ONDAL_TEST_SECOND_DATA"), 1);
  // The first program looks for the refusal in this process's captured output, so no callback may
  // take the messages.
  sim().getTracer()->setMessageCallback(nullptr);
  dialogs().expect({DialogKind::Message, "Error!",
                    "Error: Could not run program!\nLook at the Message Window for more details.\n",
                    answerWith(wxID_OK)});
  build();
  // The process is expected to end inside build(); coming back from it is the failure.
  ADD_FAILURE() << "the second program went on";
}

TEST_F(ProjectCommandsTest, ASecondProgramOfTheUserEndsWithMinusTwoAndTheFirstKeepsItsProject) {
  // This window stays alive during the whole test, so its default project is still held when the
  // second process starts.
  MainFrame& frame = build();
  ASSERT_NE(frame.getProject(), nullptr);
  const std::string folder = frame.getProject()->getDirectory().ToStdString();
  EXPECT_EQ(folder, (_folder / "data" / "ondal" / ("ondal" + version() + "Default.prj")).string());
  // A marker file: if the second program emptied or recreated the folder, this text would be lost.
  writeFile(fs::path(folder) / "mine.txt", "first program");

  const std::string out = (_folder / "second.txt").string();
  // A process exit status keeps the low eight bits, so an exit with -2 is seen as 256 - 2 = 254.
  EXPECT_EQ(
      ondal::test::runSecondProgram("ProjectCommandsTest.DISABLED_SecondProgram",
                                    "ONDAL_TEST_SECOND_DATA=" + (_folder / "data").string(), out),
      254)
      << readFile(out);
  EXPECT_NE(
      readFile(out).find("Cannot open default temporary project.Please unlock folder " + folder),
      std::string::npos)
      << readFile(out);
  EXPECT_EQ(readFile(fs::path(folder) / "mine.txt"), "first program");
  EXPECT_EQ(frame.getProject()->getDirectory().ToStdString(), folder);
}

// ---- The recent projects ----

TEST_F(ProjectCommandsTest, TheRecentListKeepsFiveProjectsNewestLastWithoutDuplicates) {
  MainFrame& frame = build();
  std::vector<std::string> p;
  // Six projects for five places, so p[5] can push out the oldest.
  for (int i = 0; i < 6; ++i) p.push_back(makeProject("p" + std::to_string(i)));
  struct Row {
    const char* what;
    RecentValues before;
    std::size_t opened;
    RecentValues after;
  };
  // The gap row traces the full rule: with p0 at 0 and p4 at 4, opening p5 moves p4 down to 1 and
  // puts p5 at 2. Place 4 must then be deleted, or p4 would be listed twice.
  const Row rows[] = {
      {"a first project", {}, 0, {{0, p[0]}}},
      {"a sixth project drops the oldest",
       {{0, p[0]}, {1, p[1]}, {2, p[2]}, {3, p[3]}, {4, p[4]}},
       5,
       {{0, p[1]}, {1, p[2]}, {2, p[3]}, {3, p[4]}, {4, p[5]}}},
      {"a listed project moves to the newest place",
       {{0, p[0]}, {1, p[1]}, {2, p[2]}},
       1,
       {{0, p[0]}, {1, p[2]}, {2, p[1]}}},
      {"a gap closes and no stale value stays",
       {{0, p[0]}, {4, p[4]}},
       5,
       {{0, p[0]}, {1, p[4]}, {2, p[5]}}},
      {"the newest listed twice is listed once", {{0, p[3]}, {3, p[3]}}, 3, {{0, p[3]}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The window already exists when these values are written, so openProject() has to work from
    // the settings and not from a list remembered since start-up.
    setRecentValues(row.before);
    // Two values of another settings layout are planted here; opening a project must remove them,
    // which the empty reads below confirm.
    ASSERT_TRUE(writeRegistryString("ondal", "PROJECT_DIR", "/old/layout"));
    ASSERT_TRUE(writeRegistryString("ondal", "PROJECT_NAME", "old"));
    frame.openProject(p[row.opened]);
    ASSERT_NE(frame.getProject(), nullptr);
    EXPECT_EQ(frame.getProject()->getDirectory().ToStdString(), p[row.opened]);
    EXPECT_EQ(recentValues(), row.after);
    EXPECT_EQ(readRegistryString("ondal", "PROJECT_DIR"), "");
    EXPECT_EQ(readRegistryString("ondal", "PROJECT_NAME"), "");
    // The submenu: the newest first.
    std::vector<std::string> newestFirst;
    // The map runs by rising index, from oldest to newest, so walking it backwards gives the menu
    // order.
    for (auto it = row.after.rbegin(); it != row.after.rend(); ++it)
      newestFirst.push_back(it->second);
    EXPECT_EQ(submenu(), newestFirst);
    EXPECT_EQ(title(), "Ondal(" + version() + ")  [Project: p" + std::to_string(row.opened) + " ]");
  }
}

TEST_F(ProjectCommandsTest, OpenRecentOpensTheEntryOfItsMenuId) {
  const std::string a = makeProject("a");
  const std::string b = makeProject("b");
  // Written before build(), because the submenu is checked before any command has run.
  setRecentValues({{0, a}, {1, b}});
  MainFrame& frame = build();
  EXPECT_EQ(submenu(), (std::vector<std::string>{b, a})) << "filled when the menus are built";
  // The offset counts menu entries, not settings places: the submenu is b, a, so offset 1 means a,
  // although a sits at index 0 in the settings.
  command(ID_RECENT_PROJECT_FIRST + 1);
  ASSERT_NE(frame.getProject(), nullptr);
  EXPECT_EQ(frame.getProject()->getDirectory().ToStdString(), a);
  // Opening a listed project also makes it the newest, so a and b have changed places.
  EXPECT_EQ(recentValues(), (RecentValues{{0, b}, {1, a}}));
  EXPECT_EQ(frame.getTracer()->getProgressCallback(), nullptr) << "the progress report ended";
}

// ---- New Project and the cancelled dialogs ----

TEST_F(ProjectCommandsTest, NewProjectMakesTheProjectOrLeavesTheWindowWithoutOne) {
  MainFrame& frame = build();
  const std::string folder = projects().string();
  dialogs().expect({DialogKind::Other, "Input Text", "", answerWithText("fresh")});
  dialogs().expect(
      {DialogKind::Directory, "Folder for the new project", "", answerWithFolder(folder)});
  command(ID_NEW_PROJECT);
  dialogs().verify();
  ASSERT_NE(frame.getProject(), nullptr);
  EXPECT_EQ(frame.getProject()->getDirectory().ToStdString(), folder + "/fresh.prj");
  EXPECT_TRUE(fs::exists(projects() / "fresh.prj" / "version.txt"));
  // One entry although the window started with the default project: that one is not recorded as
  // recent.
  EXPECT_EQ(recentValues(), (RecentValues{{0, folder + "/fresh.prj"}}));
  EXPECT_EQ(title(), "Ondal(" + version() + ")  [Project: fresh ]");

  // The same name again: the folder exists.
  const std::string settings = settingsText();
  dialogs().expect({DialogKind::Other, "Input Text", "", answerWithText("fresh")});
  dialogs().expect(
      {DialogKind::Directory, "Folder for the new project", "", answerWithFolder(folder)});
  dialogs().expect({DialogKind::Message, "Warning!",
                    "Unable to create project : " + folder + "/fresh.prj\n" +
                        "Bad name or project already exists.\nChoose another name.",
                    answerWith(wxID_OK)});
  command(ID_NEW_PROJECT);
  dialogs().verify();
  // The project that was open is given up even though the new one could not be made, so the
  // commands that need a project must be disabled.
  EXPECT_EQ(frame.getProject(), nullptr);
  for (int id : {ID_SAVE_PROJECT_AS, ID_SAVE_PROJECT, ID_NAVIGATE_FORWARD})
    EXPECT_FALSE(enabled(id)) << id;
  EXPECT_EQ(title(), "Ondal(" + version() + ")  [No Project Defined]");
  EXPECT_EQ(settingsText(), settings);
  EXPECT_TRUE(fs::exists(projects() / "fresh.prj" / "version.txt")) << "the existing project stays";
}

TEST_F(ProjectCommandsTest, CancellingANameOrFolderDialogChangesNothing) {
  MainFrame& frame = build();
  const std::string a = makeProject("a");
  frame.openProject(a);
  const std::string settings = settingsText();
  // Guards the comparisons below: two empty texts would also be equal if the settings file were
  // missing.
  ASSERT_FALSE(settings.empty());
  // Kept as a pointer so the rows can tell the same open project from one that was closed and
  // opened again at the same path.
  Project* project = frame.getProject();
  struct Row {
    const char* what;
    int id;
    std::vector<ondal::test::ExpectedDialog> dialogs;
  };
  const auto cancel = answerWith(wxID_CANCEL);
  const Row rows[] = {
      {"new: name cancelled",
       ID_NEW_PROJECT,
       {{DialogKind::Other, "Input Text", "", answerWith(wxID_CANCEL)}}},
      {"new: empty name",
       ID_NEW_PROJECT,
       {{DialogKind::Other, "Input Text", "", answerWithText("")}}},
      {"new: folder cancelled",
       ID_NEW_PROJECT,
       {{DialogKind::Other, "Input Text", "", answerWithText("b")},
        {DialogKind::Directory, "Folder for the new project", "", cancel}}},
      {"open: folder cancelled",
       ID_OPEN_PROJECT,
       {{DialogKind::Directory, "Folder where to load the project from", "", cancel}}},
      {"save as: name cancelled",
       ID_SAVE_PROJECT_AS,
       {{DialogKind::Other, "New project name", "", answerWith(wxID_CANCEL)}}},
      {"save as: folder cancelled",
       ID_SAVE_PROJECT_AS,
       {{DialogKind::Other, "New project name", "", answerWithText("b")},
        {DialogKind::Directory, "Folder where to save the project", "", cancel}}},
  };
  // The rows share one window and one project, so each relies on the one before having changed
  // nothing.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const auto& dialog : row.dialogs) dialogs().expect(dialog);
    command(row.id);
    dialogs().verify();
    EXPECT_EQ(frame.getProject(), project);
    EXPECT_EQ(frame.getProject()->getDirectory().ToStdString(), a);
    EXPECT_EQ(settingsText(), settings);
    // "b" is the name typed in the rows that get as far as the folder dialog; cancelling there
    // must not leave a half-made project.
    EXPECT_FALSE(fs::exists(projects() / "b.prj"));
  }
}

// ---- Open Project ----

TEST_F(ProjectCommandsTest, AFolderThatCannotBeOpenedGivesWayToAFreshDefaultProject) {
  MainFrame& frame = build();
  const std::string keep = makeProject("keep");
  // A project folder without its version file, one of a newer version, one gone.
  const std::string plain = (projects() / "plain.prj").string();
  fs::create_directories(plain);
  const std::string newer = makeProject("newer");
  // The folder is otherwise a complete project, so the version number alone is what gets it
  // refused.
  writeFile(fs::path(newer) / "version.txt", "ondal=99.5\n");
  const std::string gone = (projects() / "gone.prj").string();
  struct Row {
    std::string path;
    std::string warning;
    // The error box that follows: not for a folder that is gone, which the warning names.
    bool error;
  };
  const Row rows[] = {
      {plain, "is not a valid project (version.txt is corrupted)!", true},
      {newer, "has been created with a newer version!", true},
      {gone, "Warning: " + gone + " is not a valid project path!", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    // The bad path is listed as the newest beside a good one, to show that a failed opening
    // removes its own entry and leaves the other.
    setRecentValues({{0, keep}, {1, row.path}});
    dialogs().expect({DialogKind::Directory, "Folder where to load the project from", "",
                      answerWithFolder(row.path)});
    dialogs().expect({DialogKind::Message, "Warning!", row.warning, answerWith(wxID_OK)});
    if (row.error) {
      dialogs().expect(
          {DialogKind::Message, "Error!",
           "Error: Could not open project.\nLook at the Message Window for more details.\n",
           answerWith(wxID_OK)});
    }
    command(ID_OPEN_PROJECT);
    dialogs().verify();
    ASSERT_NE(frame.getProject(), nullptr);
    EXPECT_TRUE(frame.getProject()->isDefault());
    EXPECT_TRUE(frame.getProject()->isOpen());
    EXPECT_TRUE(fs::exists(frame.getProject()->getDirectory().ToStdString() + "/version.txt"));
    // Neither the refused path nor the default project that replaces it is listed.
    EXPECT_EQ(recentValues(), (RecentValues{{0, keep}}));
    EXPECT_EQ(submenu(), std::vector<std::string>{keep});
    EXPECT_EQ(title(), "Ondal(" + version() + ")  [Project: Untitled Project ]");
  }
  // Trying to open a missing folder must not create it.
  EXPECT_FALSE(fs::exists(gone));
}

TEST_F(ProjectCommandsTest, SaveThenOpenBringsBackTheIterationThePagesAndTheGraphicWindows) {
  MainFrame& frame = build();
  dialogs().expect({DialogKind::Other, "Input Text", "", answerWithText("run")});
  dialogs().expect({DialogKind::Directory, "Folder for the new project", "",
                    answerWithFolder(projects().string())});
  command(ID_NEW_PROJECT);
  dialogs().verify();
  ASSERT_NE(frame.getProject(), nullptr);
  const fs::path folder = projects() / "run.prj";
  // Needs the named project from the command above, since the run and its snapshots go to the
  // window's current project.
  runThreeIterations();
  command(ID_NEW_GRAPHIC_WINDOW);
  command(ID_NEW_GRAPHIC_WINDOW);
  ASSERT_EQ(frame.getGraphicWindows().windows().size(), 2u);
  // Marked unsaved by hand so that the title shows a mark which Save then has to clear.
  frame.getProject()->setSaved(false);
  frame.updateTitle();
  EXPECT_EQ(title(), "Ondal(" + version() + ")  [Project: run (Modified) ]");

  // No dialog is queued, because a project that already has a name and a folder is saved in place.
  command(ID_SAVE_PROJECT);
  EXPECT_TRUE(fs::exists(folder / "iter_3" / "simulation.dat"));
  // The file begins with the number of graphic windows, two here.
  EXPECT_EQ(readFile(folder / "graphics.txt").substr(0, 2), "2\n");
  EXPECT_EQ(title(), "Ondal(" + version() + ")  [Project: run ]");
  EXPECT_EQ(frame.getTracer()->getProgressCallback(), nullptr);

  // Another project meanwhile, then the saved one again.
  frame.openProject(makeProject("elsewhere"));
  EXPECT_EQ(sim().getIteration(), 0) << "opening clears the simulator";
  EXPECT_TRUE(frame.getGraphicWindows().windows().empty());
  // Back at its default, so the 1.25 found after reopening must come from the saved project and
  // not from memory.
  EXPECT_EQ(parameters()->getReal(ondal::key::CHNL_MAX_DEPTH),
            parameters()->getDefaultReal(ondal::key::CHNL_MAX_DEPTH));
  dialogs().expect({DialogKind::Directory, "Folder where to load the project from", "",
                    answerWithFolder(folder.string())});
  command(ID_OPEN_PROJECT);
  dialogs().verify();
  EXPECT_EQ(sim().getIteration(), 3);
  EXPECT_EQ(frame.getProject()->getSequenceStartIteration(), 3);
  EXPECT_EQ(parameters()->getReal(ondal::key::CHNL_MAX_DEPTH), 1.25);
  NetworkParams shown;
  frame.getNetworkPage()->getParams(shown);
  EXPECT_EQ(shown._maxDepth, 1.25);
  const auto& windows = frame.getGraphicWindows().windows();
  EXPECT_EQ(windows.size(), 2u);
  EXPECT_EQ(frame.getGraphicWindows().network(), frame.getNetwork());
  // Needed beside the equality above, which two null pointers would also satisfy.
  EXPECT_NE(frame.getNetwork(), nullptr);
  EXPECT_EQ(recentValues().rbegin()->second, folder.string());

  // The last snapshot: forward goes nowhere; backward reaches iteration 0 and forward back.
  dialogs().expect(
      {DialogKind::Message, "Warning!",
       "Warning: You have reached the last sequence or the next sequence seems to be corrupted.",
       answerWith(wxID_OK)});
  command(ID_NAVIGATE_FORWARD);
  dialogs().verify();
  EXPECT_EQ(sim().getIteration(), 3);
  EXPECT_FALSE(enabled(ID_NAVIGATE_FORWARD)) << "at the last snapshot";
  // One step goes from 3 straight to 0, since iterations 1 and 2 have no snapshot.
  command(ID_NAVIGATE_BACKWARD);
  EXPECT_EQ(sim().getIteration(), 0);
  EXPECT_EQ(frame.getGraphicWindows().network(), nullptr);
  EXPECT_TRUE(enabled(ID_NAVIGATE_FORWARD)) << "a snapshot after iteration 0";
  command(ID_NAVIGATE_FORWARD);
  EXPECT_EQ(sim().getIteration(), 3);
  EXPECT_EQ(frame.getGraphicWindows().network(), frame.getNetwork());

  // A snapshot that no longer reads: the windows never keep the network the load dropped.
  command(ID_NAVIGATE_BACKWARD);
  // The folder iter_3 stays, so the command still tries this snapshot and fails while reading it.
  fs::remove(folder / "iter_3" / "simulation.dat");
  dialogs().expect({DialogKind::Message, "Error!", "", answerWith(wxID_OK)});
  dialogs().expect({DialogKind::Message, "Warning!", "the next sequence seems to be corrupted.",
                    answerWith(wxID_OK)});
  command(ID_NAVIGATE_FORWARD);
  dialogs().verify();
  EXPECT_EQ(sim().getIteration(), 0);
  // Compared with the window's current network, whatever it is after the failed load, because a
  // pointer to the old one would dangle.
  EXPECT_EQ(frame.getGraphicWindows().network(), frame.getNetwork());
  EXPECT_EQ(frame.getTracer()->getProgressCallback(), nullptr);
}

// ---- Save and Save As ----

TEST_F(ProjectCommandsTest, SaveOnTheDefaultProjectAsksANameAndALocation) {
  MainFrame& frame = build();
  ASSERT_TRUE(frame.getProject()->isDefault());
  const std::string defaultFolder = frame.getProject()->getDirectory().ToStdString();
  // An existing folder under the chosen name makes the first Save fail; the file in it shows that
  // nothing there is overwritten.
  fs::create_directories(projects() / "taken.prj");
  writeFile(projects() / "taken.prj" / "mine.txt", "keep");
  dialogs().expect({DialogKind::Other, "New project name", "", answerWithText("taken")});
  dialogs().expect({DialogKind::Directory, "Folder where to save the project", "",
                    answerWithFolder(projects().string())});
  dialogs().expect({DialogKind::Message, "Error!",
                    "Error: Unable to save the project.\nLook at the Message Window for more "
                    "details or try to save it in a new location.\nThe project is kept as it was "
                    "last saved.\n",
                    answerWith(wxID_OK)});
  command(ID_SAVE_PROJECT);
  dialogs().verify();
  EXPECT_TRUE(frame.getProject()->isDefault());
  EXPECT_EQ(frame.getProject()->getDirectory().ToStdString(), defaultFolder);
  EXPECT_EQ(readFile(projects() / "taken.prj" / "mine.txt"), "keep");
  EXPECT_TRUE(recentValues().empty());
  EXPECT_EQ(frame.getTracer()->getProgressCallback(), nullptr);

  // A second attempt on the same window shows that the default project can still be saved after
  // the failure.
  dialogs().expect({DialogKind::Other, "New project name", "", answerWithText("named")});
  dialogs().expect({DialogKind::Directory, "Folder where to save the project", "",
                    answerWithFolder(projects().string())});
  command(ID_SAVE_PROJECT);
  dialogs().verify();
  const std::string named = (projects() / "named.prj").string();
  EXPECT_FALSE(frame.getProject()->isDefault());
  EXPECT_EQ(frame.getProject()->getDirectory().ToStdString(), named);
  // The snapshot of iteration 0 is written although no simulation has run.
  EXPECT_TRUE(fs::exists(fs::path(named) / "iter_0"));
  EXPECT_EQ(recentValues(), (RecentValues{{0, named}}));
  EXPECT_EQ(title(), "Ondal(" + version() + ")  [Project: named ]");
}

// ---- Navigation without a project ----

TEST_F(ProjectCommandsTest, NavigatingWithoutAProjectWarnsAndOpensNoProgressReport) {
  MainFrame& frame = build();
  frame.setProject(nullptr);
  for (int id : {ID_NAVIGATE_BACKWARD, ID_NAVIGATE_FORWARD}) {
    SCOPED_TRACE(id);
    dialogs().expect({DialogKind::Message, "Warning!",
                      "Warning: You must start an existing project before.", answerWith(wxID_OK)});
    // Cleared before each command, so a callback found afterwards must have been left by that
    // command.
    frame.getTracer()->setProgressCallback(nullptr);
    command(id);
    dialogs().verify();
    EXPECT_EQ(frame.getTracer()->getProgressCallback(), nullptr);
  }
}

// ---- Closing ----

TEST_F(ProjectCommandsTest, ConfirmDiscardAsksOnlyForAnUnsavedStartedSimulation) {
  MainFrame& frame = build();
  const char* const question = "Do you really want to quit ?";
  const std::string text =
      "The current simulation will not be saved in the current project.\nDo you really want to "
      "quit ?";
  struct Row {
    int iteration;
    bool saved;
    int answer;  // 0: no question
    bool result;
  };
  // The question needs both conditions: iteration 0 asks nothing even when unsaved, and iteration
  // 3 asks nothing once saved. Just the last two rows open the box, and the answer decides the
  // result.
  const Row rows[] = {{0, false, 0, true},
                      {3, true, 0, true},
                      {3, false, wxID_NO, false},
                      {3, false, wxID_YES, true}};
  // Initialises the simulator once; the rows then merely move its counter.
  startedAt(0);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.iteration) + " " + std::to_string(row.saved));
    sim().setIteration(row.iteration);
    frame.getProject()->setSaved(row.saved);
    if (row.answer != 0)
      dialogs().expect({DialogKind::Message, "Confirm", text, answerWith(row.answer)});
    EXPECT_EQ(frame.confirmDiscard(question), row.result);
    dialogs().verify();
  }
}

TEST_F(ProjectCommandsTest, ClosingWritesIterationZeroFirstAndNoKeepsTheWindow) {
  MainFrame& frame = build();
  dialogs().expect({DialogKind::Other, "Input Text", "", answerWithText("closing")});
  dialogs().expect({DialogKind::Directory, "Folder for the new project", "",
                    answerWithFolder(projects().string())});
  command(ID_NEW_PROJECT);
  const fs::path folder = projects() / "closing.prj";
  // Creating a project does not write this snapshot, so its presence later is due to closing.
  ASSERT_FALSE(fs::exists(folder / "iter_0"));
  // A started, unsaved simulation, which closing has to ask about.
  startedAt(4);
  frame.getProject()->setSaved(false);
  dialogs().expect(
      {DialogKind::Message, "Confirm", "Do you really want to quit ?", [&folder](wxDialog&) {
         // Checked inside the answer, while the question is open; a check after the command could
         // not tell which came first.
         EXPECT_TRUE(fs::exists(folder / "iter_0" / "journal_0.jnl"))
             << "the snapshot of iteration 0 comes before the question";
         return static_cast<int>(wxID_NO);
       }});
  command(wxID_EXIT);
  dialogs().verify();
  // Lets pending events run, so that a deferred deletion would have shown by now.
  ondal::test::pump(20);
  EXPECT_FALSE(wxPendingDelete.Member(&frame));
  EXPECT_TRUE(frame.IsShownOnScreen() || !frame.IsShown()) << "the window stays";

  // The Exit button and Yes: the window goes.
  frame.getProject()->setSaved(false);
  dialogs().expect(
      {DialogKind::Message, "Confirm", "Do you really want to quit ?", answerWith(wxID_YES)});
  wxCommandEvent click(wxEVT_BUTTON, ID_EXIT_BUTTON);
  frame.GetEventHandler()->ProcessEvent(click);
  dialogs().verify();
  // Must come before events are pumped: wxWidgets deletes the windows on this list when idle, and
  // the reference to the frame would then dangle.
  EXPECT_TRUE(wxPendingDelete.Member(&frame));
  wxTheApp->SetTopWindow(nullptr);
  // Forgotten here so that TearDown does not destroy the window a second time.
  _frame = nullptr;
  ondal::test::pump(20);
}

}  // namespace
