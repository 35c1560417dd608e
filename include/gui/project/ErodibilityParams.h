#pragma once

#include <wx/string.h>

class InputJournalFile;
class JournalWriter;

// The Erodibility page's group: a constant coefficient, a map file of absolute or relative
// values, or a map built up to the upper limit.
struct ErodibilityParams {
  ErodibilityParams();

  bool toParameters(bool apply) const;
  void fromParameters();
  bool fromJournal(InputJournalFile& journal);
  void toJournal(JournalWriter& journal) const;

  double _coefficient;
  double _offset;
  int _mode = 0;  // 0 constant, 1 file of absolute values, 2 of relative values, 3 dynamic
  wxString _file;
};
