// The display lists of the aerial view and of the X and Y sections, their texts, labels,
// scale bars, zoom box, ruler and the description of the unit under the pointer.
#include <GL/gl.h>
#include <wx/string.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "CanvasSupport.h"
#include "gui/project/SimulatorOwner.h"
#include "gui/views/BlockColors.h"
#include "gui/views/InterfaceCanvas.h"
#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/network/Channel.h"
#include "kernel/network/ChannelPoint.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterCodes.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/wells/Well.h"

namespace ondal::canvas {

// The message is dropped when there is no tracer or its error level is off, so a caller gets no
// sign of whether it was printed.
void reportError(const std::string& text) {
  iTracer* tracer = ondal::ownerTracer();
  if (tracer != nullptr && tracer->isActive(QX_LEVEL_ERROR)) {
    tracer->print("##  ERROR  ## : " + text + "\n", QX_LEVEL_ERROR);
  }
}

// The owner's parameters win over the network's own. The result is null when neither source has
// any, which is why the two tests below check it before asking anything.
const iParameters* viewParameters(const Network* network) {
  if (const iParameters* parameters = ondal::ownerParameters()) return parameters;
  return network != nullptr ? network->getParameters() : nullptr;
}

// Having no parameters counts as having no upper limit, so the lines and texts that depend on one
// are left out.
bool hasUpperLimit(const Network* network) {
  const iParameters* p = viewParameters(network);
  return p != nullptr && ondal::upperLimitType(*p) != ondal::UpperLimitType::None;
}

bool turbiditeOrLobe(const Network* network) {
  const iParameters* p = viewParameters(network);
  return p != nullptr && (p->isTurbidite() || p->isLobe());
}

}  // namespace ondal::canvas

namespace {

using ondal::canvas::hasUpperLimit;
using ondal::canvas::turbiditeOrLobe;
void reportCanvasError(const std::string& text) {
  ondal::canvas::reportError(text);
}

void color(const ColorRGB& c) {
  glColor3f(static_cast<float>(c.red()), static_cast<float>(c.green()),
            static_cast<float>(c.blue()));
}

void rect(double x0, double y0, double x1, double y1) {
  glRectf(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
          static_cast<float>(y1));
}

// Emits two bare vertices, so it works only between glBegin(GL_LINES) and glEnd. The helper rect
// above is the opposite: glRectf is not allowed inside such a pair.
void line(double x0, double y0, double x1, double y1) {
  glVertex2d(x0, y0);
  glVertex2d(x1, y1);
}

// The Z-cut elevation of cell (i, j), 1e30 when the surface has none there.
double zCutAt(const Topo& topo, int i, int j) {
  double z = QX_UNDEF_REAL;
  if (!topo.getValue(i, j, z)) return QX_UNDEF_REAL;
  return z;
}

}  // namespace

// ---------------------------------------------------------------- colours

ColorRGB InterfaceCanvas::getErodibilityColor(double x) const {
  // Without a domain the answer is a neutral grey, here and in getTopographyColor; otherwise the
  // shared ramp decides.
  if (domain() == nullptr) return ColorRGB(0.5, 0.5, 0.5);
  return ondal::erodibilityRamp(x);
}

ColorRGB InterfaceCanvas::getTopographyColor(double v, double minimum, double maximum) const {
  if (domain() == nullptr) return ColorRGB(0.5, 0.5, 0.5);
  return ondal::topographyRamp(v, minimum, maximum);
}

// For a status that wellStatusColor does not accept, the current GL colour stays as it was, and
// what follows is drawn in it. Call it before glBegin or a text, as the callers here do.
void InterfaceCanvas::setWellColor(const Well& well, bool label) const {
  ColorRGB c;
  if (ondal::wellStatusColor(well, label, c)) {
    color(c);
  } else {
    reportCanvasError("Wrong well status");
  }
}

// ---------------------------------------------------------------- recording

