#pragma once

#include "gui/widgets/BasePanel.h"

class NumericControl;
class wxCheckBox;
class wxCommandEvent;
class wxRadioButton;

// The Miscellaneous page: the tracer's debug categories and statistics options and the
// advanced settings of well conditioning, migration and deposits. It has no group: the
// main window reads its controls when it collects the pages. Each check box that carries
// a value enables its controls while it is ticked.
class MiscInput : public BasePanel {
 public:
  explicit MiscInput(wxWindow* parent);

  void onStatisticsCheck(wxCommandEvent& event);
  void onMigrationConditioningCheck(wxCommandEvent& event);
  void onBlockAvulsionCheck(wxCommandEvent& event);
  void onSinuosityPeriodCheck(wxCommandEvent& event);
  void onScourFactorCheck(wxCommandEvent& event);
  void onFrictionCoefficientCheck(wxCommandEvent& event);
  void onBankErodibilityCheck(wxCommandEvent& event);

  // Trace options.
  wxCheckBox* _debugAvulsion = nullptr;
  wxCheckBox* _debugConstruction = nullptr;
  wxCheckBox* _debugAggradation = nullptr;
  wxCheckBox* _debugMigration = nullptr;
  wxCheckBox* _debugManagement = nullptr;
  wxCheckBox* _debugConditioning = nullptr;
  // Debug and statistics options.
  wxCheckBox* _grainsizeStats = nullptr;
  wxCheckBox* _statistics = nullptr;
  wxRadioButton* _statsEvery = nullptr;
  NumericControl* _statsInterval = nullptr;
  wxRadioButton* _statsAtAvulsion = nullptr;
  wxCheckBox* _statsAllProportions = nullptr;
  wxCheckBox* _centerlineStats = nullptr;
  // Conditioning options.
  wxCheckBox* _condAvulsion = nullptr;
  wxCheckBox* _condAvulsionMP = nullptr;
  wxCheckBox* _blockAvulsion = nullptr;
  NumericControl* _sandRatio = nullptr;
  wxCheckBox* _migrationConditioning = nullptr;
  NumericControl* _migrationFactor = nullptr;
  wxCheckBox* _forceAvulsion = nullptr;
  // Migration options.
  NumericControl* _curvatureLag = nullptr;
  wxCheckBox* _sinuosityPeriodCheck = nullptr;
  NumericControl* _sinuosityPeriod = nullptr;
  wxCheckBox* _scourFactorCheck = nullptr;
  NumericControl* _scourFactor = nullptr;
  wxCheckBox* _frictionCheck = nullptr;
  NumericControl* _friction = nullptr;
  wxCheckBox* _bankErodibilityCheck = nullptr;
  NumericControl* _bankErodibility = nullptr;
  // Deposit options.
  NumericControl* _turbiditeAggradationHeight = nullptr;
  wxCheckBox* _noChannelFilling = nullptr;
  wxCheckBox* _oldFilling = nullptr;
};
