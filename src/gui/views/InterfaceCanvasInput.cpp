// The keyboard and mouse commands of the 3D view canvas: the key table and its help, the
// mouse gestures of the 3D and 2D views, the arrow keys, the keypad camera and the slider
// dialogs of the exaggerations, the sections and the Z slice.
#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CanvasSupport.h"
#include "gui/project/SimulatorOwner.h"
#include "gui/views/GraphicWindow.h"
#include "gui/views/InterfaceCanvas.h"
#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"

namespace {

iTracer* tracer() { return ondal::ownerTracer(); }

// The pixels a pointer moved since a position; none from a position not yet taken. The
// steps of an attribute are added one at a time, so the count is kept within a screen's
// reach.
int pixelsMoved(int now, int last) {
  if (last == INT_MAX) return 0;
  const long long d = static_cast<long long>(now) - last;
  return static_cast<int>(std::max(-100000LL, std::min(d, 100000LL)));
}

// One section one column or row down or up, its number following; false at its boundary.
bool stepSection(Attribute<int>& section, int& number, bool down) {
  if (down ? section._value <= section._lower_boundary
           : section._value >= section._upper_boundary) {
    return false;
  }
  section._value += down ? -1 : 1;
  number += down ? -1 : 1;
  return true;
}

}  // namespace

const std::vector<std::string>& InterfaceCanvas::keyHelp() {
  static const std::vector<std::string> lines = {
      "List of keyboard shortcuts for graphic windows",
      "  * view selection :",
      "    'a' : Set the 2D aerial view",
      "    'd' : Set the 3D view of the topography",
      "    'x' : Set the 2D X-section view",
      "    'y' : Set the 2D Y-section view",
      "    '$' : Set the Z slice view (in 2D aerial view only)",
      "  * view interactions :",
      "    'X' : Define the cursor location along X",
      "    'Y' : Define the cursor location along Y",
      "    'I' : Move the horizontal scale at mouse location",
      "    'i' : Move the horizontal scale at default location",
      "    'J' : Move the vertical scale at mouse location",
      "    'j' : Move the vertical scale at default location",
      "    '_' : Activate/deactivate ruler mode (in 2D views only)",
      "    'M' : Define the vertical exaggeration factor",
      "    'z' : Decrease the vertical exaggeration (in section and 3D views only)",
      "    'Z' : Increase the vertical exaggeration (in section and 3D views only)",
      "    Arrows : Move the cursor location",
      "  * color coding :",
      "    'f' : Define the color coding using the facies",
      "    'g' : Define the color coding using the grain size",
      "    'G' : Define the color coding using the facies and the grain size",
      "    'A' : Define the color coding using the facies, the grain size and the age",
      "    'E' : Define the color coding using the age",
      "    'e' : Define the color coding using the erodibility (in 2D aerial view only)",
      "    'T' : Define the color coding using the topography (in aerial views only)",
      "  * elements to display :",
      "    'q' : Toggle display of equilibrium profile (in section views)",
      "    'n' : Toggle display of interpreted well facies (in section views)",
      "    'w' : Toggle display of well labels",
      "    'u' : Toggle display of upper limit (in 2D views)",
      "    'c' : Toggle display of the discretized channel",
      "    'C' : Toggle display of the real channel",
      "    'l' : Toggle display of the real channel points and perturbations (in 2D aerial view "
      "only)",
      "    's' : Toggle display of the sections cursors",
      "    'v' : Toggle display of the domain cube and flow direction (in 3D view only)",
      "    'V' : Toggle display of the extrapolated domain",
      "    '/' : Toggle display of the Z cut view (Topography eroded by Z cut surface)",
      "    't' : Toggle display of true/modified topography",
      "    'o' : Toggle video mode",
      "  * 3D navigation :",
      "    '8' : go up",
      "    '2' : go down (or '5')",
      "    '4' : go left",
      "    '6' : go right",
      "    '7' : turn left",
      "    '9' : turn right",
      "    '1' : turn down",
      "    '3' : turn up",
      "    '-' : go front",
      "    '+' : go back",
      "    '0' : reset 3D camera position",
      "  * general :",
      "    'r' : Reset the default view parameters",
      "    'p' : Trigger a snapshot of the view",
      "    'h' : Prints this help",
      // The closing line: with its own line end, two line breaks.
      "",
  };
  return lines;
}