void InterfaceCanvas::recordList(unsigned& list, const std::function<void()>& body) {
  deleteList(list);
  // On this return nothing is recorded, the body never runs and _listRecorded is not called.
  if (!makeCurrent()) return;
  list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  // The failure is kept as text and handled after the try block, because the list must be closed
  // by glEndList before it can be deleted.
  std::string failure;
  try {
    body();
  } catch (const std::string& text) {
    failure = text;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  glEndList();
  if (!failure.empty()) {
    // A check that failed while recording: the list is closed and dropped, the rebuild
    // goes on with the next one.
    glDeleteLists(list, 1);
    list = 0;
    reportCanvasError(failure);
  }
  // Called after a failed recording too, then with 0, since the list was reset above.
  if (_listRecorded) _listRecorded(list);
}

void InterfaceCanvas::rebuild2DLists() {
  const Domain* d = domain();
  // The exact channel outline is left out under a Z cut, like the discretized channel, whose
  // builders make the same test themselves.
  const bool realChannel =
      d != nullptr && !_zCut && _display.showRealChannel && channel() != nullptr;
  // Only the lists of the view on show are rebuilt; those of the other views are not touched here.
  if (_view == VIEW_X_SECTION || _view == VIEW_Y_SECTION) {
    const bool x = _view == VIEW_X_SECTION;
    if (x) {
      buildXSectionList();
      buildXSectionDiscretizedChannelList();
    } else {
      buildYSectionList();
      buildYSectionDiscretizedChannelList();
    }
    if (realChannel) {
      recordList(x ? _listXSectionChannel : _listYSectionChannel, [this, x] {
        // The blue is recorded into the list itself, because drawChannelSection sets no colour of
        // its own.
        glColor3f(0, 0, 1);
        Channel* ghost = _network->getGhost();
        if (x) {
          drawChannelXSection(*channel(), false);
          if (ghost != nullptr) drawChannelXSection(*ghost, true);
        } else {
          drawChannelYSection(*channel(), false);
          if (ghost != nullptr) drawChannelYSection(*ghost, true);
        }
      });
    }
  } else if (_view == VIEW_AERIAL && !_view3D) {
    buildBlockMapList();
    buildErodibilityMapList();
    buildTopographyMapList();
    buildDiscretizedChannelList();
    if (realChannel) {
      recordList(_listAerialChannel, [this] {
        glColor3f(0, 0, 1);
        drawChannelPlan(*channel(), false);
        if (Channel* ghost = _network->getGhost()) drawChannelPlan(*ghost, true);
      });
    }
  } else {
    // For the 3D view or another kind of view, this leaves before the cursors and the well labels,
    // which exist only in the three flat views.
    return;
  }
  if (_display.showSectionCursors && d != nullptr) recordList(_listCursors, [this] { cursors(); });
  buildWellLabelsList();
}

// ---------------------------------------------------------------- aerial maps

void InterfaceCanvas::cellMap(int mode, std::vector<std::uint8_t>& texels,
                              std::vector<long>& wellCells) const {
  const Domain* d = domain();
  ondal::CellColoring coloring;
  coloring.coding = _colorCoding;
  // Mode 5 colours by erodibility and mode 6 by topography; with another value, such as the 0 of
  // the block map, both flags stay off and _colorCoding applies. The flags must agree with the
  // modes passed by the three build functions below.
  coloring.erodibility = mode == 5;
  coloring.topography = mode == 6;
  // The same range as the legend uses outside the 3D view, so the bar and the map agree. Change
  // both together.
  coloring.topographyMin = d->getMinRelativeWaterSurface();
  coloring.topographyMax = d->getMaxRelativeTopography();
  coloring.zCut = _zCut ? &_zCutTopo : nullptr;
  coloring.zSlice = _showZSlice;
  coloring.zSliceElevation = _zSlice;
  coloring.upperLimit = _display.showUpperLimit && hasUpperLimit(_network);
  const long nx = d->getNx();
  const long ny = d->getNy();
  // Four bytes per cell, row after row with i running fastest. The rectangle fallback in
  // recordCellMap walks the buffer in this same order.
  texels.resize(static_cast<std::size_t>(4 * nx * ny));
  wellCells.clear();
  std::uint8_t* texel = texels.data();
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i, texel += 4) {
      const DepositionSet& column = d->at(i, j);
      ondal::putTexel(ondal::aerialCellColor(column, i, j, *_colorMap, coloring), texel);
      // A well cell is packed into one number: with nx = 100, cell (7, 3) gives 307, and
      // recordCellMap unpacks it as 307 % 100 = 7 and 307 / 100 = 3.
      if (column.getWell() != nullptr) wellCells.push_back(i + j * nx);
    }
  }
}

void InterfaceCanvas::recordCellMap(unsigned& list, ondal::MapTextures& textures, int mode) {
  const Domain* d = domain();
  const int nx = d->getNx();
  const int ny = d->getNy();
  const double dx = d->getDx();
  const double dy = d->getDy();
  // A canvas that cannot draw records nothing, as recordList does, and computes nothing.
  if (!makeCurrent()) {
    deleteList(list);
    return;
  }
  // Comes after makeCurrent, since GL textures can be released only with their context current,
  // and before the new ones are made.
  textures.release();
  std::vector<std::uint8_t> texels;
  std::vector<long> wellCells;
  // The colours are computed outside recordList, so its error handling does not cover them. The
  // failure is carried as text and thrown again inside the list's body.
  std::string failure;
  try {
    cellMap(mode, texels, wellCells);
  } catch (const std::string& text) {
    failure = text;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // The colours are uploaded once, outside the list: a texture image given while a list
  // is compiled would be kept in the list and sent again at every replay.
  bool textured = false;
  if (failure.empty()) {
    const int largest = ondal::maxTextureSize();
    // A positive _mapTextureLimit can only lower the largest texture side the GL offers, never
    // raise it; zero or less means no extra limit.
    const int side = _mapTextureLimit > 0 ? std::min(_mapTextureLimit, largest) : largest;
    textured = textures.make(texels, nx, ny, side,
                             _mapTexturePowerOfTwo || !ondal::nonPowerOfTwoTextures());
  }
  recordList(list, [&] {
    // Thrown as a std::string, which recordList catches: it closes and drops the list and reports
    // the text, so a failed colouring ends like any other failed recording.
    if (!failure.empty()) throw failure;
    if (textured) {
      textures.draw(dx, dy);
    } else {
      // A GL that refused the textures (out of memory) gets a rectangle per cell.
      const std::uint8_t* texel = texels.data();
      for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i, texel += 4) {
          glColor3ub(texel[0], texel[1], texel[2]);
          // A cell is centred on its node: with dx = 50, cell 0 covers -25 to 25 and cell 1 covers
          // 25 to 75. The channel cells and the sections follow the same convention.
          rect(i * dx - dx / 2, j * dy - dy / 2, i * dx + dx / 2, j * dy + dy / 2);
        }
      }
    }
    // The red crosses over the well cells come after the map, so that they lie on top of it.
    glColor3f(1, 0, 0);
    glLineWidth(1);
    glBegin(GL_LINES);
    for (long cell : wellCells) {
      const double x0 = static_cast<double>(cell % nx) * dx - dx / 2;
      const double y0 = static_cast<double>(cell / nx) * dy - dy / 2;
      line(x0, y0, x0 + dx, y0 + dy);
      line(x0, y0 + dy, x0 + dx, y0);
    }
    glEnd();
  });
}

void InterfaceCanvas::buildBlockMapList() {
  // The domain test is needed here because recordCellMap and cellMap use the domain without
  // checking it. The two map builders below keep the same rule.
  if (_view != VIEW_AERIAL || _view3D || !_blockCoding || domain() == nullptr) return;
  recordCellMap(_listBlockMap, _blockMapTextures, 0);
}

