#pragma once

#include <wx/dialog.h>

#include <vector>

class Proportion;
class wxBoxSizer;

// The numbers behind a proportion window, one read-only grid per shown proportion, in panel
// order: a row per level with its bounds, the attributes and the removed, unavailable and
// sand parts. The variant with a total adds a "Total" column and a "Total" row holding the
// one-level proportion over all the window's cores. "Save" ends the dialog with wxID_OK and
// "Cancel" with wxID_CANCEL; the dialog reads the proportions only.
class ProportionGridDialog : public wxDialog {
 public:
  ProportionGridDialog(const std::vector<const Proportion*>& proportions, const Proportion& total,
                       bool withRemoved, bool withUnavailable, wxWindow* parent);
  ProportionGridDialog(const std::vector<const Proportion*>& proportions, bool withRemoved,
                       bool withUnavailable, wxWindow* parent);
  ~ProportionGridDialog() override = default;

 private:
  void build(const std::vector<const Proportion*>& proportions, const Proportion* total,
             bool withRemoved, bool withUnavailable);
};
