#pragma once

#include <cstdint>

// Measures of the current channel at its first meander cutoff; all zero before it. The
// simulator saves each field under its key (TAU_CUT_AGE, TAU_CUT_VALUE, TAU_CUT_SINUO,
// TAU_CUT_SINUO_A, TAU_CUT_TORTUO, TAU_CUT_WAVELENGTH, TAU_CUT_MEAN_SBEXT) and hands out a
// copy as its last cutoff.
struct CutoffRecord {
  std::uint32_t iteration = 0;
  double abstractTime = 0.0;
  double sinuosity = 0.0;
  double meanderSinuosity = 0.0;
  double tortuosity = 0.0;
  double wavelength = 0.0;
  double amplitude = 0.0;  // the mean sand-body extension
};
