#pragma once

#include <string>
#include <vector>

#include "kernel/foundations/Tracer.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/parameters/Parameters.h"

namespace testing_support {

// A fluvial and a turbidite calculator whose tracer hands every message to `messages`.
struct Hydraulics {
  Hydraulics() {
    tracer.setMessageCallback(&Hydraulics::capture);
    turbidite.setTurbidite();
    messages().clear();
  }
  MeanderCalculator& of(bool dense) { return dense ? turbiditeCalc : fluvialCalc; }

  static std::vector<std::string>& messages() {
    static std::vector<std::string> m;
    return m;
  }
  static void capture(const char* text, int /*level*/) { messages().emplace_back(text); }

  Tracer tracer;
  Parameters fluvial{&tracer};
  Parameters turbidite{&tracer};
  MeanderCalculator fluvialCalc{&fluvial, &tracer};
  MeanderCalculator turbiditeCalc{&turbidite, &tracer};
};

// Load fractions by index, 0.2, 0.5 and 0.3 in entries 2, 5 and 9, the others empty.
inline std::vector<double> threeClassLoad() {
  std::vector<double> f(15, 0.0);
  f[2] = 0.2;
  f[5] = 0.5;
  f[9] = 0.3;
  return f;
}

}  // namespace testing_support
