#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxCommandEvent;
class wxFlexGridSizer;
class wxScrolledWindow;
class wxTextCtrl;

// The list of wells to import, one row per well: a well file and, for a LAS log, its
// trajectory file. It reads no well data: it only tells whether a chosen file is a well
// file and shows the well's name; the two lists it hands back are paired by index.
//
// Every control of the row grid has its index in the grid as window id, so a row's
// controls are found from the id of the button pressed: header ids 0 to 4, then for row i
// the label 5i+5, the well-file field 5i+6 and its button 5i+7, the trajectory field 5i+8
// and its button 5i+9.
class ImportWellFileDialog : public wxDialog {
 public:
  explicit ImportWellFileDialog(wxWindow* parent);
  ~ImportWellFileDialog() override;

  // The well-file (trajectory-file) field of every row in row order; empty texts included.
  void getWellFiles(wxArrayString& files);
  void getTrajectoryFiles(wxArrayString& files);

  void onAdd(wxCommandEvent& event);
  void onClear(wxCommandEvent& event);
  void onBrowseWellFiles(wxCommandEvent& event);
  void onBrowseTrajectory(wxCommandEvent& event);
  // OK with every typed path checked as a browse checks it: false (after the warning box)
  // at the first well file that is missing or of no well format, or trajectory file that
  // is missing.
  bool checkTypedPaths();

  // What the well browse does with the paths chosen from the row of the button buttonId.
  void acceptWellFiles(int buttonId, const wxArrayString& paths);
  // What the trajectory browse does with the path chosen from the row of buttonId.
  void acceptTrajectoryFile(int buttonId, const wxString& path);

  int getNbRows() const { return _nb_rows; }
  wxButton* getAddButton() const { return _add_button; }
  wxButton* getClearButton() const { return _clear_button; }
  wxScrolledWindow* getRowsWindow() const { return _rows_window; }
  // The grid's control at that index (its window id), null outside the grid.
  wxWindow* gridControl(unsigned int index) const;

 private:
  void onOk(wxCommandEvent& event);
  wxTextCtrl* addRow();
  void resetRows();
  void fitToRows();
  wxWindow* newId(wxWindow* w);
  wxTextCtrl* fieldAt(int index) const;
  // The texts of the field at that offset in every row (6 well file, 8 trajectory).
  void columnTexts(int offset, wxArrayString& files) const;

  int _nb_rows = 0;
  unsigned int _next_id = 0;
  wxBoxSizer* _main_sizer = nullptr;
  wxButton* _add_button = nullptr;
  wxButton* _clear_button = nullptr;
  wxFlexGridSizer* _grid = nullptr;
  wxScrolledWindow* _rows_window = nullptr;
};
