// The Wells page and its user classes editor, in a frame of the test's own on a real project
// in a folder of the test's own, with well files the tests write: the import road into the
// project's wells folder, the list and its summary, the enabling, the class rows and their
// handlers, the well analysis tool's closure, the wells and classes reaching the simulator,
// and the refusals.

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GuiHarness.h"
#include "JournalTestSupport.h"
#include "PageTestSupport.h"
#include "gui/pages/WellsInput.h"
#include "gui/project/Project.h"
#include "gui/project/WellsParams.h"
#include "gui/wells/ImportWellFileDialog.h"
#include "gui/wells/WellAnalysisDialog.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iSimulator.h"
#include "kernel/cores/Core.h"
#include "kernel/facies/Facies.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {

namespace fs = std::filesystem;
using journal_test::readFile;
using journal_test::writeFile;
using ondal::test::answerWith;
using ondal::test::DialogAnswer;
using ondal::test::DialogKind;
using ondal::test::dialogs;

// The whole text is compared. Continuous classes get another note, which speaks of names alone, as
// their values are not typed by the user.
constexpr const char* kDiscreteNote =
    "Note: Class values and names must not contain any space or special characters.\n"
    "Sort classes in decreasing grain size order.";

// A vertical well of the program's own format at (x, 100), samples top down, each line the
// attribute and the sample's height; a discrete or a continuous attribute.
std::string ownWellText(const std::vector<std::pair<std::string, double>>& samples, bool discrete,
                        double x) {
  // The three column numbers must match the order in which the loop below writes each line:
  // attribute, depth, height.
  std::string text = "# ====\n# a test well\n# ====\nX_WELL=" + std::to_string(x) +
                     "\nY_WELL=100.0\nZ_BOTTOM=0.0\nATTRIBUTE_COLUMN=1\nDEPTH_COLUMN=2\n"
                     "HEIGHT_COLUMN=3\n";
  double depth = 0.0;
  std::string lines;
  for (const auto& [attribute, height] : samples) {
    // The height is added before the line is written, so a depth is that of the sample's bottom:
    // two samples of 2 m get the depths 2 and 4.
    depth += height;
    lines += attribute + " " + std::to_string(depth) + " " + std::to_string(height) + "\n";
  }
  // The top is known once all heights are summed, which is why the sample lines are collected
  // apart and joined last. With Z_BOTTOM at 0, the top equals the total height: 4 for two samples
  // of 2 m.
  text += "Z_TOP=" + std::to_string(depth) + "\n";
  text += std::string("DISCRETE_ATTRIBUTE=") + (discrete ? "1" : "0") + "\nSTANDARD_FACIES=0\n";
  return text + "~Ascii\n" + lines;
}

