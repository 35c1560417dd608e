/*
 * Asks for the geometry of a grid file about to be imported, starting from a preset. The
 * constructor shows the path and detected format as fixed text and builds one row per number.
 * getFields reads the rows as typed, and getGridParams turns the same reading into a GridParams.
 * askImportGridGeometry runs the whole sequence and hands back both results. The 2D or 3D choice
 * decides whether the three depth fields count.
 */
#include "gui/widgets/ImportGridFileDialog.h"

#include <wx/accel.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdint>

#include "gui/project/NarrowText.h"
#include "gui/project/SimulatorOwner.h"
#include "gui/widgets/NumericControl.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/grids/GridFormat.h"
#include "kernel/grids/GridText.h"

namespace {

// Label and field share this width so that the right edges line up: a numeric row has a label of
// 380 - 100 = 280, and the file name row a label of 80 and a field of 300.
constexpr int QX_ROW_WIDTH = 380;
constexpr int QX_FIELD_WIDTH = 100;

wxBoxSizer* labelledRow(wxDialog& dialog, const wxString& label, int labelWidth) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(&dialog, wxID_ANY, label, wxDefaultPosition, wxSize(labelWidth, -1)), 0,
           wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
  return row;
}

// One row of a numeric field; kinds as the dialog's table gives them.
NumericControl* numberRow(wxDialog& dialog, wxBoxSizer* rows, const wxString& label, double value,
                          bool real, bool positive, bool exponent) {
  wxBoxSizer* row = labelledRow(dialog, label, QX_ROW_WIDTH - QX_FIELD_WIDTH);
  auto* field = new NumericControl(&dialog, wxID_ANY, wxString(), wxDefaultPosition,
                                   wxSize(QX_FIELD_WIDTH, -1), 0, wxDefaultValidator, "NC");
  // The kind of number is set before the value, so that the value is written with these settings
  // already in place.
  field->setReal(real);
  field->setPositive(positive);
  field->setExponent(exponent);
  field->setValue(value);
  row->Add(field, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
  rows->Add(row, 1, wxEXPAND | wxALL, 5);
  return field;
}

wxTextCtrl* textRow(wxDialog& dialog, wxBoxSizer* rows, const wxString& label, int labelWidth,
                    const wxString& text) {
  wxBoxSizer* row = labelledRow(dialog, label, labelWidth);
  auto* field = new wxTextCtrl(&dialog, wxID_ANY, text, wxDefaultPosition,
                               wxSize(QX_ROW_WIDTH - labelWidth, -1));
  // Disabled because the text only informs; nothing reads it back from the field.
  field->Disable();
  row->Add(field, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
  rows->Add(row, 1, wxEXPAND | wxALL, 5);
  return field;
}

}  // namespace

ImportGridFileDialog::ImportGridFileDialog(const wxString& path, wxWindow* parent,
                                           const GridParams& preset)
    : wxDialog(parent, wxID_ANY, "Import Grid File", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER) {
  // The format is detected from the path while the dialog is being built, before the user has
  // entered anything.
  const GridFormat format = detectGridFormat(ondal::toNarrow(path));
  _format = ondal::fromNarrow(gridFormatName(format));
  auto* rows = new wxBoxSizer(wxVERTICAL);
  textRow(*this, rows, "File name", 80, path);
  textRow(*this, rows, "Ascii Format:", 230, _format);
  {
    wxBoxSizer* row = labelledRow(*this, "Number of dimensions", QX_ROW_WIDTH - QX_FIELD_WIDTH);
    const wxString items[] = {"2D", "3D"};
    _dimension = new wxChoice(this, 0, wxDefaultPosition, wxSize(QX_FIELD_WIDTH, -1), 2, items);
    // Always opens as 2D, even when the preset has several layers; the user has to choose 3D for
    // the depth values to be used.
    _dimension->SetSelection(0);
    row->Add(_dimension, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    rows->Add(row, 1, wxEXPAND | wxALL, 5);
  }
  const Point3D& at = preset.getLocation();
  // The flags are real, positive and exponent, in that order. Node counts are not real, lags are
  // real and positive, and the origin and rotation leave positive off because both can be below
  // zero.
  _nx = numberRow(*this, rows, "Number of Nodes along Ox (NX)", preset.getNx(), false, true, false);
  _ny = numberRow(*this, rows, "Number of Nodes along 0y (NY)", preset.getNy(), false, true, false);
  _nz = numberRow(*this, rows, "Number of Nodes along 0z (NZ)", preset.getNz(), false, true, false);
  _dx = numberRow(*this, rows, "Grid lag along Ox (DX)", preset.getDx(), true, true, false);
  _dy = numberRow(*this, rows, "Grid lag along Oy (DY)", preset.getDy(), true, true, false);
  _dz = numberRow(*this, rows, "Grid lag along Oz (DZ)", preset.getDz(), true, true, false);
  _ox = numberRow(*this, rows, "Origin cell Ox (OX)", at.get_abscissa(), true, false, true);
  _oy = numberRow(*this, rows, "Origin cell Oy (OY)", at.get_ordinate(), true, false, true);
  _oz = numberRow(*this, rows, "Origin cell Oz (OZ)", at.get_elevation(), true, false, true);
  _rotation = numberRow(*this, rows, "Grid rotation around Oz\n(Degrees counter-clockwise)",
                        preset.getRotation(), true, false, false);
  rows->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 1, wxALL | wxALIGN_CENTER, 5);
  wxAcceleratorEntry keys[2];
  keys[0].Set(wxACCEL_NORMAL, WXK_RETURN, wxID_OK);
  keys[1].Set(wxACCEL_NORMAL, WXK_ESCAPE, wxID_CANCEL);
  SetAcceleratorTable(wxAcceleratorTable(2, keys));
  SetSizerAndFit(rows);
  Bind(wxEVT_CHOICE, &ImportGridFileDialog::onDimensionChoice, this, 0);
  // Setting the selection from code sends no event, so the depth fields are brought in line with
  // the 2D start here, once they exist.
  enableDepth();
}

ImportGridFileDialog::~ImportGridFileDialog() = default;

void ImportGridFileDialog::onDimensionChoice(wxCommandEvent& /*event*/) {
  enableDepth();
}

// Index 1 is the 3D item. Disabled fields keep their text, so going to 2D and back loses nothing
// that was typed.
void ImportGridFileDialog::enableDepth() {
  const bool threeD = _dimension->GetSelection() == 1;
  _nz->Enable(threeD);
  _dz->Enable(threeD);
  _oz->Enable(threeD);
}

ImportGridFields ImportGridFileDialog::getFields() const {
  ImportGridFields f;
  f.threeD = _dimension->GetSelection() == 1;
  f.nx = _nx->parseRealText();
  f.ny = _ny->parseRealText();
  f.dx = _dx->parseRealText();
  f.dy = _dy->parseRealText();
  f.ox = _ox->parseRealText();
  f.oy = _oy->parseRealText();
  f.rotation = _rotation->parseRealText();
  // In 2D the three depth members keep what ImportGridFields gives them by default, whatever the
  // disabled fields show.
  if (f.threeD) {
    f.nz = _nz->parseRealText();
    f.dz = _dz->parseRealText();
    f.oz = _oz->parseRealText();
  }
  return f;
}

// Reads the fields afresh, so the result matches getFields as long as nothing is typed between the
// two calls.
GridParams ImportGridFileDialog::getGridParams() const {
  const ImportGridFields f = getFields();
  GridParams grid;
  // The fraction is cut, not rounded: 12.9 nodes become 12. The value then passes through
  // saturateToInt, as a plain cast of a double beyond the int range is undefined.
  const int nx = ondal::saturateToInt(std::trunc(f.nx));
  const int ny = ondal::saturateToInt(std::trunc(f.ny));
  double z = 0.0;
  if (f.threeD) {
    grid.setGeometry3D(f.dx, f.dy, f.dz, nx, ny, ondal::saturateToInt(std::trunc(f.nz)), 0.0, 0.0,
                       0.0);
    z = f.oz;
  } else {
    grid.setGeometry2D(f.dx, f.dy, nx, ny, 0.0, 0.0);
  }
  // Both geometry calls pass a zero origin, so the real one must be set after them. In 2D the
  // elevation stays 0.
  grid.setLocation(f.ox, f.oy, z);
  grid.setRotation(f.rotation);
  return grid;
}

// Returns false on cancel and leaves both outputs untouched. Without a simulator owner the cast
// gives null and the dialog has no parent.
bool askImportGridGeometry(const wxString& path, const GridParams& preset, ImportGridFields& fields,
                           GridParams& geometry) {
  // On the main window (the simulator's owner) when there is one.
  ImportGridFileDialog dialog(path, dynamic_cast<wxWindow*>(ondal::simulatorOwner()), preset);
  if (dialog.ShowModal() != wxID_OK) return false;
  fields = dialog.getFields();
  geometry = dialog.getGridParams();
  return true;
}
