#include "kernel/ChannelPoint.h"

#include "kernel/Well.h"

ChannelPoint::~ChannelPoint() {
  if (_well != nullptr) _well->releaseChannelPoint(this);
}

void ChannelPoint::setWell(Well* well) {
  // Relinking the same well must keep the well's side of the link.
  if (_well != nullptr && _well != well) _well->releaseChannelPoint(this);
  _well = well;
}
