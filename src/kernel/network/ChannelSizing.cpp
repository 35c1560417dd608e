/*
 * Sets the channel's dimensions and refreshes what follows from them: point spacing, section
 * coefficients, extent and initial flow. The rescaling stores the new sizes first, because the
 * steps after it read them from the members. The flows are reset by a separate call, which works
 * from the stored depth, wavelength and slope.
 */
#include <algorithm>
#include <vector>

#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/foundations/Check.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"

void Channel::rescale(double maxDepth, double width, double wavelength, double slope) {
  markMoved();
  checkThreePoints();
  _slope = slope;
  _wavelength = wavelength;
  _initialMeanDepth = _calculator->meanDepthFromMaxDepth(maxDepth);
  _halfWidth = width / 2.0;
  _hmean = _initialMeanDepth;
  for (ChannelPoint* p = _first; p != nullptr; p = p->getNext()) {
    p->setLocalMeanDepth(_hmean);
    p->setLocalSlope(_slope);
  }
  // Resampling spaces the points by the half-width, so it comes after the new width. It also adds
  // and removes points, so the extent and the elevation range are taken after it.
  resample();
  Polynomial_4_section_calculate_coefficients();
  updateExtent();
  updateElevationRange();
}

// Resampling gives both ends the normal of an interior point, so two points are not enough.
void Channel::checkThreePoints() const {
  QX_CHECK(_first != NULL);
  QX_CHECK(_last != NULL);
  QX_CHECK(_first != _last);
  QX_CHECK_MSG(_first->getNext() != _last, "_first->next() != _last");
}

void Channel::resetFlows() {
  markMoved();
  const double w = 2.0 * _halfWidth;
  // Each value feeds the next: friction gives the velocity, and the velocity gives the discharge.
  _frictionCoef = _calculator->frictionCoefficient(_initialMeanDepth, _wavelength);
  _initialVelocity = _calculator->flowVelocity(_initialMeanDepth, _frictionCoef, _slope, 1.0);
  _initialFlow = _calculator->discharge(w, _initialMeanDepth, _initialVelocity);
  const std::vector<double> fractions = _calculator->getParameters()->getSedimentLoadFractions();
  for (ChannelPoint* p = _first; p != nullptr; p = p->getNext())
    p->getFlow().init(w, _initialMeanDepth, _initialVelocity, 0.0, _frictionCoef, fractions);
}

void Channel::updateExtent() {
  for (const ChannelPoint* p = _first; p != nullptr; p = p->getNext()) extendTo(*p);
  markMeasuresStale();
}

// The former bounds take part in each minimum and maximum, so the box widens and never shrinks
// here.
void Channel::extendTo(const ChannelPoint& p) {
  markMoved();
  // The plane position's own accessors: no virtual call in the migration's walk.
  const Point2D& q = p;
  _extentMin.set_abscissa(std::min(_extentMin.get_abscissa(), q.get_abscissa()));
  _extentMin.set_ordinate(std::min(_extentMin.get_ordinate(), q.get_ordinate()));
  _extentMax.set_abscissa(std::max(_extentMax.get_abscissa(), q.get_abscissa()));
  _extentMax.set_ordinate(std::max(_extentMax.get_ordinate(), q.get_ordinate()));
}

void Channel::markMeasuresStale() {
  _inflectionCount = QX_UNDEF_INT;
  _inflectionDistance = QX_UNDEF_REAL;
  _meanVelocityPerturbation = QX_UNDEF_REAL;
}

void Channel::Polynomial_4_section_calculate_coefficients() {
  const double b = _halfWidth;
  const double c = _hmean;
  // Reported only: the coefficients then become infinite, as the section has no width.
  if (b == 0.0)
    traceMessage(_tracer, QX_LEVEL_ERROR,
                 "Polynomial_4_section_calculate_coefficients : channel half width is null !");
  // With b = 10 and c = 3 the coefficients are about 0.0833, 3.75, 9, -0.09 and -0.000375.
  _sectionCoefs[0] = 5.0 / (6.0 * b);
  _sectionCoefs[1] = 1.25 * c;
  _sectionCoefs[2] = 3.0 * c;
  _sectionCoefs[3] = -3.0 * c / (b * b);
  _sectionCoefs[4] = -1.25 * c / (b * b * b * b);
}
