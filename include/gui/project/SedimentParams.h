#pragma once

#include <vector>

class InputJournalFile;
class JournalWriter;

// The Sediment page's group: the mean concentration of the sediment load and its volume
// per grain-size class, in whole percent (class 1 first).
struct SedimentParams {
  // The concentration's default and the class volumes in force (not their defaults).
  SedimentParams();

  bool toParameters(bool apply) const;
  void fromParameters();
  bool fromJournal(InputJournalFile& journal);
  void toJournal(JournalWriter& journal) const;

  double _concentration;
  std::vector<int> _volumes;
};
