/*
 * Lets the user choose a kind of distribution and edit its parameters, with the current values
 * shown in the choice itself. The parameters of all four kinds are held side by side, and _kind
 * tells which set is in force. Both event handlers go through editValues, which opens the dialog
 * for a kind, and then refreshChoices rebuilds the items from the fields. setDescription and
 * getDescription copy the whole state in and out.
 */
#include "gui/widgets/DistributionGeneratorInput.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>

#include "gui/project/NarrowText.h"
#include "gui/widgets/GaussianDistributionInputDialog.h"
#include "gui/widgets/LognormalDistributionInputDialog.h"
#include "gui/widgets/NumericControl.h"
#include "gui/widgets/RealInputDialog.h"
#include "gui/widgets/UniformDistributionInputDialog.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/random/DistributionGenerator.h"

namespace {

// These numbers are at once the _type of a description, the index of the item in the choice and
// the kind given to editValues, so they must follow the order in which refreshChoices appends the
// items.
constexpr int kConstant = 0;
constexpr int kUniform = 1;
constexpr int kNormal = 2;
constexpr int kLognormal = 3;

wxString formatReal(double value) {
  return ondal::fromNarrow(ondal::formatDefault(value));
}

}  // namespace

DistributionGeneratorInput::DistributionGeneratorInput(wxWindow* parent, wxWindowID id,
                                                       const wxPoint& position, const wxSize& size,
                                                       long style, const wxString& name)
    : wxPanel(parent, id, position, size, style, name) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  _choice = new wxChoice(this, 0, wxDefaultPosition, wxSize(155, -1), 0, nullptr, 0,
                         wxDefaultValidator, "choice");
  row->Add(_choice, 1, wxALIGN_CENTER_VERTICAL);
  row->Add(new wxButton(this, 1, "Edit...", wxDefaultPosition, wxSize(60, -1), 0,
                        wxDefaultValidator, "button"),
           0, wxALIGN_CENTER_VERTICAL);
  SetSizer(row);
  refreshChoices();
  // The ids 0 and 1 tie these handlers to the choice and the button created above; their command
  // events travel up to this panel.
  Bind(wxEVT_CHOICE, &DistributionGeneratorInput::onChoice, this, 0);
  Bind(wxEVT_BUTTON, &DistributionGeneratorInput::onEdit, this, 1);
}

// Writes every parameter set, not only that of the current kind, so values entered for another
// kind survive a round trip.
void DistributionGeneratorInput::getDescription(DistributionDescription& out) const {
  out._type = _kind;
  out._constant = _constant;
  out._min = _minimum;
  out._max = _maximum;
  out._normalMean = _normalMean;
  out._normalStdev = _normalDeviation;
  out._lognormalMean = _lognormalMean;
  out._lognormalStdev = _lognormalDeviation;
}

// The values are taken as they come, without a range check; the items must be rebuilt afterwards
// because their text contains the numbers.
void DistributionGeneratorInput::setDescription(const DistributionDescription& description) {
  _kind = description._type;
  _constant = description._constant;
  _minimum = description._min;
  _maximum = description._max;
  _normalMean = description._normalMean;
  _normalDeviation = description._normalStdev;
  _lognormalMean = description._lognormalMean;
  _lognormalDeviation = description._lognormalStdev;
  refreshChoices();
}

wxString DistributionGeneratorInput::toString() const {
  auto pair = [](const char* name, double first, double second) {
    return wxString(name) + " (" + formatReal(first) + "m , " + formatReal(second) + "m)";
  };
  switch (_kind) {
    case kConstant:
      return "constant (" + formatReal(_constant) + "m)";
    case kUniform:
      return pair("uniform", _minimum, _maximum);
    case kNormal:
      return pair("normal", _normalMean, _normalDeviation);
    case kLognormal:
      return pair("lognormal", _lognormalMean, _lognormalDeviation);
    // A kind outside the four constants gives an empty text.
    default:
      return wxString();
  }
}

// Only the current kind shows its numbers; the other items are bare names. Clear also drops the
// selection, so it has to be set again at the end, which sends no choice event and so does not
// lead back into onChoice.
void DistributionGeneratorInput::refreshChoices() {
  auto pair = [](double first, double second) {
    return " ( " + formatReal(first) + " , " + formatReal(second) + " )";
  };
  _choice->Clear();
  _choice->Append("Constant" +
                  (_kind == kConstant ? " ( " + formatReal(_constant) + " )" : wxString()));
  _choice->Append("Uniform" + (_kind == kUniform ? pair(_minimum, _maximum) : wxString()));
  _choice->Append("Normal" + (_kind == kNormal ? pair(_normalMean, _normalDeviation) : wxString()));
  _choice->Append("Lognormal" +
                  (_kind == kLognormal ? pair(_lognormalMean, _lognormalDeviation) : wxString()));
  // A kind that no item names (a parameter table set by hand) selects none.
  _choice->SetSelection(_kind >= kConstant && _kind <= kLognormal ? _kind : wxNOT_FOUND);
}

// Returns true only after OK, and leaves _kind and the choice to the caller. The dialogs start
// from the stored values of the kind asked for, so a kind used earlier proposes its former
// numbers.
bool DistributionGeneratorInput::editValues(int kind) {
  switch (kind) {
    case kConstant: {
      RealInputDialog dialog(&_constant, "Value", this);
      // The _positive and _real settings reach only the constant and uniform dialogs; the normal
      // and lognormal ones are opened without them.
      dialog.getControl()->setPositive(_positive);
      dialog.getControl()->setReal(_real);
      if (dialog.ShowModal() != wxID_OK) return false;
      _constant = dialog.getControl()->parseRealText();
      return true;
    }
    case kUniform: {
      UniformDistributionInputDialog dialog(&_minimum, &_maximum, this);
      dialog.setPositive(_positive);
      dialog.setReal(_real);
      if (dialog.ShowModal() != wxID_OK) return false;
      // The values are fetched after OK, while the dialog and its fields still exist on the stack.
      dialog.getValues();
      return true;
    }
    case kNormal: {
      GaussianDistributionInputDialog dialog(&_normalMean, &_normalDeviation, this);
      if (dialog.ShowModal() != wxID_OK) return false;
      dialog.getValues();
      return true;
    }
    case kLognormal: {
      LognormalDistributionInputDialog dialog(&_lognormalMean, &_lognormalDeviation, this);
      if (dialog.ShowModal() != wxID_OK) return false;
      dialog.getValues();
      return true;
    }
    default:
      return false;
  }
}

void DistributionGeneratorInput::onChoice(wxCommandEvent& event) {
  const int picked = event.GetSelection();
  // Picking the current kind again opens no dialog; its values are changed through the button.
  if (picked == _kind) return;
  if (!editValues(picked)) {
    // The control already displays the item the user picked, so after a cancel it must be set back
    // to the kind still in force.
    refreshChoices();
    return;
  }
  _kind = picked;
  refreshChoices();
}

void DistributionGeneratorInput::onEdit(wxCommandEvent&) {
  // With no item selected the index is -1, which editValues answers with false, so nothing opens.
  if (editValues(_choice->GetSelection())) refreshChoices();
}
