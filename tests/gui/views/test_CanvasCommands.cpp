// The keyboard and mouse commands of a graphic window's canvas, sent as events to a canvas
// on screen: the key table and its help, the 3D and 2D mouse gestures, the arrow keys, the
// keypad camera and the slider dialogs of the exaggerations, the sections and the Z slice.
#include <wx/slider.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "GuiHarness.h"
#include "gui/frame/MainFrame.h"
#include "gui/views/GraphicWindow.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "gui/views/InterfaceCanvas.h"
#include "gui/widgets/SliderInputDialog.h"
#include "kernel/block/Domain.h"
#include "kernel/network/Network.h"
#include "kernel/simulator/Simulator.h"
#include "support/MessageCapture.h"
#include "support/NetworkDriver.h"

namespace {

using ondal::test::answerWith;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::pumpUntil;

using IntSlider = SliderInputDialog<int, InterfaceCanvas>;
using RealSlider = SliderInputDialog<double, InterfaceCanvas>;

const char kUndefinedKey[] = "#  WARNING  # : This key is not defined. Press 'h' key for help.\n";

class CanvasCommandsTest : public ondal::test::CanvasTest {
 protected:
  // A block of nx by ny columns of 100 m, under a main window whose tracer the test reads.
  InterfaceCanvas& start(int nx = 11, int ny = 6) {
    testing_support::DriverSetup setup;
    setup.nx = nx;
    setup.ny = ny;
    setup.cell = 100;
    startDriver(setup);
    openFrame();
    _simulator->getTracer()->setMessageCallback(&testing_support::captureMessage);
    _simulator->getTracer()->setLevel(QX_LEVEL_INFO);
    InterfaceCanvas& c = canvas();
    testing_support::clearCapturedMessages();
    return c;
  }
  GraphicWindow& window() { return *_frame->getGraphicWindows().windows().at(0); }

  // A key as the toolkit sends it: the key-down, then, when it was passed on, the
  // character event of a printable key.
  static void key(InterfaceCanvas& c, int code, bool shift = false) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.SetShiftDown(shift);
    event.SetEventObject(&c);
    if (c.ProcessWindowEvent(event) || code < ' ' || code >= 127) return;
    wxKeyEvent typed(wxEVT_CHAR);
    typed.m_keyCode = code;
    typed.m_uniChar = static_cast<wxChar>(code);
    typed.SetShiftDown(shift);
    typed.SetEventObject(&c);
    c.ProcessWindowEvent(typed);
  }
  // A mouse event at window pixel (x, y) with the buttons held as given.
  static void mouse(InterfaceCanvas& c, wxEventType type, int x, int y, bool left = false,
                    bool right = false, bool middle = false) {
    wxMouseEvent event(type);
    event.m_x = x;
    event.m_y = y;
    event.SetLeftDown(left);
    event.SetRightDown(right);
    event.SetMiddleDown(middle);
    event.SetEventObject(&c);
    c.ProcessWindowEvent(event);
  }
  static std::vector<std::string> texts() { return testing_support::capturedTexts(); }
};

