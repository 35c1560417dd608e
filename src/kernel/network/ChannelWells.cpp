/*
 * Keeps the channel's list of wells, where a well and its pieces are separate entries, so that a
 * settings refresh reaches the pieces too.
 */
#include <algorithm>
#include <memory>

#include "interface/iParameters.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"
#include "kernel/wells/Well.h"

void Channel::addWell(Well* well) {
  _wells.push_back(well);
  for (const std::unique_ptr<Well>& piece : well->getPieces()) _wells.push_back(piece.get());
}

// Reads the pieces from the well, so call it while the well still exists; entries not found are
// ignored.
void Channel::removeWell(const Well* well) {
  auto removeFirst = [this](const Well* w) {
    const auto it = std::find(_wells.begin(), _wells.end(), w);
    if (it != _wells.end()) _wells.erase(it);
  };
  removeFirst(well);
  for (const std::unique_ptr<Well>& piece : well->getPieces()) removeFirst(piece.get());
}

void Channel::updateWellSettings() {
  const iParameters& params = *_calculator->getParameters();
  for (Well* w : _wells) {
    // Works on a copy, then hands it back to the well.
    WellConditioningSettings settings = w->getSettings();
    settings.refreshFromParameters(params);
    w->setConditioningSettings(settings);
  }
}
