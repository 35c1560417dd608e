#pragma once

#include <string>
#include <vector>

class NumericControl;
class wxCheckBox;
class wxSizer;
class wxBoxSizer;
class wxDialog;
class wxString;
class wxWindow;

namespace ondal {

// The end of a dialog built in code that only informs: the standard OK row under the
// sizer's rows, Return as OK, the dialog fitted to its sizer and centred on the screen.
void finishOkDialog(wxDialog& dialog, wxBoxSizer* sizer);

// The end of a modal input dialog built in code: the standard OK and Cancel row under the
// sizer's rows, Return as OK and Escape as Cancel, the dialog fitted and centred.
void finishOkCancelDialog(wxDialog& dialog, wxBoxSizer* sizer);

// A row of an input dialog: the label and a numeric field built with the value, which takes
// the free width.
NumericControl* addNumberRow(wxDialog& dialog, wxBoxSizer* sizer, const wxString& label,
                             double value);

// How a list item of a key shows: the key, then " (" + its description + ")" when the
// descriptions have a non-empty entry at the same place (they may be shorter than the keys).
std::string describedKey(const std::vector<std::string>& keys,
                         const std::vector<std::string>& descriptions, std::size_t index);

// One unchecked box per key, labelled as describedKey shows it, each a row of the sizer.
std::vector<wxCheckBox*> addKeyChecks(wxDialog& dialog, wxSizer* sizer,
                                      const std::vector<std::string>& keys,
                                      const std::vector<std::string>& descriptions);
// The boxes' states in their order.
std::vector<bool> checkStates(const std::vector<wxCheckBox*>& checks);

// The "Warning!" box with its OK button and the warning icon.
void warningBox(const wxString& text, wxWindow* parent);

}  // namespace ondal
