#pragma once

#include "kernel/network/CutoffRecord.h"

// The measures of the block and the current channel with the coefficients they imply, as
// getStatistics reports them; all zero while the simulator is empty.
struct SimulatorStatistics {
  int iteration = 0;
  double netToGross = 0.0;
  double pointBarAndLagProportion = 0.0;
  double aggradationRate = 0.0;      // m per iteration
  double yearlyMigrationRate = 0.0;  // migrationRate in years
  double migrationRate = 0.0;        // mean velocity perturbation
  double observedKob = 0.0;
  double observedKmig = 0.0;
  double observedKvp = 0.0;
  double totalSinuosity = 0.0;  // tortuosity times sinuosity
  double tortuosity = 0.0;
  double sinuosity = 0.0;
  double amplitude = 0.0;
  double wavelength = 0.0;
};
