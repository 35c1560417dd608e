// The lists of the 2D views on a small block whose columns the test writes: the aerial map
// under the codings, the Z slice and the upper limit, the X section with a well and the Z
// cut, the overlay texts and well labels, the scale bars, the ruler and the cell information.
#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "CanvasTestSupport.h"
#include "GuiHarness.h"
#include "gui/frame/MainFrame.h"
#include "gui/views/BlockColors.h"
#include "gui/views/GraphicWindow.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "gui/views/InterfaceCanvas.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/network/Channel.h"
#include "kernel/network/ChannelPoint.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/simulator/Simulator.h"
#include "support/NetworkDriver.h"
#include "support/TestWell.h"

namespace {

using ondal::test::CanvasTest;
using ondal::test::pumpUntil;

// The families of the top units, by grid column.
const std::uint8_t kFamilies[6] = {QX_FACIES_CL, QX_FACIES_PB,  QX_FACIES_SP,
                                   QX_FACIES_LV, QX_FACIES_CSI, QX_FACIES_CCH};

class CanvasLists2DTest : public CanvasTest {
 protected:
  // A block of 6 by 4 columns of 10 m; on every column's substrate 1 m of the family of its
  // grid column with grain class j + 1.
  void start(double rotation = 0.0) {
    testing_support::DriverSetup setup;
    setup.nx = 6;
    setup.ny = 4;
    setup.cell = 10;
    setup.rotation = rotation;
    startDriver(setup);
    Domain& d = _driver->domain;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 6; ++i)
        d.at(i, j).deposit(1.0, Facies(kFamilies[i], j + 1), 0, _driver->massBalance);
    openFrame();
  }
  void TearDown() override {
    if (_frame != nullptr) {
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 6; ++i) _driver->domain.at(i, j).detachWell();
    }
    CanvasTest::TearDown();
  }
  // The lists rebuilt and replayed into the back buffer.
  wxImage picture(InterfaceCanvas& c) {
    c.rebuildDisplayLists();
    EXPECT_TRUE(c.SetCurrent(*c._context));
    c.render2D();
    glFinish();
    return ondal::test::readBackBuffer(c);
  }
  // The image pixel of a point of the view (horizontal, vertical model coordinates).
  static wxPoint pixelOf(const InterfaceCanvas& c, double h, double v) {
    double sx = 0;
    double sy = 0;
    c.getPixelSize(sx, sy);
    const double h0 = c._view == 1 ? c._yMin._value : c._xMin._value;
    const double v0 = c._view == 0 ? c._yMin._value : c._zMin._value;
    const int px = c._viewportX + static_cast<int>((h - h0) / sx);
    const int py = c._viewportY + static_cast<int>((v - v0) / sy);
    return wxPoint(px, c._height - 1 - py);
  }
  static void expectPixel(const wxImage& image, const wxPoint& p, const ColorRGB& c,
                          const std::string& what) {
    ASSERT_TRUE(p.x >= 0 && p.x < image.GetWidth() && p.y >= 0 && p.y < image.GetHeight()) << what;
    EXPECT_NEAR(image.GetRed(p.x, p.y), c.red() * 255, 2) << what;
    EXPECT_NEAR(image.GetGreen(p.x, p.y), c.green() * 255, 2) << what;
    EXPECT_NEAR(image.GetBlue(p.x, p.y), c.blue() * 255, 2) << what;
  }
  // Shows the X section at grid column i.
  static void xSection(InterfaceCanvas& c, int i) {
    c.setViewType(1);
    c._xSectionNumber = i + 1;
    c._xSection._value = i;
  }
};

