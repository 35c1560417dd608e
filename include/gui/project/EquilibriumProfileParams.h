#pragma once

#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/TimeProcess.h"

class InputJournalFile;
class JournalWriter;

// The Equilibrium profile page's group: the base level's initial elevation, when it changes
// and by how much.
struct EquilibriumProfileParams {
  EquilibriumProfileParams();

  bool toParameters(bool apply) const;
  void fromParameters();
  bool fromJournal(InputJournalFile& journal);
  void toJournal(JournalWriter& journal) const;

  double _elevation;
  TimeProcessDescription _changes;
  DistributionDescription _variation;
};