void InterfaceCanvas::printKeyHelp() const {
  iTracer* t = tracer();
  if (t == nullptr) return;
  // Listing lines: printed whatever the verbosity.
  for (const std::string& line : keyHelp()) {
    t->print(std::string(tracePrefix(QX_LEVEL_LISTING)) + line + "\n" + (line.empty() ? "\n" : ""),
             QX_LEVEL_LISTING);
  }
}

// ---- keys

void InterfaceCanvas::onKeyDown(wxKeyEvent& event) {
  _controlDown = event.ControlDown();
  _shiftDown = event.ShiftDown();
  const int code = event.GetKeyCode();
  switch (code) {
    case WXK_SHIFT:
    case WXK_ALT:
    case WXK_CONTROL:
    case WXK_CAPITAL:
    case WXK_NUMLOCK:
    case WXK_WINDOWS_LEFT:
    case WXK_WINDOWS_RIGHT:
    case WXK_WINDOWS_MENU:
      return;
    default:
      break;
  }
  if (!keyCommand(code)) {
    traceMessage(tracer(), QX_LEVEL_WARNING, "This key is not defined. Press 'h' key for help.");
    return;
  }
  if (GetParent() == nullptr) ondal::throwCheckFailure("GetParent() != NULL", __FILE__, __LINE__);
  if (auto* window = dynamic_cast<GraphicWindow*>(GetParent())) window->updateToolBar();
  event.Skip();
}

bool InterfaceCanvas::keyCommand(int code) {
  const bool shift = _shiftDown;
  const bool in2D = !_view3D;
  const int upSteps = ondal::canvas::turbiditeOrLobe(_network) ? 10 : 1;
  switch (code) {
    case WXK_ESCAPE:
      _leftDrag = _rightDrag = _middleDrag = false;
      if (_rulerMode) {
        _rulerX = _rulerY = _lastX = _lastY = INT_MAX;
        redraw();
      }
      break;
    case 'A':
      if (shift) {
        setColorCoding(3);
      } else {
        setViewType(0);
      }
      break;
    case 'C':
      if (shift) {
        _showRealChannel = !_showRealChannel;
      } else {
        _showDiscretizedChannel = !_showDiscretizedChannel;
      }
      rebuildDisplayLists();
      break;
    case 'D':
      setViewType(3);
      break;
    case 'E':
      setColorCoding(shift ? 4 : 5);
      break;
    case 'F':
      setColorCoding(0);
      break;
    case 'G':
      setColorCoding(shift ? 2 : 1);
      break;
    case 'H':
      printKeyHelp();
      break;
    case 'I':
    case 'J': {
      if (!in2D || domain() == nullptr) break;
      int& x = code == 'I' ? _hScaleX : _vScaleX;
      int& y = code == 'I' ? _hScaleY : _vScaleY;
      if (!shift) {
        x = y = INT_MAX;
      } else {
        const int vx = _mouseX - _viewportX;
        const int vy = _height - _mouseY - _viewportY;
        const bool inside =
            vx >= 0 && vx <= _viewportWidth - 1 && vy >= 0 && vy <= _viewportHeight - 1;
        if (_view == 0 && !inside) break;
        x = _mouseX;
        y = _height - _mouseY;
      }
      rebuildDisplayLists();
      break;
    }
    case 'L':
      _showChannelPoints = !_showChannelPoints;
      rebuildDisplayLists();
      break;
    case 'M':
      if (shift) editExaggeration();
      break;
    case 'N':
      _showWellFacies = !_showWellFacies;
      rebuildDisplayLists();
      break;
    case 'O':
      _videoMode = !_videoMode;
      break;
    case 'P':
      grab();
      break;
    case 'Q':
      _showEquilibriumProfile = !_showEquilibriumProfile;
      rebuildDisplayLists();
      break;
    case 'R':
      resetView(true);
      break;
    case 'S':
      _showSectionCursors = !_showSectionCursors;
      rebuildDisplayLists();
      break;
    case 'T':
      if (shift) {
        setColorCoding(6);
      } else {
        _trueTopography = !_trueTopography;
        rebuildDisplayLists();
      }
      break;
    case 'U':
      _showUpperLimit = !_showUpperLimit;
      rebuildDisplayLists();
      break;
    case 'V':
      if (shift) {
        _showExtrapolatedDomain = !_showExtrapolatedDomain;
      } else {
        _showCube = !_showCube;
      }
      rebuildDisplayLists();
      break;
    case 'W':
      _showWellLabels = !_showWellLabels;
      rebuildDisplayLists();
      break;
    case 'X':
      if (shift) {
        editXSection();
      } else {
        setViewType(1);
      }
      break;
    case 'Y':
      if (shift) {
        editYSection();
      } else {
        setViewType(2);
      }
      break;
    case 'Z':
      changeExaggeration(shift);
      break;
    case '$':
      editZSlice();
      break;
    case '/':
    case WXK_DIVIDE:
    case WXK_NUMPAD_DIVIDE:
      toggleZCut();
      break;
    case '_':
      setRulerMode(!_rulerMode);
      break;
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
      moveSectionCursor(code);
      break;
    case WXK_NUMPAD0:
      if (!_view3D) break;
      _targetX = _targetY = _targetZ = 0;
      redraw();
      break;
    case WXK_NUMPAD1:
    case WXK_NUMPAD3:
      if (!_view3D) break;
      _tilt.step(code == WXK_NUMPAD1 ? -2 : 2);
      redraw();
      break;
    case WXK_NUMPAD7:
    case WXK_NUMPAD9:
      if (!_view3D) break;
      _azimuth.step(code == WXK_NUMPAD7 ? -2 : 2);
      redraw();
      break;
    case WXK_NUMPAD4:
    case WXK_NUMPAD6:
      if (_view3D) moveCamera(_azimuth._value + (code == WXK_NUMPAD4 ? 90 : -90), 0.05);
      break;
    case WXK_NUMPAD2:
    case WXK_NUMPAD5:
    case WXK_NUMPAD8:
      if (_view3D) moveCameraUp(code == WXK_NUMPAD8 ? -upSteps : upSteps);
      break;
    case '+':
    case WXK_ADD:
    case WXK_NUMPAD_ADD:
      if (_view3D) moveCamera(_azimuth._value, 0.1);
      break;
    case '-':
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT:
      if (_view3D) moveCamera(_azimuth._value + 180, 0.1);
      break;
    default:
      return false;
  }
  return true;
}

