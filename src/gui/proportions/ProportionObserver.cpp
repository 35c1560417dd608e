/*
 * Draws one proportion in a rectangle of a device context as stacked coloured bands, level by
 * level, with axis labels and a frame. draw first lets drawAxisLabels shrink the rectangle, then
 * sums the parts of each level into running totals scaled to end at 1. One of the two drawLevels
 * methods lays out the level steps, and fillBands sets the band edges and paints. The pens in
 * _pens and the rows of the running totals share one order: attributes, removed, unavailable.
 * _pens is refilled on each draw, so fillBands relies on draw having run first.
 */
#include "gui/proportions/ProportionObserver.h"

#include <wx/brush.h>
#include <wx/dc.h>

#include <algorithm>

#include "kernel/facies/FaciesColorMap.h"
#include "kernel/proportions/Proportion.h"

namespace {

// Two significant digits keep the labels short: 0.256 reads 0.26, and 1234 reads 1.2e+03.
wxString rangeText(double value) {
  return wxString::Format("%.2g", value);
}

// Expects a component from 0 to 1 and cuts off the fraction: 0.5 gives 127 and 1.0 gives 255.
// Values outside that range would not fit the byte they are cast to afterwards.
int colourByte(double component) {
  return static_cast<int>(component * 255.0);
}

}  // namespace

// The order is fixed for drawAxisLabels: low and high of the upright axis, then low and high of
// the level one. A vertical display has the range of the levels on the upright axis and the shares
// from 0 to 1 below; otherwise the two pairs are swapped.
std::array<wxString, 4> ProportionObserver::axisTexts(const Proportion& proportion) const {
  const wxString low = rangeText(proportion._min);
  const wxString high = rangeText(proportion._max);
  if (_vertical) return {low, high, "0", "1"};
  return {"0", "1", low, high};
}

// x, y, width and height are changed in place to the area left inside the labels, and the caller
// draws its bands and frame there. If the margins do not fit, nothing is changed and no label is
// drawn, so the bands get the whole rectangle.
void ProportionObserver::drawAxisLabels(const Proportion& proportion, wxDC& dc, int& x, int& y,
                                        int& width, int& height) {
  dc.SetTextForeground(_pen.GetColour());
  dc.SetTextBackground(_pen.GetColour());
  const std::array<wxString, 4> texts = axisTexts(proportion);
  std::array<wxCoord, 4> w{};
  std::array<wxCoord, 4> h{};
  for (std::size_t i = 0; i < texts.size(); ++i) dc.GetTextExtent(texts[i], &w[i], &h[i]);
  // The left margin holds the wider upright label, or half of the first lower label, which is
  // centred on the corner. For label widths of 20, 30, 8 and 8 it is 31, and a width of 200
  // shrinks by 31 + 4 to 165. The bottom margin follows the same rule with heights.
  const int left = std::max({w[0], w[1], w[2] / 2}) + 1;
  const int bottom = std::max({h[2], h[3], h[0] / 2}) + 1;
  if (left >= width || bottom >= height) return;
  x += left;
  width -= left + w[3] / 2;
  y += h[1] / 2;
  height -= h[1] / 2 + bottom;
  dc.DrawText(texts[2], x - w[2] / 2, y + height + 1);
  dc.DrawText(texts[3], x + width - w[3] / 2, y + height + 1);
  dc.DrawText(texts[0], x - w[0] - 1, y + height - h[0] / 2);
  dc.DrawText(texts[1], x - w[1] - 1, y - h[1] / 2);
}

