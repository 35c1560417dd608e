#pragma once

#include <wx/string.h>

#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/TimeProcess.h"

class InputJournalFile;
class JournalWriter;

// The Aggradation page's group: how the floodplain aggrades between channel events.
struct AggradationParams {
  AggradationParams();

  bool toParameters(bool apply) const;
  void fromParameters();
  // typeWord: the type word already read by the caller in place of the grain-size
  // section's first entry (an older journal), empty otherwise. The flag is not used.
  bool fromJournal(InputJournalFile& journal, const wxString& typeWord, bool initial);
  void toJournal(JournalWriter& journal) const;

  int _type;  // 0 none, 1 draping, 2 overbank flow, 3 ghost migration, 4 erosive
  double _decrease;
  double _leveeWidth;
  bool _randomize;
  TimeProcessDescription _occurrence;
  DistributionDescription _thickness;
  double _wetland;  // fluvial systems only
  double _intensity;
  int _drapingFacies;  // 0 undefined, 12 draping, 13 pelagic
};
