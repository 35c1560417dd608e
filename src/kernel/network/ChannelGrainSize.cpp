#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"

namespace {

// Tolerance of the proxy profile's walk to its top.
constexpr double kProxyTolerance = 1e-6;

// One line per sample of the profile, in the columns of the grain-size statistics file,
// joined by newlines (the tracer ends the last one).
void writeGrainSizeStats(iTracer* tracer, const Flow& flow, double curvature, int side,
                         const std::vector<double>& grains, const std::vector<double>& elevations) {
  if (tracer == nullptr || !tracer->isGrainsizeStatsOn() || grains.empty()) return;
  std::ostringstream s;
  const std::size_t n = std::min(grains.size(), elevations.size());
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0) s << '\n';
    s << side << ';' << flow.getMaxThickness() << ';' << flow.getMeanThickness() << ';'
      << flow.getSuperElevation() << ';' << flow.getVelocity() << ';' << flow.getMeanConcentration()
      << ';' << flow.getVelocityPerturbation() << ';' << elevations[k] << ';' << curvature << ';'
      << grains[k];
  }
  tracer->writeGrainsizeStats(s.str());
}

}  // namespace

void Channel::computeGrainSizeProfile(const Flow& flow, double curvature, int side, double a,
                                      double b, double fraction, std::vector<double>& grains,
                                      std::vector<double>& elevations) const {
  flow.grainSizeProfile(a, b, grains, elevations, fraction, side, _tracer);
  writeGrainSizeStats(_tracer, flow, curvature, side, grains, elevations);
}

void Channel::computeOptimGrainSizeProfile(const Flow& flow, double curvature, int side, double a,
                                           double b, double flowTop, std::vector<double>& grains,
                                           std::vector<double>& elevations) const {
  flow.optimGrainSizeProfile(a, b, grains, elevations, flowTop, _tracer);
  writeGrainSizeStats(_tracer, flow, curvature, side, grains, elevations);
}

void Channel::computeProxyGrainSizeProfile(const Flow& flow, double a, double b,
                                           std::vector<double>& grains,
                                           std::vector<double>& elevations) const {
  const bool fluvial = _calculator->getParameters()->isFluvial();
  const double v = std::fabs(flow.getVelocityPerturbation());
  const double step = (b - a) * 0.1;
  double z = a + step;
  while (z < b + kProxyTolerance) {
    // Ten steps of a tenth add up to a hair below b: the last sample is placed at b itself.
    const bool last = std::fabs(z - b) < kProxyTolerance;
    if (last) z = b;
    const double g =
        fluvial ? 0.6908 - 0.05147 * v - 0.03872 * z
                : 0.7063 - 0.01238 * v - 0.001084 * z + 0.0006667 * flow.getSuperElevation();
    elevations.push_back(z);
    grains.push_back(g);
    if (last) break;
    z = std::min(z + step, b);
  }
}
