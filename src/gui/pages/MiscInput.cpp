/*
 * Builds the page of miscellaneous options: traces, statistics, conditioning, migration and
 * deposits, with their starting values. Four small lambdas in the constructor create the check
 * boxes, number fields, headings and indented rows. Several options pair a check box with a number
 * field, and a handler for the pair enables the field while the box is ticked. The constructor
 * calls these handlers once itself, after the controls exist, and then binds them to the user's
 * clicks.
 */
#include "gui/pages/MiscInput.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "gui/pages/PageOwner.h"
#include "gui/widgets/NumericControl.h"
#include "kernel/hydraulics/MeanderCalculator.h"

namespace {

// The boxes that switch other controls have an id of their own, by which Bind picks the handler.
// The remaining boxes get wxID_ANY.
enum {
  ID_STATISTICS = 0,
  ID_MIGRATION_CONDITIONING = 3,
  ID_BLOCK_AVULSION = 4,
  ID_SINUOSITY_PERIOD = 5,
  ID_SCOUR_FACTOR = 6,
  ID_FRICTION = 7,
  ID_BANK_ERODIBILITY = 8
};

constexpr int kFlags = wxALL | wxALIGN_CENTER_VERTICAL;

}  // namespace

MiscInput::MiscInput(wxWindow* parent) : BasePanel(parent) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Miscellaneous");
  wxWindow* owner = box->GetStaticBox();
  auto check = [&](wxSizer* row, int id, const wxString& text, bool ticked) {
    auto* control = new wxCheckBox(owner, id, text);
    // Setting the tick from code raises no event, which is why the constructor calls the handlers
    // itself at its end.
    control->SetValue(ticked);
    row->Add(control, 0, kFlags, 5);
    return control;
  };
  auto field = [&](wxSizer* row, double value, bool real, int width = -1) {
    auto* control = new NumericControl(owner, wxID_ANY, 0.0, wxDefaultPosition, wxSize(width, -1));
    // The number format is chosen before the starting value is put in, so a value such as 0.5
    // meets a field already set up for decimals.
    control->setReal(real);
    control->setPositive(true);
    control->setExponent(false);
    control->setValue(value);
    row->Add(control, 0, kFlags, 5);
    return control;
  };
  auto heading = [&](const wxString& text) {
    box->Add(new wxStaticText(owner, wxID_ANY, text), 0, wxALL, 5);
  };
  auto newRow = [&]() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    box->Add(row, 0, wxLEFT, 15);
    return row;
  };

  heading("Trace Options:");
  wxBoxSizer* row = newRow();
  _debugAvulsion = check(row, wxID_ANY, "Avulsion", false);
  _debugConstruction = check(row, wxID_ANY, "Construction", false);
  _debugAggradation = check(row, wxID_ANY, "Aggradation", false);
  _debugMigration = check(row, wxID_ANY, "Migration", false);
  _debugManagement = check(row, wxID_ANY, "Management", false);
  _debugConditioning = check(row, wxID_ANY, "Conditioning", false);

  heading("Debug and Statistics Options:");
  _grainsizeStats = check(newRow(), wxID_ANY, "Generate Grain Size Statistics", false);
  row = newRow();
  _statistics = check(row, ID_STATISTICS, "Generate Statistics:", false);
  // A radio group always holds a chosen button: a hidden one holds it until the user
  // chooses "Every" or "Before each Avulsion".
  auto* unchosen =
      new wxRadioButton(owner, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  unchosen->SetValue(true);
  unchosen->Hide();
  // This button and the one for avulsions carry no wxRB_GROUP, so they join the group opened by
  // the hidden button and exclude each other.
  _statsEvery = new wxRadioButton(owner, wxID_ANY, "Every");
  row->Add(_statsEvery, 0, kFlags, 5);
  _statsInterval = field(row, 50, false);
  row->Add(new wxStaticText(owner, wxID_ANY, "Iterations or "), 0, kFlags, 5);
  _statsAtAvulsion = new wxRadioButton(owner, wxID_ANY, "Before each Avulsion");
  row->Add(_statsAtAvulsion, 0, kFlags, 5);
  _statsAllProportions =
      check(newRow(), wxID_ANY, "Generate All Facies Proportion Statistics", false);
  _centerlineStats = check(newRow(), wxID_ANY, "Generate Centerline Properties", false);

  heading("Conditioning Options:");
  _condAvulsion = check(newRow(), wxID_ANY, "Avulsion Conditioning by Wells", true);
  _condAvulsionMP = check(newRow(), wxID_ANY, "Expel Channel to Honor MP/HP", false);
  row = newRow();
  _blockAvulsion =
      check(row, ID_BLOCK_AVULSION,
            "Block Avulsion to Prevent Depositing MP/HP in Sand Wells with Ratio:", true);
  _sandRatio = field(row, 0.5, true);
  _sandRatio->SetToolTip("Proportion of Sand to be protected");
  row = newRow();
  _migrationConditioning = check(row, ID_MIGRATION_CONDITIONING,
                                 "Migration Conditioning by Wells at Maximum Distance:", true);
  // The number counts channel widths, not metres: 15 with a channel 200 m wide means a distance of
  // 3000 m.
  _migrationFactor = field(row, 15, false);
  _migrationFactor->SetToolTip("Factor of Channel Width");
  _forceAvulsion =
      check(newRow(), wxID_ANY, "Force Avulsion to Attract Channel in Sand Wells", true);

  heading("Migration Options:");
  row = newRow();
  row->Add(new wxStaticText(owner, wxID_ANY, "Curvature Points Lag:"), 0, kFlags, 5);
  _curvatureLag = field(row, 3, false);
  row = newRow();
  _sinuosityPeriodCheck = check(row, ID_SINUOSITY_PERIOD,
                                "Mean Local Slope Migration. Sinuosity Updating Period:", true);
  _sinuosityPeriod = field(row, 1, false);
  row = newRow();
  _scourFactorCheck = check(row, ID_SCOUR_FACTOR, "Scour Factor:", false);
  _scourFactor = field(row, 7, true);
  row = newRow();
  _frictionCheck = check(row, ID_FRICTION, "Friction Coefficient:", false);
  {
    // The default channel of the parameters current now; not recomputed later.
    ondal::PageCalculator calculator;
    // The friction formula takes a mean depth while the default channel is known by its maximum
    // depth, so the depth is converted first. NetworkInput::updateSummary goes the same way for
    // the channel the user has entered.
    const double meanDepth = calculator->meanDepthFromMaxDepth(calculator->defaultMaxDepth());
    _friction = field(
        row, calculator->frictionCoefficient(meanDepth, calculator->defaultWavelength()), true);
  }
  row = newRow();
  _bankErodibilityCheck = check(row, ID_BANK_ERODIBILITY, "Bank Erodibility Coefficient:", false);
  _bankErodibility = field(row, 0.5, true);

  heading("Deposit Options:");
  row = newRow();
  row->Add(new wxStaticText(owner, wxID_ANY, "Turbidite Aggradation Height Coefficient:"), 0,
           kFlags, 5);
  _turbiditeAggradationHeight = field(row, 1, true, 60);
  _noChannelFilling = check(newRow(), wxID_ANY, "No More Filling of Abandoned Channels", false);
  _oldFilling = check(newRow(), wxID_ANY, "Old Filling of Abandoned Channels", false);

  SetSizer(box);
  Fit();

  // The enabled states follow the boxes' initial states.
  wxCommandEvent none;
  onStatisticsCheck(none);
  onMigrationConditioningCheck(none);
  onBlockAvulsionCheck(none);
  onSinuosityPeriodCheck(none);
  onScourFactorCheck(none);
  onFrictionCoefficientCheck(none);
  onBankErodibilityCheck(none);

  // The boxes are children of the static box, but command events travel up to parent windows, so
  // binding on the panel reaches them.
  Bind(wxEVT_CHECKBOX, &MiscInput::onStatisticsCheck, this, ID_STATISTICS);
  Bind(wxEVT_CHECKBOX, &MiscInput::onMigrationConditioningCheck, this, ID_MIGRATION_CONDITIONING);
  Bind(wxEVT_CHECKBOX, &MiscInput::onBlockAvulsionCheck, this, ID_BLOCK_AVULSION);
  Bind(wxEVT_CHECKBOX, &MiscInput::onSinuosityPeriodCheck, this, ID_SINUOSITY_PERIOD);
  Bind(wxEVT_CHECKBOX, &MiscInput::onScourFactorCheck, this, ID_SCOUR_FACTOR);
  Bind(wxEVT_CHECKBOX, &MiscInput::onFrictionCoefficientCheck, this, ID_FRICTION);
  Bind(wxEVT_CHECKBOX, &MiscInput::onBankErodibilityCheck, this, ID_BANK_ERODIBILITY);
}

