/*
 * Validates the grid geometry typed for an import and keeps the hook through which that geometry
 * is asked for. The check runs from counts to lags, origins and total size, stopping at the first
 * problem with a reason for the user; the vertical fields count only in 3D.
 */
#include "gui/project/GridImport.h"

#include <cmath>
#include <cstdint>

#include "kernel/foundations/Constants.h"
#include "kernel/grids/GridText.h"

namespace {

// A value the user gave: a number, finite, and not the undefined value of an empty field.
bool given(double v) {
  // The undefined value is itself an ordinary number to the finite test, so it needs its own
  // comparison.
  return std::isfinite(v) && v != QX_UNDEF_REAL;
}

// One hook for the whole program, null until one is set.
GridGeometryAsker asker = nullptr;

}  // namespace

bool checkImportGridFields(const ImportGridFields& f, std::string& reason) {
  const auto count = [&reason](double n, const char* axis) {
    // The bound is exclusive at the maximum plus one because counts are later truncated: 10.7
    // counts as 10 nodes.
    if (!given(n) || n < 1.0 || n >= static_cast<double>(QX_MAX_FILE_NODES) + 1.0) {
      reason = std::string("The number of nodes along ") + axis + " must be from 1 to " +
               std::to_string(QX_MAX_FILE_NODES);
      return false;
    }
    return true;
  };
  const auto lag = [&reason](double d, const char* axis) {
    if (!given(d) || d <= 0.0) {
      reason = std::string("The grid lag along ") + axis + " must be above 0";
      return false;
    }
    return true;
  };
  const auto value = [&reason](double v, const char* what) {
    if (!given(v)) {
      reason = std::string("The ") + what + " must be given";
      return false;
    }
    return true;
  };
  if (!count(f.nx, "Ox") || !count(f.ny, "Oy") || (f.threeD && !count(f.nz, "Oz"))) return false;
  if (!lag(f.dx, "Ox") || !lag(f.dy, "Oy") || (f.threeD && !lag(f.dz, "Oz"))) return false;
  if (!value(f.ox, "origin along Ox") || !value(f.oy, "origin along Oy") ||
      (f.threeD && !value(f.oz, "origin along Oz")) || !value(f.rotation, "grid rotation"))
    return false;
  // The conversions come after the range checks, since converting a NaN or a real outside the
  // integer range is undefined. A 2D grid counts one layer, so 100 by 200 gives 20000 nodes.
  const std::int64_t nodes = static_cast<std::int64_t>(f.nx) * static_cast<std::int64_t>(f.ny) *
                             (f.threeD ? static_cast<std::int64_t>(f.nz) : 1);
  if (nodes > QX_MAX_TOTAL_FILE_NODES) {
    reason = "The grid holds " + std::to_string(nodes) + " nodes, more than " +
             std::to_string(QX_MAX_TOTAL_FILE_NODES);
    return false;
  }
  return true;
}

namespace ondal {

void setGridGeometryAsker(GridGeometryAsker a) {
  asker = a;
}

GridGeometryAsker gridGeometryAsker() {
  return asker;
}

}  // namespace ondal