TEST_F(CanvasCommandsTest, KeyTableIgnoredAndUndefinedKeys) {
  InterfaceCanvas& c = start();
  // Modifiers alone are passed over in silence; a digit of the main keyboard is a camera
  // command like the keypad's, which does nothing outside the 3D view.
  for (int code : {WXK_SHIFT, WXK_CONTROL, WXK_ALT, WXK_CAPITAL, WXK_NUMLOCK}) key(c, code);
  key(c, 'M');  // 'm' alone: nothing, no warning, no dialog
  key(c, '5');
  EXPECT_TRUE(texts().empty());
  key(c, '=');
  key(c, WXK_F5);
  EXPECT_EQ(texts(), (std::vector<std::string>{kUndefinedKey, kUndefinedKey}));
  testing_support::clearCapturedMessages();

  // The toggles, with or without shift as the table gives them.
  struct Toggle {
    int code;
    bool shift;
    std::function<bool&(InterfaceCanvas&)> flag;
  };
  for (const Toggle& t :
       {Toggle{'C', false,
               [](InterfaceCanvas& k) -> bool& { return k._display.showDiscretizedChannel; }},
        Toggle{'C', true, [](InterfaceCanvas& k) -> bool& { return k._display.showRealChannel; }},
        Toggle{'Q', false,
               [](InterfaceCanvas& k) -> bool& { return k._display.showEquilibriumProfile; }},
        Toggle{'Q', true,
               [](InterfaceCanvas& k) -> bool& { return k._display.showEquilibriumProfile; }},
        Toggle{'L', true, [](InterfaceCanvas& k) -> bool& { return k._display.showChannelPoints; }},
        Toggle{'N', false, [](InterfaceCanvas& k) -> bool& { return k._display.showWellFacies; }},
        Toggle{'O', false, [](InterfaceCanvas& k) -> bool& { return k._videoMode; }},
        Toggle{'S', false,
               [](InterfaceCanvas& k) -> bool& { return k._display.showSectionCursors; }},
        Toggle{'T', false, [](InterfaceCanvas& k) -> bool& { return k._display.trueTopography; }},
        Toggle{'U', true, [](InterfaceCanvas& k) -> bool& { return k._display.showUpperLimit; }},
        Toggle{'V', false, [](InterfaceCanvas& k) -> bool& { return k._display.showCube; }},
        Toggle{'V', true,
               [](InterfaceCanvas& k) -> bool& { return k._display.showExtrapolatedDomain; }},
        Toggle{'W', false,
               [](InterfaceCanvas& k) -> bool& { return k._display.showWellLabels; }}}) {
    const bool before = t.flag(c);
    key(c, t.code, t.shift);
    EXPECT_NE(t.flag(c), before) << char(t.code) << t.shift;
    key(c, t.code, t.shift);
    EXPECT_EQ(t.flag(c), before) << char(t.code) << t.shift;
  }
  c._videoMode = false;

  // Views and codings; the toolbar is read again after every key.
  wxToolBar& bar = *window()._toolbar;
  key(c, 'D', true);
  EXPECT_TRUE(c._view3D);
  EXPECT_TRUE(bar.GetToolState(ID_TOOL_3D));
  key(c, 'X');
  EXPECT_EQ(c._view, 1);
  key(c, 'G');
  EXPECT_EQ(c._colorCoding, 1);
  bar.ToggleTool(ID_TOOL_AGE, true);
  key(c, 'E');  // erodibility refused in a section, the tools still read again
  EXPECT_EQ(c._colorCoding, 1);
  EXPECT_TRUE(bar.GetToolState(ID_TOOL_GRAIN));
  EXPECT_FALSE(bar.GetToolState(ID_TOOL_AGE));
  key(c, 'E', true);
  EXPECT_EQ(c._colorCoding, 4);
  key(c, 'A');
  EXPECT_EQ(c._view, 0);
  EXPECT_TRUE(bar.GetToolState(ID_TOOL_AERIAL));
  key(c, 'T', true);
  EXPECT_EQ(c._colorCoding, 6);
  EXPECT_TRUE(bar.GetToolState(ID_TOOL_TOPOGRAPHY));
  key(c, 'A', true);
  EXPECT_EQ(c._colorCoding, 3);
  key(c, '_');
  EXPECT_TRUE(c._rulerMode);
  EXPECT_TRUE(bar.GetToolState(ID_TOOL_RULER));
  c._rulerX = 5;
  c._lastX = 7;
  c._leftDrag = true;
  key(c, WXK_ESCAPE);  // the ruler forgets its points and stays on
  EXPECT_TRUE(c._rulerMode);
  EXPECT_FALSE(c._leftDrag);
  EXPECT_EQ(c._rulerX, INT_MAX);
  EXPECT_EQ(c._lastX, INT_MAX);
  key(c, '_');
  EXPECT_FALSE(c._rulerMode);
  dialogs().expect({DialogKind::File, "Grab graphic window", "", answerWith(wxID_CANCEL)});
  key(c, 'P');
  dialogs().verify();

  // Scale bars: to the pointer inside the viewport, back to their place.
  c._mouseX = c._viewportX + 5;
  c._mouseY = c._height - c._viewportY - 7;
  key(c, 'I', true);
  EXPECT_EQ(c._hScaleX, c._viewportX + 5);
  EXPECT_EQ(c._hScaleY, c._viewportY + 7);
  key(c, 'I');
  EXPECT_EQ(c._hScaleX, INT_MAX);
  c._mouseY = c._height + 50;  // below the viewport: the aerial view refuses
  key(c, 'J', true);
  EXPECT_EQ(c._vScaleX, INT_MAX);
  EXPECT_TRUE(texts().empty());
}

