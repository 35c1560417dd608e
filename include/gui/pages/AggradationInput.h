#pragma once

#include <wx/panel.h>

#include <vector>

struct AggradationParams;
class DistributionGeneratorInput;
class NumericControl;
class TimeProcessInput;
class wxBoxSizer;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxStaticText;

// The Aggradation page: the kind of floodplain aggradation, when it occurs, how thick each
// deposit is, how it thins away from the channel, the levee width, the wetland proportion,
// the draping or pelagic intensity and the facies of the drapes. What it offers follows the
// system type, asked of the parameters at each use.
class AggradationInput : public wxPanel {
 public:
  AggradationInput(wxWindow* parent, wxWindowID id = wxID_ANY,
                   const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxTAB_TRAVERSAL, const wxString& name = "Aggradation");

  void getParams(AggradationParams& group) const;
  void setParams(const AggradationParams& group);
  void updateSummary(wxStaticText* label) const;
  void updateControls();

  void fillTypeChoice();
  void fillFaciesChoice();
  void onTypeChoice(wxCommandEvent& event);
  void onFaciesChoice(wxCommandEvent& event);

  wxChoice* getTypeChoice() const { return _typeChoice; }
  wxChoice* getFaciesChoice() const { return _faciesChoice; }
  TimeProcessInput* getOccurrence() const { return _occurrence; }
  DistributionGeneratorInput* getThickness() const { return _thickness; }
  NumericControl* getWetland() const { return _wetland; }
  NumericControl* getIntensity() const { return _intensity; }
  NumericControl* getDecrease() const { return _decrease; }
  NumericControl* getLeveeWidth() const { return _leveeWidth; }
  wxCheckBox* getRandomized() const { return _randomized; }
  // Whether the wetland row is shown.
  bool isWetlandShown() const;

 private:
  wxChoice* _typeChoice = nullptr;
  int _type = 0;
  TimeProcessInput* _occurrence = nullptr;
  DistributionGeneratorInput* _thickness = nullptr;
  NumericControl* _wetland = nullptr;
  NumericControl* _intensity = nullptr;
  wxChoice* _faciesChoice = nullptr;
  int _drapingFacies = 0;
  std::vector<int> _faciesIds;
  NumericControl* _decrease = nullptr;
  NumericControl* _leveeWidth = nullptr;
  wxCheckBox* _randomized = nullptr;
  wxBoxSizer* _wetlandRow = nullptr;
  wxBoxSizer* _box = nullptr;
};
