/*
 * Lets the user choose how erodibility is given: a constant, a map file with absolute or relative
 * values, or a dynamic mode. The member _mode drives the page: it decides which controls are
 * enabled, whether a map is read and which ranges are shown. A newly chosen file goes first into
 * the file label, then through loadMap and last to updateRangeDisplay, which relies on the flag
 * that loadMap leaves. The coefficient can also be computed from the channel wavelength, through
 * getAutoValue.
 */
#include "gui/pages/ErodibilityInput.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

#include "gui/pages/PageFiles.h"
#include "gui/pages/PageOwner.h"
#include "gui/project/ErodibilityParams.h"
#include "gui/project/NarrowText.h"
#include "gui/project/Project.h"
#include "gui/widgets/AutoNumericControl.h"
#include "gui/widgets/NumericControl.h"
#include "kernel/hydraulics/MeanderCalculator.h"

namespace {

constexpr int kModeId = 0;
constexpr int kFileId = 1;
// The coefficient and offset ids must stay adjacent, because one Bind covers the range from 2 to
// 3.
constexpr int kCoefficientId = 2;
constexpr int kOffsetId = 3;

bool fileMode(int mode) {
  return mode == 1 || mode == 2;
}

}  // namespace

ErodibilityInput::ErodibilityInput(wxWindow* parent) : BasePanel(parent) {
  auto* box = new wxStaticBox(this, wxID_ANY, "Erodibility");
  auto* sizer = new wxStaticBoxSizer(box, wxVERTICAL);
  auto labelledRow = [this, sizer](const wxString& label) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, label, wxDefaultPosition, wxSize(200, -1)), 0,
             wxALIGN_CENTER | wxALL, 5);
    sizer->Add(row, 0, wxEXPAND | wxALL, 2);
    return row;
  };

  wxBoxSizer* row = labelledRow("Emap Mode:");
  _modeChoice = new wxChoice(this, kModeId, wxDefaultPosition, wxSize(200, -1));
  row->Add(_modeChoice, 0, wxALIGN_CENTER | wxALL, 5);
  _fileButton = new wxButton(this, kFileId, "File...", wxDefaultPosition, wxSize(80, -1));
  _fileButton->Enable(false);
  row->Add(_fileButton, 0, wxALIGN_CENTER | wxALL, 5);
  _fileLabel = new wxStaticText(this, wxID_ANY, "None");
  row->Add(_fileLabel, 1, wxALIGN_CENTER | wxALL, 5);

  row = labelledRow("Erodibility Coefficient:");
  _coefficient =
      new AutoNumericControl(this, kCoefficientId, 0.0, wxDefaultPosition, wxSize(80, -1));
  _coefficient->setReal(true);
  _coefficient->setExponent(true);
  _coefficient->setPositive(true);
  row->Add(_coefficient, 0, wxALIGN_CENTER | wxALL, 5);
  _firstRange = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxSize(260, -1));
  // Room for the longest range the label shows, so that none is cut at its end.
  const int rangeWidth = std::max(
      260, _firstRange->GetTextExtent("Absolute: Min=-8.88e+88 / Max=-8.88e+88").GetWidth());
  _firstRange->SetMinSize(wxSize(rangeWidth, -1));
  row->Add(_firstRange, 0, wxALIGN_CENTER | wxALL, 5);

  row = labelledRow("Offset:");
  _offset = new NumericControl(this, kOffsetId, 0.0, wxDefaultPosition, wxSize(80, -1));
  _offset->setReal(true);
  row->Add(_offset, 0, wxALIGN_CENTER | wxALL, 5);
  _secondRange = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxSize(rangeWidth, -1));
  row->Add(_secondRange, 0, wxALIGN_CENTER | wxALL, 5);

  SetSizer(sizer);
  sizer->Fit(this);

  loadMap();
  fillModeChoice();
  updateControls();
  updateRangeDisplay();
  Bind(wxEVT_CHOICE, &ErodibilityInput::onModeChoice, this, kModeId);
  Bind(wxEVT_BUTTON, &ErodibilityInput::onFileButton, this, kFileId);
  Bind(wxEVT_TEXT, &ErodibilityInput::onValueText, this, kCoefficientId, kOffsetId);
}

// The word None in the file label stands for no file. In modes 0 and 3 an empty name is stored
// instead, and setParams turns it back into None.
void ErodibilityInput::getParams(ErodibilityParams& group) const {
  group._coefficient = _coefficient->getValue();
  group._offset = _offset->parseRealText();
  group._mode = _mode;
  group._file = fileMode(_mode) ? _fileLabel->GetLabel() : wxString();
}

// The mode and the file label must be in place before loadMap, which reads both, and the ranges
// come last because they depend on the loaded map.
void ErodibilityInput::setParams(const ErodibilityParams& group) {
  _coefficient->setValue(group._coefficient);
  _offset->setValue(group._offset);
  _mode = group._mode;
  _fileLabel->SetLabel(fileMode(_mode) ? group._file : wxString("None"));
  fillModeChoice();
  updateControls();
  loadMap();
  updateRangeDisplay();
}

