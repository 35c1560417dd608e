/*
 * Draws a network's block and channel with OpenGL as an aerial map, an X or Y section or a 3D
 * view. The commands change display state and call rebuildDisplayLists, which fits the viewport,
 * then the projection, and compiles the drawing into display lists; render replays the lists that
 * the flags select. Nothing is compiled until prepareGL has found a context it can make current.
 * Mouse positions go the other way, from window pixels through the viewport to local and then
 * world coordinates, using the same view window the projection uses.
 */
#include "gui/views/InterfaceCanvas.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "CanvasSupport.h"
#include "gui/project/NarrowText.h"
#include "gui/project/SimulatorOwner.h"
#include "gui/project/ZCutParams.h"
#include "gui/views/GlCanvasFormat.h"
#include "gui/views/GraphicWindow.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/foundations/Check.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"

// Shared by all canvases: the last one to compute its vertical range sets the value for the others
// too. This first value lasts until a canvas is constructed, as the constructor ends in a full
// reset.
double InterfaceCanvas::zScaleDivisor = 10000;

namespace {

// The no-value mark of a section elevation outside the grid.
constexpr double kNoValue = 2147483647.0;

// The geometry of the network's block; one cell of 1 m without a block.
GridParams gridOf(const Network* network) {
  const Domain* d = network != nullptr ? network->getDomain() : nullptr;
  return d != nullptr ? d->getGridParams() : GridParams(1, 1, 1, 1, 0, 0);
}

double lowestBottom(const Network* network) {
  const Domain* d = network != nullptr ? network->getDomain() : nullptr;
  return d != nullptr ? d->getMinRelativeBottom() : 0.0;
}

double highestTop(const Network* network) {
  const Domain* d = network != nullptr ? network->getDomain() : nullptr;
  // The top is kept from falling below the bottom, so the bounds given to _zMin and _zMax start in
  // order.
  return d != nullptr ? std::max(d->getMaxRelativeTopography(), d->getMinRelativeBottom()) : 0.0;
}

iParameters* parameters() {
  return ondal::ownerParameters();
}

using ondal::canvas::reportError;

// The largest magnitude a viewport side or offset may take as an int.
bool fitsPixels(double v) {
  // Converting a double outside the int range is undefined, so NaN, infinities and large values
  // are refused first; 1e9 stays well below the int limit of about 2.1e9.
  return std::isfinite(v) && std::fabs(v) < 1e9;
}

}  // namespace

// Each Attribute takes its starting value, step, lower bound, upper bound and period. Cell centres
// lie on multiples of the cell size, so the view window starts and ends half a cell outside them:
// 100 cells of 50 m run from -25 to 99.5 * 50 = 4975. INT_MAX marks a pixel position that has not
// been taken yet.
InterfaceCanvas::InterfaceCanvas(Network* network, FaciesColorMap* colorMap, GraphicWindow* parent,
                                 const wxSize& size, const wxString& number)
    : wxGLCanvas(parent, ondal::canvasAttributes(), wxID_ANY, wxDefaultPosition, size, 0,
                 "GraphicWindow"),
      _colorMap(colorMap),
      _network(network),
      _number(number),
      _xMin(-gridOf(network).getDx() / 2, gridOf(network).getDx(), -gridOf(network).getDx() / 2,
            (gridOf(network).getNx() - 0.5) * gridOf(network).getDx(), 0),
      _xMax((gridOf(network).getNx() - 0.5) * gridOf(network).getDx(), gridOf(network).getDx(),
            -gridOf(network).getDx() / 2, (gridOf(network).getNx() - 0.5) * gridOf(network).getDx(),
            0),
      _yMin(-gridOf(network).getDy() / 2, gridOf(network).getDy(), -gridOf(network).getDy() / 2,
            (gridOf(network).getNy() - 0.5) * gridOf(network).getDy(), 0),
      _yMax((gridOf(network).getNy() - 0.5) * gridOf(network).getDy(), gridOf(network).getDy(),
            -gridOf(network).getDy() / 2, (gridOf(network).getNy() - 0.5) * gridOf(network).getDy(),
            0),
      _zMin(lowestBottom(network), 0.1, lowestBottom(network), highestTop(network), 0),
      _zMax(highestTop(network), 0.1, lowestBottom(network), highestTop(network), 0),
      _hScaleX(INT_MAX),
      _hScaleY(INT_MAX),
      _vScaleX(INT_MAX),
      _vScaleY(INT_MAX),
      _exaggeration2D(20, 1, 1, 10000, 0),
      _xSection(0, 1, 0, gridOf(network).getNx() - 1, 0),
      _ySection(0, 1, 0, gridOf(network).getNy() - 1, 0),
      _rulerX(INT_MAX),
      _rulerY(INT_MAX),
      _exaggeration3D(10, 1, 1, 1000, 0),
      _boxIMin(0, 1, 0, gridOf(network).getNx() - 1, 0),
      _boxIMax(gridOf(network).getNx() - 1, 1, 0, gridOf(network).getNx() - 1, 0),
      _boxJMin(0, 1, 0, gridOf(network).getNy() - 1, 0),
      _boxJMax(gridOf(network).getNy() - 1, 1, 0, gridOf(network).getNy() - 1, 0),
      _distance(4, 0.1, 0.1, 20, 0),
      _tilt(0, 5, 0, 360, 360),
      _azimuth(0, 5, 0, 360, 360),
      _shiftX(0, 0.1, -2, 2, 0),
      _shiftY(0, 0.1, -2, 2, 0),
      _lastX(INT_MAX),
      _lastY(INT_MAX) {
  initialize();
}