// Fixture of the Wells page tests. Wells go in through the page's import button with the dialogs
// answered from a queue, so that list, classes and wells folder change together. The project is
// made on first use, which lets a test look at a page that has none yet.
class WellsPageTest : public journal_test::JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    useSmallBlock();
    // Comes after the base class's set-up because sim() takes the last simulator of its list,
    // which must exist by then.
    _owner = new page_test::OwnerFrame(sim());
    wxTheApp->SetTopWindow(_owner);
    _page = new WellsInput(&_colours, _owner);
    _owner->GetSizer()->Add(_page, 1, wxEXPAND);
    _owner->Layout();
  }
  void TearDown() override {
    // The application must not keep pointing at this test's frame, so the top window is cleared
    // before the base class cleans up.
    wxTheApp->SetTopWindow(nullptr);
    JournalTest::TearDown();
  }
  iSimulator& sim() { return *_simulators.back(); }
  Project& project() {
    // The page learns of the project here, so a test that clicks a file button without going
    // through importRows() has to call project() first.
    if (!_project) {
      _project = std::make_unique<Project>(sim(), "Ondal", "demo", _folder.string());
      // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that returns
      // void.
      EXPECT_TRUE(_project->create());
      _page->setProject(_project.get());
    }
    return *_project;
  }
  fs::path wellsDir() { return fs::path(project().getWellsDir().ToStdString()); }

  // A well file written in the test's folder; its path.
  std::string well(const std::string& name, const std::string& text) {
    writeFile(file(name), text);
    return file(name).string();
  }
  // Each value becomes a sample 2 m high. The page makes one class for each distinct value, in
  // order of first appearance, so {"sand", "shale", "sand"} gives two classes.
  std::string discreteWell(const std::string& name, const std::vector<std::string>& values) {
    std::vector<std::pair<std::string, double>> samples;
    for (const std::string& value : values) samples.emplace_back(value, 2.0);
    return well(name, ownWellText(samples, true, nextX()));
  }
  std::string continuousWell(const std::string& name, const std::vector<double>& values) {
    std::vector<std::pair<std::string, double>> samples;
    // to_string() writes six decimals, so 12.5 goes into the file as 12.500000.
    for (double value : values) samples.emplace_back(std::to_string(value), 2.0);
    return well(name, ownWellText(samples, false, nextX()));
  }
  // Each well at a place of its own, 40 m east of the one before.
  double nextX() { return _x += 40.0; }
  // Stores the same data file under the given name, so two standard wells have the same content
  // and place and differ by name alone.
  std::string standardWell(const std::string& name) {
    return well(name, readFile(fs::path(ONDAL_TEST_DATA_DIR) / "wells" / "vertical_standard.onw"));
  }

  // The import dialog answered with OK after its rows were given these well and trajectory
  // files, as the user's browsing fills them.
  static DialogAnswer importing(std::vector<std::pair<std::string, std::string>> rows) {
    // The rows are captured by value: the answer runs when the dialog opens, long after this
    // function and its argument are gone.
    return [rows](wxDialog& d) {
      auto& dialog = dynamic_cast<ImportWellFileDialog&>(d);
      for (std::size_t i = 0; i < rows.size(); ++i) {
        // The dialog opens with one row, so a row is added for each entry but the first.
        if (i > 0) {
          wxCommandEvent add(wxEVT_BUTTON, 0);
          dialog.onAdd(add);
        }
        // Each row takes five cells of the grid. The well and trajectory fields are cells 6 and 8
        // in the first row, 11 and 13 in the second.
        const auto row = static_cast<unsigned int>(5 * i);
        dynamic_cast<wxTextCtrl*>(dialog.gridControl(row + 6))->SetValue(rows[i].first);
        dynamic_cast<wxTextCtrl*>(dialog.gridControl(row + 8))->SetValue(rows[i].second);
      }
      return static_cast<int>(wxID_OK);
    };
  }
  // Then the boxes the import shows, in order.
  void importRows(const std::vector<std::pair<std::string, std::string>>& rows,
                  const std::vector<ondal::test::ExpectedDialog>& boxes = {}) {
    // Makes the project if this is the first import, so the page has a wells folder to copy into
    // before the click.
    project();
    dialogs().expect({DialogKind::Other, "Import Well Files", "", importing(rows)});
    // The boxes are queued after the import dialog because they open once it has been answered.
    for (const ondal::test::ExpectedDialog& box : boxes) dialogs().expect(box);
    click(_page->getImportButton());
    dialogs().verify();
  }
  // The short form for wells in a single file: each row gets an empty trajectory.
  void importWells(const std::vector<std::string>& paths,
                   const std::vector<ondal::test::ExpectedDialog>& boxes = {}) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const std::string& path : paths) rows.emplace_back(path, "");
    importRows(rows, boxes);
  }
  static ondal::test::ExpectedDialog box(const char* title, const wxString& text) {
    return {DialogKind::Message, title, text, answerWith(wxID_OK)};
  }

  // The event goes straight to the control's handlers, enabled or not, which lets a test click at
  // the ends of the list and on rows already removed.
  static void click(wxWindow* control) {
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
  }
  std::vector<std::string> listed() const {
    std::vector<std::string> names;
    for (const wxString& name : _page->getWellList()->GetStrings())
      names.push_back(name.ToStdString());
    return names;
  }
  std::string summary() { return page_test::summaryOf(*_owner, *_page); }
  // The names of the page's classes in their order, and the rows' name fields top down.
  std::vector<std::string> classNames() const {
    std::vector<std::string> names;
    const UserClassList& classes = _page->getClasses();
    for (int i = 0; i < classes.getNbClasses(); ++i) {
      // Checked on each call, so a comparison of names after a move or a removal also proves that
      // the classes were numbered again from 0.
      EXPECT_EQ(classes.classAt(i).getIndex(), i);
      names.push_back(classes.classAt(i).getName());
    }
    return names;
  }
  std::vector<std::string> rowNames() const {
    std::vector<std::string> names;
    for (int row = 0; row < _page->getNbClassRows(); ++row)
      names.push_back(
          dynamic_cast<wxTextCtrl*>(_page->classControl(row, 6))->GetValue().ToStdString());
    return names;
  }
  // The columns of a class row are: 0 up, 1 down, 2 remove, 3 value, 4 lower limit, 5 upper limit,
  // 6 name, 7 facies, 8 colour, 9 master. The result is null for a column that holds no text
  // field.
  wxTextCtrl* textAt(int row, int column) const {
    return dynamic_cast<wxTextCtrl*>(_page->classControl(row, column));
  }

  FaciesColorMap _colours;
  page_test::OwnerFrame* _owner = nullptr;
  WellsInput* _page = nullptr;
  std::unique_ptr<Project> _project;
  // nextX() adds 40 before it returns, so the first well stands at x = 100.
  double _x = 60.0;
};

TEST_F(WellsPageTest, ANewPageListsNothingAndOffersOnlyTheImport) {
  EXPECT_EQ(_page->getWellList()->GetCount(), 0u);
  EXPECT_EQ(_page->getWellList()->GetId(), 0);
  EXPECT_TRUE(_page->getImportButton()->IsEnabled());
  for (wxWindow* off : std::initializer_list<wxWindow*>{
           _page->getAnalysisButton(), _page->getRelaxField(), _page->getClosureField(),
           _page->getAddClassButton(), _page->getResetClassesButton()})
    EXPECT_FALSE(off->IsEnabled()) << off->GetLabel();
  EXPECT_EQ(_page->getRelaxField()->GetValue(), "0");
  EXPECT_EQ(_page->getClosureField()->GetValue(), "0");
  EXPECT_FALSE(_page->getClassNote()->IsShown());
  EXPECT_FALSE(_page->getDiscreteHeader()->IsShown());
  EXPECT_FALSE(_page->getContinuousHeader()->IsShown());
  EXPECT_EQ(summary(), "Wells: \n      None");
  std::vector<std::string> boxes;
  for (wxStaticBox* box : ondal::test::childrenOf<wxStaticBox>(*_page))
    boxes.push_back(box->GetLabel().ToStdString());
  EXPECT_EQ(boxes, (std::vector<std::string>{"Wells", "User classes"}));

  // A closure field the user emptied gives the undefined real.
  _page->getClosureField()->ChangeValue("");
  WellsParams p;
  // The field was emptied without an event, so getParams() reads the fields themselves. The empty
  // closure becomes 1e30, while the untouched relax field gives its 0.
  _page->getParams(p);
  EXPECT_EQ(p.n_wells, 0);
  EXPECT_TRUE(p.well_files.empty());
  EXPECT_EQ(p.relax, 0.0);
  EXPECT_EQ(p.closure_limit, 1e30);
  EXPECT_EQ(p.user_classes.getType(), QX_CLASSES_UNDEFINED);
}

