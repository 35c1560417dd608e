#pragma once

#include "gui/project/AggradationParams.h"
#include "gui/project/AvulsionParams.h"
#include "gui/project/DomainParams.h"
#include "gui/project/EquilibriumProfileParams.h"
#include "gui/project/ErodibilityParams.h"
#include "gui/project/GrainsizeParams.h"
#include "gui/project/MassBalanceParams.h"
#include "gui/project/NetworkParams.h"
#include "gui/project/SedimentParams.h"
#include "gui/project/SimuParamParams.h"
#include "gui/project/SurfaceParams.h"
#include "gui/project/WellsParams.h"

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