TEST_F(CanvasCommandsTest, RealKeysAndMouseReachTheCanvas) {
  InterfaceCanvas& c = start(11, 6);
  window().Raise();
  c.SetFocus();
  ASSERT_TRUE(pumpUntil([&c] { return wxWindow::FindFocus() == &c; }));
  wxUIActionSimulator input;
  input.Char(WXK_LEFT);
  ASSERT_TRUE(pumpUntil([&c] { return c._xSectionNumber == 4; }));
  input.Char('d');
  ASSERT_TRUE(pumpUntil([&c] { return c._view3D; }));
  EXPECT_TRUE(window()._toolbar->GetToolState(ID_TOOL_3D));
  // A left drag of 3 pixels right and 2 down from the middle of the canvas.
  const wxPoint middle = c.GetScreenRect().GetPosition() + wxPoint(c._width / 2, c._height / 2);
  input.MouseMove(middle);
  ondal::test::pump(30);
  input.MouseDown();
  ASSERT_TRUE(pumpUntil([&c] { return c._leftDrag; }));
  input.MouseMove(middle + wxPoint(3, 2));
  ASSERT_TRUE(pumpUntil([&c] { return c._azimuth._value == 15 && c._tilt._value == 10; }))
      << c._azimuth._value << " " << c._tilt._value;
  input.MouseUp();
  ASSERT_TRUE(pumpUntil([&c] { return !c._leftDrag; }));
  EXPECT_TRUE(texts().empty());
}

TEST_F(CanvasCommandsTest, HelpIsListedWhateverTheVerbosity) {
  InterfaceCanvas& c = start();
  key(c, 'H');
  const std::vector<testing_support::CapturedMessage>& printed =
      testing_support::capturedMessages();
  ASSERT_EQ(printed.size(), 58u);
  const std::string prefix = "              : ";
  for (const auto& m : printed) {
    EXPECT_EQ(m.level, QX_LEVEL_LISTING);
    EXPECT_EQ(m.text.rfind(prefix, 0), 0u) << m.text;
  }
  EXPECT_EQ(printed[0].text, prefix + "List of keyboard shortcuts for graphic windows\n");
  EXPECT_EQ(printed[43].text, prefix + "    '2' : go down (or '5')\n");
  EXPECT_EQ(printed[56].text, prefix + "    'h' : Prints this help\n");
  EXPECT_EQ(printed[57].text, prefix + "\n\n");
  testing_support::clearCapturedMessages();
  key(c, 'H', true);
  EXPECT_EQ(testing_support::capturedMessages().size(), 58u);
}

