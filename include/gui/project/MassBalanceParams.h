#pragma once

class InputJournalFile;
class JournalWriter;

// The Mass balance page's group: the sediment mass balance on or off and its coefficient.
struct MassBalanceParams {
  MassBalanceParams();

  bool toParameters(bool apply) const;
  void fromParameters();
  bool fromJournal(InputJournalFile& journal);
  void toJournal(JournalWriter& journal) const;

  bool _active;
  double _coefficient;
};
