/*
 * Edits the channel: its size, its variable scale, the source of its centerline, and the margin,
 * flow direction and slope. Depth, width and wavelength form a chain in which a change of one
 * field refreshes the automatic value of the next, and the last link passes on to the erodibility
 * coefficient through the page owner. The centerline comes from a file, from a tossed point or
 * from neither; importChanged and tossChanged keep a click from leaving both boxes ticked.
 * getParams, setParams and updateSummary work directly on the controls.
 */
#include "gui/pages/NetworkInput.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "gui/pages/PageControls.h"
#include "gui/pages/PageFiles.h"
#include "gui/pages/PageOwner.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/NetworkParams.h"
#include "gui/widgets/AutoNumericControl.h"
#include "gui/widgets/DistributionGeneratorInput.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iTracer.h"
#include "kernel/hydraulics/MeanderCalculator.h"

namespace {

constexpr int kImportId = 0;
constexpr int kTossId = 1;
constexpr int kFileId = 2;
// getAutoValue tells the two automatic fields apart by their ids, and the text handlers use the
// same ids to pass a change along, so a field and its id belong together.
constexpr int kWavelengthId = 3;
constexpr int kWidthId = 4;
constexpr int kMaxDepthId = 5;
constexpr int kFlowDirectionId = 6;
constexpr int kSlopeId = 7;
constexpr int kTossPointId = 8;

}  // namespace

NetworkInput::NetworkInput(wxWindow* parent) : BasePanel(parent) {
  auto* box = new wxStaticBox(this, wxID_ANY, "Channel");
  auto* sizer = new wxStaticBoxSizer(box, wxVERTICAL);
  auto labelledRow = [this, sizer](const wxString& label) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // An empty label adds no text, so the row starts with its check box instead of a blank column
    // 200 pixels wide.
    if (!label.empty())
      row->Add(new wxStaticText(this, wxID_ANY, label, wxDefaultPosition, wxSize(200, -1)), 0,
               wxALIGN_CENTER | wxALL, 5);
    sizer->Add(row, 0, wxEXPAND | wxALL, 2);
    return row;
  };

  wxBoxSizer* row = labelledRow("Maximum Depth (m):");
  _maxDepth = ondal::numericField(this, kMaxDepthId, 80, {true, true, false});
  row->Add(_maxDepth, 0, wxALIGN_CENTER | wxALL, 5);

  row = labelledRow("Width (m):");
  _width = new AutoNumericControl(this, kWidthId, 0.0, wxDefaultPosition, wxSize(80, -1));
  _width->setReal(true);
  _width->setPositive(true);
  row->Add(_width, 0, wxALIGN_CENTER | wxALL, 5);

  row = labelledRow("Wavelength (m):");
  _wavelength = new AutoNumericControl(this, kWavelengthId, 0.0, wxDefaultPosition, wxSize(80, -1));
  // A journal's or a batch's wavelength may hold decimals; a whole-number field would cut
  // them at the next refresh.
  _wavelength->setPositive(true);
  row->Add(_wavelength, 0, wxALIGN_CENTER | wxALL, 5);

  row = labelledRow("Channel Variable Scale (%):");
  _scale = new DistributionGeneratorInput(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxTAB_TRAVERSAL, "Time Process Input Panel");
  _scale->setPositive(true);
  _scale->setReal(false);
  row->Add(_scale, 0, wxALIGN_CENTER | wxALL, 5);

  row = labelledRow("");
  _import = new wxCheckBox(this, kImportId, "Import Centerline");
  row->Add(_import, 0, wxALIGN_CENTER | wxALL, 5);
  _fileButton = new wxButton(this, kFileId, "File...", wxDefaultPosition, wxSize(80, -1));
  _fileButton->Enable(false);
  row->Add(_fileButton, 0, wxALIGN_CENTER | wxALL, 5);
  _fileLabel = new wxStaticText(this, wxID_ANY, "None");
  row->Add(_fileLabel, 1, wxALIGN_CENTER | wxALL, 5);

  row = labelledRow("");
  _toss = new wxCheckBox(this, kTossId, "Toss Centerline from:");
  row->Add(_toss, 0, wxALIGN_CENTER | wxALL, 5);
  row->Add(new wxStaticText(this, wxID_ANY, "X:"), 0, wxALIGN_CENTER | wxALL, 5);
  _tossX = ondal::numericField(this, kTossPointId, 80, {true, true, false});
  _tossX->Enable(false);
  row->Add(_tossX, 0, wxALIGN_CENTER | wxALL, 5);
  row->Add(new wxStaticText(this, wxID_ANY, "Y:"), 0, wxALIGN_CENTER | wxALL, 5);
  _tossY = ondal::numericField(this, kTossPointId, 80, {true, true, false});
  _tossY->Enable(false);
  row->Add(_tossY, 0, wxALIGN_CENTER | wxALL, 5);

  row = labelledRow("Domain Margin\n(Multiple of Channel Width) : ");
  _margin = ondal::numericField(this, wxID_ANY, 80, {true, true, false});
  row->Add(_margin, 0, wxALIGN_CENTER | wxALL, 5);

  row = labelledRow("Flow Direction\n(Degrees Clockwise):");
  _flowDirection = ondal::numericField(this, kFlowDirectionId, 80, {true, false, false});
  _flowDirection->SetToolTip("Note: West to East direction is 90 degrees");
  row->Add(_flowDirection, 0, wxALIGN_CENTER | wxALL, 5);

  row = labelledRow("Slope Along Flow Direction:");
  _slope = ondal::numericField(this, kSlopeId, 80, {true, true, false});
  row->Add(_slope, 0, wxALIGN_CENTER | wxALL, 5);

  Bind(wxEVT_CHECKBOX, &NetworkInput::onImportCenterline, this, kImportId);
  Bind(wxEVT_CHECKBOX, &NetworkInput::onTossCenterline, this, kTossId);
  Bind(wxEVT_BUTTON, &NetworkInput::onCenterlineFile, this, kFileId);
  // The chain of automatic values: depth to width, width to wavelength, wavelength to the
  // erodibility coefficient.
  Bind(
      wxEVT_TEXT, [this](wxCommandEvent&) { _width->refresh(); }, kMaxDepthId);
  // A refresh that alters the text raises the event of that field in turn. One edit of the depth
  // can so run through width and wavelength without further calls.
  Bind(
      wxEVT_TEXT, [this](wxCommandEvent&) { _wavelength->refresh(); }, kWidthId);
  Bind(
      wxEVT_TEXT,
      [](wxCommandEvent&) {
        // There may be no page owner, in which case the chain ends here.
        if (PageOwner* owner = ondal::pageOwner()) owner->refreshAutoErodibility();
      },
      kWavelengthId);
  SetSizer(sizer);
  sizer->Fit(this);
}