TEST_F(CanvasCommandsTest, KeypadMovesTheCameraIn3DOnly) {
  InterfaceCanvas& c = start();
  key(c, WXK_NUMPAD2);  // aerial view: nothing
  EXPECT_EQ(c._targetZ, 0);
  c.setViewType(3);
  key(c, WXK_NUMPAD2);
  EXPECT_NEAR(c._targetZ, 0.02, 1e-12);
  key(c, WXK_NUMPAD0);
  EXPECT_EQ(c._targetZ, 0);
  key(c, WXK_NUMPAD5);
  EXPECT_NEAR(c._targetZ, 0.02, 1e-12);
  key(c, WXK_NUMPAD8);
  key(c, WXK_NUMPAD8);
  EXPECT_NEAR(c._targetZ, -0.02, 1e-12);
  key(c, WXK_NUMPAD0);

  // Going left at azimuth 0: the direction -(0 + 90 + 90) brought to 180 degrees.
  key(c, WXK_NUMPAD4);
  EXPECT_NEAR(c._targetX, -0.05, 1e-9);
  EXPECT_NEAR(c._targetY, 0, 1e-9);
  key(c, WXK_NUMPAD6);
  EXPECT_NEAR(c._targetX, 0, 1e-9);
  key(c, WXK_NUMPAD_ADD);  // back: -(0 + 90) is 270 degrees
  EXPECT_NEAR(c._targetY, -0.1, 1e-9);
  key(c, '-');
  EXPECT_NEAR(c._targetY, 0, 1e-9);

  // Turns of two increments (10 degrees), wrapping at 360.
  key(c, WXK_NUMPAD7);
  EXPECT_EQ(c._azimuth._value, 350);
  key(c, WXK_NUMPAD9);
  key(c, WXK_NUMPAD9);
  EXPECT_EQ(c._azimuth._value, 10);
  key(c, WXK_NUMPAD3);
  EXPECT_EQ(c._tilt._value, 10);
  key(c, WXK_NUMPAD1);
  EXPECT_EQ(c._tilt._value, 0);
  EXPECT_TRUE(texts().empty());
}

// The 'h' help lists the digits as the 3D navigation: the main keyboard's digits do what
// the keypad's do.
TEST_F(CanvasCommandsTest, MainKeyboardDigitsMoveLikeTheKeypad) {
  InterfaceCanvas& c = start();
  c.setViewType(3);
  const auto cameraAfter = [&c](int code) {
    c._targetX = c._targetY = 0;
    c._targetZ = 0.5;
    c._tilt._value = c._azimuth._value = 20;
    key(c, code);
    return std::vector<double>{c._targetX, c._targetY, c._targetZ, c._tilt._value,
                               c._azimuth._value};
  };
  for (int k = 0; k <= 9; ++k) {
    const std::vector<double> keypad = cameraAfter(WXK_NUMPAD0 + k);
    EXPECT_NE(keypad, (std::vector<double>{0, 0, 0.5, 20, 20})) << k;
    EXPECT_EQ(cameraAfter('0' + k), keypad) << k;
  }
  EXPECT_TRUE(texts().empty());
}

// Real X key presses: GTK hands the key-down Shift+4 as 52, Shift+minus as 45 and Shift+=
// as 61; the character typed reaches its command.
TEST_F(CanvasCommandsTest, ShiftedKeysOfTheMainKeyboardReachTheirCommands) {
  InterfaceCanvas& c = start(11, 6);
  window().Raise();
  c.SetFocus();
  ASSERT_TRUE(pumpUntil([&c] { return wxWindow::FindFocus() == &c; }));
  wxUIActionSimulator input;
  input.Char('4', wxMOD_SHIFT);  // '$'
  ASSERT_TRUE(pumpUntil([&c] { return c._zSliceDialog->IsShown(); }));
  EXPECT_TRUE(c._showZSlice);
  c._zSliceDialog->Hide();
  c._showZSlice = false;
  c.SetFocus();
  ASSERT_TRUE(pumpUntil([&c] { return wxWindow::FindFocus() == &c; }));
  input.Char('-', wxMOD_SHIFT);  // '_'
  ASSERT_TRUE(pumpUntil([&c] { return c._rulerMode; }));
  EXPECT_TRUE(window()._toolbar->GetToolState(ID_TOOL_RULER));
  input.Char('-');  // '-': go front, nothing outside the 3D view; the ruler stays
  input.Char('d');
  ASSERT_TRUE(pumpUntil([&c] { return c._view3D; }));
  EXPECT_TRUE(c._rulerMode);
  EXPECT_EQ(c._targetY, 0);
  input.Char('=', wxMOD_SHIFT);  // '+': go back, -(0 + 90) is 270 degrees
  ASSERT_TRUE(pumpUntil([&c] { return std::fabs(c._targetY + 0.1) < 1e-9; })) << c._targetY;
  input.Char('4');  // go left, as keypad 4
  ASSERT_TRUE(pumpUntil([&c] { return std::fabs(c._targetX + 0.05) < 1e-9; })) << c._targetX;
  input.Char('8');  // go up
  ASSERT_TRUE(pumpUntil([&c] { return std::fabs(c._targetZ + 0.02) < 1e-9; })) << c._targetZ;
  EXPECT_NEAR(c._targetY, -0.1, 1e-9);  // each key acted once
  EXPECT_TRUE(texts().empty());
}

