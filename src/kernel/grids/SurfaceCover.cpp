#include "kernel/grids/SurfaceCover.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "kernel/grids/GridGeometry.h"
#include "kernel/grids/GridReal.h"

namespace {

// The box around the nodes of a geometry, in world coordinates.
std::string extent(const GridParams& g) {
  double x0 = HUGE_VAL;
  double x1 = -HUGE_VAL;
  double y0 = HUGE_VAL;
  double y1 = -HUGE_VAL;
  for (const int i : {0, g.getNx() - 1})
    for (const int j : {0, g.getNy() - 1}) {
      const Point2D p = g.cellToWorld(i, j);
      x0 = std::min(x0, p.get_abscissa());
      x1 = std::max(x1, p.get_abscissa());
      y0 = std::min(y0, p.get_ordinate());
      y1 = std::max(y1, p.get_ordinate());
    }
  std::ostringstream text;
  text << "x " << x0 << " to " << x1 << " m, y " << y0 << " to " << y1 << " m";
  return text.str();
}

}  // namespace

namespace ondal {

std::string surfaceCoverRefusal(const GridReal& surface, const GridParams& domain) {
  if (surface.getNx() <= 0 || surface.getNy() <= 0) return "the surface holds no node";
  const std::int64_t snx = surface.getNx();
  const std::int64_t sny = surface.getNy();
  // As the domain resamples a surface: the nearest node, else the first defined one of the
  // five by five nodes around it, in scan order. Nothing is allocated: the check of a large
  // domain costs time in proportion to its nodes, not memory.
  for (int i = 0; i < domain.getNx(); ++i) {
    for (int j = 0; j < domain.getNy(); ++j) {
      const Point2D world = domain.cellToWorld(i, j);
      Point2D g = world;
      surface.worldToGrid(g, true);
      double v = QX_UNDEF_REAL;
      const bool inside = surface.isInsideNodes(g);
      // Far outside the grid no node is near: the index is tested before any conversion.
      const double gx = g.get_abscissa();
      const double gy = g.get_ordinate();
      if (gx >= -3.0 && gx <= static_cast<double>(snx) + 2.0 && gy >= -3.0 &&
          gy <= static_cast<double>(sny) + 2.0) {
        const std::int64_t ii = static_cast<std::int64_t>(gx);
        const std::int64_t jj = static_cast<std::int64_t>(gy);
        if (inside) surface.getValue(static_cast<int>(ii), static_cast<int>(jj), v);
        for (std::int64_t k = ii - 2; v == QX_UNDEF_REAL && k <= ii + 2; ++k) {
          if (k < 0 || k >= snx) continue;
          for (std::int64_t l = jj - 2; v == QX_UNDEF_REAL && l <= jj + 2; ++l) {
            if (l < 0 || l >= sny) continue;
            surface.getValue(static_cast<int>(k), static_cast<int>(l), v);
          }
        }
      }
      if (v != QX_UNDEF_REAL) continue;
      std::ostringstream text;
      text << (inside ? "no defined value" : "no value")
           << " within two nodes of the domain's node [" << i << ";" << j << "] at {"
           << world.get_abscissa() << ", " << world.get_ordinate() << "}: the grid spans "
           << extent(surface) << ", the domain " << extent(domain);
      return text.str();
    }
  }
  return std::string();
}

}  // namespace ondal
