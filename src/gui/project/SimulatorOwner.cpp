/*
 * Reaches the simulator, its parameters and its tracer through the application's top window; a
 * missing link anywhere in that chain gives null.
 */
#include "gui/project/SimulatorOwner.h"

#include <wx/app.h>

#include "interface/iSimulator.h"

namespace ondal {

SimulatorOwner* simulatorOwner() {
  if (wxTheApp == nullptr) return nullptr;
  // The cast also gives null for a top window of another class.
  return dynamic_cast<SimulatorOwner*>(wxTheApp->GetTopWindow());
}

iSimulator* ownerSimulator() {
  SimulatorOwner* owner = simulatorOwner();
  return owner != nullptr ? owner->getSimulator() : nullptr;
}

iParameters* ownerParameters() {
  iSimulator* simulator = ownerSimulator();
  return simulator != nullptr ? simulator->getParameters() : nullptr;
}

iTracer* ownerTracer() {
  iSimulator* simulator = ownerSimulator();
  return simulator != nullptr ? simulator->getTracer() : nullptr;
}

}  // namespace ondal