TEST_F(CanvasLists2DTest, AerialCellsByCodingSliceAndUpperLimit) {
  start();
  InterfaceCanvas& c = canvas();
  // A window wide enough for the legend beside the block: every cell stays in sight.
  GraphicWindow* w = _frame->getGraphicWindows().windows().at(0);
  w->SetClientSize(w->GetClientSize() - c.GetClientSize() + wxSize(1000, 415));
  ASSERT_TRUE(pumpUntil([&c] { return c._width == 1000 && c._height == 415; }));
  ASSERT_EQ(c._view, 0);
  const FaciesColorMap& map = *c._colorMap;
  auto cellPixel = [&c](int i, int j) { return pixelOf(c, i * 10.0, j * 10.0); };
  // The scale bars in the lower left corner, away from every cell centre.
  c._hScaleX = c._hScaleY = c._vScaleX = c._vScaleY = 1;

  c.setColorCoding(0);
  wxImage image = picture(c);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 6; ++i)
      expectPixel(image, cellPixel(i, j), map.getFamilyColor(kFamilies[i]), "facies");
  c.setColorCoding(1);
  image = picture(c);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 6; ++i)
      expectPixel(image, cellPixel(i, j), map.getGrainColor(j + 1), "grain");
  c.setColorCoding(4);
  image = picture(c);
  expectPixel(image, cellPixel(3, 2), ColorRGB(0.31, 0.78, 0.73), "age with no iteration run");

  // The Z slice half a metre below the tops of row 0 cuts the written units.
  c.setColorCoding(0);
  c._showZSlice = true;
  c._zSlice = _driver->domain.at(2, 0).getAbsoluteTop() - 0.5;
  image = picture(c);
  expectPixel(image, cellPixel(2, 0), map.getFamilyColor(QX_FACIES_SP), "the slice in the unit");
  c._zSlice = _driver->domain.at(2, 0).getAbsoluteTop() - 1.5;
  image = picture(c);
  expectPixel(image, cellPixel(2, 0), map.getFamilyColor(QX_FACIES_OB),
              "the slice in the substrate");
  c._showZSlice = false;

  // Column (1, 1) stands above its upper limit.
  _driver->domain.at(1, 1).setUpperLimit(_driver->domain.at(1, 1).getTop() - 0.5);
  c._display.showUpperLimit = true;
  const ColorRGB pb = map.getFamilyColor(QX_FACIES_PB);
  _simulator->getParameters()->setInt(ondal::key::ZUL_TYPE, 0);
  image = picture(c);
  expectPixel(image, cellPixel(1, 1), pb, "ZUL_TYPE 0: no lightening");
  _simulator->getParameters()->setInt(ondal::key::ZUL_TYPE, 1);
  image = picture(c);
  expectPixel(image, cellPixel(1, 1),
              ColorRGB(pb.red() + 0.7 * (1 - pb.red()), pb.green() + 0.7 * (1 - pb.green()),
                       pb.blue() + 0.7 * (1 - pb.blue())),
              "above the limit");
  expectPixel(image, cellPixel(1, 2), pb, "under the limit of none");
}

