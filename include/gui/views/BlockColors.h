#pragma once

#include <cstdint>
#include <vector>

#include "kernel/facies/Facies.h"
#include "kernel/foundations/ColorRGB.h"

class DepositionSet;
class FaciesColorMap;
class Topo;
class Well;

namespace ondal {

// The erodibility ramp: dark grey at 0 and below, red just above 0, yellow at 2e-8, green at
// 4e-8, light grey above 2e-7.
ColorRGB erodibilityRamp(double erodibility);
// The topography ramp over [minimum, maximum] through five knots; a value on a knot takes
// the colour of the segment below it. Dark grey at and below the minimum, violet above the
// maximum.
ColorRGB topographyRamp(double value, double minimum, double maximum);
// A cell standing above the upper limit: each component moved 0.7 of the way to white.
ColorRGB lightened(const ColorRGB& c);

// What a view selected for the colour of a block cell.
struct CellColoring {
  int coding = 0;                // 0 to 4 for the block map
  bool erodibility = false;      // coding 5
  bool topography = false;       // coding 6
  double topographyMin = 0.0;    // the block's lowest relative water surface
  double topographyMax = 0.0;    // its highest relative top
  const Topo* zCut = nullptr;    // the Z-cut surface (relative) when the cut is on
  bool zSlice = false;           // the Z slice wins over the Z cut
  double zSliceElevation = 0.0;  // absolute
  bool upperLimit = false;       // shown, and the simulation has one
};

// The unit a cell shows: facies and age.
struct ShownUnit {
  Facies facies;
  std::uint32_t age = 0;
};
// The top unit of the column, or the unit at the Z slice or at the Z cut of cell (i, j).
ShownUnit shownUnit(const DepositionSet& column, int i, int j, const CellColoring& coloring);
// The colour of cell (i, j) of the aerial view with the upper-limit lightening.
ColorRGB aerialCellColor(const DepositionSet& column, int i, int j, const FaciesColorMap& colors,
                         const CellColoring& coloring);

// The colour of a well by its conditioning status; label for the name, otherwise the link
// to its channel point. False (colour untouched) for a link of an unknown kind.
bool wellStatusColor(const Well& well, bool label, ColorRGB& color);

// One filled rectangle of a section column, from (x0, y0) to (x1, y1).
struct ColumnRect {
  double x0, y0, x1, y1;
  ColorRGB color;
};
// The rectangles of a block column between two abscissas, one per unit from the bottom up
// to topLimit (1e30 for none); an empty column is one line at its bottom (y0 == y1) in the
// undefined facies' colour.
std::vector<ColumnRect> sectionColumnRects(const DepositionSet& column, double left, double right,
                                           const FaciesColorMap& colors, double topLimit,
                                           int coding);
// The rectangles of a well from its bottom up to topLimit in its family colours: its own
// units, or the units conditioning reads there.
std::vector<ColumnRect> wellColumnRects(const Well& well, double left, double right,
                                        const FaciesColorMap& colors, bool ownUnits,
                                        double topLimit);

}  // namespace ondal

// Both draw into the GL list being recorded.
void drawSectionColumn(const DepositionSet& column, double left, double right,
                       const FaciesColorMap& colors, double topLimit, int coding);
void drawWellColumn(const Well& well, double left, double right, const FaciesColorMap& colors,
                    bool ownUnits, double topLimit);
