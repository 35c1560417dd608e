/*
 * A panel edits the grid's size, lags, place, rotation and flattening surface. Of the extents and
 * the node counts, one pair is typed and the other is worked out from it and the lags; the size
 * radio button says which, and onValueChanged refreshes the derived pair as the user types. The
 * controls hold all the state, including the flattening file, whose only record is its label.
 * Changes to that file are passed on to the page owner.
 */
#include "gui/pages/DomainInput.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

#include "gui/pages/PageFiles.h"
#include "gui/pages/PageOwner.h"
#include "gui/project/DomainParams.h"
#include "gui/widgets/NumericControl.h"
#include "kernel/foundations/Constants.h"

namespace {

// An id ties a control to its Bind call below, and onValueChanged picks its case by it, so each
// must stay unique within the panel.
enum {
  ID_SIZE_MODE = 0,
  ID_NODES_MODE = 1,
  ID_LENGTH = 2,
  ID_WIDTH = 3,
  ID_NX = 4,
  ID_NY = 5,
  ID_DX = 6,
  ID_DY = 7,
  ID_LONGITUDE = 8,
  ID_LATITUDE = 9,
  ID_ROTATION = 10,
  ID_ELEVATION = 11,
  ID_FILE = 12,
  ID_RESET = 13
};

}  // namespace

DomainInput::DomainInput(wxWindow* parent) : BasePanel(parent) {
  auto* staticBox =
      new wxStaticBox(this, wxID_ANY, "Domain", wxDefaultPosition, wxDefaultSize, 0, "groupBox");
  _sizer = new wxStaticBoxSizer(staticBox, wxVERTICAL);
  // The controls are children of the static box, not of the panel. Their command events still
  // climb to the panel, where the handlers are bound.
  wxWindow* owner = staticBox;
  const int flags = wxALL | wxALIGN_CENTER_VERTICAL;
  auto label = [&](wxBoxSizer* row, const wxString& text, int width) {
    row->Add(new wxStaticText(owner, wxID_ANY, text, wxDefaultPosition, wxSize(width, -1)), 0,
             flags, 5);
  };
  auto field = [&](wxBoxSizer* row, int id, bool real, bool positive) {
    auto* control = new NumericControl(owner, id, 0.0, wxDefaultPosition, wxSize(120, -1));
    control->setReal(real);
    control->setPositive(positive);
    row->Add(control, 0, flags, 5);
    return control;
  };

  auto* row1 = new wxBoxSizer(wxHORIZONTAL);
  label(row1, "Grid Lags (m):", 210);
  label(row1, "DX", 80);
  _dx = field(row1, ID_DX, true, true);
  label(row1, "DY", 80);
  _dy = field(row1, ID_DY, true, true);

  auto* row2 = new wxBoxSizer(wxHORIZONTAL);
  // wxRB_GROUP opens a group which the next radio button joins, so checking one clears the other.
  _sizeButton = new wxRadioButton(owner, ID_SIZE_MODE, "Give Grid Size (m):", wxDefaultPosition,
                                  wxSize(210, -1), wxRB_GROUP);
  row2->Add(_sizeButton, 0, flags, 5);
  label(row2, "Length", 80);
  _length = field(row2, ID_LENGTH, true, true);
  label(row2, "Width", 80);
  _width = field(row2, ID_WIDTH, true, true);

  auto* row3 = new wxBoxSizer(wxHORIZONTAL);
  _nodesButton = new wxRadioButton(owner, ID_NODES_MODE, "Give Number of Nodes:", wxDefaultPosition,
                                   wxSize(210, -1));
  row3->Add(_nodesButton, 0, flags, 5);
  label(row3, "NX", 80);
  _nx = field(row3, ID_NX, false, true);
  label(row3, "NY", 80);
  _ny = field(row3, ID_NY, false, true);

  auto* row4 = new wxBoxSizer(wxHORIZONTAL);
  label(row4, "Grid Location (m):", 210);
  label(row4, "Longitude", 80);
  _longitude = field(row4, ID_LONGITUDE, true, false);
  label(row4, "Latitude", 80);
  _latitude = field(row4, ID_LATITUDE, true, false);

  auto* row5 = new wxBoxSizer(wxHORIZONTAL);
  label(row5, "Grid Rotation\n(Degrees Counter-Clockwise):", 290);
  _rotation = field(row5, ID_ROTATION, true, false);
  _rotation->SetToolTip("Note : West to East direction is 0 degree");

  auto* row6 = new wxBoxSizer(wxHORIZONTAL);
  label(row6, "Grid Elevation (m):", 290);
  _elevation = field(row6, ID_ELEVATION, true, false);

  auto* row7 = new wxBoxSizer(wxHORIZONTAL);
  label(row7, "Flattening Surface File:", 200);
  _fileButton = new wxButton(owner, ID_FILE, "File...", wxDefaultPosition, wxSize(80, -1));
  row7->Add(_fileButton, 0, flags, 5);
  _resetButton = new wxButton(owner, ID_RESET, "Reset", wxDefaultPosition, wxSize(80, -1));
  row7->Add(_resetButton, 0, flags, 5);
  _flatteningLabel = new wxStaticText(owner, wxID_ANY, "None");
  row7->Add(_flatteningLabel, 0, flags, 5);

  for (wxBoxSizer* row : {row1, row2, row3, row4, row5, row6}) _sizer->Add(row, 0, wxALL, 5);
  _sizer->Add(row7, 1, wxALL | wxEXPAND, 5);

  // The page starts in size mode, with the counts greyed just as updateControls(true) would leave
  // them.
  _sizeButton->SetValue(true);
  _nx->Enable(false);
  _ny->Enable(false);

  Bind(wxEVT_RADIOBUTTON, &DomainInput::onModeChanged, this, ID_SIZE_MODE);
  Bind(wxEVT_RADIOBUTTON, &DomainInput::onModeChanged, this, ID_NODES_MODE);
  // Longitude, latitude and elevation are left out, as no other field is derived from them.
  for (int id : {ID_LENGTH, ID_WIDTH, ID_NX, ID_NY, ID_DX, ID_DY, ID_ROTATION})
    Bind(wxEVT_TEXT, &DomainInput::onValueChanged, this, id);
  Bind(wxEVT_BUTTON, &DomainInput::onFlatteningFile, this, ID_FILE);
  Bind(wxEVT_BUTTON, &DomainInput::onFlatteningReset, this, ID_RESET);

  SetSizer(_sizer);
  Fit();
}

