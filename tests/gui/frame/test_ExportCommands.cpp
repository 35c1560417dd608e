// The Export menu of the main window on a real simulator: the refusals before the
// simulation can answer, the option checks with the dialog shown again, the files the
// commands write (the same bytes as the kernel's writer with the options asked) and the
// failures that leave an existing file whole.
#include <sys/stat.h>
#include <unistd.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ExportDialogTestSupport.h"
#include "GuiHarness.h"
#include "JournalTestSupport.h"
#include "gui/frame/ExportAgeHorizonInputDialog.h"
#include "gui/frame/ExportEmapFromCenterlineInputDialog.h"
#include "gui/frame/ExportEmapInputDialog.h"
#include "gui/frame/ExportExtraTopoInputDialog.h"
#include "gui/frame/ExportSimuInputDialog.h"
#include "gui/frame/ExportTopoInputDialog.h"
#include "gui/frame/MainFrame.h"
#include "gui/views/GraphicWindow.h"
#include "gui/views/InterfaceCanvas.h"
#include "gui/widgets/NumericControl.h"
#include "kernel/block/Domain.h"
#include "kernel/cores/Core.h"
#include "kernel/facies/Facies.h"
#include "kernel/grids/GridReal.h"
#include "kernel/grids/PointsSet.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/simulator/Simulator.h"
#include "support/FileSizeLimit.h"
#include "support/MessageCapture.h"

namespace {

namespace fs = std::filesystem;
using export_test::chooseFormat;
using export_test::numbersOf;
using export_test::textsOf;
using journal_test::readFile;
using journal_test::writeFile;
using ondal::test::answerInside;
using ondal::test::answerWith;
using ondal::test::answerWithFile;
using ondal::test::childrenOf;
using ondal::test::DialogAnswer;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::GuiTest;

// An options dialog answered OK after the edits, without being shown.
DialogAnswer okAfter(std::function<void(wxDialog&)> edit) {
  // The edit is captured by value because the answer runs later, when the dialog opens. An empty
  // edit is allowed and skipped, since calling an empty std::function would throw.
  return [edit](wxDialog& dialog) {
    if (edit) edit(dialog);
    return static_cast<int>(wxID_OK);
  };
}

// Runs the export commands of a main window built on a real Simulator. A test first queues the
// dialogs it expects in their order, then calls command(), then compares the file written through
// the menu with one the kernel wrote directly. Files go to a folder of the test's own, and the
// simulator's messages are captured.
class ExportCommandTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    _cwd = fs::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The suite and test names keep the tests' files apart. The folder is emptied first, so that a
    // file left by an earlier run cannot pass for one just written, nor spoil a check that none
    // was written.
    _folder = fs::path(ONDAL_TEST_WORK_DIR) / info->test_suite_name() / info->name();
    fs::remove_all(_folder);
    fs::create_directories(_folder);
    _simulator = std::make_unique<Simulator>();
    _frame = new MainFrame(_simulator.get(), "Ondal");
    wxTheApp->SetTopWindow(_frame);
    _simulator->getTracer()->setMessageCallback(&testing_support::captureMessage);
    // Cleared after the window is built, so that a test sees only messages of its own steps.
    testing_support::clearCapturedMessages();
  }
  void TearDown() override {
    // Puts back the working directory saved in SetUp, in case a test or a dialog changed it.
    fs::current_path(_cwd);
    if (_frame != nullptr) {
      // Some tests give these windows the simulator's network, so they are closed before the frame
      // goes, and the simulator is released after everything that refers to it.
      _frame->getGraphicWindows().reset();
      _frame->Destroy();
    }
    wxTheApp->SetTopWindow(nullptr);
    GuiTest::TearDown();
    _simulator.reset();
  }

  // Initialised on nx by ny columns, and run for the iterations in one sequence.
  void start(int nx, int ny, unsigned iterations) {
    iParameters* p = _simulator->getParameters();
    p->setInt(ondal::key::DOMAIN_NX, nx);
    p->setInt(ondal::key::DOMAIN_NY, ny);
    // The sizes are set before init so that the block is made with them. A failed ASSERT here ends
    // only start(), not the test that called it.
    ASSERT_EQ(_simulator->init(true), QX_SIM_OK);
    // With no iterations the simulator stays initialised but without a sequence, the state in
    // which the block export is refused.
    if (iterations == 0) return;
    ASSERT_EQ(_simulator->newSequence(), QX_SIM_OK);
    ASSERT_EQ(_simulator->run(iterations), QX_SIM_OK);
    // Checked because the tests rely on the exact count: it is the iteration or age the dialogs
    // propose.
    ASSERT_EQ(_simulator->getIteration(), static_cast<int>(iterations));
  }
  Domain& block() { return *_simulator->getNetwork()->getDomain(); }
  // Every column filled a metre above the block's top, so that each one holds a core.
  void fillEveryColumn() {
    ASSERT_TRUE(
        _simulator->replaceTopoFromCst(block().getMaxTopography() + 1.0, 2, QX_FACIES_OB, false));
  }
  // Every column filled up to a topography sloping down along X, above the block's top, under
  // a straight channel across the block, so that the channel's elevations vary.
  void pinSlopingChannel() {
    Topo surface(block().getGridParams());
    // The extra 0.2 per column keeps the low end above the block too. With 30 columns the surface
    // starts 7.0 above the highest point and ends, at i = 29, 7.0 - 5.8 = 1.2 above it.
    const double top = block().getMaxTopography() + 1.0 + 0.2 * block().getNx();
    for (int i = 0; i < block().getNx(); ++i)
      for (int j = 0; j < block().getNy(); ++j) surface.setValue(i, j, top - 0.2 * i);
    ASSERT_TRUE(_simulator->replaceTopo(surface, 1, QX_FACIES_OB, false));
    Centerline line;
    const double dx = block().getDx();
    const double y = block().getOy() + 0.5 * block().getNy() * block().getDy();
    // The line runs past both edges of the block, so that the channel crosses it whole. With 30
    // columns k goes -5, -2, ... 34, which makes 14 points along the middle of Y.
    for (int k = -5; k <= block().getNx() + 5; k += 3)
      line.addPoint(block().getOx() + k * dx, y, 0.0, {});
    ASSERT_TRUE(_simulator->replaceCenterline(line, false));
  }
  void command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(_frame);
    // The handler runs to its end inside this call, with its dialogs answered on the way. All
    // expectations must be queued beforehand, and the file can be read as soon as command()
    // returns.
    _frame->GetEventHandler()->ProcessEvent(event);
  }
  void expectBox(const char* title, const std::string& text) {
    dialogs().expect({DialogKind::Message, title, wxString::FromUTF8(text), answerWith(wxID_OK)});
  }
  void expectOptions(const char* title, DialogAnswer answer) {
    dialogs().expect({DialogKind::Other, title, wxString(), std::move(answer)});
  }
  // The save dialog, answered with the path after its proposed name is checked (when given).
  void expectFile(const char* title, const fs::path& path, const wxString& proposed = wxString()) {
    // Built now and copied into the lambda, which runs only when the save dialog opens, after this
    // helper has returned.
    const ondal::test::DialogAnswer choose = answerWithFile(path.string());
    dialogs().expect({DialogKind::File, title, wxString(), [choose, proposed](wxDialog& d) {
                        auto* files = dynamic_cast<wxFileDialog*>(&d);
                        // EXPECT and not ASSERT, because a lambda that returns a value cannot use
                        // the fatal form; hence the second null test below.
                        EXPECT_NE(files, nullptr);
                        if (files != nullptr && !proposed.empty()) {
                          EXPECT_EQ(files->GetFilename(), proposed);
                        }
                        return choose(d);
                      }});
  }
  fs::path file(const std::string& name) const { return _folder / name; }
  // The kernel's reason of a failure, as it reached the tracer.
  static bool errorTraced(const std::string& part) {
    // Only error messages count: the same words in a warning or an information message do not make
    // this true.
    for (const auto& m : testing_support::capturedMessages())
      if (m.level == QX_LEVEL_ERROR && m.text.find(part) != std::string::npos) return true;
    return false;
  }

  fs::path _cwd;
  fs::path _folder;
  std::unique_ptr<Simulator> _simulator;
  MainFrame* _frame = nullptr;
};

