/*
 * Holds the simulation page's single setting, the seed, and leaves its checking to SeedInput.
 * Values travel through SimuParamParams, or straight from the current parameters in refreshSeed().
 */
#include "gui/pages/SimuParamInput.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "gui/pages/SeedInput.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/SimuParamParams.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

SimuParamInput::SimuParamInput(wxWindow* parent) : BasePanel(parent) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Simulation");
  wxWindow* owner = box->GetStaticBox();
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(owner, wxID_ANY, "Seed:", wxDefaultPosition, wxSize(200, -1)), 0,
           wxALL | wxALIGN_CENTER_VERTICAL, 5);
  // The panel takes its field's width: at 80 pixels a nine-digit seed is cut.
  _seed =
      new SeedInput(165426111, owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  row->Add(_seed, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  box->Add(row, 0, wxEXPAND);
  SetSizer(box);
  Fit();
}

// Not a plain read: a refused seed opens a warning box and changes the field, which is why the
// method cannot be const.
void SimuParamInput::getParams(SimuParamParams& params) {
  _seed->getSeed(params._seed);
}

void SimuParamInput::setParams(const SimuParamParams& params) {
  _seed->setSeed(params._seed);
}

// Call this after the parameters' seed changes elsewhere, as the field does not follow it by
// itself.
void SimuParamInput::refreshSeed() {
  _seed->setSeed(ondal::currentParameters()->getInt(ondal::key::SIM_SEED));
}
