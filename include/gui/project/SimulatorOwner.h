#pragma once

class iParameters;
class iSimulator;
class iTracer;

// The window that holds the process's simulator (the main window). The project, the
// graphic windows and the proportion windows reach the kernel through it, asked anew on
// every use; none of them keeps its pointer.
class SimulatorOwner {
 public:
  virtual ~SimulatorOwner() = default;
  virtual iSimulator* getSimulator() const = 0;
};

namespace ondal {

// The application's top window when it holds the simulator; else null.
SimulatorOwner* simulatorOwner();
// That window's simulator, parameters and tracer; null without such a window.
iSimulator* ownerSimulator();
iParameters* ownerParameters();
iTracer* ownerTracer();

}  // namespace ondal
