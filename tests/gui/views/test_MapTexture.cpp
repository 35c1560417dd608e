// The textures of the aerial maps: the tiles that cover a grid under the GL's limits, and
// the texel of a colour, which must be what the framebuffer holds for it drawn directly.
#include <GL/gl.h>
#include <GL/glu.h>

#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "GuiHarness.h"
#include "gui/views/MapTexture.h"

namespace {

bool isPowerOfTwo(int n) {
  return n > 0 && (n & (n - 1)) == 0;
}

TEST(MapTiles, CoverEveryCellOnceWithinTheLimit) {
  struct Case {
    int nx, ny, maxSize;
    bool powerOfTwo;
    std::size_t tiles;
  };
  const Case cases[] = {
      {6, 4, 16384, false, 1},  // one texture of the grid's own size
      {2000, 2000, 2000, false, 1},
      {2001, 2000, 2000, false, 2},  // one column past the limit: a tile of one column
      {2000, 2001, 2000, false, 2},  // one row past it
      {5000, 3000, 2048, false, 6},  // 3 by 2 tiles, the last row and column cut
      {6, 4, 3, false, 4},           // a limit below the grid: tiles of 3 by 3, rows cut
      {6, 4, 16384, true, 1},        // padded to 8 by 4
      {6, 4, 5, true, 2},            // a limit that is no power of two: tiles of 4
      {100, 80, 64, true, 4},        // 64 + 36 by 64 + 16: padded to 64 and 16
      {1, 1, 1, true, 1},
      {0, 4, 64, false, 0},  // no cell
      {6, -1, 64, false, 0},
      {6, 4, 0, false, 0},  // no texture at all
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.nx) + " x " + std::to_string(c.ny) + " limit " +
                             std::to_string(c.maxSize) + (c.powerOfTwo ? " powers of two" : "");
    const std::vector<ondal::MapTile> tiles = ondal::mapTiles(c.nx, c.ny, c.maxSize, c.powerOfTwo);
    ASSERT_EQ(tiles.size(), c.tiles) << what;
    if (tiles.empty()) continue;
    std::vector<int> covered(static_cast<std::size_t>(c.nx) * static_cast<std::size_t>(c.ny), 0);
    for (const ondal::MapTile& t : tiles) {
      EXPECT_LE(t.width, c.maxSize) << what;
      EXPECT_LE(t.height, c.maxSize) << what;
      EXPECT_GE(t.width, t.cellsX) << what;
      EXPECT_GE(t.height, t.cellsY) << what;
      if (c.powerOfTwo) {
        EXPECT_TRUE(isPowerOfTwo(t.width) && isPowerOfTwo(t.height)) << what;
        // No more padding than the next power of two needs.
        EXPECT_LT(t.width, 2 * t.cellsX) << what;
        EXPECT_LT(t.height, 2 * t.cellsY) << what;
      } else {
        EXPECT_EQ(t.width, t.cellsX) << what;
        EXPECT_EQ(t.height, t.cellsY) << what;
      }
      ASSERT_TRUE(t.i0 >= 0 && t.j0 >= 0 && t.cellsX > 0 && t.cellsY > 0 &&
                  t.i0 + t.cellsX <= c.nx && t.j0 + t.cellsY <= c.ny)
          << what;
      for (int j = t.j0; j < t.j0 + t.cellsY; ++j)
        for (int i = t.i0; i < t.i0 + t.cellsX; ++i)
          ++covered[static_cast<std::size_t>(j) * static_cast<std::size_t>(c.nx) +
                    static_cast<std::size_t>(i)];
    }
    for (int n : covered) ASSERT_EQ(n, 1) << what;
  }
}

using MapTextureTest = ondal::test::CanvasTest;

// The map's texels stand for the glColor3f of the cell's colour: each a step of the 255 the
// framebuffer keeps, rounded as the GL rounds a colour drawn directly, so that a map shows
// the same bytes as rectangles of those colours did.
TEST_F(MapTextureTest, TexelIsWhatTheFramebufferHoldsForTheColour) {
  testing_support::DriverSetup setup;
  setup.nx = 6;
  setup.ny = 4;
  startDriver(setup);
  openFrame();
  InterfaceCanvas& c = canvas();
  ASSERT_TRUE(c.SetCurrent(*c._context));
  const int w = c._width;
  const int h = c._height;
  // Components in steps of 1/2040 (an eighth of a framebuffer step, ties included), beside
  // values out of range and those the ramps use.
  std::vector<double> values;
  for (int k = 0; k <= 2040; ++k) values.push_back(k / 2040.0);
  for (double v : {-0.5, -1e-9, 1.0 + 1e-9, 2.0, 0.19, 0.17, 0.83, 0.44, 0.97, 0.99, 0.59,
                   0.37, 0.34,  0.94,       0.3, 0.7,  0.2,  0.8,  0.31, 0.78, 0.73})
    values.push_back(v);
  ASSERT_LT(values.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0, w, 0, h);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  for (std::size_t k = 0; k < values.size(); ++k) {
    const float v = static_cast<float>(values[k]);
    const int x = static_cast<int>(k) % w;
    const int y = static_cast<int>(k) / w;
    // Red, green and blue each take the value once, the others a fixed third.
    glColor3f(v, 1.0f / 3, 2.0f / 3);
    glRecti(x, y, x + 1, y + 1);
  }
  glFinish();
  const wxImage image = ondal::test::readBackBuffer(c);
  std::uint8_t third[4];
  ondal::putTexel(ColorRGB(1.0 / 3, 2.0 / 3, 0), third);
  for (std::size_t k = 0; k < values.size(); ++k) {
    std::uint8_t texel[4];
    ondal::putTexel(ColorRGB(values[k], 1.0 / 3, 2.0 / 3), texel);
    const int x = static_cast<int>(k) % w;
    const int y = h - 1 - static_cast<int>(k) / w;
    ASSERT_EQ(image.GetRed(x, y), texel[0]) << values[k];
    ASSERT_EQ(image.GetGreen(x, y), third[0]) << values[k];
    ASSERT_EQ(image.GetBlue(x, y), third[1]) << values[k];
    ASSERT_EQ(texel[3], 255);
  }
}

}  // namespace