InterfaceCanvas::~InterfaceCanvas() {
  if (_zSliceDialog != nullptr) _zSliceDialog->Destroy();
  _zSliceDialog = nullptr;
  // The display lists belong to this context, which shares them with no other, so they go with it
  // and need no deleteList calls.
  delete _context;
  _context = nullptr;
}

void InterfaceCanvas::initialize() {
  _zSliceDialog =
      new SliderInputDialog<double, InterfaceCanvas>(&_zSlice, "Z Slice Position (m)", this);
  // The dialog edits _zSlice through its address, so a rebuild without arguments is enough to show
  // the new slice.
  _zSliceDialog->setCallback(&InterfaceCanvas::rebuildDisplayLists);
  _zSliceDialog->_close_callback = &InterfaceCanvas::onZSliceClosed;

  if (domain() != nullptr) {
    const GridParams grid = gridOf(_network);
    // Start on the middle section. The number counts from 1 and the attribute holds the index from
    // 0: with 100 cells the number is 50 and the index 49. Code that moves a section must keep the
    // two one apart.
    _xSectionNumber = grid.getNx() / 2;
    _xSection._value = grid.getNx() / 2 - 1;
    _xSection.normalise();
    _ySectionNumber = grid.getNy() / 2;
    _ySection._value = grid.getNy() / 2 - 1;
    _ySection.normalise();
  }

  delete _context;
  wxGLContextAttrs attributes;
  // Display lists, the matrix stacks and fixed lighting are absent from a core profile, so the
  // compatibility profile is required.
  attributes.PlatformDefaults().CompatibilityProfile().EndList();
  _context = new wxGLContext(this, nullptr, &attributes);

  // While this is false rebuildDisplayLists returns at once, so the reset at the end of this
  // method only sets values. The first compilation waits for prepareGL.
  _listsBuilt = false;
  GetClientSize(&_width, &_height);
  _viewportWidth = _width;
  _viewportHeight = _height;

  Bind(wxEVT_PAINT, &InterfaceCanvas::onPaint, this);
  // The empty handler keeps the toolkit from clearing the background before each paint, which
  // would flicker under the OpenGL picture.
  Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
  Bind(wxEVT_SIZE, &InterfaceCanvas::onSize, this);
  for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
                           wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MOTION}) {
    Bind(type, &InterfaceCanvas::onMouse, this);
  }
  Bind(wxEVT_KEY_DOWN, &InterfaceCanvas::onKeyDown, this);
  Bind(wxEVT_CHAR, &InterfaceCanvas::onChar, this);

  resetView(true);
}

Domain* InterfaceCanvas::domain() const {
  return _network != nullptr ? _network->getDomain() : nullptr;
}

Channel* InterfaceCanvas::channel() const {
  return _network != nullptr ? _network->getChannel() : nullptr;
}

bool InterfaceCanvas::makeCurrent() {
  // SetCurrent may only be called on a window shown on screen, so visibility is tested before it.
  // On false the callers here skip their OpenGL calls, which would otherwise go to another
  // canvas's context or to none.
  return _context != nullptr && IsShownOnScreen() && SetCurrent(*_context);
}

void InterfaceCanvas::deleteList(unsigned& list) {
  // The name is set to 0 in either case, and both this method and callList take 0 as no list, so a
  // repeated call does nothing.
  if (list != 0 && makeCurrent() && glIsList(list)) glDeleteLists(list, 1);
  list = 0;
}

void InterfaceCanvas::callList(unsigned list) const {
  if (list != 0) glCallList(list);
}

// ---- commands

void InterfaceCanvas::setViewType(int type) {
  _rulerX = INT_MAX;
  _rulerY = INT_MAX;
  _leftDrag = _rightDrag = _middleDrag = false;
  switch (type) {
    case VIEW_AERIAL:
      _view3D = false;
      _view = VIEW_AERIAL;
      break;
    case VIEW_X_SECTION:
    case VIEW_Y_SECTION:
      _blockCoding = true;
      _view3D = false;
      _view = static_cast<ViewType>(type);
      break;
    case VIEW_3D:
      _view3D = true;
      // 3D is not a value of _view but the flag _view3D on top of VIEW_AERIAL. render3D and
      // rebuildDisplayLists require that pair, so both members must change together.
      _view = VIEW_AERIAL;
      break;
    default:
      reportError("Unknown type of view");
      break;
  }
  // Changing the view discards zoom, camera and exaggeration, since the full reset puts them back
  // to their defaults. This also happens after an unknown type.
  resetView(true);
}

