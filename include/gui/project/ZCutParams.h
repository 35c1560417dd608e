#pragma once

#include <wx/filename.h>

// The Z-cut page's choice for the 3D view: a surface (its full path, not copied into the
// project) and an elevation offset added to it. No keyword and no journal section.
struct ZCutParams {
  double _offset = 0.0;
  wxFileName _surfaceFile;
};
