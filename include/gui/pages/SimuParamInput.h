#pragma once

#include "gui/widgets/BasePanel.h"

class SeedInput;
struct SimuParamParams;

// The Simulation page: the seed of the simulator's random-number generator.
class SimuParamInput : public BasePanel {
 public:
  explicit SimuParamInput(wxWindow* parent);

  void getParams(SimuParamParams& params);
  void setParams(const SimuParamParams& params);
  // The seed the parameters hold now (the simulator writes its state back after a run).
  void refreshSeed();

  SeedInput* getSeedInput() const { return _seed; }

 private:
  SeedInput* _seed = nullptr;
};
