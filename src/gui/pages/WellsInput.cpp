/*
 * Builds the page where wells are imported and listed, their options set and their user classes
 * edited. The well list is the source: loadClassesFromWells reads the files in order into
 * _classes, and setUserClasses turns that list into rows. Once the rows are built, class i and row
 * i describe the same class, so adding, moving and removing change both together, and a row's
 * handler finds its class from the row's place in _class_rows. getParams and setParams carry the
 * page to and from WellsParams, while setStarted decides which controls are open for the current
 * wells, classes and run state.
 */
#include "gui/pages/WellsInput.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "gui/pages/ObjectColorInput.h"
#include "gui/pages/PageOwner.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/NarrowText.h"
#include "gui/project/Project.h"
#include "gui/project/WellsParams.h"
#include "gui/wells/ImportWellFileDialog.h"
#include "gui/wells/WellAnalysisDialog.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/cores/WellFile.h"
#include "kernel/facies/Facies.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/StringUtils.h"

namespace {

// Ids of the controls that exist once on the page. The controls of a class row take wxID_ANY
// instead, because they repeat from row to row; their handlers start from the event's object.
enum {
  ID_WELL_LIST = 0,
  ID_IMPORT = 1,
  ID_DELETE = 2,
  ID_CLEAR = 3,
  ID_CLOSURE_ON = 4,
  ID_STOP_HONORED = 5,
  ID_ADD_CLASS = 6,
  ID_RESET_CLASSES = 7,
  ID_ANALYSIS = 10
};

// Rows created between two clears of the classes.
constexpr int kMaxClassRows = 26;

// The places of a class row's controls.
enum RowColumn {
  // These numbers follow the order in which addClassRow adds the controls to a row's sizer: up is
  // item 0, the name is item 6, the master box is item 9. A control hidden for the current type
  // still holds its place, so the numbers do not shift between discrete and continuous rows. A
  // change in the order of the Add calls needs the same change here.
  COL_UP = 0,
  COL_DOWN = 1,
  COL_REMOVE = 2,
  COL_VALUE = 3,
  COL_MIN = 4,
  COL_MAX = 5,
  COL_NAME = 6,
  COL_FACIES = 7,
  COL_COLOUR = 8,
  COL_MASTER = 9,
  // One past the last column: the loop bound in setStarted and the range check in classControl.
  ROW_CONTROLS = 10
};

// The three 16 by 16 images of a class row.
const char* const kUpArrow[] = {
    "16 16 2 1",        "  c None",         ". c #000000",      "                ",
    "       ..       ", "      ....      ", "     ......     ", "    ........    ",
    "   ..........   ", "  ............  ", " .............. ", "      ....      ",
    "      ....      ", "      ....      ", "      ....      ", "      ....      ",
    "      ....      ", "      ....      ", "                "};
const char* const kDownArrow[] = {
    "16 16 2 1",        "  c None",         ". c #000000",      "                ",
    "      ....      ", "      ....      ", "      ....      ", "      ....      ",
    "      ....      ", "      ....      ", "      ....      ", " .............. ",
    "  ............  ", "   ..........   ", "    ........    ", "     ......     ",
    "      ....      ", "       ..       ", "                "};
const char* const kDeleteMark[] = {
    "16 16 2 1",        "  c None",         ". c #E00000",      "                ",
    " ..          .. ", " ...        ... ", "  ...      ...  ", "   ...    ...   ",
    "    ...  ...    ", "     ......     ", "      ....      ", "      ....      ",
    "     ......     ", "    ...  ...    ", "   ...    ...   ", "  ...      ...  ",
    " ...        ... ", " ..          .. ", "                "};

void errorBox(const wxString& text) {
  wxMessageBox(text, "Error!", wxOK | wxICON_ERROR);
}

// A header of the class rows: blank labels above the row's buttons and its facies, colour
// and master controls, titled labels sharing the width between them.
wxPanel* newHeader(wxWindow* parent, std::initializer_list<const char*> titles) {
  auto* header = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
  auto* line = new wxBoxSizer(wxHORIZONTAL);
  line->Add(new wxStaticText(header, wxID_ANY, "", wxDefaultPosition, wxSize(90, -1)), 0, wxLEFT,
            2);
  // Titles get weight 1, like the text fields of addClassRow. Two titles then stand over the value
  // and the name, three over the minimum, the maximum and the name, since a hidden field takes no
  // room in the row.
  for (const char* title : titles)
    line->Add(new wxStaticText(header, wxID_ANY, title), 1, wxLEFT, 5);
  line->Add(new wxStaticText(header, wxID_ANY, "", wxDefaultPosition, wxSize(180, -1)), 0, wxLEFT,
            5);
  header->SetSizer(line);
  // Both headers start hidden; setUserClasses shows the one that suits the type of the classes.
  header->Hide();
  return header;
}

}  // namespace

