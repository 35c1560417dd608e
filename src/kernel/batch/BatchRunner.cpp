#include "kernel/batch/BatchRunner.h"

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>
#include <string_view>

#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/batch/BatchFiles.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/grids/GridAxisOrder.h"

namespace {

constexpr const char* QX_GLOBAL_SECTION = "[GLOBAL]";
constexpr const char* QX_SEQUENCE_SECTION = "[NEW_SEQ]";
constexpr const char* QX_WELL_EXTENSION = ".onw";
// The values an EXP_WELL field keeps when its reading fails, so they count as unread.
constexpr int QX_EXP_WELL_UNREAD_INDEX = -2147483647;
constexpr double QX_EXP_WELL_UNREAD_LEVEL = -1e30;
constexpr int QX_BASEMENT_FACIES_MAX = 13;
constexpr int QX_USER_CLASS_FACIES_MAX = 255;

bool hasSeparator(const std::string& path) { return path.find_first_of("/\\") != std::string::npos; }

}  // namespace

BatchRunner::BatchRunner(iSimulator* simulator) : _simulator(simulator) { reset(); }

BatchRunner::~BatchRunner() = default;

void BatchRunner::reset() {
  _traceLevel = 4;
  _turbiditeOption = 0;
  _forceSimu = false;
  _sequences.clear();
  _wellFiles.clear();
  _wellNames.clear();
  _wellTrajectoryFiles.clear();
  _userClassType = 1;
  _userClassFaciesIds.clear();
  _userClassAttributes.clear();
  _userClassMinIntervals.clear();
  _userClassMaxIntervals.clear();
  _basementTopoFile.clear();
  _basementFacies = 0;
  _flatteningFile.clear();
  _statsOn = false;
  _statsFile.clear();
  _statsInterval = -1;
  _statsAtAvulsion = false;
  _statsAllProportions = false;
  _centerlineStats = false;
  _centerlineStatsFile.clear();
  _condStatsOn = false;
  _condStatsFile.clear();
  _slicesOn = false;
  _sliceFiles.clear();
  _sliceLevels.clear();
  _histoOn = false;
  _histoFile.clear();
  _histoDz = -1.0;
  _histoNz = -1.0;
  _inWellsHistoFile.clear();
  _outWellsHistoFile.clear();
  _tgxOn = false;
  _tgxFile.clear();
  _tgxFacies = false;
  _tgxGrain = false;
  _tgxAge = false;
  _tgxDz = -1.0;
  _tgxInterval = 0;
  _tgxZbot = -1.0;
  _tgxZtop = -1.0;
  _tgxOrder = "+Y +X +Z";
  _exportWellsOn = false;
  _exportWellCells.clear();
  _exportWellIntervals.clear();
  _exportWellFiles.clear();
  _topoOn = false;
  _topoFile.clear();
}

iTracer* BatchRunner::tracer() const {
  return _simulator != nullptr ? _simulator->getTracer() : nullptr;
}

bool BatchRunner::error(const std::string& text) const {
  traceMessage(tracer(), QX_LEVEL_ERROR, text);
  return false;
}

bool BatchRunner::loadBatchFile(const std::string& path) {
  traceMessage(tracer(), QX_LEVEL_INFO, "Loading batch file: " << path);
  if (ondal::getDirectory(path) == path) return error("Not a valid batch file path: " + path);
  // Closed by its destructor on every way out.
  std::ifstream batch(path, std::ios_base::in | std::ios_base::binary);
  if (!batch.is_open() || !ondal::isReadable(path))
    return error("Error opening batch file: " + path);

  std::string raw;
  std::string line;
  bool first = true;
  while (std::getline(batch, raw)) {
    std::string_view view(raw);
    if (first) ondal::dropByteOrderMark(view);
    first = false;
    line = ondal::trim(view);
    if (!line.empty() && line[0] != '#') break;
    line.clear();
  }
  if (line.empty()) return true;  // only blank and comment lines: an empty batch
  traceMessage(tracer(), QX_LEVEL_DEBUG, "Reading line: " << line);
  if (line != QX_GLOBAL_SECTION) return error("Missing [GLOBAL] section");

  if (!readGlobalSection(path, batch, line)) return false;
  if (line != QX_SEQUENCE_SECTION) return error("Missing [NEW_SEQ] section");

  const std::string batchDirectory = ondal::getDirectory(path);
  while (line == QX_SEQUENCE_SECTION) {
    BatchSequence sequence(_simulator);
    if (!sequence.readSequence(batch, line, static_cast<int>(_sequences.size()), _forceSimu,
                               batchDirectory))
      return false;
    if (sequence.stopsWhenWellsHonored() && _wellFiles.empty())
      return error("You must define some wells in order to use 'COND_WELL_STOP_HONORED'");
    if (_tgxOn && _tgxInterval > 0) {
      sequence._periodicExport = true;
      sequence._periodicExportInterval = _tgxInterval;
    }
    _sequences.push_back(sequence);
  }
  // A mistyped header would otherwise drop every later sequence unnoticed.
  if (!line.empty()) return error("Unknown section: " + line);
  return true;
}

