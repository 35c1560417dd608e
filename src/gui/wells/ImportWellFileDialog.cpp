/*
 * Collects pairs of well file and trajectory file, one pair per grid row, and checks the well
 * files by reading a well name from them. A control's window id equals its position in the grid,
 * and the handlers rely on this to get from a clicked button to the fields beside it. Browsing
 * fills rows and may add more; OK checks every row again, since paths can be typed, and lets the
 * dialog close if all pass. The caller then reads both columns, whose entries match row by row.
 */
#include "gui/wells/ImportWellFileDialog.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>

#include "gui/project/NarrowText.h"
#include "kernel/cores/WellFile.h"
#include "kernel/foundations/Check.h"

namespace {
// Five columns and five header labels: the header fills exactly one grid line, so row i (from 0)
// holds positions 5 i + 5 to 5 i + 9: label, well path, its button, trajectory path, its button.
constexpr int QX_GRID_COLUMNS = 5;
constexpr int QX_HEADER_CONTROLS = 5;
}  // namespace

ImportWellFileDialog::ImportWellFileDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Import Well Files", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER) {
  _main_sizer = new wxBoxSizer(wxVERTICAL);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(new wxStaticText(this, wxID_ANY, "Add some wells and browse the files:"), 1,
           wxALL | wxALIGN_CENTER_VERTICAL, 5);
  _add_button = new wxButton(this, 0, "Add...", wxDefaultPosition, wxSize(60, -1));
  _clear_button = new wxButton(this, 1, "Clear", wxDefaultPosition, wxSize(60, -1));
  top->Add(_add_button, 0, wxALL, 5);
  top->Add(_clear_button, 0, wxALL, 5);
  _main_sizer->Add(top, 0, wxEXPAND | wxALL, 5);
  _rows_window =
      new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
  _main_sizer->Add(_rows_window, 1, wxEXPAND | wxALL, 5);
  _main_sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_CENTER | wxALL, 5);
  _grid = new wxFlexGridSizer(QX_GRID_COLUMNS, 5, 5);
  _grid->AddGrowableCol(1, 1);
  _grid->AddGrowableCol(3, 1);
  _rows_window->SetSizer(_grid);
  SetSizer(_main_sizer);
  resetRows();
  _rows_window->SetScrollRate(0, 20);
  wxAcceleratorEntry keys[2];
  keys[0].Set(wxACCEL_NORMAL, WXK_RETURN, wxID_OK);
  keys[1].Set(wxACCEL_NORMAL, WXK_ESCAPE, wxID_CANCEL);
  SetAcceleratorTable(wxAcceleratorTable(2, keys));
  Bind(wxEVT_BUTTON, &ImportWellFileDialog::onOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, &ImportWellFileDialog::onAdd, this, 0);
  Bind(wxEVT_BUTTON, &ImportWellFileDialog::onClear, this, 1);
  fitToRows();
}

ImportWellFileDialog::~ImportWellFileDialog() = default;

// Adds a control that was created with the current _next_id, then moves the counter on. Both steps
// belong together: a control added without counting would shift the ids of all that follow away
// from their grid positions.
wxWindow* ImportWellFileDialog::newId(wxWindow* w) {
  _grid->Add(w, 0, wxALIGN_CENTER_VERTICAL);
  ++_next_id;
  return w;
}

// Returns null past the end of the grid, so callers can test a computed position instead of
// checking the range themselves.
wxWindow* ImportWellFileDialog::gridControl(unsigned int index) const {
  if (index >= _grid->GetItemCount()) return nullptr;
  return _grid->GetItem(static_cast<size_t>(index))->GetWindow();
}

// Null also when the position holds something other than a text field, such as a label or a
// button.
wxTextCtrl* ImportWellFileDialog::fieldAt(int index) const {
  if (index < 0) return nullptr;
  return dynamic_cast<wxTextCtrl*>(gridControl(static_cast<unsigned int>(index)));
}

// Gives one entry per row, with an empty string for a field left blank, so that index i means the
// same well in both columns. The offset is the position in the first row: 6 for the well path, 8
// for the trajectory.
void ImportWellFileDialog::columnTexts(int offset, wxArrayString& files) const {
  files.Clear();
  for (int i = 0; i < _nb_rows; ++i) {
    wxTextCtrl* txt = fieldAt(5 * i + offset);
    QX_CHECK(txt != NULL);
    files.Add(txt->GetValue());
  }
}

void ImportWellFileDialog::getWellFiles(wxArrayString& files) {
  columnTexts(6, files);
}

