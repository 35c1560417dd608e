#pragma once

#include "kernel/random/TimeProcess.h"

class InputJournalFile;
class JournalWriter;

// The Avulsion page's group: when the channel avulses regionally and breaches its levees
// locally, and how the crevasse splays grow.
struct AvulsionParams {
  AvulsionParams();

  bool toParameters(bool apply) const;
  void fromParameters();
  bool fromJournal(InputJournalFile& journal);
  void toJournal(JournalWriter& journal) const;

  bool _leveeBreachOverbank;
  bool _noSplay;
  TimeProcessDescription _local;
  TimeProcessDescription _regional;
  double _probability1;  // crevasse splay stage I to II
  double _probability2;  // stage II to III
};
