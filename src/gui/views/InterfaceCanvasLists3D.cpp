// The display lists of the 3D view: the wire box with its marks, the point-bar cubes, the
// extrapolated domain with the channel entries, the section planes, the water cubes, the
// real channel as a ribbon and the lit surface of the block.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "CanvasSupport.h"
#include "gui/views/BlockColors.h"
#include "gui/views/InterfaceCanvas.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/network/Channel.h"
#include "kernel/network/Network.h"

namespace {

void color(const ColorRGB& c) {
  glColor3f(static_cast<float>(c.red()), static_cast<float>(c.green()),
            static_cast<float>(c.blue()));
}

// Ages are summed in signed 64 bits and narrowed here for the colour map: a negative sum becomes 0
// and one above UINT32_MAX becomes UINT32_MAX, where a plain cast would wrap round to an unrelated
// age.
std::uint32_t clampedAge(std::int64_t age) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(age, 0, UINT32_MAX));
}

// A solid cube of size 1 scaled to the box. Scaling stretches the normals: they are
// normalised again so that thin cubes are lit as thick ones.
void drawBox(const InterfaceCanvas::SceneBox& box) {
  color(box.color);
  // OpenGL applies the last transform first, so the cube is scaled about its own centre and then
  // moved. The box's x, y and z are therefore its centre, and sx, sy and sz its full sizes. With
  // the two calls swapped the position would be scaled as well.
  glPushMatrix();
  glTranslated(box.x, box.y, box.z);
  glScaled(box.sx, box.sy, box.sz);
  glutSolidCube(1);
  glPopMatrix();
}

void drawBoxes(const std::vector<InterfaceCanvas::SceneBox>& boxes) {
  // The push and pop are recorded with the cubes, so normalising is on while they are drawn and
  // the former enable flags come back afterwards.
  glPushAttrib(GL_ENABLE_BIT);
  glEnable(GL_NORMALIZE);
  for (const InterfaceCanvas::SceneBox& box : boxes) drawBox(box);
  glPopAttrib();
}

// The normalised cross product (b - a) x (c - a).
void normal(const double* a, const double* b, const double* c) {
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (length > 0) {
    for (double& x : n) x /= length;
  }
  glNormal3dv(n);
}

}  // namespace

// Vertical scale from model heights to scene heights. The lists must share it, or the cubes, the
// surface, the sides and the wire box would no longer meet.
double InterfaceCanvas::sceneZFactor() const {
  return _exaggeration3D._value / zScaleDivisor;
}

// Each builder tests its own display conditions and returns before recording when they do not
// hold, so all of them can be called here whatever the current view.
void InterfaceCanvas::rebuild3DLists() {
  buildDomainCubeList();
  buildPointBarCubesList();
  buildExtrapolatedDomainList();
  buildSectionPlanesList();
  buildWaterCubesList();
  buildChannel3DList();
  buildSurfaceList();
  buildBlockSidesList();
}

// ---------------------------------------------------------------- the wire box