void NetworkInput::getParams(NetworkParams& group) const {
  group._width = _width->getValue();
  group._wavelength = _wavelength->getValue();
  group._maxDepth = _maxDepth->parseRealText();
  group._margin = _margin->parseRealText();
  group._slope = _slope->parseRealText();
  group._flowDirection = _flowDirection->parseRealText();
  _scale->getDescription(group._scale);
  group._centerlineFromFile = _import->GetValue();
  // The name is stored if the box is ticked; otherwise the group gets an empty one, not the word
  // None shown on the page.
  group._centerlineFile = _import->GetValue() ? _fileLabel->GetLabel() : wxString();
  group._tossFromPoint = _toss->GetValue();
  // With the box unticked the point already in the group is left untouched, so a reader must check
  // _tossFromPoint before using it.
  if (_toss->GetValue()) {
    group._tossX = _tossX->parseRealText();
    group._tossY = _tossY->parseRealText();
  }
}

void NetworkInput::setParams(const NetworkParams& group) {
  _width->setValue(group._width);
  _wavelength->setValue(group._wavelength);
  _maxDepth->setValue(group._maxDepth);
  _margin->setValue(group._margin);
  _slope->setValue(group._slope);
  _flowDirection->setValue(group._flowDirection);
  _scale->setDescription(group._scale);
  _import->SetValue(group._centerlineFromFile);
  _toss->SetValue(group._tossFromPoint);
  // A file has precedence: when a group uses one, its toss point is not loaded into the fields.
  if (group._centerlineFromFile) {
    _fileLabel->SetLabel(group._centerlineFile);
  } else {
    _fileLabel->SetLabel("None");
    if (group._tossFromPoint) {
      _tossX->setValue(group._tossX);
      _tossY->setValue(group._tossY);
    }
  }
  // The states are set here because SetValue on a check box raises no event, so importChanged and
  // tossChanged do not run.
  _fileButton->Enable(group._centerlineFromFile);
  _tossX->Enable(group._tossFromPoint);
  _tossY->Enable(group._tossFromPoint);
}

