// The graphic windows on a real simulation: the registry and its numbering, the frame and
// its toolbar, the 3D view canvas (views, viewport, exaggeration, Z range, Z cut), the
// coordinates, the bitmap text and the slider dialog.
#include <GL/gl.h>
#include <GL/glu.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "GuiHarness.h"
#include "gui/frame/MainFrame.h"
#include "gui/pages/ZCutInput.h"
#include "gui/project/ZCutParams.h"
#include "gui/views/GraphicWindow.h"
#include "gui/views/GraphicWindowOwner.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "gui/views/InterfaceCanvas.h"
#include "gui/widgets/NumericControl.h"
#include "gui/widgets/SliderInputDialog.h"
#include "kernel/block/DepositionSet.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/simulator/Simulator.h"
#include "support/NetworkDriver.h"
#include "support/TestSupport.h"

namespace {

using ondal::test::answerWith;
using ondal::test::answerWithFile;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::GuiTest;
using ondal::test::pumpUntil;

// The Z-cut settings a test chooses, in place of the main window's page.
class ChosenZCut : public GraphicWindowOwner {
 public:
  void getZCutParams(ZCutParams& params) override {
    if (choose) choose(params);
  }
  std::function<void(ZCutParams&)> choose;
};

// A main window on a simulator of nx by ny columns that ran a few iterations.
class GraphicWindowsTest : public GuiTest {
 protected:
  void start(int nx, int ny, unsigned iterations) {
    _simulator = std::make_unique<Simulator>();
    iParameters* p = _simulator->getParameters();
    p->setInt(ondal::key::DOMAIN_NX, nx);
    p->setInt(ondal::key::DOMAIN_NY, ny);
    ASSERT_EQ(_simulator->init(true), QX_SIM_OK);
    ASSERT_EQ(_simulator->newSequence(), QX_SIM_OK);
    if (iterations > 0) {
      ASSERT_EQ(_simulator->run(iterations), QX_SIM_OK);
    }
    openMainWindow();
  }
  // A network driven on a block of any size (below the simulator's least grid), and a
  // main window on a simulator for the parameters.
  void startDriver(testing_support::DriverSetup setup, int iterations) {
    _simulator = std::make_unique<Simulator>();
    _driver = std::make_unique<testing_support::NetworkDriver>(setup);
    if (iterations > 0) {
      ASSERT_EQ(_driver->createChannel(), 0) << _driver->error;
      for (int k = 0; k < iterations; ++k) _driver->iterate();
    }
    openMainWindow();
  }
  void openMainWindow() {
    _frame = new MainFrame(_simulator.get(), "Ondal");
    _frame->Show();
    wxTheApp->SetTopWindow(_frame);
  }
  void TearDown() override {
    if (_frame != nullptr) {
      registry().reset();
      _frame->Destroy();
    }
    GuiTest::TearDown();
    _driver.reset();
    _simulator.reset();
  }
  GraphicWindowRegistry& registry() { return _frame->getGraphicWindows(); }
  Network* network() { return _driver ? &_driver->network : _simulator->getNetwork(); }
  GraphicWindow* window(std::size_t k) { return registry().windows().at(k); }
  // The canvas of the first window, shown, with its lists built.
  InterfaceCanvas& shownCanvas() {
    registry().setNetwork(network());
    InterfaceCanvas* c = window(0)->_canvas;
    EXPECT_NE(c, nullptr);
    EXPECT_TRUE(pumpUntil([c] { return c->IsShownOnScreen() && c->_listsBuilt; }));
    return *c;
  }
  static void click(GraphicWindow* w, int id, bool checked = true) {
    wxCommandEvent event(wxEVT_TOOL, id);
    event.SetInt(checked ? 1 : 0);
    event.SetEventObject(w->_toolbar);
    w->ProcessWindowEvent(event);
  }