void InterfaceCanvas::buildDomainCubeList() {
  if (!_view3D || domain() == nullptr || !_display.showCube) return;
  recordList(_listDomainCube, [this] {
    Point2D origin;
    Point2D scale;
    getSceneMapping(origin, scale);
    const double ox = origin.get_abscissa();
    const double oy = origin.get_ordinate();
    const double z0 = _zMin._value * sceneZFactor();
    const double z1 = _zMax._value * sceneZFactor();
    glColor3f(0, 0, 0);
    glLineWidth(1);
    glPushMatrix();
    glTranslated(0, 0, (z0 + z1) / 2);
    // The origin is the low corner of a box centred on zero, hence the negated doubles: an origin
    // of -1 gives a width of 2, from -1 to 1. In height the box is centred halfway between z0 and
    // z1.
    glScaled(-2 * ox, -2 * oy, z1 - z0);
    glutWireCube(1);
    glPopMatrix();
    // The origin ring and the letters X and Y under the box.
    glPushMatrix();
    glTranslated(-1, -1, z0 - 0.1);
    // A torus lies flat around the z axis; the quarter turn about x stands it upright, in the same
    // vertical plane as the letters.
    glRotated(90, 1, 0, 0);
    glutSolidTorus(0.01, 0.05, 4, 20);
    glPopMatrix();
    // A stroke of a letter: a cube squeezed to a tenth in x and y, so a size of 0.12 gives a stick
    // 0.12 long and 0.012 thick. It stands along z and is then tilted about y; a positive angle
    // leans its top towards +x.
    auto bar = [](double size, double angle) {
      glPushMatrix();
      glRotated(angle, 0, 1, 0);
      glScaled(0.1, 0.1, 1);
      glutSolidCube(size);
      glPopMatrix();
    };
    glPushMatrix();
    glTranslated(1, -1, z0 - 0.1);
    // Two strokes of equal length crossing at their middles make the X.
    bar(0.12, 45);
    bar(0.12, -45);
    glPopMatrix();
    glPushMatrix();
    glTranslated(-1, 1, z0 - 0.1);
    bar(0.12, 45);
    // The Y has one long stroke and a half-length one. This shift puts the centre of the short
    // stroke up and to the left of the long one's middle, so that it forms the left arm alone.
    glTranslated(-0.03, 0, 0.03);
    bar(0.06, -45);
    glPopMatrix();
    // North.
    glColor3f(0.1f, 0.1f, 0.1f);
    glPushMatrix();
    glTranslated(-1, -1, z1 - 0.1);
    // The cone points along z; the turn about y, applied first, lays it along x, and this one
    // swings it round in the horizontal plane. A rotation of 0 makes it point along +y, a rotation
    // of 30 leaves it at 60 degrees from the x axis.
    glRotated(90 - domain()->getRotation(), 0, 0, 1);
    glRotated(90, 0, 1, 0);
    glScaled(0.1, 0.1, 1);
    glutSolidCone(0.4, 0.2, 10, 10);
    glPopMatrix();
    // The flow direction.
    const double c = domain()->getFlowCosine();
    const double s = domain()->getFlowSine();
    // Turns a point about the corner (-1, -1) by the flow angle. The arrow is written as if the
    // flow ran along +y: with cosine 1 and sine 0 its tip stays at (-1, -0.75), with cosine 0 and
    // sine 1 it moves to (-1.25, -1).
    auto vertex = [c, s, z1](double x, double y) {
      const double u = x + 1;
      const double v = y + 1;
      glVertex3d(-1 + c * u - s * v, -1 + s * u + c * v, z1 - 0.1);
    };
    glColor3f(0, 1, 0.7f);
    glLineWidth(2);
    // Three separate segments that share the tip: the shaft and the two barbs of the head.
    glBegin(GL_LINES);
    vertex(-1, -1);
    vertex(-1, -0.75);
    vertex(-0.95, -0.85);
    vertex(-1, -0.75);
    vertex(-1.05, -0.85);
    vertex(-1, -0.75);
    glEnd();
    glLineWidth(1);
  });
}

// ---------------------------------------------------------------- cubes

void InterfaceCanvas::forEachBoxColumn(
    const std::function<void(const DepositionSet& column, const SceneBox& cell)>& visit) const {
  const Domain* d = domain();
  if (d == nullptr) return;
  Point2D origin;
  Point2D scale;
  // The origin is the scene position of the point (_xMin, _yMin), and the scale is the number of
  // scene units per model unit along each axis.
  getSceneMapping(origin, scale);
  // One cell object serves all visits, with x and y rewritten each time. Its z, height and colour
  // stay at their initial values for the visitor to supply, so a visitor that keeps a box must
  // build its own copy.
  SceneBox cell{
      0, 0, 0, d->getDx() * scale.get_abscissa(), d->getDy() * scale.get_ordinate(), 0, ColorRGB()};
  // Both limits of the box are inclusive and go straight to at(), so they must lie within the
  // grid.
  for (int j = _boxJMin._value; j <= _boxJMax._value; ++j) {
    for (int i = _boxIMin._value; i <= _boxIMax._value; ++i) {
      // This is the centre of the cell, as drawBox expects. The surface nodes lie half a cell
      // lower on both axes.
      cell.x = origin.get_abscissa() + (i * d->getDx() - _xMin._value) * scale.get_abscissa();
      cell.y = origin.get_ordinate() + (j * d->getDy() - _yMin._value) * scale.get_ordinate();
      visit(d->at(i, j), cell);
    }
  }
}

