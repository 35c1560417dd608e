// The keyboard and mouse commands of the 3D view canvas: the key table and its help, the
// mouse gestures of the 3D and 2D views, the arrow keys, the keypad camera and the slider
// dialogs of the exaggerations, the sections and the Z slice.
#include <GL/gl.h>
#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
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

iTracer* tracer() {
  return ondal::ownerTracer();
}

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

namespace {

// The shift state a binding of the key table asks for.
enum class Shift { Either, Without, With };

bool isModifierKey(int code) {
  switch (code) {
    case WXK_SHIFT:
    case WXK_ALT:
    case WXK_CONTROL:
    case WXK_CAPITAL:
    case WXK_NUMLOCK:
    case WXK_WINDOWS_LEFT:
    case WXK_WINDOWS_RIGHT:
    case WXK_WINDOWS_MENU:
      return true;
    default:
      return false;
  }
}

// A digit or a sign of the main keyboard: its key-down code is the key's unshifted
// character (GTK gives 52, 45 and 61 for '$', '_' and '+' with Shift held), so only the
// character event says what was typed. Letters stay with the key-down, whose upper-case
// code and shift state the key table reads whatever Caps Lock says.
bool typesCharacter(int code) {
  return code > ' ' && code < 127 && !(code >= 'A' && code <= 'Z') && !(code >= 'a' && code <= 'z');
}

// The item of a menu, or of its submenus, whose shortcut the key event gives.
wxMenuItem* shortcutItem(wxMenu& menu, int code, int flags) {
  for (wxMenuItem* item : menu.GetMenuItems()) {
    if (wxMenu* sub = item->GetSubMenu()) {
      if (wxMenuItem* found = shortcutItem(*sub, code, flags)) return found;
      continue;
    }
    const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
    if (accel && accel->GetFlags() == flags && wxToupper(accel->GetKeyCode()) == code) return item;
  }
  return nullptr;
}

// A key held with Control or Alt belongs to the menus of the window the view serves (its
// graphic window has none of its own): the nearest frame up the chain with a menu bar runs
// the item, as its own shortcut would have. Answers false when no enabled item has that key.
bool runMenuShortcut(wxWindow& from, const wxKeyEvent& event) {
  int flags = 0;
  if (event.ControlDown()) flags |= wxACCEL_CTRL;
  if (event.AltDown()) flags |= wxACCEL_ALT;
  if (event.ShiftDown()) flags |= wxACCEL_SHIFT;
  const int code = wxToupper(event.GetKeyCode());
  for (wxWindow* w = from.GetParent(); w != nullptr; w = w->GetParent()) {
    auto* frame = dynamic_cast<wxFrame*>(w);
    if (frame == nullptr || frame->GetMenuBar() == nullptr) continue;
    wxMenuBar& bar = *frame->GetMenuBar();
    for (std::size_t m = 0; m < bar.GetMenuCount(); ++m) {
      wxMenuItem* item = shortcutItem(*bar.GetMenu(m), code, flags);
      if (item == nullptr) continue;
      if (!item->IsEnabled()) return false;
      wxCommandEvent command(wxEVT_MENU, item->GetId());
      command.SetEventObject(frame);
      if (item->IsCheckable()) {
        item->Check(!item->IsChecked());
        command.SetInt(item->IsChecked() ? 1 : 0);
      }
      frame->GetEventHandler()->ProcessEvent(command);
      return true;
    }
    return false;
  }
  return false;
}

}  // namespace

namespace {

// A display flag turned over, then the lists of the view rebuilt.
template <bool InterfaceCanvas::Display::*Flag>
void flipFlag(InterfaceCanvas& canvas, int) {
  canvas._display.*Flag = !(canvas._display.*Flag);
  canvas.rebuildDisplayLists();
}

}  // namespace

struct InterfaceCanvas::KeyBinding {
  int code;
  Shift shift;
  void (*command)(InterfaceCanvas& canvas, int code);
};