bool BatchRunner::readGlobalSection(const std::string& path, std::istream& batch,
                                    std::string& line) {
  traceMessage(tracer(), QX_LEVEL_DEBUG, "Loading global parameters");
  if (ondal::getDirectory(path) == path) return error("Not a valid batch file path: " + path);
  if (!batch.good()) return error("Error reading batch file (not good)");
  const std::string batchDirectory = ondal::getDirectory(path);
  const std::string batchName = ondal::getFileName(path, false);

  std::string text;
  std::string keyword;
  std::string value;
  while (ondal::readKeywordLine(batch, tracer(), false, text, keyword, value) ==
         ondal::BatchLine::Keyword) {
    bool known = false;
    if (!readTextKeyword(keyword, value, text, batchDirectory, known)) return false;
    if (known) continue;
    // As a stream reads it: "5 quiet" is 5.
    double number = 0.0;
    if (!ondal::parseLeadingReal(value, number)) {
      traceMessage(tracer(), QX_LEVEL_WARNING, "Unknown keyword: " << keyword << " ignored...");
      traceMessage(tracer(), QX_LEVEL_WARNING, "Bad formatted value: " << value);
      continue;
    }
    if (!readNumberKeyword(keyword, value, number)) return false;
  }
  line = text;
  return checkGlobalSection(batchDirectory, batchName);
}

bool BatchRunner::resolveWellPath(const std::string& value, const std::string& batchDirectory,
                                  const char* errorText, std::vector<std::string>& files) {
  std::string resolved = ondal::resolveBatchPath(batchDirectory, value);
  // A path with a folder may also have been written from the current folder.
  if (!ondal::isReadable(resolved) && hasSeparator(value) && ondal::isReadable(value))
    resolved = value;
  if (!ondal::isReadable(resolved)) return error(errorText + value);
  files.push_back(resolved);
  return true;
}

bool BatchRunner::readTextKeyword(const std::string& keyword, const std::string& value,
                                  const std::string& line, const std::string& batchDirectory,
                                  bool& known) {
  known = true;
  const auto path = [&]() { return ondal::resolveBatchPath(batchDirectory, value); };
  if (keyword == "WELL_FILE") {
    return resolveWellPath(value, batchDirectory, "Cannot read well file ", _wellFiles);
  } else if (keyword == "WELL_TRAJ") {
    return resolveWellPath(value, batchDirectory, "Cannot read well trajectory file ",
                           _wellTrajectoryFiles);
  } else if (keyword == "WELL_NAME") {
    _wellNames.push_back(value);
  } else if (keyword == "BASEMENT_TOPO") {
    _basementTopoFile = path();
  } else if (keyword == "USER_CLASS_ATT") {
    _userClassAttributes.push_back(value);
  } else if (keyword == "FLATTENING_FILE") {
    _flatteningFile = path();
  } else if (keyword == "TGX_FILE") {
    _tgxFile = path();
    _tgxOn = true;
  } else if (keyword == "TGX_ORDER") {
    _tgxOrder = value;
    _tgxOn = true;
  } else if (keyword == "STATS_FILE") {
    _statsFile = path();
    _statsOn = true;
  } else if (keyword == "STATS_CL_FILE") {
    _centerlineStatsFile = path();
    _centerlineStats = true;
    _statsOn = true;
  } else if (keyword == "STATS_COND_FILE") {
    _condStatsFile = path();
    _condStatsOn = true;
  } else if (keyword == "SLICE_FILE") {
    _sliceFiles.push_back(path());
    _slicesOn = true;
  } else if (keyword == "TOPO_FILE") {
    _topoFile = path();
    _topoOn = true;
  } else if (keyword == "HISTO_FILE") {
    _histoFile = path();
    _histoOn = true;
  } else if (keyword == "EXP_WELL") {
    readExportWell(value, line, batchDirectory);
  } else {
    known = false;
  }
  return true;
}