std::vector<InterfaceCanvas::SceneBox> InterfaceCanvas::pointBarBoxes() const {
  std::vector<SceneBox> boxes;
  if (_colorMap == nullptr) return boxes;
  const double f = sceneZFactor();
  const Facies pointBar(QX_FACIES_PB);
  forEachBoxColumn([&](const DepositionSet& column, const SceneBox& cell) {
    double z = column.getBottom();
    // Units hold age differences, so the age of one is the base age plus the deltas up to and
    // including its own.
    std::int64_t age = column.getBaseAge();
    for (const DepositionUnit& unit : column.getUnits()) {
      // Age and height advance for every unit, drawn or not; skipping either for another facies
      // would shift all the units above it. With a bottom at 2, a unit of another facies 1 thick
      // and a point bar 3 thick, the cube is centred at 4.5 and is 3 high, both times the vertical
      // factor.
      age += unit.age_delta();
      const double t = unit.thickness();
      if (unit.facies() == pointBar && t > 0) {
        boxes.push_back({cell.x, cell.y, (z + t / 2) * f, cell.sx, cell.sy, t * f,
                         _colorMap->getColor(unit.facies(), clampedAge(age), _colorCoding)});
      }
      z += t;
    }
  });
  return boxes;
}

std::vector<InterfaceCanvas::SceneBox> InterfaceCanvas::waterBoxes() const {
  std::vector<SceneBox> boxes;
  const double f = sceneZFactor();
  forEachBoxColumn([&](const DepositionSet& column, const SceneBox& cell) {
    const double w = column.getWaterDepth();
    if (w > 0) {
      // The water stands on the column's top: a top at 10 with a depth of 4 gives a cube centred
      // at 12, reaching from 10 to 14 before the vertical factor. Dry columns give no cube.
      boxes.push_back({cell.x, cell.y, (column.getTop() + w / 2) * f, cell.sx, cell.sy, w * f,
                       ColorRGB(0, 0, 1)});
    }
  });
  return boxes;
}

void InterfaceCanvas::buildPointBarCubesList() {
  if (!_view3D || domain() == nullptr || !_pointBarCubes) return;
  recordList(_listPointBarCubes, [this] {
    glShadeModel(GL_FLAT);
    drawBoxes(pointBarBoxes());
  });
}

void InterfaceCanvas::buildWaterCubesList() {
  // The water cubes are left out under a Z cut. A channel must exist even though waterBoxes reads
  // nothing but the columns.
  if (!_view3D || domain() == nullptr || _zCut || !_display.showDiscretizedChannel ||
      channel() == nullptr)
    return;
  recordList(_listWaterCubes, [this] { drawBoxes(waterBoxes()); });
}

// ---------------------------------------------------------------- the domain and its entries

void InterfaceCanvas::buildExtrapolatedDomainList() {
  if (!_view3D || domain() == nullptr || !_display.showExtrapolatedDomain) return;
  recordList(_listExtrapolatedDomain, [this] {
    const Domain* d = domain();
    Point2D origin;
    Point2D scale;
    getSceneMapping(origin, scale);
    const double z1 = _zMax._value * sceneZFactor();
    auto vertex = [&](const Point2D& p) {
      glVertex3d(origin.get_abscissa() + (p.get_abscissa() - _xMin._value) * scale.get_abscissa(),
                 origin.get_ordinate() + (p.get_ordinate() - _yMin._value) * scale.get_ordinate(),
                 z1);
    };
    // Once along each side line and each border line across the flow.
    const Point2D* corners[5] = {&d->getQ1(), &d->getQ3(), &d->getQ2(), &d->getQ4(), &d->getQ1()};
    glColor3f(1, 0, 1);
    glLineWidth(1);
    glBegin(GL_LINES);
    // Five entries give four segments, and the repeated first corner closes the outline: Q1-Q3,
    // Q3-Q2, Q2-Q4, Q4-Q1. Q1 and Q2 are thus opposite corners, and putting the entries in
    // numerical order would draw diagonals.
    for (int k = 0; k < 4; ++k) {
      vertex(*corners[k]);
      vertex(*corners[k + 1]);
    }
    glEnd();
    const double f = ondal::canvas::turbiditeOrLobe(_network) ? 0.001 : 0.01;
    glColor3f(1, 0, 0);
    for (const EntryPoint& entry : _network->getEntryPoints().getEntries()) {
      // The entry is held in grid indices. gridToLocal rewrites p in place, and this must happen
      // before p is mapped to the scene with the offsets and scales of local coordinates.
      Point2D p(entry.i, entry.j);
      d->getGridParams().gridToLocal(p);
      glPushMatrix();
      glTranslated(origin.get_abscissa() + (p.get_abscissa() - _xMin._value) * scale.get_abscissa(),
                   origin.get_ordinate() + (p.get_ordinate() - _yMin._value) * scale.get_ordinate(),
                   z1);
      // The radius grows with the weight: a weight of 0.5 gives about 0.005, or 0.0005 with the
      // smaller factor. The small addend keeps the radius above zero for an entry without weight.
      glutSolidSphere((entry.weight + 1e-6) * f, 20, 20);
      glPopMatrix();
    }
  });
}

