#pragma once

#include "gui/widgets/BasePanel.h"

struct AvulsionParams;
class NumericControl;
class TimeProcessInput;
class wxCheckBox;
class wxCommandEvent;
class wxStaticText;

// The Avulsion page: when the channel avulses regionally and breaches its levees locally,
// whether levees also breach during overbank flow, whether breaches build crevasse splays,
// and the two probabilities of the splays' growth.
class AvulsionInput : public BasePanel {
 public:
  explicit AvulsionInput(wxWindow* parent);

  void getParams(AvulsionParams& group) const;
  void setParams(const AvulsionParams& group);
  void updateSummary(wxStaticText* label) const;
  void updateControls();
  void onNoSplayChanged(wxCommandEvent& event);

  TimeProcessInput* getLocal() const { return _local; }
  TimeProcessInput* getRegional() const { return _regional; }
  wxCheckBox* getOverbank() const { return _overbank; }
  wxCheckBox* getNoSplay() const { return _noSplay; }
  NumericControl* getProbability1() const { return _probability1; }
  NumericControl* getProbability2() const { return _probability2; }

 private:
  TimeProcessInput* _local = nullptr;
  TimeProcessInput* _regional = nullptr;
  wxCheckBox* _overbank = nullptr;
  wxCheckBox* _noSplay = nullptr;
  NumericControl* _probability1 = nullptr;
  NumericControl* _probability2 = nullptr;
};