TEST_F(CanvasCommandsTest, MouseIn3DTurnsAndDistances) {
  InterfaceCanvas& c = start();
  c.setViewType(3);
  mouse(c, wxEVT_LEFT_DOWN, 100, 100, true);
  EXPECT_TRUE(c._leftDrag);
  mouse(c, wxEVT_MOTION, 103, 102, true);
  EXPECT_DOUBLE_EQ(c._azimuth._value, 15);
  EXPECT_DOUBLE_EQ(c._tilt._value, 10);
  mouse(c, wxEVT_MOTION, 173, 102, true);  // 15 + 350 = 365 wraps to 5
  EXPECT_DOUBLE_EQ(c._azimuth._value, 5);
  // The release happened outside the canvas: the next event shows the button up.
  mouse(c, wxEVT_MOTION, 180, 110);
  EXPECT_FALSE(c._leftDrag);
  EXPECT_DOUBLE_EQ(c._azimuth._value, 5);

  // Right drag: 0.1 per pixel downward, up to 20.
  mouse(c, wxEVT_RIGHT_DOWN, 50, 100, false, true);
  for (int y = 101; y <= 150; ++y) mouse(c, wxEVT_MOTION, 50, y, false, true);
  EXPECT_NEAR(c._distance._value, 9, 1e-9);
  mouse(c, wxEVT_MOTION, 50, 400, false, true);
  EXPECT_DOUBLE_EQ(c._distance._value, 20);
  mouse(c, wxEVT_RIGHT_UP, 50, 400);
  EXPECT_FALSE(c._rightDrag);
  mouse(c, wxEVT_MOTION, 50, 300);
  EXPECT_DOUBLE_EQ(c._distance._value, 20);

  // Middle drag: the target moves sideways at every motion and up or down with the pointer.
  mouse(c, wxEVT_MIDDLE_DOWN, 100, 100, false, false, true);
  mouse(c, wxEVT_MOTION, 90, 110, false, false, true);
  EXPECT_NEAR(c._targetZ, 0.2, 1e-12);
  EXPECT_NEAR(std::hypot(c._targetX, c._targetY), 0.05, 1e-9);
  mouse(c, wxEVT_MIDDLE_UP, 90, 110);
  EXPECT_FALSE(c._middleDrag);
}