// A menu command and the warning it must show when the simulator is not yet initialised.
struct CommandRow {
  int id;
  const char* refusal;
};

// These are the texts of the check made before any dialog opens. They can differ from the text of
// a failed write: the extrapolated topography says "extra topography" here and "extrapolated
// topography" once a write has failed.
const CommandRow kRefusals[] = {
    {ID_EXPORT_TOPOGRAPHY, "Cannot export topography"},
    {ID_EXPORT_ERODIBILITY_MAP, "Cannot export emap"},
    {ID_EXPORT_CENTERLINE, "Cannot export centerline"},
    {ID_EXPORT_DISCRETE_CENTERLINE, "Cannot export discrete centerline"},
    {ID_EXPORT_AGE_HORIZON, "Cannot export age horizon"},
    {ID_EXPORT_EMAP_FROM_CENTERLINE, "Cannot export emap"},
    {ID_EXPORT_SIMULATION_BLOCK, "Cannot export simulation"},
    {ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY, "Cannot export extra topography"},
    {ID_EXPORT_WELL, "Cannot export well"},
};

TEST_F(ExportCommandTest, EveryCommandRefusesBeforeTheSimulationCanAnswer) {
  for (const CommandRow& row : kRefusals) {
    SCOPED_TRACE(row.refusal);
    // Without this, a warning left by the previous command would satisfy the check for the next
    // one.
    testing_support::clearCapturedMessages();
    expectBox("Warning!", row.refusal);
    command(row.id);
    dialogs().verify();
    // Compares two truths: a warning must be there for the other commands, and must be absent for
    // the well.
    dialogs().reset();
    // The simulator's own warning, except for the well, which asks for no readiness.
    EXPECT_EQ(!testing_support::capturedTextsAt(QX_LEVEL_WARNING).empty(),
              row.id != ID_EXPORT_WELL);
  }
  // Initialised, not started: the block is not offered, and no options dialog opens.
  start(30, 20, 0);
  expectBox("Warning!", "Simulation block can't be saved because the simulation is not started");
  command(ID_EXPORT_SIMULATION_BLOCK);
}