void InterfaceCanvas::buildSectionPlanesList() {
  if (!_view3D || domain() == nullptr || !_display.showSectionCursors || _view != VIEW_AERIAL)
    return;
  recordList(_listSectionPlanes, [this] {
    const Domain* d = domain();
    const int nx = d->getNx();
    const int ny = d->getNy();
    const double w = nx * d->getDx();
    const double h = ny * d->getDy();
    const double f = h > w ? (h - w) * 0.5 / h - 1 : -1;
    const double e = h > w ? -1 : (w - h) * 0.5 / w - 1;
    const double z0 = _zMin._value * sceneZFactor();
    const double z1 = _zMax._value * sceneZFactor();
    // The planes extend a tenth of the box's height beyond it at the top and the bottom, so that
    // their edges show outside the block.
    const double v = 0.1 * (z1 - z0);
    const double top = z1 + v;
    const double bottom = z0 - v;
    // Section numbers count from 1, and subtracting one half puts the plane in the middle of its
    // cell. With 10 cells and f at -1, section 1 lies at -0.9 and section 10 at 0.9.
    const double x = f + (-2 * f / nx) * (_xSectionNumber - 0.5);
    const double y = e + (-2 * e / ny) * (_ySectionNumber - 0.5);
    glColor4f(1, 0, 0, 0.5f);
    glBegin(GL_QUADS);
    glVertex3d(x, e, top);
    glVertex3d(x, -e, top);
    glVertex3d(x, -e, bottom);
    glVertex3d(x, e, bottom);
    glVertex3d(f, y, top);
    glVertex3d(-f, y, top);
    glVertex3d(-f, y, bottom);
    glVertex3d(f, y, bottom);
    glEnd();
  });
}

// ---------------------------------------------------------------- the real channel

void InterfaceCanvas::buildChannel3DList() {
  if (!_view3D || domain() == nullptr || _zCut || !_display.showRealChannel || channel() == nullptr)
    return;
  recordList(_listChannel3D, [this] {
    constexpr int kSamples = 9;
    std::vector<double> bed;
    // The vertical factor is handed over here, and the loop below maps x and y but leaves each
    // third value alone; scaling z there as well would apply the exaggeration twice. On failure
    // the list is recorded empty.
    if (!channel()->getBedPoints(kSamples, bed, sceneZFactor())) return;
    Point2D origin;
    Point2D scale;
    getSceneMapping(origin, scale);
    for (std::size_t k = 0; k + 2 < bed.size(); k += 3) {
      bed[k] = origin.get_abscissa() + (bed[k] - _xMin._value) * scale.get_abscissa();
      bed[k + 1] = origin.get_ordinate() + (bed[k + 1] - _yMin._value) * scale.get_ordinate();
    }
    // The bed is a flat run of x, y, z with nine samples for each point of the channel, that is 27
    // values: 270 values make 10 cross sections.
    const std::size_t points = bed.size() / (3 * kSamples);
    auto sample = [&bed](std::size_t k, std::size_t s) { return &bed[(k * kSamples + s) * 3]; };
    glColor3f(0, 0, 1);
    glBegin(GL_QUADS);
    // Writing the test as k + 1 < points matters because the count is unsigned: with no points,
    // points - 1 would wrap to a huge number. Fewer than two cross sections draw nothing.
    for (std::size_t k = 0; k + 1 < points; ++k) {
      for (std::size_t s = 0; s + 1 < kSamples; ++s) {
        normal(sample(k, s), sample(k, s + 1), sample(k + 1, s));
        glVertex3dv(sample(k, s));
        glVertex3dv(sample(k + 1, s));
        glVertex3dv(sample(k + 1, s + 1));
        glVertex3dv(sample(k, s + 1));
      }
      // After the eight strips of the bed, one quad joins the first and last samples of both
      // sections and closes the ribbon on top, with a normal straight up.
      glNormal3d(0, 0, 1);
      glVertex3dv(sample(k, kSamples - 1));
      glVertex3dv(sample(k + 1, kSamples - 1));
      glVertex3dv(sample(k + 1, 0));
      glVertex3dv(sample(k, 0));
    }
    glEnd();
  });
}

