#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "interface/iChannelPoint.h"
#include "kernel/foundations/Geometry.h"
#include "kernel/network/Flow.h"
#include "kernel/wells/WellPoint.h"

class DepositionSet;
class Domain;
class GridParams;
class MeanderCalculator;
class iDomain;

// One point of a channel's centerline: its position and elevation linked to the previous
// and next points (the LinkedElement1D<Point3D> of its well side), the channel's hydraulic
// state there and the geometry the channel computes for it. Its well side (WellPoint) holds
// the conditioning well linked to it with the score and kind that well gives it. The
// channel that holds the chain owns its points and relinks it.
class ChannelPoint final : public iChannelPoint, public WellPoint {
 public:
  // A point outside any chain, with no calculator and an empty flow.
  explicit ChannelPoint(const Point3D& p);
  // A new point at a plane position (z = 0) or at a position in space, linked between prev
  // and next (either may be null) and set up from them; the fractions are the 15 load
  // fractions and the width the channel's.
  ChannelPoint(MeanderCalculator* calculator, const std::vector<double>& fractions, double width,
               const Point2D& position, ChannelPoint* prev, ChannelPoint* next);
  ChannelPoint(MeanderCalculator* calculator, const std::vector<double>& fractions, double width,
               const Point3D& position, ChannelPoint* prev, ChannelPoint* next);
  // A copy of source's position, geometry, flow and well score, linked between prev and
  // next; it has no well.
  ChannelPoint(MeanderCalculator* calculator, const ChannelPoint& source, ChannelPoint* prev,
               ChannelPoint* next);
  ChannelPoint(const ChannelPoint&) = delete;
  ChannelPoint& operator=(const ChannelPoint&) = delete;
  // The well side unlinks the well; the neighbours' links are the channel's to mend.
  ~ChannelPoint() override = default;
  // Points live in one pool of contiguous, huge-page-backed storage, so that the walks of a
  // long chain run through a few megabytes rather than the whole heap (the class is final:
  // every point has the pool's size).
  static void* operator new(std::size_t bytes);
  static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept;
  static void operator delete(void* point) noexcept;
  // Releases the point of a nothrow allocation whose construction threw.
  static void operator delete(void* point, const std::nothrow_t&) noexcept;

  // ---- iChannelPoint
  double getX() const override { return _x; }
  double getY() const override { return _y; }
  double getZ() const override { return _z; }
  double getCurvature() const override { return _curvature; }
  double getCurvilinearAbscissa() const override { return _curvAbscissa; }
  double getLocalSlope() const override { return _localSlope; }
  double getLocalMeanDepth() const override { return _meanDepth; }
  double getFlowMaxDepth() const override { return _flow.getMaxThickness(); }
  double getFlowMeanDepth() const override { return _flow.getMeanThickness(); }
  double getFlowDepth() const override;
  double getVelocity() const override { return _flow.getVelocity(); }
  double getVelocityPerturbation() const override { return _flow.getVelocityPerturbation(); }
  const ChannelPoint* getNextPoint() const override { return getNext(); }

  // Slope, depth and flow from the given neighbours: their mean slope, depth and velocities,
  // the friction of the last one given. Without a neighbour of positive depth the flow
  // stays as it is and the channel sets it later.
  void initFromNeighbours(double width, const std::vector<double>& fractions,
                          const ChannelPoint* prev, const ChannelPoint* next);

  // ---- chain
  // Deletes the chain from first to its end: a chain no channel holds.
  static void deleteChain(ChannelPoint* first);
  ChannelPoint* getPrev() const { return static_cast<ChannelPoint*>(_prev); }
  ChannelPoint* getNext() const { return static_cast<ChannelPoint*>(_next); }
  void setPrev(ChannelPoint* p) { _prev = p; }
  void setNext(ChannelPoint* p) { _next = p; }

