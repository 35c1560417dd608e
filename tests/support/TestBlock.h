#pragma once

// A real block on its own services, for the tests that need a domain: the calculator on a
// default parameter table, a seed generator, a mass balance and a flattening surface
// without values.

#include <cstdint>

#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/SeedGenerator.h"

namespace testing_support {

struct BlockServices {
  Tracer tracer;
  Parameters parameters{&tracer};
  MeanderCalculator calculator{&parameters, &tracer};
  SeedGenerator seeds;
  MassBalance massBalance;
  Topo flattening;
};

// Services first, so that the block they are handed to is built after them.
struct TestBlock : BlockServices {
  TestBlock(double dx, double dy, int nx, int ny, double referenceElevation = 0.0,
            const Point2D& location = Point2D(), double rotation = 0.0)
      : domain(&calculator, &seeds, &massBalance, &flattening, dx, dy, nx, ny, location, rotation,
               referenceElevation, 0, Facies()) {}

  Domain domain;
};

}  // namespace testing_support