// ---------------------------------------------------------------- the surface

std::vector<double> InterfaceCanvas::surfaceNodeHeights() const {
  const Domain* d = domain();
  // There is one node more than cells on each axis: a box from 3 to 5 has 3 cells and 4 nodes. A
  // count below 2 therefore means an empty box.
  const int ni = _boxIMax._value - _boxIMin._value + 2;
  const int nj = _boxJMax._value - _boxJMin._value + 2;
  std::vector<double> heights;
  if (d == nullptr || ni < 2 || nj < 2) return heights;
  heights.resize(static_cast<std::size_t>(ni) * static_cast<std::size_t>(nj));
  auto cell = [this, d](int i, int j) {
    if (_zCut) {
      // Nodes on the border ask for cells one step outside the box, which may be outside the grid;
      // here they take the nearest edge cell. The inner max keeps the upper bound from falling
      // below the lower one, for which std::clamp is undefined.
      const int a = std::clamp(i, 0, std::max(0, _zCutTopo.getNx() - 1));
      const int b = std::clamp(j, 0, std::max(0, _zCutTopo.getNy() - 1));
      double z = 0;
      _zCutTopo.getValue(a, b, z);
      return z;
    }
    return d->getExtrapolatedElevation(_display.trueTopography, false, i, j, 0, 0,
                                       !_display.trueTopography);
  };
  std::size_t k = 0;
  for (int j = _boxJMin._value; j <= _boxJMax._value + 1; ++j) {
    for (int i = _boxIMin._value; i <= _boxIMax._value + 1; ++i) {
      // Node (i, j) is the low corner of cell (i, j), so the four cells around it are those at i -
      // 1 and i, j - 1 and j. Cells around heights 1, 2, 3 and 6 meet at 3. Neighbouring cells
      // share these nodes, so the surface has no steps.
      heights[k++] = (cell(i - 1, j - 1) + cell(i - 1, j) + cell(i, j - 1) + cell(i, j)) / 4;
    }
  }
  return heights;
}

// Topography coding takes precedence over erodibility, and facies is the fallback. The height
// matters under a Z cut alone and must be unscaled. The facies branch uses the colour map without
// a test, so the caller must make sure it exists.
ColorRGB InterfaceCanvas::surfaceCellColor(int i, int j, double height) const {
  const Domain* d = domain();
  const DepositionSet& column = d->at(i, j);
  ColorRGB c;
  if (_topographyCoding) {
    c = getTopographyColor(_zCut ? height : column.getTop(true), d->getMinRelativeWaterSurface(),
                           d->getMaxRelativeElevation());
  } else if (_erodibilityCoding) {
    c = getErodibilityColor(column.getErodibility());
  } else {
    // The last facies and the column's age are the starting values; under a Z cut both are handed
    // to getUnitAt, to be replaced by those of the unit found at the cut.
    Facies facies = column.getLastFacies();
    std::uint32_t age = column.getAge();
    if (_zCut) {
      // The cut surface is held in relative elevations.
      column.getUnitAt(height + column.getReferenceElevation() + column.getFlattening(), facies,
                       age);
    }
    c = _colorMap->getColor(facies, age, _colorCoding);
  }
  // This comes after the choice of coding, so it lightens whichever colour was picked. The test
  // uses the column's own top, even when a Z cut is shown.
  if (_display.showUpperLimit && ondal::canvas::hasUpperLimit(_network) &&
      column.getTop() > column.getUpperLimit())
    c = ondal::lightened(c);
  return c;
}

