#include "gui/project/KernelRoad.h"

#include "gui/frame/MainFrame.h"
#include "interface/iSimulator.h"
#include "kernel/foundations/Check.h"

namespace ondal {
namespace {
iSimulator* roadSimulator = nullptr;

iSimulator* simulatorOnRoad() {
  if (roadSimulator != nullptr) return roadSimulator;
  MainFrame* frame = mainFrame();
  QX_CHECK_MSG(frame != nullptr, "a main window or a road simulator");
  return frame->getSimulator();
}
}  // namespace

iParameters* currentParameters() {
  iParameters* parameters = simulatorOnRoad()->getParameters();
  QX_CHECK(parameters != nullptr);
  return parameters;
}

iTracer* currentTracer() { return simulatorOnRoad()->getTracer(); }

iSimulator* currentSimulator() { return simulatorOnRoad(); }

iTracer* tracerOnRoad() {
  if (roadSimulator != nullptr) return roadSimulator->getTracer();
  MainFrame* frame = mainFrame();
  return frame != nullptr ? frame->getTracer() : nullptr;
}

void setRoadSimulator(iSimulator* simulator) { roadSimulator = simulator; }

}  // namespace ondal