  std::unique_ptr<Simulator> _simulator;
  std::unique_ptr<testing_support::NetworkDriver> _driver;
  MainFrame* _frame = nullptr;
  ChosenZCut _chosenZCut;
};

TEST_F(GraphicWindowsTest, RegistryNumbersAndClosesWindows) {
  start(30, 20, 3);
  GraphicWindowRegistry& reg = registry();
  reg.setNetwork(nullptr);
  EXPECT_TRUE(reg.windows().empty());
  reg.setNetwork(network());
  ASSERT_EQ(reg.windows().size(), 1u);
  reg.newWindow();
  reg.newWindow();
  ASSERT_EQ(reg.windows().size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(window(static_cast<std::size_t>(k))->GetTitle(),
              wxString::Format("Graphic Window #%02d", k + 1));
    EXPECT_NE(window(static_cast<std::size_t>(k))->_canvas, nullptr);
  }
  GraphicWindow* first = window(0);
  GraphicWindow* third = window(2);
  window(1)->Close();
  ASSERT_EQ(reg.windows().size(), 2u);
  EXPECT_EQ(window(0), first);
  EXPECT_EQ(window(1), third);
  EXPECT_EQ(third->GetTitle(), "Graphic Window #03");
  reg.newWindow();
  EXPECT_EQ(window(2)->GetTitle(), "Graphic Window #03");

  const wxString question =
      "Closing main graphic window\nwill destroy all graphic windows !\nCarry on ?";
  dialogs().expect({DialogKind::Message, "Watch out!", question, answerWith(wxID_CANCEL)});
  first->Close();
  EXPECT_EQ(reg.windows().size(), 3u);
  dialogs().expect({DialogKind::Message, "Watch out!", question, answerWith(wxID_OK)});
  first->Close();
  EXPECT_TRUE(reg.windows().empty());
  EXPECT_EQ(reg.main_child(), nullptr);
  // The network stays: the next window gets a canvas at once.
  reg.newWindow();
  EXPECT_NE(window(0)->_canvas, nullptr);
  EXPECT_EQ(window(0)->GetTitle(), "Graphic Window #01");
}

TEST_F(GraphicWindowsTest, WindowWithoutNetworkAndTheMenuCommand) {
  start(24, 20, 2);
  GraphicWindowRegistry& reg = registry();
  reg.newWindow();
  ASSERT_EQ(reg.windows().size(), 1u);
  EXPECT_EQ(window(0)->_canvas, nullptr);
  EXPECT_EQ(window(0)->GetTitle(), "Graphic Window");
  click(window(0), ID_TOOL_3D);  // ignored: no canvas
  click(window(0), ID_TOOL_Z_CUT);
  EXPECT_EQ(window(0)->_canvas, nullptr);
  reg.setNetwork(network());
  ASSERT_NE(window(0)->_canvas, nullptr);
  EXPECT_EQ(window(0)->GetTitle(), "Graphic Window #01");
  EXPECT_EQ(window(0)->_canvas->_number, "01");

  // The main window's "&New graphic window" opens a second one on the simulator's network.
  wxCommandEvent command(wxEVT_MENU, ID_NEW_GRAPHIC_WINDOW);
  _frame->ProcessWindowEvent(command);
  ASSERT_EQ(reg.windows().size(), 2u);
  EXPECT_EQ(window(1)->GetTitle(), "Graphic Window #02");
  EXPECT_EQ(window(1)->_canvas->getNetwork(), network());
}

TEST_F(GraphicWindowsTest, ToolbarFollowsTheCanvas) {
  start(30, 20, 2);
  InterfaceCanvas& canvas = shownCanvas();
  GraphicWindow* w = window(0);
  wxToolBar* bar = w->_toolbar;
  ASSERT_EQ(bar->GetToolsCount(), 25u);  // 22 tools and 3 separators
  for (int id = ID_TOOL_REAL_CHANNEL; id <= ID_TOOL_RESET; ++id) {
    ASSERT_NE(bar->FindById(id), nullptr) << id;
    const bool on = id == ID_TOOL_REAL_CHANNEL || id == ID_TOOL_AERIAL || id == ID_TOOL_FACIES;
    EXPECT_EQ(bar->GetToolState(id), on) << id;
  }
  EXPECT_EQ(bar->FindById(ID_TOOL_EQ_PROFILE)->GetShortHelp(),
            "Toggle Display of Equilibrium Profile ");
  EXPECT_EQ(bar->GetToolPos(ID_TOOL_FACIES_GRAIN) + 1, bar->GetToolPos(ID_TOOL_FACIES_GRAIN_AGE));

  click(w, ID_TOOL_X_SECTION);
  EXPECT_EQ(canvas._view, 1);
  click(w, ID_TOOL_GRAIN);
  click(w, ID_TOOL_ERODIBILITY);  // refused in a section: springs back
  EXPECT_EQ(canvas._colorCoding, 1);
  EXPECT_TRUE(bar->GetToolState(ID_TOOL_GRAIN));
  EXPECT_FALSE(bar->GetToolState(ID_TOOL_ERODIBILITY));
  click(w, ID_TOOL_3D);
  EXPECT_TRUE(canvas._view3D);
  EXPECT_EQ(canvas._view, 0);
  EXPECT_TRUE(bar->GetToolState(ID_TOOL_3D));
  EXPECT_FALSE(bar->GetToolState(ID_TOOL_AERIAL));
  click(w, ID_TOOL_ERODIBILITY);  // accepted in 3D
  EXPECT_TRUE(bar->GetToolState(ID_TOOL_ERODIBILITY));
  click(w, ID_TOOL_AERIAL);
  EXPECT_TRUE(bar->GetToolState(ID_TOOL_AERIAL));
  click(w, ID_TOOL_RULER);
  EXPECT_TRUE(canvas._rulerMode);
  click(w, ID_TOOL_RULER);  // toggles the canvas's own state
  EXPECT_FALSE(canvas._rulerMode);
  click(w, ID_TOOL_REAL_CHANNEL, false);
  EXPECT_FALSE(canvas._display.showRealChannel);
  EXPECT_FALSE(bar->GetToolState(ID_TOOL_REAL_CHANNEL));

  EXPECT_EQ(GraphicWindow::initialCanvasSize(200, 100), wxSize(1160, 415));
  EXPECT_EQ(GraphicWindow::initialCanvasSize(100, 200), wxSize(580, 830));
  EXPECT_EQ(GraphicWindow::initialCanvasSize(50, 50), wxSize(580, 415));
}

TEST_F(GraphicWindowsTest, CanvasStateViewsAndViewport) {
  testing_support::DriverSetup setup;
  setup.nx = 10;
  setup.ny = 7;
  startDriver(setup, 0);
  InterfaceCanvas& c = shownCanvas();
  const double dx = c.domain()->getGridParams().getDx();
  EXPECT_EQ(c._xSectionNumber, 5);
  EXPECT_EQ(c._xSection._value, 4);
  EXPECT_EQ(c._ySectionNumber, 3);
  EXPECT_EQ(c._ySection._value, 2);
  EXPECT_DOUBLE_EQ(c._xMin._value, -dx / 2);
  EXPECT_DOUBLE_EQ(c._xMax._value, 9.5 * dx);

  // A view change resets camera, zoom and exaggerations, keeps coding, flags and sections.
  c.setColorCoding(2);
  c.showCube(true);
  c._xSectionNumber = 2;
  c._distance._value = 9;
  c._azimuth._value = 45;
  c._xMin._value = 3 * dx;
  c._exaggeration3D._value = 500;
  c._targetX = 1;
  c.setViewType(3);
  EXPECT_EQ(c._distance._value, 4);
  EXPECT_EQ(c._azimuth._value, 0);
  EXPECT_DOUBLE_EQ(c._xMin._value, -dx / 2);
  EXPECT_EQ(c._exaggeration3D._value, 10);
  EXPECT_EQ(c._targetX, 0);
  EXPECT_EQ(c._colorCoding, 2);
  EXPECT_TRUE(c._display.showCube);
  EXPECT_EQ(c._xSectionNumber, 2);

  // Viewports: the whole window in 3D, the view window's proportion in the aerial view.
  c._width = 600;
  c._height = 300;
  c.setViewport();
  EXPECT_EQ(wxRect(c._viewportX, c._viewportY, c._viewportWidth, c._viewportHeight),
            wxRect(0, 0, 600, 300));
  c._view3D = false;
  c._xMin._value = 0;
  c._xMax._value = 200;
  c._yMin._value = 0;
  c._yMax._value = 100;
  c._width = 400;
  c._height = 400;
  c.setViewport();
  EXPECT_EQ(wxRect(c._viewportX, c._viewportY, c._viewportWidth, c._viewportHeight),
            wxRect(0, 100, 400, 200));
  // No proportion (a flat view window) or no pixels: the last viewport stays.
  c._yMax._value = 0;
  c.setViewport();
  c._yMax._value = 100;
  c._width = 0;
  c.setViewport();
  EXPECT_EQ(wxRect(c._viewportX, c._viewportY, c._viewportWidth, c._viewportHeight),
            wxRect(0, 100, 400, 200));
  EXPECT_FALSE(c.render());
  c._width = 400;

  // Exaggeration steps: capped in 3D, nothing in the aerial view.
  c.setViewType(3);
  c._exaggeration3D._value = 1000;
  c.changeExaggeration(true);
  EXPECT_EQ(c._exaggeration3D._value, 1000);
  EXPECT_EQ(c._exaggeration3DEdit, 1000);
  c.setViewType(0);
  c.changeExaggeration(true);
  EXPECT_EQ(c._exaggeration3D._value, 10);
  EXPECT_EQ(c._exaggeration2D._value, 20);
  c.setViewType(1);
  c.changeExaggeration(false);
  EXPECT_EQ(c._exaggeration2D._value, 19);
  EXPECT_EQ(c._exaggeration2DEdit, 19);
}

TEST_F(GraphicWindowsTest, VerticalRange) {
  start(24, 20, 3);
  InterfaceCanvas& c = shownCanvas();
  const Domain& d = *c.domain();
  EXPECT_LE(c._zMin._value, d.getMinRelativeBottom());
  EXPECT_GE(c._zMax._value, d.getMaxRelativeTopography());
  EXPECT_EQ(c._zMin._default, c._zMin._value);
  EXPECT_EQ(c._zMin._lower_boundary, c._zMin._value);
  EXPECT_EQ(c._zMax._upper_boundary, c._zMax._value);
  const double depth = _simulator->getParameters()->getDefaultReal(ondal::key::CHNL_MAX_DEPTH);
  EXPECT_DOUBLE_EQ(InterfaceCanvas::zScaleDivisor, (c._zMax._value - c._zMin._value) / depth * 100);

  // Nothing without a network.
  c._network = nullptr;
  c._zMin._value = 12345;
  c.computeZRange();
  EXPECT_EQ(c._zMin._value, 12345);
  c._network = network();

  // The registry's refresh recomputes the range only when asked; its view reset resets.
  const double low = c._zMin._default;
  registry().refresh(false);
  EXPECT_EQ(c._zMin._value, 12345);
  registry().refresh(true);
  EXPECT_EQ(c._zMin._value, low);
  c._distance._value = 7;
  registry().resetViews(true);
  EXPECT_EQ(c._distance._value, 4);
}

TEST_F(GraphicWindowsTest, FlatBlockGetsOneChannelDepth) {
  testing_support::DriverSetup setup;
  setup.nx = 12;
  setup.ny = 10;
  setup.substrate = 0;
  setup.valleySlope = 0;
  startDriver(setup, 0);
  InterfaceCanvas& c = shownCanvas();
  const Domain& d = *c.domain();
  ASSERT_EQ(network()->getChannel(), nullptr);
  ASSERT_LT(d.getMaxRelativeTopography() - d.getMinRelativeBottom(), 1e-6);
  const double depth = _simulator->getParameters()->getDefaultReal(ondal::key::CHNL_MAX_DEPTH);
  EXPECT_DOUBLE_EQ(c._zMax._value, d.getMaxRelativeTopography());
  EXPECT_DOUBLE_EQ(c._zMin._value, d.getMaxRelativeTopography() - depth);
}

TEST_F(GraphicWindowsTest, ZCut) {
  start(24, 20, 2);
  registry().setOwner(&_chosenZCut);
  InterfaceCanvas& c = shownCanvas();
  Domain& d = *c.domain();
  dialogs().expect({DialogKind::Message, "Warning!",
                    "No imported surface file defined for zCut option.", answerWith(wxID_OK)});
  c.toggleZCut();
  EXPECT_FALSE(c._zCut);
  dialogs().verify();

  const GridParams grid = d.getGridParams();
  Topo surface(grid.getDx(), grid.getDy(), grid.getNx(), grid.getNy(), grid.getOx(), grid.getOy(),
               0.0);
  surface.setLocation(grid.getLocation());
  for (int i = 0; i < grid.getNx(); ++i)
    for (int j = 0; j < grid.getNy(); ++j) surface.setValue(i, j, 100.0 + i - 0.5 * j);
  const testing_support::ScratchFolder scratch;
  const std::string tgx = scratch.file("zcut_test.tgx");
  const std::string gslib = scratch.file("zcut_test.gslib");
  ASSERT_TRUE(surface.writeGrid(tgx, nullptr, QX_GRID_TGX, "+Y +X +Z"));
  ASSERT_TRUE(surface.writeGrid(gslib, nullptr, QX_GRID_GSLIB, "+Y +X +Z"));
  const double reference = d.getReferenceElevation();

  // The GSLIB file has no geometry of its own: it is read on the block's. Its offset is
  // the reading of an empty field: no offset.
  for (const auto& [path, offset, added] :
       {std::tuple{tgx, 2.0, 2.0}, std::tuple{gslib, 1e30, 0.0}}) {
    _chosenZCut.choose = [path = path, offset = offset](ZCutParams& p) {
      p._offset = offset;
      p._surfaceFile = wxFileName(path);
    };
    c.toggleZCut();
    ASSERT_TRUE(c._zCut) << path;
    EXPECT_TRUE(window(0)->_toolbar != nullptr);
    for (int i = 0; i < grid.getNx(); ++i) {
      for (int j = 0; j < grid.getNy(); ++j) {
        double v = 0;
        ASSERT_TRUE(c._zCutTopo.getValue(i, j, v));
        EXPECT_NEAR(v, 100.0 + i - 0.5 * j - reference + added, 1e-9)
            << path << " " << i << " " << j;
      }
    }
    // The second toggle turns it off without the file.
    std::remove(path.c_str());
    c.toggleZCut();
    EXPECT_FALSE(c._zCut);
  }
  // A file that cannot be read: the warning names it; the cut stays off.
  _chosenZCut.choose = [&](ZCutParams& p) { p._surfaceFile = wxFileName(tgx); };
  dialogs().expect({DialogKind::Message, "Warning!",
                    "zcut_test.tgx is not compatible with current domain.\n(Zcut option doesn't "
                    "support grid rotation and translation",
                    answerWith(wxID_OK)});
  c.toggleZCut();
  EXPECT_FALSE(c._zCut);
}

// Without a test's choice the windows ask the main window, which reads its "Graphical
// ZCut" page: the surface chosen there and its offset cut the view.
TEST_F(GraphicWindowsTest, TheMainWindowsZCutPageCutsTheView) {
  start(24, 20, 2);
  InterfaceCanvas& c = shownCanvas();
  const GridParams grid = c.domain()->getGridParams();
  Topo surface(grid.getDx(), grid.getDy(), grid.getNx(), grid.getNy(), grid.getOx(), grid.getOy(),
               0.0);
  surface.setLocation(grid.getLocation());
  surface.fill(100.0);
  // A folder of its own for the file dialog: /tmp changes all the time on a loaded machine.
  const testing_support::ScratchFolder scratch;
  const std::string tgx = scratch.file("zcut_page.tgx");
  ASSERT_TRUE(surface.writeGrid(tgx, nullptr, QX_GRID_TGX, "+Y +X +Z"));

  ZCutInput* page = _frame->getZCutPage();
  ASSERT_NE(page, nullptr);
  dialogs().expect({DialogKind::File, "Loading Surface", "", answerWithFile(tgx)});
  wxCommandEvent choose(wxEVT_BUTTON, page->getFileButton()->GetId());
  page->onFile(choose);
  dialogs().verify();
  page->getOffsetField()->SetValue("-3");
  ZCutParams params;
  window(0)->getZCutParams(&params);
  EXPECT_EQ(params._surfaceFile.GetFullPath(), tgx);
  EXPECT_DOUBLE_EQ(params._offset, -3.0);

  c.toggleZCut();
  ASSERT_TRUE(c._zCut);
  double v = 0;
  ASSERT_TRUE(c._zCutTopo.getValue(1, 1, v));
  EXPECT_NEAR(v, 100.0 - c.domain()->getReferenceElevation() - 3.0, 1e-9);
}

// The road from the page to the picture: a flat surface chosen on the "Graphical ZCut"
// page, the '/' key typed in the 3D view, and the block drawn cut at that surface, in the
// colour of the unit the surface meets (no warning box: any box fails the test).
TEST_F(GraphicWindowsTest, SurfaceChosenOnThePageIsCutInThe3DView) {
  testing_support::DriverSetup setup;
  setup.nx = 24;
  setup.ny = 20;
  startDriver(setup, 0);
  InterfaceCanvas& c = shownCanvas();
  GraphicWindow* w = window(0);
  w->SetClientSize(w->GetClientSize() - c.GetClientSize() + wxSize(200, 150));
  ASSERT_TRUE(pumpUntil([&c] { return c._width == 200 && c._height == 150; }));
  Domain& d = *c.domain();
  const GridParams grid = d.getGridParams();
  // A metre of point bar over the driver's overbank substrate, cut 3 m below its top.
  for (int i = 0; i < grid.getNx(); ++i) {
    for (int j = 0; j < grid.getNy(); ++j) {
      DepositionSet& column = d.at(i, j);
      column.depositUpTo(column.getTop() + 1.0, Facies(QX_FACIES_PB), 0, _driver->massBalance);
    }
  }
  c.setViewType(VIEW_3D);
  c._display.showRealChannel = c._display.showDiscretizedChannel = false;
  const int mi = grid.getNx() / 2;
  const int mj = grid.getNy() / 2;
  const DepositionSet& middle = d.at(mi, mj);
  const double level = middle.getTop() - 3.0;
  Facies cutFacies;
  std::uint32_t cutAge = 0;
  middle.getUnitAt(level + middle.getReferenceElevation() + middle.getFlattening(), cutFacies,
                   cutAge);
  ASSERT_EQ(cutFacies.getFamily(), Facies(QX_FACIES_OB).getFamily());
  ASSERT_EQ(middle.getLastFacies().getFamily(), Facies(QX_FACIES_PB).getFamily());
  Topo surface(grid.getDx(), grid.getDy(), grid.getNx(), grid.getNy(), grid.getOx(), grid.getOy(),
               0.0);
  surface.setLocation(grid.getLocation());
  surface.fill(level + d.getReferenceElevation() + 1.0);  // the page's offset brings it down
  const testing_support::ScratchFolder scratch;
  const std::string tgx = scratch.file("zcut_road.tgx");
  ASSERT_TRUE(surface.writeGrid(tgx, nullptr, QX_GRID_TGX, "+Y +X +Z"));
  ZCutInput* page = _frame->getZCutPage();
  dialogs().expect({DialogKind::File, "Loading Surface", "", answerWithFile(tgx)});
  wxCommandEvent choose(wxEVT_BUTTON, page->getFileButton()->GetId());
  page->onFile(choose);
  dialogs().verify();
  page->getOffsetField()->SetValue("-1");

  // The pixel under the middle cell's centre and the colour a flat top of a facies shows
  // there, lit by the light at (12, 0, 12) in the eye's frame.
  const auto pixelAndLitColour = [&c, mi, mj](double height, const ColorRGB& facies) {
    ASSERT_TRUE(c.SetCurrent(*c._context));
    c.render3D();
    const wxImage image = c.readFrame();
    GLdouble model[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    Point2D origin;
    Point2D scale;
    c.getSceneMapping(origin, scale);
    const double dx = c.domain()->getDx();
    const double dy = c.domain()->getDy();
    const double x = origin.get_abscissa() + (mi + 0.5) * dx * scale.get_abscissa() -
                     (c._xMin._value + dx / 2) * scale.get_abscissa();
    const double y = origin.get_ordinate() + (mj + 0.5) * dy * scale.get_ordinate() -
                     (c._yMin._value + dy / 2) * scale.get_ordinate();
    const double z = height * c.sceneZFactor();
    double wx = 0, wy = 0, wz = 0;
    gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz);
    const int px = static_cast<int>(wx);
    const int py = c._height - 1 - static_cast<int>(wy);
    ASSERT_TRUE(px >= 0 && px < c._width && py >= 0 && py < c._height) << px << " " << py;
    const double ex = model[0] * x + model[4] * y + model[8] * z + model[12];
    const double ey = model[1] * x + model[5] * y + model[9] * z + model[13];
    const double ez = model[2] * x + model[6] * y + model[10] * z + model[14];
    const double lx = 12 - ex, ly = -ey, lz = 12 - ez;
    const double lambert =
        (model[8] * lx + model[9] * ly + model[10] * lz) / std::sqrt(lx * lx + ly * ly + lz * lz);
    const double expected[3] = {0.17 + lambert * facies.red(), 0.17 + lambert * facies.green(),
                                0.17 + lambert * facies.blue()};
    const double got[3] = {image.GetRed(px, py) / 255.0, image.GetGreen(px, py) / 255.0,
                           image.GetBlue(px, py) / 255.0};
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(got[k], std::min(1.0, expected[k]), 0.04) << "channel " << k;
  };

  w->Raise();
  c.SetFocus();
  ASSERT_TRUE(pumpUntil([&c] { return wxWindow::FindFocus() == &c; }));
  wxUIActionSimulator input;
  input.Char('/');
  ASSERT_TRUE(pumpUntil([&c] { return c._zCut; }));
  EXPECT_TRUE(w->_toolbar->GetToolState(ID_TOOL_Z_CUT));
  double v = 0;
  ASSERT_TRUE(c._zCutTopo.getValue(mi, mj, v));
  EXPECT_NEAR(v, level, 1e-9);
  pixelAndLitColour(level, c._colorMap->getColor(cutFacies, cutAge, c._colorCoding));
}

TEST_F(GraphicWindowsTest, CoordinatesAndPointerText) {
  start(30, 20, 2);
  InterfaceCanvas& c = shownCanvas();
  const GridParams grid = c.domain()->getGridParams();
  c._view = VIEW_AERIAL;
  c._xMin._value = -5;
  c._xMax._value = 95;
  c._viewportWidth = 200;
  double x = 100;
  double y = 0;
  c.pixelToView(x, y);
  EXPECT_DOUBLE_EQ(x, 45);

  // Window pixels: left of the viewport is 0; below it in a section stays negative.
  c._viewportX = 50;
  c._viewportY = 20;
  c._viewportHeight = 100;
  c._height = 200;
  int px = 10;
  int py = 190;
  c.clampToViewport(px, py);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);
  c._view = VIEW_X_SECTION;
  px = 10;
  py = 190;
  c.clampToViewport(px, py);
  EXPECT_EQ(py, -10);

