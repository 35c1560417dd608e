// The lists of the 3D view and the order in which every view rebuilds its lists: on a small
// block whose columns the test writes (point-bar cubes, the surface of a one-column box) and
// on a short run of the network (the rebuild order, the lit picture against its reference).
#include <GL/gl.h>
#include <GL/glu.h>
#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "GuiHarness.h"
#include "gui/frame/MainFrame.h"
#include "gui/views/GraphicWindow.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "gui/views/InterfaceCanvas.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/network/Channel.h"
#include "kernel/network/Network.h"
#include "kernel/simulator/Simulator.h"
#include "support/NetworkDriver.h"

namespace {

using ondal::test::CanvasTest;
using ondal::test::pumpUntil;

class CanvasLists3DTest : public CanvasTest {
 protected:
  void start(const testing_support::DriverSetup& setup) {
    startDriver(setup);
    openFrame();
  }
  // A short run: the channel created and moved for a few iterations.
  void startRun() {
    testing_support::DriverSetup setup;
    setup.nx = 60;
    setup.ny = 30;
    start(setup);
    ASSERT_EQ(_driver->createChannel(), 0) << _driver->error;
    _driver->run(3);
    ASSERT_NE(_driver->network.getChannel(), nullptr);
  }
  // The names of the lists one rebuild records, in order.
  static std::vector<std::string> rebuilt(InterfaceCanvas& c) {
    const std::map<const unsigned*, std::string> names = {
        {&c._listAerialDiscChannel, "aerialDisc"},
        {&c._listAerialChannel, "aerialChannel"},
        {&c._listBlockMap, "blockMap"},
        {&c._listErodibilityMap, "erodibilityMap"},
        {&c._listTopographyMap, "topographyMap"},
        {&c._listXSection, "xSection"},
        {&c._listXSectionDiscChannel, "xDisc"},
        {&c._listXSectionChannel, "xChannel"},
        {&c._listYSection, "ySection"},
        {&c._listYSectionDiscChannel, "yDisc"},
        {&c._listYSectionChannel, "yChannel"},
        {&c._listCursors, "cursors"},
        {&c._listSectionPlanes, "sectionPlanes"},
        {&c._listZoomBox, "zoomBox"},
        {&c._listRuler, "ruler"},
        {&c._listPointBarCubes, "pointBarCubes"},
        {&c._listWaterCubes, "waterCubes"},
        {&c._listChannel3D, "channel3D"},
        {&c._listSurface, "surface"},
        {&c._listBlockSides, "blockSides"},
        {&c._listDomainCube, "domainCube"},
        {&c._listExtrapolatedDomain, "extrapolatedDomain"},
        {&c._listOverlayText, "overlayText"},
        {&c._listWellLabels, "wellLabels"}};
    std::vector<std::string> order;
    c._listRecorded = [&names, &order](const unsigned& list) {
      const auto found = names.find(&list);
      order.push_back(found != names.end() ? found->second : "?");
    };
    c.rebuildDisplayLists();
    c._listRecorded = nullptr;
    return order;
  }
  // What a list draws, through the feedback of GL: its polygons and the scene box that
  // holds their corners.
  struct Drawn {
    int polygons = 0;
    double low[3] = {1e30, 1e30, 1e30};
    double high[3] = {-1e30, -1e30, -1e30};
  };
  static Drawn drawnBy(InterfaceCanvas& c, unsigned list) {
    Drawn drawn;
    EXPECT_TRUE(c.SetCurrent(*c._context));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glCallList(list);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    const int size = glRenderMode(GL_RENDER);
    EXPECT_GE(size, 0) << "feedback buffer overflow";
    auto at = [&buffer](int k) { return static_cast<double>(buffer[static_cast<std::size_t>(k)]); };
    for (int k = 0; k < size;) {
      const int token = static_cast<int>(at(k));
      if (token == GL_POLYGON_TOKEN) {
        ++drawn.polygons;
        const int n = static_cast<int>(at(k + 1));
        for (int v = 0; v < n; ++v) {
          const int p = k + 2 + 3 * v;
          const double scene[3] = {(at(p) - viewport[0]) / viewport[2] * 4 - 2,
                                   (at(p + 1) - viewport[1]) / viewport[3] * 4 - 2,
                                   -(2 * at(p + 2) - 1) * 10};
          for (int a = 0; a < 3; ++a) {
            drawn.low[a] = std::min(drawn.low[a], scene[a]);
            drawn.high[a] = std::max(drawn.high[a], scene[a]);
          }
        }
        k += 2 + 3 * n;
      } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
        k += 1 + 6;
      } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN ||
                 token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
        k += 1 + 3;
      } else {
        k += 2;  // a pass-through token and its value
      }
    }
    return drawn;
  }
};

