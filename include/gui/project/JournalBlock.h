#pragma once

#include "gui/AggradationParams.h"
#include "gui/AvulsionParams.h"
#include "gui/DomainParams.h"
#include "gui/EquilibriumProfileParams.h"
#include "gui/ErodibilityParams.h"
#include "gui/GrainsizeParams.h"
#include "gui/MassBalanceParams.h"
#include "gui/NetworkParams.h"
#include "gui/SedimentParams.h"
#include "gui/SimuParamParams.h"
#include "gui/SurfaceParams.h"
#include "gui/WellsParams.h"

class InputJournalFile;
class JournalWriter;

// The twelve parameter groups of one journal block, written and read in the journal's order.
struct JournalBlock {
  SimuParamParams simulation;
  DomainParams domain;
  SurfaceParams surface;
  WellsParams wells;
  NetworkParams network;
  ErodibilityParams erodibility;
  AvulsionParams avulsion;
  EquilibriumProfileParams profile;
  GrainsizeParams grainsize;
  SedimentParams sediment;
  MassBalanceParams massBalance;
  AggradationParams aggradation;

  void toJournal(JournalWriter& journal, bool initial) const;
  // True on failure.
  bool fromJournal(InputJournalFile& journal, bool initial);
  // The block's groups after the simulation and domain ones; true on failure. A journal
  // older than the grain-size, sediment and mass-balance sections holds the aggradation
  // type where their first boolean stands.
  bool fromJournalAfterDomain(InputJournalFile& journal, bool initial);
};