// The three maps of the aerial view with two wells: every cell in its colour to the byte up
// to its sides, a well's cell crossed in red from corner to corner, and the same picture
// whatever tiles and texture sides the GL's limits ask for.
TEST_F(CanvasLists2DTest, AerialMapsTiledWithTheWellsCrossed) {
  start();
  Tracer tracer;
  TestWell first(&_driver->parameters, &tracer);
  TestWell second(&_driver->parameters, &tracer);
  _driver->domain.at(1, 2).attachWell(&first);
  _driver->domain.at(5, 0).attachWell(&second);
  auto hasWell = [](int i, int j) { return (i == 1 && j == 2) || (i == 5 && j == 0); };
  InterfaceCanvas& c = canvas();
  GraphicWindow* w = _frame->getGraphicWindows().windows().at(0);
  w->SetClientSize(w->GetClientSize() - c.GetClientSize() + wxSize(1000, 415));
  ASSERT_TRUE(pumpUntil([&c] { return c._width == 1000 && c._height == 415; }));
  c._hScaleX = c._hScaleY = c._vScaleX = c._vScaleY = 1;
  c._display.showWellLabels = false;
  const FaciesColorMap& map = *c._colorMap;
  const Domain& d = _driver->domain;
  // The colour to the byte, as the framebuffer holds it.
  auto expectExact = [](const wxImage& image, const wxPoint& p, const ColorRGB& color,
                        const std::string& what) {
    ASSERT_TRUE(p.x >= 0 && p.x < image.GetWidth() && p.y >= 0 && p.y < image.GetHeight()) << what;
    std::uint8_t texel[4];
    ondal::putTexel(color, texel);
    EXPECT_EQ(image.GetRed(p.x, p.y), texel[0]) << what;
    EXPECT_EQ(image.GetGreen(p.x, p.y), texel[1]) << what;
    EXPECT_EQ(image.GetBlue(p.x, p.y), texel[2]) << what;
  };
  // A red pixel within one of the point: the crosses are lines of one pixel.
  auto redNear = [](const wxImage& image, const wxPoint& p) {
    for (int y = p.y - 1; y <= p.y + 1; ++y)
      for (int x = p.x - 1; x <= p.x + 1; ++x)
        if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0)
          return true;
    return false;
  };
  auto expectMap = [&](const wxImage& image, const std::function<ColorRGB(int, int)>& colorOf,
                       const std::string& what) {
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 6; ++i) {
        const std::string cell = what + " cell " + std::to_string(i) + "," + std::to_string(j);
        const ColorRGB expected = colorOf(i, j);
        const double x = i * 10.0;
        const double y = j * 10.0;
        // The middles of the cell's sides, just inside: clear of the cross's diagonals.
        for (auto [h, v] : {std::pair{x - 4.6, y}, std::pair{x + 4.6, y}, std::pair{x, y - 4.6},
                            std::pair{x, y + 4.6}})
          expectExact(image, pixelOf(c, h, v), expected, cell);
        if (hasWell(i, j)) {
          for (auto [h, v] : {std::pair{x, y}, std::pair{x - 3.0, y - 3.0},
                              std::pair{x + 3.0, y - 3.0}, std::pair{x - 3.0, y + 3.0}})
            EXPECT_TRUE(redNear(image, pixelOf(c, h, v)))
                << cell << " crossed at " << h << "," << v;
        } else {
          expectExact(image, pixelOf(c, x, y), expected, cell);
        }
      }
    }
  };

  c.setColorCoding(CODING_FACIES);
  const wxImage plain = picture(c);
  ASSERT_EQ(c._blockMapTextures.tiles().size(), 1u);
  expectMap(
      plain, [&](int i, int) { return map.getFamilyColor(kFamilies[i]); }, "facies");

  struct Limit {
    int side;
    bool powerOfTwo;
    std::size_t tiles;
  };
  for (const Limit& limit : {Limit{3, false, 4}, Limit{4, false, 2}, Limit{16, true, 1},
                             Limit{2, true, 6}, Limit{1, false, 24}}) {
    c._mapTextureLimit = limit.side;
    c._mapTexturePowerOfTwo = limit.powerOfTwo;
    const wxImage tiled = picture(c);
    const std::string what =
        "tiles of " + std::to_string(limit.side) + (limit.powerOfTwo ? " in powers of two" : "");
    ASSERT_EQ(c._blockMapTextures.tiles().size(), limit.tiles) << what;
    ASSERT_EQ(tiled.GetWidth(), plain.GetWidth());
    ASSERT_EQ(tiled.GetHeight(), plain.GetHeight());
    EXPECT_EQ(std::memcmp(tiled.GetData(), plain.GetData(),
                          static_cast<std::size_t>(plain.GetWidth()) *
                              static_cast<std::size_t>(plain.GetHeight()) * 3),
              0)
        << what;
  }
  c._mapTextureLimit = 0;
  c._mapTexturePowerOfTwo = false;

  c.setColorCoding(CODING_ERODIBILITY);
  expectMap(
      picture(c), [&](int i, int j) { return ondal::erodibilityRamp(d.at(i, j).getErodibility()); },
      "erodibility");
  c.setColorCoding(CODING_TOPOGRAPHY);
  expectMap(
      picture(c),
      [&](int i, int j) {
        return ondal::topographyRamp(d.at(i, j).getTop(), d.getMinRelativeWaterSurface(),
                                     d.getMaxRelativeTopography());
      },
      "topography");
}