TEST_F(ExportCommandTest, SimulationBlockChecksEveryOptionThenWritesTheBox) {
  // 100 by 80 cells, two different sizes, so that X and Y limits taken for one another would show
  // in the dialog's first values.
  start(100, 80, 3);
  const double bottom = block().getMinAbsoluteBottom();
  const double top = block().getMaxTopography();
  // A whole number keeps the arithmetic exact after the trip through the dialog's text: from z0 to
  // z0 + 2.0 by steps of 0.5 there are exactly 4 levels.
  const double z0 = std::floor(bottom);
  expectOptions("Export Simulation", okAfter([&](wxDialog& d) {
                  // A cast to a reference throws when another dialog opens, so no null check is
                  // needed.
                  auto& s = dynamic_cast<ExportSimuInputDialog&>(d);
                  // The numeric fields are reached by position: 0 and 1 are the first and last
                  // column, 2 and 3 the first and last row, 4 and 5 the elevations, 6 the vertical
                  // step.
                  const auto n = numbersOf(d);
                  EXPECT_EQ(n.at(0)->GetValue(), "1");
                  EXPECT_EQ(n.at(1)->GetValue(), "100");
                  EXPECT_EQ(n.at(2)->GetValue(), "1");
                  EXPECT_EQ(n.at(3)->GetValue(), "80");
                  // The fields count cells from 1, as the user reads them, and the getters from 0:
                  // "1" to "100" become 0 to 99.
                  EXPECT_EQ(s.getXIndexFrom(), 0);
                  EXPECT_EQ(s.getXIndexTo(), 99);
                  EXPECT_EQ(s.getYIndexFrom(), 0);
                  EXPECT_EQ(s.getYIndexTo(), 79);
                  EXPECT_DOUBLE_EQ(s.getElevationFrom(), bottom);
                  EXPECT_DOUBLE_EQ(s.getElevationTo(), top);
                  // One column wide, and no vertical step.
                  n.at(0)->ChangeValue("5");
                  n.at(1)->ChangeValue("5");
                  n.at(6)->ChangeValue("0");
                }));
  // Both faults are reported after a single OK, so the checks go on past the first one. Only then
  // does the dialog come back.
  expectBox("Alert", "Maximum X index invalid value !!!");
  expectBox("Alert", "Vertical discretization step cannot be negative or null!");
  expectOptions("Export Simulation", okAfter([&](wxDialog& d) {
                  auto& s = dynamic_cast<ExportSimuInputDialog&>(d);
                  const auto n = numbersOf(d);
                  // The values as the user left them.
                  EXPECT_EQ(n.at(0)->GetValue(), "5");
                  EXPECT_EQ(n.at(1)->GetValue(), "5");
                  EXPECT_EQ(n.at(6)->GetValue(), "0");
                  // Columns 3 to 12 and rows 5 to 20, both ends included, give the 10 by 16 cells
                  // checked in the file below.
                  n.at(0)->ChangeValue("3");
                  n.at(1)->ChangeValue("12");
                  n.at(2)->ChangeValue("5");
                  n.at(3)->ChangeValue("20");
                  n.at(4)->ChangeValue(NumericControl::formatValue(z0, true));
                  n.at(5)->ChangeValue(NumericControl::formatValue(z0 + 2.0, true));
                  n.at(6)->ChangeValue("0.5");
                  childrenOf<wxCheckBox>(d).at(2)->SetValue(false);  // no age
                  // The second text field is the value written for undefined cells; the first one,
                  // left alone here, is the order of the cells.
                  textsOf(d).at(1)->ChangeValue("-99");
                  // The getter follows the field at once: "3" reads as index 2.
                  EXPECT_EQ(s.getXIndexFrom(), 2);
                }));
  const fs::path path = file("box.tgx");
  expectFile("Save 3D Block", path);
  command(ID_EXPORT_SIMULATION_BLOCK);
  dialogs().verify();

  GridReal grid;
  ASSERT_TRUE(grid.readTgx(path.string())) << grid.getLastError();
  EXPECT_EQ(grid.getNx(), 10);
  EXPECT_EQ(grid.getNy(), 16);
  EXPECT_EQ(grid.getNz(), 4);
  EXPECT_DOUBLE_EQ(grid.getDz(), 0.5);
  const std::string text = readFile(path);
  // Two variables and not three, as the age was unticked, and both carry the undefined value typed
  // in the dialog.
  EXPECT_NE(text.find("TGX_NB_VARIABLES 2\nTGX_VARIABLE_1 Facies\nTGX_UNDEFINED_1 -99\n"
                      "TGX_VARIABLE_2 Grain Size\nTGX_UNDEFINED_2 -99\n"),
            std::string::npos)
      << text.substr(0, 600);
  // The same box as the block writes it.
  const fs::path direct = file("direct.tgx");
  // The kernel takes the limits from 0 with both ends included: 2 to 11 and 4 to 19 are the
  // dialog's 3 to 12 and 5 to 20. The three flags select facies, grain size and age. The order is
  // the one the dialog proposes, since the test did not edit it.
  ASSERT_TRUE(block().saveSimu(direct.string(), QX_GRID_TGX, 0.5, 2, 11, 4, 19, true, true, false,
                               z0, z0 + 2.0, "+Y +X +Z", "-99"));
  EXPECT_EQ(text, readFile(direct));
}