using Order = std::vector<std::string>;

TEST_F(CanvasLists3DTest, EveryViewRebuildsItsListsInOrder) {
  startRun();
  InterfaceCanvas& c = canvas();
  c._display.showCube = c._pointBarCubes = c._display.showExtrapolatedDomain =
      c._display.showSectionCursors = true;
  c._display.showDiscretizedChannel = c._display.showRealChannel = true;

  c.setViewType(3);
  EXPECT_EQ(rebuilt(c), (Order{"domainCube", "pointBarCubes", "extrapolatedDomain", "sectionPlanes",
                               "waterCubes", "channel3D", "surface", "blockSides", "overlayText"}));
  c.setViewType(0);
  EXPECT_EQ(rebuilt(c), (Order{"blockMap", "aerialDisc", "aerialChannel", "cursors", "wellLabels",
                               "overlayText"}));
  c.setColorCoding(5);
  EXPECT_EQ(rebuilt(c), (Order{"erodibilityMap", "aerialDisc", "aerialChannel", "cursors",
                               "wellLabels", "overlayText"}));
  c.setColorCoding(0);
  c.setViewType(1);
  EXPECT_EQ(rebuilt(c),
            (Order{"xSection", "xDisc", "xChannel", "cursors", "wellLabels", "overlayText"}));
  c.setViewType(2);
  EXPECT_EQ(rebuilt(c),
            (Order{"ySection", "yDisc", "yChannel", "cursors", "wellLabels", "overlayText"}));

  // With the Z cut neither the water nor the channel; the surface follows the cut.
  c.setViewType(3);
  const Domain& d = *_driver->network.getDomain();
  c._zCutTopo = Topo(d.getDx(), d.getDy(), d.getNx(), d.getNy(), 0, 0, 0);
  for (int j = 0; j < d.getNy(); ++j)
    for (int i = 0; i < d.getNx(); ++i) c._zCutTopo.setValue(i, j, 0.1 * i + 0.01 * j);
  c._zCut = true;
  EXPECT_EQ(rebuilt(c), (Order{"domainCube", "pointBarCubes", "extrapolatedDomain", "sectionPlanes",
                               "surface", "blockSides", "overlayText"}));
  c._boxIMin._value = 10;
  c._boxIMax._value = 11;
  c._boxJMin._value = 0;
  c._boxJMax._value = 0;
  const std::vector<double> heights = c.surfaceNodeHeights();
  ASSERT_EQ(heights.size(), 3u * 2u);
  // Node (10, 0) between cells 9 and 10 and rows -1 (clamped to 0) and 0.
  EXPECT_NEAR(heights[0], 0.95, 1e-9);
  EXPECT_NEAR(heights[2], 1.15, 1e-9);
  EXPECT_NEAR(heights[3], 0.955, 1e-9);
  c._zCut = false;

  // Without point-bar mode the point-bar list is left alone.
  c._pointBarCubes = false;
  EXPECT_EQ(rebuilt(c), (Order{"domainCube", "extrapolatedDomain", "sectionPlanes", "waterCubes",
                               "channel3D", "surface", "blockSides", "overlayText"}));

  // A view of no known type: the error, and still the overlay texts.
  c._view = static_cast<ViewType>(7);
  {
    ondal::test::StdoutCapture capture;
    EXPECT_EQ(rebuilt(c), (Order{"overlayText"}));
    EXPECT_NE(capture.text().find("##  ERROR  ## : Unknown type of view"), std::string::npos);
  }
  c._view = VIEW_AERIAL;

  // Closing the Z-slice dialog takes its number, ends the slice and rebuilds the aerial view.
  c.setViewType(0);
  c._showZSlice = true;
  c._zSliceDialog->Show();
  c._zSliceDialog->_nipt->ChangeValue("12.5");
  std::vector<std::string> order;
  c._listRecorded = [&c, &order](const unsigned& list) {
    if (&list == &c._listBlockMap) order.push_back("blockMap");
  };
  c.onZSliceClosed();
  c._listRecorded = nullptr;
  EXPECT_EQ(c._zSlice, 12.5);
  EXPECT_FALSE(c._showZSlice);
  EXPECT_FALSE(c._zSliceDialog->IsShown());
  EXPECT_EQ(order, (Order{"blockMap"}));
}

