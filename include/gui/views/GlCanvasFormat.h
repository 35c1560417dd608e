#pragma once

#include <wx/glcanvas.h>

namespace ondal {

// The pixel format of every GL canvas of the program: RGBA, double buffer, 24-bit depth.
// Without an explicit depth request GTK gives a canvas no depth buffer at all.
wxGLAttributes canvasAttributes();

}  // namespace ondal
