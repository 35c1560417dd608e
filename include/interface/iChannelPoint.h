#pragma once

// One point of a channel centerline as the simulator's statistics and the views read it.
// The order of the operations is part of the interface.
class iChannelPoint {
 public:
  virtual ~iChannelPoint() = default;

  virtual double getX() const = 0;
  virtual double getY() const = 0;
  // Elevation.
  virtual double getZ() const = 0;
  // Signed curvature (1/m): negative where the centerline turns left.
  virtual double getCurvature() const = 0;
  virtual double getCurvilinearAbscissa() const = 0;
  virtual double getLocalSlope() const = 0;
  virtual double getLocalMeanDepth() const = 0;
  // The flow's maximum and mean thickness.
  virtual double getFlowMaxDepth() const = 0;
  virtual double getFlowMeanDepth() const = 0;
  // The checked mean depth of the flow's mean thickness.
  virtual double getFlowDepth() const = 0;
  virtual double getVelocity() const = 0;
  virtual double getVelocityPerturbation() const = 0;
  // The next point downstream; null at the last point. Walking the chain by index costs
  // a walk from an end per point.
  virtual const iChannelPoint* getNextPoint() const = 0;
};