// White stands in for a missing colour map or an index beyond its entries. Colours are picked by
// position, so the map's entries must be in the order of the proportion's attributes.
wxColour ProportionObserver::bandColour(int index) const {
  if (_color_map == nullptr) return *wxWHITE;
  const QX_int count =
      _color_mode == 1 ? _color_map->getNbGrainClasses() : _color_map->getNbFacies();
  if (index < 0 || index >= count) return *wxWHITE;
  const ColorRGB& c =
      _color_mode == 1 ? _color_map->getGrainColor(index) : _color_map->getFaciesColor(index);
  return wxColour(static_cast<unsigned char>(colourByte(c.red())),
                  static_cast<unsigned char>(colourByte(c.green())),
                  static_cast<unsigned char>(colourByte(c.blue())), 255);
}

void ProportionObserver::draw(const Proportion& proportion, wxDC& dc, int x, int y, int width,
                              int height) {
  drawAxisLabels(proportion, dc, x, y, width, height);
  const int n = static_cast<int>(proportion.nb_attribute());
  // A proportion never computed has no level: only its frame and labels.
  const QX_int levels = proportion.nb_levels();
  // The level count is trusted only if _premoved has one value per level. Otherwise nl is 0 and
  // the bands are skipped.
  const int nl = levels > 0 && static_cast<std::size_t>(levels) == proportion._premoved.size()
                     ? static_cast<int>(levels)
                     : 0;
  _pens.clear();
  // The pens of removed and unavailable come after those of the attributes, in the order in which
  // the rows are filled below. A pen added here needs a row there as well.
  for (int j = 0; j < n; ++j) _pens.emplace_back(bandColour(j), 1, wxPENSTYLE_SOLID);
  if (_removed) _pens.emplace_back(wxColour(255, 255, 255), 1, wxPENSTYLE_SOLID);
  if (_unavailable) _pens.emplace_back(wxColour(0, 0, 0), 1, wxPENSTYLE_SOLID);
  const int nb = static_cast<int>(_pens.size());
  if (nl > 0 && nb > 0) {
    std::vector<std::vector<double>> cumulated(static_cast<std::size_t>(nb),
                                               std::vector<double>(static_cast<std::size_t>(nl)));
    for (int i = 0; i < nl; ++i) {
      const auto level = static_cast<std::size_t>(i);
      double s = 0.0;
      std::size_t row = 0;
      for (int j = 0; j < n; ++j) {
        s += proportion.levelAttributeProportions(j, i);
        cumulated[row++][level] = s;
      }
      if (_removed) {
        s += proportion.levelRemovedProportions(i);
        cumulated[row++][level] = s;
      }
      if (_unavailable) cumulated[row++][level] = s + proportion.levelUnavailableProportions(i);
      // The last row holds the full sum of the level. Parts of 0.3, 0.3 and 0.2 accumulate to 0.3,
      // 0.6 and 0.8, and dividing by 0.8 gives 0.375, 0.75 and 1, so the bands fill the whole
      // width. A level that sums to 0 stays at 0 and shows no band.
      const double total = cumulated[row - 1][level];
      if (total != 0.0)
        for (std::size_t k = 0; k < row; ++k) cumulated[k][level] /= total;
    }
    if (_vertical)
      drawLevelsAlongY(dc, cumulated, x, y, width, height, nl, nb);
    else
      drawLevelsAlongX(dc, cumulated, x, y, width, height, nl, nb);
  }
  // The frame comes last so that the bands do not cover it, and its transparent brush leaves them
  // visible.
  dc.SetPen(_pen);
  dc.SetBrush(wxBrush(_pen.GetColour(), wxBRUSHSTYLE_TRANSPARENT));
  const wxPoint frame[4] = {wxPoint(x, y), wxPoint(x + width, y), wxPoint(x + width, y + height),
                            wxPoint(x, y + height)};
  dc.DrawPolygon(4, frame);
}

