/*
 * Finds the simulator that the parameter groups work on: the one given to setRoadSimulator if
 * there is one, otherwise that of the main window's owner. The pointer is neither copied nor
 * deleted here, so it must stay valid until another one, or null, is set.
 */
#include "gui/project/KernelRoad.h"

#include "gui/project/SimulatorOwner.h"
#include "interface/iSimulator.h"
#include "kernel/foundations/Check.h"

namespace ondal {
namespace {
iSimulator* roadSimulator = nullptr;

iSimulator* simulatorOnRoad() {
  if (roadSimulator != nullptr) return roadSimulator;
  SimulatorOwner* owner = simulatorOwner();
  QX_CHECK_MSG(owner != nullptr, "a main window or a road simulator");
  return owner->getSimulator();
}
}  // namespace

iParameters* currentParameters() {
  iParameters* parameters = simulatorOnRoad()->getParameters();
  QX_CHECK(parameters != nullptr);
  return parameters;
}

iTracer* currentTracer() {
  return simulatorOnRoad()->getTracer();
}

iSimulator* currentSimulator() {
  return simulatorOnRoad();
}

// Does not go through simulatorOnRoad, whose check demands an owner when no road simulator is set.
iTracer* tracerOnRoad() {
  if (roadSimulator != nullptr) return roadSimulator->getTracer();
  return ownerTracer();
}

void setRoadSimulator(iSimulator* simulator) {
  roadSimulator = simulator;
}

}  // namespace ondal
