/*
 * Cuts a map of nx by ny RGBA cells into tiles within a texture size limit, uploads each as a
 * nearest-filtered OpenGL texture and draws them as adjoining quads. make() releases the old set,
 * plans the tiles and copies each one out of the single map array. draw() then walks the same tile
 * list, which matches the texture names index for index. Making, drawing and releasing need the GL
 * context that owns the textures to be current.
 */
#include "gui/views/MapTexture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ondal {

namespace {

int powerOfTwoAtLeast(int n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

// Comparing with n / 2, not doubling first, keeps p from overflowing near the top of int. A limit
// of 1000 gives 512.
int powerOfTwoAtMost(int n) {
  int p = 1;
  while (p <= n / 2) p *= 2;
  return p;
}

std::uint8_t component(double v) {
  // As the GL converts a glColor3f component: through float, then to the nearest step.
  const float f = std::clamp(static_cast<float>(v), 0.0f, 1.0f);
  return static_cast<std::uint8_t>(std::lrint(f * 255.0f));
}

}  // namespace

// Tiles run row by row from cell (0, 0), the last in each direction taking what is left. With nx =
// 1000 and a power-of-two limit of 512, they hold 512 and 488 cells, and the second texture is
// padded to 512. An empty map or a limit below 1 gives no tiles.
std::vector<MapTile> mapTiles(int nx, int ny, int maxSize, bool powerOfTwo) {
  std::vector<MapTile> tiles;
  if (nx <= 0 || ny <= 0 || maxSize < 1) return tiles;
  const int side = powerOfTwo ? powerOfTwoAtMost(maxSize) : maxSize;
  for (int j0 = 0; j0 < ny; j0 += side) {
    for (int i0 = 0; i0 < nx; i0 += side) {
      MapTile t;
      t.i0 = i0;
      t.j0 = j0;
      t.cellsX = std::min(side, nx - i0);
      t.cellsY = std::min(side, ny - j0);
      t.width = powerOfTwo ? powerOfTwoAtLeast(t.cellsX) : t.cellsX;
      t.height = powerOfTwo ? powerOfTwoAtLeast(t.cellsY) : t.cellsY;
      tiles.push_back(t);
    }
  }
  return tiles;
}

void putTexel(const ColorRGB& color, std::uint8_t* texel) {
  texel[0] = component(color.red());
  texel[1] = component(color.green());
  texel[2] = component(color.blue());
  texel[3] = 255;
}

int maxTextureSize() {
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size;
}

bool nonPowerOfTwoTextures() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // The version string starts with its number, so "2.1" reads as 2; these textures are core from
  // 2.0 on.
  if (version != nullptr && std::atoi(version) >= 2) return true;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return extensions != nullptr &&
         std::strstr(extensions, "GL_ARB_texture_non_power_of_two") != nullptr;
}

bool MapTextures::make(const std::vector<std::uint8_t>& texels, int nx, int ny, int maxSize,
                       bool powerOfTwo) {
  release();
  _tiles = mapTiles(nx, ny, maxSize, powerOfTwo);
  if (_tiles.empty()) return false;
  // Errors left by earlier calls are not the upload's (the GL keeps a few at most).
  for (int k = 0; k < 16 && glGetError() != GL_NO_ERROR; ++k) {
  }
  _names.assign(_tiles.size(), 0);
  glGenTextures(static_cast<GLsizei>(_names.size()), _names.data());
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Source rows are nx cells long even when a tile is narrower, so the GL has to step by the whole
  // map row.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, nx);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  for (std::size_t k = 0; k < _tiles.size(); ++k) {
    const MapTile& t = _tiles[k];
    glBindTexture(GL_TEXTURE_2D, _names[k]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // The padding of a power-of-two texture is never sampled: the quad ends at the cells.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    const std::size_t first = 4 * (static_cast<std::size_t>(t.j0) * static_cast<std::size_t>(nx) +
                                   static_cast<std::size_t>(t.i0));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.cellsX, t.cellsY, GL_RGBA, GL_UNSIGNED_BYTE,
                    texels.data() + first);
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  glPopClientAttrib();
  // One check covers the uploads of all the tiles: a single failure drops the whole set, not just
  // one tile.
  if (glGetError() != GL_NO_ERROR) {
    release();
    return false;
  }
  return true;
}

void MapTextures::draw(double dx, double dy) const {
  glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  for (std::size_t k = 0; k < _tiles.size(); ++k) {
    const MapTile& t = _tiles[k];
    // Cells are centred on their nodes: with dx = 50, a first tile of 512 cells spans -25 to
    // 25575.
    const double x0 = t.i0 * dx - dx / 2;
    const double y0 = t.j0 * dy - dy / 2;
    const double x1 = x0 + t.cellsX * dx;
    const double y1 = y0 + t.cellsY * dy;
    // The share of the texture that holds cells: 488 cells padded to 512 end at s = 0.953.
    const double s = static_cast<double>(t.cellsX) / t.width;
    const double r = static_cast<double>(t.cellsY) / t.height;
    glBindTexture(GL_TEXTURE_2D, _names[k]);
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex2d(x0, y0);
    glTexCoord2d(s, 0);
    glVertex2d(x1, y0);
    glTexCoord2d(s, r);
    glVertex2d(x1, y1);
    glTexCoord2d(0, r);
    glVertex2d(x0, y1);
    glEnd();
  }
  glPopAttrib();
}

void MapTextures::release() {
  if (!_names.empty()) glDeleteTextures(static_cast<GLsizei>(_names.size()), _names.data());
  _names.clear();
  _tiles.clear();
}

}  // namespace ondal
