#include "kernel/batch/BatchSequence.h"

#include <climits>
#include <string_view>

#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/batch/BatchFiles.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"

namespace {

// The template gives one share per grain-size class.
constexpr int QX_SEDIMENT_LOAD_CLASSES = 15;
constexpr const char* QX_ZUL_TYPE = "ZUL_TYPE";
// ZUL_TYPE of a stratigraphic upper limit: it rebuilds the erodibility itself.
constexpr double QX_ZUL_TYPE_STRATIGRAPHIC = 3.0;

// The four targets that either inference takes from a section.
bool isTargetKeyword(const std::string& keyword, const std::string& prefix) {
  if (keyword.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string target = keyword.substr(prefix.size());
  return target == "HMAX" || target == "ISBX" || target == "SAND" || target == "GRID";
}

template <class Integer>
void readTarget(const std::string& target, NexusTargets& targets, bool& on, double number,
                const Integer& integer) {
  if (target == "HMAX") {
    targets.maxDepth = number;
  } else if (target == "ISBX") {
    if (!integer(targets.sandBodyIndex)) return;
  } else if (target == "SAND") {
    targets.netToGross = number;
  } else {
    targets.adaptGrid = number != 0.0;
  }
  on = true;
}

}  // namespace

BatchSequence::BatchSequence(iSimulator* simulator) : _simulator(simulator) {}

iTracer* BatchSequence::tracer() const {
  return _simulator != nullptr ? _simulator->getTracer() : nullptr;
}

void BatchSequence::badValue(const std::string& keyword, const std::string& value) const {
  traceMessage(tracer(), QX_LEVEL_WARNING, "Bad formated value for " << keyword << ": " << value);
}

bool BatchSequence::readSequence(std::istream& batch, std::string& line, int index, bool forceSimu,
                                 const std::string& batchDirectory) {
  _index = index;
  _forceSimu = forceSimu;
  traceMessage(tracer(), QX_LEVEL_DEBUG, "Loading Sequence # " << index);
  if (!batch.good()) {
    traceMessage(tracer(), QX_LEVEL_ERROR, "Error reading batch file (not good)");
    return false;
  }

  std::string text;
  std::string keyword;
  std::string value;
  while (ondal::readKeywordLine(batch, tracer(), true, text, keyword, value) ==
         ondal::BatchLine::Keyword) {
    if (readTextKeyword(keyword, value, text, batchDirectory)) continue;
    // As a stream reads it: "12abc" is 12.
    double number = 0.0;
    if (!ondal::parseLeadingReal(value, number)) {
      badValue(keyword, value);
      continue;
    }
    if (readNumberKeyword(keyword, value, number)) continue;
    _userParameters[keyword] = number;
  }
  line = text;

  if (_upperLimitOn && _emapOn) {
    const auto type = _userParameters.find(QX_ZUL_TYPE);
    if (type != _userParameters.end() && type->second == QX_ZUL_TYPE_STRATIGRAPHIC) {
      traceMessage(tracer(), QX_LEVEL_WARNING,
                   "EMap file will be ignored because upper limit is stratigraphic");
      _emapFile.clear();
      _emapOffset = QX_UNDEF_REAL;
      _emapOffsetOn = false;
      _emapOn = false;
    }
  }
  if (_upperLimitOn && _userParameters.count(QX_ZUL_TYPE) == 0) _userParameters[QX_ZUL_TYPE] = 1.0;
  return checkSequence();
}

bool BatchSequence::readTextKeyword(const std::string& keyword, const std::string& value,
                                    const std::string& line, const std::string& batchDirectory) {
  // The keywords that name a file or a folder, with the switch each one sets.
  struct PathKeyword {
    const char* keyword;
    std::string BatchSequence::*path;
    bool BatchSequence::*on;
  };
  static const PathKeyword paths[] = {
      {"ZUL_FILE", &BatchSequence::_upperLimitFile, &BatchSequence::_upperLimitOn},
      {"NEW_TOPO", &BatchSequence::_newTopoFile, &BatchSequence::_newTopoOn},
      {"EMAP_FILE", &BatchSequence::_emapFile, &BatchSequence::_emapOn},
      {"NEW_CL_FILE", &BatchSequence::_newCenterlineFile, &BatchSequence::_newCenterlineOn},
      {"TECTO_FILE", &BatchSequence::_tectoFile, &BatchSequence::_tectoOn},
      {"SNAP_LOAD_DIR", &BatchSequence::_snapLoadDir, &BatchSequence::_snapLoadOn},
      {"SNAP_SAVE_DIR", &BatchSequence::_snapSaveDir, &BatchSequence::_snapSaveOn},
  };
  if (keyword == "NEW_CL_POINT") {
    readCenterlinePoint(value, line);
    return true;
  }
  if (keyword == "SED_LOAD_VOL") {
    readSedimentLoad(value, line);
    return true;
  }
  for (const PathKeyword& p : paths) {
    if (keyword != p.keyword) continue;
    this->*p.path = ondal::resolveBatchPath(batchDirectory, value);
    this->*p.on = true;
    // A centerline file replaces a point given before it.
    if (p.path == &BatchSequence::_newCenterlineFile)
      _newCenterlinePoint.set(QX_UNDEF_REAL, QX_UNDEF_REAL);
    return true;
  }
  return false;
}

void BatchSequence::readCenterlinePoint(const std::string& value, const std::string& line) {
  // Exactly two numbers: a lone or unreadable coordinate is no point.
  const std::string::size_type semicolon = value.find(';');
  double x = 0.0;
  double y = 0.0;
  if (semicolon == std::string::npos ||
      !ondal::parseDecimalReal(ondal::trim(std::string_view(value).substr(0, semicolon)), x) ||
      !ondal::parseDecimalReal(ondal::trim(std::string_view(value).substr(semicolon + 1)), y)) {
    traceMessage(tracer(), QX_LEVEL_WARNING,
                 "Bad formated line for NEW_CL_POINT ignored: " << line);
    return;
  }
  _newCenterlinePoint.set(x, y);
  _newCenterlineOn = true;
  _newCenterlineFile.clear();
}

void BatchSequence::readSedimentLoad(const std::string& value, const std::string& line) {
  // Exactly one whole integer per grain-size class; anything else keeps the last template.
  const std::vector<std::string> parts = ondal::splitFields(value, ';');
  std::vector<int> volumes;
  bool valid = parts.size() == static_cast<std::size_t>(QX_SEDIMENT_LOAD_CLASSES);
  for (std::size_t i = 0; valid && i < parts.size(); ++i) {
    long long v = 0;
    valid = ondal::parseInteger(ondal::trim(parts[i]), v) && v >= INT_MIN && v <= INT_MAX;
    if (valid) volumes.push_back(static_cast<int>(v));
  }
  if (!valid) {
    traceMessage(tracer(), QX_LEVEL_WARNING,
                 "Bad formated line for SED_LOAD_VOL ignored: " << line);
    return;
  }
  _sedimentLoadVolumes = std::move(volumes);
}

bool BatchSequence::readNumberKeyword(const std::string& keyword, const std::string& value,
                                      double number) {
  // An integer keyword whose number an int cannot hold is refused rather than cast, and
  // the line is ignored.
  const auto integer = [&](int& target) {
    int v = 0;
    if (!ondal::toIntChecked(number, v)) {
      badValue(keyword, value);
      return false;
    }
    target = v;
    return true;
  };
  const bool flag = number != 0.0;

  if (keyword == "LAUNCH_IT") {
    int v = 0;
    // Negative or beyond the int range: run until the upper limit.
    _nbIterations = ondal::toIntChecked(number, v) && v >= 0 ? v : QX_UNDEF_INT;
  } else if (keyword == "LAUNCH_ZUL" || keyword == "ZUL_TOPO") {
    if (keyword == "LAUNCH_ZUL")
      traceMessage(tracer(), QX_LEVEL_WARNING,
                   "LAUNCH_ZUL keyword is deprecated. Please, use LAUNCH_IT = -1 and "
                   "ZUL_FILE/ZUL_TOPO = "
                       << number);
    _upperLimitValue = number;
    _upperLimitOn = true;
  } else if (keyword == "NEW_TOPO_MODE") {
    if (integer(_newTopoMode)) _newTopoOn = true;
  } else if (keyword == "NEW_TOPO_FACIES") {
    if (integer(_newTopoFacies)) _newTopoOn = true;
  } else if (isTargetKeyword(keyword, "NEXUS_")) {
    readTarget(keyword.substr(6), _nexusTargets, _nexusOn, number, integer);
  } else if (isTargetKeyword(keyword, "NEQSUS_")) {
    readTarget(keyword.substr(7), _neqsusTargets, _neqsusOn, number, integer);
  } else if (keyword == "EMAP_OFFSET") {
    _emapOffset = number;
    _emapOffsetOn = true;
  } else if (keyword == "ERASE_FACIES") {
    _eraseElevation = number;
    _eraseOn = true;
  } else if (keyword == "ERASE_FACIES_FK") {
    _eraseFakeElevation = number;
    _eraseFakeOn = true;
  } else if (keyword == "SINUOSITY_INTERVAL") {
    // Kept unsigned: a negative interval is refused rather than wrapped.
    int v = 0;
    if (ondal::toIntChecked(number, v) && v >= 0)
      _sinuosityInterval = static_cast<unsigned int>(v);
    else
      badValue(keyword, value);
  } else if (keyword == "CURVATURE_PTS_NB") {
    integer(_curvaturePointsNumber);
  } else if (keyword == "SCOUR_FACTOR") {
    _scourFactor = number;
  } else if (keyword == "FRICTION_COEFF") {
    _frictionCoefficient = number;
  } else if (keyword == "BANK_EROD_COEFF") {
    _bankErodibility = number;
  } else if (keyword == "TURB_AGG_HEIGHT_COEF") {
    _turbiditeAggradationHeight = number;
  } else if (keyword == "COND_MIG_WELLS_FACTOR") {
    integer(_condMigrationFactor);
  } else if (keyword == "COND_AV_WELLS") {
    _condAvulsion = flag;
  } else if (keyword == "COND_WELLS_NEW_ALGO") {
    traceMessage(tracer(), QX_LEVEL_ERROR,
                 "COND_WELLS_NEW_ALGO keyword is deprecated. New algo (>v5.5 always used)");
  } else if (keyword == "COND_WELLS_FORCE_AV") {
    _condForceAvulsion = flag;
  } else if (keyword == "COND_WELLS_AV_MP") {
    _condAvulsionMP = flag;
  } else if (keyword == "COND_WELLS_BLOCK_AV") {
    _condBlockAvulsion = flag;
  } else if (keyword == QX_ZUL_TYPE) {
    // Also kept as a parameter, by the caller.
    _upperLimitOn = true;
    return false;
  } else {
    return false;
  }
  return true;
}

bool BatchSequence::checkSequence() {
  iTracer* const t = tracer();
  const auto fail = [t](const std::string& message) {
    traceMessage(t, QX_LEVEL_ERROR, message);
    return false;
  };
  if (_nbIterations == 0) return fail("Number of iterations cannot be null");
  if (_nbIterations == QX_UNDEF_INT && !_upperLimitOn)
    return fail("Use ZUL_FILE or ZUL_TOPO keyword if you want to use Upper Limit");
  if (_snapLoadOn && !ondal::isReadable(_snapLoadDir + "/params.txt"))
    return fail("Snapshot folder " + _snapLoadDir + " has no readable params.txt");
  if (_nexusOn && _neqsusOn) return fail("Cannot apply Nexus and Neqsus");
  if (_newTopoOn) {
    if (_newTopoFile.empty()) return fail("Topography not defined");
    if (_newTopoMode < 1 || _newTopoMode > 4)
      return fail("Topography mode " + std::to_string(_newTopoMode) + " out of range");
    if (_newTopoFacies < 0 || _newTopoFacies > 13)
      return fail("Topography facies " + std::to_string(_newTopoFacies) + " out of range");
    if (!ondal::isReadable(_newTopoFile))
      return fail("Topography file " + _newTopoFile + " is not readable");
  }
  if (_newCenterlineOn) {
    if (!_newCenterlineFile.empty()) {
      if (!ondal::isReadable(_newCenterlineFile))
        return fail("Centerline file " + _newCenterlineFile + " is not readable");
    } else if (_newCenterlinePoint.get_abscissa() == QX_UNDEF_REAL ||
               _newCenterlinePoint.get_ordinate() == QX_UNDEF_REAL) {
      return fail("Centerline file or point not defined");
    }
  }
  if (_tectoOn && !ondal::isReadable(_tectoFile))
    return fail("Tectonic deformation file " + _tectoFile + " is not readable");
  if (_upperLimitOn) {
    if (_upperLimitFile.empty() && _upperLimitValue == QX_UNDEF_REAL)
      return fail("Upper limit topography not defined");
    const auto type = _userParameters.find(QX_ZUL_TYPE);
    const double zulType = type != _userParameters.end() ? type->second : 1.0;
    if (zulType <= 0.0 || zulType > 3.0)
      return fail(std::string("Upper limit type value out of range. ") + QX_ZUL_TYPE +
                  " keyword value.");
    if (!_upperLimitFile.empty() && !ondal::isReadable(_upperLimitFile))
      return fail("Upper limit topography file " + _upperLimitFile + " is not readable");
  }
  if (_emapOn && !ondal::isReadable(_emapFile))
    return fail("Erodibility map file " + _emapFile + " is not readable");
  return true;
}

bool BatchSequence::stopsWhenWellsHonored() const {
  const auto it = _userParameters.find("COND_WELL_STOP_HONORED");
  return it != _userParameters.end() && it->second != 0.0;
}