TEST_F(ExportCommandTest, SimulationBlockRefusalsComeInTheOrderOfTheChecks) {
  start(30, 20, 2);
  // One faulty input and the alerts it must raise, in the order they appear.
  struct Row {
    const char* what;
    std::function<void(wxDialog&)> edit;
    std::vector<const char*> messages;
  };
  // Makes an edit that types a text into one numeric field. It keeps only the pointer to the text,
  // which is enough because string literals live as long as the program.
  const auto field = [](int i, const char* text) {
    return
        [i, text](wxDialog& d) { numbersOf(d).at(static_cast<std::size_t>(i))->ChangeValue(text); };
  };
  // The block has 30 columns and 20 rows, so 31 and 21 are the first values outside. 3000000000
  // does not fit a 32-bit int and must be refused, not wrapped. A first row of 21 raises two
  // alerts, because the last row, still 20, no longer lies above it; likewise a last row of 1
  // fails against a first row of 1.
  const Row rows[] = {
      {"first column 0", field(0, "0"), {"Minimum X index invalid value !!!"}},
      {"first column empty", field(0, ""), {"Minimum X index invalid value !!!"}},
      {"last column beyond", field(1, "31"), {"Maximum X index invalid value !!!"}},
      {"last column beyond int", field(1, "3000000000"), {"Maximum X index invalid value !!!"}},
      {"first row beyond",
       field(2, "21"),
       {"Minimum Y index invalid value !!!", "Maximum Y index invalid value !!!"}},
      {"one row", field(3, "1"), {"Maximum Y index invalid value !!!"}},
      {"elevations crossed",
       [](wxDialog& d) {
         numbersOf(d).at(4)->ChangeValue("10");
         numbersOf(d).at(5)->ChangeValue("-10");
       },
       {"Maximum vertical elevation must be greater than minimum"}},
      {"elevation from empty", field(4, ""), {"Vertical elevation cannot be empty!"}},
      {"elevation to empty", field(5, ""), {"Vertical elevation cannot be empty!"}},
      {"order",
       [](wxDialog& d) { textsOf(d).at(0)->ChangeValue("+X +X +Z"); },
       {"Order string is not valid !!!"}},
      {"negative step",
       field(6, "-1"),
       {"Vertical discretization step cannot be negative or null!"}},
      {"no variable",
       [](wxDialog& d) {
         for (wxCheckBox* box : childrenOf<wxCheckBox>(d)) box->SetValue(false);
       },
       {"At least one variable should be selected!"}},
      {"all at once",
       [field](wxDialog& d) {
         // Five alerts come from four edits: a first column of 31 is outside the block and also
         // leaves the last column, 30, below it.
         field(0, "31")(d);
         field(3, "")(d);
         field(6, "0")(d);
         textsOf(d).at(0)->ChangeValue("+Y");
       },
       {"Minimum X index invalid value !!!", "Maximum X index invalid value !!!",
        "Maximum Y index invalid value !!!", "Order string is not valid !!!",
        "Vertical discretization step cannot be negative or null!"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    expectOptions("Export Simulation", okAfter(row.edit));
    for (const char* message : row.messages) expectBox("Alert", message);
    // After the alerts the options dialog opens again, and cancelling it is what ends the command.
    // No save dialog is expected, so a refused input must not reach the choice of a file.
    expectOptions("Export Simulation", answerWith(wxID_CANCEL));
    command(ID_EXPORT_SIMULATION_BLOCK);
    dialogs().verify();
    dialogs().reset();
  }
  // An empty step reads as the undefined real, which passes the step check: the writer has
  // no level to write and says so.
  expectOptions("Export Simulation", okAfter(field(6, "")));
  const fs::path path = file("empty-step.tgx");
  expectFile("Save 3D Block", path);
  expectBox("Alert", "Error when saving simulation");
  command(ID_EXPORT_SIMULATION_BLOCK);
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(ExportCommandTest, InvalidCellsOrdersAreRefusedAndTheDialogComesBack) {
  start(30, 20, 2);
  struct Row {
    int id;
    const char* title;
    const char* message;
  };
  // The alert for the topography ends with a bare "!" where the other two end with " !!!", so the
  // texts cannot be shared.
  const Row rows[] = {
      {ID_EXPORT_ERODIBILITY_MAP, "Export Erodibility map", "Order string is not valid !!!"},
      {ID_EXPORT_TOPOGRAPHY, "Export Topography", "Order string is not valid!"},
      {ID_EXPORT_SIMULATION_BLOCK, "Export Simulation", "Order string is not valid !!!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    expectOptions(row.title,
                  okAfter([](wxDialog& d) { textsOf(d).at(0)->ChangeValue("+Y +Y +Z"); }));
    expectBox("Alert", row.message);
    expectOptions(row.title, answerInside([](wxDialog& d) {
                    // The faulty order is still in the field, so the user can correct it without
                    // typing the other options again.
                    EXPECT_EQ(textsOf(d).at(0)->GetValue(), "+Y +Y +Z");
                    d.EndModal(wxID_CANCEL);
                  }));
    command(row.id);
    dialogs().verify();
    dialogs().reset();
  }
}

TEST_F(ExportCommandTest, TopographyInGslibIsThePresentTopUnlessAnIterationIsAsked) {
  start(30, 20, 3);
  // Unchecked: the present top (the largest int), in the order GSLIB fixes.
  expectOptions("Export Topography", okAfter([](wxDialog& d) {
                  // Entry 1 of the format choice is GSLIB. The first check box asks for a given
                  // iteration and the second for the water.
                  chooseFormat(d, 1);
                  childrenOf<wxCheckBox>(d).at(0)->SetValue(false);
                }));
  const fs::path path = file("top.gslib");
  expectFile("Save Topography File", path);
  command(ID_EXPORT_TOPOGRAPHY);
  dialogs().verify();
  dialogs().reset();
  const fs::path direct = file("direct.gslib");
  // The reference file is written by the kernel with INT_MAX as the iteration, which stands for
  // the present top.
  ASSERT_TRUE(_simulator->saveTopo(direct.string(), QX_GRID_GSLIB, "+X +Y +Z", false, INT_MAX));
  const std::string text = readFile(path);
  EXPECT_EQ(text, readFile(direct));
  // One value a column after the header (title, variable count, its name).
  std::istringstream lines(text);
  std::string line;
  // Skips the three header lines, so that what remains is one number a line.
  for (int i = 0; i < 3; ++i) std::getline(lines, line);
  std::vector<double> values;
  while (std::getline(lines, line)) values.push_back(std::stod(line));
  ASSERT_EQ(values.size(), 30u * 20u);
  GridReal present;
  ASSERT_TRUE(_simulator->getTopo(present, false, INT_MAX));
  for (int j = 0; j < 20; ++j)
    for (int i = 0; i < 30; ++i) {
      // The comparison with the grid checks the order of the values independently of the writer. X
      // runs fastest: cell i = 4, j = 2 is value 4 + 30 * 2 = 64. The tolerance grows with the
      // value, as the text keeps a limited number of digits.
      double v = 0;
      ASSERT_TRUE(present.getValue(i, j, v));
      EXPECT_NEAR(values[static_cast<std::size_t>(i + 30 * j)], v, 1e-4 * (1 + std::fabs(v)));
    }

  // At iteration 1, with the water: what the kernel writes for those.
  expectOptions("Export Topography", okAfter([](wxDialog& d) {
                  EXPECT_EQ(numbersOf(d).at(0)->GetValue(), "3");  // the current iteration
                  childrenOf<wxCheckBox>(d).at(0)->SetValue(true);
                  childrenOf<wxCheckBox>(d).at(1)->SetValue(true);
                  // The format is not chosen again, and the file must come out as TGX: a new
                  // dialog starts from its defaults, not from the GSLIB export before it.
                  numbersOf(d).at(0)->ChangeValue("1");
                }));
  expectFile("Save Topography File", path);
  command(ID_EXPORT_TOPOGRAPHY);
  dialogs().verify();
  // Same arguments as the dialog: water included, iteration 1. Both names are used a second time,
  // so this also shows that an export replaces an existing file.
  ASSERT_TRUE(_simulator->saveTopo(direct.string(), QX_GRID_TGX, "+Y +X +Z", true, 1));
  EXPECT_EQ(readFile(path), readFile(direct));
}

TEST_F(ExportCommandTest, AgesAndIterationsWithoutAPositiveWholeValueAreRefused) {
  start(30, 20, 2);
  // 0.6 is above zero but holds no whole iteration, so it is refused like 0 and like an empty
  // field.
  for (const char* text : {"0", "0.6", ""}) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    expectOptions("Export Topography", okAfter([text](wxDialog& d) {
                    // The iteration counts only when this box is ticked; unticked, the export
                    // would take the present top and the typed text would not be tested.
                    childrenOf<wxCheckBox>(d).at(0)->SetValue(true);
                    numbersOf(d).at(0)->ChangeValue(text);
                  }));
    expectBox("Alert", "Iteration value cannot be negative or null!");
    expectOptions("Export Topography", answerWith(wxID_CANCEL));
    command(ID_EXPORT_TOPOGRAPHY);
    expectOptions("Export Age Horizon",
                  okAfter([text](wxDialog& d) { numbersOf(d).at(0)->ChangeValue(text); }));
    expectBox("Alert", "Age value cannot be negative or null!");
    expectOptions("Export Age Horizon", answerWith(wxID_CANCEL));
    command(ID_EXPORT_AGE_HORIZON);
    dialogs().verify();
    dialogs().reset();
  }
  // An accepted age goes on to the file, with the age asked.
  expectOptions("Export Age Horizon", okAfter([](wxDialog& d) {
                  // The dialog proposes the current iteration, 2 after this start. Asking for 1
                  // shows that the typed age reaches the writer, and not the proposed one.
                  EXPECT_EQ(numbersOf(d).at(0)->GetValue(), "2");
                  numbersOf(d).at(0)->ChangeValue("1");
                }));
  const fs::path path = file("age.tgx");
  expectFile("Save Age Horizon File", path);
  command(ID_EXPORT_AGE_HORIZON);
  const fs::path direct = file("direct.tgx");
  ASSERT_TRUE(_simulator->saveAgeHorizon(direct.string(), 1));
  EXPECT_EQ(readFile(path), readFile(direct));
}

TEST_F(ExportCommandTest, MapsCenterlinesAndExtrapolatedTopographyAreTheKernelsFiles) {
  start(30, 20, 3);
  pinSlopingChannel();
  // A command, the edit of its options, the file name it must propose, and the kernel call that
  // writes the reference file with the same options.
  struct Row {
    int id;
    const char* options;  // nullptr: none
    std::function<void(wxDialog&)> edit;
    const char* saveTitle;
    const char* proposed;
    std::function<bool(Simulator&, const std::string&)> direct;
  };
  // The two extrapolated rows share a command but differ in options: one changes the margin to 2
  // and leaves the box alone, the other ticks the box and keeps the proposed margin of 4. Ticking
  // it turns the kernel's last argument from true to false.
  const Row rows[] = {
      {ID_EXPORT_CENTERLINE, nullptr, nullptr, "Save Centerline in Ascii File", "centerline.txt",
       [](Simulator& s, const std::string& p) { return s.saveCenterline(p); }},
      {ID_EXPORT_DISCRETE_CENTERLINE, nullptr, nullptr, "Save Discrete Centerline in Ascii File",
       "discrete_centerline.txt",
       [](Simulator& s, const std::string& p) { return s.saveCenterlineDisc(p, 1.0); }},
      {ID_EXPORT_ERODIBILITY_MAP, "Export Erodibility map", [](wxDialog& d) { chooseFormat(d, 1); },
       "Save Erodibility Map in a File", "erodibility.gslib",
       [](Simulator& s, const std::string& p) { return s.saveEMap(p, QX_GRID_GSLIB, "+X +Y +Z"); }},
      {ID_EXPORT_EMAP_FROM_CENTERLINE, "Build Erodibility Map from CenterLine",
       [](wxDialog& d) {
         textsOf(d).at(0)->ChangeValue("-X +Y +Z");
         // Three different numbers, so that two of them passed in the wrong order would change the
         // file.
         numbersOf(d).at(0)->ChangeValue("0.25");
         numbersOf(d).at(1)->ChangeValue("3");
         numbersOf(d).at(2)->ChangeValue("1.5");
       },
       "Save Emap build from centerline", "erodibility_centerline.tgx",
       [](Simulator& s, const std::string& p) {
         return s.saveEMapFromCenterline(p, 0.25, 3.0, 1.5, QX_GRID_TGX, "-X +Y +Z");
       }},
      {ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY, "Export Extrapolated Topography",
       [](wxDialog& d) { numbersOf(d).at(0)->ChangeValue("2"); }, "Export Extrapolated Topography",
       "extrapolated_topography.tgx",
       [](Simulator& s, const std::string& p) { return s.saveExtrapolatedTopo(p, 2, true); }},
      {ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY, "Export Extrapolated Topography",
       [](wxDialog& d) { childrenOf<wxCheckBox>(d).at(0)->SetValue(true); },
       "Export Extrapolated Topography", "extrapolated_topography.tgx",
       [](Simulator& s, const std::string& p) { return s.saveExtrapolatedTopo(p, 4, false); }},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.saveTitle);
    // The number keeps the rows' files apart. The names end in .txt whatever the format, so the
    // format must come from the options and not from the extension.
    const fs::path path = file("export" + std::to_string(++n) + ".txt");
    if (row.options) expectOptions(row.options, okAfter(row.edit));
    expectFile(row.saveTitle, path, row.proposed);
    command(row.id);
    dialogs().verify();
    dialogs().reset();
    const fs::path direct = file("direct" + std::to_string(n) + ".txt");
    // Written after the command from the same simulator, so an export that altered the simulation
    // would show here as a difference.
    ASSERT_TRUE(row.direct(*_simulator, direct.string()));
    EXPECT_EQ(readFile(path), readFile(direct));
    // Two empty files would compare equal, so the content is checked too.
    EXPECT_FALSE(readFile(path).empty());
  }
}

TEST_F(ExportCommandTest, MarginsOutsideZeroToAThousandAreRefused) {
  start(30, 20, 1);
  // 1001 is the first value above the limit, 3000000000 does not fit a 32-bit int, and the empty
  // field holds no number at all.
  for (const char* text : {"", "1001", "3000000000"}) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    expectOptions("Export Extrapolated Topography",
                  okAfter([text](wxDialog& d) { numbersOf(d).at(0)->ChangeValue(text); }));
    expectBox("Alert", "Number of margins invalid value !!!");
    expectOptions("Export Extrapolated Topography", answerInside([text](wxDialog& d) {
                    // The refused text must still be there as typed, neither cleared nor brought
                    // back to the limit.
                    EXPECT_EQ(numbersOf(d).at(0)->GetValue(), text);
                    d.EndModal(wxID_CANCEL);
                  }));
    command(ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY);
    dialogs().verify();
    dialogs().reset();
  }
}

