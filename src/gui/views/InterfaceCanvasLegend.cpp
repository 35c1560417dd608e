// The colour legend of the 3D view canvas: the facies key of the block or the colour bar
// of a continuous coding, drawn in the corner of every view with the canvas's bitmap text.
#include <GL/gl.h>
#include <GL/glu.h>
#include <wx/string.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "gui/views/BlockColors.h"
#include "gui/views/InterfaceCanvas.h"
#include "kernel/block/DepositionSet.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/network/Network.h"

namespace {

// The bitmap font's cell, the rows' heights and the legend's margins, in pixels.
constexpr int kCharWidth = 8;
constexpr int kKeyRow = 15;
constexpr int kBarRow = 8;
constexpr int kSwatch = 12;
constexpr int kPad = 4;
// Below the banner's two lines and the cell information at the top of the window.
constexpr int kTopMargin = 32;
constexpr int kRightMargin = 6;
// The steps of a ramp drawn as a bar.
constexpr int kBarSteps = 16;

std::string number(double v) {
  return wxString::Format("%g", v).ToStdString();
}

}  // namespace

std::string faciesName(int family) {
  const FaciesFamily& info = Facies::getFamilyInfo(family);
  return info.getName().empty() ? info.getAbbreviation() : info.getName();
}

void InterfaceCanvas::scanBlockContent() {
  _familiesPresent.clear();
  _grainLow = 1;
  _grainHigh = 0;
  const Domain* d = domain();
  if (d == nullptr) return;
  bool seen[16] = {};
  int low = 16;
  int high = 0;
  for (int j = 0; j < d->getNy(); ++j) {
    for (int i = 0; i < d->getNx(); ++i) {
      for (const DepositionUnit& unit : d->at(i, j).getUnits()) {
        if (!(unit.thickness() > 0)) continue;
        seen[unit.facies().getFamily() & 0x0F] = true;
        const int grain = unit.facies().getGrainClass();
        if (grain > 0) {
          low = std::min(low, grain);
          high = std::max(high, grain);
        }
      }
    }
  }
  // The undefined family (0) names no deposit.
  for (int family = 1; family < 16; ++family)
    if (seen[family]) _familiesPresent.push_back(family);
  if (low <= high) {
    _grainLow = low;
    _grainHigh = high;
  }
}

InterfaceCanvas::Legend InterfaceCanvas::legend() const {
  Legend legend;
  const Domain* d = domain();
  if (d == nullptr || _colorMap == nullptr) return legend;
  const auto ramp = [&legend](const char* title, const std::string& low, const std::string& high,
                              const auto& colorAt) {
    legend.title = title;
    legend.bar = true;
    for (int k = 0; k < kBarSteps; ++k) {
      const double t = static_cast<double>(k) / (kBarSteps - 1);
      legend.rows.push_back({colorAt(t), k == 0 ? low : k == kBarSteps - 1 ? high : ""});
    }
  };
  if (_topographyCoding) {
    // The range of the view's own map: the 3D surface is coloured up to the highest elevation.
    const double low = d->getMinRelativeWaterSurface();
    const double high = _view3D ? d->getMaxRelativeElevation() : d->getMaxRelativeTopography();
    // Each step inside its segment of the ramp: a value on a knot takes the colour below.
    ramp("Elevation (m)", number(low), number(high), [this, low, high](double t) {
      return getTopographyColor(low + (high - low) * (0.02 + 0.96 * t), low, high);
    });
    return legend;
  }
  if (_erodibilityCoding) {
    // The ramp's own span: red just above 0 to light grey from 2e-7.
    ramp("Erodibility", "0", "2e-07",
         [this](double t) { return getErodibilityColor(t == 0 ? 1e-12 : 2e-7 * t); });
    return legend;
  }
  switch (_colorCoding) {
    case CODING_GRAIN: {
      legend.title = "Grain size";
      legend.bar = true;
      const QX_int classes = _colorMap->getNbGrainClasses();
      for (int grain = _grainLow; grain <= _grainHigh && grain < classes; ++grain) {
        const bool end = grain == _grainLow || grain == _grainHigh;
        legend.rows.push_back({_colorMap->getGrainColor(grain),
                               end ? _colorMap->getGrainClassName(grain) : std::string()});
      }
      return legend;
    }
    case CODING_AGE: {
      const std::uint32_t now = _colorMap->getCurrentIteration();
      ramp("Age (iteration)", "0", std::to_string(now), [this, now](double t) {
        return _colorMap->getColor(Facies(), static_cast<std::uint32_t>(t * now), CODING_AGE);
      });
      return legend;
    }
    default:
      // The facies codings: grain size and age only shade each facies' colour.
      legend.title = "Facies";
      for (int family : _familiesPresent)
        legend.rows.push_back({_colorMap->getFamilyColor(family), faciesName(family)});
      return legend;
  }
}

