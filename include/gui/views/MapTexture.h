#pragma once

#include <cstdint>
#include <vector>

#include "kernel/foundations/ColorRGB.h"

namespace ondal {

// One texture of an aerial map: the cells it covers, from cell (i0, j0), and the size of the
// texture that holds them (larger when the GL takes only powers of two).
struct MapTile {
  int i0 = 0;
  int j0 = 0;
  int cellsX = 0;
  int cellsY = 0;
  int width = 0;
  int height = 0;
};

// The tiles that cover nx by ny cells, row of tiles by row of tiles from cell (0, 0), none
// wider or higher than maxSize texels; powerOfTwo rounds each texture's sides up to powers
// of two (maxSize is then taken down to one). Empty for an empty grid or a maxSize below 1.
std::vector<MapTile> mapTiles(int nx, int ny, int maxSize, bool powerOfTwo);

// A colour as the 8-bit RGBA texel that the framebuffer holds for it drawn as a glColor3f:
// each component clamped to [0, 1] and rounded to the nearest of 255 steps; alpha opaque.
void putTexel(const ColorRGB& color, std::uint8_t* texel);

// The texture side that the GL of the current context takes at most, and whether it takes
// sides that are not powers of two (GL 2.0, or its extension before it).
int maxTextureSize();
bool nonPowerOfTwoTextures();

// An aerial map as textures: nx by ny texels, cell (i, j) at texels[4 (j nx + i)]. make
// uploads them into the current context, draw (recordable in a display list) shows cell
// (i, j) over [i dx - dx/2, (i + 1) dx - dx/2] x [j dy - dy/2, (j + 1) dy - dy/2], one
// texel per cell, nearest filtering. The names belong to the context they were made in.
class MapTextures {
 public:
  // False, with nothing kept, when the GL refused a texture.
  bool make(const std::vector<std::uint8_t>& texels, int nx, int ny, int maxSize, bool powerOfTwo);
  void draw(double dx, double dy) const;
  // The names given back to the current context.
  void release();
  bool empty() const { return _names.empty(); }
  const std::vector<MapTile>& tiles() const { return _tiles; }

 private:
  std::vector<MapTile> _tiles;
  std::vector<unsigned> _names;
};

}  // namespace ondal
