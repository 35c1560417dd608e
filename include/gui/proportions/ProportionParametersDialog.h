#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class NumericControl;
class wxBoxSizer;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxSizer;

// The modal dialog of a proportion window's computation settings: the curves along Ox and
// Oy of a matrix, the levels by count and/or thickness, the lower and upper limits, the
// closure and what the bands show. Of the four check boxes (count, thickness, lower and
// upper limit) at most three stay checked, and each field is enabled while its box is.
// Rows whose label is empty (and Ox, Oy outside a matrix) are hidden, yet keep what is set.
// The window validates what the getters read.
class ProportionParametersDialog : public wxDialog {
 public:
  // source: 0 the simulated block ("Facies", "Grain Size"), 1 the wells ("Facies",
  // "Attributes").
  ProportionParametersDialog(const wxString& title, const wxString& lowerLabel,
                             const wxString& upperLabel, const wxString& closureLabel, bool matrix,
                             const int& source, wxWindow* parent);

  void setCurvesAlongOx(const int& n);
  void setCurvesAlongOy(const int& n);
  void setLevelCount(const int& n);
  void setLevelThickness(const double& th);
  void setMin(const double& v);
  void setMax(const double& v);
  void setClosure(const double& v);
  // Each sets its box, then links the others as a click would.
  void setLevelCountChecked(bool checked);
  void setLevelThicknessChecked(bool checked);
  void setMinChecked(bool checked);
  void setMaxChecked(bool checked);

  // Integers: INT_MAX for an empty or invalid field; reals: 1e30 for an empty one.
  int getCurvesAlongOx() const;
  int getCurvesAlongOy() const;
  int getLevelCount() const;
  double getLevelThickness() const;
  double getMin() const;
  double getMax() const;
  double getClosure() const;
  bool isLevelCountChecked() const;
  bool isLevelThicknessChecked() const;
  bool isMinChecked() const;
  bool isMaxChecked() const;
  // 0 facies, 1 grain size, 2 attributes.
  int getDisplayMode() const;

  void onLevelCountCheck(wxCommandEvent& event);
  void onLevelThicknessCheck(wxCommandEvent& event);
  void onMinCheck(wxCommandEvent& event);
  void onMaxCheck(wxCommandEvent& event);

  NumericControl* curvesAlongOxField() const { return _nox; }
  NumericControl* curvesAlongOyField() const { return _noy; }
  NumericControl* levelCountField() const { return _nl; }
  NumericControl* levelThicknessField() const { return _th; }
  NumericControl* minField() const { return _min; }
  NumericControl* maxField() const { return _max; }
  NumericControl* closureField() const { return _closure; }
  wxCheckBox* levelCountBox() const { return _gnl; }
  wxCheckBox* levelThicknessBox() const { return _gth; }
  wxCheckBox* minBox() const { return _gmin; }
  wxCheckBox* maxBox() const { return _gmax; }
  wxChoice* displayChoice() const { return _chdisp; }

 private:
  // The linking rules of each box, run after its state changed.
  void linkLevelCount();
  void linkLevelThickness();
  void linkMin();
  void linkMax();
  NumericControl* newField(bool real, bool positive);
  wxBoxSizer* addRow(wxBoxSizer* rows, wxWindow* label, NumericControl* field, bool shown);

  NumericControl* _nox = nullptr;
  NumericControl* _noy = nullptr;
  wxCheckBox* _gnl = nullptr;
  NumericControl* _nl = nullptr;
  wxCheckBox* _gth = nullptr;
  NumericControl* _th = nullptr;
  wxCheckBox* _gmin = nullptr;
  NumericControl* _min = nullptr;
  wxCheckBox* _gmax = nullptr;
  NumericControl* _max = nullptr;
  NumericControl* _closure = nullptr;
  wxChoice* _chdisp = nullptr;
  int _source = 0;
};