InterfaceCanvas::LegendLayout InterfaceCanvas::legendLayout(const Legend& legend) const {
  LegendLayout layout;
  if (legend.rows.empty()) return layout;
  std::size_t longest = legend.title.size();
  for (const LegendRow& row : legend.rows) longest = std::max(longest, row.text.size());
  const int rows = static_cast<int>(legend.rows.size());
  const int rowHeight = legend.bar ? kBarRow : kKeyRow;
  const int width = kPad + kSwatch + kPad + static_cast<int>(longest) * kCharWidth + kPad;
  // The bar's end labels stand beside its end steps, half a key row each.
  const int height = kKeyRow + rows * rowHeight + (legend.bar ? kKeyRow / 2 : 0) + kPad;
  // Beside the block where the window leaves room for it: in the margin right of the
  // viewport, then left of it; otherwise over the block's upper right corner, while the
  // legend takes no more than a third of the window's width and half its height (a smaller
  // window shows the block alone).
  const int rightMargin = _width - (_viewportX + _viewportWidth);
  int left = 0;
  if (rightMargin >= width + 2 * kRightMargin) {
    left = _viewportX + _viewportWidth + kRightMargin;
  } else if (_viewportX >= width + 2 * kRightMargin) {
    left = _viewportX - kRightMargin - width;
  } else if (3 * width <= _width && 2 * height <= _height) {
    left = _width - kRightMargin - width;
  } else {
    return layout;
  }
  if (height > _height - kTopMargin) return layout;
  const int top = _height - kTopMargin;
  layout.box = wxRect(left, top - height, width, height);
  // A key from the top down; a bar from its low end at the bottom up.
  for (int k = 0; k < rows; ++k) {
    const int x = layout.box.x + kPad;
    const int y = legend.bar ? layout.box.y + kPad + kKeyRow / 4 + k * rowHeight
                             : top - kKeyRow - (k + 1) * rowHeight + (rowHeight - 10) / 2;
    layout.swatches.emplace_back(x, y, kSwatch, legend.bar ? rowHeight : 10);
  }
  return layout;
}

void InterfaceCanvas::drawLegend() {
  const Legend shown = legend();
  const LegendLayout layout = legendLayout(shown);
  if (layout.swatches.empty() || _width <= 0 || _height <= 0) return;
  glPushAttrib(GL_ENABLE_BIT | GL_TRANSFORM_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glViewport(0, 0, _width, _height);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluOrtho2D(0, _width, 0, _height);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  const auto fill = [](const wxRect& r) { glRectd(r.x, r.y, r.x + r.width, r.y + r.height); };
  glColor3f(1, 1, 1);
  fill(layout.box);
  glColor3f(0, 0, 0);
  glLineWidth(1);
  glBegin(GL_LINE_LOOP);
  glVertex2d(layout.box.x + 0.5, layout.box.y + 0.5);
  glVertex2d(layout.box.x + layout.box.width - 0.5, layout.box.y + 0.5);
  glVertex2d(layout.box.x + layout.box.width - 0.5, layout.box.y + layout.box.height - 0.5);
  glVertex2d(layout.box.x + 0.5, layout.box.y + layout.box.height - 0.5);
  glEnd();
  for (std::size_t k = 0; k < shown.rows.size(); ++k) {
    const ColorRGB& c = shown.rows[k].color;
    glColor3f(static_cast<float>(c.red()), static_cast<float>(c.green()),
              static_cast<float>(c.blue()));
    fill(layout.swatches[k]);
  }
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopAttrib();

  glColor3f(0, 0, 0);
  const int textX = layout.box.x + kPad + kSwatch + kPad;
  drawBitmapText(this, layout.box.x + kPad, layout.box.y + layout.box.height - kKeyRow + 2, 0, "%s",
                 shown.title.c_str());
  for (std::size_t k = 0; k < shown.rows.size(); ++k) {
    if (shown.rows[k].text.empty()) continue;
    const wxRect& s = layout.swatches[k];
    // A bar's end labels sit level with its end, above the top or below the bottom.
    const int y = !shown.bar ? s.y + 1 : k == 0 ? s.y - 5 : s.y + s.height - 4;
    drawBitmapText(this, textX, y, 0, "%s", shown.rows[k].text.c_str());
  }
}
