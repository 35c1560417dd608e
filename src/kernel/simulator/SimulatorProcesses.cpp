// The simulator's event schedule, built from the current parameters: the schedule keeps each
// object the parameters still describe (EventSchedule.cpp).

#include "kernel/foundations/Tracer.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/SeedGenerator.h"
#include "kernel/simulator/EventSchedule.h"
#include "kernel/simulator/Simulator.h"

void Simulator::buildDistributionGenerators() {
  _schedule.buildLaws(*_parameters, *_seeder);
}

void Simulator::buildTimeProcesses() {
  _schedule.buildProcesses(*_parameters, *_seeder, getIteration(), _tracer->getStatsInterval());
}
