#pragma once

class iChannelPoint;
class iDomain;

// A channel of the network as the simulator's statistics and the views read it. The order
// of the operations is part of the interface.
class iChannel {
 public:
  virtual ~iChannel() = default;

  // Twice the half-width (m).
  virtual double getWidth() const = 0;
  virtual double getSlope() const = 0;
  // Mean elevation of the points; the chain must hold a point.
  virtual double getMeanElevation() const = 0;
  // The range of elevations the points have held.
  virtual double getMaxElevation() const = 0;
  virtual double getMinElevation() const = 0;
  // Current mean flow velocity (m/s).
  virtual double getVelocity() const = 0;
  // Mean absolute velocity perturbation of the points (m/s); when not known since the last
  // displacement, measured on a copy of the chain, which stays as it is.
  virtual double getMeanVelocityPerturbation() const = 0;
  // Current mean depth (m).
  virtual double getDepth() const = 0;
  // Curvilinear length over the straight length, or over the domain's length along the
  // flow when useDomainLength is set (the domain must then be the block).
  virtual double getSinuosity(bool useDomainLength, const iDomain* domain) const = 0;
  // Curvilinear length over the length of the polyline through the inflection points.
  virtual double getMeanderSinuosity() const = 0;
  // That polyline's length over the straight (or domain) length; a channel with fewer
  // than two inflection points has none and fails its check.
  virtual double getTortuosity(bool useDomainLength, const iDomain* domain) const = 0;
  // Twice the mean inflection distance, never below two channel widths.
  virtual double getWavelength() const = 0;
  // Mean over the meanders of the farthest point from the middle of the inflection chord.
  virtual double getAmplitude() const = 0;
  virtual int getNbPoints() const = 0;
  // Point idx from upstream for idx >= 0; from downstream for idx < 0 (-1 the last).
  virtual const iChannelPoint* getPoint(int idx) const = 0;
};
