#pragma once

#include <wx/string.h>

class InputJournalFile;
class JournalWriter;

// The Surface page's group: an imported surface (none, constant, file), what the simulation
// does with it, the facies that fills up to it and the tectonic map file.
struct SurfaceParams {
  SurfaceParams() = default;

  bool toParameters(bool apply) const;
  void fromParameters();
  bool fromJournal(InputJournalFile& journal);
  void toJournal(JournalWriter& journal) const;

  int _type = 0;  // 0 none, 1 constant, 2 file
  int _option =
      0;  // 0 exceed (upper limit), 1 replace, 2 aggrade, 3 erode from the top, 4 from the bottom
  int _fillingFacies = 0;
  double _constantElevation = 0.0;
  wxString _surfaceFile;
  wxString _tectonicFile;
  // The upper-limit type (ZUL_TYPE) the parameters held when the group was filled from them.
  int _upperLimitType = 0;
};
