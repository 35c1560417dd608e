/*
 * Edits how many iterations pass between two refreshes of the graphic window. The constructor
 * shows the current period, and getPeriod writes the new one into the caller's variable only if it
 * is usable, so a bad entry keeps the old period.
 */
#include "gui/frame/GlobalParametersInputDialog.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cmath>

#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/NumericControl.h"

namespace {

// Periods above this would not fit the run's iteration counts.
constexpr double kLargestPeriod = 2147483646.0;

}  // namespace

GlobalParametersInputDialog::GlobalParametersInputDialog(unsigned int period, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Graphic Parameters Definition", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER, "Global Parameters DialogBox") {
  auto* rows = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Graphic window is refreshed every "), 0,
           wxALL | wxALIGN_CENTER_VERTICAL, 5);
  _control = new NumericControl(this, wxID_ANY, static_cast<double>(period));
  _control->setReal(false);
  _control->setPositive(false);
  _control->setExponent(false);
  row->Add(_control, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  row->Add(new wxStaticText(this, wxID_ANY, " iterations."), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  rows->Add(row, 0, wxEXPAND);
  ondal::finishOkCancelDialog(*this, rows);
}

GlobalParametersInputDialog::~GlobalParametersInputDialog() = default;

// An entry of 25.8 stores 25. An entry of 0.5 truncates to 0 and leaves period as it was. The
// range is tested before the cast, since converting an out-of-range double to unsigned is
// undefined.
void GlobalParametersInputDialog::getPeriod(unsigned int& period) {
  const double value = _control->parseRealText();
  const double whole = std::trunc(value);
  // An empty field reads as 1e30: no period, and no note either.
  if (whole >= 1.0 && whole <= kLargestPeriod) period = static_cast<unsigned int>(whole);
  // The note depends on the number read, not on whether it was stored, so 5 and 0 both bring it
  // up.
  if (value < 10.0) {
    wxMessageBox("Higher refreshment period might\nimprove computation speed", "Nota Bene",
                 wxOK | wxICON_INFORMATION, this);
  }
}