void InterfaceCanvas::buildErodibilityMapList() {
  if (_view != VIEW_AERIAL || _view3D || !_erodibilityCoding || domain() == nullptr) return;
  recordCellMap(_listErodibilityMap, _erodibilityMapTextures, 5);
}

void InterfaceCanvas::buildTopographyMapList() {
  if (_view != VIEW_AERIAL || _view3D || !_topographyCoding || domain() == nullptr) return;
  recordCellMap(_listTopographyMap, _topographyMapTextures, 6);
}

void InterfaceCanvas::buildDiscretizedChannelList() {
  // Also left out under a Z cut or a Z slice, where the map no longer shows the block's top
  // surface.
  if (_view != VIEW_AERIAL || _view3D || !_display.showDiscretizedChannel || _zCut || _showZSlice ||
      domain() == nullptr || channel() == nullptr)
    return;
  recordList(_listAerialDiscChannel, [this] {
    const Domain* d = domain();
    const double dx = d->getDx();
    const double dy = d->getDy();
    glColor3f(0, 0, 1);
    glLineWidth(1);
    for (int j = 0; j < d->getNy(); ++j) {
      for (int i = 0; i < d->getNx(); ++i) {
        // Each wet cell is filled whole, so the channel appears with the grid's steps; the ghost
        // is added below as plain bank lines.
        if (d->at(i, j).getWaterDepth() > 0)
          rect(i * dx - dx / 2, j * dy - dy / 2, i * dx + dx / 2, j * dy + dy / 2);
      }
    }
    if (Channel* ghost = _network->getGhost()) drawChannelPlan(*ghost, true);
  });
}

void InterfaceCanvas::drawChannelPlan(const Channel& ch, bool second) {
  std::vector<double> vertices;
  ch.getBankPoints(vertices);
  // Each channel point gives four numbers: x and y on one bank, then x and y on the other. The
  // loops test k + 1 < n, so an empty or single-point channel draws nothing and the unsigned count
  // never wraps below zero.
  const std::size_t n = vertices.size() / 4;
  glLineWidth(1);
  // The second channel is drawn only as its two bank lines, with no fill and no points, so that it
  // does not cover the first.
  if (second) {
    glBegin(GL_LINES);
    for (std::size_t k = 0; k + 1 < n; ++k) {
      line(vertices[4 * k], vertices[4 * k + 1], vertices[4 * k + 4], vertices[4 * k + 5]);
      line(vertices[4 * k + 2], vertices[4 * k + 3], vertices[4 * k + 6], vertices[4 * k + 7]);
    }
    glEnd();
    return;
  }
  std::vector<double> veloc;
  ch.getVelocityPerturbations(veloc);
  // One perturbation per channel point is expected, hence the factor 4. The check stands before
  // glBegin, so a failure reaches recordList with no primitive left open.
  QX_CHECK(4 * veloc.size() == vertices.size());
  glBegin(GL_QUAD_STRIP);
  // Each turn emits both ends of its reach, so inner points are sent twice. The quads between the
  // repeated pairs have no area and do not show.
  for (std::size_t k = 0; k + 1 < n; ++k) {
    glVertex2d(vertices[4 * k], vertices[4 * k + 1]);
    glVertex2d(vertices[4 * k + 2], vertices[4 * k + 3]);
    glVertex2d(vertices[4 * k + 4], vertices[4 * k + 5]);
    glVertex2d(vertices[4 * k + 6], vertices[4 * k + 7]);
  }
  glEnd();
  if (!_display.showChannelPoints) return;
  // Vectors are drawn ten times longer for a turbidite or lobe system than otherwise.
  const double f = turbiditeOrLobe(_network) ? 1e-4 : 1e-5;
  for (const ChannelPoint* p = ch.getFirst(); p != nullptr; p = p->getNext()) {
    const int kind = p->getWellKind();
    if (kind == 1) {
      glColor3f(0, 1, 1);
    } else if (kind == 2) {
      glColor3f(1, 0, 0);
    } else {
      glColor3f(0.5f, 0.5f, 0.5f);
    }
    glBegin(GL_LINE_LOOP);
    // A ring of about twenty sides with a radius of 5 model units, not pixels, so it grows when
    // the view zooms in. GL_LINE_LOOP closes it.
    for (double a = 6.2831853; a > 0; a -= 0.314159265)
      glVertex2d(p->getX() + 5 * std::cos(a), p->getY() + 5 * std::sin(a));
    glEnd();
    if (const Well* well = p->getWell()) {
      setWellColor(*well, false);
      glBegin(GL_LINES);
      line(well->getPosition().get_abscissa(), well->getPosition().get_ordinate(), p->getX(),
           p->getY());
      glEnd();
    }
    // The well score scales the vector only for points of kind 1 or 2; the others keep their plain
    // length.
    const double w = (kind == 1 || kind == 2) ? p->getWellScore() : 1.0;
    // With f = 1e-5 the factor is 315.576, so a perturbation of 0.01 and a weight of 1 give a line
    // about 3.16 model units long, and with f = 1e-4 about 31.6. A negative perturbation points
    // against the normal.
    const double m = f * 3.15576e7 * p->getVelocityPerturbation() * w;
    glBegin(GL_LINES);
    line(p->getX(), p->getY(), p->getX() + p->getNormal().get_abscissa() * m,
         p->getY() + p->getNormal().get_ordinate() * m);
    glEnd();
  }
}

