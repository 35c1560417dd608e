#pragma once

class InputJournalFile;
class JournalWriter;

// The Grain size page's group: how the grain size varies inside point bars, the Rouse
// threshold and the quick initial concentration.
struct GrainsizeParams {
  GrainsizeParams();

  bool toParameters(bool apply) const;
  void fromParameters();
  // The section's first value, the quick flag, is read by the caller and handed in.
  bool fromJournal(InputJournalFile& journal, bool quickInitialConcentration);
  void toJournal(JournalWriter& journal) const;

  bool _quickInitialConcentration;
  double _rouseThreshold;
  bool _variable;
  bool _proxy;
  bool _optimized;
  int _minClass;
  int _maxClass;
  double _alpha;
};
