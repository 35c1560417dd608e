#pragma once

// The analyses of well cores that the hydraulics declare but cannot define below the
// proportions they use: MeanderCalculator::inferNexusFromWells (the Nexus targets read
// from cores) and MeanderCalculator::clusterWells (stacked geological units from the
// vertical proportion curve of the wells). Include this header to call them.

#include <climits>
#include <vector>

#include "kernel/cores/Core.h"
#include "kernel/hydraulics/MeanderCalculator.h"

// Levels of the vertical proportion curve the clustering works on.
constexpr int QX_CLUSTER_LEVELS = 100;

// The units of one clustering: bottom unit first.
struct GeologicalUnits {
  // In: the number of units asked for (INT_MAX: none). Out: the number found, INT_MAX
  // when no merge left the number asked for.
  int unitCount = INT_MAX;
  std::vector<double> mergeDistances;  // one per merge, in merge order
  std::vector<int> unitSizes;          // curve levels per unit
  std::vector<double> unitBottoms;
  std::vector<double> unitTops;

  void reset() { *this = GeologicalUnits(); }
};