  // X section: beyond the last row the elevation is the no-value mark.
  c._yMin._value = 0;
  c._yMax._value = (grid.getNy() + 2) * grid.getDy();
  c._viewportWidth = 100;
  double a = (grid.getNy() + 1) * grid.getDy();
  double b = 0;
  c.viewToWorld(a, b);
  EXPECT_EQ(b, 2147483647.0);
  const std::string beyond = c.pointerText(99, 10);
  EXPECT_EQ(beyond.substr(beyond.size() - 3), ", ?") << beyond;
  const std::string inside = c.pointerText(10, 10);
  EXPECT_EQ(inside.find('?'), std::string::npos) << inside;

  // Scene mapping: a window twice as wide as high spans y over [-0.75, 0.75].
  c._xMin._value = 0;
  c._xMax._value = 2;
  c._yMin._value = 0;
  c._yMax._value = 1;
  Point2D origin;
  Point2D scale;
  c.getSceneMapping(origin, scale);
  EXPECT_DOUBLE_EQ(origin.get_abscissa(), -1);
  EXPECT_DOUBLE_EQ(origin.get_ordinate(), -0.75);
  EXPECT_DOUBLE_EQ(origin.get_ordinate() + scale.get_ordinate() * 1, 0.75);

  EXPECT_EQ(bitmapTextStart(100, 1, "abcde"), 83);
  EXPECT_EQ(bitmapTextStart(100, 0, "abcde"), 99);
  EXPECT_EQ(bitmapTextKept(std::string(300, 'w')).size(), 255u);
  EXPECT_EQ(drawBitmapText(nullptr, 100, 10, 1, "%s", std::string(300, 'w').c_str()),
            100 - 127 * 8 - 1);
}

