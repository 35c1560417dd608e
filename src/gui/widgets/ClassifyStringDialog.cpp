/*
 * Lets the user put a list of strings in order with Up, Down and Revert. The order is kept twice,
 * in _strings as bare keys and in the list box as keys with descriptions, and each handler changes
 * both so that position i means the same entry in each.
 */
#include "gui/widgets/ClassifyStringDialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <algorithm>
#include <utility>

#include "gui/widgets/DialogLayout.h"

ClassifyStringDialog::ClassifyStringDialog(const std::vector<std::string>& strings,
                                           const std::vector<std::string>& descriptions,
                                           wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Classify Dialog", wxDefaultPosition, wxDefaultSize, wxCAPTION),
      _strings(strings) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  _list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
  for (std::size_t i = 0; i < strings.size(); ++i)
    _list->Append(wxString(ondal::describedKey(strings, descriptions, i)));
  sizer->Add(_list, 0, wxALL | wxALIGN_CENTER, 5);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, ID_UP, "Up"), 0, wxALL | wxALIGN_CENTER, 5);
  buttons->Add(new wxButton(this, ID_DOWN, "Down"), 0, wxALL | wxALIGN_CENTER, 5);
  buttons->Add(new wxButton(this, ID_REVERT, "Revert"), 0, wxALL | wxALIGN_CENTER, 5);
  sizer->Add(buttons, 0, wxALL | wxALIGN_CENTER, 5);
  Bind(wxEVT_BUTTON, &ClassifyStringDialog::onUp, this, ID_UP);
  Bind(wxEVT_BUTTON, &ClassifyStringDialog::onDown, this, ID_DOWN);
  Bind(wxEVT_BUTTON, &ClassifyStringDialog::onRevert, this, ID_REVERT);
  ondal::finishOkCancelDialog(*this, sizer);
}

// Only for neighbours: the keys are swapped while the text is taken out and put back. From 0 to 2
// in A, B, C the keys would become C, B, A but the list B, C, A. Selecting the new place lets
// repeated clicks carry one item along.
void ClassifyStringDialog::moveItem(int from, int to) {
  std::swap(_strings[static_cast<std::size_t>(from)], _strings[static_cast<std::size_t>(to)]);
  const wxString text = _list->GetString(static_cast<unsigned>(from));
  _list->Delete(static_cast<unsigned>(from));
  _list->Insert(text, static_cast<unsigned>(to));
  _list->SetSelection(to);
}

void ClassifyStringDialog::onUp(wxCommandEvent&) {
  const int s = _list->GetSelection();
  // Rejects the first item and also wxNOT_FOUND, which is -1.
  if (s >= 1) moveItem(s, s - 1);
}

void ClassifyStringDialog::onDown(wxCommandEvent&) {
  const int s = _list->GetSelection();
  if (s >= 0 && s < static_cast<int>(_list->GetCount()) - 1) moveItem(s, s + 1);
}

// Turns the present order round, so A, B, C becomes C, B, A. The selection is cleared, and Up and
// Down then do nothing until an item is picked.
void ClassifyStringDialog::onRevert(wxCommandEvent&) {
  wxArrayString items = _list->GetStrings();
  _list->Clear();
  // The test comes before the decrement takes effect in the body, so three items give 2, 1, 0 and
  // an empty list gives no pass, without the unsigned index running below zero there.
  for (std::size_t i = items.size(); i-- > 0;) _list->Append(items[i]);
  std::reverse(_strings.begin(), _strings.end());
  _list->SetSelection(wxNOT_FOUND);
}
