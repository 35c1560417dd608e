#pragma once

#include <wx/dialog.h>

// "About this software": the makers' and the product's logos, the ownership lines, the
// version and build date of the parameters, the addresses and the libraries used.
class AboutDialog : public wxDialog {
 public:
  explicit AboutDialog(wxWindow* parent);
};
