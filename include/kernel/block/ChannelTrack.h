#pragma once

#include <cstddef>
#include <vector>

#include "interface/iParameters.h"
#include "kernel/grids/IPos.h"
#include "kernel/parameters/ParameterKeys.h"

class Domain;
class GridReal;

namespace ondal {

// The point-bar settings a graded deposit reads once before it walks its cells.
struct PointBarProfileOptions {
  bool proxy = false;     // GR_PB and GR_PB_PROXY
  bool optim = false;     // GR_PB and GR_PB_OPTIM
  bool quickC0 = false;   // GR_QUICK_C0
  double threshold = 0.;  // GR_THRESHOLD

  static PointBarProfileOptions read(const iParameters& p) {
    PointBarProfileOptions o;
    o.proxy = p.isGrainsizePointBarProxy();
    o.optim = p.isGrainsizePointBarOptim();
    o.quickC0 = p.getBool(ondal::key::GR_QUICK_C0);
    o.threshold = p.getReal(ondal::key::GR_THRESHOLD);
    return o;
  }
};

// The cells a channel covers on the block, in the order of its segments (a column may be
// listed more than once), as the block's point-bar fills and discretization read them. The
// network implements it over its own cells: the block cannot see the channel's types, and
// the grain-size profiles are the channel's to compute.
class ChannelTrack {
 public:
  virtual ~ChannelTrack() = default;

  virtual std::size_t getNbCells() const = 0;
  virtual IPos getCellPosition(std::size_t k) const = 0;
  // Centerline elevation at the cell, relative to the block.
  virtual double getCellElevation(std::size_t k) const = 0;
  // The channel bottom at the cell, from which the profile elevations are measured.
  virtual double getCellBottom(std::size_t k) const = 0;
  // Appends the point-bar profile of cell k from a to b (both above the bottom): grain
  // sizes and their elevations above the bottom.
  virtual void computeCellProfile(std::size_t k, const PointBarProfileOptions& options, double a,
                                  double b, std::vector<double>& grains,
                                  std::vector<double>& elevations) const = 0;
};

// A channel that can lay its own track on the block; iDomain's discretization acts only on
// those (the network's channels), any other iChannel is refused.
class DiscretizableChannel {
 public:
  virtual ~DiscretizableChannel() = default;
  virtual bool discretizeOn(const Domain& domain, GridReal& grid, double scale) const = 0;
};

}  // namespace ondal