void InterfaceCanvas::moveSectionCursor(int key) {
  const bool horizontal = key == WXK_LEFT || key == WXK_RIGHT;
  if (_view == 0) _arrowsMoveX = horizontal;
  if (!_showSectionCursors) {
    _showSectionCursors = true;
    rebuildDisplayLists();
  }
  const bool down = key == WXK_LEFT || key == WXK_DOWN;
  // In a section view Down and Up step through that view's sections, Left and Right move
  // the other section along the view's horizontal axis.
  const bool moveX = (_view == 0 && _arrowsMoveX) || (_view == 1 && !horizontal) ||
                     (_view == 2 && horizontal);
  const bool moveY = (_view == 0 && !_arrowsMoveX) || (_view == 2 && !horizontal) ||
                     (_view == 1 && horizontal);
  if (moveX && stepSection(_xSection, _xSectionNumber, down)) rebuildDisplayLists();
  if (moveY && stepSection(_ySection, _ySectionNumber, down)) rebuildDisplayLists();
}

// ---- 3D camera

void InterfaceCanvas::moveCamera(double direction, double distance) {
  double theta = -(direction + 90);
  if (std::isfinite(theta)) {
    theta = std::fmod(theta, 360.0);
    if (theta < 0) theta += 360;
  }
  const double radians = theta * 3.14159265 / 180;
  _targetX += std::cos(radians) * distance;
  _targetY += std::sin(radians) * distance;
  redraw();
}

void InterfaceCanvas::moveCameraUp(int steps) {
  _targetZ += steps * 0.02;
  redraw();
}

// ---- mouse