TEST_F(GraphicWindowsTest, BannerDrawnInBlackAtTheTop) {
  start(24, 20, 2);
  InterfaceCanvas& c = shownCanvas();
  for (int view = 0; view < 4; ++view) {
    c.setViewType(view);
    ASSERT_TRUE(c.render());
    const wxImage image = ondal::test::readBackBuffer(c);
    ASSERT_TRUE(image.IsOk());
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    ASSERT_GT(h, 60);
    // The maker line is 28 characters centred on the middle, its baseline 23 pixels down.
    int black = 0;
    for (int row = 10; row < 26; ++row)
      for (int col = w / 2 - 112; col < w / 2 + 112; ++col)
        if (image.GetRed(col, row) < 40 && image.GetGreen(col, row) < 40) ++black;
    EXPECT_GT(black, 50) << view;
    // Nothing black in the band below the texts: the light grey of the clear colour, or in
    // the aerial view the block map, which fills its viewport.
    int darkBelow = 0;
    for (int col = w / 2 - 112; col < w / 2 + 112; ++col)
      if (image.GetRed(col, 40) < 40) ++darkBelow;
    EXPECT_EQ(darkBelow, 0) << view;
    if (view != 0) {
      EXPECT_NEAR(image.GetRed(w / 2, 40), 230, 2) << view;
    }
  }
}

