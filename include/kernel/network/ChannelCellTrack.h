#pragma once

#include <cstddef>
#include <vector>

#include "kernel/block/ChannelTrack.h"
#include "kernel/network/ChannelCell.h"
#include "kernel/network/Flow.h"

class Channel;

// The channel's rasterized cells as the block reads them. Both are observed: they must
// outlive the track.
class ChannelCellTrack : public ondal::ChannelTrack {
 public:
  ChannelCellTrack(const Channel& channel, const std::vector<ChannelCell>& cells);

  std::size_t getNbCells() const override { return _cells.size(); }
  IPos getCellPosition(std::size_t k) const override { return _cells[k].pos; }
  double getCellElevation(std::size_t k) const override { return _cells[k].z; }
  double getCellBottom(std::size_t k) const override { return _cells[k].zBottom; }
  // On a copy of the cell's flow, kept between cells so that it allocates nothing once grown.
  void computeCellProfile(std::size_t k, const ondal::PointBarProfileOptions& options, double a,
                          double b, std::vector<double>& grains,
                          std::vector<double>& elevations) const override;

 private:
  const Channel& _channel;
  const std::vector<ChannelCell>& _cells;
  mutable Flow _flow;
};