// The proportion and centerline boxes depend on this box although they stand in rows of their own;
// the grain size statistics do not. Disabling keeps ticks and numbers, so they reappear unchanged.
void MiscInput::onStatisticsCheck(wxCommandEvent&) {
  const bool on = _statistics->GetValue();
  _statsEvery->Enable(on);
  _statsInterval->Enable(on);
  _statsAtAvulsion->Enable(on);
  _statsAllProportions->Enable(on);
  _centerlineStats->Enable(on);
}

void MiscInput::onMigrationConditioningCheck(wxCommandEvent&) {
  _migrationFactor->Enable(_migrationConditioning->GetValue());
}

void MiscInput::onBlockAvulsionCheck(wxCommandEvent&) {
  _sandRatio->Enable(_blockAvulsion->GetValue());
}

void MiscInput::onSinuosityPeriodCheck(wxCommandEvent&) {
  _sinuosityPeriod->Enable(_sinuosityPeriodCheck->GetValue());
}

void MiscInput::onScourFactorCheck(wxCommandEvent&) {
  _scourFactor->Enable(_scourFactorCheck->GetValue());
}

// Ticking the box unlocks the number already in the field and computes no new coefficient.
void MiscInput::onFrictionCoefficientCheck(wxCommandEvent&) {
  _friction->Enable(_frictionCheck->GetValue());
}

void MiscInput::onBankErodibilityCheck(wxCommandEvent&) {
  _bankErodibility->Enable(_bankErodibilityCheck->GetValue());
}
