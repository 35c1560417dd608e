#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/network/Network.h"
#include "support/NetworkDriver.h"

using testing_support::DriverSetup;
using testing_support::NetworkDriver;

namespace {

std::string blockBytes(const Domain& dom) {
  std::ostringstream os(std::ios::binary);
  dom.writeBinary(os);
  return os.str();
}

// FNV-1a, 64 bits: a pinned fingerprint of a block file.
std::uint64_t checksum(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

double totalThickness(const Domain& dom) {
  double sum = 0.0;
  for (int i = 0; i < dom.getNx(); ++i)
    for (int j = 0; j < dom.getNy(); ++j) sum += dom.at(i, j).getTop();
  return sum;
}

TEST(NetworkIteration, Explore) {
  NetworkDriver d;
  ASSERT_EQ(d.createChannel(), 0) << d.error;
  const Channel* ch = d.network.getChannel();
  ASSERT_NE(ch, nullptr);
  std::cout << "points " << ch->getNbPoints() << " sinuo " << ch->getSinuosity(false, nullptr) << "\n";
  for (int k = 0; k < 200; ++k) {
    d.iterate();
    std::string text;
    d.network.getChannel()->checkCenterline(text);
    EXPECT_TRUE(text.empty()) << k << ": " << text;
    if (k % 20 == 0)
      std::cout << k << " points " << d.network.getChannel()->getNbPoints() << " sinuo "
                << d.network.getChannel()->getSinuosity(false, nullptr) << " cutoffs "
                << d.network.getNbCutoffs() << " thick " << totalThickness(d.domain) << "\n";
  }
}

}  // namespace
namespace {
TEST(NetworkIteration, ExploreBytes) {
  NetworkDriver d;
  ASSERT_EQ(d.createChannel(), 0);
  d.run(5);
  std::cout << checksum(blockBytes(d.domain)) << "\n";
}
}  // namespace
