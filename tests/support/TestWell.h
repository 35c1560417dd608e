#pragma once

#include <vector>

#include "kernel/Well.h"

// A well whose bricks and extent a test sets directly, as a snapshot load would.
class TestWell : public Well {
 public:
  TestWell(Parameters* params, Tracer* tracer, Well* parent = nullptr)
      : Well(params, tracer, parent) {}

  // Bricks from the bottom up, stacked from zb; the top follows from them.
  void setBricks(double zb, const std::vector<WellUnit>& bottomUp) {
    _units = bottomUp;
    _zb = zb;
    _zt = zb;
    for (const WellUnit& u : bottomUp) _zt += u.getThickness();
  }
  // The well's side of a link, as the scoring will make it.
  void linkChannelPoint(ChannelPoint* p) { _channel_point = p; }
};
