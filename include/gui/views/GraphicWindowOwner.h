#pragma once

struct ZCutParams;

// What the graphic windows ask of the window that owns their registry (the main window):
// the Z-cut settings of its "Graphical ZCut" page. A test implements it to choose the cut.
class GraphicWindowOwner {
 public:
  virtual ~GraphicWindowOwner() = default;
  virtual void getZCutParams(ZCutParams& params) = 0;
};
