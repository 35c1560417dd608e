/*
 * Requests a double-buffered RGBA canvas format with a 24-bit depth buffer.
 */
#include "gui/views/GlCanvasFormat.h"

namespace ondal {

wxGLAttributes canvasAttributes() {
  wxGLAttributes attributes;
  attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
  return attributes;
}

}  // namespace ondal
