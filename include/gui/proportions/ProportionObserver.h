#pragma once

#include <wx/pen.h>
#include <wx/string.h>

#include <array>
#include <vector>

class FaciesColorMap;
class Proportion;
class wxDC;

// The drawing of one proportion as stacked bands inside a pixel rectangle of any device
// context (a window, a printer, a bitmap): one band per attribute, then the removed part
// (white) and the unavailable part (black) when they are shown, the end labels of both axes
// and a frame. The proportion windows own one each and set its fields.
class ProportionObserver {
 public:
  ProportionObserver() = default;

  // Draws the proportion in the rectangle whose top-left corner is (x, y). A proportion
  // without levels gets its frame and labels only.
  void draw(const Proportion& proportion, wxDC& dc, int x, int y, int width, int height);

  // The end labels: left-bottom, left-top, bottom-left and bottom-right, in that order.
  // Along the levels' axis they are the proportion's range ("%.2g"), along the other 0 and 1.
  std::array<wxString, 4> axisTexts(const Proportion& proportion) const;
  // Draws the labels and shrinks the rectangle to what they leave; a rectangle smaller than
  // the margins gets no label and stays as it is.
  void drawAxisLabels(const Proportion& proportion, wxDC& dc, int& x, int& y, int& width,
                      int& height);

  // The colour of band index: the colour map's entry of the mode, white beyond the list.
  wxColour bandColour(int index) const;

  // The window's current colour map (not owned): band j takes the colour of entry j, a
  // grain-size class in colour mode 1, a facies entry otherwise; white beyond the list.
  FaciesColorMap* _color_map = nullptr;
  int _color_mode = 0;
  bool _removed = true;
  bool _unavailable = true;
  std::vector<wxPen> _pens;
  wxPen _pen{wxColour(0, 0, 0, 255), 1, wxPENSTYLE_SOLID};
  // Levels along the vertical axis (curves); along the horizontal one (histograms).
  bool _vertical = true;
  // Read by the window's exports only: histograms have no unavailable column.
  bool _histogram = false;

 private:
  // cumulated[k][i]: the top of band k at level i, as a share of the level's total.
  void drawLevelsAlongY(wxDC& dc, const std::vector<std::vector<double>>& cumulated, int x, int y,
                        int width, int height, int nl, int nb);
  void drawLevelsAlongX(wxDC& dc, const std::vector<std::vector<double>>& cumulated, int x, int y,
                        int width, int height, int nl, int nb);
  void fillBands(wxDC& dc, std::vector<wxPoint>& points,
                 const std::vector<std::vector<double>>& cumulated, int nl, int nb, bool alongY,
                 int x, int y, int width, int height);
};
