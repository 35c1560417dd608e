#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/foundations/StateText.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/NetworkDriver.h"

using testing_support::DriverSetup;
using testing_support::NetworkDriver;

namespace {

// A block of 30 x 20 cells of 10 m and a straight channel along it at y = 100 m, its
// centerline at 7 m, rasterized.
struct RasterizedChannel {
  RasterizedChannel() : d(setup()) {
    std::vector<Point3D> points;
    for (double x = -50.0; x <= 350.0; x += 15.0) points.emplace_back(x, 100.0, 7.0);
    auto ch = std::make_unique<Channel>(&d.calculator, points);
    ch->rescale(d.parameters.getReal(ondal::key::CHNL_MAX_DEPTH), 30.0, 200.0, 0.001);
    ch->resetFlows();
    d.network.setChannel(std::move(ch));
    d.network.rasterizeChannel();
  }
  static DriverSetup setup() {
    DriverSetup s;
    s.nx = 30;
    s.ny = 20;
    return s;
  }
  NetworkDriver d;
};

}  // namespace

// Guards the layout of the channel cells in a saved network: each line gives the cell's
// column and row, then its centerline elevation, then its bottom, then its curvature and
// side. A reader and a writer that both exchanged two fields would read back alike.
TEST(NetworkState, EachCellLineGivesTheElevationBeforeTheBottom) {
  RasterizedChannel r;
  const std::vector<ChannelCell>& cells = r.d.network.getCells();
  ASSERT_FALSE(cells.empty());
  ondal::StateWriter out;
  r.d.network.writeState(out);
  std::istringstream text(out.text());
  std::string line;
  while (std::getline(text, line) && line.rfind("cells ", 0) != 0) {
  }
  ASSERT_EQ(line, "cells " + std::to_string(cells.size()));
  for (const ChannelCell& c : cells) {
    ASSERT_TRUE(std::getline(text, line));
    std::istringstream fields(line);
    int x = 0, y = 0, side = 0;
    double z = 0.0, zBottom = 0.0, curvature = 0.0;
    fields >> x >> y >> z >> zBottom >> curvature >> side;
    ASSERT_FALSE(fields.fail()) << line;
    EXPECT_EQ(x, c.pos.x);
    EXPECT_EQ(y, c.pos.y);
    EXPECT_EQ(z, c.z) << line;
    EXPECT_EQ(zBottom, c.zBottom) << line;
    EXPECT_EQ(curvature, c.curvature) << line;
    EXPECT_EQ(side, c.side) << line;
    // The bottom lies a channel's depth below the centerline.
    EXPECT_NEAR(z, 7.0, 1e-9);
    EXPECT_LT(zBottom, z);
  }

  // Read back into a network of its own, the cells are the same.
  RasterizedChannel other;
  other.d.network.getCells().clear();
  std::istringstream in(out.text());
  ondal::StateReader reader(in);
  std::string error;
  ASSERT_TRUE(other.d.network.readState(reader, error)) << error;
  const std::vector<ChannelCell>& back = other.d.network.getCells();
  ASSERT_EQ(back.size(), cells.size());
  for (std::size_t k = 0; k < cells.size(); ++k) {
    EXPECT_EQ(back[k].z, cells[k].z) << k;
    EXPECT_EQ(back[k].zBottom, cells[k].zBottom) << k;
  }
}