void BatchRunner::readExportWell(const std::string& value, const std::string& line,
                                 const std::string& batchDirectory) {
  // Exactly ix; iy; bottom; top: a missing field is not guessed from its neighbour.
  const std::vector<std::string> fields = ondal::splitFields(value, ';');
  bool empty = fields.size() != 4;
  for (const std::string& f : fields) empty = empty || ondal::trim(f).empty();
  if (empty) {
    traceMessage(tracer(), QX_LEVEL_WARNING, "Bad formated line for EXP_WELL ignored: " << line);
    return;
  }
  int ix = QX_EXP_WELL_UNREAD_INDEX;
  int iy = QX_EXP_WELL_UNREAD_INDEX;
  double bottom = QX_EXP_WELL_UNREAD_LEVEL;
  double top = QX_EXP_WELL_UNREAD_LEVEL;
  const bool read = ondal::parseLeadingInt(ondal::trim(fields[0]), ix) &&
                    ondal::parseLeadingInt(ondal::trim(fields[1]), iy) &&
                    ondal::parseLeadingReal(ondal::trim(fields[2]), bottom) &&
                    ondal::parseLeadingReal(ondal::trim(fields[3]), top);
  if (!read || ix == QX_EXP_WELL_UNREAD_INDEX || iy == QX_EXP_WELL_UNREAD_INDEX ||
      bottom == QX_EXP_WELL_UNREAD_LEVEL || top == QX_EXP_WELL_UNREAD_LEVEL) {
    traceMessage(tracer(), QX_LEVEL_WARNING,
                 "Bad formated values for EXP_WELL ignored: " << line);
    return;
  }
  _exportWellsOn = true;
  _exportWellCells.emplace_back(ix, iy);
  _exportWellIntervals.emplace_back(bottom, top);
  _exportWellFiles.push_back(batchDirectory + "w_" + std::to_string(ix) + "_" +
                             std::to_string(iy) + QX_WELL_EXTENSION);
}

bool BatchRunner::readNumberKeyword(const std::string& keyword, const std::string& value,
                                    double number) {
  // An int cannot hold every number a file may give: such a value is ignored, never cast.
  const auto integer = [&](int& target) {
    int v = 0;
    if (!ondal::toIntChecked(number, v)) {
      traceMessage(tracer(), QX_LEVEL_WARNING, "Bad formatted value: " << value);
      return false;
    }
    target = v;
    return true;
  };
  const bool flag = number != 0.0;

  if (keyword == "VERBOSE") {
    _traceLevel = flag ? 4 : 3;
  } else if (keyword == "TRACE_LEVEL") {
    integer(_traceLevel);
  } else if (keyword == "USE_TURBIDITE") {
    integer(_turbiditeOption);
  } else if (keyword == "FORCE_SIMU") {
    _forceSimu = flag;
  } else if (keyword == "USER_CLASS_TYPE") {
    integer(_userClassType);
  } else if (keyword == "USER_CLASS_FAC_ID") {
    int facies = 0;
    if (integer(facies)) {
      // A facies is one byte: 257 is no facies, not facies 1.
      if (facies < 0 || facies > QX_USER_CLASS_FACIES_MAX)
        return error("USER_CLASS_FAC_ID value " + std::to_string(facies) +
                     " out of range [0;255]");
      _userClassFaciesIds.push_back(static_cast<std::uint8_t>(facies));
    }
  } else if (keyword == "USER_CLASS_MIN_ITV") {
    _userClassMinIntervals.push_back(number);
  } else if (keyword == "USER_CLASS_MAX_ITV") {
    _userClassMaxIntervals.push_back(number);
  } else if (keyword == "BASEMENT_FACIES") {
    traceMessage(tracer(), QX_LEVEL_WARNING,
                 "BASEMENT_TOPO now deprecated. Please use NEW_TOPO & NEW_TOPO_FACIES and the "
                 "value 1 for NEW_TOPO_MODE in the first sequence");
    integer(_basementFacies);
  } else if (keyword == "TGX_IT") {
    if (integer(_tgxInterval)) _tgxOn = true;
  } else if (keyword == "TGX_ZBOT") {
    _tgxZbot = number;
    _tgxOn = true;
  } else if (keyword == "TGX_ZTOP") {
    _tgxZtop = number;
    _tgxOn = true;
  } else if (keyword == "TGX_DZ") {
    _tgxDz = number;
    _tgxOn = true;
  } else if (keyword == "TGX_FACIES") {
    _tgxFacies = flag;
    _tgxOn = true;
  } else if (keyword == "TGX_GRAIN") {
    _tgxGrain = flag;
    _tgxOn = true;
  } else if (keyword == "TGX_AGE") {
    _tgxAge = flag;
    _tgxOn = true;
  } else if (keyword == "STATS_IT") {
    if (integer(_statsInterval) && _statsInterval > 0) _statsOn = true;
  } else if (keyword == "STATS_AV") {
    _statsAtAvulsion = flag;
    _statsOn = _statsOn || flag;
  } else if (keyword == "STATS_PROPS") {
    _statsAllProportions = flag;
    _statsOn = _statsOn || flag;
  } else if (keyword == "STATS_CL") {
    _centerlineStats = flag;
    _statsOn = _statsOn || flag;
  } else if (keyword == "SLICE_Z") {
    _sliceLevels.push_back(number);
    _slicesOn = true;
  } else if (keyword == "HISTO_DZ") {
    _histoDz = number;
    _histoOn = true;
  } else if (keyword == "HISTO_NZ") {
    _histoNz = number;
    _histoOn = true;
  } else {
    traceMessage(tracer(), QX_LEVEL_WARNING,
                 "Unknown keyword for global section ignored: " << keyword);
  }
  return true;
}