TEST_F(CanvasCommandsTest, MouseZoomBoxAndSectionDrag) {
  // 11 by 6 columns of 100 m: a view window within [-50, 1050] by [-50, 550].
  InterfaceCanvas& c = start(11, 6);
  const auto place = [&c] {
    c._xMin._value = 0;
    c._xMax._value = 1000;
    c._yMin._value = 0;
    c._yMax._value = 500;
    c._width = 200;
    c._height = 100;
    c._viewportX = c._viewportY = 0;
    c._viewportWidth = 200;
    c._viewportHeight = 100;
  };
  // A click without motion does not zoom; window pixel (10, 90) is viewport pixel (10, 10).
  place();
  mouse(c, wxEVT_LEFT_DOWN, 10, 90, true);
  mouse(c, wxEVT_LEFT_UP, 10, 90);
  EXPECT_FALSE(c._leftDrag);
  EXPECT_EQ(c._xMin._value, 0);
  EXPECT_EQ(c._xMax._value, 1000);

  place();
  mouse(c, wxEVT_LEFT_DOWN, 10, 90, true);
  EXPECT_EQ(c._lastX, 10);
  EXPECT_EQ(c._lastY, 10);
  mouse(c, wxEVT_MOTION, 110, 40, true);
  EXPECT_NE(c._listZoomBox, 0u);
  mouse(c, wxEVT_LEFT_UP, 110, 40);
  EXPECT_DOUBLE_EQ(c._xMin._value, 50);
  EXPECT_DOUBLE_EQ(c._xMax._value, 550);
  EXPECT_DOUBLE_EQ(c._yMin._value, 50);
  EXPECT_DOUBLE_EQ(c._yMax._value, 300);
  EXPECT_EQ(c._listZoomBox, 0u);
  EXPECT_FALSE(c._leftDrag);

  // Right drag in an X section: one column per pixel, never below the first.
  c.setViewType(1);
  c._xSection._value = 0;
  c._xSectionNumber = 1;
  mouse(c, wxEVT_RIGHT_DOWN, 20, 10, false, true);
  mouse(c, wxEVT_MOTION, 20, 300, false, true);
  EXPECT_EQ(c._xSection._value, 0);
  EXPECT_EQ(c._xSectionNumber, 1);
  mouse(c, wxEVT_MOTION, 20, 297, false, true);
  EXPECT_EQ(c._xSection._value, 3);
  EXPECT_EQ(c._xSectionNumber, 4);
  mouse(c, wxEVT_MOTION, 20, 0, false, true);  // up to the last column
  EXPECT_EQ(c._xSectionNumber, 11);
  EXPECT_EQ(c._ySectionNumber, 3);
  mouse(c, wxEVT_RIGHT_UP, 20, 0);
  EXPECT_FALSE(c._rightDrag);

  // Ruler mode: a press fixes the first point; the release keeps the ruler, no zoom.
  c.setViewType(0);
  c.setRulerMode(true);
  mouse(c, wxEVT_LEFT_DOWN, 30, 40, true);
  EXPECT_NE(c._rulerX, INT_MAX);
  EXPECT_NE(c._listRuler, 0u);
  const double xMin = c._xMin._value;
  mouse(c, wxEVT_LEFT_UP, 80, 60);
  EXPECT_EQ(c._xMin._value, xMin);
  EXPECT_TRUE(c._leftDrag);
  EXPECT_TRUE(texts().empty());
}

TEST_F(CanvasCommandsTest, ArrowsMoveTheSections) {
  InterfaceCanvas& c = start(11, 6);
  ASSERT_EQ(c._xSectionNumber, 5);
  ASSERT_EQ(c._ySectionNumber, 3);
  c._arrowsMoveX = false;
  key(c, WXK_LEFT);
  EXPECT_TRUE(c._arrowsMoveX);
  EXPECT_TRUE(c._display.showSectionCursors);
  EXPECT_EQ(c._xSectionNumber, 4);
  EXPECT_EQ(c._xSection._value, 3);
  key(c, WXK_UP);
  EXPECT_FALSE(c._arrowsMoveX);
  EXPECT_EQ(c._ySectionNumber, 4);
  EXPECT_EQ(c._xSectionNumber, 4);

  // The Y section view: Down and Up step its sections, Left and Right move the X cursor;
  // the choice of the aerial view stays.
  c.setViewType(2);
  key(c, WXK_DOWN);
  EXPECT_EQ(c._ySectionNumber, 3);
  key(c, WXK_RIGHT);
  EXPECT_EQ(c._xSectionNumber, 5);
  EXPECT_EQ(c._ySectionNumber, 3);
  EXPECT_FALSE(c._arrowsMoveX);
  // At the boundary nothing moves.
  c._ySection._value = 0;
  c._ySectionNumber = 1;
  key(c, WXK_DOWN);
  EXPECT_EQ(c._ySectionNumber, 1);
  EXPECT_EQ(c._ySection._value, 0);
  // The X section view: the mirror.
  c.setViewType(1);
  key(c, WXK_UP);
  EXPECT_EQ(c._xSectionNumber, 6);
  key(c, WXK_LEFT);
  EXPECT_EQ(c._ySectionNumber, 1);
  key(c, WXK_RIGHT);
  EXPECT_EQ(c._ySectionNumber, 2);
  EXPECT_EQ(c.getXSection(), 5);
  EXPECT_EQ(c.getYSection(), 1);
}

