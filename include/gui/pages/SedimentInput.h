#pragma once

#include <vector>

#include "gui/widgets/BasePanel.h"

struct SedimentParams;
class NumericControl;
class wxButton;
class wxCommandEvent;
class wxStaticText;

// The Sediment page: the mean concentration of the sediment load and its share among the
// 15 grain-size classes in whole percent, with four templates and the running total.
class SedimentInput : public BasePanel {
 public:
  static constexpr int kClassCount = 15;

  explicit SedimentInput(wxWindow* parent);

  // A class field that holds no whole number hands on the undefined int.
  void getParams(SedimentParams& group) const;
  void setParams(const SedimentParams& group);
  void updateSummary(wxStaticText* label) const;
  // The template buttons, class numbers, class fields and their labels; not the concentration.
  void setClassesEnabled(bool enabled);
  void onTemplate(wxCommandEvent& event);
  void onClassText(wxCommandEvent& event);

  NumericControl* getConcentration() const { return _concentration; }
  NumericControl* getClassField(int index) const {
    return _classFields[static_cast<std::size_t>(index)];
  }
  wxStaticText* getTotal() const { return _total; }
  wxButton* getTemplateButton(int index) const { return _buttons[static_cast<std::size_t>(index)]; }

 private:
  NumericControl* _concentration = nullptr;
  std::vector<NumericControl*> _classFields;
  std::vector<wxStaticText*> _classNumbers;
  std::vector<wxString> _templateNames;
  std::vector<wxButton*> _buttons;
  // The labels enabled with the classes: the template label, "Finest class", "Coarsest class".
  std::vector<wxStaticText*> _classLabels;
  wxStaticText* _total = nullptr;
};
