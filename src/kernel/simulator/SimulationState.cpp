// Defined where the types the record owns are complete.

#include "kernel/simulator/SimulationState.h"

#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/network/Network.h"
#include "kernel/wells/Well.h"

SimulationState::SimulationState() = default;
SimulationState::SimulationState(SimulationState&&) noexcept = default;
SimulationState& SimulationState::operator=(SimulationState&&) noexcept = default;
SimulationState::~SimulationState() = default;