void InterfaceCanvas::setColorCoding(int code) {
  // An accepted code leaves exactly one of the three map flags set, because render2D draws a map
  // for each flag that is on. The range test relies on the codes from CODING_FACIES to CODING_AGE
  // being consecutive. Erodibility and topography are taken only while _view is VIEW_AERIAL, which
  // includes 3D; a refused code changes nothing but still rebuilds.
  if (code >= CODING_FACIES && code <= CODING_AGE) {
    _colorCoding = static_cast<ColorCoding>(code);
    _blockCoding = true;
    _erodibilityCoding = false;
    _topographyCoding = false;
  } else if ((code == CODING_ERODIBILITY || code == CODING_TOPOGRAPHY) && _view == VIEW_AERIAL) {
    _colorCoding = static_cast<ColorCoding>(code);
    _blockCoding = false;
    _erodibilityCoding = code == CODING_ERODIBILITY;
    _topographyCoding = code == CODING_TOPOGRAPHY;
  }
  rebuildDisplayLists();
}

void InterfaceCanvas::showRealChannel(bool on) {
  _display.showRealChannel = on;
  rebuildDisplayLists();
}

void InterfaceCanvas::showDiscretizedChannel(bool on) {
  _display.showDiscretizedChannel = on;
  rebuildDisplayLists();
}

void InterfaceCanvas::showEquilibriumProfile(bool on) {
  _display.showEquilibriumProfile = on;
  rebuildDisplayLists();
}

void InterfaceCanvas::showCube(bool on) {
  _display.showCube = on;
  rebuildDisplayLists();
}

void InterfaceCanvas::setRulerMode(bool on) {
  _rulerMode = on;
  _leftDrag = _rightDrag = _middleDrag = false;
  if (on) {
    // Entering the mode forgets the last position, so no distance starts from an old point.
    // Leaving it forgets the ruler's point instead and takes the pointer's present place as the
    // last position.
    _lastX = INT_MAX;
    _lastY = INT_MAX;
  } else {
    _rulerX = INT_MAX;
    _rulerY = INT_MAX;
    _lastX = _mouseViewX;
    _lastY = _mouseViewY;
  }
}

void InterfaceCanvas::changeExaggeration(bool up) {
  if (_view3D) {
    _exaggeration3D.step(up ? 1 : -1);
    // The edit copy is taken after the step, from the value the attribute has settled on, so the
    // two stay equal.
    _exaggeration3DEdit = _exaggeration3D._value;
  } else if (_view == VIEW_X_SECTION || _view == VIEW_Y_SECTION) {
    _exaggeration2D.step(up ? 1 : -1);
    _exaggeration2DEdit = _exaggeration2D._value;
  } else {
    // The aerial map has no vertical axis to stretch, so nothing is rebuilt.
    return;
  }
  rebuildDisplayLists();
}

void InterfaceCanvas::toggleZCut() {
  // Switching off comes before the tests for a domain and a file, so an active cut can be removed
  // even when neither is available.
  if (_zCut) {
    _zCut = false;
    rebuildDisplayLists();
    return;
  }
  Domain* d = domain();
  if (d == nullptr) return;
  if (GetParent() == nullptr) ondal::throwCheckFailure("GetParent() != NULL", __FILE__, __LINE__);
  ZCutParams params;
  if (auto* window = dynamic_cast<GraphicWindow*>(GetParent())) window->getZCutParams(&params);
  const wxString name = params._surfaceFile.GetFullName();
  if (params._surfaceFile.GetFullPath().empty()) {
    wxMessageBox(name + "No imported surface file defined for zCut option.", "Warning!",
                 wxOK | wxICON_WARNING, this);
    return;
  }
  // Formats without a geometry of their own (GSLIB, plain lists) are read on the block's.
  Topo surface(d->getGridParams());
  // The cut is prepared in a local surface. _zCutTopo and _zCut change only after both the reading
  // and the migration have succeeded, so a failure leaves the cut off and the stored surface as it
  // was.
  Topo cut;
  if (surface.readGrid(ondal::toNarrow(params._surfaceFile.GetFullPath())) &&
      d->migrateSurface(surface, cut)) {
    // An empty offset field reads as 1e30: no offset.
    const double offset =
        std::isfinite(params._offset) && std::fabs(params._offset) < 1e30 ? params._offset : 0.0;
    cut.addConstant(offset);
    _zCutTopo = cut;
    _zCut = true;
    rebuildDisplayLists();
    return;
  }
  wxMessageBox(name +
                   " is not compatible with current domain.\n(Zcut option doesn't support grid "
                   "rotation and translation",
               "Warning!", wxOK | wxICON_WARNING, this);
}

