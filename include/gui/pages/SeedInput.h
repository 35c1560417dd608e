#pragma once

#include <wx/panel.h>

class NumericControl;

// The seed field of the Simulation page: a seed of 2147483647 or more (an empty field
// included) is refused with a warning and replaced by the seed the parameters hold.
class SeedInput : public wxPanel {
 public:
  SeedInput(int seed, wxWindow* parent, wxWindowID id = wxID_ANY,
            const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
            long style = wxTAB_TRAVERSAL, const wxString& name = "Seed Input Panel");

  void getSeed(int& seed);
  void setSeed(const int& seed);

  NumericControl* getField() const { return _field; }

 private:
  NumericControl* _field = nullptr;
};
