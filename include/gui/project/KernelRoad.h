#pragma once

class iParameters;
class iSimulator;
class iTracer;

namespace ondal {

// The road of the pages and parameter groups to the kernel: the main window's simulator,
// reached anew on every use (a group keeps no kernel pointer). A program without a main
// window (a test) points the road at a simulator of its own; null points it back.
iParameters* currentParameters();
iTracer* currentTracer();
iSimulator* currentSimulator();
// The same tracer, or null where there is neither a main window nor a road simulator (a
// field read while the main window is being built): the message is then dropped.
iTracer* tracerOnRoad();
void setRoadSimulator(iSimulator* simulator);

}  // namespace ondal
