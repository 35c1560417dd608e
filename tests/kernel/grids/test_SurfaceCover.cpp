// The reason for a surface the domain refuses must agree with the resampling that
// refuses it: the same nodes covered, the same ones not.
#include <gtest/gtest.h>

#include <string>

#include "kernel/grids/GridGeometry.h"
#include "kernel/grids/SurfaceCover.h"
#include "kernel/grids/Surfaces.h"

namespace {

// The sample's substrate: 2 x 2 nodes 2000 m apart from {-100, -100}.
Topo substrate() {
  return Topo(2000.0, 2000.0, 2, 2, -100.0, -100.0, 0.0);
}

GridParams domain(int nx, int ny, double d, double ox, double oy, double rotation) {
  GridParams g(d, d, nx, ny, 0.0, 0.0);
  g.setLocation(ox, oy, 0.0);
  g.setRotation(rotation);
  return g;
}

}  // namespace

TEST(SurfaceCover, TheReasonAgreesWithTheResamplingOnBothSidesOfItsReach) {
  Topo holed(10.0, 10.0, 20, 20, 0.0, 0.0, 1.0);
  // A hole of 7 x 7 nodes: the nodes of its middle find no value within two nodes; one of
  // 4 x 4 nodes leaves none without.
  for (int i = 5; i < 12; ++i)
    for (int j = 5; j < 12; ++j) holed.setValue(i, j, QX_UNDEF_REAL);
  Topo smallHole(holed);
  smallHole.fill(1.0);
  for (int i = 5; i < 9; ++i)
    for (int j = 5; j < 9; ++j) smallHole.setValue(i, j, QX_UNDEF_REAL);

  struct Case {
    const char* name;
    Topo surface;
    GridParams target;
    // Empty when the domain is covered; else what the reason says.
    std::string reason;
  };
  const Case cases[] = {
      // The nearest node index of 6890 m rounds to 3, within two of the last node (1); that
      // of 6900 m rounds to 4: the first node the resampling leaves without a value. Turned
      // by 90 degrees, the domain's X axis runs along the grid's Y.
      {"reach of the sample's substrate", substrate(), domain(690, 690, 10.0, 0.0, 0.0, 0.0), ""},
      {"just beyond it", substrate(), domain(691, 1, 10.0, 0.0, 0.0, 0.0),
       "no value within two nodes of the domain's node [690;0] at {6900, 0}: the grid spans x "
       "-100 to 1900 m, y -100 to 1900 m, the domain x 0 to 6900 m, y 0 to 0 m"},
      {"the sample at 5000 x 5000 nodes", substrate(), domain(5000, 5000, 10.0, 0.0, 0.0, 0.0),
       "the domain x 0 to 49990 m, y 0 to 49990 m"},
      {"below the origin", substrate(), domain(3, 3, 10.0, -5200.0, 0.0, 0.0),
       "the domain's node [0;0] at {-5200, 0}"},
      {"rotated into the grid", substrate(), domain(100, 5, 10.0, 0.0, 0.0, 90.0), ""},
      {"rotated out of it", substrate(), domain(100, 5, 100.0, 0.0, 0.0, 90.0),
       "the domain's node [69;0] at {"},
      {"a hole the window bridges", smallHole, domain(20, 20, 10.0, 0.0, 0.0, 0.0), ""},
      {"a hole it does not", holed, domain(20, 20, 10.0, 0.0, 0.0, 0.0),
       "no defined value within two nodes of the domain's node [7;7] at {70, 70}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reason = ondal::surfaceCoverRefusal(c.surface, c.target);
    if (c.reason.empty())
      EXPECT_EQ(reason, "");
    else
      EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    // The resampling the domain makes, on a domain small enough to hold here.
    if (static_cast<long long>(c.target.getNx()) * c.target.getNy() <= 1000000) {
      Topo migrated;
      migrated.setGeometry(c.target);
      EXPECT_EQ(migrated.migrate(c.surface, true, false, nullptr), reason.empty()) << reason;
    }
  }
}
