// Small faults of the main window, its pages and dialogs, one row each with the check that
// shows it mended: a message line that ran into the next, a wavelength cut to whole metres,
// an error at every collection, a seed cut on screen, computed values shown to their last
// bit, an automatic value hidden behind its toggle.
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/tglbtn.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiHarness.h"
#include "gui/frame/MainFrame.h"
#include "gui/pages/MiscInput.h"
#include "gui/pages/NetworkInput.h"
#include "gui/pages/SeedInput.h"
#include "gui/pages/SimuParamInput.h"
#include "gui/project/NetworkParams.h"
#include "gui/project/Project.h"
#include "gui/widgets/AutoNumericControl.h"
#include "gui/widgets/GaussianDistributionInputDialog.h"
#include "gui/widgets/NumericControl.h"
#include "gui/widgets/RealInputDialog.h"
#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/grids/GridFormat.h"
#include "kernel/grids/GridReal.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/simulator/Simulator.h"
#include "support/MessageCapture.h"

namespace {

using ondal::test::answerWith;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::pumpUntil;

// Exercises the main window and its pages and dialogs against a live simulator, both built afresh
// for each test. Set-up waits until the window is on screen, then routes the simulator's messages
// into a capture store that the checks read back. One test walks a table of independent checks on
// a single window, so what one row sets is still there for the next. The other writes a grid file
// and imports it through the project the window already holds. Modal dialogs are answered by
// expectations, which have to be registered before the call that opens them.
class SmallMendsTest : public ondal::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    _simulator = std::make_unique<Simulator>();
    _frame = new MainFrame(_simulator.get(), "Ondal");
    wxTheApp->SetTopWindow(_frame);
    _frame->Show();
    ASSERT_TRUE(pumpUntil([this] { return _frame->IsShownOnScreen(); }));
    _simulator->getTracer()->setMessageCallback(&testing_support::captureMessage);
    // The capture store sits outside the fixture, so it is emptied here to keep records from
    // before this point out of the checks.
    testing_support::clearCapturedMessages();
  }
  void TearDown() override {
    wxTheApp->SetTopWindow(nullptr);
    GuiTest::TearDown();
    // Released last, because the window was built on a raw pointer to this simulator.
    _simulator.reset();
  }
  // The field is wide enough for its text.
  static bool showsWhole(const NumericControl& field) {
    // The client width leaves out the borders, and the extent is measured in the field's own font.
    // An empty text has no width and passes, so a caller has to check for content separately.
    return field.GetClientSize().x >= field.GetTextExtent(field.GetValue()).x;
  }

  std::unique_ptr<Simulator> _simulator;
  MainFrame* _frame = nullptr;
};

