/*
 * Gives the point-bar profile of one rasterized cell by handing its flow, curvature and side to
 * the channel's own computation.
 */
#include "kernel/network/ChannelCellTrack.h"

#include "kernel/network/Channel.h"

ChannelCellTrack::ChannelCellTrack(const Channel& channel, const std::vector<ChannelCell>& cells)
    : _channel(channel), _cells(cells), _flow(channel.getCalculator()) {}

void ChannelCellTrack::computeCellProfile(std::size_t k,
                                          const ondal::PointBarProfileOptions& options, double a,
                                          double b, std::vector<double>& grains,
                                          std::vector<double>& elevations) const {
  const ChannelCell& cell = _cells[k];
  // Works on a copy, because the computation takes a flow it may modify and the cells are const.
  _flow = cell.flow;
  _channel.computePointBarProfile(_flow, cell.curvature, cell.side, a, b, cell.z - cell.zBottom,
                                  options, grains, elevations);
}
