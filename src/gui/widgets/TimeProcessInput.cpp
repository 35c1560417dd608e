/*
 * Lets the user pick when a process happens: never, periodically or at Poisson intervals. The
 * kind, period and mean are the state; the choice items and the Edit button are redrawn from them.
 * Picking an item or pressing Edit opens the matching dialog, whose accepted number updates the
 * state before finishChange refreshes the display. Descriptions carry the state in and out as
 * ints.
 */
#include "gui/widgets/TimeProcessInput.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>

#include <algorithm>

#include "gui/project/NarrowText.h"
#include "gui/widgets/NumberInputDialog.h"
#include "gui/widgets/NumericControl.h"
#include "gui/widgets/PoissonInputDialog.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/random/TimeProcess.h"

namespace {

// These values are also the item positions in the choice, so the items must be appended in this
// order.
constexpr int kNever = 0;
constexpr int kPeriodic = 1;
constexpr int kPoisson = 2;

// The kernel holds periods and means as ints: a number a time process takes is one of
// 0 to the largest int once truncated (the undefined real is none).
bool takesNumber(double value) {
  // The upper bound is one past the largest int: 2147483647.5 passes and truncates to 2147483647.
  // NaN fails both comparisons.
  return value >= 0.0 && value < 2147483648.0;
}

wxString formatReal(double value) {
  return ondal::fromNarrow(ondal::formatDefault(value));
}

}  // namespace

TimeProcessInput::TimeProcessInput(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                   const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, position, size, style, name) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  const wxString items[] = {"Never", "Periodic", "Poisson"};
  _choice = new wxChoice(this, 0, wxDefaultPosition, wxSize(140, -1), 3, items, 0,
                         wxDefaultValidator, "choice");
  _choice->SetSelection(0);
  row->Add(_choice, 0, wxALIGN_CENTER_VERTICAL);
  _editButton = new wxButton(this, 1, "Edit...", wxDefaultPosition, wxSize(60, -1), 0,
                             wxDefaultValidator, "button");
  _editButton->Enable(false);
  row->Add(_editButton, 0, wxALIGN_CENTER_VERTICAL);
  SetSizer(row);
  Bind(wxEVT_CHOICE, &TimeProcessInput::onChoice, this, 0);
  Bind(wxEVT_BUTTON, &TimeProcessInput::onEdit, this, 1);
}

void TimeProcessInput::getDescription(TimeProcessDescription& out) const {
  out._type = _kind;
  out._period = static_cast<int>(_period);
  out._poissonMean = static_cast<int>(_mean);
}

void TimeProcessInput::setDescription(const TimeProcessDescription& description) {
  _kind = description._type;
  // Negative input becomes 0, since -1 converted to unsigned would show as 4294967295.
  _period = static_cast<unsigned int>(std::max(0, description._period));
  _mean = std::max(0, description._poissonMean);
  refreshChoices();
  _editButton->Enable(_kind != kNever);
}

wxString TimeProcessInput::toString() const {
  switch (_kind) {
    case kPeriodic:
      return wxString::Format("periodic (%u it.)", _period);
    case kPoisson:
      return "poisson (" + formatReal(_mean) + " it.)";
    default:
      return "never";
  }
}

// Rebuilds the items so that only the current kind shows its number, such as "Periodic ( 10 )".
// Clearing loses the selection, hence the last step.
void TimeProcessInput::refreshChoices() {
  _choice->Clear();
  _choice->Append("Never");
  _choice->Append(_kind == kPeriodic ? wxString::Format("Periodic ( %u )", _period)
                                     : wxString("Periodic"));
  _choice->Append(_kind == kPoisson ? "Poisson ( " + formatReal(_mean) + " )"
                                    : wxString("Poisson"));
  // A kind that no item names (a parameter table set by hand) selects none.
  _choice->SetSelection(_kind >= kNever && _kind <= kPoisson ? _kind : wxNOT_FOUND);
}

bool TimeProcessInput::editPeriod() {
  NumberInputDialog dialog(&_period, "Period", this);
  if (dialog.ShowModal() != wxID_OK) return false;
  const double period = dialog.getControl()->parseRealText();
  // A number out of range keeps the old period, yet the dialog still counts as accepted.
  if (takesNumber(period)) _period = static_cast<unsigned int>(period);
  return true;
}

bool TimeProcessInput::editMean() {
  // The dialog writes to this local, so a refused number never reaches _mean.
  double mean = _mean;
  PoissonInputDialog dialog(&mean, this);
  if (dialog.ShowModal() != wxID_OK) return false;
  dialog.getValue();
  if (takesNumber(mean)) _mean = mean;
  return true;
}

void TimeProcessInput::finishChange() {
  _editButton->Enable(_kind != kNever);
  refreshChoices();
}

void TimeProcessInput::onChoice(wxCommandEvent& event) {
  const int picked = event.GetSelection();
  if (picked == _kind) return;
  if (picked == kPeriodic || picked == kPoisson) {
    // The dialog runs before _kind changes: on Cancel, the refresh puts the selection back on the
    // old kind.
    if (!(picked == kPeriodic ? editPeriod() : editMean())) {
      refreshChoices();
      return;
    }
  }
  _kind = picked == kPeriodic || picked == kPoisson ? picked : kNever;
  finishChange();
}

void TimeProcessInput::onEdit(wxCommandEvent&) {
  switch (_choice->GetSelection()) {
    case kPeriodic:
      editPeriod();
      break;
    case kPoisson:
      editMean();
      break;
    default:
      return;
  }
  finishChange();
}