void InterfaceCanvas::cursors() {
  const Domain* d = domain();
  const double dx = d->getDx();
  const double dy = d->getDy();
  glColor3f(1, 0, 0);
  glLineWidth(1);
  glBegin(GL_LINES);
  // Section numbers start at 1 and cells are centred on their nodes, so section 1 lies at 0 and,
  // with dx = 50, section 3 lies at 100, the middle of its column.
  const double xs = (_xSectionNumber - 1) * dx;
  const double ys = (_ySectionNumber - 1) * dy;
  if (_view == VIEW_AERIAL) {
    line(xs, _yMin._value, xs, _yMax._value);
    line(_xMin._value, ys, _xMax._value, ys);
  } else if (_view == VIEW_X_SECTION) {
    // The horizontal axis of an X section is y, so the cursor shown there is the position of the Y
    // section, and the reverse below.
    line(ys, _zMin._value, ys, _zMax._value);
  } else if (_view == VIEW_Y_SECTION) {
    line(xs, _zMin._value, xs, _zMax._value);
  }
  glEnd();
}

// ---------------------------------------------------------------- sections

void InterfaceCanvas::buildXSectionList() {
  if (_view == VIEW_X_SECTION && domain() != nullptr)
    recordList(_listXSection, [this] { sectionList(true); });
}

void InterfaceCanvas::buildYSectionList() {
  if (_view == VIEW_Y_SECTION && domain() != nullptr)
    recordList(_listYSection, [this] { sectionList(false); });
}

void InterfaceCanvas::buildXSectionDiscretizedChannelList() {
  if (_view == VIEW_X_SECTION && domain() != nullptr && _display.showDiscretizedChannel && !_zCut &&
      channel() != nullptr)
    recordList(_listXSectionDiscChannel, [this] { sectionDiscretizedChannel(true); });
}

void InterfaceCanvas::buildYSectionDiscretizedChannelList() {
  if (_view == VIEW_Y_SECTION && domain() != nullptr && _display.showDiscretizedChannel && !_zCut &&
      channel() != nullptr)
    recordList(_listYSectionDiscChannel, [this] { sectionDiscretizedChannel(false); });
}

void InterfaceCanvas::sectionList(bool xSection) {
  const Domain* d = domain();
  const int count = xSection ? d->getNy() : d->getNx();
  const double cell = xSection ? d->getDy() : d->getDx();
  // An X section holds i fixed and runs along j; a Y section holds j fixed and runs along i. The
  // section number starts at 1 and the index at 0. All the code below works on k, the cell along
  // the section.
  const int fixed = xSection ? _xSectionNumber - 1 : _ySectionNumber - 1;
  auto columnAt = [&](int k) -> const DepositionSet& {
    return xSection ? d->at(fixed, k) : d->at(k, fixed);
  };
  auto zCutOf = [&](int k) {
    return xSection ? zCutAt(_zCutTopo, fixed, k) : zCutAt(_zCutTopo, k, fixed);
  };
  glLineWidth(1);
  // Wells are collected first and drawn once all columns are done, so that no neighbouring column
  // is painted over a well's frame.
  std::vector<std::pair<const Well*, double>> wells;
  for (int k = 0; k < count; ++k) {
    const DepositionSet& column = columnAt(k);
    const double left = k * cell - cell / 2;
    drawSectionColumn(column, left, left + cell, *_colorMap, _zCut ? zCutOf(k) : QX_UNDEF_REAL,
                      _colorCoding);
    if (column.getWell() != nullptr) wells.emplace_back(column.getWell(), left);
  }
  for (const auto& [well, left] : wells) {
    // The well's own column takes only the left half of the cell, leaving the block's deposits
    // visible in the right half. The three red verticals below frame the two halves.
    drawWellColumn(*well, left, left + cell / 2, *_colorMap, _display.showWellFacies,
                   QX_UNDEF_REAL);
    glBegin(GL_LINES);
    glColor3f(1, 0, 0);
    for (double x : {left, left + cell / 2, left + cell})
      line(x, well->getBottom(), x, well->getTop());
    glColor3f(1, 1, 1);
    line(left, well->getActiveLevel(), left + cell, well->getActiveLevel());
    glEnd();
  }
  // The ends of the outer cells, not their centres: 10 cells of 50 run from -25 to 475.
  const double first = -cell / 2;
  const double last = (count - 1) * cell + cell / 2;
  glBegin(GL_LINES);
  if (_display.showEquilibriumProfile) {
    glColor3f(0, 0, 1);
    line(first, _network->getBaseLevel(), last, _network->getBaseLevel());
  }
  if (_display.showUpperLimit && hasUpperLimit(_network)) {
    glColor3f(0, 0, 0);
    for (int k = 0; k < count; ++k) {
      const double u = columnAt(k).getUpperLimit();
      // QX_UNDEF_REAL marks a column without a limit. Such columns are skipped, which leaves a gap
      // in the line.
      if (u < QX_UNDEF_REAL) line(k * cell - cell / 2, u, k * cell + cell / 2, u);
    }
  }
  if (_zCut) {
    glColor3f(0.5f, 0, 1);
    // The cut surface is drawn with its own step and node count, not with those of the block.
    const double step = xSection ? _zCutTopo.getDy() : _zCutTopo.getDx();
    const int nodes = xSection ? _zCutTopo.getNy() : _zCutTopo.getNx();
    for (int k = 0; k < nodes; ++k) {
      const double z = zCutOf(k);
      if (z < QX_UNDEF_REAL) line(k * step - step / 2, z, k * step + step / 2, z);
    }
  }
  const Topo* flattening = d->getFlatteningSurface();
  // The single level reference line makes sense only while no flattening surface holds values; the
  // black line below follows the flattening column by column in either case.
  if (flattening == nullptr || !flattening->hasValues()) {
    glColor3f(1, 0, 0);
    line(first, -d->getReferenceElevation(), last, -d->getReferenceElevation());
  }
  glColor3f(0, 0, 0);
  for (int k = 0; k < count; ++k) {
    const double z = -columnAt(k).getFlattening();
    line(k * cell - cell / 2, z, k * cell + cell / 2, z);
  }
  glEnd();
  // White dots mark the cell centres on that black line. They come last so that the line does not
  // cover them, and in a pair of their own because GL_POINTS cannot share a GL_LINES block.
  glColor3f(1, 1, 1);
  glBegin(GL_POINTS);
  for (int k = 0; k < count; ++k) glVertex2d(k * cell, -columnAt(k).getFlattening());
  glEnd();
}