bool BatchRunner::checkGlobalSection(const std::string& batchDirectory,
                                     const std::string& batchName) {
  const std::string base = batchDirectory + batchName;
  const auto writable = [&](const std::string& what, const std::string& file) {
    return ondal::isWritable(file) || error(what + file + " is not writable");
  };

  if (!_tgxOn && !_statsOn && !_topoOn && !_slicesOn && !_exportWellsOn && !_histoOn &&
      !_condStatsOn)
    return error(
        "Nothing to export (please use STATS_IT, STATS_AV, SLICE_Z, HISTO_DZ, HISTO_NZ, TGX_DZ, "
        "EXP_WELL or STATS_COND_FILE)");
  if (_turbiditeOption < 0 || _turbiditeOption > 2)
    return error("Wrong turbidite option (use 0 or 1 as 2 is now deprecated)");

  if (_wellNames.empty()) {
    for (const std::string& file : _wellFiles) _wellNames.push_back(ondal::getFileName(file, false));
  } else if (_wellNames.size() != _wellFiles.size()) {
    return error("Please, provide the same number of well names than well files");
  }
  // A well's name names its file in a saved simulation.
  for (const std::string& name : _wellNames)
    if (!ondal::isSafeFileName(name)) return error("Well name " + name + " is not a valid file name");
  if (!_wellTrajectoryFiles.empty() && _wellTrajectoryFiles.size() != _wellFiles.size())
    return error("Please, provide the same number of well trajectories than well files");
  for (const std::string& file : _wellFiles)
    if (!ondal::isReadable(file)) return error("Well file " + file + " is not readable");
  for (const std::string& file : _wellTrajectoryFiles)
    if (!ondal::isReadable(file)) return error("Well trajectory file " + file + " is not readable");

  if (_userClassType == 1) {
    if (!_userClassFaciesIds.empty() || !_userClassAttributes.empty() ||
        !_userClassMinIntervals.empty() || !_userClassMaxIntervals.empty())
      return error(
          "Please, indicate the appropriate user class type (discrete (2) or continue (3))");
  } else if (_userClassType == 2) {
    if (_userClassFaciesIds.empty() || _userClassFaciesIds.size() != _userClassAttributes.size())
      return error("Using user class type 2 (discrete), facies id and attribute sizes mismatch");
  } else if (_userClassType == 3) {
    if (_userClassFaciesIds.empty() ||
        _userClassFaciesIds.size() != _userClassMinIntervals.size() ||
        _userClassFaciesIds.size() != _userClassMaxIntervals.size())
      return error("Using user class type 3 (continue), facies id and interval sizes mismatch");
  }

  if (!_basementTopoFile.empty()) {
    if (!ondal::isReadable(_basementTopoFile))
      return error("Basement topography file " + _basementTopoFile + " is not readable");
    if (_basementFacies < 0 || _basementFacies > QX_BASEMENT_FACIES_MAX)
      return error("Basement facies " + std::to_string(_basementFacies) + " out of range");
  }
  if (!_flatteningFile.empty() && !ondal::isReadable(_flatteningFile))
    return error("Flattening surface file " + _flatteningFile + " is not readable");

  if (_tgxOn) {
    // A zero step would only fail the export after the whole simulation.
    if (!(_tgxDz > 0.0)) return error("Wrong TGX_DZ value (must be > 0.)");
    if (!_tgxFacies && !_tgxGrain && !_tgxAge)
      return error("TGX_FACIES or TGX_GRAIN or TGX_AGE keyword is missing");
    if (_tgxInterval > 0) {
      if (!_tgxFile.empty())
        traceMessage(tracer(), QX_LEVEL_WARNING, "TGX_FILE keyword is ignored while using TGX_IT.");
      _tgxFile = base;
    } else {
      if (_tgxFile.empty()) _tgxFile = base + ".tgx";
      if (!writable("TGX_FILE ", _tgxFile)) return false;
    }
    std::string t1;
    std::string t2;
    std::string t3;
    if (!parseAxisOrder(_tgxOrder, t1, t2, t3) || !isValidAxisOrder(t1, t2, t3))
      return error("TGX_ORDER value " + _tgxOrder + " is not valid");
  }
  if (_topoOn && !writable("TOPO_FILE ", _topoFile)) return false;

  if (_statsOn) {
    if (_statsInterval > 0 && _statsAtAvulsion)
      return error("Only one out of STATS_IT or STATS_AV keyword must be used");
    if (_statsInterval <= 0 && !_statsAtAvulsion)
      return error("STATS_IT, STATS_AV or STATS_COND_FILE keyword is missing");
    if (_statsFile.empty()) _statsFile = base + ".csv";
    if (!writable("STATS_FILE ", _statsFile)) return false;
    if (_centerlineStats) {
      if (_centerlineStatsFile.empty()) _centerlineStatsFile = base + "_centerline.csv";
      if (!writable("STATS_CL_FILE ", _centerlineStatsFile)) return false;
    }
  }
  if (_condStatsOn) {
    if (_wellFiles.empty())
      return error(
          "You must import some wells using WELL_FILE keyword for exporting conditioning "
          "statistics");
    if (!writable("STATS_COND_FILE ", _condStatsFile)) return false;
  }
  if (_slicesOn) {
    if (_sliceFiles.empty()) {
      for (double level : _sliceLevels) {
        std::ostringstream name;
        name << base << ".slice_z=" << std::fixed << std::setprecision(0) << level << ".tgx";
        _sliceFiles.push_back(name.str());
      }
    } else if (_sliceFiles.size() != _sliceLevels.size()) {
      return error("Please, provide the same number of slices file name than required slices");
    }
    for (const std::string& file : _sliceFiles)
      if (!writable("SLICE_FILE ", file)) return false;
  }
  if (_histoOn) {
    // Refused here, as the text says: a zero step fails only once the block is built.
    if (!(_histoDz > 0.0) && !(_histoNz > 0.0))
      return error("Wrong HISTO_DZ or HISTO_NZ value (must be > 0.)");
    if (_histoFile.empty()) _histoFile = base + "_histo.csv";
    if (!writable("HISTO_FILE ", _histoFile)) return false;
    if (!_wellFiles.empty()) {
      _inWellsHistoFile = base + "_inw_histo.csv";
      if (!writable("Input wells histogram file ", _inWellsHistoFile)) return false;
    }
    if (_exportWellsOn) {
      _outWellsHistoFile = base + "_outw_histo.csv";
      if (!writable("Extracted wells histogram file ", _outWellsHistoFile)) return false;
    }
  }
  if (_exportWellsOn)
    for (const std::string& file : _exportWellFiles)
      if (!writable("Extracted well file ", file)) return false;
  return checkDistinctExports();
}

bool BatchRunner::checkDistinctExports() {
  // Two exports into one file: the later would overwrite the earlier at the end of the run.
  std::vector<std::string> files;
  if (_tgxOn && _tgxInterval <= 0) files.push_back(_tgxFile);
  if (_topoOn) files.push_back(_topoFile);
  if (_statsOn) files.push_back(_statsFile);
  if (_statsOn && _centerlineStats) files.push_back(_centerlineStatsFile);
  if (_condStatsOn) files.push_back(_condStatsFile);
  if (_slicesOn) files.insert(files.end(), _sliceFiles.begin(), _sliceFiles.end());
  if (_histoOn) files.push_back(_histoFile);
  if (!_inWellsHistoFile.empty()) files.push_back(_inWellsHistoFile);
  if (!_outWellsHistoFile.empty()) files.push_back(_outWellsHistoFile);
  if (_exportWellsOn) files.insert(files.end(), _exportWellFiles.begin(), _exportWellFiles.end());
  std::set<std::string> seen;
  for (const std::string& file : files)
    if (!seen.insert(std::filesystem::path(file).lexically_normal().string()).second)
      return error("Duplicate export file name " + file);
  return true;
}