TEST_F(CanvasLists2DTest, XSectionWithWellAndZCut) {
  start();
  Tracer tracer;
  DepositionSet& column = _driver->domain.at(2, 1);
  TestWell well(&_driver->parameters, &tracer);
  well.setName("W1");
  const double bottom = column.getTop() - 1.0;  // the well spans the written unit
  well.setBricks(bottom, {{Facies(QX_FACIES_OB), 0.5, 0}, {Facies(QX_FACIES_PB), 0.5, 0}});
  column.attachWell(&well);

  InterfaceCanvas& c = canvas();
  xSection(c, 2);
  c._display.showWellFacies = true;
  const FaciesColorMap& map = *c._colorMap;
  wxImage image = picture(c);
  const double left = 1 * 10.0 - 5.0;
  // Well units in the left half, the block in the right half of the cell.
  expectPixel(image, pixelOf(c, left + 2.5, bottom + 0.25), map.getFamilyColor(QX_FACIES_OB),
              "the well's lower brick");
  expectPixel(image, pixelOf(c, left + 2.5, bottom + 0.75), map.getFamilyColor(QX_FACIES_PB),
              "the well's upper brick");
  expectPixel(image, pixelOf(c, left + 7.5, bottom + 0.25), map.getFamilyColor(QX_FACIES_SP),
              "the block beside the well");
  expectPixel(image, pixelOf(c, 30.0, bottom + 0.5), map.getFamilyColor(QX_FACIES_SP),
              "a column without a well");

  // The Z cut 0.5 m below the tops: above it the background, below it the unit.
  c._zCut = true;
  c._zCutTopo = Topo(10, 10, 6, 4, 0, 0, 0);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 6; ++i) c._zCutTopo.setValue(i, j, _driver->domain.at(i, j).getTop() - 0.5);
  image = picture(c);
  const double top = _driver->domain.at(2, 3).getTop();
  expectPixel(image, pixelOf(c, 30.0, top - 0.75), map.getFamilyColor(QX_FACIES_SP),
              "under the cut");
  expectPixel(image, pixelOf(c, 30.0, top - 0.2), ColorRGB(0.9, 0.9, 0.9), "above the cut");
}

