#include "kernel/network/ChannelPoint.h"

#include "kernel/wells/Well.h"

ChannelPoint::~ChannelPoint() {
  setWell(nullptr);
}

void ChannelPoint::setWell(Well* well) {
  // Relinking the same well must keep the well's side of the link.
  if (_well != nullptr && _well != well) {
    Well* old = _well;
    _well = nullptr;
    // A well already linked elsewhere keeps its newer link.
    if (old->getChannelPoint() == this) old->setChannelPoint(nullptr);
  }
  _well = well;
}
