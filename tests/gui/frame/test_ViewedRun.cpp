// A run watched through a graphic window redrawn after every iteration grows the block it
// grows unwatched: what the windows and the status line read never changes the simulation.
#include <filesystem>
#include <memory>
#include <string>

#include "GuiHarness.h"
#include "JournalTestSupport.h"
#include "gui/frame/MainFrame.h"
#include "gui/project/Project.h"
#include "gui/views/GraphicWindow.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "gui/views/InterfaceCanvas.h"
#include "gui/widgets/NumberInputDialog.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {

namespace fs = std::filesystem;
using journal_test::readFile;
using ondal::test::answerInside;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::pumpUntil;

constexpr int kIterations = 40;

class ViewedRunTest : public journal_test::JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    _cwd = fs::current_path();
  }
  void TearDown() override {
    wxIdleEvent::SetMode(wxIDLE_PROCESS_ALL);
    closeFrame();
    fs::current_path(_cwd);
    JournalTest::TearDown();
  }
  void closeFrame() {
    wxTheApp->SetTopWindow(nullptr);
    if (_frame != nullptr) {
      _frame->getGraphicWindows().reset();
      _frame->Destroy();
    }
    _frame = nullptr;
    ondal::test::pump(20);
  }
  iSimulator& sim() { return *_simulators.back(); }
  // A small block with frequent floods and avulsions, so that every random process of the
  // run has its turn within a few tens of iterations.
  void eventfulBlock() const {
    useSmallBlock();
    parameters()->setInt(ondal::key::AG_OB_POISSON, 10);
    parameters()->setInt(ondal::key::AV_LOC_POISSON, 15);
    parameters()->setInt(ondal::key::AV_REG_POISSON, 30);
  }
  std::string block(const std::string& name) {
    const fs::path path = _folder / name;
    EXPECT_TRUE(sim().saveDomain(path.string()));
    return readFile(path);
  }

  // The run unwatched: the project alone, one iteration a step as the window runs it.
  std::string unwatched() {
    useFreshSimulator();
    eventfulBlock();
    Project p(sim(), "Ondal", "unwatched", _folder.string());
    EXPECT_TRUE(p.create());
    EXPECT_TRUE(p.initSimulator(0, true));
    EXPECT_TRUE(p.saveIteration());
    EXPECT_TRUE(p.newSequence());
    for (int k = 0; k < kIterations; ++k) EXPECT_EQ(p.run(1), 0);
    EXPECT_TRUE(p.endSequence());
    EXPECT_EQ(sim().getIteration(), kIterations);
    return block("unwatched.dat");
  }

  // The same run in the main window, its graphic window showing `view` and redrawn after
  // every iteration.
  std::string watched(int view, const std::string& name) {
    useFreshSimulator();
    _frame = new MainFrame(&sim(), "Ondal");
    wxTheApp->SetTopWindow(_frame);
    auto project = std::make_unique<Project>(sim(), "Ondal", name, _folder.string());
    EXPECT_TRUE(project->create());
    _frame->setProject(std::move(project));
    eventfulBlock();
    _frame->refreshPages();
    _frame->Show();
    _frame->setRefreshPeriod(1);

    // Launch Until the last iteration, its idle steps held until the window made at the
    // launch is shown and drawn, so that it watches the run from its first iteration.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    dialogs().expect(
        {DialogKind::Other, "Number Input Dialog", "", answerInside([](wxDialog& dialog) {
           auto* number = dynamic_cast<NumberInputDialog*>(&dialog);
           EXPECT_NE(number, nullptr);
           if (number != nullptr) number->getControl()->ChangeValue(std::to_string(kIterations));
           dialog.EndModal(wxID_OK);
         })});
    wxCommandEvent launch(wxEVT_MENU, ID_LAUNCH_UNTIL);
    launch.SetEventObject(_frame);
    _frame->ProcessWindowEvent(launch);
    GraphicWindowRegistry& windows = _frame->getGraphicWindows();
    EXPECT_EQ(windows.windows().size(), 1u);
    if (windows.windows().empty()) return "";
    InterfaceCanvas* canvas = windows.windows().front()->_canvas;
    EXPECT_NE(canvas, nullptr);
    if (canvas == nullptr) return "";
    EXPECT_TRUE(pumpUntil([canvas] { return canvas->IsShownOnScreen() && canvas->_listsBuilt; }));
    wxIdleEvent::SetMode(wxIDLE_PROCESS_ALL);
    EXPECT_EQ(sim().getIteration(), 0);
    canvas->setViewType(view);
    canvas->showRealChannel(true);
    canvas->showDiscretizedChannel(true);
    // The toolkit's own events: paints, and one idle step after another, each ending with
    // the windows' rebuild and the status line, until the window stops at its target.
    EXPECT_TRUE(pumpUntil([this] { return _frame->isPaused(); }, 60000));
    EXPECT_EQ(sim().getIteration(), kIterations);
    const std::string result = block(name + ".dat");
    closeFrame();
    return result;
  }

  MainFrame* _frame = nullptr;
  fs::path _cwd;
};

TEST_F(ViewedRunTest, EveryViewRedrawnAtEachIterationLeavesTheBlockAsTheUnwatchedRun) {
  const std::string expected = unwatched();
  ASSERT_FALSE(expected.empty());
  const char* const names[] = {"aerial", "xsection", "ysection", "threed"};
  for (int view = 0; view < 4; ++view)
    EXPECT_TRUE(watched(view, names[view]) == expected) << names[view];
}

}  // namespace