TEST_F(WellsPageTest, ImportCopiesTheWellsIntoTheProjectAndListsEachStoredNameOnce) {
  const std::string a = standardWell("a.onw");
  const std::string b = standardWell("b.onw");
  importWells({a, b});
  EXPECT_EQ(listed(), (std::vector<std::string>{"a.onw", "b.onw"}));
  // The well imported last becomes the selected one.
  EXPECT_EQ(_page->getWellList()->GetSelection(), 1);
  EXPECT_EQ(readFile(wellsDir() / "a.onw"), readFile(a));
  EXPECT_EQ(readFile(wellsDir() / "b.onw"), readFile(b));
  EXPECT_EQ(summary(), "Wells: \n      Number of Wells : 2");
  // These controls depend on the list: one well is enough to enable them, and the deletion test
  // below sees them go off with the last one.
  for (wxWindow* on : std::initializer_list<wxWindow*>{
           _page->getDeleteButton(), _page->getClearButton(), _page->getAnalysisButton(),
           _page->getStopBox(), _page->getRelaxField(), _page->getClosureBox(),
           _page->getClosureField()})
    EXPECT_TRUE(on->IsEnabled()) << on->GetLabel();

  // The same stored name again (the list compares without regard to case), an empty row
  // whose trajectory is ignored, and a file the project refuses: the loop goes on.
  const std::string missing = file("missing.onw").string();
  // Both boxes belong to the missing file. The repeated names and the empty row pass without a
  // message, and the last row is still handled after the refusal.
  importRows({{b, ""}, {"", file("t.txt").string()}, {missing, ""}, {a, ""}},
             {box("Warning!", "Wrong format or file not found: " + missing),
              box("Warnin !", "Unable to add the well from the file named: " + missing +
                                  "\ninto the project demo")});
  EXPECT_EQ(listed(), (std::vector<std::string>{"a.onw", "b.onw"}));

  // Cancel imports nothing.
  dialogs().expect({DialogKind::Other, "Import Well Files", "", answerWith(wxID_CANCEL)});
  click(_page->getImportButton());
  dialogs().verify();
  EXPECT_EQ(listed().size(), 2u);

  // Once the block has grown, no dialog opens.
  ASSERT_EQ(sim().init(false), QX_SIM_OK);
  // An iteration count above zero stands for a block that has grown. The warning is the one dialog
  // queued, so the import dialog must not open.
  sim().setIteration(2);
  dialogs().expect(box("Warning!",
                       "Cannot load a well in an existing simulated block.\nPlease, reset your "
                       "simulation first."));
  click(_page->getImportButton());
  dialogs().verify();
  EXPECT_EQ(listed().size(), 2u);
}

TEST_F(WellsPageTest, DeleteAndClearEditTheListOnlyAndTheLastDeletionClearsTheClasses) {
  importWells({discreteWell("a.onw", {"sand", "shale"}), discreteWell("b.onw", {"sand"}),
               discreteWell("c.onw", {"silt"})});
  ASSERT_EQ(listed().size(), 3u);
  EXPECT_EQ(summary(), "Wells: \n      Number of Wells : 3");
  // With nothing selected, Delete has no well to act on and leaves the list alone.
  _page->getWellList()->SetSelection(wxNOT_FOUND);
  click(_page->getDeleteButton());
  EXPECT_EQ(listed().size(), 3u);
  _page->getWellList()->SetSelection(1);
  click(_page->getDeleteButton());
  EXPECT_EQ(listed(), (std::vector<std::string>{"a.onw", "c.onw"}));
  // The selection keeps its position, which now holds c.onw, so a second click deletes that well.
  EXPECT_EQ(_page->getWellList()->GetSelection(), 1);
  click(_page->getDeleteButton());
  // The deleted well was the last in the list, so position 1 no longer exists and the selection is
  // lost. The test has to select the remaining well itself.
  EXPECT_EQ(_page->getWellList()->GetSelection(), wxNOT_FOUND);
  _page->getWellList()->SetSelection(0);
  ASSERT_GT(_page->getClasses().getNbClasses(), 0);
  click(_page->getDeleteButton());
  EXPECT_TRUE(listed().empty());
  // Without wells there is no kind of attribute left to work with, so the type goes back to
  // undefined along with the rows.
  EXPECT_EQ(_page->getClasses().getType(), QX_CLASSES_UNDEFINED);
  EXPECT_EQ(_page->getNbClassRows(), 0);
  for (wxWindow* off : std::initializer_list<wxWindow*>{
           _page->getDeleteButton(), _page->getClearButton(), _page->getAnalysisButton(),
           _page->getStopBox(), _page->getRelaxField(), _page->getClosureBox(),
           _page->getClosureField()})
    EXPECT_FALSE(off->IsEnabled()) << off->GetLabel();
  // The files stay in the wells folder.
  EXPECT_TRUE(fs::exists(wellsDir() / "b.onw"));

  // The copy of a.onw left in the wells folder by the first import does not stand in the way of
  // importing it again.
  importWells({file("a.onw").string()});
  click(_page->getClearButton());
  EXPECT_TRUE(listed().empty());
  EXPECT_EQ(_page->getNbClassRows(), 0);
  EXPECT_TRUE(fs::exists(wellsDir() / "a.onw"));
}

