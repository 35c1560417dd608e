#pragma once

#include <wx/string.h>

#include "kernel/grids/GridGeometry.h"

class InputJournalFile;
class JournalWriter;

// The Domain page's group: the system type and the geometry of the simulation grid, the
// extent given as a size; the node counts follow from it by the node-count rule.
struct DomainParams {
  DomainParams();

  // Writes nothing unless apply is set.
  bool toParameters(bool apply) const;
  void fromParameters();
  // Reads and writes nothing when enabled is false.
  bool fromJournal(InputJournalFile& journal, bool enabled);
  void toJournal(JournalWriter& journal, bool enabled) const;

  // NX = round(length / DX) + 1, NY likewise, halves away from zero; the undefined int
  // when no int holds the count (a zero or undefined lag, an undefined extent).
  void getNodeCounts(int& nx, int& ny) const;
  void setNodeCountX(int n);
  void setNodeCountY(int n);
  GridParams toGridParams() const;

  wxString _systemType;
  bool _sizeMode = true;
  double _locationX;
  double _locationY;
  double _length;
  double _width;
  double _dx;
  double _dy;
  double _rotation;
  double _elevation;
  wxString _flatteningFile;
};

namespace ondal {
// The node count of an extent at a lag by the rule above.
int nodeCountFor(double extent, double lag);
}  // namespace ondal
