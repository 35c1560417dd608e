#pragma once

// Runs whole iterations of the network on a block, as the simulator will once its facade
// exists: the kernel objects built the way its initialisation builds them, the channel
// created and moved down, then free (or conditional) migration each iteration with the
// events a test asks for at fixed periods. It has no time processes, statuses or files of
// its own; shared by the network's tests and benchmarks.

#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/SeedGenerator.h"

namespace testing_support {

// The block file's bytes, as Domain::writeBinary writes them.
inline std::string blockBytes(const Domain& dom) {
  std::ostringstream os(std::ios::binary);
  dom.writeBinary(os);
  return os.str();
}

struct DriverSetup {
  int nx = 100;
  int ny = 50;
  double cell = 10.0;
  // The grid's rotation in degrees.
  double rotation = 0.0;
  int seed = SeedGenerator::QX_DEFAULT_SEED;
  bool turbidite = false;
  // The uniform erodibility given to every column.
  double erodibility = 3e-8;
  // A substrate of overbank mud under every column: its thickness at the block's long axis,
  // and how much it thickens per metre away from it (a valley that keeps routes inside).
  double substrate = 5.0;
  double valleySlope = 0.002;
  // The test's changes to the defaults, before the calculator and the block read them.
  std::function<void(Parameters&)> configure;
};

// The periodic events, in the order the facade calls them; 0 leaves one out.
struct DriverEvents {
  unsigned drapingPeriod = 0;
  double drapingThickness = 0.1;
  // An overbank flow: the channel shifted by the intensity with its lag, the wetland and
  // pelagic layers the parameters ask for, then the overbank sheet of the given mean
  // thickness. With overbank flows, the last overbank moves only with them.
  unsigned overbankPeriod = 0;
  double overbankIntensity = 0.1;
  double overbankMeanThickness = 0.1;
  bool conditional = false;
  // The levee breaches of the local-avulsion process, with the avulsion keywords.
  unsigned leveeBreachPeriod = 0;
  // A regional avulsion every so many iterations, the keywords scaled by the factor.
  unsigned regionalAvulsionPeriod = 0;
  double regionalAvulsionScale = 1.0;
};

// The driver's substrate and erodibility laid under every column of a block.
inline void laySubstrate(Domain& domain, const DriverSetup& s) {
  MassBalance unbooked;
  const double axis = 0.5 * (domain.getNy() - 1) * domain.getDy();
  for (int i = 0; i < domain.getNx(); ++i) {
    for (int j = 0; j < domain.getNy(); ++j) {
      const double t = s.substrate + s.valleySlope * std::fabs(j * domain.getDy() - axis);
      domain.at(i, j).deposit(t, Facies(QX_FACIES_OB), 0, unbooked);
      domain.at(i, j).setErodibilityProfile({s.erodibility}, QX_UNDEF_REAL, 0);
      domain.at(i, j).updateErodibilityIndex();
    }
  }
}

// The grain size at the channel's edge and its decrease length, as the simulator derives
// them from the parameters at each new sequence.
inline double overbankEdgeGrainSize(const Parameters& p) {
  return Facies::classToGrainSize(iParameters::isTurbiditeOrLobe(&p) ? 9 : 8);
}
inline double overbankGrainDecrease(const Parameters& p) {
  const double g4 = Facies::classToGrainSize(4);
  return std::log(0.37) * p.getReal(ondal::key::CHNL_WIDTH) * p.getReal(ondal::key::AG_LV_WIDTH) /
         std::log((g4 + 1e-6) / overbankEdgeGrainSize(p));
}

struct DriverServices {
  explicit DriverServices(const DriverSetup& s) {
    if (s.turbidite) parameters.setTurbidite();
    if (s.configure) s.configure(parameters);
    seeds.setSeed(s.seed);
    massBalance.setCoefficient(s.cell * s.cell);
  }
  Tracer tracer;
  Parameters parameters{&tracer};
  SeedGenerator seeds;
  MassBalance massBalance;
  Topo flattening;
};

struct NetworkDriver : DriverServices {
  explicit NetworkDriver(const DriverSetup& s = DriverSetup())
      : DriverServices(s),
        calculator(&parameters, &tracer),
        domain(&calculator, &seeds, &massBalance, &flattening, s.cell, s.cell, s.nx, s.ny,
               Point2D(), s.rotation, 0.0, 0, Facies()),
        uniform(seeds, 0.0, 1.0),
        network(&calculator, &parameters, &domain, &seeds, &massBalance, &uniform) {
    laySubstrate(domain, s);
    network.updateFromParameters();
  }

  // createChannel's answer; move_channel_down follows a created channel.
  int createChannel() {
    const int status = network.createChannel(error);
    if (network.getChannel() != nullptr) network.move_channel_down();
    return status;
  }

  // One iteration; after is called once the channel has moved.
  void iterate(const DriverEvents& e = DriverEvents()) {
    massBalance.resetIteration();
    network.setIteration(network.getIteration() + 1);
    const std::uint32_t n = network.getIteration();
    if (e.overbankPeriod == 0) network.setLastOverbank(n);
    if (e.conditional) {
      network.migrateConditional(1);
    } else {
      network.migrateFree(1);
    }
    if (e.drapingPeriod > 0 && n % e.drapingPeriod == 0) {
      network.logAction("Draping");
      network.drape(e.drapingThickness, parameters.getInt(ondal::key::AG_DRAP));
    }
    if (e.overbankPeriod > 0 && n % e.overbankPeriod == 0) overbankFlow(e);
    if (e.leveeBreachPeriod > 0 && n % e.leveeBreachPeriod == 0) {
      network.logAction("Levee Breaches (others)");
      leveeBreach();
    }
    if (e.regionalAvulsionPeriod > 0 && n % e.regionalAvulsionPeriod == 0) {
      network.logAction("Regional Avulsion");
      network.tryRegionalAvulsion(e.regionalAvulsionScale);
    }
  }

  void overbankFlow(const DriverEvents& e) {
    network.logAction("Overbank Flow");
    network.inciseWithLag(e.overbankIntensity);
    const double peat = parameters.getReal(ondal::key::AG_OB_PEAT);
    if (parameters.isFluvial() && peat > 0.0) network.depositWetland(peat / 100.0);
    const double pelagic = parameters.getReal(ondal::key::AG_OB_PEL_DRAP_INT);
    if (pelagic > 0.0) network.depositDraping(pelagic);
    network.aggradeOverbank(parameters.getReal(ondal::key::AG_EXP_DEC_THICK),
                            overbankGrainDecrease(parameters), overbankEdgeGrainSize(parameters),
                            e.overbankMeanThickness,
                            parameters.getBool(ondal::key::AG_RAND_LAMBDA));
    if (parameters.getBool(ondal::key::AV_LV_OB)) {
      network.logAction("Levee Breaches during Overbank Flow");
      leveeBreach();
    }
  }

  // A levee breach that is not forced, with the avulsion keywords.
  void leveeBreach() {
    network.tryLeveeBreach(parameters.getBool(ondal::key::AV_NO_SPLAY),
                           parameters.getReal(ondal::key::AV_LOC_PROB1),
                           parameters.getReal(ondal::key::AV_LOC_PROB2), false);
  }

  void run(int iterations, const DriverEvents& e = DriverEvents()) {
    for (int k = 0; k < iterations; ++k) iterate(e);
  }

  MeanderCalculator calculator;
  Domain domain;
  UniformDistributionGenerator uniform;
  Network network;
  std::string error;
};

}  // namespace testing_support
