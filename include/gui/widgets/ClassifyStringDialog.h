#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxListBox;

// Puts a list of strings (facies or classes of a proportion window) in a new order: the
// selected one moves up or down, or the whole list is reversed. The dialog works on its own
// copy; the caller reads it back after OK.
class ClassifyStringDialog : public wxDialog {
 public:
  enum { ID_UP = 0, ID_DOWN = 1, ID_REVERT = 2 };

  // The descriptions may be shorter than the strings; they are shown, not kept.
  ClassifyStringDialog(const std::vector<std::string>& strings,
                       const std::vector<std::string>& descriptions, wxWindow* parent);
  ~ClassifyStringDialog() override = default;

  // The strings in the order shown.
  std::vector<std::string> getStrings() const { return _strings; }
  wxListBox* getListBox() const { return _list; }

  void onUp(wxCommandEvent& event);
  void onDown(wxCommandEvent& event);
  void onRevert(wxCommandEvent& event);

 private:
  // Moves item from to the neighbouring place to, in the list and the strings, selected.
  void moveItem(int from, int to);

  wxListBox* _list = nullptr;
  std::vector<std::string> _strings;
};