void InterfaceCanvas::buildSurfaceList() {
  if (!_view3D || domain() == nullptr) return;
  recordList(_listSurface, [this] {
    const Domain* d = domain();
    const std::vector<double> heights = surfaceNodeHeights();
    // This test must stay ahead of the loop: node indexes the heights and surfaceCellColor uses
    // the colour map, neither checking again.
    if (heights.empty() || _colorMap == nullptr) return;
    Point2D origin;
    Point2D scale;
    getSceneMapping(origin, scale);
    const double cw = d->getDx() * scale.get_abscissa();
    const double ch = d->getDy() * scale.get_ordinate();
    const double f = sceneZFactor();
    const int ni = _boxIMax._value - _boxIMin._value + 2;
    // Fills p with the scene position of a node but returns its height without the vertical
    // factor, as surfaceCellColor needs it. The half cell is subtracted to go from centre to
    // corner: with cells 0.1 wide, cell 3 is centred 0.3 from the origin when _xMin is 0, and its
    // corners lie at 0.25 and 0.35.
    auto node = [&](int i, int j, double* p) {
      const std::size_t k =
          static_cast<std::size_t>(j - _boxJMin._value) * static_cast<std::size_t>(ni) +
          static_cast<std::size_t>(i - _boxIMin._value);
      p[0] = origin.get_abscissa() + (i - _xMin._value / d->getDx()) * cw - cw / 2;
      p[1] = origin.get_ordinate() + (j - _yMin._value / d->getDy()) * ch - ch / 2;
      p[2] = heights[k] * f;
      return heights[k];
    };
    glBegin(GL_TRIANGLES);
    for (int j = _boxJMin._value; j <= _boxJMax._value; ++j) {
      for (int i = _boxIMin._value; i <= _boxIMax._value; ++i) {
        double p0[3], p1[3], p2[3], p3[3];
        const double h0 = node(i, j, p0);
        node(i + 1, j, p1);
        node(i + 1, j + 1, p2);
        node(i, j + 1, p3);
        // The whole cell takes one colour, and under a Z cut it is looked up at the height of its
        // low corner, not at a mean of the four.
        color(surfaceCellColor(i, j, h0));
        normal(p0, p1, p2);
        glEdgeFlag(GL_TRUE);
        glVertex3dv(p0);
        glEdgeFlag(GL_FALSE);
        glVertex3dv(p1);
        glVertex3dv(p2);
        // Four nodes need not lie in one plane, so the cell is split along p0-p2 and each half
        // gets its own normal. Both halves run counter-clockwise seen from above, so that the
        // normals point up.
        normal(p2, p3, p0);
        glVertex3dv(p2);
        glEdgeFlag(GL_TRUE);
        glVertex3dv(p3);
        glVertex3dv(p0);
      }
    }
    glEnd();
  });
}

// ---------------------------------------------------------------- the sides of the block