// The colour map is kept as given and used later without a null test, so it must exist and stay
// alive as long as the page uses it.
WellsInput::WellsInput(FaciesColorMap* colorMap, wxWindow* parent)
    : BasePanel(parent), _colormap(colorMap) {
  const int flags = wxALL | wxALIGN_CENTER_VERTICAL;
  _main_sizer = new wxBoxSizer(wxVERTICAL);

  auto* wells = new wxStaticBoxSizer(wxVERTICAL, this, "Wells");
  wxWindow* owner = wells->GetStaticBox();
  auto* line1 = new wxBoxSizer(wxHORIZONTAL);
  line1->Add(new wxStaticText(owner, wxID_ANY, "List:"), 0, flags, 5);
  _well_list = new wxChoice(owner, ID_WELL_LIST, wxDefaultPosition, wxSize(300, -1));
  line1->Add(_well_list, 0, flags, 5);
  _import = new wxButton(owner, ID_IMPORT, "Import...", wxDefaultPosition, wxSize(80, -1));
  line1->Add(_import, 0, flags, 5);
  _delete = new wxButton(owner, ID_DELETE, "Delete", wxDefaultPosition, wxSize(60, -1));
  line1->Add(_delete, 0, flags, 5);
  _clear = new wxButton(owner, ID_CLEAR, "Clear", wxDefaultPosition, wxSize(60, -1));
  line1->Add(_clear, 0, flags, 5);
  wells->Add(line1, 0, wxEXPAND);

  _stop_honored = new wxCheckBox(owner, ID_STOP_HONORED, "Stop when all wells are honored",
                                 wxDefaultPosition, wxSize(400, -1));
  auto* line2 = new wxBoxSizer(wxHORIZONTAL);
  line2->Add(_stop_honored, 0, flags, 5);
  wells->Add(line2, 0, wxEXPAND);

  auto* line3 = new wxBoxSizer(wxHORIZONTAL);
  line3->Add(
      new wxStaticText(owner, wxID_ANY, "Relaxation (%):", wxDefaultPosition, wxSize(200, -1)), 0,
      flags, 5);
  _relax = new NumericControl(owner, wxID_ANY, 0.0, wxDefaultPosition, wxSize(80, -1));
  _relax->setReal(true);
  _relax->setPositive(true);
  // This field, the closure value, the analysis button and the class buttons start disabled
  // because the page opens without a well; setStarted opens them when the wells and the classes
  // allow it.
  _relax->Enable(false);
  line3->Add(_relax, 0, flags, 5);
  wells->Add(line3, 0, wxEXPAND);

  auto* line4 = new wxBoxSizer(wxHORIZONTAL);
  _closure_on = new wxCheckBox(owner, ID_CLOSURE_ON, "Closure limit (m):", wxDefaultPosition,
                               wxSize(200, -1));
  line4->Add(_closure_on, 0, flags, 5);
  _closure_value = new NumericControl(owner, wxID_ANY, 0.0, wxDefaultPosition, wxSize(80, -1));
  _closure_value->setReal(true);
  _closure_value->setPositive(true);
  _closure_value->Enable(false);
  line4->Add(_closure_value, 0, flags, 5);
  wells->Add(line4, 0, wxEXPAND);

  auto* line5 = new wxBoxSizer(wxHORIZONTAL);
  _analysis =
      new wxButton(owner, ID_ANALYSIS, "Well Analysis Tool", wxDefaultPosition, wxSize(220, -1));
  _analysis->Enable(false);
  line5->Add(_analysis, 0, flags, 5);
  _flattening_note = new wxStaticText(owner, wxID_ANY, "", wxDefaultPosition, wxSize(200, -1));
  line5->Add(_flattening_note, 0, flags, 5);
  wells->Add(line5, 0, wxEXPAND);
  _main_sizer->Add(wells, 1, wxEXPAND | wxALL, 5);

  auto* classes = new wxStaticBoxSizer(wxVERTICAL, this, "User classes");
  _class_owner = classes->GetStaticBox();
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  _reset_classes = new wxButton(_class_owner, ID_RESET_CLASSES, "Reset classes from wells");
  _reset_classes->Enable(false);
  buttons->Add(_reset_classes, 0, flags, 5);
  _add_class = new wxButton(_class_owner, ID_ADD_CLASS, "Add a class");
  _add_class->Enable(false);
  buttons->Add(_add_class, 0, flags, 5);
  classes->Add(buttons, 0, wxEXPAND);
  _class_note = new wxStaticText(_class_owner, wxID_ANY, "");
  _class_note->Hide();
  classes->Add(_class_note, 0, wxEXPAND | wxALL, 5);
  _discrete_header = newHeader(_class_owner, {"Value", "Name"});
  classes->Add(_discrete_header, 0, wxEXPAND);
  _continuous_header = newHeader(_class_owner, {"Minimum", "Maximum", "Name"});
  classes->Add(_continuous_header, 0, wxEXPAND);
  // Holds one horizontal sizer per class and nothing else, so its item count is the number of rows
  // and an item's position is the class number.
  _class_rows = new wxBoxSizer(wxVERTICAL);
  classes->Add(_class_rows, 0, wxEXPAND);
  _main_sizer->Add(classes, 0, wxEXPAND | wxALL, 5);

  SetSizer(_main_sizer);
  _main_sizer->SetSizeHints(this);

  // The handlers are bound on the page, which these events reach by propagating up from the static
  // boxes. The list, the relaxation field and the stop box have no handler: getParams reads them
  // when the parameters are wanted.
  Bind(wxEVT_BUTTON, &WellsInput::onImport, this, ID_IMPORT);
  Bind(wxEVT_BUTTON, &WellsInput::onDelete, this, ID_DELETE);
  Bind(wxEVT_BUTTON, &WellsInput::onClear, this, ID_CLEAR);
  Bind(wxEVT_CHECKBOX, &WellsInput::onClosureCheck, this, ID_CLOSURE_ON);
  Bind(wxEVT_BUTTON, &WellsInput::onAddClass, this, ID_ADD_CLASS);
  Bind(wxEVT_BUTTON, &WellsInput::onResetClasses, this, ID_RESET_CLASSES);
  Bind(wxEVT_BUTTON, &WellsInput::onWellAnalysis, this, ID_ANALYSIS);
}