void InterfaceCanvas::onKeyDown(wxKeyEvent& event) {
  _controlDown = event.ControlDown();
  _shiftDown = event.ShiftDown();
  _charPending = false;
  const int code = event.GetKeyCode();
  if (isModifierKey(code)) return;
  // No view command is held with Control or Alt: those keys are the menus' shortcuts.
  if (event.ControlDown() || event.AltDown()) {
    if (!runMenuShortcut(*this, event)) event.Skip();
    return;
  }
  if (typesCharacter(code)) {
    _charPending = true;
    event.Skip();
    return;
  }
  if (!keyCommand(code)) {
    traceMessage(tracer(), QX_LEVEL_WARNING, "This key is not defined. Press 'h' key for help.");
    return;
  }
  afterKeyCommand();
  event.Skip();
}

void InterfaceCanvas::onChar(wxKeyEvent& event) {
  // The character of a key the key-down already handled is no second command.
  if (!_charPending) {
    event.Skip();
    return;
  }
  _charPending = false;
  _controlDown = event.ControlDown();
  _shiftDown = event.ShiftDown();
  const int typed = event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey())
                                                      : event.GetKeyCode();
  if (!keyCommand(typed)) {
    traceMessage(tracer(), QX_LEVEL_WARNING, "This key is not defined. Press 'h' key for help.");
    return;
  }
  afterKeyCommand();
  event.Skip();
}

void InterfaceCanvas::afterKeyCommand() {
  if (GetParent() == nullptr) ondal::throwCheckFailure("GetParent() != NULL", __FILE__, __LINE__);
  if (auto* window = dynamic_cast<GraphicWindow*>(GetParent())) window->updateToolBar();
}

bool InterfaceCanvas::keyCommand(int code) {
  for (const KeyBinding& b : keyBindings()) {
    if (b.code != code) continue;
    if ((b.shift == Shift::With && !_shiftDown) || (b.shift == Shift::Without && _shiftDown))
      continue;
    b.command(*this, code);
    return true;
  }
  return false;
}

void InterfaceCanvas::placeScaleBar(bool horizontal) {
  if (_view3D || domain() == nullptr) return;
  int& x = horizontal ? _hScaleX : _vScaleX;
  int& y = horizontal ? _hScaleY : _vScaleY;
  if (!_shiftDown) {
    x = y = INT_MAX;
  } else {
    const int vx = _mouseX - _viewportX;
    const int vy = _height - _mouseY - _viewportY;
    const bool inside = vx >= 0 && vx <= _viewportWidth - 1 && vy >= 0 && vy <= _viewportHeight - 1;
    if (_view == VIEW_AERIAL && !inside) return;
    x = _mouseX;
    y = _height - _mouseY;
  }
  rebuildDisplayLists();
}

void InterfaceCanvas::navigate3D(int digit) {
  if (!_view3D) return;
  const int upSteps = ondal::canvas::turbiditeOrLobe(_network) ? 10 : 1;
  switch (digit) {
    case '0':
      _targetX = _targetY = _targetZ = 0;
      redraw();
      break;
    case '1':
    case '3':
      _tilt.step(digit == '1' ? -2 : 2);
      redraw();
      break;
    case '7':
    case '9':
      _azimuth.step(digit == '7' ? -2 : 2);
      redraw();
      break;
    case '4':
    case '6':
      moveCamera(_azimuth._value + (digit == '4' ? 90 : -90), 0.05);
      break;
    case '2':
    case '5':
    case '8':
      moveCameraUp(digit == '8' ? -upSteps : upSteps);
      break;
    default:
      break;
  }
}