// One column of 1 m of channel lag, 2 m of point bar and 0.5 m of overbank, and a box of
// one column at the corner of the grid.
TEST_F(CanvasLists3DTest, PointBarCubeAndTheSurfaceOfOneColumn) {
  testing_support::DriverSetup setup;
  setup.nx = 6;
  setup.ny = 4;
  start(setup);
  Domain& d = _driver->domain;
  DepositionSet& column = d.at(3, 2);
  column.erodeDownTo(column.getBottom(), _driver->massBalance);
  const double bottom = column.getBottom();
  column.deposit(1.0, Facies(QX_FACIES_CL), 1, _driver->massBalance);
  column.deposit(2.0, Facies(QX_FACIES_PB), 2, _driver->massBalance);
  column.deposit(0.5, Facies(QX_FACIES_OB), 3, _driver->massBalance);
  d.computeMinBorderElevations();
  d.computeMaxBorderElevations();
  InterfaceCanvas& c = canvas();
  c.setViewType(3);
  c._boxIMin._value = c._boxIMax._value = 3;
  c._boxJMin._value = c._boxJMax._value = 2;

  const std::vector<InterfaceCanvas::SceneBox> boxes = c.pointBarBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  const double f = c._exaggeration3D._value / InterfaceCanvas::zScaleDivisor;
  EXPECT_NEAR(boxes[0].z - boxes[0].sz / 2, (bottom + 1.0) * f, 1e-9);
  EXPECT_NEAR(boxes[0].z + boxes[0].sz / 2, (bottom + 3.0) * f, 1e-9);
  Point2D origin;
  Point2D scale;
  c.getSceneMapping(origin, scale);
  EXPECT_NEAR(boxes[0].x, origin.get_abscissa() + (30.0 + 5.0) * scale.get_abscissa(), 1e-9);
  EXPECT_NEAR(boxes[0].sx, 10.0 * scale.get_abscissa(), 1e-12);
  c._pointBarCubes = true;
  c.rebuildDisplayLists();
  ASSERT_NE(c._listPointBarCubes, 0u);
  // The list draws that cube and nothing else.
  const Drawn cube = drawnBy(c, c._listPointBarCubes);
  EXPECT_GE(cube.polygons, 6);
  EXPECT_NEAR(cube.low[2], (bottom + 1.0) * f, 2e-3);
  EXPECT_NEAR(cube.high[2], (bottom + 3.0) * f, 2e-3);
  EXPECT_NEAR(cube.high[0] - cube.low[0], boxes[0].sx, 2e-3);
  EXPECT_NEAR(cube.high[1] - cube.low[1], boxes[0].sy, 2e-3);

  // A box of one column: four nodes, two triangles; each node the mean of its four cells.
  c._pointBarCubes = false;
  c.rebuildDisplayLists();
  std::vector<double> heights = c.surfaceNodeHeights();
  ASSERT_EQ(heights.size(), 4u);
  const auto top = [&d](int i, int j) { return d.at(i, j).getTop(); };
  EXPECT_NEAR(heights[0], (top(2, 1) + top(2, 2) + top(3, 1) + top(3, 2)) / 4, 1e-9);
  EXPECT_NEAR(heights[3], (top(3, 2) + top(3, 3) + top(4, 2) + top(4, 3)) / 4, 1e-9);
  EXPECT_EQ(drawnBy(c, c._listSurface).polygons, 2);
  // At the corner of the grid the cells outside are extrapolated from the border.
  c._boxIMin._value = c._boxIMax._value = 0;
  c._boxJMin._value = c._boxJMax._value = 0;
  heights = c.surfaceNodeHeights();
  ASSERT_EQ(heights.size(), 4u);
  const auto outside = [&d](int i, int j) {
    return d.getExtrapolatedElevation(true, false, i, j, 0, 0, false);
  };
  const double low = std::min({top(0, 0), top(0, 1), top(1, 0), top(1, 1)});
  EXPECT_NEAR(heights[0], (outside(-1, -1) + outside(-1, 0) + outside(0, -1) + top(0, 0)) / 4,
              1e-9);
  EXPECT_NEAR(heights[3], (top(0, 0) + top(0, 1) + top(1, 0) + top(1, 1)) / 4, 1e-9);
  for (double h : heights) EXPECT_GT(h, low - 10.0) << "a finite extrapolated height";
}