WellsInput::~WellsInput() = default;

// ---------------------------------------------------------------- the page

void WellsInput::getParams(WellsParams& p) {
  // Emptied first, because the caller may pass a structure already filled; n_wells and well_files
  // then agree. The classes are copied from _classes and not read from the rows, since the row
  // handlers have already stored the accepted edits there.
  p.well_files.clear();
  p.n_wells = static_cast<int>(_well_list->GetCount());
  for (unsigned int i = 0; i < _well_list->GetCount(); ++i)
    p.well_files.push_back(_well_list->GetString(i));
  p.stop_honored = _stop_honored->GetValue();
  p.relax = _relax->parseRealText();
  p.closure_on = _closure_on->GetValue();
  p.closure_limit = _closure_value->parseRealText();
  p.user_classes = _classes;
}

// The wells go in before the classes: when the given classes have no type, setUserClasses reads
// them from the files that are in the list by then.
void WellsInput::setParams(const WellsParams& p) {
  _well_list->Clear();
  // Stops at the smaller of the two counts: n_wells of 3 with two names gives two entries.
  // Selecting after each append leaves the last well selected.
  for (int i = 0; i < p.n_wells && static_cast<std::size_t>(i) < p.well_files.size(); ++i) {
    _well_list->Append(p.well_files[static_cast<std::size_t>(i)]);
    _well_list->SetSelection(i);
  }
  _stop_honored->SetValue(p.stop_honored);
  _relax->setValue(p.relax);
  _closure_on->SetValue(p.closure_on);
  _closure_value->setValue(p.closure_limit);
  // On a refusal the classes have already been emptied, so the wells are dropped too and the page
  // does not show wells whose classes are missing.
  if (!setUserClasses(p.user_classes)) {
    errorBox("Cannot load parameters (user classes)");
    _well_list->Clear();
  }
}

void WellsInput::updateSummary(wxStaticText* summary) const {
  wxString text = "Wells: \n" + wxString(' ', 6);
  const unsigned int count = _well_list->GetCount();
  if (count == 0)
    text << "None";
  else
    text << "Number of Wells : " << count;
  summary->SetLabel(text);
}

// Works out what can be used from the run state, the number of wells and the type of the classes.
// The methods that change the well list from the page call it with false afterwards, because the
// result depends on the new list.
void WellsInput::setStarted(bool started) {
  const bool empty = _well_list->GetCount() == 0;
  const bool frozen = started || empty;
  _well_list->Enable(!started);
  _import->Enable(!started);
  _delete->Enable(!frozen);
  _clear->Enable(!frozen);
  _analysis->Enable(!frozen && !_flattening_used);
  // These options need a well but do not depend on the run: with two wells listed they stay open
  // after the start, while import, delete and clear are closed.
  for (wxWindow* option :
       std::initializer_list<wxWindow*>{_stop_honored, _relax, _closure_on, _closure_value})
    option->Enable(!empty);
  const int type = _classes.getType();
  const bool editable = !frozen && (type == QX_CLASSES_DISCRETE || type == QX_CLASSES_CONTINUOUS);
  _add_class->Enable(editable);
  _reset_classes->Enable(editable);
  for (int row = 0; row < getNbClassRows(); ++row) {
    // Rows and classes are walked with the same number. When loadClassesFromWells drops a bad
    // file, _classes may already hold entries, but the rows were cleared beforehand, so this loop
    // has nothing to do.
    const bool fixed = _classes.classAt(row).isFixedValue();
    // The value of a fixed class stays closed even when the rest of its row can be edited.
    for (int column = 0; column < ROW_CONTROLS; ++column)
      classControl(row, column)->Enable(editable && (column != COL_VALUE || !fixed));
  }
  _flattening_note->SetLabel(_flattening_used ? "Flattening surface used" : "");
}