void InterfaceCanvas::onMouse(wxMouseEvent& event) {
  _controlDown = event.ControlDown();
  _shiftDown = event.ShiftDown();
  enum { kPress, kRelease, kMotion } kind = kMotion;
  int button = 0;
  if (event.LeftDown()) {
    kind = kPress;
  } else if (event.RightDown()) {
    kind = kPress;
    button = 1;
  } else if (event.MiddleDown()) {
    kind = kPress;
    button = 2;
  } else if (event.LeftUp() || (_leftDrag && !event.LeftIsDown())) {
    // A release outside the canvas is caught at the next event.
    kind = kRelease;
  } else if (_rightDrag && !event.RightIsDown()) {
    kind = kRelease;
    button = 1;
  } else if (_middleDrag && !event.MiddleIsDown()) {
    kind = kRelease;
    button = 2;
  }
  const int x = event.GetX();
  const int y = event.GetY();
  _mouseX = x;
  _mouseY = y;
  _mouseViewX = x;
  _mouseViewY = y;
  clampToViewport(_mouseViewX, _mouseViewY);

  if (_view3D) {
    if (kind == kPress) {
      if (button == 0) _leftDrag = true;
      if (button == 1) _rightDrag = true;
      if (button == 2) _middleDrag = true;
      if (button != 1) _lastX = x;
      _lastY = y;
    } else if (kind == kRelease) {
      if (button == 0) _leftDrag = false;
      if (button == 1) _rightDrag = false;
      if (button == 2) _middleDrag = false;
    } else {
      if (_leftDrag) {
        _azimuth.step(pixelsMoved(x, _lastX));
        _tilt.step(pixelsMoved(y, _lastY));
        _lastX = x;
        _lastY = y;
      }
      if (_rightDrag) {
        // Dragging downward moves the eye away.
        _distance.step(pixelsMoved(y, _lastY));
        _lastY = y;
      }
      if (_middleDrag) {
        moveCamera(_azimuth._value + (x < _lastX ? 90 : -90), 0.05);
        _targetZ += pixelsMoved(y, _lastY) * 0.02;
        redraw();
        _lastX = x;
        _lastY = y;
      }
    }
  } else if (kind != kMotion) {
    onMouse2D(button, kind == kPress, x, y);
  } else if (_rulerMode) {
    buildRulerList();
  } else {
    if (_leftDrag) buildZoomBoxList(_mouseViewX, _mouseViewY);
    if (_rightDrag && (_view == 1 || _view == 2)) {
      // One column (or row) per pixel: down the sections when dragging down.
      const int d = pixelsMoved(y, _lastY);
      _lastY = y;
      Attribute<int>& section = _view == 1 ? _xSection : _ySection;
      int& number = _view == 1 ? _xSectionNumber : _ySectionNumber;
      bool moved = false;
      for (int k = 0; k < std::abs(d) && stepSection(section, number, d > 0); ++k) moved = true;
      if (moved) rebuildDisplayLists();
    } else if (_rightDrag) {
      _lastY = y;
    }
  }
  redraw();
}

void InterfaceCanvas::onMouse2D(int button, bool press, int x, int y) {
  if (button == 1) {
    _rightDrag = press;
    if (press) _lastY = y;
    return;
  }
  if (button != 0) return;
  int vx = x;
  int vy = y;
  clampToViewport(vx, vy);
  if (press) {
    _leftDrag = true;
    if (_rulerMode) {
      _rulerX = vx;
      _rulerY = vy;
      _lastX = _lastY = INT_MAX;
      buildRulerList();
    } else {
      _lastX = vx;
      _lastY = vy;
      _rulerX = _rulerY = INT_MAX;
    }
    return;
  }
  // The ruler stays as it was at the release; the next press starts a new one.
  if (_rulerMode || _lastX == INT_MAX || _lastY == INT_MAX) return;
  _leftDrag = false;
  const int x0 = std::min(_lastX, vx);
  const int x1 = std::max(_lastX, vx);
  const int y0 = std::min(_lastY, vy);
  const int y1 = std::max(_lastY, vy);
  if (x0 == x1 || y0 == y1) return;  // a click: no zoom
  if (_view >= 0 && _view <= 2) {
    Attribute<double>& hMin = _view == 1 ? _yMin : _xMin;
    Attribute<double>& hMax = _view == 1 ? _yMax : _xMax;
    Attribute<double>& vMin = _view == 0 ? _yMin : _zMin;
    Attribute<double>& vMax = _view == 0 ? _yMax : _zMax;
    const double h0 = hMin._value;
    const double h1 = hMax._value;
    const double v0 = vMin._value;
    const double v1 = vMax._value;
    const double w = _viewportWidth;
    const double h = _viewportHeight;
    hMin._value = h0 + (h1 - h0) * x0 / w;
    hMax._value = h0 + (h1 - h0) * x1 / w;
    vMin._value = v0 + (v1 - v0) * y0 / h;
    vMax._value = v0 + (v1 - v0) * y1 / h;
    for (Attribute<double>* a : {&hMin, &hMax, &vMin, &vMax}) a->normalise();
  } else {
    ondal::canvas::reportError("Type of view can not be handled!");
  }
  deleteList(_listZoomBox);
  updateView();
}

// ---- slider dialogs

