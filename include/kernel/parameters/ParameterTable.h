#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

// The keyword vocabulary of the parameter table, as data: kind, defaults and usual range
// for the fluvial system and for turbidites and lobes (which share every value), and the
// selector under which a law parameter is in use. Parameters::resetDefaults walks it.

// "Same as fluvial" in the turbidite columns.
inline constexpr double QX_PARAM_SAME = std::numeric_limits<double>::quiet_NaN();

// The indexed family of sediment load percentages, one per grain-size class.
inline constexpr const char* QX_SED_LOAD_VOL = "SED_LOAD_VOL";
inline constexpr int QX_SED_LOAD_CLASSES = 15;
inline constexpr int QX_SED_LOAD_MIN = 0;
inline constexpr int QX_SED_LOAD_MAX = 100;

namespace ondal {

enum class ParameterKind { String, Bool, Int, Real };

struct ParameterDefinition {
  const char* keyword = nullptr;
  ParameterKind kind = ParameterKind::Real;
  const char* text = nullptr;  // default of a string entry
  double value = 0.0;          // fluvial default (0 or 1 for a bool)
  double minimum = 0.0;
  double maximum = 0.0;
  double turbiditeValue = QX_PARAM_SAME;
  double turbiditeMinimum = QX_PARAM_SAME;
  double turbiditeMaximum = QX_PARAM_SAME;
  bool domain = false;            // redefined only by a reset that includes the domain
  const char* control = nullptr;  // selector keyword, or none
  int controlValue = 0;           // selector value for which this entry is in use

  bool hasTurbidite() const { return !std::isnan(turbiditeValue); }

  constexpr ParameterDefinition turbidite(double v) const {
    ParameterDefinition d = *this;
    d.turbiditeValue = v;
    return d;
  }
  constexpr ParameterDefinition turbidite(double v, double lo, double hi) const {
    ParameterDefinition d = *this;
    d.turbiditeValue = v;
    d.turbiditeMinimum = lo;
    d.turbiditeMaximum = hi;
    return d;
  }
  constexpr ParameterDefinition inDomain() const {
    ParameterDefinition d = *this;
    d.domain = true;
    return d;
  }
  constexpr ParameterDefinition when(const char* selector, int v) const {
    ParameterDefinition d = *this;
    d.control = selector;
    d.controlValue = v;
    return d;
  }
};

struct ParameterTableRange {
  const ParameterDefinition* first;
  const ParameterDefinition* last;
  const ParameterDefinition* begin() const { return first; }
  const ParameterDefinition* end() const { return last; }
  std::size_t size() const { return static_cast<std::size_t>(last - first); }
};

// Every keyword but the SED_LOAD_VOL family, in the order of definition.
ParameterTableRange parameterTable();
// The definition of a keyword of the table, or null (also for SED_LOAD_VOL_i).
const ParameterDefinition* findParameterDefinition(std::string_view keyword);

const std::array<int, QX_SED_LOAD_CLASSES>& fluvialSedimentPreset();
const std::array<int, QX_SED_LOAD_CLASSES>& turbiditeSedimentPreset();

}  // namespace ondal