TEST_F(WellsPageTest, DiscreteWellsGiveOneRowPerValueThatTheEditorAddsToAndReorders) {
  importWells({discreteWell("a.onw", {"sand", "shale", "sand"})});
  ASSERT_EQ(_page->getClasses().getType(), QX_CLASSES_DISCRETE);
  EXPECT_EQ(_page->getClassNote()->GetLabel(), kDiscreteNote);
  EXPECT_TRUE(_page->getClassNote()->IsShown());
  EXPECT_TRUE(_page->getDiscreteHeader()->IsShown());
  EXPECT_FALSE(_page->getContinuousHeader()->IsShown());
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"sand", "shale"}));
  EXPECT_EQ(textAt(0, 3)->GetValue(), "sand");
  EXPECT_TRUE(textAt(0, 3)->IsShown());
  // A discrete row shows its value field and hides the limits; a continuous row does the opposite.
  EXPECT_FALSE(_page->classControl(0, 4)->IsShown());
  // A value found in a well is not editable; the rest of the row is.
  EXPECT_FALSE(textAt(0, 3)->IsEnabled());
  EXPECT_TRUE(textAt(0, 6)->IsEnabled());
  EXPECT_TRUE(_page->getAddClassButton()->IsEnabled());

  // The new name is numbered from the rows made so far: two rows, so "Class_3". The name also
  // serves as the value until the user types another.
  click(_page->getAddClassButton());
  EXPECT_EQ(classNames(), (std::vector<std::string>{"sand", "shale", "Class_3"}));
  // A copy, so the edits made further down do not change what is checked here.
  const UserClass added = _page->getClasses().classAt(2);
  EXPECT_EQ(added.getAttributeValue(), "Class_3");
  EXPECT_EQ(added.getFacies(), QX_FACIES_UDF);
  // 1e30 marks an undefined limit: a discrete class is matched by its value and has no range.
  EXPECT_EQ(added.getLowerLimit(), 1e30);
  EXPECT_TRUE(textAt(2, 3)->IsEnabled());
  EXPECT_EQ(dynamic_cast<wxChoice*>(_page->classControl(2, 7))->GetSelection(), 0);

  // Up on the first row and down on the last change nothing; a move takes class and row.
  click(_page->classControl(0, 0));
  click(_page->classControl(2, 1));
  EXPECT_EQ(classNames(), (std::vector<std::string>{"sand", "shale", "Class_3"}));
  // Up on row 2 gives sand, Class_3, shale; down on row 0 then gives Class_3, sand, shale.
  click(_page->classControl(2, 0));
  click(_page->classControl(0, 1));
  EXPECT_EQ(classNames(), (std::vector<std::string>{"Class_3", "sand", "shale"}));
  EXPECT_EQ(rowNames(), classNames());
  // Down on row 1 swaps sand and shale and leaves Class_3 on top.
  click(_page->classControl(1, 1));
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"Class_3", "shale", "sand"}));
  WellsParams p;
  _page->getParams(p);
  ASSERT_EQ(p.user_classes.getNbClasses(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p.user_classes.classAt(i).getName(), rowNames()[static_cast<std::size_t>(i)]);
    EXPECT_EQ(p.user_classes.classAt(i).getIndex(), i);
  }

  // The row handlers edit their own class: a discrete name leaves the value alone.
  textAt(0, 6)->SetValue("gravel");
  // The value can be typed here because the row was added by hand. Name and value stay apart,
  // "gravel" and "g", whereas in a continuous list the name sets the value too.
  textAt(0, 3)->SetValue("g");
  // Picking a facies also gives the class the colour of that facies' family, which the button in
  // column 8 then shows.
  page_test::choose(*dynamic_cast<wxChoice*>(_page->classControl(0, 7)), QX_FACIES_CL);
  page_test::tick(*dynamic_cast<wxCheckBox*>(_page->classControl(0, 9)), true);
  const UserClass edited = _page->getClasses().classAt(0);
  EXPECT_EQ(edited.getName(), "gravel");
  EXPECT_EQ(edited.getAttributeValue(), "g");
  EXPECT_EQ(edited.getFacies(), QX_FACIES_CL);
  EXPECT_EQ(edited.getColor(), _colours.getFamilyColor(QX_FACIES_CL));
  EXPECT_EQ(_page->classControl(0, 8)->GetBackgroundColour(),
            wxColour(255, 127, 0));  // the family's colour, each channel truncated
  EXPECT_TRUE(edited.isMaster());
  EXPECT_EQ(classNames(), (std::vector<std::string>{"gravel", "shale", "sand"}));
  // The colour button opens the colour dialog; Cancel changes nothing.
  dialogs().expect({DialogKind::Other, "", "", answerWith(wxID_CANCEL)});
  click(_page->classControl(0, 8));
  dialogs().verify();
  EXPECT_EQ(_page->getClasses().classAt(0).getColor(), edited.getColor());
}