// A failed ASSERT inside a row returns from that row's lambda alone, so the later rows still run.
TEST_F(SmallMendsTest, EachRowShowsItsFaultMended) {
  struct Row {
    const char* fault;
    std::function<void()> check;
  };
  const std::vector<Row> rows = {
      {"a failed non-expert computation ends its error line",
       [this] {
         NexusTargets targets;
         targets.maxDepth = 3.0;
         targets.sandBodyIndex = 5;  // below the index's range
         targets.netToGross = 50.0;
         // Registered before the call, since a modal dialog would otherwise block with nothing to
         // answer it.
         dialogs().expect({DialogKind::Message, "Error!",
                           "Following parameters are out of range:", answerWith(wxID_OK)});
         EXPECT_FALSE(_frame->applyNonExpert(targets));
         dialogs().verify();
         const std::vector<std::pair<std::string, int>> records =
             testing_support::capturedRecords();
         ASSERT_FALSE(records.empty());
         const std::string& line = records.back().first;
         EXPECT_EQ(records.back().second, QX_LEVEL_ERROR);
         // Searching backwards from position 0 can match only at the start, so a result of 0 means
         // the line begins with this prefix.
         EXPECT_EQ(line.rfind("##  ERROR  ## : Following parameters are out of range:", 0), 0u)
             << line;
         EXPECT_EQ(line.back(), '\n') << line;
       }},
      {"the channel page's wavelength keeps its decimals",
       [this] {
         NetworkInput* page = _frame->getNetworkPage();
         NetworkParams group;
         // Filled from the page first, so that setting the group back changes the wavelength
         // alone.
         page->getParams(group);
         group._wavelength = 123.25;
         page->setParams(group);
         EXPECT_EQ(page->getWavelengthField()->getControl()->GetValue(), "123.25");
         EXPECT_DOUBLE_EQ(page->getWavelength(), 123.25);
       }},
      {"an unticked sand-ratio box reports nothing at a collection",
       [this] {
         _frame->getMiscPage()->_blockAvulsion->SetValue(false);
         // Drops what earlier rows captured, such as the range error of the first one.
         testing_support::clearCapturedMessages();
         _frame->collectParameters();
         _frame->collectParameters();
         for (const std::string& text : testing_support::capturedTextsAt(QX_LEVEL_ERROR))
           EXPECT_EQ(text.find("Ratio of sand"), std::string::npos) << text;
         EXPECT_DOUBLE_EQ(_simulator->getParameters()->getCondSandRatio(), 0.5);
         // Leaves the box ticked for the rows that follow on the same window.
         _frame->getMiscPage()->_blockAvulsion->SetValue(true);
       }},
      {"the Seed field shows a whole nine-digit seed",
       [this] {
         SeedInput* seed = _frame->getSeedPage()->getSeedInput();
         seed->setSeed(165426111);
         EXPECT_EQ(seed->getField()->GetValue(), "165426111");
         EXPECT_TRUE(showsWhole(*seed->getField())) << seed->getField()->GetClientSize().x;
         // GTK's entry scrolls a text a little narrower than the field's own width.
         EXPECT_GE(seed->getField()->GetSize().x, seed->getField()->GetEffectiveMinSize().x)
             << "the panel cuts its field";
       }},
      {"a dialog offers a computed value rounded",
       [this] {
         // Near 34 doubles lie about 7e-15 apart, so the sum lands just above 34.07 and would show
         // a tail at full precision.
         double value = 34.07 + 1e-14;
         RealInputDialog real(&value, "Elevation", _frame);
         EXPECT_EQ(real.getControl()->GetValue(), "34.07");
         // Both values fall just below 0.01 and 0.3, so cutting digits off would give 0.00999...
         // and 0.2999...; only rounding yields the expected texts.
         double mean = 0.1 * 0.1 - 1e-17, deviation = 0.3 - 1e-16;
         GaussianDistributionInputDialog both(&mean, &deviation, _frame);
         EXPECT_EQ(both.getMeanControl()->GetValue(), "0.01");
         EXPECT_EQ(both.getDeviationControl()->GetValue(), "0.3");
       }},
      {"an Auto field shows its automatic value",
       [this] {
         AutoNumericControl* field = _frame->getNetworkPage()->getWavelengthField();
         field->getToggle()->SetValue(true);
         // SetValue changes the toggle without sending an event, so the click's event is made and
         // dispatched by hand.
         wxCommandEvent toggled(wxEVT_TOGGLEBUTTON, 0);
         toggled.SetEventObject(field->getToggle());
         field->getToggle()->ProcessWindowEvent(toggled);
         _frame->Layout();
         // The condition is never true, so this simply runs the event loop for 50 ms to let the
         // new layout settle.
         pumpUntil([] { return false; }, 50);
         EXPECT_TRUE(field->isAuto());
         // Checked apart from the width, because an empty field would pass showsWhole.
         EXPECT_FALSE(field->getControl()->GetValue().empty());
         EXPECT_GT(field->getControl()->GetClientSize().x, 0);
         EXPECT_TRUE(showsWhole(*field->getControl())) << field->getControl()->GetClientSize().x;
       }},
  };
  for (const Row& row : rows) {
    // Adds the row's description to any failure reported while its check runs.
    SCOPED_TRACE(row.fault);
    row.check();
  }
}

// Guards the main window's asker of a grid's missing geometry: without it a GSLIB import of
// its project would be refused at once, no dialog shown.
TEST_F(SmallMendsTest, TheProjectAsksTheGeometryAGridFileLacksThroughTheDialog) {
  const std::filesystem::path folder = std::filesystem::path(ONDAL_TEST_WORK_DIR) / "GeometryAsked";
  // Clears what an earlier run may have left, so the import reads the file written below.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  GridReal source(GridParams(25.0, 25.0, 6, 4, 0.0, 0.0));
  source.fill(2.0);
  const std::string path = (folder / "t.gslib").string();
  ASSERT_TRUE(source.writeGrid(path, nullptr, QX_GRID_GSLIB, "+X +Y +Z"));
  ASSERT_NE(_frame->getProject(), nullptr);
  dialogs().expect({DialogKind::Other, "Import Grid File", "", answerWith(wxID_CANCEL)});
  wxString name;
  EXPECT_FALSE(_frame->getProject()->importTectonic(path, name));
  // An import refused at once would return false as well; this check that the expected dialog
  // appeared tells the two apart.
  dialogs().verify();
}

}  // namespace
