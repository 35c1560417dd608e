#pragma once

class InputJournalFile;
class JournalWriter;

// The Simulation page's group: the seed of the simulator's random-number generator.
struct SimuParamParams {
  SimuParamParams();

  bool toParameters(bool apply) const;
  void fromParameters();
  bool fromJournal(InputJournalFile& journal);
  void toJournal(JournalWriter& journal) const;

  int _seed;
};