TEST_F(CanvasCommandsTest, SectionDialogs) {
  InterfaceCanvas& c = start(11, 6);
  c._arrowsMoveX = false;
  dialogs().expect({DialogKind::Other, "Slider Input Dialog", "", [&c](wxDialog& d) {
                      auto& s = dynamic_cast<IntSlider&>(d);
                      EXPECT_EQ(s._value_ptr, &c._xSectionNumber);
                      EXPECT_EQ(s._low, 1);
                      EXPECT_EQ(s._high, 11);
                      EXPECT_EQ(s._slider->GetMax(), 10);
                      s._nipt->SetValue("7.8");
                      return static_cast<int>(wxID_OK);
                    }});
  key(c, 'X', true);
  dialogs().verify();
  EXPECT_EQ(c._xSectionNumber, 7);
  EXPECT_EQ(c._xSection._value, 6);
  EXPECT_TRUE(c._arrowsMoveX);
  EXPECT_EQ(texts(), std::vector<std::string>{"    Info      : Controlling X section motion...\n"});

  // Apply moves the section live and shows the cursors; a dialog not closed by Close
  // brings back the section it opened on.
  dialogs().expect({DialogKind::Other, "Slider Input Dialog", "", [&c](wxDialog& d) {
                      auto& s = dynamic_cast<IntSlider&>(d);
                      EXPECT_EQ(s._value_ptr, &c._ySectionNumber);
                      EXPECT_EQ(s._high, 6);
                      EXPECT_EQ(s._slider->GetMax(), 5);
                      s._nipt->SetValue("5");
                      wxCommandEvent apply(wxEVT_BUTTON, 1);
                      apply.SetEventObject(&s);
                      s.ProcessWindowEvent(apply);
                      EXPECT_EQ(c._ySectionNumber, 5);
                      EXPECT_TRUE(c._display.showSectionCursors);
                      return static_cast<int>(wxID_CANCEL);
                    }});
  key(c, 'Y', true);
  dialogs().verify();
  EXPECT_FALSE(c._arrowsMoveX);
  EXPECT_EQ(c._ySectionNumber, 3);
  EXPECT_EQ(c._ySection._value, 2);

  // A number off the grid, or no number, keeps the section on the grid.
  for (const auto& [typed, number] : {std::pair{"250", 6}, std::pair{"", 6}, std::pair{"-4", 1}}) {
    dialogs().expect({DialogKind::Other, "Slider Input Dialog", "", [typed = typed](wxDialog& d) {
                        dynamic_cast<IntSlider&>(d)._nipt->SetValue(typed);
                        return static_cast<int>(wxID_OK);
                      }});
    key(c, 'Y', true);
    dialogs().verify();
    EXPECT_EQ(c._ySectionNumber, number) << typed;
    EXPECT_EQ(c._ySection._value, number - 1) << typed;
  }

  // In a section view the dialog of the other section does not open.
  c.setViewType(1);
  key(c, 'Y', true);
  c.setViewType(2);
  key(c, 'X', true);
  dialogs().verify();
}

TEST_F(CanvasCommandsTest, ExaggerationDialog) {
  InterfaceCanvas& c = start();
  key(c, 'M', true);  // the aerial view has none
  c.setViewType(3);
  c._exaggeration3D._value = 12.5;
  const auto applying = [&c](const char* typed, int result) {
    return [&c, typed, result](wxDialog& d) {
      auto& s = dynamic_cast<RealSlider&>(d);
      EXPECT_EQ(s._low, c._view3D ? 1 : 1);
      EXPECT_EQ(s._high, c._view3D ? 1000 : 10000);
      EXPECT_EQ(s._slider->GetMax(), 999);
      s._nipt->SetValue(typed);
      wxCommandEvent apply(wxEVT_BUTTON, 1);
      apply.SetEventObject(&s);
      s.ProcessWindowEvent(apply);
      return result;
    };
  };
  dialogs().expect({DialogKind::Other, "Slider Input Dialog", "", applying("250", wxID_CANCEL)});
  key(c, 'M', true);
  dialogs().verify();
  EXPECT_EQ(c._exaggeration3D._value, 12);  // back, whole
  EXPECT_EQ(c._exaggeration3DEdit, 12);
  dialogs().expect({DialogKind::Other, "Slider Input Dialog", "", applying("250", wxID_OK)});
  key(c, 'M', true);
  dialogs().verify();
  EXPECT_EQ(c._exaggeration3D._value, 250);
  EXPECT_EQ(c._exaggeration3DEdit, 250);

  c.setViewType(1);
  c._exaggeration2D._value = 20.5;
  dialogs().expect({DialogKind::Other, "Slider Input Dialog", "", applying("700", wxID_CANCEL)});
  key(c, 'M', true);
  dialogs().verify();
  EXPECT_EQ(c._exaggeration2D._value, 20.5);  // back exactly
  EXPECT_EQ(c._exaggeration3D._value, 10);
}

