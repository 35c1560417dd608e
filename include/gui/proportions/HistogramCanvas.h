#pragma once

#include "gui/proportions/ProportionCanvas.h"

// Thickness histograms of the runs in the cores, over the block or the wells, as one
// histogram: facies-crossing (runs of one facies, crossing mode 2) or sand-crossing
// cumulative (runs of sand, crossing mode 0; lower limit fixed at 0).
class HistogramCanvas : public ProportionCanvas {
 public:
  // Every core is clipped to [clipBottom, clipTop] (1e30: open).
  HistogramCanvas(Project* project, const int& classes, const FaciesColorMap& faciesColours,
                  const FaciesColorMap& attributeColours, const int& source, wxWindow* parent,
                  bool cumulative, double clipBottom, double clipTop, int crossingMode);
  ~HistogramCanvas() override = default;

  // The thinnest and the thickest run by the crossing mode.
  void computeLimits(double& lower, double& upper) override;
  bool extractCores() override;
  Proportion* newProportion() override;
  // Histograms have no whole-data total.
  Proportion* computeProportion(const std::vector<Core>& cores, double bottom, double top) override;

  int getCrossingMode() const { return _crossing_mode; }
  bool isCumulative() const { return _cumulative; }
  int getCoresPerStep() const { return _cores_per_step; }

 private:
  int _crossing_mode = 2;
  bool _cumulative = false;
  int _cores_per_step = 1;
  double _clip_bottom = 1e30;
  double _clip_top = 1e30;
};
