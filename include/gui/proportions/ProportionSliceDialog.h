#pragma once

#include <wx/dialog.h>

class NumericControl;

// The lower and upper bounds of a slice of a proportion window's levels; the window checks
// them and writes the slice.
class ProportionSliceDialog : public wxDialog {
 public:
  // An empty lower label still shows its row.
  ProportionSliceDialog(const wxString& lowerLabel, const wxString& upperLabel, wxWindow* parent);
  ~ProportionSliceDialog() override = default;

  // The bounds as typed: 1e30 for an empty field.
  double getMin() const;
  double getMax() const;
  NumericControl* getMinField() const { return _minipt; }
  NumericControl* getMaxField() const { return _maxipt; }

 private:
  NumericControl* _minipt = nullptr;
  NumericControl* _maxipt = nullptr;
};