void InterfaceCanvas::sectionDiscretizedChannel(bool xSection) {
  const Domain* d = domain();
  const int count = xSection ? d->getNy() : d->getNx();
  const double cell = xSection ? d->getDy() : d->getDx();
  const int fixed = xSection ? _xSectionNumber - 1 : _ySectionNumber - 1;
  glColor3f(0, 0, 1);
  for (int k = 0; k < count; ++k) {
    const DepositionSet& column = xSection ? d->at(fixed, k) : d->at(k, fixed);
    const double w = column.getWaterDepth();
    if (!(w > 0)) continue;
    const double left = k * cell - cell / 2;
    // The water stands on the column's top. In a well's cell it fills only the right half, because
    // sectionList draws the well in the left one.
    rect(column.getWell() != nullptr ? left + cell / 2 : left, column.getTop(), left + cell,
         column.getTop() + w);
  }
  if (Channel* ghost = _network->getGhost()) {
    if (xSection) {
      drawChannelXSection(*ghost, true);
    } else {
      drawChannelYSection(*ghost, true);
    }
  }
}

void InterfaceCanvas::drawChannelXSection(const Channel& ch, bool second) {
  drawChannelSection(ch, second, true);
}

void InterfaceCanvas::drawChannelYSection(const Channel& ch, bool second) {
  drawChannelSection(ch, second, false);
}

void InterfaceCanvas::drawChannelSection(const Channel& ch, bool second, bool xSection) {
  const Domain* d = domain();
  const int count = xSection ? d->getNy() : d->getNx();
  const double cell = xSection ? d->getDy() : d->getDx();
  const int fixed = xSection ? _xSectionNumber - 1 : _ySectionNumber - 1;
  // The section line in the local frame, by its abscissa along the section.
  const double across = fixed * (xSection ? d->getDx() : d->getDy());
  // Turns a distance along the section into a point of the plan, so the code below need not know
  // which way the section runs.
  auto at = [&](double h) { return xSection ? Point2D(across, h) : Point2D(h, across); };
  std::vector<double> s;
  if (second) {
    // The ghost is followed along the whole section, from the outer edge of the first cell to that
    // of the last, whether or not the cells hold water. Without a profile nothing is drawn.
    if (!ch.getBedProfile(at(-cell / 2), at(count * cell - cell / 2), 10 * count + 20, s, 1.0))
      return;
    const std::size_t n = s.size() / 4;
    // Each profile sample holds four numbers: x, y and two elevations. h picks the coordinate that
    // runs along the section, 1 for y in an X section and 0 for x in a Y section.
    const std::size_t h = xSection ? 1 : 0;
    glBegin(GL_LINES);
    for (std::size_t k = 0; k + 1 < n; ++k) {
      line(s[4 * k + h], s[4 * k + 2], s[4 * k + 4 + h], s[4 * k + 6]);
      line(s[4 * k + h], s[4 * k + 3], s[4 * k + 4 + h], s[4 * k + 7]);
    }
    glEnd();
    return;
  }
  auto wet = [&](int k) {
    const DepositionSet& column = xSection ? d->at(fixed, k) : d->at(k, fixed);
    return column.getWaterDepth() != 0;
  };
  // The first channel is drawn run by run, a run being consecutive cells that hold water, so each
  // place where the section meets the channel gets its own profile.
  for (int k = 0; k < count;) {
    if (!wet(k)) {
      ++k;
      continue;
    }
    int end = k;
    while (end + 1 < count && wet(end + 1)) ++end;
    const int c = end - k + 1;
    // The profile is asked for one cell beyond the run on both sides, so that the banks are not
    // cut at the last wet cell. With cells of 10 and cells 4 to 6 wet, the run covers 35 to 65 and
    // the profile goes from 25 to 75.
    const double from = (k - 1) * cell - cell / 2;
    const double to = (end + 1) * cell + cell / 2;
    if (ch.getBedProfile(at(from), at(to), 10 * c + 20, s, 1.0)) {
      const std::size_t n = s.size() / 4;
      const std::size_t h = xSection ? 1 : 0;
      glBegin(GL_QUADS);
      for (std::size_t q = 0; q + 1 < n; ++q) {
        // The corners go around the quad: both elevations of one sample, then those of the next in
        // reverse order. Taking 6 before 7 would make the sides cross.
        glVertex2d(s[4 * q + h], s[4 * q + 2]);
        glVertex2d(s[4 * q + h], s[4 * q + 3]);
        glVertex2d(s[4 * q + 4 + h], s[4 * q + 7]);
        glVertex2d(s[4 * q + 4 + h], s[4 * q + 6]);
      }
      glEnd();
    }
    // Jumps past the run, since its cells are already drawn; this is also what moves the loop on
    // when no profile was found.
    k = end + 1;
  }
}

// ---------------------------------------------------------------- texts