// The slider dialog on an owner of its own.
class SliderOwner : public wxWindow {
 public:
  explicit SliderOwner(wxWindow* parent) : wxWindow(parent, wxID_ANY) {}
  void applied() { ++calls; }
  void closed() { ++closes; }
  int calls = 0;
  int closes = 0;
};

class SliderTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    _frame = new wxFrame(nullptr, wxID_ANY, "slider owner");
    _owner = new SliderOwner(_frame);
    _frame->Show();
  }
  void TearDown() override {
    _frame->Destroy();
    GuiTest::TearDown();
  }
  template <typename D>
  static void press(D& dialog, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(&dialog);
    dialog.ProcessWindowEvent(event);
  }
  wxFrame* _frame = nullptr;
  SliderOwner* _owner = nullptr;
};

TEST_F(SliderTest, IntegerDialogClampsAndTruncates) {
  int value = 50;
  auto* dialog = new SliderInputDialog<int, SliderOwner>(&value, "X Section Position", _owner);
  dialog->setCallback(&SliderOwner::applied);
  dialog->setRange(1, 100, 100);
  EXPECT_EQ(dialog->_lag, 1);
  EXPECT_EQ(dialog->_slider->GetMax(), 99);
  EXPECT_EQ(dialog->_slider->GetValue(), 49);
  EXPECT_EQ(dialog->_nipt->GetValue(), "50");
  struct Row {
    const char* typed;
    int applied;
  };
  for (const Row& r : {Row{"250", 100}, Row{"-3", 1}, Row{"7.9", 7}, Row{"", 100}}) {
    dialog->_nipt->SetValue(r.typed);
    press(*dialog, 1);
    EXPECT_EQ(value, r.applied) << r.typed;
    EXPECT_EQ(dialog->_slider->GetValue(), r.applied - 1);
  }
  EXPECT_EQ(_owner->calls, 4);

  std::string failure;
  try {
    dialog->setRange(1, 10, 20);
  } catch (const std::string& e) {
    failure = e;
  }
  EXPECT_EQ(failure.rfind("_lag > 0 failed", 0), 0u) << failure;
  for (const auto& [min, max, nb, text] :
       {std::tuple{5, 5, 10, "min < max failed"}, std::tuple{1, 10, 1, "nb > 1 failed"}}) {
    failure.clear();
    try {
      dialog->setRange(min, max, nb);
    } catch (const std::string& e) {
      failure = e;
    }
    EXPECT_EQ(failure.rfind(text, 0), 0u) << failure;
  }
  dialog->Destroy();
}