void InterfaceCanvas::resetView(bool full) {
  deleteList(_listRuler);
  deleteList(_listZoomBox);
  _lastX = _lastY = _rulerX = _rulerY = INT_MAX;
  _leftDrag = _rightDrag = _middleDrag = false;
  if (full) {
    _exaggeration2D._increment = 1;
    _exaggeration2D._lower_boundary = 1;
    _exaggeration2D.normalise();
    _exaggeration2D._upper_boundary = 10000;
    _exaggeration2D.normalise();
    _exaggeration2D._default = 20;
    const iParameters* p = parameters();
    // A provisional scale: computeZRange replaces it below when there is a domain, and returns
    // early without one, leaving this value in force.
    zScaleDivisor = p != nullptr && p->isTurbidite() ? 1000 : 100;
    _exaggeration3D._increment = 1;
    _exaggeration3D._lower_boundary = 1;
    _exaggeration3D.normalise();
    _exaggeration3D._upper_boundary = 1000;
    _exaggeration3D.normalise();
    _exaggeration3D._default = 10;
    // This must come before the loop that copies defaults into values, because it sets the
    // defaults of _zMin and _zMax from the present block and channel.
    computeZRange();
    for (Attribute<double>* a : {&_xMin, &_xMax, &_yMin, &_yMax, &_zMin, &_zMax, &_distance, &_tilt,
                                 &_azimuth, &_shiftX, &_shiftY}) {
      a->_value = a->_default;
    }
    for (Attribute<int>* a : {&_boxIMin, &_boxIMax, &_boxJMin, &_boxJMax}) a->_value = a->_default;
    _targetX = _targetY = _targetZ = 0;
    _exaggeration3D._value = _exaggeration3D._default;
    _exaggeration3DEdit = _exaggeration3D._default;
    _exaggeration2D._value = _exaggeration2D._default;
    _exaggeration2DEdit = _exaggeration2D._default;
  }
  rebuildDisplayLists();
  // rebuildDisplayLists does nothing before the first compilation, but setViewport goes through
  // prepareGL, which starts that compilation once the context can be made current.
  if (_view3D) {
    setViewport();
    setProjection();
  }
}

void InterfaceCanvas::computeZRange() {
  const Domain* d = domain();
  if (d == nullptr) return;
  const iParameters* p = parameters();
  const double depth = p != nullptr ? p->getDefaultReal(ondal::key::CHNL_MAX_DEPTH) : 1.0;
  double low = d->getMinRelativeBottom();
  double high = d->getMaxRelativeTopography();
  if (const Channel* c = channel()) {
    // The channel can rise above the topography or cut below the block, so both ends are widened
    // to hold it. With a block from -20 to 0 and a channel whose lowest elevation is -16 and
    // maximum depth 6, low becomes -22.
    high = std::max(c->getMaxElevation(), high);
    const iSimulator* simulator = ondal::ownerSimulator();
    const MeanderCalculator* meander =
        simulator != nullptr ? simulator->getMeanderCalculator() : nullptr;
    const double maxDepth =
        meander != nullptr ? meander->maxDepthFromMeanDepth(c->getDepth()) : c->getDepth();
    low = std::min(c->getMinElevation() - maxDepth, low);
  }
  // A flat range would make the divisions by the height in setViewport and getPixelSize fail. With
  // low and high both 0 and a depth of 3, the range becomes -3 to 0.
  if (high - low < 1e-6) low = low - depth;
  // The bounds are replaced before the values, since normalise works with the bounds in force and
  // the old ones may not hold the new range.
  for (Attribute<double>* a : {&_zMin, &_zMax}) {
    a->_lower_boundary = low;
    a->normalise();
    a->_upper_boundary = high;
    a->normalise();
  }
  _zMin._value = low;
  _zMin.normalise();
  // The default is read back after normalising, so a later reset restores a value the attribute
  // has already accepted.
  _zMin._default = _zMin._value;
  _zMin.normalise();
  _zMax._value = high;
  _zMax.normalise();
  _zMax._default = _zMax._value;
  _zMax.normalise();
  // Dividing heights by this makes the drawn height of the full range depend on the depth and not
  // on the range. For a range of 30 and a depth of 3 it is 1000, or 10000 for a turbidite; with an
  // exaggeration of 10, the 30 m take 30 * 10 / 1000 = 0.3 scene units.
  zScaleDivisor = (high - low) / depth * (p != nullptr && p->isTurbidite() ? 1000 : 100);
}

// ---- viewport, projection, camera

void InterfaceCanvas::setViewport() {
  prepareGL();
  const double w = _width;
  const double h = _height;
  if (_width <= 0 || _height <= 0) return;  // a minimised window keeps its last viewport
  if (_view3D) {
    // The whole window: the projection keeps the aspect (setProjection), so a wide window
    // shows more of the block beside what a square showed, not a stretched block.
    _viewportX = 0;
    _viewportY = 0;
    _viewportWidth = _width;
    _viewportHeight = _height;
    if (makeCurrent()) glViewport(0, 0, _width, _height);
    return;
  }
  double g = 0;
  // g is the width of the view window over its height, in world units. In sections the height is
  // exaggerated first: 5000 m along and 50 m high at 20 times gives 5000 / 1000 = 5.
  switch (_view) {
    case VIEW_AERIAL:
      g = (_xMax._value - _xMin._value) / (_yMax._value - _yMin._value);
      break;
    case VIEW_X_SECTION:
      g = (_yMax._value - _yMin._value) / ((_zMax._value - _zMin._value) * _exaggeration2D._value);
      break;
    case VIEW_Y_SECTION:
      g = (_xMax._value - _xMin._value) / ((_zMax._value - _zMin._value) * _exaggeration2D._value);
      break;
    default:
      reportError("Type of view can not be handled!");
      break;
  }
  if (g == 0 || !std::isfinite(g)) return;  // no proportion to keep: the last viewport stays
  double x, y, vw, vh;
  // The larger rectangle of proportion g that fits is centred in the window. An 800 by 600 window
  // with g = 2 is too narrow for 1200 pixels, so the width stays 800, the height becomes 400 and y
  // is 100.
  if (w > h * g) {
    x = (w - h * g) * 0.5;
    y = 0;
    vw = std::fabs(h * g);
    vh = h;
  } else {
    x = 0;
    y = (h - w / g) * 0.5;
    vw = w;
    vh = std::fabs(w / g);
  }
  // The four results are tested before one is stored, so a refused fit leaves the last viewport
  // whole and not a mix of old and new.
  if (!fitsPixels(x) || !fitsPixels(y) || !fitsPixels(vw) || !fitsPixels(vh)) return;
  _viewportX = static_cast<int>(x);
  _viewportY = static_cast<int>(y);
  _viewportWidth = static_cast<int>(vw);
  _viewportHeight = static_cast<int>(vh);
  if (!makeCurrent()) return;
  if (_view == VIEW_AERIAL) {
    glViewport(_viewportX, _viewportY, _viewportWidth, _viewportHeight);
  } else {
    // Sections are drawn over the whole window, while the members keep the fitted rectangle.
    // setProjection uses that rectangle to widen the visible range, and the mouse conversions use
    // it for their scale.
    glViewport(0, 0, _width, _height);
  }
}

