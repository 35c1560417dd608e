/*
 * Wraps a whole-number field for the simulation seed and keeps too large a value from passing in
 * either direction. getSeed() and setSeed() both replace such a seed with the one in the current
 * parameters, after a warning box.
 */
#include "gui/pages/SeedInput.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "gui/project/KernelRoad.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {

// The limit itself is refused, so 2147483646 is the largest seed accepted.
constexpr int kRefusedSeed = 2147483647;

// The warning and the seed the parameters hold.
int previousSeed() {
  wxMessageBox("Seed value greater than maximum => reset to previous", "Warning!",
               wxOK | wxICON_EXCLAMATION);
  return ondal::currentParameters()->getInt(ondal::key::SIM_SEED);
}

}  // namespace

SeedInput::SeedInput(int seed, wxWindow* parent, wxWindowID id, const wxPoint& position,
                     const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, position, size, style, name) {
  _field = new NumericControl(this, wxID_ANY, 0.0, wxDefaultPosition, wxSize(200, -1), 0,
                              wxDefaultValidator, "NC");
  _field->setReal(false);
  _field->setPositive(true);
  _field->setExponent(false);
  _field->setValue(seed);
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(_field, 1, wxEXPAND);
  SetSizer(sizer);
}

void SeedInput::getSeed(int& seed) {
  seed = _field->parseIntegerText();
  if (seed >= kRefusedSeed) {
    seed = previousSeed();
    // Puts the replacement in the field too, so that what is shown matches what the caller
    // receives.
    setSeed(seed);
  }
}

void SeedInput::setSeed(const int& seed) {
  int shown = seed;
  if (shown >= kRefusedSeed) shown = previousSeed();
  _field->setValue(shown);
}