void InterfaceCanvas::buildWellLabelsList() {
  if (_view3D || domain() == nullptr) return;
  recordList(_listWellLabels, [this] {
    // Tested inside the body, so that hiding the labels still records a new, empty list in place
    // of the old texts.
    if (!_display.showWellLabels) return;
    const Domain* d = domain();
    const double dx = d->getDx();
    const double dy = d->getDy();
    if (_view == VIEW_X_SECTION || _view == VIEW_Y_SECTION) {
      const bool xSection = _view == VIEW_X_SECTION;
      const int count = xSection ? d->getNy() : d->getNx();
      const double cell = xSection ? dy : dx;
      const double low = xSection ? _yMin._value : _xMin._value;
      const double high = xSection ? _yMax._value : _xMax._value;
      // A well can cross several columns of the section. The first column carries the label and
      // later ones with the same name are skipped.
      std::set<std::string> drawn;
      for (int k = 0; k < count; ++k) {
        const DepositionSet& column =
            xSection ? d->at(_xSectionNumber - 1, k) : d->at(k, _ySectionNumber - 1);
        const Well* well = column.getWell();
        if (well == nullptr) continue;
        // A well with a parent is labelled by the parent's name, so the parts of one well share a
        // single label, while the colour below still comes from the part in this column.
        const Well* named = well->getParent() != nullptr ? well->getParent() : well;
        if (!drawn.insert(named->getName()).second) continue;
        // From model units to window pixels: with a view from 0 to 1000 in a viewport 500 wide
        // starting at pixel 10, cell 4 of size 50 lies at 200 / 2 + 10 = 110.
        const int x =
            static_cast<int>((k * cell - low) / ((high - low) / _viewportWidth) + _viewportX);
        setWellColor(*well, true);
        drawBitmapText(this, x, _height - 46, 1, "%s", named->getName().c_str());
      }
    } else if (_view == VIEW_AERIAL) {
      const double sx = (_xMax._value - _xMin._value) / _viewportWidth;
      const double sy = (_yMax._value - _yMin._value) / _viewportHeight;
      for (int j = 0; j < d->getNy(); ++j) {
        for (int i = 0; i < d->getNx(); ++i) {
          const Well* well = d->at(i, j).getWell();
          // Wells with a parent get no label on the map; only the parent's own cell carries the
          // name.
          if (well == nullptr || well->getParent() != nullptr) continue;
          const double x = i * dx;
          const double y = j * dy;
          if (!(x > _xMin._value && x < _xMax._value && y > _yMin._value && y < _yMax._value))
            continue;
          // The label sits one and a half cells above the well's centre, clear of the cross drawn
          // over the cell, so its distance in pixels grows with the zoom.
          const double py = (y - _yMin._value) / sy + _viewportY + 1.5 * dy / sy;
          // Keeps the top 33 pixels of the window free of labels; the ruler's distance and the
          // cell information are written there.
          if (!(py < _height - 33)) continue;
          const double px = (x - _xMin._value) / sx + _viewportX;
          setWellColor(*well, true);
          drawBitmapText(this, static_cast<int>(px), static_cast<int>(py), 1, "%s",
                         well->getName().c_str());
        }
      }
    } else {
      reportCanvasError("Well labels cannot be displayed");
    }
  });
}

std::string InterfaceCanvas::overlayText() const {
  if (_view == VIEW_X_SECTION) {
    // The cursor values start at 0 and are shown from 1.
    return wxString::Format("X Section #%d [Y:%d] / Z Scale: %d", _xSection._value + 1,
                            _ySection._value + 1, static_cast<int>(_exaggeration2D._value))
        .ToStdString();
  }
  if (_view == VIEW_Y_SECTION) {
    return wxString::Format("Y Section #%d [X:%d] / Z Scale: %d", _ySection._value + 1,
                            _xSection._value + 1, static_cast<int>(_exaggeration2D._value))
        .ToStdString();
  }
  if (_view3D) {
    return wxString::Format("Z Scale: %d", static_cast<int>(_exaggeration3D._value)).ToStdString();
  }
  if (_showZSlice) return wxString::Format("Z Slice: %g", _zSlice).ToStdString();
  // An empty text tells buildOverlayTextList to write nothing in the corner.
  if (!_display.showSectionCursors) return std::string();
  if (const Domain* d = domain()) {
    const Point2D p = d->getGridParams().cellToWorld(_xSection._value, _ySection._value);
    return wxString::Format("Sections: %d,%d {%d,%d}", _xSectionNumber, _ySectionNumber,
                            static_cast<int>(p.get_abscissa()), static_cast<int>(p.get_ordinate()))
        .ToStdString();
  }
  return wxString::Format("Sections: %d,%d", _xSectionNumber, _ySectionNumber).ToStdString();
}

void InterfaceCanvas::buildOverlayTextList() {
  recordList(_listOverlayText, [this] {
    glColor3f(0, 0, 0);
    const std::string text = overlayText();
    if (_view == VIEW_X_SECTION || _view == VIEW_Y_SECTION) {
      drawBitmapText(this, _width / 2, 5, 1, "%s", text.c_str());
    } else if (!text.empty()) {
      drawBitmapText(this, 10, 5, 0, "%s", text.c_str());
    }
    if (!_view3D && (_view == VIEW_AERIAL || _view == VIEW_X_SECTION || _view == VIEW_Y_SECTION)) {
      drawVerticalScaleBar();
      drawHorizontalScaleBar();
    }
    if (_view == VIEW_AERIAL && hasUpperLimit(_network)) {
      glColor3f(0, 0, 0);
      drawBitmapText(this, _width - 160, 5, 0, "%s",
                     _display.showUpperLimit ? "Upper Limit: Shown" : "Upper Limit: Hidden");
    }
    // The legend is recorded into this same list, so a change of colour coding, block content or
    // window size shows in it only after this list is rebuilt.
    drawLegend();
  });
}