// The legend of every view: the facies of the block (the six families on top and the
// substrate's overbank) by name, in the map's colours, read back from the picture; for the
// continuous codings a bar labelled with its range.
TEST_F(CanvasLists2DTest, LegendNamesTheFaciesOfTheBlock) {
  start();
  InterfaceCanvas& c = canvas();
  const FaciesColorMap& map = *c._colorMap;
  std::vector<int> families(std::begin(kFamilies), std::end(kFamilies));
  families.push_back(QX_FACIES_OB);
  std::sort(families.begin(), families.end());
  std::vector<std::string> names;
  for (int f : families) names.push_back(faciesName(f));
  ASSERT_EQ(faciesName(QX_FACIES_PB), Facies::getFamilyInfo(QX_FACIES_PB).getName());

  for (int view : {VIEW_AERIAL, VIEW_X_SECTION, VIEW_3D}) {
    c.setViewType(view);
    wxImage image;
    if (view == VIEW_3D) {
      c.rebuildDisplayLists();
      ASSERT_TRUE(c.SetCurrent(*c._context));
      c.render3D();
      glFinish();
      image = ondal::test::readBackBuffer(c);
    } else {
      image = picture(c);
    }
    const InterfaceCanvas::Legend legend = c.legend();
    EXPECT_EQ(legend.title, "Facies");
    EXPECT_FALSE(legend.bar);
    std::vector<std::string> texts;
    for (const auto& row : legend.rows) texts.push_back(row.text);
    EXPECT_EQ(texts, names) << view;
    const InterfaceCanvas::LegendLayout layout = c.legendLayout(legend);
    ASSERT_EQ(layout.swatches.size(), families.size());
    // Inside the window, clear of the banner.
    EXPECT_GE(layout.box.x, 0);
    EXPECT_LE(layout.box.x + layout.box.width, c._width);
    EXPECT_LE(layout.box.y + layout.box.height, c._height - 26);
    for (std::size_t k = 0; k < families.size(); ++k) {
      const wxRect& s = layout.swatches[k];
      const wxPoint centre(s.x + s.width / 2, c._height - 1 - (s.y + s.height / 2));
      expectPixel(image, centre, map.getFamilyColor(families[k]), names[k]);
    }
    // The box is white where no swatch and no letter is: just inside its lower left corner.
    expectPixel(image, wxPoint(layout.box.x + 2, c._height - 1 - (layout.box.y + 2)),
                ColorRGB(1, 1, 1), "the legend's box");
  }

  // Grain size: a bar over the classes the block holds, its ends named.
  c.setViewType(VIEW_AERIAL);
  c.setColorCoding(CODING_GRAIN);
  InterfaceCanvas::Legend legend = c.legend();
  EXPECT_EQ(legend.title, "Grain size");
  ASSERT_TRUE(legend.bar);
  ASSERT_GE(legend.rows.size(), 4u);
  EXPECT_EQ(legend.rows.front().text, map.getGrainClassName(1));
  EXPECT_EQ(legend.rows.back().text, map.getGrainClassName(c._grainHigh));
  EXPECT_GE(c._grainHigh, 4);
  for (std::size_t k = 1; k + 1 < legend.rows.size(); ++k) EXPECT_TRUE(legend.rows[k].text.empty());
  for (std::size_t k = 0; k < legend.rows.size(); ++k) {
    const ColorRGB expected = map.getGrainColor(static_cast<QX_int>(k + 1));
    EXPECT_EQ(legend.rows[k].color.red(), expected.red()) << k;
    EXPECT_EQ(legend.rows[k].color.green(), expected.green()) << k;
  }
  wxImage image = picture(c);
  const InterfaceCanvas::LegendLayout bar = c.legendLayout(legend);
  // A bar: the steps touch, from the low end at the bottom up.
  for (std::size_t k = 1; k < bar.swatches.size(); ++k)
    EXPECT_EQ(bar.swatches[k].y, bar.swatches[k - 1].y + bar.swatches[k - 1].height);
  const wxRect& lowest = bar.swatches.front();
  expectPixel(image, wxPoint(lowest.x + 6, c._height - 1 - (lowest.y + lowest.height / 2)),
              map.getGrainColor(1), "the bar's low end");

  // Age: from iteration 0 to the map's current one.
  c.setColorCoding(CODING_AGE);
  legend = c.legend();
  EXPECT_TRUE(legend.bar);
  EXPECT_EQ(legend.rows.front().text, "0");
  EXPECT_EQ(legend.rows.back().text, std::to_string(map.getCurrentIteration()));
  // Topography: the range of the aerial map.
  c.setColorCoding(CODING_TOPOGRAPHY);
  legend = c.legend();
  EXPECT_EQ(legend.title, "Elevation (m)");
  EXPECT_EQ(legend.rows.front().text,
            wxString::Format("%g", _driver->domain.getMinRelativeWaterSurface()).ToStdString());
  EXPECT_EQ(legend.rows.back().text,
            wxString::Format("%g", _driver->domain.getMaxRelativeTopography()).ToStdString());

  // Where the window leaves room, the legend stands beside the block, not over it; in a
  // window too small for both, the block is shown alone.
  c.setColorCoding(CODING_FACIES);
  GraphicWindow* w = _frame->getGraphicWindows().windows().at(0);
  w->SetClientSize(w->GetClientSize() - c.GetClientSize() + wxSize(1000, 415));
  ASSERT_TRUE(pumpUntil([&c] { return c._width == 1000 && c._height == 415; }));
  EXPECT_GE(c.legendLayout(c.legend()).box.x, c._viewportX + c._viewportWidth);
  w->SetClientSize(w->GetClientSize() - c.GetClientSize() + wxSize(300, 200));
  ASSERT_TRUE(pumpUntil([&c] { return c._width == 300 && c._height == 200; }));
  EXPECT_TRUE(c.legendLayout(c.legend()).swatches.empty());
}

