/*
 * Splits the project's wells into stacked units, shows one grid row per unit with its depth
 * limits, and infers Hmax, N/G and Isbx for each from the wells. The wells are extracted once at
 * construction; clustering proposes the units, the grid is built from them, and each row is then
 * inferred from the text in its own fields. Editing a unit's top moves the bottom of the unit
 * above, and the user refreshes the rows to infer again. Window ids equal grid positions, so the
 * handlers find fields by fixed offsets.
 */
#include "gui/wells/WellAnalysisDialog.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <climits>
#include <sstream>
#include <string>

#include "gui/project/KernelRoad.h"
#include "gui/project/Project.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iTracer.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/proportions/WellInference.h"

namespace {
// The largest unit count that the grid accepts, quoted in the warning as the upper bound.
constexpr int QX_MAX_UNITS = QX_CLUSTER_LEVELS - 1;
}

WellAnalysisDialog::WellAnalysisDialog(Project* project, double maxBreak, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Wells Analysis Tool", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER),
      _project(project),
      _max_break(maxBreak) {
  _next_id = 0;
  // While this is set, onTopChanged() ignores text events; buildUnitGrid() clears it on each of
  // its ways out.
  _building = true;
  QX_CHECK(_project != NULL);
  // A well that cannot be read has had its box from the project: no units, no dialog.
  // Without wells there is nothing to cut into units either.
  _ready = _project->extractWells(_wells) && !_wells.empty();
  _main_sizer = new wxBoxSizer(wxVERTICAL);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(new wxStaticText(this, wxID_ANY, "Number of units:"), 0, wxALL | wxALIGN_CENTER_VERTICAL,
           5);
  _nb_units_ctrl = new NumericControl(this, 0, 1.0, wxDefaultPosition, wxSize(60, -1));
  _nb_units_ctrl->setReal(false);
  _nb_units_ctrl->setExponent(false);
  _nb_units_ctrl->setPositive(true);
  top->Add(_nb_units_ctrl, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  _channelized_box = new wxCheckBox(this, 1, "Use Channelized Facies");
  top->Add(_channelized_box, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  _reset_button = new wxButton(this, 3, "Reset", wxDefaultPosition, wxSize(60, -1));
  _print_button = new wxButton(this, 2, "Print", wxDefaultPosition, wxSize(60, -1));
  top->Add(_reset_button, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  top->Add(_print_button, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  _main_sizer->Add(top, 0, wxEXPAND | wxALL, 5);
  _grid = new wxFlexGridSizer(NB_GRID_CTRL, 7, 5);
  _main_sizer->Add(_grid, 1, wxEXPAND | wxALL, 5);
  _main_sizer->Add(CreateStdDialogButtonSizer(wxCLOSE), 0, wxALIGN_CENTER | wxALL, 5);
  wxAcceleratorEntry keys[1];
  keys[0].Set(wxACCEL_NORMAL, WXK_ESCAPE, wxID_CLOSE);
  SetAcceleratorTable(wxAcceleratorTable(1, keys));
  Bind(wxEVT_BUTTON, &WellAnalysisDialog::onPrint, this, 2);
  Bind(wxEVT_BUTTON, &WellAnalysisDialog::onReset, this, 3);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        // EndModal() is valid just for a dialog run with ShowModal(); one shown modeless has to be
        // closed instead.
        if (IsModal())
          EndModal(wxID_CLOSE);
        else
          Close();
      },
      wxID_CLOSE);
  if (_ready) {
    const GeologicalUnits units = computeUnits(INT_MAX);
    // The count must be in the field before the grid is built, because buildUnitGrid() reads it
    // back from there and compares it with the units.
    _nb_units_ctrl->setValue(units.unitCount);
    buildUnitGrid(units);
  }
  SetSizer(_main_sizer);
  _main_sizer->Fit(this);
}

WellAnalysisDialog::~WellAnalysisDialog() = default;

wxWindow* WellAnalysisDialog::gridControl(unsigned int index) const {
  if (index >= _grid->GetItemCount()) return nullptr;
  return _grid->GetItem(static_cast<size_t>(index))->GetWindow();
}

NumericControl* WellAnalysisDialog::fieldAt(unsigned int index) const {
  return dynamic_cast<NumericControl*>(gridControl(index));
}

void WellAnalysisDialog::append(wxWindow* control) {
  _grid->Add(control, 0, wxALIGN_CENTER_VERTICAL);
  ++_next_id;
}

// INT_MAX stands for no request: unitCount then keeps its default and the clustering starts from
// that. The channelized box is read at each call, so a change of the box counts from the next
// Reset, or from the next Refresh for a single row.
GeologicalUnits WellAnalysisDialog::computeUnits(int requested) {
  GeologicalUnits units;
  if (requested != INT_MAX) units.unitCount = requested;
  bool ok = false;
  MeanderCalculator::clusterWells(_wells, ondal::currentTracer(), &units, &ok,
                                  _channelized_box->GetValue());
  return units;
}

// Rebuilds the grid if the field's count agrees with the units handed in, and otherwise returns
// false with the old rows untouched. A count of zero or less is dropped quietly; a mismatch, too
// many units or missing limits bring up a warning.
bool WellAnalysisDialog::buildUnitGrid(const GeologicalUnits& units) {
  const int nb = _nb_units_ctrl->parseIntegerText();
  if (nb <= 0) {
    _building = false;
    return false;
  }
  // An empty field (the clustering then gives one unit) or a count the curve cannot give
  // (none): the grid stays as it is.
  if (nb != units.unitCount || nb > QX_MAX_UNITS ||
      units.unitBottoms.size() != static_cast<size_t>(nb) ||
      units.unitTops.size() != static_cast<size_t>(nb)) {
    _building = false;
    ondal::warningBox(wxString::Format("Number of units must be between 1 and %i", QX_MAX_UNITS),
                      this);
    return false;
  }
  // The new controls reuse the same ids from 0, so the old bindings are removed while _next_id
  // still tells how many there were. Ids without such a binding are harmless here.
  for (unsigned int i = 0; i < _next_id; ++i) {
    Unbind(wxEVT_BUTTON, &WellAnalysisDialog::onRefreshUnit, this, static_cast<int>(i));
    Unbind(wxEVT_TEXT, &WellAnalysisDialog::onTopChanged, this, static_cast<int>(i));
  }
  _grid->Clear(true);
  _nb_rows = 0;
  _next_id = 0;
  const char* headers[NB_GRID_CTRL] = {"", "Zmin", "Zmax", "", "Hmax", "N/G", "Isbx"};
  for (const char* header : headers)
    append(new wxStaticText(this, static_cast<int>(_next_id), header));
  // Units are stored from the bottom up but shown with the top one first: of three units, k = 2
  // fills the first row as "Unit #3". Each row adds seven controls, so the first row has ids 7 to
  // 13: label, Zmin, Zmax, button, Hmax, N/G, Isbx.
  for (int k = nb - 1; k >= 0; --k) {
    const auto id = [this] { return static_cast<int>(_next_id); };
    const size_t unit = static_cast<size_t>(k);
    append(new wxStaticText(this, id(), wxString::Format("Unit #%i", k + 1)));
    auto* zmin = new NumericControl(this, id(), NumericControl::rounded(units.unitBottoms[unit]),
                                    wxDefaultPosition, wxSize(60, -1));
    // Just the bottom unit's Zmin can be typed; each other one follows the Zmax of the unit below
    // it.
    zmin->Enable(k == 0);
    append(zmin);
    const int zmaxId = id();
    append(new NumericControl(this, zmaxId, NumericControl::rounded(units.unitTops[unit]),
                              wxDefaultPosition, wxSize(60, -1)));
    const int buttonId = id();
    append(new wxButton(this, buttonId, "Refresh >>", wxDefaultPosition, wxSize(100, -1)));
    for (int c = 0; c < 3; ++c)
      append(new NumericControl(this, id(), wxString("Error"), wxDefaultPosition, wxSize(60, -1)));
    Bind(wxEVT_BUTTON, &WellAnalysisDialog::onRefreshUnit, this, buttonId);
    // The top unit has no unit above it to adjust, so its Zmax gets no handler.
    if (k != nb - 1) Bind(wxEVT_TEXT, &WellAnalysisDialog::onTopChanged, this, zmaxId);
    ++_nb_rows;
  }
  // Run once all the rows exist, as the inference looks its fields up by grid position. Until then
  // the three result fields read "Error".
  for (int r = 0; r < nb; ++r) inferUnitNexus(r);
  SetSizer(_main_sizer, false);
  _main_sizer->Fit(this);
  _building = false;
  return true;
}

// Infers one unit, with row 0 being the top one. The limits come from the fields and not from the
// clustering, so the user's edits count. For row 1 the base is 14: Zmin is 15, Zmax 16 and the
// results 18 to 20. On failure all three results are set to "Error", so that no values of an
// earlier run remain beside the new limits.
void WellAnalysisDialog::inferUnitNexus(int row) {
  const unsigned int base = static_cast<unsigned int>(NB_GRID_CTRL * row + NB_GRID_CTRL);
  NumericControl* zmin = fieldAt(base + 1);
  NumericControl* zmax = fieldAt(base + 2);
  NumericControl* hmax = fieldAt(base + 4);
  NumericControl* sand = fieldAt(base + 5);
  NumericControl* isbx = fieldAt(base + 6);
  QX_CHECK(zmin != NULL);
  QX_CHECK(zmax != NULL);
  QX_CHECK(hmax != NULL);
  QX_CHECK(sand != NULL);
  QX_CHECK(isbx != NULL);
  NexusTargets targets;
  targets.maxBreakThickness = _max_break;
  targets.bottom = zmin->parseRealText();
  targets.top = zmax->parseRealText();
  targets.channelized = _channelized_box->GetValue();
  // The message is shared by every inference: empty it so that an older one is not taken
  // for this unit's.
  MeanderCalculator::lastMessage.clear();
  bool ok = false;
  iTracer* tracer = ondal::currentTracer();
  const NexusTargets found =
      MeanderCalculator::inferNexusFromWells(_wells, tracer, targets, &ok, std::string(), 1000);
  const std::string& message = MeanderCalculator::lastMessage;
  if (ok) {
    if (!message.empty())
      traceMessage(tracer, QX_LEVEL_WARNING, "Nexus from wells warning: " << message);
    hmax->setValue(found.maxDepth);
    sand->setValue(found.netToGross);
    isbx->setValue(found.sandBodyIndex);
  } else {
    traceMessage(tracer, QX_LEVEL_ERROR, "Nexus from wells failed: " << message);
    hmax->ChangeValue("Error");
    sand->ChangeValue("Error");
    isbx->ChangeValue("Error");
  }
}

// Copies an edited top into the Zmin of the unit above, which is one row up in the grid. That
// field lies eight positions back: from Zmax 16 in the second row to Zmin 8 in the first. The
// result fields of both units keep their values until a refresh.
void WellAnalysisDialog::onTopChanged(wxCommandEvent& event) {
  if (_building) return;
  NumericControl* zmax = fieldAt(static_cast<unsigned int>(event.GetId()));
  if (zmax == nullptr || event.GetId() < 8) return;
  NumericControl* zmin = fieldAt(static_cast<unsigned int>(event.GetId() - 8));
  QX_CHECK(zmin != NULL);
  // The text is rounded to six significant digits: 1234.567 becomes 1234.57.
  zmin->ChangeValue(wxString::Format("%g", zmax->parseRealText()));
}

// The first row's button has id 10 and the next ones follow at steps of seven, so id 17 gives 7
// and row 1. The check catches a change of the column layout that leaves this offset behind.
void WellAnalysisDialog::onRefreshUnit(wxCommandEvent& event) {
  const int id = event.GetId() - 10;
  QX_CHECK(id % NB_GRID_CTRL == 0);
  inferUnitNexus(id / NB_GRID_CTRL);
}

// Cuts the wells again into the count typed in the field. Limits edited by hand are lost if the
// rebuild succeeds, and kept if the count is refused.
void WellAnalysisDialog::onReset(wxCommandEvent&) {
  _building = true;
  const GeologicalUnits units = computeUnits(_nb_units_ctrl->parseIntegerText());
  buildUnitGrid(units);
}

void WellAnalysisDialog::onPrint(wxCommandEvent&) {
  if (_nb_units_ctrl->parseIntegerText() <= 0) return;
  // The grid's rows, whatever the field holds since the last "Reset".
  const int nb = _nb_rows;
  iTracer* tracer = ondal::currentTracer();
  traceMessage(tracer, QX_LEVEL_INFO, "Number of units: " << nb << " from bottom to top:");
  // Goes from the last grid row to the first, which is from the bottom unit up: with three rows, r
  // = 2 prints as unit 1. The values are the fields' present text, so an edited limit may stand
  // beside results inferred before the edit.
  for (int r = nb - 1; r >= 0; --r) {
    const unsigned int base = static_cast<unsigned int>(NB_GRID_CTRL * r + NB_GRID_CTRL);
    const auto value = [this, base](unsigned int offset) {
      NumericControl* field = fieldAt(base + offset);
      QX_CHECK(field != NULL);
      return field->parseRealText();
    };
    // Numbered as the row's label: 1 for the bottom row of the grid.
    traceMessage(tracer, QX_LEVEL_INFO,
                 "  Unit #" << (_nb_rows - r) << " from " << value(1) << "m"
                            << " to " << value(2) << "m:"
                            << " Hmax = " << value(4) << "m, "
                            << " N/G = " << value(5) << "%, "
                            << " Isbx = " << value(6));
  }
}