  // ---- geometry the channel computes
  void setLocalSlope(double s) { _localSlope = s; }
  void setLocalMeanDepth(double d) { _meanDepth = d; }
  void setCurvature(double c) { _curvature = c; }
  double getDistPrev() const { return _distPrev; }
  void setDistPrev(double d) { _distPrev = d; }
  void setCurvilinearAbscissa(double s) { _curvAbscissa = s; }
  const Vector2D& getNormal() const { return _normal; }
  void setNormal(const Vector2D& n) { _normal = n; }
  const Flow& getFlow() const { return _flow; }
  Flow& getFlow() { return _flow; }
  MeanderCalculator* getCalculator() const { return _calculator; }

  // ---- elevation
  void raise(double dz) {
    _z += dz;
    _lastRaise = dz;
  }
  // Returns the new elevation.
  double lower(double dz) {
    _z -= dz;
    _lastRaise = 0.0;
    return _z;
  }
  void setLastRaise(double v) { _lastRaise = v; }
  double getLastRaise() const { return _lastRaise; }
  // z without the block's regional slope plane (Sx x + Sy y) and without the maximum depth
  // of the local mean depth, each when asked.
  double getTrueElevation(const iDomain& domain, bool removeSlope, bool removeDepth) const;
  // Smooths the elevations from `from` to `to` (or to the chain's end) with the mean of each
  // point and its neighbours, all read before the pass; the two ends of the pass weigh
  // their own elevation twice.
  static void smoothElevations(ChannelPoint* from, const ChannelPoint* to);
  // One point of that pass: the mean of its elevation and its neighbours', or, at the first
  // or the last point of the pass, of its own twice and its one neighbour's.
  static double smoothedElevation(double before, double own, double after, bool first, bool last) {
    if (first) return (2.0 * own + after) / 3.0;
    if (last) return (2.0 * own + before) / 3.0;
    return (before + own + after) / 3.0;
  }

  // ---- block
  // Erodibility of the bank that a migrating point attacks at bankPosition (local) along
  // direction, hmax being the flow's maximum thickness. Allocates nothing.
  double bankErodibility(const Domain& domain, const Point2D& bankPosition,
                         const Vector2D& direction, double hmax) const {
    return bankErodibility(domain, bankColumn(domain, bankPosition, direction), hmax);
  }
  // The column such a bank reads, or none when it lies outside the grid, with the node
  // (i, j) nearest to the bank position, whose extrapolated erodibility serves then.
  struct BankColumn {
    const DepositionSet* column = nullptr;
    int i = 0;
    int j = 0;
  };
  static BankColumn bankColumn(const Domain& domain, const Point2D& bankPosition,
                               const Vector2D& direction);
  double bankErodibility(const Domain& domain, const BankColumn& bank, double hmax) const;
  // The nearest node (i, j), clamped into the grid; false when it lay outside.
  bool gridCell(const GridParams& grid, int& i, int& j) const;
  // The distance to other stretched by exp of the cosine between (a, b) and the vector
  // from other to this point; 0 at other's place.
  double directionalDistance(const Point2D& other, double a, double b) const;

  // ---- well (score, kind and the linked well are the well side's)
  // Unlinks the well; the point is neutral again (score 1, kind 0).
  void clearWell();

  // One-line debug text.
  std::string toString() const;

  // Every value of the point but its links, for a saved simulation (ChannelState.cpp).
  void writeState(ondal::StateWriter& out) const;
  bool readState(ondal::StateReader& in);

 private:
  void link(ChannelPoint* prev, ChannelPoint* next);

  double _localSlope = 0.0;
  double _meanDepth = 0.0;
  Flow _flow;
  double _curvature = 0.0;
  double _distPrev = 0.0;
  double _curvAbscissa = 0.0;
  Vector2D _normal{0.0, 1.0};                // until the channel sets it
  double _lastRaise = 0.0;                   // 0 after a lowering
  MeanderCalculator* _calculator = nullptr;  // not owned
};

struct ChainDeleter {
  void operator()(ChannelPoint* first) const { ChannelPoint::deleteChain(first); }
};
// A chain of points that no channel holds, owned from its first point; a channel adopts it
// by taking it over (release), so that a chain has one owner at every moment.
using PointChain = std::unique_ptr<ChannelPoint, ChainDeleter>;

// The position only, as a Point3D writes it.
std::ostream& operator<<(std::ostream& os, const ChannelPoint& p);