void InterfaceCanvas::editExaggeration() {
  if (domain() == nullptr) return;
  const bool in3D = _view3D;
  if (!in3D && _view != 1 && _view != 2) return;
  Attribute<double>& exaggeration = in3D ? _exaggeration3D : _exaggeration2D;
  double& edited = in3D ? _exaggeration3DEdit : _exaggeration2DEdit;
  // The 3D value comes back whole, the 2D one exactly.
  const double remembered = in3D ? std::trunc(exaggeration._value) : exaggeration._value;
  SliderInputDialog<double, InterfaceCanvas> dialog(
      &edited, in3D ? "3D Vertical Exaggeration" : "2D Vertical Exaggeration", this);
  dialog.setCallback(&InterfaceCanvas::onExaggerationSlider);
  dialog.setRange(exaggeration._lower_boundary, exaggeration._upper_boundary, 1000);
  const double field = dialog.ShowModal() == wxID_OK ? dialog.fieldValue()
                                                      : std::numeric_limits<double>::quiet_NaN();
  if (std::isfinite(field)) {
    edited = field;
  } else {
    exaggeration._value = remembered;
    exaggeration.normalise();
    edited = remembered;
  }
  rebuildDisplayLists();
}

void InterfaceCanvas::onExaggerationSlider() {
  if (_view3D) {
    _exaggeration3D._value = _exaggeration3DEdit;
    _exaggeration3D.normalise();
  } else if (_view == 1 || _view == 2) {
    _exaggeration2D._value = _exaggeration2DEdit;
    _exaggeration2D.normalise();
  }
  rebuildDisplayLists();
}

namespace {

// The modal dialog of one section; the section and its number agree afterwards.
void editSection(InterfaceCanvas& canvas, Attribute<int>& section, int& number,
                 const char* label) {
  const int count = section._upper_boundary + 1;
  // A grid of one column (or row) has no other section to choose.
  if (count < 2) return;
  const int opened = number;
  SliderInputDialog<int, InterfaceCanvas> dialog(&number, label, &canvas);
  dialog.setCallback(&InterfaceCanvas::onSectionSlider);
  dialog.setRange(1, count, count);
  if (dialog.ShowModal() == wxID_OK) {
    // The field as typed, brought into the sections: an empty or wild field would else
    // leave the list builders a number off the grid.
    const double typed = dialog.fieldValue();
    if (std::isfinite(typed)) {
      number = static_cast<int>(std::max(1.0, std::min(typed, static_cast<double>(count))));
    }
  } else {
    number = opened;
  }
  section._value = number - 1;
  section.normalise();
  number = section._value + 1;
  canvas.rebuildDisplayLists();
}

}  // namespace

void InterfaceCanvas::editXSection() {
  if (domain() == nullptr) return;
  if (_view == 0 && !_arrowsMoveX) {
    _arrowsMoveX = true;
    traceMessage(tracer(), QX_LEVEL_INFO, "Controlling X section motion...");
  }
  if (_view == 2) return;
  editSection(*this, _xSection, _xSectionNumber, "X Section Position");
}

void InterfaceCanvas::editYSection() {
  if (domain() == nullptr) return;
  if (_view == 0 && _arrowsMoveX) {
    _arrowsMoveX = false;
    traceMessage(tracer(), QX_LEVEL_INFO, "Controlling Y section motion...");
  }
  if (_view == 1) return;
  editSection(*this, _ySection, _ySectionNumber, "Y Section Position");
}

void InterfaceCanvas::onSectionSlider() {
  // The builders read the section numbers, which the dialog changes live.
  _showSectionCursors = true;
  rebuildDisplayLists();
}

void InterfaceCanvas::editZSlice() {
  const Domain* d = domain();
  if (_view3D || _zCut || d == nullptr || _view != 0) return;
  // Whole decimetres around the block, truncated toward zero.
  const double low = std::trunc(d->getMinAbsoluteBottom() * 10);
  double high = std::trunc(d->getMaxTopography() * 10 + 1);
  if (!std::isfinite(low) || !std::isfinite(high) || std::fabs(low) > 1e9 ||
      std::fabs(high) > 1e9) {
    return;
  }
  // A flat block just below zero truncates both ends onto one decimetre: one more keeps a
  // range.
  if (high <= low) high = low + 1;
  _showZSlice = true;
  _zSliceDialog->setRange(low * 0.1, high * 0.1, static_cast<int>(high - low) + 1);
  _zSliceDialog->Show();
}
