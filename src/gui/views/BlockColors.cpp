/*
 * Chooses colours for cells, wells and stacked deposits, and draws vertical columns with OpenGL.
 * The colour and rectangle functions only compute, while drawSectionColumn and drawWellColumn pass
 * the rectangles to emit, which needs a current OpenGL context. Both column builders climb from
 * the bottom with a running z that stack advances and cuts at the top limit.
 */
#include "gui/views/BlockColors.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>

#include "kernel/block/DepositionSet.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/wells/Well.h"
#include "kernel/wells/WellPoint.h"

namespace ondal {

namespace {

const ColorRGB kDarkGrey(0.2, 0.2, 0.2);

double mix(double a, double b, double t) {
  return a + t * (b - a);
}

// A plain cast would wrap; here -5 becomes 0 and a sum above UINT32_MAX becomes UINT32_MAX.
std::uint32_t clampedAge(std::int64_t age) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(age, 0, UINT32_MAX));
}

}  // namespace

// Each piece starts at the colour where the previous one ended, so a knot's colour must be changed
// on both sides: red at 0, (0.75, 0.5, 0) at b0, yellow at b1, green at b2, (0.25, 0.5, 0) at b3.
// For x = 3e-8, t is 0.5 and the colour (0.5, 1, 0).
ColorRGB erodibilityRamp(double x) {
  constexpr double b0 = 5e-9;
  constexpr double b1 = 2e-8;
  constexpr double b2 = 4e-8;
  constexpr double b3 = 2e-7;
  // Written as a negation so that NaN lands here too, along with zero and negative values.
  if (!(x > 0.0)) return kDarkGrey;
  if (x > b3) return ColorRGB(0.8, 0.8, 0.8);
  if (x <= b0) {
    const double t = x / b0;
    return ColorRGB(1.0 - 0.25 * t, 0.5 * t, 0.0);
  }
  if (x <= b1) {
    const double t = (x - b0) / (b1 - b0);
    return ColorRGB(0.75 + 0.25 * t, 0.5 + 0.5 * t, 0.0);
  }
  if (x <= b2) {
    const double t = (x - b1) / (b2 - b1);
    return ColorRGB(1.0 - t, 1.0, 0.0);
  }
  const double t = (x - b2) / (b3 - b2);
  return ColorRGB(0.25 * t, 1.0 - 0.5 * t, 0.0);
}

ColorRGB topographyRamp(double v, double minimum, double maximum) {
  static const ColorRGB knotColors[5] = {{0.19, 0.19, 0.56},
                                         {0.17, 0.83, 0.44},
                                         {0.97, 0.99, 0.59},
                                         {0.5, 0.37, 0.34},
                                         {0.94, 0.94, 0.94}};
  // When minimum equals maximum these two tests take every number, so the division by a knot
  // interval below meets no zero width.
  if (v <= minimum) return kDarkGrey;
  if (v > maximum) return ColorRGB(0.8, 0.2, 0.8);
  const double q = (maximum - minimum) / 4.0;
  const double knots[5] = {minimum, minimum + q, minimum + 2.0 * q, minimum + 3.0 * q, maximum};
  // For minimum 0, maximum 40 and v = 25, the interval 20 to 30 is taken with t = 0.5, giving a
  // red of 0.735, halfway between 0.97 and 0.5.
  for (std::size_t k = 0; k < 4; ++k) {
    if (v > knots[k + 1]) continue;
    const double t = (v - knots[k]) / (knots[k + 1] - knots[k]);
    const ColorRGB& a = knotColors[k];
    const ColorRGB& b = knotColors[k + 1];
    return ColorRGB(mix(a.red(), b.red(), t), mix(a.green(), b.green(), t),
                    mix(a.blue(), b.blue(), t));
  }
  return kDarkGrey;  // a value that compares with nothing (NaN)
}

// Moves each component 70 percent of the way to 1: 0.5 becomes 0.85, and white stays white.
ColorRGB lightened(const ColorRGB& c) {
  return ColorRGB(c.red() + 0.7 * (1.0 - c.red()), c.green() + 0.7 * (1.0 - c.green()),
                  c.blue() + 0.7 * (1.0 - c.blue()));
}

// A slice at one elevation wins over the cut surface; without either, the column's last facies and
// age are shown.
ShownUnit shownUnit(const DepositionSet& column, int i, int j, const CellColoring& coloring) {
  ShownUnit unit;
  if (coloring.zSlice) {
    column.getUnitAt(coloring.zSliceElevation, unit.facies, unit.age);
  } else if (coloring.zCut != nullptr) {
    // The cut surface is held in relative elevations, as the sections draw it.
    double z = QX_UNDEF_REAL;
    coloring.zCut->getValue(i, j, z);
    column.getUnitAt(z + column.getReferenceElevation() + column.getFlattening(), unit.facies,
                     unit.age);
  } else {
    unit.facies = column.getLastFacies();
    unit.age = column.getAge();
  }
  return unit;
}

