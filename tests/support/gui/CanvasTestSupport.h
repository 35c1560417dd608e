#pragma once

// What the canvas tests share: a main window on the test's own simulator, a network driver
// whose block the graphic windows show, and the canvas of a window once its lists stand.

#include <memory>

#include "GuiHarness.h"
#include "gui/frame/MainFrame.h"
#include "gui/views/GraphicWindow.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "gui/views/InterfaceCanvas.h"
#include "kernel/simulator/Simulator.h"
#include "support/NetworkDriver.h"

namespace ondal::test {

class CanvasTest : public GuiTest {
 protected:
  void startDriver(const testing_support::DriverSetup& setup = testing_support::DriverSetup()) {
    _simulator = std::make_unique<Simulator>();
    _driver = std::make_unique<testing_support::NetworkDriver>(setup);
  }
  void openFrame() {
    _frame = new MainFrame(_simulator.get(), "Ondal");
    _frame->Show();
    wxTheApp->SetTopWindow(_frame);
  }
  void TearDown() override {
    if (_frame != nullptr) {
      _frame->getGraphicWindows().reset();
      _frame->Destroy();
    }
    GuiTest::TearDown();
    _driver.reset();
    _simulator.reset();
  }
  // The canvas of graphic window k, the driver's network handed to every window.
  InterfaceCanvas& canvas(std::size_t k = 0) {
    GraphicWindowRegistry& reg = _frame->getGraphicWindows();
    reg.setNetwork(&_driver->network);
    InterfaceCanvas* c = reg.windows().at(k)->_canvas;
    EXPECT_NE(c, nullptr);
    EXPECT_TRUE(pumpUntil([c] { return c->IsShownOnScreen() && c->_listsBuilt; }));
    return *c;
  }

  std::unique_ptr<Simulator> _simulator;
  std::unique_ptr<testing_support::NetworkDriver> _driver;
  MainFrame* _frame = nullptr;
};

}  // namespace ondal::test