TEST_F(WellsPageTest, RowsAreCountedSinceTheLastClearUpToTwentySix) {
  importWells({discreteWell("a.onw", {"sand", "shale"})});
  ASSERT_EQ(_page->getNbRows(), 2);
  // The wells gave two rows, and the loop adds 24 more, for i from 3 to 26, which fills the 26
  // places.
  for (int i = 3; i <= 26; ++i) click(_page->getAddClassButton());
  ASSERT_EQ(_page->getNbClassRows(), 26);
  dialogs().expect(box("Error!", "Cannot create more than 26 classes"));
  click(_page->getAddClassButton());
  dialogs().verify();
  // The refusal comes before any class is added, so classes and rows still match.
  EXPECT_EQ(_page->getClasses().getNbClasses(), 26);

  // A removed row does not give its place back; a rebuild from the wells does.
  click(_page->classControl(25, 2));
  // 25 rows are left, but 26 were made since the last clear, and it is this count that is held
  // against the limit.
  dialogs().expect(box("Error!", "Cannot create more than 26 classes"));
  click(_page->getAddClassButton());
  dialogs().verify();
  EXPECT_EQ(_page->getNbClassRows(), 25);
  // Reset drops the added classes and builds the rows from the wells again. The count restarts at
  // 2, so the next class is "Class_3" and not "Class_27".
  click(_page->getResetClassesButton());
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"sand", "shale"}));
  click(_page->getAddClassButton());
  EXPECT_EQ(classNames().back(), "Class_3");
}

TEST_F(WellsPageTest, AContinuousListGrowsFromItsHighestLimitAndNamesAreItsValues) {
  importWells({continuousWell("a.onw", {12.5, 40.0, 10.0})});
  ASSERT_EQ(_page->getClasses().getType(), QX_CLASSES_CONTINUOUS);
  EXPECT_TRUE(_page->getContinuousHeader()->IsShown());
  EXPECT_FALSE(_page->getDiscreteHeader()->IsShown());
  EXPECT_EQ(_page->getClassNote()->GetLabel(),
            "Note: Class names must not contain any space or special characters.\n"
            "Sort classes in decreasing grain size order.");
  // Continuous wells start with a single class, whatever the number of distinct values. Its upper
  // limit is the highest value, 40, found in the middle of the samples.
  ASSERT_EQ(_page->getNbClassRows(), 1);
  EXPECT_FALSE(textAt(0, 3)->IsShown());
  EXPECT_TRUE(_page->classControl(0, 4)->IsShown());
  EXPECT_EQ(textAt(0, 5)->GetValue(), "40");

  // A new class begins at the highest upper limit so far and is one unit wide: 40 to 41. Added
  // classes therefore do not overlap the ones before.
  click(_page->getAddClassButton());
  const UserClass added = _page->getClasses().classAt(1);
  EXPECT_EQ(added.getName(), "Class_2");
  EXPECT_EQ(added.getLowerLimit(), 40.0);
  EXPECT_EQ(added.getUpperLimit(), 41.0);
  EXPECT_EQ(textAt(1, 4)->GetValue(), "40");

  textAt(1, 6)->SetValue("coarse");
  textAt(1, 5)->SetValue("45.5");
  // An emptied limit becomes the undefined real, 1e30. The upper limit typed just before is not
  // touched.
  textAt(1, 4)->SetValue("");
  const UserClass edited = _page->getClasses().classAt(1);
  EXPECT_EQ(edited.getName(), "coarse");
  EXPECT_EQ(edited.getAttributeValue(), "coarse");
  EXPECT_EQ(edited.getUpperLimit(), 45.5);
  EXPECT_EQ(edited.getLowerLimit(), 1e30);
}

TEST_F(WellsPageTest, StandardWellsNeedNoClass) {
  importWells({standardWell("a.onw")});
  EXPECT_EQ(_page->getClasses().getType(), QX_CLASSES_STANDARD);
  EXPECT_EQ(_page->getClassNote()->GetLabel(),
            "Note: Using standard facies. No user class created.");
  EXPECT_TRUE(_page->getClassNote()->IsShown());
  EXPECT_FALSE(_page->getDiscreteHeader()->IsShown());
  EXPECT_FALSE(_page->getContinuousHeader()->IsShown());
  // The type is set but there are no classes, so type and number of classes have to be looked at
  // separately. Add and Reset stay off although a well is listed.
  EXPECT_EQ(_page->getNbClassRows(), 0);
  EXPECT_FALSE(_page->getAddClassButton()->IsEnabled());
  EXPECT_FALSE(_page->getResetClassesButton()->IsEnabled());
}

