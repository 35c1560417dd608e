// The well dialogs: the well file import list, the well analysis tool and the well
// matching statistics, on files and projects in a folder of the test's own.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include "JournalTestSupport.h"
#include "gui/frame/MainFrame.h"
#include "gui/project/Project.h"
#include "gui/wells/ImportWellFileDialog.h"
#include "gui/wells/WellAnalysisDialog.h"
#include "gui/wells/WellStatDialog.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/cores/Core.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/proportions/WellInference.h"
#include "kernel/wells/WellStat.h"
#include "support/FileSizeLimit.h"
#include "support/VerticalCore.h"

namespace {

namespace fs = std::filesystem;
using journal_test::readFile;
using journal_test::writeFile;
using ondal::test::answerWith;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using testing_support::verticalCore;

// The grid numbers its controls by position. Ids 1 and 3 are column headings, and each row takes
// five ids: row r, counted from 0, has its label at 5 + 5r, the well field at 6 + 5r, the well
// button at 7 + 5r, the trajectory field at 8 + 5r and the trajectory button at 9 + 5r. So 12 is
// the well button of the second row and 14 its trajectory button. The tests pass and read these
// numbers directly, so a change of the grid's columns changes them all.
class ImportWellDialogTest : public journal_test::JournalTest {
 protected:
  static wxString labelOf(ImportWellFileDialog& d, unsigned int id) {
    auto* label = dynamic_cast<wxStaticText*>(d.gridControl(id));
    return label ? label->GetLabel() : wxString("<none>");
  }
  static wxString fieldOf(ImportWellFileDialog& d, unsigned int id) {
    auto* field = dynamic_cast<wxTextCtrl*>(d.gridControl(id));
    return field ? field->GetValue() : wxString("<none>");
  }
  // An own-format well (its name is the file's) and a LAS log named by its WELL value.
  std::string ownWell(const char* name) {
    // The sample is copied under the wanted name, so that the row label the dialog shows can be
    // foretold from the argument alone.
    const fs::path source = fs::path(ONDAL_TEST_DATA_DIR) / "wells" / "vertical_standard.onw";
    writeFile(file(name), readFile(source));
    return file(name).string();
  }
  std::string lasWell(const char* name, const char* well) {
    std::string text = readFile(fs::path(ONDAL_TEST_DATA_DIR) / "las" / "example.las");
    // With a name, the nine characters of EXAMPLE-1 are replaced. With null, the whole WELL line
    // is cut, its line end included (the + 1), which leaves a log that names no well. Both need
    // the sample to hold these markers: std::string throws out_of_range if the search finds
    // nothing.
    if (well)
      text.replace(text.find("EXAMPLE-1"), 9, well);
    else
      text.erase(text.find(" WELL."),
                 text.find('\n', text.find(" WELL.")) - text.find(" WELL.") + 1);
    writeFile(file(name), text);
    return file(name).string();
  }
  static wxArrayString list(std::initializer_list<std::string> paths) {
    wxArrayString a;
    for (const std::string& p : paths) a.Add(p);
    return a;
  }
};

TEST_F(ImportWellDialogTest, OpensWithTheHeaderAndOneEmptyRow) {
  ImportWellFileDialog d(nullptr);
  EXPECT_EQ(d.GetTitle(), "Import Well Files");
  EXPECT_EQ(labelOf(d, 1), "Well File");
  EXPECT_EQ(labelOf(d, 3), "Trajectory File");
  EXPECT_EQ(labelOf(d, 5), "Well #1");
  for (unsigned int id : {6u, 8u}) {
    auto* field = dynamic_cast<wxTextCtrl*>(d.gridControl(id));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->GetValue().empty());
    EXPECT_TRUE(field->IsEnabled() && field->IsEditable()) << "a path may be typed";
    EXPECT_EQ(field->GetId(), static_cast<int>(id));
  }
  // Id 10 would be the label of a second row, so null here shows that the grid stops after one.
  EXPECT_EQ(d.gridControl(10), nullptr);
  wxArrayString wells, trajectories;
  d.getWellFiles(wells);
  d.getTrajectoryFiles(trajectories);
  // An empty row still counts: both arrays get one entry per row, empty or not, and so index k in
  // each belongs to the same row.
  ASSERT_EQ(wells.GetCount(), 1u);
  ASSERT_EQ(trajectories.GetCount(), 1u);
  EXPECT_TRUE(wells[0].empty());
  EXPECT_TRUE(trajectories[0].empty());
}

