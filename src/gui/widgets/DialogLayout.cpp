#include "gui/widgets/DialogLayout.h"

#include <wx/accel.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "gui/widgets/NumericControl.h"

namespace ondal {

namespace {

// The first field a user can type in, in the order the fields were made.
wxTextCtrl* firstField(wxWindow& window) {
  for (wxWindow* child : window.GetChildren()) {
    if (auto* field = dynamic_cast<wxTextCtrl*>(child))
      if (field->IsEnabled() && field->IsEditable()) return field;
    if (dynamic_cast<wxTopLevelWindow*>(child) != nullptr) continue;
    if (wxTextCtrl* inner = firstField(*child)) return inner;
  }
  return nullptr;
}

// The standard buttons take the focus for OK: the field would then lose what the user
// typed on opening, and Return would accept the proposed value unseen. The first field
// keeps the focus with its text selected, so typing replaces it.
void focusFirstField(wxDialog& dialog) {
  wxTextCtrl* field = firstField(dialog);
  if (field == nullptr) return;
  field->SetFocus();
  field->SelectAll();
}

void finish(wxDialog& dialog, wxBoxSizer* sizer, long buttons) {
  sizer->Add(dialog.CreateStdDialogButtonSizer(buttons), 1, wxALL | wxALIGN_CENTER, 5);
  if ((buttons & wxCANCEL) != 0) {
    focusFirstField(dialog);
    dialog.Bind(wxEVT_INIT_DIALOG, [&dialog](wxInitDialogEvent& event) {
      event.Skip();
      focusFirstField(dialog);
    });
  }
  wxAcceleratorEntry keys[2];
  keys[0].Set(wxACCEL_NORMAL, WXK_RETURN, wxID_OK);
  keys[1].Set(wxACCEL_NORMAL, WXK_ESCAPE, wxID_CANCEL);
  const bool cancel = (buttons & wxCANCEL) != 0;
  dialog.SetAcceleratorTable(wxAcceleratorTable(cancel ? 2 : 1, keys));
  dialog.SetSizerAndFit(sizer);
  sizer->SetSizeHints(&dialog);
  // A window manager cuts a title wider than the dialog: the dialog takes the width of its
  // title, in the bold face title bars use, beside the frame's icon and buttons.
  constexpr int kTitleBarButtons = 120;
  wxFont bold = dialog.GetFont();
  bold.MakeBold();
  int titleWidth = 0;
  int titleHeight = 0;
  dialog.GetTextExtent(dialog.GetTitle(), &titleWidth, &titleHeight, nullptr, nullptr, &bold);
  const int titled = titleWidth + kTitleBarButtons;
  if (dialog.GetSize().x < titled) {
    dialog.SetMinSize(wxSize(titled, dialog.GetMinSize().y));
    dialog.SetSize(wxSize(titled, dialog.GetSize().y));
  }
  dialog.Centre(wxBOTH);
}

}  // namespace

void finishOkDialog(wxDialog& dialog, wxBoxSizer* sizer) {
  finish(dialog, sizer, wxOK);
}

void finishOkCancelDialog(wxDialog& dialog, wxBoxSizer* sizer) {
  finish(dialog, sizer, wxOK | wxCANCEL);
}

NumericControl* addNumberRow(wxDialog& dialog, wxBoxSizer* sizer, const wxString& label,
                             double value) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(&dialog, wxID_ANY, label), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  auto* field = new NumericControl(&dialog, wxID_ANY, NumericControl::rounded(value));
  row->Add(field, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  sizer->Add(row, 0, wxEXPAND);
  return field;
}

std::string describedKey(const std::vector<std::string>& keys,
                         const std::vector<std::string>& descriptions, std::size_t index) {
  std::string text = keys.at(index);
  if (index < descriptions.size() && !descriptions[index].empty())
    text += " (" + descriptions[index] + ")";
  return text;
}

std::vector<wxCheckBox*> addKeyChecks(wxDialog& dialog, wxSizer* sizer,
                                      const std::vector<std::string>& keys,
                                      const std::vector<std::string>& descriptions) {
  std::vector<wxCheckBox*> checks;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    auto* box = new wxCheckBox(&dialog, wxID_ANY, wxString(describedKey(keys, descriptions, i)));
    sizer->Add(box, 0, wxALL, 5);
    checks.push_back(box);
  }
  return checks;
}

std::vector<bool> checkStates(const std::vector<wxCheckBox*>& checks) {
  std::vector<bool> states;
  for (const wxCheckBox* box : checks) states.push_back(box->GetValue());
  return states;
}

void warningBox(const wxString& text, wxWindow* parent) {
  wxMessageBox(text, "Warning!", wxOK | wxICON_EXCLAMATION, parent);
}

}  // namespace ondal