TEST_F(WellsPageTest, ARemovedRowIsGoneForItsLaterEventsAndItsControlsAfterTheHandler) {
  importWells({discreteWell("a.onw", {"sand", "shale", "silt"})});
  ASSERT_EQ(_page->getNbClassRows(), 3);
  // The controls are fetched before the click: afterwards, row 1 means the row that has moved up
  // into this place.
  wxWindow* remove = _page->classControl(1, 2);
  wxTextCtrl* removedName = textAt(1, 6);
  wxWindow* removedUp = _page->classControl(1, 0);
  const std::size_t controls = remove->GetParent()->GetChildren().GetCount();
  // The row leaves the page's list at once, but its controls are destroyed later, since the remove
  // button is still handling this very click.
  click(remove);
  EXPECT_EQ(classNames(), (std::vector<std::string>{"sand", "silt"}));
  EXPECT_EQ(rowNames(), classNames());
  // Three rows have been made since the last clear. The removal does not lower this count,
  // although two rows are left.
  EXPECT_EQ(_page->getNbRows(), 3);

  // Events of the removed row that come before its controls are destroyed change nothing.
  removedName->SetValue("ghost");
  click(removedUp);
  click(remove);
  EXPECT_EQ(classNames(), (std::vector<std::string>{"sand", "silt"}));

  // The other rows go on working.
  textAt(1, 6)->SetValue("mud");
  // The names are sand, mud at this point, so moving row 1 up gives mud, sand.
  click(_page->classControl(1, 0));
  EXPECT_EQ(classNames(), (std::vector<std::string>{"mud", "sand"}));
  EXPECT_EQ(rowNames(), classNames());

  // The delayed destruction needs the event loop to run. A row has ten controls, hence the
  // difference of 10, and the parent is reached through the note because the remove button is gone
  // by then.
  ondal::test::pumpUntil([&] {
    return _page->getClassNote()->GetParent()->GetChildren().GetCount() == controls - 10;
  });
  EXPECT_EQ(_page->getClassNote()->GetParent()->GetChildren().GetCount(), controls - 10);
}

TEST_F(WellsPageTest, OnceStartedOnlyTheConditioningOptionsStayEditable) {
  importWells({discreteWell("a.onw", {"sand", "shale"})});
  _page->setStarted(true);
  for (wxWindow* off : std::initializer_list<wxWindow*>{
           _page->getWellList(), _page->getImportButton(), _page->getDeleteButton(),
           _page->getClearButton(), _page->getAnalysisButton(), _page->getAddClassButton(),
           _page->getResetClassesButton()})
    EXPECT_FALSE(off->IsEnabled()) << off->GetLabel();
  // All ten columns of both rows are covered, the move and remove buttons included: the classes
  // are fixed once the block grows.
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 10; ++column)
      EXPECT_FALSE(_page->classControl(row, column)->IsEnabled()) << row << " " << column;
  for (wxWindow* on :
       std::initializer_list<wxWindow*>{_page->getStopBox(), _page->getRelaxField(),
                                        _page->getClosureBox(), _page->getClosureField()})
    EXPECT_TRUE(on->IsEnabled()) << on->GetLabel();

  // The closure box switches its field; setStarted makes it follow the list again.
  page_test::tick(*_page->getClosureBox(), false);
  EXPECT_FALSE(_page->getClosureField()->IsEnabled());
  page_test::tick(*_page->getClosureBox(), true);
  EXPECT_TRUE(_page->getClosureField()->IsEnabled());

  // setFlatteningUsed() shows no effect by itself: the note is still empty here and appears with
  // the next setStarted().
  _page->setFlatteningUsed(true);
  EXPECT_EQ(_page->getFlatteningNote()->GetLabel(), "");
  _page->setStarted(false);
  // The list has a well and the run is no longer started, so it is the flattening surface that
  // keeps the analysis off.
  EXPECT_FALSE(_page->getAnalysisButton()->IsEnabled());
  EXPECT_EQ(_page->getFlatteningNote()->GetLabel(), "Flattening surface used");
  EXPECT_TRUE(_page->getImportButton()->IsEnabled());
  EXPECT_TRUE(_page->classControl(0, 6)->IsEnabled());
  // Going back to the unstarted state must not open the value field of a class found in a well,
  // while its name can be edited again.
  EXPECT_FALSE(_page->classControl(0, 3)->IsEnabled());
  _page->setFlatteningUsed(false);
  _page->setStarted(false);
  EXPECT_TRUE(_page->getAnalysisButton()->IsEnabled());
  EXPECT_EQ(_page->getFlatteningNote()->GetLabel(), "");
}

TEST_F(WellsPageTest, TheAnalysisToolGetsTheClosureOnlyWhenChecked) {
  importWells({standardWell("a.onw")});
  // As the main window collects its pages: the project takes the page's list.
  _owner->collection = [this] {
    // The owner calls this when the analysis button makes it collect its pages. setParams()
    // returns false when the project has taken the group.
    WellsParams p;
    _page->getParams(p);
    EXPECT_FALSE(project().setParams(p, true));
  };
  _page->getClosureField()->setValue(0.5);
  double closure = 0.0;
  // Reads the closure from the open dialog and then cancels it. The reference to the local is
  // valid because the dialog opens and closes inside the click below.
  const auto reading = [&closure](wxDialog& d) {
    closure = dynamic_cast<WellAnalysisDialog&>(d).getMaxBreak();
    return static_cast<int>(wxID_CANCEL);
  };
  // The field holds 0.5 in both rounds. Unticked, the tool gets 1e30, the undefined real, and not
  // the number in the field.
  for (bool checked : {false, true}) {
    page_test::tick(*_page->getClosureBox(), checked);
    dialogs().expect({DialogKind::Other, "Wells Analysis Tool", "", reading});
    click(_page->getAnalysisButton());
    dialogs().verify();
    EXPECT_EQ(closure, checked ? 0.5 : 1e30);
  }
  // The owner collected its pages before each opening.
  EXPECT_EQ(_owner->collections, 2);
}