double InterfaceCanvas::scaleBarLength(bool horizontal) const {
  double sx = 0;
  double sy = 0;
  getPixelSize(sx, sy);
  const double pixel = horizontal ? sx : sy;
  const bool section = _view == VIEW_X_SECTION || _view == VIEW_Y_SECTION;
  const bool small = section && !horizontal;
  const bool wide = turbiditeOrLobe(_network);
  // The starting length is reduced before the first test, so it is never returned itself: the
  // longest horizontal bar is 50, or 2000 for a turbidite or lobe system.
  double length = small ? (wide ? 100 : 10) : (wide ? 4000 : 100);
  const double most = small ? 50 : 100;
  // No bar for a view of no extent; a bar of at most a hundred pixels is found in a few
  // dozen steps for any finite pixel size.
  if (!std::isfinite(pixel) || !(pixel > 0)) return 0;
  // Three steps together divide by ten and keep the lengths round: 100 gives 50, 25, 10, 5, 2.5,
  // 1. With 0.3 units per pixel, 50 takes 167 pixels and is too long, while 25 takes 83 and is
  // returned.
  static const double factors[3] = {0.5, 0.5, 0.4};
  for (int k = 0; k < 3000; ++k) {
    length *= factors[k % 3];
    if (length / pixel <= most) return length;
  }
  return 0;
}