ColorRGB aerialCellColor(const DepositionSet& column, int i, int j, const FaciesColorMap& colors,
                         const CellColoring& coloring) {
  ColorRGB c;
  if (coloring.erodibility) {
    c = erodibilityRamp(column.getErodibility());
  } else if (coloring.topography) {
    c = topographyRamp(column.getTop(), coloring.topographyMin, coloring.topographyMax);
  } else {
    const ShownUnit unit = shownUnit(column, i, j, coloring);
    c = colors.getColor(unit.facies, unit.age, coloring.coding);
  }
  // Applied last, so columns above their upper limit are lightened under every colouring.
  if (coloring.upperLimit && column.getTop() > column.getUpperLimit()) c = lightened(c);
  return c;
}

// A false return leaves color as it was. The magenta test stands before the one on other kinds, so
// a label whose active brick is at or past the end gets a colour for those kinds too. A well
// without a channel point counts as kind 0.
bool wellStatusColor(const Well& well, bool label, ColorRGB& color) {
  const WellPoint* point = well.getChannelPoint();
  const std::int32_t kind = point != nullptr ? point->getWellKind() : 0;
  if (kind == 2) {
    color.set(1.0, 0.0, 0.0);
  } else if (kind == 1) {
    color = label ? ColorRGB(0.0, 0.4, 0.9) : ColorRGB(0.0, 1.0, 1.0);
  } else if (label && well.getActiveBrick() >= well.size()) {
    color.set(1.0, 0.0, 1.0);
  } else if (kind != 0) {
    return false;
  } else {
    color = label ? ColorRGB(0.0, 0.0, 0.0) : ColorRGB(0.5, 0.5, 0.5);
  }
  return true;
}

namespace {

// Stacks a rectangle of the given thickness at z, cut at the top limit; false once the limit
// is reached.
bool stack(std::vector<ColumnRect>& rects, double left, double right, double& z, double thickness,
           double topLimit, const ColorRGB& color) {
  // With a limit of 10, z = 8 and thickness 5, h is 2 and z becomes 10; the next call gets h = 0
  // and ends the column. A zero thickness also gives false, so callers skip such units beforehand.
  const double h = std::min(thickness, topLimit - z);
  if (h <= 0.0) return false;
  rects.push_back({left, z, right, z + h, color});
  z += h;
  return true;
}

}  // namespace

std::vector<ColumnRect> sectionColumnRects(const DepositionSet& column, double left, double right,
                                           const FaciesColorMap& colors, double topLimit,
                                           int coding) {
  std::vector<ColumnRect> rects;
  double z = column.getBottom();
  const auto& units = column.getUnits();
  if (units.empty()) {
    // A rectangle without height, which emit draws as a line, marks an empty column at its bottom.
    rects.push_back({left, z, right, z, colors.getFamilyColor(0)});
    return rects;
  }
  std::int64_t age = column.getBaseAge();
  for (const DepositionUnit& unit : units) {
    if (!(z <= topLimit)) break;
    // Added before the skip, as a unit without thickness still counts in the ages of the units
    // above.
    age += unit.age_delta();
    if (unit.thickness_count() == 0) continue;
    const ColorRGB color = colors.getColor(unit.facies(), clampedAge(age), coding);
    if (!stack(rects, left, right, z, unit.thickness(), topLimit, color)) break;
  }
  return rects;
}

std::vector<ColumnRect> wellColumnRects(const Well& well, double left, double right,
                                        const FaciesColorMap& colors, bool ownUnits,
                                        double topLimit) {
  std::vector<ColumnRect> rects;
  double z = well.getBottom();
  const auto& units = well.getUnits();
  for (std::size_t p = 0; p < units.size() && z <= topLimit; ++p) {
    const double thickness = units[p].getThickness();
    if (thickness == 0.0) continue;
    const Facies f = ownUnits ? units[p].getFacies() : well.conditioningUnit(p);
    if (!stack(rects, left, right, z, thickness, topLimit, colors.getColorOfFacies(f))) break;
  }
  return rects;
}

}  // namespace ondal

namespace {

void setColor(const ColorRGB& c) {
  glColor3f(static_cast<float>(c.red()), static_cast<float>(c.green()),
            static_cast<float>(c.blue()));
}

void emit(const std::vector<ondal::ColumnRect>& rects) {
  for (const ondal::ColumnRect& r : rects) {
    setColor(r.color);
    // A filled rectangle of zero height would cover no pixels, so it becomes a line.
    if (r.y0 == r.y1) {
      glBegin(GL_LINES);
      glVertex2d(r.x0, r.y0);
      glVertex2d(r.x1, r.y1);
      glEnd();
    } else {
      glRectf(static_cast<float>(r.x0), static_cast<float>(r.y0), static_cast<float>(r.x1),
              static_cast<float>(r.y1));
    }
  }
}

}  // namespace

void drawSectionColumn(const DepositionSet& column, double left, double right,
                       const FaciesColorMap& colors, double topLimit, int coding) {
  emit(ondal::sectionColumnRects(column, left, right, colors, topLimit, coding));
}

void drawWellColumn(const Well& well, double left, double right, const FaciesColorMap& colors,
                    bool ownUnits, double topLimit) {
  emit(ondal::wellColumnRects(well, left, right, colors, ownUnits, topLimit));
}
