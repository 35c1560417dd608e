#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

#include <string>

#include "gui/project/GridImport.h"
#include "kernel/grids/GridGeometry.h"

class NumericControl;
class wxChoice;
class wxCommandEvent;

// Asks the geometry of a grid file whose format carries none (GSLIB, a plain list of
// values; GRDECL leads here too), preset with the block's grid or the Domain page's. It
// shows the detected format and checks nothing itself: the import checks the fields.
class ImportGridFileDialog : public wxDialog {
 public:
  ImportGridFileDialog(const wxString& path, wxWindow* parent, const GridParams& preset);
  ~ImportGridFileDialog() override;

  // NZ, DZ and OZ are enabled in 3D only; their values stay as they are.
  void onDimensionChoice(wxCommandEvent& event);
  // The geometry of the fields: counts truncated toward zero (saturated to the int range,
  // which the check refuses), the location at node (0, 0); 2D ignores NZ, DZ and OZ.
  GridParams getGridParams() const;
  // The fields as read, for checkImportGridFields.
  ImportGridFields getFields() const;

  wxChoice* getDimensionChoice() const { return _dimension; }
  NumericControl* getNzField() const { return _nz; }
  NumericControl* getDzField() const { return _dz; }
  NumericControl* getOzField() const { return _oz; }
  const wxString& getFormatText() const { return _format; }

 private:
  void enableDepth();

  wxChoice* _dimension = nullptr;
  NumericControl* _nx = nullptr;
  NumericControl* _ny = nullptr;
  NumericControl* _nz = nullptr;
  NumericControl* _dx = nullptr;
  NumericControl* _dy = nullptr;
  NumericControl* _dz = nullptr;
  NumericControl* _ox = nullptr;
  NumericControl* _oy = nullptr;
  NumericControl* _oz = nullptr;
  NumericControl* _rotation = nullptr;
  wxString _format;
};

// The dialog asked and answered, as a GridGeometryAsker: on the main window when there is one.
bool askImportGridGeometry(const wxString& path, const GridParams& preset, ImportGridFields& fields,
                           GridParams& geometry);