void ProportionObserver::fillBands(wxDC& dc, std::vector<wxPoint>& points,
                                   const std::vector<std::vector<double>>& cumulated, int nl,
                                   int nb, bool alongY, int x, int y, int width, int height) {
  // Each polygon reaches from the base line to its running total, so the largest is painted first
  // and the smaller ones over it. What stays visible of band k is the strip between totals k - 1
  // and k; painting upwards from 0 would leave only the last band.
  for (int k = nb - 1; k >= 0; --k) {
    const auto& band = cumulated[static_cast<std::size_t>(k)];
    for (int i = 0; i < nl; ++i) {
      const double c = band[static_cast<std::size_t>(i)];
      const auto p = static_cast<std::size_t>(2 * i + 1);
      if (alongY) {
        // Only the coordinate along the shares is rewritten for each band; the callers have set
        // the other one. With x 10 and width 200, a total of 0.25 puts the edge at 60.
        const int edge = static_cast<int>(width * c + x);
        points[p].x = edge;
        points[p + 1].x = edge;
      } else {
        // Device y grows downwards, so the share is taken off the bottom edge: with y 0 and height
        // 100, a total of 0.25 lies at 75.
        const int edge = static_cast<int>(y + height - height * c);
        points[p].y = edge;
        points[p + 1].y = edge;
      }
    }
    const wxPen& pen = _pens[static_cast<std::size_t>(k)];
    dc.SetPen(pen);
    dc.SetBrush(wxBrush(pen.GetColour(), wxBRUSHSTYLE_SOLID));
    dc.DrawPolygon(static_cast<int>(points.size()), points.data(), 0, 0, wxODDEVEN_RULE);
  }
}

void ProportionObserver::drawLevelsAlongY(wxDC& dc,
                                          const std::vector<std::vector<double>>& cumulated, int x,
                                          int y, int width, int height, int nl, int nb) {
  // The outline has a corner on the base line at each end and two points per level, its start and
  // its end, which makes the steps. Three levels need 8 points; the points of level i are 2i + 1
  // and 2i + 2, the same indices that fillBands uses.
  std::vector<wxPoint> points(static_cast<std::size_t>(2 * nl + 2));
  points[0] = wxPoint(x, y + height);
  // The position is kept as a double and cut to a pixel only when stored, so the error does not
  // build up. A height of 100 in 3 levels has steps of 33.33, and each level starts on the pixel
  // where the one before it ended.
  double r = y + height;
  const double step = static_cast<double>(height) / nl;
  for (int i = 0; i < nl; ++i) {
    const auto p = static_cast<std::size_t>(2 * i + 1);
    points[p].y = static_cast<int>(r);
    r -= step;
    points[p + 1].y = static_cast<int>(r);
  }
  // Rounding never leaves a gap at either end.
  points[1].y = y + height;
  points[static_cast<std::size_t>(2 * nl)].y = y;
  points[static_cast<std::size_t>(2 * nl + 1)] = wxPoint(x, y);
  fillBands(dc, points, cumulated, nl, nb, true, x, y, width, height);
}

// The same outline turned on its side: levels run from left to right and both corners lie on the
// bottom edge, from which the shares rise.
void ProportionObserver::drawLevelsAlongX(wxDC& dc,
                                          const std::vector<std::vector<double>>& cumulated, int x,
                                          int y, int width, int height, int nl, int nb) {
  std::vector<wxPoint> points(static_cast<std::size_t>(2 * nl + 2));
  points[0] = wxPoint(x, y + height);
  double r = x;
  const double step = static_cast<double>(width) / nl;
  for (int i = 0; i < nl; ++i) {
    const auto p = static_cast<std::size_t>(2 * i + 1);
    points[p].x = static_cast<int>(r);
    r += step;
    points[p + 1].x = static_cast<int>(r);
  }
  // The outer ends are set to the exact edges of the rectangle, as the summed steps may fall a
  // pixel short of x + width.
  points[1].x = x;
  points[static_cast<std::size_t>(2 * nl)].x = x + width;
  points[static_cast<std::size_t>(2 * nl + 1)] = wxPoint(x + width, y + height);
  fillBands(dc, points, cumulated, nl, nb, false, x, y, width, height);
}