// The node counts are not part of what is read here; onValueChanged takes them from their fields
// itself. With no flattening file the group receives the text "None", not an empty string.
void DomainInput::getParams(DomainParams& params) {
  params._sizeMode = _sizeButton->GetValue();
  params._locationX = _longitude->parseRealText();
  params._locationY = _latitude->parseRealText();
  params._length = _length->parseRealText();
  params._width = _width->parseRealText();
  params._dx = _dx->parseRealText();
  params._dy = _dy->parseRealText();
  params._rotation = _rotation->parseRealText();
  params._elevation = _elevation->parseRealText();
  params._flatteningFile = _flatteningLabel->GetLabel();
}

void DomainInput::setParams(const DomainParams& params) {
  // The mode goes first because onValueChanged reads it from the radio button, and filling the
  // fields below can set off text events. Setting a radio button sends no event of its own, hence
  // the updateControls call further down.
  if (params._sizeMode)
    _sizeButton->SetValue(true);
  else
    _nodesButton->SetValue(true);
  _longitude->setValue(params._locationX);
  _latitude->setValue(params._locationY);
  _length->setValue(params._length);
  _width->setValue(params._width);
  _dx->setValue(params._dx);
  _dy->setValue(params._dy);
  _rotation->setValue(params._rotation);
  _elevation->setValue(params._elevation);
  // An empty name becomes "None", the word announceFlattening compares with.
  _flatteningLabel->SetLabel(params._flatteningFile.empty() ? wxString("None")
                                                            : params._flatteningFile);
  updateControls(params._sizeMode);
  // This must follow the label's update, since the label is what gets announced.
  announceFlattening();
}

void DomainInput::updateSummary(wxStaticText* label) {
  const wxString blanks(' ', 6);
  wxString text = "Domain: \n";
  // Length and width are shown in both modes, whether typed or derived.
  text << blanks << "Size = " << wxString::Format("%g", _length->parseRealText()) << "m"
       << " * " << wxString::Format("%g", _width->parseRealText()) << "m"
       << "\n";
  text << blanks << "Discretization = " << wxString::Format("%g", _dx->parseRealText()) << "m"
       << " * " << wxString::Format("%g", _dy->parseRealText()) << "m"
       << "\n";
  text << blanks << "Initial Elevation = " << wxString::Format("%g", _elevation->parseRealText())
       << "m"
       << "\n";
  text << blanks << "Flattening Surface = " << _flatteningLabel->GetLabel();
  label->SetLabel(text);
}