TEST_F(WellsPageTest, ThePagesGroupBringsTheWellsAndTheirClassesToTheSimulator) {
  // The page shows the project's group first, as the main window's refresh does.
  WellsParams shown;
  project().getParams(shown);
  _page->setParams(shown);
  // The second well begins with shale, but the classes keep the order of the first well and gain
  // no duplicates: sand, shale.
  importWells({discreteWell("a.onw", {"sand", "shale"}),
               discreteWell("b.onw", {"shale", "sand", "shale"})});
  ASSERT_EQ(rowNames(), (std::vector<std::string>{"sand", "shale"}));
  page_test::choose(*dynamic_cast<wxChoice*>(_page->classControl(0, 7)), QX_FACIES_CL);
  page_test::choose(*dynamic_cast<wxChoice*>(_page->classControl(1, 7)), QX_FACIES_OB);
  // Changes the name alone. The value stays "shale", and it is by the value that the samples find
  // their class.
  textAt(1, 6)->SetValue("clay");
  page_test::tick(*_page->getStopBox(), true);
  // Nine decimals, so that a loss of digits on the way through field, group and parameter would
  // show.
  _page->getRelaxField()->setValue(12.345678901);

  WellsParams p;
  _page->getParams(p);
  EXPECT_EQ(p.n_wells, 2);
  EXPECT_EQ(p.well_files, (std::vector<wxString>{"a.onw", "b.onw"}));
  ASSERT_FALSE(project().setParams(p, true));
  EXPECT_EQ(parameters()->getReal(ondal::key::COND_WELL_RELAX), 12.345678901);
  EXPECT_TRUE(parameters()->getBool(ondal::key::COND_WELL_STOP_HONORED));
  // The cores read below exist once the simulator has been initialized with the project's wells,
  // so a failure ends the test here with the simulator's own message.
  ASSERT_TRUE(project().initSimulator(0, false)) << sim().getLastError();
  std::vector<Core> cores;
  ASSERT_TRUE(sim().getWellCores(cores));
  ASSERT_EQ(cores.size(), 2u);
  // Every well's samples took the facies of their classes: sand and clay, nothing undefined.
  for (const Core& core : cores) {
    // A set, because both wells repeat values or order them differently: what counts is that the
    // two families occur and nothing else does.
    std::set<int> families;
    for (const CoreSample& sample : core.getSamples())
      families.insert(Facies::getFamily(sample.getFacies()));
    EXPECT_EQ(families, (std::set<int>{QX_FACIES_CL, QX_FACIES_OB}));
  }

  // And the project's group shows the page as it was.
  WellsParams back;
  project().getParams(back);
  _page->setParams(back);
  EXPECT_EQ(listed(), (std::vector<std::string>{"a.onw", "b.onw"}));
  // The new name has to come back from the project, because the well file still says "shale".
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"sand", "clay"}));
  EXPECT_TRUE(_page->getStopBox()->GetValue());
  EXPECT_EQ(_page->getRelaxField()->GetValue(), "12.345678901");
}

// ---- Refusals ----

TEST_F(WellsPageTest, UnreadableOrForeignEntriesLeaveTheListAndNothingIsDeleted) {
  const std::string a = discreteWell("a.onw", {"sand", "shale"});
  importWells({a});
  // A well outside the wells folder, readable, that a journal's entry would reach.
  discreteWell("outside.onw", {"silt"});
  WellsParams p;
  _page->getParams(p);
  // One good name twice, one missing file and one path that leaves the wells folder. setParams()
  // keeps the duplicate, whereas an import lists a stored name once.
  p.well_files = {"a.onw", "missing.onw", "../outside.onw", "a.onw"};
  p.n_wells = 4;
  // With no classes in the group, the page has to build the rows from the wells it could read. A
  // "silt" row would show that the outside well had been used.
  p.user_classes.clear();
  for (const char* entry : {"missing.onw", "../outside.onw"})
    dialogs().expect(box("Error!", wxString("Invalid or unknown well file: ") + entry));
  _page->setParams(p);
  dialogs().verify();
  EXPECT_EQ(listed(), (std::vector<std::string>{"a.onw", "a.onw"}));
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"sand", "shale"}));
  EXPECT_EQ(summary(), "Wells: \n      Number of Wells : 2");

  // A well of another kind of attribute is ignored; the classes of the others remain.
  importWells({continuousWell("c.onw", {1.0, 2.0})},
              {box("Error!", "\nThis well will be ignored: c.onw")});
  EXPECT_EQ(listed(), (std::vector<std::string>{"a.onw", "a.onw"}));
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"sand", "shale"}));
  // The refused well was copied into the project before its attribute was compared with the
  // others, and the copy stays there although the well is not listed.
  EXPECT_TRUE(fs::exists(wellsDir() / "c.onw"));
  EXPECT_TRUE(fs::exists(file("outside.onw")));
}

TEST_F(WellsPageTest, AnImportWhoseClassesAreRefusedLeavesTheListAsItWas) {
  importWells({discreteWell("a.onw", {"sand", "shale"})});
  std::vector<std::string> many;
  // 26 values, "va" to "vz". Together with sand and shale they would need 28 classes, two more
  // than the rows can hold.
  for (char c = 'a'; c <= 'z'; ++c) many.push_back(std::string("v") + c);
  const std::string big = discreteWell("big.onw", many);
  // The first box gives the reason and the second names the well that is left out, so one refused
  // well opens two boxes.
  importWells({big}, {box("Error!", "Cannot create more than 26 classes"),
                      box("Error!", "This well will be ignored: big.onw")});
  EXPECT_EQ(listed(), (std::vector<std::string>{"a.onw"}));
  // The classes are back to those of the wells still listed, and not a cut-off list of 26.
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"sand", "shale"}));
  EXPECT_TRUE(_page->getAddClassButton()->IsEnabled());
  EXPECT_TRUE(fs::exists(wellsDir() / "big.onw"));
}

