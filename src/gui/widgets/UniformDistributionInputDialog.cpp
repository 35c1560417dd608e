/*
 * Asks for the two bounds of a uniform distribution and applies the same sign and number limits to
 * both fields. The caller's doubles seed the fields and receive the entries when getValues is
 * called, so they must outlive that call.
 */
#include "gui/widgets/UniformDistributionInputDialog.h"

#include <wx/sizer.h>

#include <utility>

#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/NumericControl.h"

UniformDistributionInputDialog::UniformDistributionInputDialog(double* minimum, double* maximum,
                                                               wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Uniform Distribution Definition", wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxRESIZE_BORDER, "Uniform Distribution DialogBox"),
      _minimum(minimum),
      _maximum(maximum) {
  auto* rows = new wxBoxSizer(wxVERTICAL);
  _minimumControl = ondal::addNumberRow(*this, rows, "Minimum:", *minimum);
  _maximumControl = ondal::addNumberRow(*this, rows, "Maximum:", *maximum);
  ondal::finishOkCancelDialog(*this, rows);
}

void UniformDistributionInputDialog::setPositive(bool positive) {
  _minimumControl->setPositive(positive);
  _maximumControl->setPositive(positive);
}

void UniformDistributionInputDialog::setReal(bool real) {
  _minimumControl->setReal(real);
  _maximumControl->setReal(real);
}

void UniformDistributionInputDialog::getValues() {
  *_minimum = _minimumControl->parseRealText();
  *_maximum = _maximumControl->parseRealText();
  // The caller gets ordered bounds: 5 and 2 come back as 2 and 5, with a warning. Equal bounds
  // pass unchanged, and so does a pair with NaN, which compares false.
  if (*_maximum < *_minimum) {
    std::swap(*_minimum, *_maximum);
    ondal::warningBox(
        "Uniform Distribution: Minimum > Maximum\nMinimum and Maximum are interchanged",
        GetParent());
  }
}