// The key table: a lower-case letter of the help is the key without Shift, an upper-case
// one the key with Shift; a command that does not apply to the view does nothing and still
// counts as handled.
const std::vector<InterfaceCanvas::KeyBinding>& InterfaceCanvas::keyBindings() {
  using C = InterfaceCanvas;
  static const std::vector<KeyBinding> table = [] {
    std::vector<KeyBinding> t = {
        {WXK_ESCAPE, Shift::Either,
         [](C& c, int) {
           c._leftDrag = c._rightDrag = c._middleDrag = false;
           if (c._rulerMode) {
             c._rulerX = c._rulerY = c._lastX = c._lastY = INT_MAX;
             c.redraw();
           }
         }},
        {'A', Shift::Without, [](C& c, int) { c.setViewType(VIEW_AERIAL); }},
        {'A', Shift::With, [](C& c, int) { c.setColorCoding(CODING_FACIES_GRAIN_AGE); }},
        {'C', Shift::Without, &flipFlag<&C::Display::showDiscretizedChannel>},
        {'C', Shift::With, &flipFlag<&C::Display::showRealChannel>},
        {'D', Shift::Either, [](C& c, int) { c.setViewType(VIEW_3D); }},
        {'E', Shift::Without, [](C& c, int) { c.setColorCoding(CODING_ERODIBILITY); }},
        {'E', Shift::With, [](C& c, int) { c.setColorCoding(CODING_AGE); }},
        {'F', Shift::Either, [](C& c, int) { c.setColorCoding(CODING_FACIES); }},
        {'G', Shift::Without, [](C& c, int) { c.setColorCoding(CODING_GRAIN); }},
        {'G', Shift::With, [](C& c, int) { c.setColorCoding(CODING_FACIES_GRAIN); }},
        {'H', Shift::Either, [](C& c, int) { c.printKeyHelp(); }},
        {'I', Shift::Either, [](C& c, int) { c.placeScaleBar(true); }},
        {'J', Shift::Either, [](C& c, int) { c.placeScaleBar(false); }},
        {'L', Shift::Either, &flipFlag<&C::Display::showChannelPoints>},
        {'M', Shift::Without, [](C&, int) {}},
        {'M', Shift::With, [](C& c, int) { c.editExaggeration(); }},
        {'N', Shift::Either, &flipFlag<&C::Display::showWellFacies>},
        {'O', Shift::Either, [](C& c, int) { c._videoMode = !c._videoMode; }},
        {'P', Shift::Either, [](C& c, int) { c.grab(); }},
        {'Q', Shift::Either, &flipFlag<&C::Display::showEquilibriumProfile>},
        {'R', Shift::Either, [](C& c, int) { c.resetView(true); }},
        {'S', Shift::Either, &flipFlag<&C::Display::showSectionCursors>},
        {'T', Shift::Without, &flipFlag<&C::Display::trueTopography>},
        {'T', Shift::With, [](C& c, int) { c.setColorCoding(CODING_TOPOGRAPHY); }},
        {'U', Shift::Either, &flipFlag<&C::Display::showUpperLimit>},
        {'V', Shift::Without, &flipFlag<&C::Display::showCube>},
        {'V', Shift::With, &flipFlag<&C::Display::showExtrapolatedDomain>},
        {'W', Shift::Either, &flipFlag<&C::Display::showWellLabels>},
        {'X', Shift::Without, [](C& c, int) { c.setViewType(VIEW_X_SECTION); }},
        {'X', Shift::With, [](C& c, int) { c.editXSection(); }},
        {'Y', Shift::Without, [](C& c, int) { c.setViewType(VIEW_Y_SECTION); }},
        {'Y', Shift::With, [](C& c, int) { c.editYSection(); }},
        {'Z', Shift::Without, [](C& c, int) { c.changeExaggeration(false); }},
        {'Z', Shift::With, [](C& c, int) { c.changeExaggeration(true); }},
        {'$', Shift::Either, [](C& c, int) { c.editZSlice(); }},
        {'_', Shift::Either, [](C& c, int) { c.setRulerMode(!c._rulerMode); }},
    };
    for (int code :
         {static_cast<int>('/'), static_cast<int>(WXK_DIVIDE), static_cast<int>(WXK_NUMPAD_DIVIDE)})
      t.push_back({code, Shift::Either, [](C& c, int) { c.toggleZCut(); }});
    for (int code : {WXK_LEFT, WXK_RIGHT, WXK_UP, WXK_DOWN})
      t.push_back({code, Shift::Either, [](C& c, int key) { c.moveSectionCursor(key); }});
    // The keypad and the main keyboard's digits move the 3D camera alike.
    for (int k = 0; k <= 9; ++k) {
      t.push_back({WXK_NUMPAD0 + k, Shift::Either,
                   [](C& c, int key) { c.navigate3D('0' + (key - WXK_NUMPAD0)); }});
      t.push_back({'0' + k, Shift::Either, [](C& c, int key) { c.navigate3D(key); }});
    }
    for (int code :
         {static_cast<int>('+'), static_cast<int>(WXK_ADD), static_cast<int>(WXK_NUMPAD_ADD)})
      t.push_back({code, Shift::Either, [](C& c, int) {
                     if (c._view3D) c.moveCamera(c._azimuth._value, 0.1);
                   }});
    for (int code : {static_cast<int>('-'), static_cast<int>(WXK_SUBTRACT),
                     static_cast<int>(WXK_NUMPAD_SUBTRACT)})
      t.push_back({code, Shift::Either, [](C& c, int) {
                     if (c._view3D) c.moveCamera(c._azimuth._value + 180, 0.1);
                   }});
    return t;
  }();
  return table;
}