TEST_F(ExportCommandTest, WellIsTheColumnUnderTheMainWindowsSections) {
  start(30, 20, 3);
  fillEveryColumn();
  GraphicWindowRegistry& windows = _frame->getGraphicWindows();
  // The windows get the network before the canvas of the main one is asked for; the well command
  // reads its column from that canvas.
  windows.setNetwork(_simulator->getNetwork());
  InterfaceCanvas* canvas = windows.main_child()->_canvas;
  ASSERT_NE(canvas, nullptr);
  // The sections count from 0, the well's comment and getCore from 1: sections 4 and 7 are column
  // ix=5, iy=8.
  canvas->_xSection._value = 4;
  canvas->_ySection._value = 7;
  const fs::path path = file("well.onw");
  expectFile("Save Well", path);
  command(ID_EXPORT_WELL);
  dialogs().verify();
  dialogs().reset();
  const std::string comment = "Vertical well extracted from Ondal simulation (ix=5,iy=8)";
  const std::string text = readFile(path);
  EXPECT_NE(text.find(comment + "\n"), std::string::npos) << text.substr(0, 300);
  Core core = _simulator->getCore(5, 8, QX_UNDEF_REAL, QX_UNDEF_REAL);
  // An empty core would make the comparison below prove nothing.
  ASSERT_GT(core.getNbSamples(), 0);
  const fs::path direct = file("direct.onw");
  // The comment is part of the file, so the direct one needs the very same text for the bytes to
  // match.
  ASSERT_TRUE(core.writeWellFile(direct.string(), comment));
  EXPECT_EQ(text, readFile(direct));

  // With every graphic window closed there is no column: nothing is written.
  windows.reset();
  const fs::path none = file("none.onw");
  // The save dialog still comes first: the lack of a column is noticed only after a file name has
  // been chosen.
  expectFile("Save Well", none);
  expectBox("Warning!", "Cannot export well");
  command(ID_EXPORT_WELL);
  EXPECT_FALSE(fs::exists(none));
}

