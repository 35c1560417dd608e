#pragma once

#include <wx/panel.h>

class DistributionGeneratorInput;
class NumericControl;
class TimeProcessInput;
class wxStaticText;
struct EquilibriumProfileParams;

// The Equilibrium profile page: the base level's initial elevation, when it changes and by
// how much. While the domain uses a flattening surface it is locked: the elevation is the
// parameters' and the base level never changes.
class EquilibriumProfileInput : public wxPanel {
 public:
  EquilibriumProfileInput(wxWindow* parent, wxWindowID id = wxID_ANY,
                          const wxPoint& position = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                          const wxString& name = "Equilibrium Profile");

  void getParams(EquilibriumProfileParams& params);
  // Leaves the flattening lock as it is.
  void setParams(const EquilibriumProfileParams& params);
  void updateSummary(wxStaticText* summary);
  // The initial elevation the parameters hold now (written back at the end of a sequence).
  void refreshElevation();
  void setFlatteningUsed(bool used);

  NumericControl* getElevationField() const { return _elevation; }
  TimeProcessInput* getChangesInput() const { return _changes; }
  DistributionGeneratorInput* getVariationInput() const { return _variation; }
  wxStaticText* getNote() const { return _note; }

 private:
  NumericControl* _elevation = nullptr;
  wxStaticText* _note = nullptr;
  TimeProcessInput* _changes = nullptr;
  DistributionGeneratorInput* _variation = nullptr;
};
