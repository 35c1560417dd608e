#pragma once

// What the simulator's run-control operations answer (init, checkParameters, newSequence,
// launch, run, endSequence, runBatchFile): a plain int, so that the batch and the windows
// can pass it on and compare it.
using SimulatorStatus = int;

constexpr SimulatorStatus QX_SIM_OK = 0;
// A statistics file could not be opened, an exception ended launch or run, or the batch
// file could not be read.
constexpr SimulatorStatus QX_SIM_FAILURE = 1;
// Parameters out of their bounds with the strict flag, or a failure while building.
constexpr SimulatorStatus QX_SIM_INIT_REFUSED = 2;
// No block, or no sequence opened.
constexpr SimulatorStatus QX_SIM_NOT_READY = 3;
constexpr SimulatorStatus QX_SIM_NO_ROUTE = 4;
// A warning: parameters outside their usual range.
constexpr SimulatorStatus QX_SIM_UNUSUAL_PARAMETERS = 5;
constexpr SimulatorStatus QX_SIM_INVALID_PARAMETERS = 6;
constexpr SimulatorStatus QX_SIM_UPPER_LIMIT_REACHED = 7;
constexpr SimulatorStatus QX_SIM_WELLS_HONORED = 8;
// The progress callback answered false.
constexpr SimulatorStatus QX_SIM_STOPPED = 9;