void InterfaceCanvas::setProjection() {
  if (!makeCurrent()) return;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (_view3D) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    // 45 degrees across the narrower side, as the square of the window's smaller side saw.
    const double aspect = _viewportHeight > 0 && _viewportWidth > 0
                              ? static_cast<double>(_viewportWidth) / _viewportHeight
                              : 1.0;
    const double halfAngle = 22.5 * M_PI / 180.0;
    // gluPerspective takes the vertical angle, so a tall window needs a wider one to keep 45
    // degrees across its width. At an aspect of 0.5 this is 2 * atan(0.414 / 0.5), about 79
    // degrees.
    const double fovy =
        aspect >= 1.0 ? 45.0 : 2.0 * std::atan(std::tan(halfAngle) / aspect) * 180.0 / M_PI;
    gluPerspective(fovy, aspect, 0.1, 20);
  } else {
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    if (_view == VIEW_AERIAL) {
      gluOrtho2D(_xMin._value, _xMax._value, _yMin._value, _yMax._value);
    } else if (_view == VIEW_X_SECTION || _view == VIEW_Y_SECTION) {
      double left = _view == VIEW_X_SECTION ? _yMin._value : _xMin._value;
      double right = _view == VIEW_X_SECTION ? _yMax._value : _xMax._value;
      double bottom = _zMin._value;
      double top = _zMax._value;
      if (_viewportX == 0) {
        // The range grows by the height of the empty band, which keeps the scale of the fitted
        // rectangle. With 50 m on 200 pixels and a band of 150 pixels, e is 37.5, so 125 m fill
        // 500 pixels at the same 0.25 m each. The other branch does this for bands at the sides.
        const double e = _viewportHeight > 0 ? (top - bottom) * _viewportY / _viewportHeight : 0;
        bottom -= e;
        top += e;
      } else {
        const double e = _viewportWidth > 0 ? (right - left) * _viewportX / _viewportWidth : 0;
        left -= e;
        right += e;
      }
      gluOrtho2D(left, right, bottom, top);
    } else {
      reportError("Wrong type of view");
    }
  }
  // The renderers call glLoadIdentity without choosing a matrix, so the modelview matrix has to be
  // the current one on leaving.
  glMatrixMode(GL_MODELVIEW);
}

void InterfaceCanvas::setLightsAndCamera() {
  // Applied ahead of the camera and rotations, the shift moves the picture across the screen,
  // whatever way the block is turned.
  glTranslated(_shiftX._value, _shiftY._value, 0);
  const GLfloat diffuse[] = {1, 1, 1, 1};
  const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 1};
  const GLfloat position[] = {static_cast<GLfloat>(3 * _distance._value), 0,
                              static_cast<GLfloat>(3 * _distance._value), 1};
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glEnable(GL_LIGHT0);
  // OpenGL transforms a light's position by the modelview matrix of this moment, which holds only
  // the shift. The light therefore stays with the viewer when tilt or azimuth turns the block; set
  // after the rotations it would turn with it.
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT, GL_DIFFUSE);
  const GLfloat dim[] = {0.1f, 0.1f, 0.1f, 0.1f};
  glMaterialfv(GL_FRONT, GL_AMBIENT, dim);
  glMaterialfv(GL_BACK, GL_AMBIENT, dim);
  glMaterialfv(GL_FRONT, GL_SPECULAR, dim);
  double c = 0;
  if (const Domain* d = domain()) {
    const Channel* ch = channel();
    // The height to look at is the mean of the channel's two ends, or the middle of the block when
    // there is no channel with both ends. Ends at 10 and -2 give 4.
    if (ch != nullptr && ch->getFirst() != nullptr && ch->getLast() != nullptr) {
      c = (ch->getFirst()->getZ() + ch->getLast()->getZ()) / 2;
    } else {
      c = (d->getMinRelativeBottom() + d->getMaxRelativeTopography()) / 2;
    }
  }
  // From metres to scene units: 4 m with no target offset, an exaggeration of 10 and a divisor of
  // 1000 gives 0.04.
  c = (c + _targetZ) * _exaggeration3D._value / zScaleDivisor;
  gluLookAt(0, 0, _distance._value, 0, c, 0, 0, 1, 0);
  // The transform written last acts first: the block is moved so that height c lies at the origin,
  // then turned by the azimuth about its vertical axis, then tilted. Swapping the two rotations
  // would tilt it about an axis that turns with the block.
  glRotated(_tilt._value, 1, 0, 0);
  glRotated(_azimuth._value, 0, 0, 1);
  glTranslated(_targetX, _targetY, -c);
}

