#pragma once

#include <vector>

#include "gui/widgets/BasePanel.h"

class NumericControl;
class wxButton;
class wxChoice;
class wxCommandEvent;
class wxRadioButton;
class wxStaticText;
struct SurfaceParams;

// The Surface page: an imported surface (none, a constant elevation or a file in the
// project), what the simulation does with it, the facies that fills up to it and the
// tectonic map file.
class SurfaceInput : public BasePanel {
 public:
  explicit SurfaceInput(wxWindow* parent);

  void getParams(SurfaceParams& params);
  void setParams(const SurfaceParams& params);
  void updateSummary(wxStaticText* summary);
  // The enabled states from the current type and option; "None" as the surface file
  // unless the type is "File".
  void updateControls();
  // The type and facies choices again; the facies items present depend on the system type
  // and on the tracer's level. A current facies the list does not offer stays current.
  void fillChoices();

  void onChoice(wxCommandEvent& event);
  void onOptionButton(wxCommandEvent& event);
  void onSurfaceFileButton(wxCommandEvent& event);
  void onTectonicFileButton(wxCommandEvent& event);
  void onTectonicReset(wxCommandEvent& event);

  wxChoice* getTypeChoice() const { return _typeChoice; }
  NumericControl* getElevationField() const { return _elevation; }
  wxButton* getSurfaceFileButton() const { return _surfaceButton; }
  wxStaticText* getSurfaceLabel() const { return _surfaceLabel; }
  // Options 0 (exceed) to 4, by option number.
  wxRadioButton* getOptionButton(int option) const { return _options[option]; }
  wxChoice* getFaciesChoice() const { return _faciesChoice; }
  wxButton* getTectonicFileButton() const { return _tectonicButton; }
  wxButton* getTectonicResetButton() const { return _tectonicReset; }
  wxStaticText* getTectonicLabel() const { return _tectonicLabel; }

 private:
  int selectedOption() const;

  wxChoice* _typeChoice = nullptr;
  NumericControl* _elevation = nullptr;
  wxButton* _surfaceButton = nullptr;
  wxStaticText* _surfaceLabel = nullptr;
  wxRadioButton* _options[5] = {};
  wxChoice* _faciesChoice = nullptr;
  wxButton* _tectonicButton = nullptr;
  wxButton* _tectonicReset = nullptr;
  wxStaticText* _tectonicLabel = nullptr;
  int _type = 0;
  int _facies = 0;
  // Not shown: handed back as it was given, so that its group writes the same limit type.
  int _upperLimitType = 0;
  std::vector<int> _faciesIds;
};