void WellsInput::setFlatteningUsed(bool used) {
  // Shows on the page at the next setStarted, which closes the analysis button and writes the
  // note.
  _flattening_used = used;
}

// Removes one well and keeps the selection at the same place. With three wells, deleting index 1
// selects the former third one; deleting index 2 leaves no selection, as 2 is not below the new
// count of 2. An index of wxNOT_FOUND, which onDelete passes when nothing is selected, removes
// nothing. The classes stay as they are unless the list becomes empty.
void WellsInput::deleteWell(int index) {
  if (index >= 0 && index < static_cast<int>(_well_list->GetCount())) {
    _well_list->Delete(static_cast<unsigned int>(index));
    _well_list->SetSelection(index < static_cast<int>(_well_list->GetCount()) ? index
                                                                              : wxNOT_FOUND);
  }
  if (_well_list->GetCount() == 0) clearClasses();
  setStarted(false);
}

void WellsInput::onImport(wxCommandEvent&) {
  const iSimulator* simulator = ondal::currentSimulator();
  if (simulator != nullptr && simulator->getIteration() != 0) {
    wxMessageBox(
        "Cannot load a well in an existing simulated block.\nPlease, reset your simulation first.",
        "Warning!", wxOK | wxICON_WARNING);
    return;
  }
  if (_project == nullptr) return;
  ImportWellFileDialog dialog(this);
  if (dialog.ShowModal() != wxID_OK) return;
  wxArrayString wellFiles, trajectoryFiles;
  dialog.getWellFiles(wellFiles);
  dialog.getTrajectoryFiles(trajectoryFiles);

  // Taken before the list changes, so that a refusal of the classes can put it back.
  wxArrayString before = _well_list->GetStrings();
  wxArrayString added;
  for (std::size_t i = 0; i < wellFiles.GetCount(); ++i) {
    if (wellFiles[i].empty()) continue;
    // Wells and trajectories are paired by position; a well past the end of the trajectory list
    // gets an empty path.
    const wxString trajectory = i < trajectoryFiles.GetCount() ? trajectoryFiles[i] : wxString();
    wxString name = wellFiles[i];
    if (!_project->importWell(wellFiles[i], trajectory, name)) {
      wxMessageBox("Unable to add the well from the file named: " + wellFiles[i] +
                       "\ninto the project " + _project->getName(),
                   "Warnin !", wxOK | wxICON_WARNING);
      continue;
    }
    // FindString ignores case by default, so names that differ only in case count as one entry. A
    // well imported again is not listed twice and stays out of added.
    if (_well_list->FindString(name) == wxNOT_FOUND) {
      _well_list->SetSelection(_well_list->Append(name));
      added.Add(name);
    }
  }
  // The classes are rebuilt from the whole list, not just from the new wells. The result is also
  // true when the unreadable files were dropped until no well was left; false means that the
  // classes gathered from the files could not be turned into rows.
  if (loadClassesFromWells()) return;
  // The classes of this import are refused: the list goes back to what it held before,
  // with its classes, rather than losing every well.
  if (!added.empty()) {
    wxString text = "The user classes of the imported wells are refused.";
    for (const wxString& name : added) text << "\nThis well will be ignored: " << name;
    errorBox(text);
    _well_list->Set(before);
    if (!before.empty()) _well_list->SetSelection(static_cast<int>(before.GetCount()) - 1);
    // The failed attempt cleared the classes, so the former wells are read again to rebuild
    // theirs. An empty former list succeeds at once.
    if (loadClassesFromWells()) return;
  }
  // Reached when the refusal came without a newly listed well, or when the former list is refused
  // as well.
  _well_list->Clear();
  clearClasses();
  setStarted(false);
}

void WellsInput::onDelete(wxCommandEvent&) {
  deleteWell(_well_list->GetSelection());
}

void WellsInput::onClear(wxCommandEvent&) {
  _well_list->Clear();
  clearClasses();
  setStarted(false);
}

void WellsInput::onClosureCheck(wxCommandEvent&) {
  _closure_value->Enable(_closure_on->GetValue());
}