void ImportWellFileDialog::getTrajectoryFiles(wxArrayString& files) {
  columnTexts(8, files);
}

// Appends a row of five controls and returns its well path field. The first row gets ids 5 to 9,
// so its buttons are 7 and 9; the second gets 10 to 14. The order of creation must stay label,
// path, button, path, button, as the fixed offsets elsewhere count on it.
wxTextCtrl* ImportWellFileDialog::addRow() {
  ++_nb_rows;
  const auto id = [this] { return static_cast<int>(_next_id); };
  // A path field in its growable column, then its "Browse..." button; the button's id. A
  // path may be typed or pasted as well as browsed: OK checks what was typed.
  const auto fileColumn = [this, &id](wxTextCtrl*& field) {
    field = new wxTextCtrl(_rows_window, id(), wxString(), wxDefaultPosition, wxSize(200, -1),
                           wxTE_RIGHT);
    field->SetToolTip("Type the path or choose the file with \"Browse...\"");
    _grid->Add(field, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    ++_next_id;
    const int button = id();
    newId(new wxButton(_rows_window, button, "Browse...", wxDefaultPosition, wxSize(80, -1)));
    return button;
  };
  newId(new wxStaticText(_rows_window, id(), wxString::Format("Well #%i", _nb_rows)));
  wxTextCtrl* path = nullptr;
  wxTextCtrl* traj = nullptr;
  const int wellButton = fileColumn(path);
  const int trajButton = fileColumn(traj);
  Bind(wxEVT_BUTTON, &ImportWellFileDialog::onBrowseWellFiles, this, wellButton);
  Bind(wxEVT_BUTTON, &ImportWellFileDialog::onBrowseTrajectory, this, trajButton);
  fitToRows();
  return path;
}

// Destroys all the controls in the grid and starts again with the header and one empty row. The
// unbinding has to come before _next_id is set back, because the counter is what tells how many
// ids were in use; otherwise old bindings would pile up on the reused ids.
void ImportWellFileDialog::resetRows() {
  // The rows' handlers are bound by id on the dialog; ids restart at the header's.
  for (unsigned int i = QX_HEADER_CONTROLS; i < _next_id; ++i) {
    Unbind(wxEVT_BUTTON, &ImportWellFileDialog::onBrowseWellFiles, this, static_cast<int>(i));
    Unbind(wxEVT_BUTTON, &ImportWellFileDialog::onBrowseTrajectory, this, static_cast<int>(i));
  }
  _nb_rows = 0;
  _next_id = 0;
  _grid->Clear(true);
  fitToRows();
  const wxString titles[QX_HEADER_CONTROLS] = {"", "Well File", "", "Trajectory File", ""};
  for (int i = 0; i < QX_HEADER_CONTROLS; ++i) {
    auto* label = new wxStaticText(_rows_window, static_cast<int>(_next_id), titles[i]);
    _grid->Add(label, titles[i].empty() ? 0 : 1, titles[i].empty() ? 0 : wxEXPAND);
    ++_next_id;
  }
  addRow();
  fitToRows();
}

// Widens or heightens the dialog to the sizer's minimum but does not shrink it, so a size the user
// has dragged larger is kept when rows are added or cleared.
void ImportWellFileDialog::fitToRows() {
  _rows_window->FitInside();
  const wxSize need = _main_sizer->GetMinSize();
  SetMinClientSize(need);
  const wxSize have = GetClientSize();
  SetClientSize(wxSize(std::max(have.GetWidth(), need.GetWidth()),
                       std::max(have.GetHeight(), need.GetHeight())));
  _main_sizer->Layout();
}

void ImportWellFileDialog::onAdd(wxCommandEvent&) {
  addRow();
}

void ImportWellFileDialog::onClear(wxCommandEvent&) {
  resetRows();
}

void ImportWellFileDialog::onBrowseWellFiles(wxCommandEvent& event) {
  // The path field was created just before its button, so its id is one less.
  wxTextCtrl* path = fieldAt(event.GetId() - 1);
  QX_CHECK(path != NULL);
  wxFileDialog dialog(this, "Import well file", wxString(), path->GetValue(), "*",
                      wxFD_OPEN | wxFD_MULTIPLE | wxFD_CHANGE_DIR);
  if (dialog.ShowModal() != wxID_OK) return;
  wxArrayString paths;
  dialog.GetPaths(paths);
  acceptWellFiles(event.GetId(), paths);
}

// Puts the first good file in the clicked row and opens a new row at the end for each further one.
// A file that fails is reported and leaves the current row free for the next: with A good, B bad
// and C good, A takes the clicked row and C the added one. If the last file is the bad one, the
// added row stays empty.
void ImportWellFileDialog::acceptWellFiles(int buttonId, const wxArrayString& paths) {
  wxTextCtrl* path = fieldAt(buttonId - 1);
  auto* name = dynamic_cast<wxStaticText*>(gridControl(static_cast<unsigned int>(buttonId - 2)));
  QX_CHECK(path != NULL);
  QX_CHECK(name != NULL);
  for (size_t i = 0; i < paths.GetCount(); ++i) {
    const wxFileName file(paths[i]);
    std::string well;
    if (file.FileExists() &&
        readWellName(ondal::toNarrow(paths[i]), ondal::toNarrow(file.GetFullName()), well)) {
      name->SetLabel(ondal::fromNarrow(well));
      path->SetValue(paths[i]);
      // The new row is added while files remain, and path and name move to it together; the
      // label's id is one less than the field's.
      if (i + 1 < paths.GetCount()) {
        path = addRow();
        const int pathId = path->GetId();
        name = dynamic_cast<wxStaticText*>(gridControl(static_cast<unsigned int>(pathId - 1)));
        QX_CHECK(name != NULL);
      }
    } else {
      wxMessageBox("Warning: Wrong format or file not found: " + paths[i], "Warning!",
                   wxOK | wxICON_EXCLAMATION, this);
    }
  }
  fitToRows();
}

void ImportWellFileDialog::onBrowseTrajectory(wxCommandEvent& event) {
  wxTextCtrl* traj = fieldAt(event.GetId() - 1);
  QX_CHECK(traj != NULL);
  wxFileDialog dialog(this, "Import well trajectory file", wxString(), traj->GetValue(), "*",
                      wxFD_OPEN | wxFD_CHANGE_DIR);
  if (dialog.ShowModal() != wxID_OK) return;
  acceptTrajectoryFile(event.GetId(), dialog.GetPath());
}

void ImportWellFileDialog::acceptTrajectoryFile(int buttonId, const wxString& path) {
  wxTextCtrl* traj = fieldAt(buttonId - 1);
  QX_CHECK(traj != NULL);
  if (wxFileName::FileExists(path)) traj->SetValue(path);
}

// Stops at the first bad row, puts the focus on its field and returns false; rows before it keep
// their updated labels and trimmed paths. An empty well path or trajectory passes, so blank rows
// do not block OK.
bool ImportWellFileDialog::checkTypedPaths() {
  for (int i = 0; i < _nb_rows; ++i) {
    wxTextCtrl* path = fieldAt(5 * i + 6);
    wxTextCtrl* traj = fieldAt(5 * i + 8);
    auto* name = dynamic_cast<wxStaticText*>(gridControl(static_cast<unsigned int>(5 * i + 5)));
    QX_CHECK(path != NULL);
    QX_CHECK(traj != NULL);
    QX_CHECK(name != NULL);
    // A browsed path is checked already; checking it again costs a read of its head.
    const wxString well = path->GetValue().Strip(wxString::both);
    if (!well.empty()) {
      const wxFileName file(well);
      std::string read;
      if (!file.FileExists() ||
          !readWellName(ondal::toNarrow(well), ondal::toNarrow(file.GetFullName()), read)) {
        wxMessageBox("Warning: Wrong format or file not found: " + well, "Warning!",
                     wxOK | wxICON_EXCLAMATION, this);
        path->SetFocus();
        return false;
      }
      name->SetLabel(ondal::fromNarrow(read));
      // Writes back the trimmed path, which is what the caller will read; ChangeValue sends no
      // text event.
      path->ChangeValue(well);
    }
    const wxString trajectory = traj->GetValue().Strip(wxString::both);
    if (!trajectory.empty() && !wxFileName::FileExists(trajectory)) {
      wxMessageBox("Warning: Trajectory file not found: " + trajectory, "Warning!",
                   wxOK | wxICON_EXCLAMATION, this);
      traj->SetFocus();
      return false;
    }
    traj->ChangeValue(trajectory);
  }
  return true;
}

// Skip() hands the event on to wxDialog's own OK handling, which closes the dialog; without it the
// click ends here.
void ImportWellFileDialog::onOk(wxCommandEvent& event) {
  // A typed path that is no well file is named before anything is imported; the dialog
  // stays open for it to be mended.
  if (checkTypedPaths()) event.Skip();
}