void ErodibilityInput::updateControls() {
  _fileButton->Enable(fileMode(_mode));
  // Mode 1 takes its values from the map as they are, so neither number applies. The offset
  // matters for relative values alone.
  _coefficient->Enable(_mode == 0 || _mode == 2 || _mode == 3);
  _offset->Enable(_mode == 2);
}

// Derives the coefficient from the channel wavelength held by the page owner or, when there is no
// owner, from the calculator's default. An id other than the coefficient's gets 0.
double ErodibilityInput::getAutoValue(int windowId) {
  if (windowId != kCoefficientId) return 0.0;
  ondal::PageCalculator calculator;
  const PageOwner* owner = ondal::pageOwner();
  const double wavelength =
      owner != nullptr ? owner->getChannelWavelength() : calculator->defaultWavelength();
  return calculator->erodCoefForWavelength(wavelength);
}

void ErodibilityInput::refreshAutoValue() {
  _coefficient->refresh();
}

void ErodibilityInput::fillModeChoice() {
  _modeChoice->Clear();
  _modeChoice->Append("Constant");
  _modeChoice->Append("File (absolute values)");
  _modeChoice->Append("File (relative values)");
  _modeChoice->Append("Dynamic (upper limit)");
  // The position in the list is the mode number, so the order of the entries above must not
  // change: mode 2 selects "File (relative values)". A mode outside 0 to 3 shows no selection.
  _modeChoice->SetSelection(_mode >= 0 && _mode <= 3 ? _mode : wxNOT_FOUND);
}

void ErodibilityInput::loadMap() {
  if (!fileMode(_mode)) return;
  // Cleared before the early returns, so that an earlier map is not taken for the current one when
  // no file is named or reading fails.
  _mapLoaded = false;
  if (_fileLabel->GetLabel() == "None") return;
  // Without a project there is no erodibility folder to read from.
  Project* project = ondal::projectOrWarn(_project);
  if (project == nullptr) return;
  const wxString path = project->getErodibilityDir() + _fileLabel->GetLabel();
  _mapLoaded = _map.readGrid(ondal::toNarrow(path));
  if (!_mapLoaded)
    wxMessageBox(
        "Error: Error while reading emap file: " + path + ondal::fromNarrow(_map.getLastError()),
        "Warning!", wxOK | wxICON_EXCLAMATION);
}

// Mode 1 shows the map's limits in the first label and leaves the second empty. Mode 2 adds, in
// the second, the limits after coefficient and offset are applied. Outside the file modes, or
// without a file, both labels are cleared.
void ErodibilityInput::updateRangeDisplay() {
  wxString first, second;
  if (fileMode(_mode) && _fileLabel->GetLabel() != "None") {
    if (!_mapLoaded) {
      first = "Error reading EMap file!";
    } else if (_mode == 1) {
      first =
          wxString::Format("Absolute: Min=%.2e / Max=%.2e", _map.getMinimum(), _map.getMaximum());
    } else if (_coefficient->isNumber() && _offset->isNumber()) {
      const double minimum = _map.getMinimum();
      const double maximum = _map.getMaximum();
      first = wxString::Format("Relative: Min=%g / Max=%g", minimum, maximum);
      const double c = _coefficient->getValue();
      const double o = _offset->parseRealText();
      // The mean depends on the offset, so it is worked out anew for the offset now typed and then
      // used for both limits.
      const double m = _map.getShiftedMean(o);
      second =
          wxString::Format("Absolute: Min=%.2e / Max=%.2e", EMap::normalizeValue(c, o, m, minimum),
                           EMap::normalizeValue(c, o, m, maximum));
    } else {
      first = "Wrong coefficient or offset values!";
    }
  }
  _firstRange->SetLabel(first);
  _secondRange->SetLabel(second);
}

void ErodibilityInput::updateSummary(wxStaticText* label) const {
  const wxString blanks = "      ";
  wxString text =
      "Erodibility: \n" + blanks + wxString::Format("Coefficient = %g", _coefficient->getValue());
  if (_mode == 1)
    text += "\n" + blanks + "Loaded from " + _fileLabel->GetLabel();
  else if (_mode == 2)
    text += "\n" + blanks + "Loaded from " + _fileLabel->GetLabel() +
            wxString::Format(" with offset = %g", _offset->parseRealText());
  else if (_mode == 3)
    text += "\n" + blanks + "Built from actual topo up to imported surface";
  label->SetLabel(text);
}

void ErodibilityInput::onModeChoice(wxCommandEvent&) {
  // Switching between modes 1 and 2 keeps the file name and the map already in memory, so it is
  // not read again. Going to mode 0 or 3 drops the name, and a return to a file mode then starts
  // at None.
  _mode = _modeChoice->GetSelection();
  if (!fileMode(_mode)) _fileLabel->SetLabel("None");
  updateControls();
  updateRangeDisplay();
}

void ErodibilityInput::onFileButton(wxCommandEvent&) {
  wxString name;
  if (ondal::choosePageFile(*this, _project, "Loading Erodibility Map",
                            ondal::PageImport::Erodibility,
                            name) != ondal::PageFileChoice::Imported)
    return;
  _fileLabel->SetLabel(name);
  loadMap();
  updateRangeDisplay();
}

void ErodibilityInput::onValueText(wxCommandEvent&) {
  updateRangeDisplay();
}