// Only the typed pair is open to editing; the derived pair is greyed.
void DomainInput::updateControls(bool sizeMode) {
  _length->Enable(sizeMode);
  _width->Enable(sizeMode);
  _nx->Enable(!sizeMode);
  _ny->Enable(!sizeMode);
}

void DomainInput::onModeChanged(wxCommandEvent&) {
  // Both radio buttons lead here, and the state of one is enough to tell the mode. Nothing is
  // recalculated: the fields keep their values until the next edit.
  updateControls(_sizeButton->GetValue());
}

void DomainInput::showCount(NumericControl* field, int count) {
  // An undefined count empties the field, so the marker value is never shown as a number.
  if (count == QX_UNDEF_INT)
    field->SetValue("");
  else
    field->setValue(count);
}

// The extent runs from the first node to the last, one lag fewer than there are nodes: 11 nodes at
// 50 m give 500 m, and a single node gives 0. The subtraction is done in double, so it cannot
// overflow an int.
void DomainInput::showExtent(NumericControl* field, int count, double lag) {
  if (count == QX_UNDEF_INT || lag == QX_UNDEF_REAL)
    field->SetValue("");
  else
    // Fewer than one node span nothing: a negative extent would be refused again at every
    // reading of the page, and the launch names the count's range all the same.
    field->setValue(std::max(count - 1.0, 0.0) * lag);
}

// Each case writes only the field derived in the current mode. If that write raises a text event
// of its own, the derived field's case does nothing in this mode, so the two never chase each
// other.
void DomainInput::onValueChanged(wxCommandEvent& event) {
  DomainParams group;
  getParams(group);
  const bool sizeMode = group._sizeMode;
  // A count typed in nodes mode, truncated to an int; the undefined int where none holds it.
  auto typedCount = [](NumericControl* field) {
    const double value = field->parseRealText();
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined behaviour. 12.7 gives 12; 3000000000 fails the test, and showExtent then empties
    // the extent. A NaN fails it too.
    return std::fabs(value) < 2147483647.0 ? static_cast<int>(value) : QX_UNDEF_INT;
  };
  switch (event.GetId()) {
    case ID_LENGTH:
      if (sizeMode) showCount(_nx, ondal::nodeCountFor(group._length, group._dx));
      break;
    case ID_WIDTH:
      if (sizeMode) showCount(_ny, ondal::nodeCountFor(group._width, group._dy));
      break;
    case ID_NX:
      if (!sizeMode) showExtent(_length, typedCount(_nx), group._dx);
      break;
    case ID_NY:
      if (!sizeMode) showExtent(_width, typedCount(_ny), group._dy);
      break;
    // A lag affects either pair. In size mode the length stays and the nodes are recounted; in
    // nodes mode the count stays and the length changes: 11 nodes going from 50 m to 100 m turn
    // 500 m into 1000 m.
    case ID_DX:
      if (sizeMode)
        showCount(_nx, ondal::nodeCountFor(group._length, group._dx));
      else
        showExtent(_length, typedCount(_nx), group._dx);
      break;
    case ID_DY:
      if (sizeMode)
        showCount(_ny, ondal::nodeCountFor(group._width, group._dy));
      else
        showExtent(_width, typedCount(_ny), group._dy);
      break;
    default:
      break;
  }
}

void DomainInput::onFlatteningFile(wxCommandEvent&) {
  wxString name;
  const ondal::PageFileChoice choice = ondal::choosePageFile(
      *this, _project, "Loading Flattening File", ondal::PageImport::Flattening, name);
  // An import shows its name and a failure drops back to "None"; with another outcome the label
  // stays as it was.
  if (choice == ondal::PageFileChoice::Imported)
    _flatteningLabel->SetLabel(name);
  else if (choice == ondal::PageFileChoice::Failed)
    _flatteningLabel->SetLabel("None");
  announceFlattening();
}

void DomainInput::onFlatteningReset(wxCommandEvent&) {
  _flatteningLabel->SetLabel("None");
  PageOwner* owner = ondal::pageOwner();
  // The label has just been set to "None", so the answer is known and sent directly.
  if (owner != nullptr) owner->setFlatteningUsed(false);
}

// The label's text is the test for a surface in use, so the word must match the one written by the
// constructor, setParams and both file handlers. Without a page owner nothing is announced.
void DomainInput::announceFlattening() {
  PageOwner* owner = ondal::pageOwner();
  if (owner != nullptr) owner->setFlatteningUsed(_flatteningLabel->GetLabel() != "None");
}