void WellsInput::onWellAnalysis(wxCommandEvent&) {
  if (wxTheApp == nullptr || wxTheApp->GetTopWindow() == nullptr || _project == nullptr) return;
  // The project takes the list and the classes as the page shows them.
  if (PageOwner* owner = ondal::pageOwner()) owner->collectParameters();
  // With the box unchecked the dialog gets the undefined value, whatever number the field still
  // shows.
  const double closure = _closure_on->GetValue() ? _closure_value->parseRealText() : QX_UNDEF_REAL;
  WellAnalysisDialog dialog(_project, closure, this);
  if (dialog.isReady()) dialog.ShowModal();
}

// ---------------------------------------------------------------- the user classes

int WellsInput::getNbClassRows() const {
  // The rows present now, unlike _nb_rows, which counts those created since the last clear and is
  // not lowered by a removal.
  return static_cast<int>(_class_rows->GetItemCount());
}

namespace {

// The classes go into the project's journal, whose lines cannot hold every text: such a
// text is not taken (the class keeps its last one) and the field says why.
bool journalKeepsClassText(wxTextCtrl& field, const char* what, const std::string& text,
                           const std::string& kept) {
  // An empty fault means that the text is accepted, and the colour and tip of an earlier refusal
  // are taken away. On a refusal the field keeps what was typed, so it can be corrected in place,
  // while the class still holds its former text.
  const std::string fault = journalTextFault(text);
  if (fault.empty()) {
    field.SetBackgroundColour(wxNullColour);
    field.UnsetToolTip();
    field.Refresh();
    return true;
  }
  field.SetBackgroundColour(wxColour(255, 210, 210));
  field.SetToolTip("A class " + wxString(what) + " cannot hold " + ondal::fromNarrow(fault) +
                   ": the project's journal could not keep it. The class keeps \"" +
                   ondal::fromNarrow(kept) + "\".");
  field.Refresh();
  return false;
}

}  // namespace

// Finds a control from its row and its RowColumn number. Numbers out of range give nullptr, so a
// caller that does not count within the bounds must test the result.
wxWindow* WellsInput::classControl(int row, int column) const {
  if (row < 0 || row >= getNbClassRows() || column < 0 || column >= ROW_CONTROLS) return nullptr;
  wxSizer* rowSizer = _class_rows->GetItem(static_cast<std::size_t>(row))->GetSizer();
  return rowSizer->GetItem(static_cast<std::size_t>(column))->GetWindow();
}