TEST_F(WellsPageTest, AClassListTheRowsRefuseEmptiesTheListButKeepsTheOptions) {
  importWells({discreteWell("a.onw", {"sand"})});
  WellsParams p;
  _page->getParams(p);
  // Set to tell the two parts of the group apart: the wells and classes are given up below, but
  // this option still has to reach its field.
  p.relax = 33.0;
  p.user_classes.clear();
  p.user_classes.setType(QX_CLASSES_DISCRETE);
  // One class more than the rows can hold. The list itself accepts all 27, so the limit is met
  // when the page makes the rows.
  for (int i = 0; i < 27; ++i) {
    UserClass c(QX_FACIES_UDF, "value" + std::to_string(i));
    ASSERT_TRUE(p.user_classes.addClass(c)) << p.user_classes.getLastError();
  }
  dialogs().expect(box("Error!", "Cannot create more than 26 classes"));
  dialogs().expect(box("Error!", "Cannot load parameters (user classes)"));
  _page->setParams(p);
  dialogs().verify();
  EXPECT_TRUE(listed().empty());
  EXPECT_EQ(_page->getNbClassRows(), 0);
  // The classes are dropped together with the wells, so the page does not keep 26 of the 27.
  EXPECT_EQ(_page->getClasses().getNbClasses(), 0);
  EXPECT_EQ(_page->getRelaxField()->GetValue(), "33");
}

TEST_F(WellsPageTest, ALasWellIsImportedWithItsTrajectoryUnderItsWellName) {
  const fs::path las = fs::path(ONDAL_TEST_DATA_DIR) / "las";
  importRows({{(las / "example.las").string(), (las / "example_trajectory.txt").string()}});
  // The stored name is neither the file's name nor carries an extension, unlike that of a well in
  // the program's own format.
  EXPECT_EQ(listed(), (std::vector<std::string>{"EXAMPLE-1"}));
  EXPECT_TRUE(fs::exists(wellsDir() / "EXAMPLE-1"));
  // The log's facies codes are the attribute's values.
  EXPECT_EQ(_page->getClasses().getType(), QX_CLASSES_DISCRETE);
  EXPECT_EQ(_page->getNbClassRows(), 2);
}

// The page in a scrolled tab of the main window's kind: after an import adds class rows,
// every row of the "Wells" box keeps its height and stays above the "User classes" box.
TEST_F(WellsPageTest, AfterAnImportTheOptionsAndTheAnalysisButtonKeepTheirPlaceAndHeight) {
  // Sizes and positions mean something only in a window that is shown, so the page gets a frame of
  // its own here, scrolled as in use.
  auto* frame = new wxFrame(nullptr, wxID_ANY, "tab", wxDefaultPosition, wxSize(1000, 640));
  auto* tab = new wxScrolledWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxHSCROLL | wxVSCROLL);
  tab->SetScrollRate(20, 20);
  tab->SetSizer(new wxBoxSizer(wxVERTICAL));
  // The old sizer must forget the page before its parent changes, or it would go on placing a
  // window that belongs to another frame.
  _owner->GetSizer()->Detach(_page);
  _page->Reparent(tab);
  tab->GetSizer()->Add(_page, 0, wxEXPAND | wxALL, 5);
  tab->GetSizer()->Fit(tab);
  tab->FitInside();
  frame->Show();
  // The frame may appear some time after Show(), so the events are pumped until it is on screen.
  ASSERT_TRUE(ondal::test::pumpUntil([frame] { return frame->IsShownOnScreen(); }));
  const auto checkPlaces = [this](const char* when) {
    // The parent of the Add button is the "User classes" box. It is read at each call because an
    // import can move it.
    const int classesTop = _page->getAddClassButton()->GetParent()->GetPosition().y;
    for (wxWindow* w : std::initializer_list<wxWindow*>{
             _page->getStopBox(), _page->getRelaxField(), _page->getClosureBox(),
             _page->getClosureField(), _page->getAnalysisButton()}) {
      EXPECT_TRUE(w->IsShown()) << when;
      // A control squeezed by the layout would be lower than its best height.
      EXPECT_GE(w->GetSize().y, w->GetBestSize().y) << when << ": " << w->GetLabel();
      // The controls stand in the "Wells" box, whose top is the box's own origin.
      const int bottom = w->GetParent()->GetPosition().y + w->GetPosition().y + w->GetSize().y;
      // The bottom is the box's position in the page plus the control's position in the box plus
      // its height, so both sides are measured from the page's top.
      EXPECT_LE(bottom, classesTop) << when << ": " << w->GetLabel();
    }
  };
  importWells({discreteWell("w1", {"a", "b", "c", "d", "e", "f"})});
  // Gives the pending layout and size events time to run before the places are measured.
  ondal::test::pump(50);
  EXPECT_EQ(_page->getNbClassRows(), 6);
  checkPlaces("own format");
  const fs::path las = fs::path(ONDAL_TEST_DATA_DIR) / "las";
  // A second import, now with six class rows already on the page, so the places are also checked
  // after a list that exists is rebuilt.
  importRows({{(las / "example.las").string(), (las / "example_trajectory.txt").string()}});
  ondal::test::pump(50);
  checkPlaces("LAS");
}

}  // namespace