void InterfaceCanvas::prepareGL() {
  if (!makeCurrent()) return;
  glClearColor(0.9f, 0.9f, 0.9f, 1);
  glShadeModel(GL_FLAT);
  if (!_listsBuilt) {
    glDisable(GL_CULL_FACE);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    // Set before the call, since rebuildDisplayLists returns while the flag is false. It also
    // comes back here through setViewport, and the flag is what ends that recursion.
    _listsBuilt = true;
    rebuildDisplayLists();
  }
}

void InterfaceCanvas::render3D() {
  if (!_view3D || _view != VIEW_AERIAL) {
    reportError("Wrong type of view");
    return;
  }
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  setLightsAndCamera();
  glEnable(GL_LIGHTING);
  // The point bar cubes replace the surface and sides of the block; the two are not drawn
  // together.
  if (domain() != nullptr && _pointBarCubes) callList(_listPointBarCubes);
  if (domain() != nullptr && !_pointBarCubes) {
    callList(_listSurface);
    callList(_listBlockSides);
  }
  if (_display.showSectionCursors) callList(_listSectionPlanes);
  if (_display.showExtrapolatedDomain) callList(_listExtrapolatedDomain);
  if (_display.showCube) callList(_listDomainCube);
  if (!_zCut && channel() != nullptr) {
    if (_display.showDiscretizedChannel) callList(_listWaterCubes);
    if (_display.showRealChannel) callList(_listChannel3D);
  }
  // Lighting goes off before the text, whose plain glColor would otherwise be shaded as a
  // material.
  glDisable(GL_LIGHTING);
  callList(_listOverlayText);
  drawBanner();
}