// Follows one dialog through a longer session, so each step starts from the rows the step before
// it left.
TEST_F(ImportWellDialogTest, SeveralFilesFillThePressedRowThenRowsAtTheEnd) {
  ImportWellFileDialog d(nullptr);
  const std::string a = ownWell("a.onw");
  const std::string junk = file("junk.txt").string();
  writeFile(junk, "not a well\n");
  const std::string las = lasWell("b.las", "W-2");
  dialogs().expect({DialogKind::Message, "Warning!",
                    "Warning: Wrong format or file not found: " + junk, answerWith(wxID_OK)});
  // The id is that of the pressed button, 7 for the first row, and the file goes into the field
  // before it, 6. The junk file in the middle is reported and skipped without ending the import:
  // three paths give two rows.
  d.acceptWellFiles(7, list({a, junk, las}));
  dialogs().verify();
  ASSERT_EQ(d.getNbRows(), 2);
  EXPECT_EQ(labelOf(d, 5), "a.onw");
  EXPECT_EQ(fieldOf(d, 6), a);
  EXPECT_EQ(labelOf(d, 10), "W-2");
  EXPECT_EQ(fieldOf(d, 11), las);

  // From the middle row of three: the first file replaces that row, the next goes last.
  wxCommandEvent add(wxEVT_BUTTON, 0);
  d.onAdd(add);
  ASSERT_EQ(d.getNbRows(), 3);
  // Button 14 belongs to the second row. A trajectory that doesn't exist leaves field 13 empty;
  // once the file is there, the same call takes it.
  d.acceptTrajectoryFile(14, file("no_such_trajectory.txt").string());
  EXPECT_TRUE(fieldOf(d, 13).empty());
  writeFile(file("t.txt"), "0 0 0\n");
  d.acceptTrajectoryFile(14, file("t.txt").string());
  EXPECT_EQ(fieldOf(d, 13), file("t.txt").string());
  const std::string c = ownWell("c.onw");
  // Button 12 is on the second row, so c.onw replaces the log there. The second path gets a new
  // fourth row although the third is still empty, and although the first row already holds the
  // same file: neither free rows nor duplicates are looked for.
  d.acceptWellFiles(12, list({c, a}));
  EXPECT_EQ(labelOf(d, 10), "c.onw");
  EXPECT_EQ(fieldOf(d, 11), c);
  EXPECT_EQ(fieldOf(d, 13), file("t.txt").string());  // the trajectory stays
  EXPECT_EQ(labelOf(d, 15), "Well #3");
  EXPECT_TRUE(fieldOf(d, 16).empty());
  EXPECT_EQ(labelOf(d, 20), "a.onw");
  wxArrayString wells, trajectories;
  d.getWellFiles(wells);
  d.getTrajectoryFiles(trajectories);
  // Four rows give four entries, the empty third one among them, so a.onw is at index 3.
  ASSERT_EQ(wells.GetCount(), 4u);
  EXPECT_EQ(wells[3], a);
  EXPECT_EQ(trajectories[1], file("t.txt").string());

  // "Clear" starts again at one row numbered 1; "Add..." then makes row 2.
  wxCommandEvent clear(wxEVT_BUTTON, 1);
  d.onClear(clear);
  EXPECT_EQ(d.getNbRows(), 1);
  EXPECT_EQ(labelOf(d, 5), "Well #1");
  EXPECT_TRUE(fieldOf(d, 6).empty());
  d.onAdd(add);
  EXPECT_EQ(labelOf(d, 10), "Well #2");
}

TEST_F(ImportWellDialogTest, RefusesMissingAndNamelessFilesWithoutTakingARow) {
  ImportWellFileDialog d(nullptr);
  // A log that exists but has no WELL line gets the same warning as a file that is missing, so one
  // loop can check both.
  const std::string nameless = lasWell("nowell.las", nullptr);
  const std::string missing = file("missing.onw").string();
  for (const std::string& path : {nameless, missing}) {
    dialogs().expect({DialogKind::Message, "Warning!",
                      "Warning: Wrong format or file not found: " + path, answerWith(wxID_OK)});
    d.acceptWellFiles(7, list({path}));
    dialogs().verify();
    EXPECT_EQ(d.getNbRows(), 1);
    EXPECT_EQ(labelOf(d, 5), "Well #1");
    EXPECT_TRUE(fieldOf(d, 6).empty());
  }
}

