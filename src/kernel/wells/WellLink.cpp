// The mutual link of a well and a channel point: either side that drops it tells the other.

#include "kernel/wells/Well.h"
#include "kernel/wells/WellPoint.h"

WellPoint::~WellPoint() {
  setWell(nullptr);
}

void WellPoint::setWell(Well* well) {
  // Relinking the same well must keep the well's side of the link.
  if (_well != nullptr && _well != well) {
    Well* old = _well;
    _well = nullptr;
    // A well already linked elsewhere keeps its newer link.
    if (old->getChannelPoint() == this) old->setChannelPoint(nullptr);
  }
  _well = well;
}

Well::~Well() {
  // The point would otherwise keep a dangling well.
  if (_channel_point != nullptr) _channel_point->releaseWell(this);
}

void Well::setChannelPoint(WellPoint* p) {
  // Scored first: a failed check leaves both links as they were.
  const double score = p != nullptr ? channelPointScore(*p) : 1.0;
  WellPoint* old = _channel_point;
  _channel_point = p;
  if (old != nullptr && old != p) old->releaseWell(this);
  if (p == nullptr) return;
  p->setWellScore(score);
  p->setWellKind(score > 1 ? 1 : (score < 1 ? 2 : 0));
  p->setWell(this);
}