TEST_F(SliderTest, RealDialogSnapsCloseKeepsEnterApplies) {
  double value = 10;
  auto* dialog =
      new SliderInputDialog<double, SliderOwner>(&value, "2D Vertical Exaggeration", _owner);
  dialog->setCallback(&SliderOwner::applied);
  dialog->setRange(1, 10000, 1000);
  EXPECT_DOUBLE_EQ(dialog->_lag, 9999.0 / 999);
  dialog->_nipt->SetValue("20");
  press(*dialog, 1);
  EXPECT_DOUBLE_EQ(value, 1 + 9999.0 / 999);
  EXPECT_EQ(dialog->_slider->GetValue(), 1);

  // The slider moved and Close: only the field changed.
  dialog->Show();
  dialog->_slider->SetValue(500);
  wxScrollEvent scroll(wxEVT_SCROLL_CHANGED, 0, 500);
  scroll.SetEventObject(dialog->_slider);
  dialog->_slider->ProcessWindowEvent(scroll);
  EXPECT_NEAR(dialog->fieldValue(), 1 + 500 * (9999.0 / 999), 1e-6);
  press(*dialog, wxID_OK);
  EXPECT_DOUBLE_EQ(value, 1 + 9999.0 / 999);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(_owner->calls, 1);

  // Enter in the field applies.
  dialog->_nipt->SetValue("5000");
  wxKeyEvent enter(wxEVT_KEY_DOWN);
  enter.m_keyCode = WXK_RETURN;
  enter.SetEventObject(dialog->_nipt);
  dialog->_nipt->ProcessWindowEvent(enter);
  EXPECT_DOUBLE_EQ(value, 1 + 499 * (9999.0 / 999));
  EXPECT_EQ(_owner->calls, 2);

  // A close callback replaces the hiding.
  dialog->Show();
  dialog->_close_callback = &SliderOwner::closed;
  press(*dialog, wxID_OK);
  EXPECT_EQ(_owner->closes, 1);
  EXPECT_TRUE(dialog->IsShown());
  dialog->Destroy();

  // nb 0 stands for 1000 positions.
  double other = 0;
  auto* second = new SliderInputDialog<double, SliderOwner>(&other, "Z", _owner);
  second->setRange(0, 999, 0);
  EXPECT_EQ(second->_slider->GetMax(), 999);
  EXPECT_DOUBLE_EQ(second->_lag, 1);
  second->Destroy();
}

}  // namespace