TEST_F(CanvasLists2DTest, OverlayTextsAndWellLabels) {
  start();
  // A deviated well crossing columns (2, 0), (2, 1) and (2, 2), its name in magenta (fully
  // honoured: no brick to honour).
  Tracer tracer;
  TestWell first(&_driver->parameters, &tracer);
  first.setName("DEV");
  TestWell second(&_driver->parameters, &tracer, &first);
  TestWell third(&_driver->parameters, &tracer, &first);
  _driver->domain.at(2, 0).attachWell(&first);
  _driver->domain.at(2, 1).attachWell(&second);
  _driver->domain.at(2, 2).attachWell(&third);

  InterfaceCanvas& c = canvas();
  c._display.showSectionCursors = true;
  c._xSectionNumber = 3;
  c._xSection._value = 2;
  c._ySectionNumber = 2;
  c._ySection._value = 1;
  const Point2D node = _driver->domain.getGridParams().cellToWorld(2, 1);
  EXPECT_EQ(c.overlayText(),
            wxString::Format("Sections: 3,2 {%d,%d}", static_cast<int>(node.get_abscissa()),
                             static_cast<int>(node.get_ordinate()))
                .ToStdString());
  c._showZSlice = true;
  c._zSlice = 2.5;
  EXPECT_EQ(c.overlayText(), "Z Slice: 2.5");
  c._showZSlice = false;

  xSection(c, 2);
  c._ySectionNumber = 2;
  c._ySection._value = 1;
  EXPECT_EQ(c.overlayText(), wxString::Format("X Section #3 [Y:2] / Z Scale: %d",
                                              static_cast<int>(c._exaggeration2D._value))
                                 .ToStdString());

  // The name is drawn once, centred over the first column it crosses.
  c._display.showWellLabels = true;
  const wxImage image = picture(c);
  const int labelX = static_cast<int>(
      (0 - c._yMin._value) / ((c._yMax._value - c._yMin._value) / c._viewportWidth) + c._viewportX);
  int inside = 0;
  int outside = 0;
  for (int row = c._height - 46 - 14; row < c._height - 46 + 2; ++row) {
    const int y = c._height - 1 - row;
    if (y < 0 || y >= image.GetHeight()) continue;
    for (int x = 0; x < image.GetWidth(); ++x) {
      const bool magenta =
          image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) > 200;
      if (!magenta) continue;
      if (std::abs(x - labelX) <= 14) {
        ++inside;
      } else {
        ++outside;
      }
    }
  }
  EXPECT_GT(inside, 5);
  EXPECT_EQ(outside, 0);
}

TEST_F(CanvasLists2DTest, ScaleBarRulerAndCellInformation) {
  start();
  InterfaceCanvas& c = canvas();
  // A fluvial aerial view 1000 pixels wide over 2000 m: a 50 m bar.
  c._xMin._value = 0;
  c._xMax._value = 2000;
  c._viewportWidth = 1000;
  EXPECT_EQ(c.scaleBarLength(true), 50);
  c._xMax._value = 0;
  EXPECT_EQ(c.scaleBarLength(true), 0) << "a view of no width has no bar";
  c._xMax._value = 2000;
  c._viewportWidth = 0;
  EXPECT_EQ(c.scaleBarLength(true), 0) << "no viewport, no bar";
  c.resetView(true);
  c.rebuildDisplayLists();

  // The ruler from (10, 10) to the pointer at (40, 50) viewport pixels.
  double sx = 0;
  double sy = 0;
  c.getPixelSize(sx, sy);
  c._rulerMode = true;
  c._rulerX = 10;
  c._rulerY = 10;
  c._mouseViewX = 40;
  c._mouseViewY = 50;
  EXPECT_NEAR(c.rulerDistance(), std::hypot(30 * sx, 40 * sy), 1e-9);
  c._shiftDown = true;
  EXPECT_NEAR(c.rulerDistance(), 30 * sx, 1e-9) << "Shift: horizontal only";
  c._shiftDown = false;
  c._controlDown = true;
  EXPECT_NEAR(c.rulerDistance(), 40 * sy, 1e-9) << "Control: vertical only";
  c._controlDown = false;

  // The pointer over the centre of column (4, 2).
  auto pointAt = [&c, sx, sy](double x, double y) {
    c._mouseViewX = static_cast<int>(std::lround((x - c._xMin._value) / sx));
    c._mouseViewY = static_cast<int>(std::lround((y - c._yMin._value) / sy));
  };
  pointAt(40, 20);
  c._colorCoding = CODING_FACIES;
  EXPECT_EQ(c.cellInfoText(), "Facies: Crevasse Splay I");  // family 4, by its name
  c._colorCoding = CODING_GRAIN;
  EXPECT_EQ(c.cellInfoText(), "Grain: 3");
  // Column (4, 2) emptied.
  DepositionSet& column = _driver->domain.at(4, 2);
  column.erodeDownTo(column.getBottom(), _driver->massBalance);
  ASSERT_EQ(column.size(), 0u);
  for (int coding : {0, 1, 4}) {
    c._colorCoding = static_cast<ColorCoding>(coding);
    const char* expected = coding == 0 ? "Facies: ?" : coding == 1 ? "Grain: ?" : "Age: ?";
    EXPECT_EQ(c.cellInfoText(), expected);
  }
}

