#pragma once

#include <wx/string.h>

#include "kernel/random/DistributionGenerator.h"

class InputJournalFile;
class JournalWriter;

// The Channel page's group: the channel's geometry and variable scale, the domain margin,
// the flow direction and slope, and how the first channel is laid out.
struct NetworkParams {
  NetworkParams();

  bool toParameters(bool apply) const;
  void fromParameters();
  bool fromJournal(InputJournalFile& journal);
  void toJournal(JournalWriter& journal) const;

  double _width;
  double _maxDepth;
  double _margin;
  bool _centerlineFromFile = false;
  wxString _centerlineFile;
  bool _tossFromPoint = false;
  double _tossX = 0.0;
  double _tossY = 0.0;
  double _wavelength;
  double _slope;
  double _flowDirection;
  DistributionDescription _scale;
};