// Appends a class and its row. The class joins _classes before a control is created, so a refusal
// by the limit or by the list leaves no row behind and the two stay matched.
bool WellsInput::addClassRow(const UserClass& c) {
  if (_nb_rows >= kMaxClassRows) {
    errorBox(wxString::Format("Cannot create more than %i classes", kMaxClassRows));
    return false;
  }
  if (!_classes.addClass(c)) {
    errorBox(ondal::fromNarrow(_classes.getLastError()));
    return false;
  }
  const bool discrete = _classes.getType() == QX_CLASSES_DISCRETE;
  const bool continuous = _classes.getType() == QX_CLASSES_CONTINUOUS;
  wxWindow* owner = _class_owner;
  auto* up = new wxBitmapButton(owner, wxID_ANY, wxBitmap(kUpArrow));
  auto* down = new wxBitmapButton(owner, wxID_ANY, wxBitmap(kDownArrow));
  auto* remove = new wxBitmapButton(owner, wxID_ANY, wxBitmap(kDeleteMark));
  auto* value = new wxTextCtrl(owner, wxID_ANY, ondal::fromNarrow(c.getAttributeValue()));
  value->Show(discrete);
  value->Enable(!c.isFixedValue());
  auto* minimum = new NumericControl(owner, wxID_ANY, c.getLowerLimit());
  auto* maximum = new NumericControl(owner, wxID_ANY, c.getUpperLimit());
  for (NumericControl* limit : {minimum, maximum}) {
    limit->setExponent(true);
    limit->Show(continuous);
  }
  auto* name = new wxTextCtrl(owner, wxID_ANY, ondal::fromNarrow(c.getName()));
  auto* facies = new wxChoice(owner, wxID_ANY, wxDefaultPosition, wxSize(70, -1));
  const FaciesRegistry& registry = FaciesRegistry::instance();
  // The entries follow the family order, so an entry's position is its family number;
  // onClassFacies relies on this to turn a selection back into a facies.
  for (QX_int family = 0; family < registry.number_of_facies(); ++family)
    facies->Append(ondal::fromNarrow(Facies::getFamilyInfo(family).getAbbreviation()));
  const int family = Facies::getFamily(c.getFacies());
  // A family outside the registry leaves the choice without a selection.
  if (family < static_cast<int>(facies->GetCount())) facies->SetSelection(family);
  auto* colour = new wxButton(owner, wxID_ANY, "", wxDefaultPosition, wxSize(24, 24));
  colour->SetBackgroundColour(ObjectColorInput::toColour(c.getColor()));
  auto* master = new wxCheckBox(owner, wxID_ANY, "Master", wxDefaultPosition, wxSize(70, -1));
  master->SetValue(c.isMaster());

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (wxWindow* button : std::initializer_list<wxWindow*>{up, down, remove})
    row->Add(button, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
  for (wxWindow* field : std::initializer_list<wxWindow*>{value, minimum, maximum, name})
    row->Add(field, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  for (wxWindow* control : std::initializer_list<wxWindow*>{facies, colour, master})
    row->Add(control, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  _class_rows->Add(row, 0, wxEXPAND, 0);

  // Bound once the controls hold their starting values and the row is in _class_rows, so filling
  // the fields does not send an edit for a row that cannot be found yet.
  up->Bind(wxEVT_BUTTON, &WellsInput::onClassUp, this);
  down->Bind(wxEVT_BUTTON, &WellsInput::onClassDown, this);
  remove->Bind(wxEVT_BUTTON, &WellsInput::onRemoveClass, this);
  value->Bind(wxEVT_TEXT, &WellsInput::onClassValueText, this);
  minimum->Bind(wxEVT_TEXT, &WellsInput::onClassMin, this);
  maximum->Bind(wxEVT_TEXT, &WellsInput::onClassMax, this);
  name->Bind(wxEVT_TEXT, &WellsInput::onClassName, this);
  facies->Bind(wxEVT_CHOICE, &WellsInput::onClassFacies, this);
  colour->Bind(wxEVT_BUTTON, &WellsInput::onClassColour, this);
  master->Bind(wxEVT_CHECKBOX, &WellsInput::onClassMaster, this);
  ++_nb_rows;
  refit();
  return true;
}

// Destroys the controls at once, so it must not run while an event of one of them is being
// handled; the remove button of a row goes through discardRow instead.
void WellsInput::clearClasses() {
  while (_class_rows->GetItemCount() > 0) {
    const std::size_t last = _class_rows->GetItemCount() - 1;
    // Clear(true) destroys the row's windows and Remove then deletes its sizer. Remove alone would
    // leave the windows on the page, because a sizer does not own them.
    _class_rows->GetItem(last)->GetSizer()->Clear(true);
    _class_rows->Remove(static_cast<int>(last));
  }
  _nb_rows = 0;
  _classes.clear();
  _class_note->SetLabel("");
  _class_note->Hide();
  _discrete_header->Hide();
  _continuous_header->Hide();
  refit();
}

// The list is taken by value because loadClassesFromWells passes _classes itself, which
// clearClasses empties before the rows are built.
bool WellsInput::setUserClasses(UserClassList list) {
  clearClasses();
  const int type = list.getType();
  // Without a type, the classes come from the listed files; with no well either, an empty page is
  // a valid result.
  if (type == QX_CLASSES_UNDEFINED)
    return _well_list->GetCount() > 0 ? loadClassesFromWells() : true;
  // Set before the rows, because addClassRow reads the type to choose which fields it shows.
  _classes.setType(type);
  traceMessage(ondal::tracerOnRoad(), QX_LEVEL_DEBUG,
               "Using " << _classes.typeName() << " attribute.");
  bool result = true;
  if (type == QX_CLASSES_STANDARD) {
    _class_note->SetLabel("Note: Using standard facies. No user class created.");
  } else if (type == QX_CLASSES_DISCRETE) {
    _discrete_header->Show();
    _class_note->SetLabel(
        "Note: Class values and names must not contain any space or special characters.\n"
        "Sort classes in decreasing grain size order.");
  } else {
    _continuous_header->Show();
    _class_note->SetLabel(
        "Note: Class names must not contain any space or special characters.\n"
        "Sort classes in decreasing grain size order.");
  }
  _class_note->Show();
  if (type != QX_CLASSES_STANDARD) {
    // Stops at the first refused class and then clears the set, so the page holds the full list or
    // nothing. A list of 27 classes builds 26 rows, is refused at the 27th and ends empty.
    for (int i = 0; i < list.getNbClasses() && result; ++i) result = addClassRow(list.classAt(i));
    if (!result) clearClasses();
  }
  refit();
  return result;
}

// Reads the listed files in order into the same _classes, then has setUserClasses build the rows.
// Edits made in the rows are lost, which is how onResetClasses works. A file that cannot be opened
// or read leaves the list, and an empty list gives true.
bool WellsInput::loadClassesFromWells() {
  clearClasses();
  unsigned int index = 0;
  while (index < _well_list->GetCount()) {
    const wxString entry = _well_list->GetString(index);
    // Only a file of the wells folder is read: a name from elsewhere (a journal, a typed
    // entry) that would reach out of it is refused before anything is opened.
    const std::string narrowEntry = ondal::toNarrow(entry);
    bool opened = false;
    bool read = false;
    if (_project != nullptr && ondal::isSafeFileName(narrowEntry)) {
      // The folder and the name are joined as they are, so getWellsDir has to end with a
      // separator.
      InDataFile file(ondal::toNarrow(_project->getWellsDir()) + narrowEntry);
      opened = file.is_open();
      if (opened) read = readUserClassesFromWellFile(file, _classes, *_colormap);
    }
    if (!opened) {
      errorBox("Invalid or unknown well file: " + entry);
    } else if (!read) {
      // The error is read before deleteWell, which clears _classes when this was the last well.
      errorBox(ondal::fromNarrow(_classes.getLastError()) +
               "\nThis well will be ignored: " + entry);
    }
    // A deletion brings the next well to the same place, so index moves on only after a good read.
    // With A, B and C where B is unreadable: A is read and index becomes 1, B goes, C is read at
    // 1, and the loop ends at index 2 with a count of 2.
    if (read)
      ++index;
    else
      deleteWell(static_cast<int>(index));
  }
  // The rows are still missing here: the files filled _classes only. The list is copied for the
  // call, cleared, and added again class by class.
  const bool result = setUserClasses(_classes);
  setStarted(false);
  return result;
}

// Goes from the control that sent the event to the sizer holding it, then to that sizer's
// position, which is the class number. Looking it up at each event keeps it right after moves and
// removals. A control that has left its row gives -1.
int WellsInput::findClassRow(const wxEvent& event, wxSizer** row) const {
  auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
  wxSizer* containing = control != nullptr ? control->GetContainingSizer() : nullptr;
  if (containing == nullptr) return -1;
  int position = 0;
  for (const wxSizerItem* item : _class_rows->GetChildren()) {
    if (item->GetSizer() == containing) {
      if (row != nullptr) *row = containing;
      return position;
    }
    ++position;
  }
  return -1;
}

// Changes a copy of the class and stores it only when edit returns true, so a refused or cancelled
// change leaves the list as it was. T is the type of control the handler expects; an event from
// another type is ignored.
template <typename T, typename Edit>
void WellsInput::editClass(const wxCommandEvent& event, Edit edit) {
  const int index = findClassRow(event);
  if (index < 0 || index >= _classes.getNbClasses()) return;
  auto* control = dynamic_cast<T*>(event.GetEventObject());
  if (control == nullptr) return;
  UserClass c = _classes.classAt(index);
  if (edit(*control, c)) _classes.replaceClass(c);
}

void WellsInput::refit() {
  // The page's least size follows its rows: a least size kept from the construction would
  // let the tab squash the "Wells" box's rows under the classes as rows are added.
  _main_sizer->SetSizeHints(this);
  Layout();
  wxWindow* parent = GetParent();
  if (parent == nullptr) return;
  if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(parent)) {
    // The scrolled area first, so that the layout has the room the rows need.
    scrolled->FitInside();
    scrolled->Layout();
  } else {
    parent->Layout();
    parent->Fit();
  }
}

// The row must already be detached from _class_rows, which would otherwise keep a pointer to a
// deleted sizer. The controls are gathered first, since they cannot be reached through the row
// once it is gone.
void WellsInput::discardRow(wxSizer* row) {
  std::vector<wxWindow*> controls;
  for (const wxSizerItem* item : row->GetChildren())
    if (item->GetWindow() != nullptr) controls.push_back(item->GetWindow());
  // The controls leave the row (so that no later event of theirs finds a class) and are
  // hidden now; they are destroyed once the event being handled is done with them.
  delete row;
  for (wxWindow* control : controls) control->Hide();
  // The pointers are captured by copy, because the local vector no longer exists when the call
  // runs.
  CallAfter([controls]() {
    for (wxWindow* control : controls) control->Destroy();
  });
}

// Detach keeps the row's sizer alive, and to counts places after the row has been taken out. With
// rows A, B, C, moving 1 to 0 leaves A, C and gives B, A, C; moving 1 to 2 gives A, C, B.
void WellsInput::moveRow(int from, int to) {
  wxSizer* row = _class_rows->GetItem(static_cast<std::size_t>(from))->GetSizer();
  _class_rows->Detach(from);
  _class_rows->Insert(static_cast<std::size_t>(to), row, 0, wxEXPAND, 0);
  refit();
}

void WellsInput::onAddClass(wxCommandEvent&) {
  UserClass c;
  // The number follows the rows created, not those left: after Class_1 to Class_3 are created and
  // Class_2 is removed, the next is Class_4, not a second Class_3.
  const std::string name = "Class_" + std::to_string(_nb_rows + 1);
  c.setName(name);
  c.setAttributeValue(name);
  c.setFacies(QX_FACIES_UDF);
  c.setColor(_colormap->getFamilyColor(QX_FACIES_UDF));
  c.setMaster(false);
  // The new class goes last, so its index is the present number of classes.
  c.setIndex(_classes.getNbClasses());
  // A discrete list keeps both limits unset: 1e30 + 1 is 1e30.
  const double lower = _classes.maxUpperBound();
  // The new interval starts at the bound returned above: a bound of 5 gives limits of 5 and 6.
  c.setLowerLimit(lower);
  c.setUpperLimit(lower + 1.0);
  c.setFixedValue(false);
  addClassRow(c);
}

void WellsInput::onResetClasses(wxCommandEvent&) {
  loadClassesFromWells();
}

void WellsInput::onClassUp(wxCommandEvent& event) {
  const int index = findClassRow(event);
  // The test against 0 covers both a control without a row and the first row, which has nothing
  // above it.
  if (index <= 0 || index >= _classes.getNbClasses()) return;
  // The class and its row move by the same single step; doing one without the other would send
  // later edits to the neighbouring class.
  _classes.swapClasses(index, index - 1);
  moveRow(index, index - 1);
}

void WellsInput::onClassDown(wxCommandEvent& event) {
  const int index = findClassRow(event);
  if (index < 0 || index + 1 >= _classes.getNbClasses()) return;
  _classes.swapClasses(index, index + 1);
  moveRow(index, index + 1);
}

void WellsInput::onRemoveClass(wxCommandEvent& event) {
  wxSizer* row = nullptr;
  const int index = findClassRow(event, &row);
  if (index < 0) return;
  // The class is removed while index still matches its row. The row is then detached, as
  // discardRow needs, and its controls outlive this call because the button that sent the event is
  // one of them.
  _classes.removeClass(index);
  _class_rows->Detach(row);
  discardRow(row);
  refit();
}

void WellsInput::onClassValueText(wxCommandEvent& event) {
  editClass<wxTextCtrl>(event, [](wxTextCtrl& field, UserClass& c) {
    const std::string text = ondal::toNarrow(field.GetValue());
    if (!journalKeepsClassText(field, "value", text, c.getAttributeValue())) return false;
    c.setAttributeValue(text);
    return true;
  });
}

void WellsInput::onClassMin(wxCommandEvent& event) {
  editClass<NumericControl>(event, [](NumericControl& field, UserClass& c) {
    c.setLowerLimit(field.parseRealText());
    return true;
  });
}

void WellsInput::onClassMax(wxCommandEvent& event) {
  editClass<NumericControl>(event, [](NumericControl& field, UserClass& c) {
    c.setUpperLimit(field.parseRealText());
    return true;
  });
}

void WellsInput::onClassName(wxCommandEvent& event) {
  const bool continuous = _classes.getType() == QX_CLASSES_CONTINUOUS;
  editClass<wxTextCtrl>(event, [continuous](wxTextCtrl& field, UserClass& c) {
    const std::string text = ondal::toNarrow(field.GetValue());
    if (!journalKeepsClassText(field, "name", text, c.getName())) return false;
    c.setName(text);
    // The value field is hidden in a continuous list, so the value follows the name.
    if (continuous) c.setAttributeValue(text);
    return true;
  });
}

void WellsInput::onClassFacies(wxCommandEvent& event) {
  editClass<wxChoice>(event, [this](wxChoice& choice, UserClass& c) {
    const int selection = choice.GetSelection();
    if (selection < 0) return false;
    c.setFacies(static_cast<std::uint8_t>(selection));
    // A new facies brings its family's colour, which replaces one picked by hand; the colour
    // button of the same row is repainted to match.
    c.setColor(_colormap->getFamilyColor(selection));
    wxSizer* row = choice.GetContainingSizer();
    if (wxWindow* colour = row->GetItem(static_cast<std::size_t>(COL_COLOUR))->GetWindow()) {
      colour->SetBackgroundColour(ObjectColorInput::toColour(c.getColor()));
      colour->Refresh();
    }
    return true;
  });
}

void WellsInput::onClassColour(wxCommandEvent& event) {
  editClass<wxButton>(event, [this](wxButton& button, UserClass& c) {
    // The owner's colour data carries the custom colours from one dialog to the next.
    wxColourData own;
    PageOwner* owner = ondal::pageOwner();
    wxColourData& data = owner != nullptr ? owner->getColourData() : own;
    data.SetColour(button.GetBackgroundColour());
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    // With an owner, data refers to the owner's object, so this keeps the custom colours for the
    // next dialog. Without one it fills the local object, which ends with this call. A cancelled
    // dialog has already returned, leaving the class and the button as they were.
    data = dialog.GetColourData();
    c.setColor(ObjectColorInput::fromColour(data.GetColour()));
    button.SetBackgroundColour(data.GetColour());
    button.Refresh();
    return true;
  });
}

void WellsInput::onClassMaster(wxCommandEvent& event) {
  editClass<wxCheckBox>(event, [](wxCheckBox& box, UserClass& c) {
    c.setMaster(box.GetValue());
    return true;
  });
}