void InterfaceCanvas::drawScaleBar(bool horizontal) {
  if (_view3D || _view < VIEW_AERIAL || _view > VIEW_Y_SECTION) return;
  const double length = scaleBarLength(horizontal);
  if (!(length > 0)) return;
  const bool section = _view == VIEW_X_SECTION || _view == VIEW_Y_SECTION;
  int ax = horizontal ? _hScaleX : _vScaleX;
  int ay = horizontal ? _hScaleY : _vScaleY;
  // INT_MAX stands for a position not set, and one unset coordinate is enough to put the bar at
  // its default place for the view.
  if (ax == INT_MAX || ay == INT_MAX) {
    if (section) {
      ax = horizontal ? 10 : _width - 40;
      ay = 20;
    } else {
      ax = horizontal ? _viewportX + 10 : _viewportX + _viewportWidth - 40;
      ay = _viewportY + 40;
    }
  }
  double sx = 0;
  double sy = 0;
  getPixelSize(sx, sy);
  const double h0 = _view == VIEW_X_SECTION ? _yMin._value : _xMin._value;
  const double v0 = _view == VIEW_AERIAL ? _yMin._value : _zMin._value;
  // ax and ay are window pixels, while the drawing is in model units: the viewport's corner is
  // taken off first and the rest scaled by the pixel size.
  const double x0 = h0 + (ax - _viewportX) * sx;
  const double y0 = v0 + (ay - _viewportY) * sy;
  glPushAttrib(GL_VIEWPORT_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
  if (section) glViewport(0, 0, _width, _height);
  glLineWidth(1);
  // The bar's thickness is 5 pixels, measured across it, so it needs the pixel size of the other
  // axis. The two differ in a section with a vertical exaggeration.
  const double e = 5 * (horizontal ? sy : sx);
  // Along the bar a, across it b, in model units.
  auto box = [&](double a0, double b0, double a1, double b1) {
    if (horizontal) {
      rect(x0 + a0, y0 + b0, x0 + a1, y0 + b1);
    } else {
      rect(x0 + b0, y0 + a0, x0 + b1, y0 + a1);
    }
  };
  auto stroke = [&](double a0, double b0, double a1, double b1) {
    if (horizontal) {
      line(x0 + a0, y0 + b0, x0 + a1, y0 + b1);
    } else {
      line(x0 + b0, y0 + a0, x0 + b1, y0 + a1);
    }
  };
  // Five equal parts, black first and last: a bar of 100 is black from 0 to 20, white to 40, and
  // so on. The white strip added below keeps the bar readable over dark colours.
  for (int k = 0; k < 5; ++k) {
    if (k % 2 == 0) {
      glColor3f(0, 0, 0);
    } else {
      glColor3f(1, 1, 1);
    }
    box(k * length / 5, 0, (k + 1) * length / 5, e);
  }
  glColor3f(1, 1, 1);
  box(0, e, length, 2 * e);
  glColor3f(0, 0, 0);
  glBegin(GL_LINES);
  stroke(0, 0, 0, 2.5 * e);
  stroke(length, 0, length, 2.5 * e);
  for (double b : {0.0, e, 2 * e}) stroke(0, b, length, b);
  glEnd();
  drawBitmapText(this, ax, ay - 15, 0, "%s", wxString::Format("%gm", length).ToStdString().c_str());
  // Restores the viewport, line width and colour for whatever is drawn next in the list. The label
  // must come before this, as it was placed under the bar's own settings.
  glPopAttrib();
}

void InterfaceCanvas::drawHorizontalScaleBar() {
  drawScaleBar(true);
}

void InterfaceCanvas::drawVerticalScaleBar() {
  drawScaleBar(false);
}

// ---------------------------------------------------------------- measuring tools

void InterfaceCanvas::buildZoomBoxList(int x, int y) {
  // INT_MAX in either coordinate means that no first corner has been set, so there is no box to
  // draw.
  if (_view3D || _lastX == INT_MAX || _lastY == INT_MAX) return;
  recordList(_listZoomBox, [this, x, y] {
    glColor3f(1, 1, 1);
    glLineWidth(1);
    glBegin(GL_LINE_LOOP);
    if (_view >= VIEW_AERIAL && _view <= VIEW_Y_SECTION) {
      double sx = 0;
      double sy = 0;
      getPixelSize(sx, sy);
      const double h0 = _view == VIEW_X_SECTION ? _yMin._value : _xMin._value;
      const double v0 = _view == VIEW_AERIAL ? _yMin._value : _zMin._value;
      // Unlike the scale bar, no viewport offset is taken off: the mouse positions are used as
      // pixels counted from the view's lower corner.
      const double ax = _lastX * sx + h0;
      const double ay = _lastY * sy + v0;
      const double bx = x * sx + h0;
      const double by = y * sy + v0;
      glVertex2d(ax, ay);
      glVertex2d(bx, ay);
      glVertex2d(bx, by);
      glVertex2d(ax, by);
    } else {
      reportCanvasError("Type of view can not be handled");
    }
    glEnd();
  });
}

void InterfaceCanvas::rulerEnds(double& ax, double& ay, double& bx, double& by) const {
  ax = _rulerX;
  ay = _rulerY;
  bx = _mouseViewX;
  by = _mouseViewY;
  // Control keeps the ruler vertical and Shift keeps it horizontal; with both held the two ends
  // coincide and the distance is 0. The line and the distance both use these ends, so they always
  // agree.
  if (_controlDown) bx = ax;
  if (_shiftDown) by = ay;
}

double InterfaceCanvas::rulerDistance() const {
  double ax, ay, bx, by;
  rulerEnds(ax, ay, bx, by);
  // The ends are converted before subtracting, so the distance is in view units and not in pixels,
  // also where the two axes have different scales.
  pixelToView(ax, ay);
  pixelToView(bx, by);
  return std::hypot(bx - ax, by - ay);
}

void InterfaceCanvas::buildRulerList() {
  // Deleted before the tests, so that leaving the ruler mode or losing the first end also removes
  // the old ruler.
  deleteList(_listRuler);
  if (_view3D || !_rulerMode || _rulerX == INT_MAX || _rulerY == INT_MAX) return;
  recordList(_listRuler, [this] {
    double sx = 0;
    double sy = 0;
    double h0 = 0;
    double v0 = 0;
    if (_view >= VIEW_AERIAL && _view <= VIEW_Y_SECTION) {
      getPixelSize(sx, sy);
      h0 = _view == VIEW_X_SECTION ? _yMin._value : _xMin._value;
      v0 = _view == VIEW_AERIAL ? _yMin._value : _zMin._value;
    } else {
      reportCanvasError("Type of view can not be handled");
    }
    double ax, ay, bx, by;
    rulerEnds(ax, ay, bx, by);
    auto vertex = [&](double px, double py) { glVertex2d(px * sx + h0, py * sy + v0); };
    glColor3f(0, 0, 0);
    glLineWidth(1);
    glBegin(GL_LINES);
    // A cross of 5 pixels on either side marks each end. The offsets are added before scaling, so
    // its size on the screen does not change with the zoom.
    for (auto [px, py] : {std::pair{ax, ay}, std::pair{bx, by}}) {
      vertex(px - 5, py);
      vertex(px + 5, py);
      vertex(px, py - 5);
      vertex(px, py + 5);
    }
    vertex(ax, ay);
    vertex(bx, by);
    glEnd();
    // The distance is written into the list as text, so the list must be rebuilt whenever the
    // pointer or a modifier key changes.
    drawBitmapText(this, 10, _height - 23, 0, "Distance: %.2f", rulerDistance());
  });
}

std::string InterfaceCanvas::cellInfoText() const {
  const Domain* d = domain();
  if (d == nullptr) return std::string();
  double a = _mouseViewX;
  double b = _mouseViewY;
  pixelToView(a, b);
  bool found = false;
  Facies facies;
  std::uint32_t age = 0;
  if (_view == VIEW_X_SECTION || _view == VIEW_Y_SECTION) {
    // The cell is found in the grid's local frame: along the section from the view abscissa,
    // across it the section's own column or row.
    const bool xSection = _view == VIEW_X_SECTION;
    // Two frames are needed: the view abscissa a gives the cell, while the elevation must be in
    // world terms, because the column's bounds below are absolute.
    double wa = a;
    double wb = b;
    viewToWorld(wa, wb);
    // Rounding picks the cell whose centre is nearest: 120 with cells of 50 gives 2.4, so cell 2,
    // which covers 75 to 125.
    const int k = static_cast<int>(std::lround(a / (xSection ? d->getDy() : d->getDx())));
    const int i = xSection ? _xSectionNumber - 1 : k;
    const int j = xSection ? k : _ySectionNumber - 1;
    if (i >= 0 && i < d->getNx() && j >= 0 && j < d->getNy()) {
      const DepositionSet& column = d->at(i, j);
      if (wb >= column.getAbsoluteBottom() && wb <= column.getAbsoluteTop()) {
        column.getUnitAt(wb, facies, age);
        found = true;
      }
    }
  } else if (_view == VIEW_AERIAL) {
    const int i = static_cast<int>(std::lround(a / d->getDx()));
    const int j = static_cast<int>(std::lround(b / d->getDy()));
    // The indices are checked before the column is read, and an empty column is passed over
    // because it has no last facies to show.
    if (i >= 0 && i < d->getNx() && j >= 0 && j < d->getNy() && d->at(i, j).size() > 0) {
      facies = d->at(i, j).getLastFacies();
      age = d->at(i, j).getAge();
      found = true;
    }
  }
  switch (_colorCoding) {
    case CODING_GRAIN:
      // A grain class of 0 is shown as unknown even when a unit was found; an age of 0 is treated
      // the same way below.
      return found && facies.getGrainClass() != 0
                 ? wxString::Format("Grain: %d", static_cast<int>(facies.getGrainClass()))
                       .ToStdString()
                 : std::string("Grain: ?");
    case CODING_AGE:
      return found && age != 0 ? wxString::Format("Age: %u", age).ToStdString()
                               : std::string("Age: ?");
    default:
      // The facies by the name the legend gives it.
      return found ? "Facies: " + faciesName(facies.getFamily()) : std::string("Facies: ?");
  }
}

void InterfaceCanvas::drawCellInfo() {
  if (domain() == nullptr) return;
  glColor3f(0, 0, 0);
  // Ended at the window's right edge, as long as a facies name makes it.
  const std::string text = cellInfoText();
  // At 8 pixels a character, a text of 20 characters starts 170 pixels from the right edge,
  // leaving a margin of 10. Texts of up to 11 characters start at the fixed 100, so short values
  // do not shift about as the pointer moves.
  const int x =
      std::min(_width - 100, _width - 10 - 8 * static_cast<int>(bitmapTextKept(text).size()));
  drawBitmapText(this, x, _height - 10, 0, "%s", text.c_str());
}