void InterfaceCanvas::render2D() {
  if (_view3D) {
    reportError("Wrong type of view");
    return;
  }
  glClearColor(0.9f, 0.9f, 0.9f, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glLoadIdentity();
  const bool hasDomain = domain() != nullptr;
  const bool hasChannel = channel() != nullptr;
  // setProjection has switched the depth test off, so the order of calls decides what is visible:
  // later lists cover earlier ones. Maps or sections come first, then the channel, then cursors,
  // labels and text.
  switch (_view) {
    case VIEW_AERIAL:
      if (hasDomain && _blockCoding) callList(_listBlockMap);
      if (hasDomain && _erodibilityCoding) callList(_listErodibilityMap);
      if (hasDomain && _topographyCoding) callList(_listTopographyMap);
      // The discretized channel is hidden by a Z cut and also by a Z slice; the real channel below
      // is hidden only by the cut.
      if (hasChannel && _display.showDiscretizedChannel && !_zCut && !_showZSlice)
        callList(_listAerialDiscChannel);
      if (hasChannel && _display.showRealChannel && !_zCut) callList(_listAerialChannel);
      if (_rulerMode) callList(_listRuler);
      break;
    case VIEW_X_SECTION:
    case VIEW_Y_SECTION: {
      const bool x = _view == VIEW_X_SECTION;
      if (hasDomain) callList(x ? _listXSection : _listYSection);
      if (hasChannel && _display.showDiscretizedChannel && !_zCut)
        callList(x ? _listXSectionDiscChannel : _listYSectionDiscChannel);
      if (hasChannel && _display.showRealChannel && !_zCut)
        callList(x ? _listXSectionChannel : _listYSectionChannel);
      if (_rulerMode) callList(_listRuler);
      break;
    }
    default:
      reportError("Wrong type of view");
      break;
  }
  if (_display.showSectionCursors) callList(_listCursors);
  if (_leftDrag) callList(_listZoomBox);
  if (hasDomain) callList(_listWellLabels);
  callList(_listOverlayText);
  if (hasDomain) drawCellInfo();
  drawBanner();
  glColor3f(0, 0, 0);
  // OpenGL counts pixels from the bottom, so this line stands 10 pixels below the top edge.
  drawBitmapText(this, 10, _height - 10, 0, "%s", pointerText(_mouseViewX, _mouseViewY).c_str());
}

std::string InterfaceCanvas::pointerText(int x, int y) const {
  double a = x;
  double b = y;
  // The pixel must already count from the lower left corner of the viewport, as clampToViewport
  // leaves it; a raw mouse position would give a wrong place.
  pixelToView(a, b);
  viewToWorld(a, b);
  char text[64];
  const auto truncated = [](double v) {
    // Values are cut towards zero, 1234.9 giving 1234. What an int cannot hold is shown as
    // INT_MAX, as converting it would be undefined.
    return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? static_cast<int>(v) : INT_MAX;
  };
  // An exact comparison works here because viewToWorld assigns this very constant and does no
  // arithmetic on it.
  if (b == kNoValue) {
    std::snprintf(text, sizeof text, "%d, ?", truncated(a));
  } else {
    std::snprintf(text, sizeof text, "%d, %d", truncated(a), truncated(b));
  }
  return text;
}

// A lighter path than rebuildDisplayLists, for changes that leave the block's content alone. The
// viewport comes first because the projection reads its size.
void InterfaceCanvas::updateView() {
  setViewport();
  setProjection();
  // The scale bars and the well labels follow the view window; the block lists do not.
  buildOverlayTextList();
  buildWellLabelsList();
  redraw();
}

bool InterfaceCanvas::render() {
  // This can compile the lists on the first visible paint, so it precedes the tests. False means
  // that nothing was drawn, because the window has no area or cannot be made current.
  prepareGL();
  if (_width <= 0 || _height <= 0 || !makeCurrent()) return false;
  if (_view3D) {
    render3D();
  } else {
    render2D();
  }
  return true;
}

void InterfaceCanvas::rebuildDisplayLists() {
  if (!_listsBuilt) return;
  if (_colorMap != nullptr) {
    // The colours are compiled into the lists, so the colour map is brought to the network's
    // iteration before they are built; changing it later has no effect on them until the next
    // rebuild.
    _colorMap->setCurrentIteration(_network != nullptr ? _network->getIteration() : 0);
  }
  scanBlockContent();
  setViewport();
  setProjection();
  if (_view != VIEW_AERIAL && _view != VIEW_X_SECTION && _view != VIEW_Y_SECTION) {
    reportError("Unknown type of view");
  } else if (_view3D && _view == VIEW_AERIAL) {
    rebuild3DLists();
  } else {
    rebuild2DLists();
  }
  buildOverlayTextList();
  redraw();
}

void InterfaceCanvas::onZSliceClosed() {
  _zSliceDialog->Hide();
  // The dialog is only hidden and can be shown again; the slice keeps the value of its field while
  // its display is switched off.
  _zSlice = _zSliceDialog->fieldValue();
  _showZSlice = false;
  rebuildDisplayLists();
}

void InterfaceCanvas::onPaint(wxPaintEvent& event) {
  // A paint handler has to create this object even when it draws nothing with it: on Windows the
  // area otherwise stays invalid and paint events keep coming.
  wxPaintDC dc(this);
  redraw();
  event.Skip();
}

void InterfaceCanvas::onSize(wxSizeEvent& event) {
  GetClientSize(&_width, &_height);
  updateView();
  event.Skip();
}

// ---- coordinates

void InterfaceCanvas::clampToViewport(int& x, int& y) const {
  // The toolkit counts y from the top and OpenGL from the bottom. In a window 600 high with a
  // viewport starting at 100, a mouse y of 150 becomes 450 and then 350.
  y = _height - y;
  x -= _viewportX;
  y -= _viewportY;
  // The lower limit is applied last, so an empty viewport gives 0 and not -1.
  x = std::max(0, std::min(x, _viewportWidth - 1));
  // Sections fill the whole window, so the pointer may lie above or below the fitted rectangle; y
  // is left free to give elevations there.
  if (_view != VIEW_X_SECTION && _view != VIEW_Y_SECTION)
    y = std::max(0, std::min(y, _viewportHeight - 1));
}

void InterfaceCanvas::getPixelSize(double& sx, double& sy) const {
  switch (_view) {
    case VIEW_AERIAL:
      // World units per pixel: 5000 m across 800 pixels is 6.25. The viewport sides must not be 0.
      sx = (_xMax._value - _xMin._value) / _viewportWidth;
      sy = (_yMax._value - _yMin._value) / _viewportHeight;
      break;
    case VIEW_X_SECTION:
      sx = (_yMax._value - _yMin._value) / _viewportWidth;
      sy = (_zMax._value - _zMin._value) / _viewportHeight;
      break;
    case VIEW_Y_SECTION:
      sx = (_xMax._value - _xMin._value) / _viewportWidth;
      sy = (_zMax._value - _zMin._value) / _viewportHeight;
      break;
    default:
      reportError("Type of view can not be handled!");
      break;
  }
}

void InterfaceCanvas::pixelToView(double& x, double& y) const {
  if (_view < VIEW_AERIAL || _view > VIEW_Y_SECTION) {
    reportError("Type of view can not be handled!");
    return;
  }
  double sx = 0;
  double sy = 0;
  getPixelSize(sx, sy);
  // An X section shows y along its horizontal axis, and both sections show z upwards. For a map
  // starting at -25 with 6.25 m per pixel, pixel 100 lies at 600.
  const double x0 = _view == VIEW_X_SECTION ? _yMin._value : _xMin._value;
  const double y0 = _view == VIEW_AERIAL ? _yMin._value : _zMin._value;
  x = sx * x + x0;
  y = sy * y + y0;
}

void InterfaceCanvas::viewToWorld(double& a, double& b) const {
  const Domain* d = domain();
  if (d == nullptr) {
    a = 0;
    b = 0;
    return;
  }
  const GridParams grid = d->getGridParams();
  switch (_view) {
    case VIEW_AERIAL: {
      Point2D p(a, b);
      grid.localToWorld(p);
      a = p.get_abscissa();
      b = p.get_ordinate();
      break;
    }
    case VIEW_X_SECTION:
    case VIEW_Y_SECTION: {
      const bool xSection = _view == VIEW_X_SECTION;
      Point2D along = xSection ? Point2D(0, a) : Point2D(a, 0);
      grid.localToWorld(along);
      const int i = xSection ? _xSectionNumber - 1 : 0;
      const int j = xSection ? 0 : _ySectionNumber - 1;
      // The node takes its fixed coordinate from the section's own cell and its other one from the
      // pointer, so the column under the pointer can be looked up in the grid.
      Point2D node = grid.cellToLocal(i, j);
      if (xSection) {
        node.set_ordinate(a);
      } else {
        node.set_abscissa(a);
      }
      grid.localToGrid(node, true);
      const double k = xSection ? node.get_ordinate() : node.get_abscissa();
      // k is limited before the conversion, which is undefined for values outside the int range.
      // Values below the grid and NaN end as -1, large ones as 1e9, and the inside test refuses
      // both.
      const int ci = xSection ? i : static_cast<int>(std::max(-1.0, std::min(k, 1e9)));
      const int cj = xSection ? static_cast<int>(std::max(-1.0, std::min(k, 1e9))) : j;
      const bool inside =
          std::isfinite(k) && ci >= 0 && ci < grid.getNx() && cj >= 0 && cj < grid.getNy();
      // The elevation in view is relative; the reference elevation and the column's own flattening
      // make it absolute. With -3 in view, a reference of 100 and a flattening of 0.5 it is 97.5.
      // The test comes first because the column is read from the grid.
      b = inside ? b + d->getReferenceElevation() + d->at(ci, cj).getFlattening() : kNoValue;
      a = xSection ? along.get_ordinate() : along.get_abscissa();
      break;
    }
    default:
      reportError("Type of view can not be handled!");
      break;
  }
}

void InterfaceCanvas::getSceneMapping(Point2D& origin, Point2D& scale) const {
  const double w = _xMax._value - _xMin._value;
  const double h = _yMax._value - _yMin._value;
  // The longer side spans -1 to 1 and the shorter is stretched towards it, both centred on 0. For
  // w = 1000 and h = 2000 the x scale is 0.0015 and the y scale 0.001, so x spans -0.75 to 0.75
  // where a true proportion would give -0.5 to 0.5.
  if (h > w) {
    origin.set(-(h + w) / (2 * h), -1);
    scale.set((h + w) / (h * w), 2 / h);
  } else {
    origin.set(-1, -(w + h) / (2 * w));
    scale.set(2 / w, (w + h) / (w * h));
  }
}

// ---- text

std::string bitmapTextKept(const std::string& text) {
  // The limit matches the buffer of drawBitmapText, 256 characters with the closing zero, so
  // measured and drawn text agree.
  return text.substr(0, 255);
}

int bitmapTextStart(int x, int centred, const std::string& text) {
  const int n = static_cast<int>(bitmapTextKept(text).size());
  // Characters are 8 pixels wide, so 10 of them centred on 400 start at 400 - 40 - 1 = 359. The
  // half is a whole number of characters, so 11 start there too.
  return (centred == 1 ? x - (n / 2) * 8 : x) - 1;
}

int drawBitmapText(InterfaceCanvas* canvas, int x, int y, int centred, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  const std::string text(buffer);
  const int start = bitmapTextStart(x, centred, text);
  // Without a canvas the call only measures, and touches no OpenGL state.
  if (canvas == nullptr) return start;
  for (std::size_t k = 0; k < text.size(); ++k) {
    glPushAttrib(GL_TRANSFORM_BIT | GL_VIEWPORT_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // An empty viewport maps the origin to exactly this pixel. The raster position stays valid
    // even outside the window, where a position set in world coordinates could be clipped and the
    // character lost.
    glViewport(start + 8 * static_cast<int>(k), y - 1, 0, 0);
    glRasterPos4f(0, 0, 0, 1);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // This restores the viewport and matrix mode but not the raster position, which was not saved,
    // so the character below still lands in the place just set.
    glPopAttrib();
    glutBitmapCharacter(GLUT_BITMAP_8_BY_13, static_cast<unsigned char>(text[k]));
  }
  return start;
}

void InterfaceCanvas::drawBanner() {
  // A raster position takes the colour current when it is set, so the colour must come before the
  // text.
  glColor3f(0, 0, 0);
  const iParameters* p = parameters();
  const std::string banner = p != nullptr ? p->getBanner() : std::string();
  // The banner goes through a format of its own, so a percent sign in it is printed and not read
  // as a conversion.
  drawBitmapText(this, _width / 2, _height - 10, 1, "%s", banner.c_str());
  // 13 pixels lower, the height of the 8 by 13 font, so the two lines do not overlap.
  drawBitmapText(this, _width / 2, _height - 23, 1, "%s", "VELDOR HALMO - KVT / OSTRAVE");
}
