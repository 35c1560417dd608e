#pragma once

// Channels for the network tests: centerlines along known curves and the chain's invariants.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "kernel/network/Channel.h"

namespace testing_support {

// n points along x from x0, spacing apart, at elevation 0.
inline std::vector<Point3D> straightLine(int n, double spacing, double x0 = 0.0) {
  std::vector<Point3D> v;
  for (int k = 0; k < n; ++k) v.emplace_back(x0 + spacing * k, 0.0, 0.0);
  return v;
}

// y = amplitude sin(2 pi x / wavelength), sampled every dx along x over the given length.
inline std::vector<Point3D> sineLine(double amplitude, double wavelength, double length,
                                     double dx) {
  std::vector<Point3D> v;
  const double pi = std::acos(-1.0);
  const int n = static_cast<int>(std::lround(length / dx));
  for (int k = 0; k <= n; ++k) {
    const double x = dx * k;
    v.emplace_back(x, amplitude * std::sin(2 * pi * x / wavelength), 0.0);
  }
  return v;
}

// A channel on the given centerline sized to the width (maximum depth 3 m, so a mean depth
// of 2 m) with its flows set up.
inline std::unique_ptr<Channel> sizedChannel(MeanderCalculator& calc, const std::vector<Point3D>& v,
                                             double width) {
  auto c = std::make_unique<Channel>(&calc, v);
  c->rescale(3, width, 200, 0.001);
  c->resetFlows();
  return c;
}

// The x of every point from upstream.
inline std::vector<double> abscissas(const Channel& c) {
  std::vector<double> xs;
  for (const ChannelPoint* p = c.getFirst(); p != nullptr; p = p->getNext())
    xs.push_back(p->getX());
  return xs;
}

// _first has no previous point, _last no next one, the links agree both ways and the count
// is the walk's.
inline void expectChainInvariants(const Channel& c) {
  if (c.getFirst() == nullptr || c.getLast() == nullptr) {
    EXPECT_EQ(c.getFirst(), nullptr);
    EXPECT_EQ(c.getLast(), nullptr);
    EXPECT_EQ(c.getNbPoints(), 0);
    return;
  }
  EXPECT_EQ(c.getFirst()->getPrev(), nullptr);
  EXPECT_EQ(c.getLast()->getNext(), nullptr);
  int n = 0;
  const ChannelPoint* last = nullptr;
  for (const ChannelPoint* p = c.getFirst(); p != nullptr; p = p->getNext(), ++n) {
    EXPECT_EQ(p->getPrev(), last);
    last = p;
  }
  EXPECT_EQ(last, c.getLast());
  EXPECT_EQ(n, c.getNbPoints());
}

}  // namespace testing_support
