#pragma once

// What the widget tests share: a simulator of the test's own on the road with its messages
// captured, and a frame to hold the widgets.

#include <wx/frame.h>
#include <wx/sizer.h>

#include <memory>
#include <vector>

#include "GuiHarness.h"
#include "gui/project/KernelRoad.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "support/MessageCapture.h"

namespace widget_test {

class WidgetTest : public ondal::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    _simulator = createSimulator();
    _simulator->getTracer()->setMessageCallback(&testing_support::captureMessage);
    ondal::setRoadSimulator(_simulator.get());
    testing_support::clearCapturedMessages();
    _frame = new wxFrame(nullptr, wxID_ANY, "widgets");
    _frame->SetSizer(new wxBoxSizer(wxVERTICAL));
  }
  void TearDown() override {
    ondal::setRoadSimulator(nullptr);
    GuiTest::TearDown();
    _simulator.reset();
  }
  // The frame laid out and on screen, for real input.
  void show() {
    _frame->Layout();
    _frame->Show();
    ondal::test::pumpUntil([this] { return _frame->IsShownOnScreen(); });
    ondal::test::pump(50);
  }
  // The tracer's error lines, without their prefix.
  static std::vector<std::string> errors() {
    return testing_support::capturedTextsAt(QX_LEVEL_ERROR);
  }

  std::unique_ptr<iSimulator> _simulator;
  wxFrame* _frame = nullptr;
};

}  // namespace widget_test
