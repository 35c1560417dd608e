#pragma once

#include <vector>

#include "kernel/proportions/Proportion.h"

class Core;

// Shares of the cores' thickness per elevation level, averaged over the cores: per
// attribute, the sand part, and the part where a core has no data.
class VerticalProportionCurve : public Proportion {
 public:
  // Mode 1 counts grain-size classes; any other mode the samples' names.
  explicit VerticalProportionCurve(int mode = 0) : _mode(mode) {}
  ~VerticalProportionCurve() override = default;

  bool compute(const std::vector<Core>& cl) override;

  int getMode() const { return _mode; }

 private:
  // Adds one core's amounts (not yet divided by the level size).
  void addCore(const Core& core, double delta, AttributeLookup& lookup);
  void addUnavailableFrom(QX_int j, double delta);

  int _mode = 0;
};