std::vector<InterfaceCanvas::SideQuad> InterfaceCanvas::blockSideQuads() const {
  // The quads keep model heights in z, while x and y are already scene positions;
  // buildBlockSidesList applies the vertical factor. Using surfaceNodeHeights here too makes the
  // sides end exactly on the surface's edge.
  std::vector<SideQuad> quads;
  const Domain* d = domain();
  const std::vector<double> heights = surfaceNodeHeights();
  if (d == nullptr || heights.empty() || _colorMap == nullptr) return quads;
  Point2D origin;
  Point2D scale;
  getSceneMapping(origin, scale);
  const double cw = d->getDx() * scale.get_abscissa();
  const double ch = d->getDy() * scale.get_ordinate();
  const int ni = _boxIMax._value - _boxIMin._value + 2;
  const auto nodeX = [&](int i) {
    return origin.get_abscissa() + (i - _xMin._value / d->getDx()) * cw - cw / 2;
  };
  const auto nodeY = [&](int j) {
    return origin.get_ordinate() + (j - _yMin._value / d->getDy()) * ch - ch / 2;
  };
  const auto height = [&](int i, int j) {
    return heights[static_cast<std::size_t>(j - _boxJMin._value) * static_cast<std::size_t>(ni) +
                   static_cast<std::size_t>(i - _boxIMin._value)];
  };
  // One column's deposits on the face between nodes a and b: each unit from the bottom,
  // cut at the surface's edge there (the surface may lie below the top, with the Z cut,
  // or above it, a mean of four columns: the last unit reaches it).
  const auto column = [&](const DepositionSet& set, double ax, double ay, double ha, double bx,
                          double by, double hb, double nx, double ny) {
    double z = set.getBottom();
    std::int64_t age = set.getBaseAge();
    const UnitVector& units = set.getUnits();
    for (std::size_t k = 0; k < units.size(); ++k) {
      age += units[k].age_delta();
      const bool last = k + 1 == units.size();
      const double top = z + units[k].thickness();
      // Each end of the face is cut separately. With a bottom at 0, units 3 and 4 thick and edge
      // heights of 5 and 8, the first quad runs from 0 to 3 at both ends; the last runs from 3 to
      // 5 at a and from 3 to 8 at b, although its own top is at 7.
      const double a0 = std::min(z, ha);
      const double b0 = std::min(z, hb);
      const double a1 = last ? ha : std::min(top, ha);
      const double b1 = last ? hb : std::min(top, hb);
      // One end with some height is enough: where the surface cuts the unit off at the other end,
      // the quad narrows to a triangle. A unit wholly above the surface at both ends is dropped,
      // but its age and thickness still count.
      if (a1 > a0 || b1 > b0) {
        quads.push_back({{ax, ay, a0, bx, by, b0, bx, by, b1, ax, ay, a1},
                         nx,
                         ny,
                         _colorMap->getColor(units[k].facies(), clampedAge(age), _colorCoding)});
      }
      z = top;
    }
  };
  const int i0 = _boxIMin._value;
  const int i1 = _boxIMax._value;
  const int j0 = _boxJMin._value;
  const int j1 = _boxJMax._value;
  // Nodes a and b are given so that the corners run counter-clockwise seen from outside, in
  // agreement with the normal; this is why the far side goes from i + 1 to i. The far side also
  // takes its nodes at j1 + 1, since node j1 is the near edge of the last row.
  for (int i = i0; i <= i1; ++i) {
    column(d->at(i, j0), nodeX(i), nodeY(j0), height(i, j0), nodeX(i + 1), nodeY(j0),
           height(i + 1, j0), 0, -1);
    column(d->at(i, j1), nodeX(i + 1), nodeY(j1 + 1), height(i + 1, j1 + 1), nodeX(i),
           nodeY(j1 + 1), height(i, j1 + 1), 0, 1);
  }
  // The same for the two sides across i: the high side runs from j to j + 1, the low side the
  // other way.
  for (int j = j0; j <= j1; ++j) {
    column(d->at(i1, j), nodeX(i1 + 1), nodeY(j), height(i1 + 1, j), nodeX(i1 + 1), nodeY(j + 1),
           height(i1 + 1, j + 1), 1, 0);
    column(d->at(i0, j), nodeX(i0), nodeY(j + 1), height(i0, j + 1), nodeX(i0), nodeY(j),
           height(i0, j), -1, 0);
  }
  return quads;
}

void InterfaceCanvas::buildBlockSidesList() {
  if (!_view3D || domain() == nullptr) return;
  recordList(_listBlockSides, [this] {
    const double f = sceneZFactor();
    // Unlit: a side turned from the light would be black, and its units must read in the
    // legend's colours; the faces across the flow a little darker, for the box's shape.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glBegin(GL_QUADS);
    for (const SideQuad& q : blockSideQuads()) {
      const double k = q.nx != 0 ? 0.8 : 1.0;
      glColor3d(q.color.red() * k, q.color.green() * k, q.color.blue() * k);
      glNormal3d(q.nx, q.ny, 0);
      for (int c = 0; c < 4; ++c)
        glVertex3d(q.corners[3 * c], q.corners[3 * c + 1], q.corners[3 * c + 2] * f);
    }
    glEnd();
    // The pop has to follow glEnd, as it is not allowed between glBegin and glEnd. It brings back
    // the lighting and the current colour for whatever is drawn next.
    glPopAttrib();
  });
}
