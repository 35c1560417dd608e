#pragma once

#include <map>
#include <string>
#include <vector>

#include "kernel/proportions/Proportion.h"

class Core;

// Thickness classes of core samples between _min and _max. Crossing: the share of samples
// whose height falls in each class. Cumulative: per class name, the share of its sand
// samples at least as thick as each level's top.
class Histogram : public Proportion {
 public:
  // Mode 1 counts grain-size classes; any other mode the samples' names. The progress
  // advances by one every progressInterval cores (an interval below 1 counts as 1).
  Histogram(int mode = 0, bool cumulative = false, int progressInterval = 1);
  ~Histogram() override = default;

  bool compute(const std::vector<Core>& cl) override;

  int getMode() const { return _mode; }
  bool isCumulative() const { return _cumulative; }
  int getProgressInterval() const { return _progress_interval; }
  // Sorted sand heights per class name of the last cumulative computation.
  const std::map<std::string, std::vector<double>>& classThicknesses() const {
    return _class_thicknesses;
  }

 private:
  bool computeCrossing(const std::vector<Core>& cl, double delta);
  bool computeCumulative(const std::vector<Core>& cl, double delta);

  int _mode = 0;
  bool _cumulative = false;
  int _progress_interval = 1;
  std::map<std::string, std::vector<double>> _class_thicknesses;
};
