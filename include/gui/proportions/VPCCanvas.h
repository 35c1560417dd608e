#pragma once

#include "gui/proportions/ProportionCanvas.h"

// Vertical proportion curves: the share of each key in horizontal levels between a bottom
// and a top elevation, over the whole block or the wells (one curve), or as a proportion
// matrix of the block: one curve per block of grid columns, Ox blocks along X by Oy along Y.
class VPCCanvas : public ProportionCanvas {
 public:
  // source: 0 the simulated block, 1 the project's wells.
  VPCCanvas(Project* project, const int& levels, const FaciesColorMap& faciesColours,
            const FaciesColorMap& attributeColours, bool matrix, const int& source,
            wxWindow* parent);
  ~VPCCanvas() override = default;

  // Lowest core bottom and highest core top.
  void computeLimits(double& lower, double& upper) override;
  // The wells as one group; the block as one group per block of columns, X blocks outer and
  // Y blocks inner, each in increasing index. A block without cores keeps its (empty)
  // group; a failed block request fails the whole extraction.
  bool extractCores() override;
  Proportion* newProportion() override;
};