// Width is computed from the maximum depth and wavelength from the width, so the depth is where
// the chain starts. Another id gets 0.
double NetworkInput::getAutoValue(int windowId) {
  if (windowId != kWavelengthId && windowId != kWidthId) return 0.0;
  ondal::PageCalculator calculator;
  if (windowId == kWavelengthId) return calculator->wavelengthFromWidth(_width->getValue());
  return calculator->widthFromMaxDepth(_maxDepth->parseRealText());
}

double NetworkInput::getWavelength() const {
  // Covers a call made while the field does not exist.
  if (_wavelength == nullptr) return ondal::PageCalculator()->defaultWavelength();
  return _wavelength->getValue();
}

void NetworkInput::updateSummary(wxStaticText* label) const {
  const wxString blanks = "      ";
  const double wavelength = _wavelength->getValue();
  wxString text = "Channel:\n";
  text += blanks + wxString::Format("Width = %gm\n", _width->getValue());
  text += blanks + wxString::Format("Wavelength = %gm", wavelength);
  const iTracer* tracer = ondal::tracerOnRoad();
  // Friction and velocity appear when a tracer is active at debug level. They build on each other:
  // maximum depth gives mean depth, mean depth and wavelength give friction, and mean depth,
  // friction and slope give velocity.
  if (tracer != nullptr && tracer->isActive(QX_LEVEL_DEBUG)) {
    ondal::PageCalculator calculator;
    const double depth = calculator->meanDepthFromMaxDepth(_maxDepth->parseRealText());
    const double friction = calculator->frictionCoefficient(depth, wavelength);
    const double velocity = calculator->flowVelocity(depth, friction, _slope->parseRealText(), 1.0);
    text += "\n" + blanks + wxString::Format("Cf = %g", friction);
    text += "\n" + blanks + wxString::Format("U0 = %g", velocity);
  }
  text += "\n" + blanks + wxString::Format("Max Depth = %gm\n", _maxDepth->parseRealText());
  text += blanks + "Variable Scale = " + _scale->toString() + "\n";
  text += blanks;
  if (_import->GetValue())
    text += "Centerline Loaded from " + _fileLabel->GetLabel();
  else if (_toss->GetValue())
    text += wxString::Format("Centerline Tossed from {%g, %g}", _tossX->parseRealText(),
                             _tossY->parseRealText());
  else
    text += "Centerline Not Used";
  label->SetLabel(text);
}

void NetworkInput::onImportCenterline(wxCommandEvent&) {
  importChanged();
}

void NetworkInput::onTossCenterline(wxCommandEvent&) {
  tossChanged();
}

// Ticking the import releases the toss box and locks its point. Unticking it forgets the file
// name, so a file must be chosen again after the box is ticked once more.
void NetworkInput::importChanged() {
  const bool checked = _import->GetValue();
  _fileButton->Enable(checked);
  if (checked) {
    if (_toss->GetValue()) {
      // The box has to be cleared before the call. If it were still ticked, tossChanged would see
      // both boxes on and untick the import the user has just chosen.
      _toss->SetValue(false);
      tossChanged();
    }
  } else {
    _fileLabel->SetLabel("None");
  }
}

void NetworkInput::tossChanged() {
  const bool checked = _toss->GetValue();
  _tossX->Enable(checked);
  _tossY->Enable(checked);
  if (checked && _import->GetValue()) {
    // Cleared first for the same reason as in importChanged. The nested call then takes its
    // unticked branch, resets the file label and ends there, so the two methods do not call each
    // other without end.
    _import->SetValue(false);
    importChanged();
  }
}

void NetworkInput::onCenterlineFile(wxCommandEvent&) {
  wxString name;
  // With a result other than Imported the old name stays. The handler itself records the name and
  // does not read the centerline.
  if (ondal::choosePageFile(*this, _project, "Loading CenterlineFile",
                            ondal::PageImport::Centerline, name) == ondal::PageFileChoice::Imported)
    _fileLabel->SetLabel(name);
}