TEST_F(ExportCommandTest, AnEmptyColumnIsNoWell) {
  start(30, 20, 0);
  GraphicWindowRegistry& windows = _frame->getGraphicWindows();
  windows.setNetwork(_simulator->getNetwork());
  InterfaceCanvas* canvas = windows.main_child()->_canvas;
  ASSERT_NE(canvas, nullptr);
  // Confirms the starting point: with no iteration run, the column under the sections holds no
  // sample. The sections count from 0 and getCore from 1, hence the + 1.
  ASSERT_EQ(_simulator
                ->getCore(canvas->getXSection() + 1, canvas->getYSection() + 1, QX_UNDEF_REAL,
                          QX_UNDEF_REAL)
                .getNbSamples(),
            0);
  const fs::path path = file("empty.onw");
  expectFile("Save Well", path);
  // The message is compared inside the answer, because it holds the full path of this test's
  // folder.
  dialogs().expect({DialogKind::Message, "Alert", wxString(), [path](wxDialog& d) {
                      auto& box = dynamic_cast<wxMessageDialogBase&>(d);
                      EXPECT_EQ(box.GetMessage().utf8_string(),
                                "Error when saving well:" + path.string());
                      return static_cast<int>(wxID_OK);
                    }});
  command(ID_EXPORT_WELL);
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(ExportCommandTest, AFailedWriteShowsTheFailureAndKeepsTheOldFile) {
  start(30, 20, 3);
  // Fills the columns and lays a channel, so that the maps, the centerlines and the well all have
  // something to write when the failure strikes.
  pinSlopingChannel();
  GraphicWindowRegistry& windows = _frame->getGraphicWindows();
  // The well needs the canvas of a graphic window; without one it would be refused before it tries
  // to write.
  windows.setNetwork(_simulator->getNetwork());
  struct Row {
    int id;
    const char* options;
    const char* saveTitle;
    const char* boxTitle;
    const char* failure;  // nullptr: the well's text with the path
  };
  const Row rows[] = {
      {ID_EXPORT_TOPOGRAPHY, "Export Topography", "Save Topography File", "Warning!",
       "Cannot export topography"},
      {ID_EXPORT_ERODIBILITY_MAP, "Export Erodibility map", "Save Erodibility Map in a File",
       "Warning!", "Cannot export emap"},
      {ID_EXPORT_CENTERLINE, nullptr, "Save Centerline in Ascii File", "Warning!",
       "Cannot export centerline"},
      {ID_EXPORT_DISCRETE_CENTERLINE, nullptr, "Save Discrete Centerline in Ascii File", "Warning!",
       "Cannot export discrete centerline"},
      {ID_EXPORT_AGE_HORIZON, "Export Age Horizon", "Save Age Horizon File", "Warning!",
       "Cannot export age horizon"},
      {ID_EXPORT_EMAP_FROM_CENTERLINE, "Build Erodibility Map from CenterLine",
       "Save Emap build from centerline", "Warning!", "Cannot export emap"},
      {ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY, "Export Extrapolated Topography",
       "Export Extrapolated Topography", "Warning!", "Cannot export extrapolated topography"},
      {ID_EXPORT_SIMULATION_BLOCK, "Export Simulation", "Save 3D Block", "Alert",
       "Error when saving simulation"},
      {ID_EXPORT_WELL, nullptr, "Save Well", "Alert", nullptr},
  };
  // Longer than the 16 bytes allowed below, so an old file cut short or partly overwritten could
  // not pass for a whole one.
  const std::string old(200, 'o');
  const fs::path path = file("kept.txt");
  // Declared outside the loop because it is set inside the dialog's answer and must stay in force
  // until the command has finished writing.
  std::optional<testing_support::FileSizeLimit> limit;
  for (const Row& row : rows) {
    const std::string failure =
        row.failure ? std::string(row.failure) : "Error when saving well:" + path.string();
    SCOPED_TRACE(failure);
    writeFile(path, old);
    // The error looked for at the end of the row must come from this row's write.
    testing_support::clearCapturedMessages();
    if (row.options) expectOptions(row.options, answerWith(wxID_OK));
    // The write fails part way, as on a full device.
    dialogs().expect({DialogKind::File, row.saveTitle, wxString(), answerInside([&](wxDialog& d) {
                        ondal::test::pumpUntil([&d] { return d.IsShownOnScreen(); });
                        dynamic_cast<wxFileDialogBase&>(d).SetPath(path.string());
                        ondal::test::pump(50);
                        // Set as late as possible, just before the dialog ends, so that the
                        // export's own write meets the limit and the dialog's work does not.
                        limit.emplace(16);
                        d.EndModal(wxID_OK);
                      })});
    expectBox(row.boxTitle, failure);
    command(row.id);
    // Lifted before anything else is written: the next row's 200 bytes of old content would not
    // fit within it.
    limit.reset();
    dialogs().verify();
    dialogs().reset();
    EXPECT_EQ(readFile(path), old);
    // Looks for a leftover partial file beside the target, which a failed write must not leave
    // behind.
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
    // The reason is in the message window.
    EXPECT_FALSE(testing_support::capturedTextsAt(QX_LEVEL_ERROR).empty());
  }

  // A folder made read-only (the superuser writes there all the same).
  if (geteuid() != 0) {
    const fs::path locked = file("locked");
    fs::create_directory(locked);
    writeFile(locked / "top.tgx", old);
    // The folder can be entered and read, but no file can be created in it. The old file itself
    // stays writable, so the export fails only because its writer needs to create a new file
    // beside it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    expectOptions("Export Topography", answerWith(wxID_OK));
    expectFile("Save Topography File", locked / "top.tgx");
    expectBox("Warning!", "Cannot export topography");
    command(ID_EXPORT_TOPOGRAPHY);
    // Given back before the checks: the next run's SetUp could not empty a folder that is still
    // read-only.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(readFile(locked / "top.tgx"), old);
    // Only the start of the reason is compared; the path that follows depends on the test's
    // folder.
    EXPECT_TRUE(errorTraced("Cannot write topography into file "));
  }
}

}  // namespace
