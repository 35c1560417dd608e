#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kernel/cores/UserClass.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/simulator/EventSchedule.h"

class Domain;
class MassBalance;
class Network;
class Well;

// What a load of a simulation folder replaces, as one record: a load builds the loaded
// simulation in a record of its own and swaps it in whole, or back when a step fails, so
// that no member is left behind. The parameters and the seeder are not in it: the network
// and the generators observe them, so their values move and the objects stay.
//
// Declared so that the block and the network go before the wells they hold, as clear
// deletes them.
struct SimulationState {
  SimulationState();
  SimulationState(SimulationState&&) noexcept;
  SimulationState& operator=(SimulationState&&) noexcept;
  ~SimulationState();

  std::map<std::string, std::unique_ptr<Well>> _wells;  // iterated in name order
  std::unique_ptr<Domain> _domain;
  std::unique_ptr<Network> _network;
  std::unique_ptr<MassBalance> _massBalance;
  EventSchedule _schedule;
  UserClassList _userClasses;
  Topo _flattening;
  std::vector<double> _sinuosityIndices;
  double _baseLevel = 0.0;
  bool _tectoMapLoaded = false;
  bool _flatteningLoaded = false;
  // A sequence was opened since the last init or clear: run refuses to run without one.
  bool _sequenceOpened = false;
  // The channel was set up for the open sequence (wells given, lowered to the sequence's
  // depth): once per sequence, so that a sequence run in several calls of run is the same
  // as in one.
  bool _sequencePrepared = false;
};