// The sides of a box of one column of 1 m of channel lag, 2 m of point bar and 0.5 m of
// overbank: on each of the four faces the three units from the bottom up, in their facies
// colours, the last reaching the surface's edge, each facing outward.
TEST_F(CanvasLists3DTest, BlockSidesShowTheDepositsOfTheSideColumns) {
  testing_support::DriverSetup setup;
  setup.nx = 6;
  setup.ny = 4;
  start(setup);
  Domain& d = _driver->domain;
  DepositionSet& column = d.at(3, 2);
  column.erodeDownTo(column.getBottom(), _driver->massBalance);
  const double bottom = column.getBottom();
  column.deposit(1.0, Facies(QX_FACIES_CL), 1, _driver->massBalance);
  column.deposit(2.0, Facies(QX_FACIES_PB), 2, _driver->massBalance);
  column.deposit(0.5, Facies(QX_FACIES_OB), 3, _driver->massBalance);
  InterfaceCanvas& c = canvas();
  c.setViewType(3);
  c._boxIMin._value = c._boxIMax._value = 3;
  c._boxJMin._value = c._boxJMax._value = 2;
  const std::vector<double> heights = c.surfaceNodeHeights();
  const std::vector<InterfaceCanvas::SideQuad> quads = c.blockSideQuads();
  ASSERT_EQ(quads.size(), 12u);
  const Facies order[3] = {Facies(QX_FACIES_CL), Facies(QX_FACIES_PB), Facies(QX_FACIES_OB)};
  const double normals[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
  for (std::size_t face = 0; face < 4; ++face) {
    for (std::size_t k = 0; k < 3; ++k) {
      const InterfaceCanvas::SideQuad& q = quads[face * 3 + k];
      const ColorRGB expected =
          c._colorMap->getColor(order[k], static_cast<std::uint32_t>(k + 1), 0);
      EXPECT_EQ(q.color.red(), expected.red()) << face << " " << k;
      EXPECT_EQ(q.color.green(), expected.green()) << face << " " << k;
      EXPECT_EQ(q.nx, normals[face][0]);
      EXPECT_EQ(q.ny, normals[face][1]);
      // The lower corners at the unit's base, both ends.
      const double base = bottom + (k == 0 ? 0.0 : k == 1 ? 1.0 : 3.0);
      EXPECT_NEAR(q.corners[2], base, 1e-9);
      EXPECT_NEAR(q.corners[5], base, 1e-9);
      if (k < 2) {
        EXPECT_NEAR(q.corners[8], bottom + (k == 0 ? 1.0 : 3.0), 1e-9);
      }
    }
    // The top unit's upper corners lie on two of the surface's four nodes.
    const InterfaceCanvas::SideQuad& top = quads[face * 3 + 2];
    for (int corner : {2, 3}) {
      const double z = top.corners[3 * corner + 2];
      EXPECT_TRUE(std::any_of(heights.begin(), heights.end(),
                              [z](double h) { return std::fabs(h - z) < 1e-9; }))
          << face << " " << z;
    }
  }
  // A face seen from outside: its four corners go round it, not across.
  const InterfaceCanvas::SideQuad& south = quads[0];
  EXPECT_EQ(south.corners[1], south.corners[4]);
  EXPECT_LT(south.corners[0], south.corners[3]);
  EXPECT_EQ(south.corners[3], south.corners[6]);
}

// The lit picture of a short run seen from above and tilted, against the facies colours and
// a reference image.
TEST_F(CanvasLists3DTest, PictureOfAShortRun) {
  startRun();
  InterfaceCanvas& c = canvas();
  GraphicWindow* window = _frame->getGraphicWindows().windows().at(0);
  window->SetClientSize(window->GetClientSize() - c.GetClientSize() + wxSize(200, 150));
  ASSERT_TRUE(pumpUntil([&c] { return c._width == 200 && c._height == 150; }));
  c.setViewType(3);
  c._display.showRealChannel = false;
  c._display.showDiscretizedChannel = false;
  c.rebuildDisplayLists();
  ASSERT_TRUE(c.SetCurrent(*c._context));
  c.render3D();
  wxImage image = c.readFrame();
  ASSERT_EQ(image.GetWidth(), 200);
  ASSERT_EQ(image.GetHeight(), 150);

  // Every flat top of a cell, projected, shows its facies colour lit by the light.
  GLdouble model[16];
  GLdouble projection[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const Domain& d = *_driver->network.getDomain();
  const std::vector<double> heights = c.surfaceNodeHeights();
  const int ni = d.getNx() + 1;
  Point2D origin;
  Point2D scale;
  c.getSceneMapping(origin, scale);
  const double f = c._exaggeration3D._value / InterfaceCanvas::zScaleDivisor;
  int checked = 0;
  int matching = 0;
  double worst = 0;
  for (int j = 0; j < d.getNy(); ++j) {
    for (int i = 0; i < d.getNx(); ++i) {
      const double h[4] = {heights[static_cast<std::size_t>(j * ni + i)],
                           heights[static_cast<std::size_t>(j * ni + i + 1)],
                           heights[static_cast<std::size_t>((j + 1) * ni + i)],
                           heights[static_cast<std::size_t>((j + 1) * ni + i + 1)]};
      // Tops that lean by less than a tenth of a metre over the cell: the normal is up.
      if (*std::max_element(h, h + 4) - *std::min_element(h, h + 4) > 0.1) continue;
      if (d.at(i, j).getWaterDepth() > 0) continue;
      const double x =
          origin.get_abscissa() + i * 10.0 * scale.get_abscissa() + 5.0 * scale.get_abscissa();
      const double y =
          origin.get_ordinate() + j * 10.0 * scale.get_ordinate() + 5.0 * scale.get_ordinate();
      const double z = h[0] * f;
      double wx = 0, wy = 0, wz = 0;
      gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz);
      const int px = static_cast<int>(wx);
      const int py = 149 - static_cast<int>(wy);
      if (px < 0 || px >= 200 || py < 30 || py >= 140) continue;  // clear of the texts
      // The light at (12, 0, 12) in the eye's frame, the top's normal towards the eye.
      const double ex = model[0] * x + model[4] * y + model[8] * z + model[12];
      const double ey = model[1] * x + model[5] * y + model[9] * z + model[13];
      const double ez = model[2] * x + model[6] * y + model[10] * z + model[14];
      const double lx = 12 - ex, ly = -ey, lz = 12 - ez;
      const double lambert =
          (model[8] * lx + model[9] * ly + model[10] * lz) / std::sqrt(lx * lx + ly * ly + lz * lz);
      const ColorRGB facies =
          c._colorMap->getColor(d.at(i, j).getLastFacies(), d.at(i, j).getAge(), 0);
      // Ambient 0.02 + 0.05 and specular 0.1 of the material, then the diffuse part.
      const double expected[3] = {0.17 + lambert * facies.red(), 0.17 + lambert * facies.green(),
                                  0.17 + lambert * facies.blue()};
      const double got[3] = {image.GetRed(px, py) / 255.0, image.GetGreen(px, py) / 255.0,
                             image.GetBlue(px, py) / 255.0};
      double error = 0;
      for (int k = 0; k < 3; ++k)
        error = std::max(error, std::fabs(std::min(1.0, expected[k]) - got[k]));
      worst = std::max(worst, error);
      ++checked;
      if (error < 0.04) ++matching;
    }
  }
  EXPECT_GT(checked, 100);
  EXPECT_GE(matching, checked * 95 / 100) << "worst " << worst;

  // The whole picture, tilted, with the channel and the box, against the reference.
  c._display.showRealChannel = true;
  c._display.showCube = true;
  c._tilt._value = 300;
  c._azimuth._value = 20;
  c.rebuildDisplayLists();
  ASSERT_TRUE(c.SetCurrent(*c._context));
  c.render3D();
  image = c.readFrame();
  int distinct = 0;
  for (int y = 0; y < image.GetHeight(); y += 5)
    for (int x = 0; x < image.GetWidth(); x += 5)
      if (image.GetRed(x, y) != image.GetRed(0, 0) || image.GetGreen(x, y) != image.GetGreen(0, 0))
        ++distinct;
  EXPECT_GT(distinct, 100) << "not a uniform picture";
  const wxString reference = ONDAL_TEST_DATA_DIR "/gui/run3d.png";
  wxImage expected;
  EXPECT_TRUE(wxFileExists(reference) && expected.LoadFile(reference, wxBITMAP_TYPE_PNG))
      << reference;
  EXPECT_EQ(expected.IsOk() ? expected.GetSize() : wxSize(), image.GetSize());
  // Tolerance: a channel may differ by at most 24 of 255, on at most 1 % of the pixels (the
  // rasterisation of edges may move by a pixel between GL builds).
  const int pixels = image.GetWidth() * image.GetHeight();
  int different = pixels;
  if (expected.IsOk() && expected.GetSize() == image.GetSize()) {
    different = 0;
    const unsigned char* a = image.GetData();
    const unsigned char* b = expected.GetData();
    for (int k = 0; k < pixels * 3; k += 3) {
      const int delta = std::max(
          {std::abs(a[k] - b[k]), std::abs(a[k + 1] - b[k + 1]), std::abs(a[k + 2] - b[k + 2])});
      if (delta > 24) ++different;
    }
  }
  if (different > pixels / 100) {
    wxFileName::Mkdir(ONDAL_TEST_WORK_DIR, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    image.SaveFile(ONDAL_TEST_WORK_DIR "/run3d.png", wxBITMAP_TYPE_PNG);
  }
  EXPECT_LE(different, pixels / 100) << "the picture is saved as " ONDAL_TEST_WORK_DIR "/run3d.png";
}

// The 3D view draws over the whole of a wide window: a run seen from close by reaches both
// sides of it (its channel runs out of the block), not the sides of a centred square.
TEST_F(CanvasLists3DTest, TheBlockSpansTheWidthOfAWideWindow) {
  startRun();
  InterfaceCanvas& c = canvas();
  GraphicWindow* window = _frame->getGraphicWindows().windows().at(0);
  window->SetClientSize(window->GetClientSize() - c.GetClientSize() + wxSize(400, 100));
  ASSERT_TRUE(pumpUntil([&c] { return c._width == 400 && c._height == 100; }));
  c.setViewType(3);
  c._distance._value = 1.5;
  c.rebuildDisplayLists();
  ASSERT_TRUE(c.SetCurrent(*c._context));
  c.render3D();
  const wxImage image = c.readFrame();
  ASSERT_EQ(image.GetSize(), wxSize(400, 100));
  GLfloat clear[4] = {0, 0, 0, 0};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  const auto isBlock = [&image, &clear](int x, int y) {
    return std::abs(image.GetRed(x, y) - static_cast<int>(clear[0] * 255 + 0.5)) > 8 ||
           std::abs(image.GetGreen(x, y) - static_cast<int>(clear[1] * 255 + 0.5)) > 8 ||
           std::abs(image.GetBlue(x, y) - static_cast<int>(clear[2] * 255 + 0.5)) > 8;
  };
  // The columns where the block or its channel shows, between the title and the scale text;
  // a centred square of the window's height would hold them within 150 to 249.
  int left = 400;
  int right = -1;
  for (int y = 30; y <= 80; ++y)
    for (int x = 0; x < 400; ++x)
      if (isBlock(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  EXPECT_LT(left, 100);
  EXPECT_GT(right, 300);
  // The camera keeps the aspect: the block's middle row is as wide as the window, its
  // height still the one a square of the window's height shows (45 degrees across it).
  GLdouble projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  EXPECT_NEAR(projection[5] / projection[0], 4.0, 1e-5) << "x and y scales as 400 to 100";
  EXPECT_NEAR(projection[5], 1.0 / std::tan(22.5 * M_PI / 180.0), 1e-5);
}

}  // namespace