void InterfaceCanvas::moveSectionCursor(int key) {
  const bool horizontal = key == WXK_LEFT || key == WXK_RIGHT;
  if (_view == VIEW_AERIAL) _arrowsMoveX = horizontal;
  if (!_display.showSectionCursors) {
    _display.showSectionCursors = true;
    rebuildDisplayLists();
  }
  const bool down = key == WXK_LEFT || key == WXK_DOWN;
  // In a section view Down and Up step through that view's sections, Left and Right move
  // the other section along the view's horizontal axis.
  const bool moveX = (_view == VIEW_AERIAL && _arrowsMoveX) ||
                     (_view == VIEW_X_SECTION && !horizontal) ||
                     (_view == VIEW_Y_SECTION && horizontal);
  const bool moveY = (_view == VIEW_AERIAL && !_arrowsMoveX) ||
                     (_view == VIEW_Y_SECTION && !horizontal) ||
                     (_view == VIEW_X_SECTION && horizontal);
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
    if (_rightDrag && (_view == VIEW_X_SECTION || _view == VIEW_Y_SECTION)) {
      // One column (or row) per pixel: down the sections when dragging down.
      const int d = pixelsMoved(y, _lastY);
      _lastY = y;
      Attribute<int>& section = _view == VIEW_X_SECTION ? _xSection : _ySection;
      int& number = _view == VIEW_X_SECTION ? _xSectionNumber : _ySectionNumber;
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
  if (_view >= VIEW_AERIAL && _view <= VIEW_Y_SECTION) {
    Attribute<double>& hMin = _view == VIEW_X_SECTION ? _yMin : _xMin;
    Attribute<double>& hMax = _view == VIEW_X_SECTION ? _yMax : _xMax;
    Attribute<double>& vMin = _view == VIEW_AERIAL ? _yMin : _zMin;
    Attribute<double>& vMax = _view == VIEW_AERIAL ? _yMax : _zMax;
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
  if (!in3D && _view != VIEW_X_SECTION && _view != VIEW_Y_SECTION) return;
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
  } else if (_view == VIEW_X_SECTION || _view == VIEW_Y_SECTION) {
    _exaggeration2D._value = _exaggeration2DEdit;
    _exaggeration2D.normalise();
  }
  rebuildDisplayLists();
}

namespace {

// The modal dialog of one section; the section and its number agree afterwards.
void editSection(InterfaceCanvas& canvas, Attribute<int>& section, int& number, const char* label) {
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
  if (_view == VIEW_AERIAL && !_arrowsMoveX) {
    _arrowsMoveX = true;
    traceMessage(tracer(), QX_LEVEL_INFO, "Controlling X section motion...");
  }
  if (_view == VIEW_Y_SECTION) return;
  editSection(*this, _xSection, _xSectionNumber, "X Section Position");
}

void InterfaceCanvas::editYSection() {
  if (domain() == nullptr) return;
  if (_view == VIEW_AERIAL && _arrowsMoveX) {
    _arrowsMoveX = false;
    traceMessage(tracer(), QX_LEVEL_INFO, "Controlling Y section motion...");
  }
  if (_view == VIEW_X_SECTION) return;
  editSection(*this, _ySection, _ySectionNumber, "Y Section Position");
}

void InterfaceCanvas::onSectionSlider() {
  // The builders read the section numbers, which the dialog changes live.
  _display.showSectionCursors = true;
  rebuildDisplayLists();
}

void InterfaceCanvas::editZSlice() {
  const Domain* d = domain();
  if (_view3D || _zCut || d == nullptr || _view != VIEW_AERIAL) return;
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