TEST_F(CanvasCommandsTest, ZSliceDialog) {
  InterfaceCanvas& c = start(8, 5);
  // Columns from -12.34 m to 5.67 m.
  Domain& d = _driver->domain;
  for (int i = 0; i < d.getNx(); ++i) {
    for (int j = 0; j < d.getNy(); ++j) {
      DepositionSet& column = d.at(i, j);
      column.setReferenceElevation(-12.34 - column.getBottom());
      column.depositUpTo(column.getBottom() + 18.01, Facies(QX_FACIES_OB), 0, _driver->massBalance);
    }
  }
  ASSERT_NEAR(d.getMinAbsoluteBottom(), -12.34, 1e-6);
  ASSERT_NEAR(d.getMaxTopography(), 5.67, 1e-6);

  c.setViewType(3);
  key(c, '$');  // nothing in 3D
  EXPECT_FALSE(c._zSliceDialog->IsShown());
  EXPECT_FALSE(c._showZSlice);
  c.setViewType(0);
  key(c, '$');
  EXPECT_TRUE(c._zSliceDialog->IsShown());
  EXPECT_TRUE(c._showZSlice);
  EXPECT_NEAR(c._zSliceDialog->_low, -12.3, 1e-9);
  EXPECT_NEAR(c._zSliceDialog->_high, 5.7, 1e-9);
  EXPECT_EQ(c._zSliceDialog->_slider->GetMax(), 180);  // 181 positions, one per 0.1 m
  // Close ends the slice view.
  c._zSliceDialog->_nipt->SetValue("-1.5");
  wxCommandEvent close(wxEVT_BUTTON, wxID_OK);
  close.SetEventObject(c._zSliceDialog);
  c._zSliceDialog->ProcessWindowEvent(close);
  EXPECT_FALSE(c._zSliceDialog->IsShown());
  EXPECT_FALSE(c._showZSlice);
  EXPECT_DOUBLE_EQ(c._zSlice, -1.5);
  // The toolbar's tool opens it too.
  wxCommandEvent tool(wxEVT_TOOL, ID_TOOL_Z_SLICE);
  tool.SetEventObject(window()._toolbar);
  window().ProcessWindowEvent(tool);
  EXPECT_TRUE(c._showZSlice);
  c._zSliceDialog->Hide();
}

TEST_F(CanvasCommandsTest, ZSliceOfAFlatBlockJustBelowZero) {
  InterfaceCanvas& c = start(8, 5);
  Domain& d = _driver->domain;
  // Every column empty at -0.05 m: both ends truncate to 0 decimetres.
  for (int i = 0; i < d.getNx(); ++i) {
    for (int j = 0; j < d.getNy(); ++j) {
      DepositionSet& column = d.at(i, j);
      column.erodeDownTo(column.getBottom(), _driver->massBalance);
      column.setReferenceElevation(-0.05 - column.getBottom());
    }
  }
  ASSERT_NEAR(d.getMaxTopography(), -0.05, 1e-6);
  ASSERT_NEAR(d.getMinAbsoluteBottom(), -0.05, 1e-6);
  key(c, '$');
  EXPECT_TRUE(c._zSliceDialog->IsShown());
  EXPECT_LT(c._zSliceDialog->_low, c._zSliceDialog->_high);
  c._zSliceDialog->Hide();
}

}  // namespace
