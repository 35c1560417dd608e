/*
 * Checks the grain class table of Grainsize against fixed reference numbers. One test builds a
 * Grainsize for each row with the same proportion and density, compares its getters with the row,
 * then looks again at the two special classes with a proportion of 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/network/Grainsize.h"

namespace {

struct Row {
  int grainClass;
  double diameter;
  double dstar;
  double ws;
  double wref;
};

}  // namespace

// tests/data/network/flow_reference.py: the table of classes 0 to 15. Class 1 would be
// 2^-12.5 mm and is raised to 1e-6 m; class 0 falls back to phi 0, 1 mm, like class 11.
TEST(Grainsize, TableOfClassesMatchesTheReference) {
  // Diameters are in metres and, class 1 aside, powers of two of a millimetre: class 9 is 2^-2 mm
  // = 0.00025 m, class 14 is 2^4 mm = 0.016 m. The exponents do not rise evenly (2 at class 13, 4
  // at 14, 7 at 15), so a size cannot be interpolated from its neighbours.
  const Row rows[] = {
      {0, 0.001, 25.295949400213466, 0.11761857231610127, 0.14690813456034352},
      {1, 9.9999999999999995e-07, 0.025295949400213465, 8.0932496793195696e-07,
       0.0046456431201718452},
      {2, 1.3810679320049758e-06, 0.034935424526255324, 1.5436647678892285e-06,
       0.0054595062147168019},
      {3, 3.9062500000000001e-06, 0.098812302344583852, 1.234928967187443e-05,
       0.0091817584100214698},
      {4, 7.8125000000000002e-06, 0.1976246046891677, 4.9396324708141037e-05, 0.01298496726988559},
      {5, 1.5625e-05, 0.39524920937833541, 0.00019755861960300079, 0.01836351682004294},
      {6, 3.1250000000000001e-05, 0.79049841875667082, 0.00078938281214982443,
       0.025969934539771179},
      {7, 6.2500000000000001e-05, 1.5809968375133416, 0.003130794916226648, 0.036727033640085879},
      {8, 0.000125, 3.1619936750266833, 0.011778605894838022, 0.051939869079542358},
      {9, 0.00025000000000000001, 6.3239873500533665, 0.03514402837218665, 0.073454067280171759},
      {10, 0.00050000000000000001, 12.647974700106733, 0.072158830287715692, 0.10387973815908472},
      {11, 0.001, 25.295949400213466, 0.11761857231610127, 0.14690813456034352},
      {12, 0.002, 50.591898800426932, 0.17499444435870773, 0.20775947631816943},
      {13, 0.0040000000000000001, 101.18379760085386, 0.25196463408497433, 0.29381626912068703},
      {14, 0.016, 404.73519040341546, 0.50828008999714225, 0.58763253824137407},
      {15, 0.128, 3237.8815232273237, 1.4393217520680481, 1.6620758105453555},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.grainClass);
    const Grainsize g(r.grainClass, 0.25, 2.65);
    EXPECT_EQ(g.getClass(), r.grainClass);
    EXPECT_DOUBLE_EQ(g.getDiameter(), r.diameter);
    // Tolerances scale with the expected value: settling velocities run from about 8e-7 to 1.4,
    // and one absolute tolerance could not suit both ends.
    EXPECT_NEAR(g.getDimensionlessDiameter(), r.dstar, 1e-12 * r.dstar);
    EXPECT_NEAR(g.getSettlingVelocity(), r.ws, 1e-10 * r.ws);
    EXPECT_NEAR(g.getReferenceVelocity(), r.wref, 1e-12 * r.wref);
    EXPECT_EQ(g.getProportion(), 0.25);
    EXPECT_EQ(g.getDensity(), 2.65);
  }
  // A proportion of 0 must leave the diameter as it is.
  EXPECT_EQ(Grainsize(1, 0, 2.65).getDiameter(), 1e-6);
  EXPECT_EQ(Grainsize(0, 0, 2.65).getDiameter(), 0.001);
}
