#pragma once

// A 3 x 2 block with a little of everything a column holds: deposits of several facies
// and grain classes, hiatus units, an eroded top, water, an erodibility profile of three
// levels, altered topography, residuals and handled marks. The block file and export
// tests share it; its block file is kept in tests/data/block.

#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/facies/Facies.h"

namespace testing_support {

inline void scriptBlock(Domain& d, MassBalance& mb) {
  DepositionSet& a = d.at(0, 0);
  a.deposit(0.37, Facies(QX_FACIES_PB, 9), 1, mb);
  a.deposit(1.2, Facies(QX_FACIES_OB, 2), 4, mb);
  a.setAlteredTopography(1.25);
  a.setResidual(0.004);

  DepositionSet& b = d.at(1, 0);
  b.addHiatus(510, Facies(QX_FACIES_DR, 1));
  b.deposit(3.1, Facies(QX_FACIES_CL, 12), 7, mb);
  b.setHandled(true);

  DepositionSet& c = d.at(2, 0);
  c.deposit(0.8, Facies(QX_FACIES_LV, 5), 2, mb);
  c.deposit(0.6, Facies(QX_FACIES_CSI, 7), 600, mb);  // a gap longer than one delta
  c.erode(0.25, mb);

  // (0, 1) stays fresh, under water.
  d.at(0, 1).setWaterDepth(2.5);

  DepositionSet& e = d.at(1, 1);
  e.deposit(0.5, Facies(QX_FACIES_SP, 6), 3, mb);
  e.setWaterDepth(0.75);
  e.setErodibilityProfile(std::vector<double>{2e-8, 5e-8, 1e-7}, 0.2, -0.1);
  e.updateErodibilityIndex();

  DepositionSet& f = d.at(2, 1);
  f.deposit(0.05, Facies(QX_FACIES_WL, 1), 5, mb);
  f.deposit(0.02, Facies(QX_FACIES_DR, 1), 5, mb);
  f.setAlteredTopography(-0.5);
}

}  // namespace testing_support
