#pragma once

#include <wx/string.h>

#include <string>

#include "kernel/grids/GridGeometry.h"

// What the geometry fields of the grid import dialog hold, as the fields read: node counts
// still reals, 1e30 for an empty field.
struct ImportGridFields {
  bool threeD = false;
  double nx = 0.0, ny = 0.0, nz = 1.0;
  double dx = 0.0, dy = 0.0, dz = 0.0;
  double ox = 0.0, oy = 0.0, oz = 0.0;
  double rotation = 0.0;
};

// Whether a grid of that geometry may be built before its file is read: node counts from 1
// up to the grid readers' limits, their product within the readers' cap, lags above 0 and
// every value given and finite (NZ, DZ and OZ only in 3D). False with the reason.
bool checkImportGridFields(const ImportGridFields& fields, std::string& reason);

// Asks the user the geometry of the grid file at path, whose format carries none, preset
// with preset: the fields as typed and the geometry they give. False when the user cancels.
using GridGeometryAsker = bool (*)(const wxString& path, const GridParams& preset,
                                   ImportGridFields& fields, GridParams& geometry);

namespace ondal {

// The dialog that the project's imports ask, a room above them: the main window installs
// it. Without one an import that needs a geometry is given none, as if cancelled.
void setGridGeometryAsker(GridGeometryAsker asker);
GridGeometryAsker gridGeometryAsker();

}  // namespace ondal