// On a grid rotated by 30 degrees the X section finds the pointed cell along the section.
TEST_F(CanvasLists2DTest, CellInformationOfASectionOnARotatedGrid) {
  start(30.0);
  InterfaceCanvas& c = canvas();
  // Column i = 1 gets a distinct family per row on top.
  const std::uint8_t rows[4] = {QX_FACIES_WL, QX_FACIES_DR, QX_FACIES_MP, QX_FACIES_HP};
  for (int j = 0; j < 4; ++j)
    _driver->domain.at(1, j).deposit(1.0, Facies(rows[j]), 0, _driver->massBalance);
  xSection(c, 1);
  c.rebuildDisplayLists();
  double sx = 0;
  double sy = 0;
  c.getPixelSize(sx, sy);
  for (int j = 0; j < 4; ++j) {
    const DepositionSet& column = _driver->domain.at(1, j);
    c._mouseViewX = static_cast<int>(std::lround((j * 10.0 - c._yMin._value) / sx));
    c._mouseViewY = static_cast<int>(std::lround((column.getTop() - 0.5 - c._zMin._value) / sy));
    c._colorCoding = CODING_FACIES;
    EXPECT_EQ(c.cellInfoText(), "Facies: " + faciesName(rows[j])) << "row " << j;
  }
}

}  // namespace

namespace {

// A check failing inside a list builder closes and drops that list, reports the text as an
// error and lets the rebuild go on.
TEST_F(CanvasLists2DTest, AFailedCheckDropsOnlyItsList) {
  start();
  InterfaceCanvas& c = canvas();
  xSection(c, 2);
  c.rebuildDisplayLists();
  ASSERT_NE(c._listXSection, 0u);
  c._xSectionNumber = 40;  // past the grid: the block's index check throws
  ondal::test::StdoutCapture capture;
  c.rebuildDisplayLists();
  const std::string out = capture.text();
  EXPECT_EQ(c._listXSection, 0u);
  EXPECT_NE(c._listOverlayText, 0u) << "the rebuild went on";
  EXPECT_NE(out.find("##  ERROR  ## : "), std::string::npos) << out;
  EXPECT_NE(out.find("failed at ["), std::string::npos) << out;
  ASSERT_TRUE(c.SetCurrent(*c._context));
  GLint listIndex = -1;
  glGetIntegerv(GL_LIST_INDEX, &listIndex);
  EXPECT_EQ(listIndex, 0) << "no list left open";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

using CanvasChannelTest = CanvasTest;

// The real channel of a short run is blue over its centerline in the aerial view.
TEST_F(CanvasChannelTest, AerialRealChannelOverItsCenterline) {
  startDriver();
  ASSERT_EQ(_driver->createChannel(), 0) << _driver->error;
  _driver->iterate();
  openFrame();
  InterfaceCanvas* c = &canvas();
  c->_display.showRealChannel = true;
  c->_display.showWellLabels = false;
  c->rebuildDisplayLists();
  ASSERT_NE(c->_listAerialChannel, 0u);
  ASSERT_TRUE(c->SetCurrent(*c->_context));
  c->render2D();
  glFinish();
  const wxImage image = ondal::test::readBackBuffer(*c);
  double sx = 0;
  double sy = 0;
  c->getPixelSize(sx, sy);
  int blue = 0;
  int inside = 0;
  for (const ChannelPoint* p = _driver->network.getChannel()->getFirst(); p != nullptr;
       p = p->getNext()) {
    const int px = c->_viewportX + static_cast<int>((p->getX() - c->_xMin._value) / sx);
    const int py = c->_viewportY + static_cast<int>((p->getY() - c->_yMin._value) / sy);
    const int y = c->_height - 1 - py;
    if (px < c->_viewportX + 60 || px >= c->_viewportX + c->_viewportWidth - 60 ||
        py < c->_viewportY + 60 || py >= c->_viewportY + c->_viewportHeight - 30)
      continue;  // clear of the scale bars and the texts
    ++inside;
    if (image.GetRed(px, y) < 5 && image.GetGreen(px, y) < 5 && image.GetBlue(px, y) > 250) ++blue;
  }
  ASSERT_GT(inside, 5);
  EXPECT_EQ(blue, inside);
}

}  // namespace
