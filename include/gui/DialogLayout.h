#pragma once

class wxBoxSizer;
class wxDialog;

namespace ondal {

// The end of a dialog built in code that only informs: the standard OK row under the
// sizer's rows, Return as OK, the dialog fitted to its sizer and centred on the screen.
void finishOkDialog(wxDialog& dialog, wxBoxSizer* sizer);

}  // namespace ondal