TEST_F(ImportWellDialogTest, TheBrowseButtonAsksForWellFiles) {
  ImportWellFileDialog d(nullptr);
  const std::string a = ownWell("a.onw");
  dialogs().expect({DialogKind::File, "Import well file", "", ondal::test::answerWithFile(a)});
  wxCommandEvent browse(wxEVT_BUTTON, 7);
  d.onBrowseWellFiles(browse);
  dialogs().verify();
  EXPECT_EQ(fieldOf(d, 6), a);
  // Cancelling must leave the path from the first answer in place rather than empty the field.
  dialogs().expect({DialogKind::File, "Import well file", "", answerWith(wxID_CANCEL)});
  d.onBrowseWellFiles(browse);
  EXPECT_EQ(fieldOf(d, 6), a);
}

// A path typed into a field (real keys) is checked at OK as a browsed one: a missing well
// file or trajectory is named and keeps the dialog open; a well file takes its row's name.
TEST_F(ImportWellDialogTest, TypedPathsAreCheckedAtOk) {
  const std::string a = ownWell("a.onw");
  const std::string missing = file("missing.onw").string();
  const std::string noTrajectory = file("missing.dev").string();
  struct Case {
    std::string well;
    std::string trajectory;
    wxString warning;  // empty: accepted
    wxString label;    // of the row, after OK
  };
  // The second case is refused for its trajectory, yet its well file is good and names the row all
  // the same. The third puts two blanks before the path and one after it, which are typed like any
  // other character and must be gone from the list of wells.
  const std::vector<Case> cases = {
      {missing, "", "Warning: Wrong format or file not found: " + missing, "Well #1"},
      {a, noTrajectory, "Warning: Trajectory file not found: " + noTrajectory, "a.onw"},
      {"  " + a + " ", "", "", "a.onw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.well + " | " + c.trajectory);
    ImportWellFileDialog d(nullptr);
    // The simulated keys go through the window system to whichever window has the focus, so the
    // dialog must really be on screen before a field can receive them.
    d.Show();
    auto* wellField = dynamic_cast<wxTextCtrl*>(d.gridControl(6));
    auto* trajectoryField = dynamic_cast<wxTextCtrl*>(d.gridControl(8));
    ASSERT_TRUE(wellField != nullptr && trajectoryField != nullptr);
    ASSERT_TRUE(ondal::test::pumpUntil([wellField] { return wellField->IsShownOnScreen(); }));
    wxUIActionSimulator keys;
    for (const auto& [field, text] :
         {std::make_pair(wellField, c.well), std::make_pair(trajectoryField, c.trajectory)}) {
      if (text.empty()) continue;
      field->SetFocus();
      // The focus change is handled by the event loop; keys sent before that could land in another
      // field.
      ondal::test::pump(50);
      keys.Text(text.c_str());
      // Text() only sends the keys. The characters reach the field as events are pumped, so the
      // test waits for the full text before it goes on.
      ASSERT_TRUE(ondal::test::pumpUntil([field, &text] { return field->GetValue() == text; }))
          << "typed: " << field->GetValue().utf8_string();
    }
    if (!c.warning.empty())
      dialogs().expect({DialogKind::Message, "Warning!", c.warning, answerWith(wxID_OK)});
    // Called directly in place of a click on OK: the result says whether the dialog may close.
    EXPECT_EQ(d.checkTypedPaths(), c.warning.empty());
    dialogs().verify();
    dialogs().reset();
    EXPECT_EQ(labelOf(d, 5), c.label);
    if (c.warning.empty()) {
      wxArrayString wells;
      d.getWellFiles(wells);
      EXPECT_EQ(wells[0], a) << "taken without the blanks around it";
    }
  }
}

// ---- The analysis tool ----

class WellAnalysisDialogTest : public journal_test::JournalTest {
 protected:
  // A project of three own-format wells of the same samples at three heights.
  std::unique_ptr<Project> project() {
    // The checks in here are EXPECT and not ASSERT, because the googletest ASSERT macros return
    // without a value and can't be used in a function that returns one.
    auto p = std::make_unique<Project>(*_simulators.back(), "Ondal", "demo", _folder.string());
    EXPECT_TRUE(p->create());
    const std::string well =
        readFile(fs::path(ONDAL_TEST_DATA_DIR) / "wells" / "vertical_standard.onw");
    // The sample well lies between 90 and 100. Each pair shifts it as a whole, by -5, 0 and +10,
    // so the thickness stays 10 and the three wells together span 85 to 110, the limits the dialog
    // is expected to open with.
    const std::pair<const char*, const char*> heights[3] = {{"Z_BOTTOM=85.0", "Z_TOP=95.0"},
                                                            {"Z_BOTTOM=90.0", "Z_TOP=100.0"},
                                                            {"Z_BOTTOM=100.0", "Z_TOP=110.0"}};
    WellsParams wells;
    p->getParams(wells);
    for (int i = 0; i < 3; ++i) {
      std::string text = well;
      // The counts 13 and 11 are the lengths of the searched texts and must follow them if the
      // sample changes.
      text.replace(text.find("Z_BOTTOM=90.0"), 13, heights[i].first);
      text.replace(text.find("Z_TOP=100.0"), 11, heights[i].second);
      const std::string name = "w" + std::to_string(i + 1) + ".onw";
      writeFile(file(name), text);
      wxString stored;
      EXPECT_TRUE(p->importWell(file(name).string(), wxString(), stored)) << name;
      // The list gets the name that importWell hands back in stored, not the path of the source
      // file.
      wells.well_files.push_back(stored);
    }
    wells.n_wells = 3;
    EXPECT_FALSE(p->setParams(wells, true));
    parameters();
    ondal::currentTracer()->setLevel(5);
    return p;
  }
  static NumericControl* field(WellAnalysisDialog& d, int row, int column) {
    // Seven ids per row, the first row starting at 7: column 0 is the label, 1 the bottom, 2 the
    // top, 3 the "Refresh >>" button and 4 to 6 the computed values. Row 0 is the uppermost unit,
    // while the labels count from the bottom. A wrong position gives null, which the callers don't
    // check.
    return dynamic_cast<NumericControl*>(
        d.gridControl(static_cast<unsigned int>(7 * row + 7 + column)));
  }
  static wxString label(WellAnalysisDialog& d, int row) {
    auto* l = dynamic_cast<wxStaticText*>(d.gridControl(static_cast<unsigned int>(7 * row + 7)));
    return l ? l->GetLabel() : wxString("<none>");
  }
  static void press(WellAnalysisDialog& d, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(&d);
    // ProcessEvent runs the handler before it returns, so the grid can be read straight after a
    // press. The ids used are 2 for "Print", 3 for applying the number of units, and 7 * row + 10
    // for a row's refresh.
    d.GetEventHandler()->ProcessEvent(click);
  }
};

TEST_F(WellAnalysisDialogTest, OpensOnOneUnitSpanningTheWellsThenResetsToThree) {
  auto p = project();
  WellAnalysisDialog d(p.get(), QX_UNDEF_REAL, nullptr);
  ASSERT_TRUE(d.isReady());
  EXPECT_EQ(d.GetTitle(), "Wells Analysis Tool");
  EXPECT_EQ(d.getNbUnitsCtrl()->GetValue(), "1");
  ASSERT_EQ(d.getNbRows(), 1);
  EXPECT_EQ(label(d, 0), "Unit #1");
  // 85 is the lowest bottom and 110 the highest top of the three wells: one unit takes in all of
  // them.
  EXPECT_DOUBLE_EQ(field(d, 0, 1)->parseRealText(), 85.0);
  EXPECT_DOUBLE_EQ(field(d, 0, 2)->parseRealText(), 110.0);
  EXPECT_TRUE(field(d, 0, 1)->IsEnabled());
  for (int c : {4, 5, 6}) EXPECT_TRUE(field(d, 0, c)->isNumber()) << field(d, 0, c)->GetValue();

  // ChangeValue, unlike SetValue, sends no text event, so the new rows can only come from the
  // press that follows.
  d.getNbUnitsCtrl()->ChangeValue("3");
  press(d, 3);
  ASSERT_EQ(d.getNbRows(), 3);
  // unitTops runs from the bottom unit up and the rows from the top down, hence index 2 - r: row 0
  // shows unitTops[2] and is labelled "Unit #3".
  const GeologicalUnits units = d.computeUnits(3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(label(d, r), wxString::Format("Unit #%i", 3 - r));
    // Only the lowest row has a bottom of its own to edit. In the rows above, the bottom is the
    // top of the row below and is kept equal to it, so that the units leave no gap.
    EXPECT_EQ(field(d, r, 1)->IsEnabled(), r == 2);
    EXPECT_DOUBLE_EQ(field(d, r, 2)->parseRealText(), units.unitTops[static_cast<size_t>(2 - r)]);
    if (r < 2) {
      EXPECT_DOUBLE_EQ(field(d, r, 1)->parseRealText(), field(d, r + 1, 2)->parseRealText());
    }
  }
  // A middle top moves the bottom above at each keystroke; the top row's changes nothing.
  const wxString topOfBottom = field(d, 1, 1)->GetValue();
  // SetValue sends the text event that typing would. The "10" is what "101.5" looks like after two
  // keys; it is copied up at once, although it lies far below the unit.
  field(d, 1, 2)->SetValue("10");
  EXPECT_EQ(field(d, 0, 1)->GetValue(), "10");
  field(d, 1, 2)->SetValue("101.5");
  EXPECT_EQ(field(d, 0, 1)->GetValue(), "101.5");
  // No row lies above the top one, so its new top must not reach any bottom field.
  field(d, 0, 2)->SetValue("200");
  EXPECT_EQ(field(d, 1, 1)->GetValue(), topOfBottom);
  EXPECT_EQ(field(d, 0, 1)->GetValue(), "101.5");

  // "Refresh >>" recomputes one row with its limits as typed: an interval above every well.
  field(d, 0, 1)->ChangeValue("500");
  field(d, 0, 2)->ChangeValue("600");
  const wxString middle = field(d, 1, 4)->GetValue();
  // Id 10 is 7 * 0 + 7 + 3, the refresh button of the first row. The middle row's value, kept just
  // before, shows that the others aren't recomputed.
  press(d, 10);
  EXPECT_EQ(field(d, 0, 4)->GetValue(), "Error");
  EXPECT_EQ(field(d, 1, 4)->GetValue(), middle);
  bool failed = false;
  // rfind with position 0 compares only the start of the text. Every captured error is looked at,
  // since the wanted one needn't be the first.
  for (const std::string& t : testing_support::capturedTextsAt(QX_LEVEL_ERROR))
    failed = failed || t.rfind("Nexus from wells failed: ", 0) == 0;
  EXPECT_TRUE(failed);

  // "Print": a head line, then the rows from the bottom up, numbered as their labels.
  testing_support::clearCapturedMessages();
  // The count is set to 7 but not applied, and the head line must still say 3: printing goes by
  // the rows in the grid, not by the field.
  d.getNbUnitsCtrl()->ChangeValue("7");
  press(d, 2);
  const std::vector<std::string> lines = testing_support::capturedTextsAt(QX_LEVEL_INFO);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Number of units: 3 from bottom to top:");
  EXPECT_EQ(lines[1].rfind("  Unit #1 from ", 0), 0u) << lines[1];
  // The top row, whose refresh failed, is printed too, with its typed limits and 1e+30 as Hmax.
  EXPECT_EQ(lines[3].rfind("  Unit #3 from 500m to 600m: Hmax = 1e+30m, ", 0), 0u) << lines[3];
}

TEST_F(WellAnalysisDialogTest, ACountTheClusteringCannotGiveKeepsTheGrid) {
  auto p = project();
  WellAnalysisDialog d(p.get(), QX_UNDEF_REAL, nullptr);
  // An empty field and a number one past the upper bound both get the warning, and the single row
  // stays as it was.
  for (const char* count : {"", "100"}) {
    d.getNbUnitsCtrl()->ChangeValue(count);
    dialogs().expect({DialogKind::Message, "Warning!", "Number of units must be between 1 and 99",
                      answerWith(wxID_OK)});
    press(d, 3);
    dialogs().verify();
    EXPECT_EQ(d.getNbRows(), 1) << count;
    EXPECT_EQ(label(d, 0), "Unit #1");
  }
  d.getNbUnitsCtrl()->ChangeValue("0");
  press(d, 3);
  EXPECT_EQ(d.getNbRows(), 1);
}

TEST_F(WellAnalysisDialogTest, AnUnreadableWellLeavesTheDialogUnready) {
  auto p = project();
  // The project's own copy is spoilt after the import has accepted it, so the failure comes up
  // only when the dialog reads the wells.
  writeFile(fs::path(p->getWellsDir().ToStdString()) / "w2.onw", "garbage\n");
  // The count comes from the project's list and is still 3, so the dialog does try to read the
  // spoilt file.
  ASSERT_EQ(p->getNbWells(), 3);
  dialogs().expect({DialogKind::Message, "Warning!",
                    "Error: Error while reading well file: ", answerWith(wxID_OK)});
  // The wells are read in the constructor, so the expected warning has to be registered before
  // this line.
  WellAnalysisDialog d(p.get(), QX_UNDEF_REAL, nullptr);
  dialogs().verify();
  EXPECT_FALSE(d.isReady());
  EXPECT_EQ(d.getNbRows(), 0);
}

// ---- The matching statistics ----

class WellStatDialogTest : public journal_test::JournalTest {
 protected:
  // The fixed values test the number format: -12.346 must be rounded to -12.35, and 0.125, which
  // binary holds exactly, is a tie that comes out as 0.12. The arguments decide the matching
  // percentages, match divided by data.
  static WellStat stat(const char* name, double sandData, double sandMatch, double channelData) {
    WellStat s;
    s._name = name;
    s.value(WellStat::kBottom, WellStat::kData) = -12.346;
    s.value(WellStat::kSand, WellStat::kData) = sandData;
    s.value(WellStat::kSand, WellStat::kMatch) = sandMatch;
    s.value(WellStat::kChannel, WellStat::kData) = channelData;
    s.value(WellStat::kPlugs, WellStat::kSimu) = 0.125;
    return s;
  }
  static std::vector<wxString> texts(wxDialog& d) {
    std::vector<wxString> all;
    for (wxStaticText* t : ondal::test::childrenOf<wxStaticText>(d)) all.push_back(t->GetLabel());
    return all;
  }
};

TEST_F(WellStatDialogTest, SummaryNotebookAndTotalGrid) {
  // Sand gives 0.3 / 0.4, so 75.00%. The channel data is 0, which leaves nothing to divide by, and
  // the line reads N/A.
  const WellStat total = stat("Total", 0.4, 0.3, 0.0);
  const std::vector<WellStat> wells = {stat("W1", 1, 1, 1), stat("W2", 1, 1, 1),
                                       stat("W3", 1, 1, 1)};
  WellStatDialog d(total, wells, nullptr);
  EXPECT_EQ(d.GetTitle(), "Well Conditioning Statistics");
  const std::vector<wxString> t = texts(d);
  ASSERT_EQ(t.size(), 9u);
  EXPECT_EQ(t[0], "\nMatching Data up to Active Level:");
  EXPECT_EQ(t[1], "- Well Sand Proportion (Net to Gross) : 0.40");
  EXPECT_EQ(t[3], "- Matching at Sand (%) : 75.00%\n");
  EXPECT_EQ(t[6], "- Matching at Channelized Facies (%) : N/A\n");
  EXPECT_EQ(t[7], "Wells");
  EXPECT_EQ(t[8], "Total");
  std::vector<wxNotebook*> books = ondal::test::childrenOf<wxNotebook>(d);
  ASSERT_EQ(books.size(), 1u);
  ASSERT_EQ(books[0]->GetPageCount(), 3u);
  EXPECT_EQ(books[0]->GetPageText(2), "W3");
  // The dialog opens on the page of the last well, index 2 of three.
  EXPECT_EQ(books[0]->GetSelection(), 2);
  std::vector<wxGrid*> grids = ondal::test::childrenOf<wxGrid>(d);
  // Only the total grid is found here: the search covers the dialog's own children, and the wells'
  // grids sit deeper, in the pages of the notebook.
  ASSERT_EQ(grids.size(), 1u);
  wxGrid& g = *grids[0];
  EXPECT_EQ(g.GetNumberRows(), 3);
  EXPECT_EQ(g.GetNumberCols(), 10);
  EXPECT_EQ(g.GetRowLabelValue(2), "Matching");
  // Row 0 holds the data, row 1 the simulation and row 2 the matching, so cell (1, 4) is the
  // simulated plug proportion of 0.125.
  EXPECT_EQ(g.GetCellValue(0, 0), "-12.35m");
  EXPECT_EQ(g.GetCellValue(0, 3), "0.40");
  EXPECT_EQ(g.GetCellValue(1, 4), "0.12");  // the plugs before the channel
  EXPECT_FALSE(g.IsEditable());
}

// Shown, each well's grid and the total grid show all three rows, Matching included.
TEST_F(WellStatDialogTest, EveryGridShowsItsSimulationAndMatchingRows) {
  const WellStat total = stat("Total", 0.4, 0.3, 0.0);
  WellStatDialog d(total, {stat("W1", 1, 1, 1), stat("W2", 1, 1, 1)}, nullptr);
  d.Show();
  ASSERT_TRUE(ondal::test::pumpUntil([&d] { return d.IsShownOnScreen(); }));
  // The sizes compared below are settled by the layout once the window is up, so pending events
  // are handled first.
  ondal::test::pump(50);
  std::vector<wxGrid*> grids = ondal::test::childrenOf<wxGrid>(d);
  wxNotebook& book = *ondal::test::childrenOf<wxNotebook>(d).at(0);
  // The grids of the pages have to be gathered page by page and added to the total grid: two wells
  // and the total make three.
  for (std::size_t k = 0; k < book.GetPageCount(); ++k)
    for (wxGrid* g : ondal::test::childrenOf<wxGrid>(*book.GetPage(k))) grids.push_back(g);
  ASSERT_EQ(grids.size(), 3u);
  for (wxGrid* g : grids) {
    // The rows' bottom, in the grid's window, within what its scrolled parent shows.
    const int rowsBottom =
        g->GetColLabelSize() + g->GetRowSize(0) + g->GetRowSize(1) + g->GetRowSize(2);
    // The total grid is a direct child of the dialog and is its own viewport. A well's grid may be
    // taller than what is visible of it, so there the parent's client area is what counts.
    wxWindow* viewport = g->GetParent() == &d ? g : g->GetParent();
    EXPECT_GE(viewport->GetClientSize().y, rowsBottom)
        << "rows cut in a grid of " << g->GetParent()->GetName();
  }
  d.Hide();
}

TEST_F(WellStatDialogTest, PlugAndWetlandTitlesFollowTheSystem) {
  struct Case {
    // Lambdas without captures convert to plain function pointers, so the table can name the
    // setter of each system.
    void (*set)(iParameters&);
    const char* plug;
    const char* wetland;
  };
  const Case cases[] = {
      {[](iParameters& p) { p.setFluvial(); }, "Mud Plug", "Wetland"},
      {[](iParameters& p) { p.setTurbidite(); }, "Hemipelagic Plug", "Pelagic"},
  };
  for (const Case& c : cases) {
    // The system has to be set before the grid is built, as the titles are chosen while it is
    // being filled.
    c.set(*parameters());
    wxFrame frame(nullptr, wxID_ANY, "grid");
    // The frame owns the grid and deletes it when it goes out of scope at the end of each round.
    auto* g = new wxGrid(&frame, wxID_ANY);
    WellStatDialog::buildWellGrid(g, stat("W1", 0.0, 0.0, 0.0));
    EXPECT_EQ(g->GetColLabelValue(4), c.plug);
    EXPECT_EQ(g->GetColLabelValue(8), c.wetland);
    EXPECT_EQ(g->GetColLabelValue(5), "Channel");
  }
}

TEST_F(WellStatDialogTest, ReturnSavesAndEscapeCancels) {
  // The sand data is 0 this time, so it is the sand line that must read N/A.
  const WellStat total = stat("Total", 0.0, 0.0, 0.5);
  for (const auto& [key, result] : {std::pair{WXK_RETURN, wxID_OK}, {WXK_ESCAPE, wxID_CANCEL}}) {
    WellStatDialog d(total, {stat("W1", 1, 1, 1)}, nullptr);
    EXPECT_EQ(texts(d)[3], "- Matching at Sand (%) : N/A\n");
    // wxID_ABORT is neither of the two results awaited, so it can't be mistaken for the effect of
    // the key.
    dialogs().expect({DialogKind::Other, "Well Conditioning Statistics", "",
                      ondal::test::answerWithKey(key, wxID_ABORT)});
    EXPECT_EQ(d.ShowModal(), result);
    dialogs().verify();
  }
}

// ---- The main window's command ----

class ConditioningStatisticsTest : public journal_test::JournalTest {
 protected:
  void TearDown() override {
    // The window is built on the simulator and holds the project, so it goes before the base class
    // tears down the rest. Destroy is how wxWidgets deletes a top-level window; a plain delete
    // could leave pending events aimed at it.
    if (_frame != nullptr) _frame->Destroy();
    _frame = nullptr;
    JournalTest::TearDown();
  }
  iSimulator& sim() { return *_simulators.back(); }
  // The main window on a new project "demo" of the test's folder, handed to the window.
  Project& frameWithProject() {
    _frame = new MainFrame(&sim(), "Ondal");
    auto project = std::make_unique<Project>(sim(), "Ondal", "demo", _folder.string());
    EXPECT_TRUE(project->create());
    // The reference is taken before the pointer is moved. The project stays at the same address,
    // but from then on the window owns it, so the reference is valid only as long as the window
    // keeps that project.
    Project& created = *project;
    _frame->setProject(std::move(project));
    return created;
  }
  void command() {
    // Sends the menu command without opening a menu. The handler, with any dialogs it shows, has
    // finished when this returns, so the answers must be registered beforehand.
    wxCommandEvent event(wxEVT_MENU, ID_CONDITIONING_STATISTICS);
    _frame->GetEventHandler()->ProcessEvent(event);
  }
  void expectWarning(const char* text) {
    dialogs().expect({DialogKind::Message, "Warning!", text, answerWith(wxID_OK)});
  }
  // The project's well list only: the simulator's wells are added apart.
  static void listWells(Project& p, std::initializer_list<const char*> names) {
    WellsParams wells;
    // The current parameters are read first so that only the wells change. The names are appended
    // while n_wells is set to their number alone, so the two agree only on a project whose list is
    // still empty.
    p.getParams(wells);
    for (const char* n : names) wells.well_files.push_back(n);
    wells.n_wells = static_cast<int>(names.size());
    EXPECT_FALSE(p.setParams(wells, true));
  }
  MainFrame* _frame = nullptr;
};

// Takes one simulator through its states in order: before init, after init but before a run, and
// after a run without wells. Each step removes the cause of the previous refusal, so each warning
// is seen for its own reason.
TEST_F(ConditioningStatisticsTest, RefusesBeforeTheRunAndWithoutWells) {
  frameWithProject();
  parameters()->setInt(ondal::key::DOMAIN_NX, 25);
  parameters()->setInt(ondal::key::DOMAIN_NY, 25);
  expectWarning("Statistics can't be computed because the simulation is not ready");
  command();
  dialogs().verify();
  ASSERT_EQ(sim().init(false), QX_SIM_OK);
  expectWarning("Statistics can't be computed because the simulation is not started");
  command();
  dialogs().verify();
  ASSERT_EQ(sim().newSequence(), QX_SIM_OK);
  ASSERT_EQ(sim().run(2), QX_SIM_OK);
  expectWarning("Statistics can't be computed because there is no well");
  command();
  dialogs().verify();
}

TEST_F(ConditioningStatisticsTest, SavesTheStatisticsOfARunWithTwoWells) {
  Project& p = frameWithProject();
  parameters()->setInt(ondal::key::DOMAIN_NX, 25);
  parameters()->setInt(ondal::key::DOMAIN_NY, 25);
  ASSERT_EQ(sim().init(false), QX_SIM_OK);
  // The wells go in after init and before newSequence, so that they are there when the run starts.
  // The project's list is then given the same two names.
  ASSERT_TRUE(sim().addWell("W1", verticalCore("W1", 30.0, 30.0)));
  ASSERT_TRUE(sim().addWell("W2", verticalCore("W2", 150.0, 150.0)));
  listWells(p, {"W1", "W2"});
  ASSERT_EQ(sim().newSequence(), QX_SIM_OK);
  ASSERT_EQ(sim().run(3), QX_SIM_OK);

  const std::string path = file("statistics.txt").string();
  // Two dialogs answer one command: OK in the statistics leads to the file dialog, so the
  // expectations are registered in that order.
  dialogs().expect({DialogKind::Other, "Well Conditioning Statistics", "", answerWith(wxID_OK)});
  dialogs().expect(
      {DialogKind::File, "Save statistics in file", "", ondal::test::answerWithFile(path)});
  command();
  dialogs().verify();
  const std::string written = readFile(path);
  EXPECT_NE(written.find("W1"), std::string::npos);
  EXPECT_NE(written.find("W2"), std::string::npos);

  // A cancelled file dialog, or "Cancel" in the statistics, writes nothing.
  fs::remove(path);
  dialogs().expect({DialogKind::Other, "Well Conditioning Statistics", "", answerWith(wxID_OK)});
  dialogs().expect({DialogKind::File, "Save statistics in file", "", answerWith(wxID_CANCEL)});
  command();
  // Only one dialog is expected now: after "Cancel" in the statistics no file name may be asked
  // for.
  dialogs().expect(
      {DialogKind::Other, "Well Conditioning Statistics", "", answerWith(wxID_CANCEL)});
  command();
  dialogs().verify();
  // The file of the first part was removed above, so if it exists here, one of the two cancelled
  // commands wrote it.
  EXPECT_FALSE(fs::exists(path));

  // A file that cannot be written whole is reported and the older one stays.
  writeFile(path, "old");
  {
    // Files can't grow past 40 bytes while this object lives, which is less than the statistics
    // need. The block ends the limit before the file is read back and before later tests write
    // theirs.
    testing_support::FileSizeLimit limit(40);
    dialogs().expect({DialogKind::Other, "Well Conditioning Statistics", "", answerWith(wxID_OK)});
    dialogs().expect(
        {DialogKind::File, "Save statistics in file", "", ondal::test::answerWithFile(path)});
    expectWarning("Error when saving statistics on conditioning");
    command();
  }
  dialogs().verify();
  EXPECT_EQ(readFile(path), "old");
}

}  // namespace
