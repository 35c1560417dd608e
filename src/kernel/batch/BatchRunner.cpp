#include "kernel/batch/BatchRunner.h"

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/batch/BatchFiles.h"
#include "kernel/batch/BatchKeywords.h"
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

// The rows' two ways of keeping a value, with the switch a row may set beside it.
template <class T, class V>
std::string assigned(T& target, const V& value, bool* on = nullptr) {
  target = value;
  if (on != nullptr) *on = true;
  return std::string();
}

template <class T, class V>
std::string appended(std::vector<T>& list, const V& value) {
  list.push_back(value);
  return std::string();
}

std::string resolveWellPath(const ondal::BatchKeywordValue& v, const char* errorText,
                            std::vector<std::string>& files) {
  std::string resolved = ondal::resolveBatchPath(v.batchDirectory, v.text);
  // A path with a folder may also have been written from the current folder.
  if (!ondal::isReadable(resolved) && hasSeparator(v.text) && ondal::isReadable(v.text))
    resolved = v.text;
  if (!ondal::isReadable(resolved)) return errorText + v.text;
  files.push_back(resolved);
  return std::string();
}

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
  _inputWellsInference.clear();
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
  ondal::BatchLineReader reader(batch, path);

  std::string raw;
  std::string line;
  while (reader.readLine(raw)) {
    std::string_view view(raw);
    if (reader.lineNumber() == 1) ondal::dropByteOrderMark(view);
    line = ondal::trim(view);
    if (!line.empty() && line[0] != '#') break;
    line.clear();
  }
  // A file of blanks and comments would otherwise end at once as if it had run.
  if (line.empty())
    return error(std::string("Missing ") + QX_GLOBAL_SECTION + " section: the batch file " +
                 path + " holds nothing to run");
  traceMessage(tracer(), QX_LEVEL_DEBUG, "Reading line: " << line);
  if (line != QX_GLOBAL_SECTION) return error("Missing [GLOBAL] section");

  if (!readGlobalSection(reader, line)) return false;
  if (line != QX_SEQUENCE_SECTION) return error("Missing [NEW_SEQ] section");

  const std::string batchDirectory = ondal::getDirectory(path);
  while (line == QX_SEQUENCE_SECTION) {
    BatchSequence sequence(_simulator);
    if (!sequence.readSequence(reader, line, static_cast<int>(_sequences.size()), _forceSimu,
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
  if (line == QX_GLOBAL_SECTION)
    return error(std::string(QX_GLOBAL_SECTION) + " section given twice" + reader.where());
  // A mistyped header would otherwise drop every later sequence unnoticed.
  if (!line.empty()) return error("Unknown section: " + line + reader.where());
  return true;
}

const std::vector<ondal::BatchKeyword<BatchRunner>>& BatchRunner::keywords() {
  using ondal::BatchValue;
  using Value = ondal::BatchKeywordValue;
  using R = BatchRunner;
  // In the order the Part of the manual gives them; the paths are the runner's to check.
  static const std::vector<ondal::BatchKeyword<BatchRunner>> table = {
      {"WELL_FILE", BatchValue::Text, true,
       [](R& r, const Value& v) {
         return resolveWellPath(v, "Cannot read well file ", r._wellFiles);
       }},
      {"WELL_TRAJ", BatchValue::Text, true,
       [](R& r, const Value& v) {
         return resolveWellPath(v, "Cannot read well trajectory file ", r._wellTrajectoryFiles);
       }},
      {"WELL_NAME", BatchValue::Text, true,
       [](R& r, const Value& v) { return appended(r._wellNames, v.text); }},
      {"BASEMENT_TOPO", BatchValue::Path, false,
       [](R& r, const Value& v) { return assigned(r._basementTopoFile, v.path); }},
      {"USER_CLASS_ATT", BatchValue::Text, true,
       [](R& r, const Value& v) { return appended(r._userClassAttributes, v.text); }},
      {"FLATTENING_FILE", BatchValue::Path, false,
       [](R& r, const Value& v) { return assigned(r._flatteningFile, v.path); }},
      {"TGX_FILE", BatchValue::Path, false,
       [](R& r, const Value& v) { return assigned(r._tgxFile, v.path, &r._tgxOn); }},
      {"TGX_ORDER", BatchValue::Text, false,
       [](R& r, const Value& v) { return assigned(r._tgxOrder, v.text, &r._tgxOn); }},
      {"STATS_FILE", BatchValue::Path, false,
       [](R& r, const Value& v) { return assigned(r._statsFile, v.path, &r._statsOn); }},
      {"STATS_CL_FILE", BatchValue::Path, false,
       [](R& r, const Value& v) {
         r._centerlineStats = true;
         return assigned(r._centerlineStatsFile, v.path, &r._statsOn);
       }},
      {"STATS_COND_FILE", BatchValue::Path, false,
       [](R& r, const Value& v) { return assigned(r._condStatsFile, v.path, &r._condStatsOn); }},
      {"SLICE_FILE", BatchValue::Path, true,
       [](R& r, const Value& v) {
         r._slicesOn = true;
         return appended(r._sliceFiles, v.path);
       }},
      {"TOPO_FILE", BatchValue::Path, false,
       [](R& r, const Value& v) { return assigned(r._topoFile, v.path, &r._topoOn); }},
      {"HISTO_FILE", BatchValue::Path, false,
       [](R& r, const Value& v) { return assigned(r._histoFile, v.path, &r._histoOn); }},
      {"EXP_WELL", BatchValue::Fields, true, &BatchRunner::readExportWell},
      {"VERBOSE", BatchValue::Number, false,
       [](R& r, const Value& v) { return assigned(r._traceLevel, v.on ? 4 : 3); }},
      {"TRACE_LEVEL", BatchValue::Integer, false,
       [](R& r, const Value& v) { return assigned(r._traceLevel, v.integer); }},
      {"USE_TURBIDITE", BatchValue::Integer, false,
       [](R& r, const Value& v) { return assigned(r._turbiditeOption, v.integer); }},
      {"FORCE_SIMU", BatchValue::Switch, false,
       [](R& r, const Value& v) { return assigned(r._forceSimu, v.on); }},
      {"USER_CLASS_TYPE", BatchValue::Integer, false,
       [](R& r, const Value& v) { return assigned(r._userClassType, v.integer); }},
      {"USER_CLASS_FAC_ID", BatchValue::Integer, true,
       [](R& r, const Value& v) {
         // A facies is one byte: 257 is no facies, not facies 1.
         if (v.integer < 0 || v.integer > QX_USER_CLASS_FACIES_MAX)
           return "USER_CLASS_FAC_ID value " + std::to_string(v.integer) + " out of range [0;255]";
         r._userClassFaciesIds.push_back(static_cast<std::uint8_t>(v.integer));
         return std::string();
       }},
      {"USER_CLASS_MIN_ITV", BatchValue::Number, true,
       [](R& r, const Value& v) { return appended(r._userClassMinIntervals, v.number); }},
      {"USER_CLASS_MAX_ITV", BatchValue::Number, true,
       [](R& r, const Value& v) { return appended(r._userClassMaxIntervals, v.number); }},
      {"BASEMENT_FACIES", BatchValue::Integer, false,
       [](R& r, const Value& v) {
         traceMessage(r.tracer(), QX_LEVEL_WARNING,
                      "BASEMENT_TOPO now deprecated. Please use NEW_TOPO & NEW_TOPO_FACIES and "
                      "the value 1 for NEW_TOPO_MODE in the first sequence");
         return assigned(r._basementFacies, v.integer);
       }},
      {"TGX_IT", BatchValue::Integer, false,
       [](R& r, const Value& v) { return assigned(r._tgxInterval, v.integer, &r._tgxOn); }},
      {"TGX_ZBOT", BatchValue::Number, false,
       [](R& r, const Value& v) { return assigned(r._tgxZbot, v.number, &r._tgxOn); }},
      {"TGX_ZTOP", BatchValue::Number, false,
       [](R& r, const Value& v) { return assigned(r._tgxZtop, v.number, &r._tgxOn); }},
      {"TGX_DZ", BatchValue::Number, false,
       [](R& r, const Value& v) { return assigned(r._tgxDz, v.number, &r._tgxOn); }},
      {"TGX_FACIES", BatchValue::Switch, false,
       [](R& r, const Value& v) { return assigned(r._tgxFacies, v.on, &r._tgxOn); }},
      {"TGX_GRAIN", BatchValue::Switch, false,
       [](R& r, const Value& v) { return assigned(r._tgxGrain, v.on, &r._tgxOn); }},
      {"TGX_AGE", BatchValue::Switch, false,
       [](R& r, const Value& v) { return assigned(r._tgxAge, v.on, &r._tgxOn); }},
      {"STATS_IT", BatchValue::Integer, false,
       [](R& r, const Value& v) {
         r._statsOn = r._statsOn || v.integer > 0;
         return assigned(r._statsInterval, v.integer);
       }},
      // A switch at 0 leaves the statistics as they were.
      {"STATS_AV", BatchValue::Switch, false,
       [](R& r, const Value& v) {
         r._statsOn = r._statsOn || v.on;
         return assigned(r._statsAtAvulsion, v.on);
       }},
      {"STATS_PROPS", BatchValue::Switch, false,
       [](R& r, const Value& v) {
         r._statsOn = r._statsOn || v.on;
         return assigned(r._statsAllProportions, v.on);
       }},
      {"STATS_CL", BatchValue::Switch, false,
       [](R& r, const Value& v) {
         r._statsOn = r._statsOn || v.on;
         return assigned(r._centerlineStats, v.on);
       }},
      {"SLICE_Z", BatchValue::Number, true,
       [](R& r, const Value& v) {
         r._slicesOn = true;
         return appended(r._sliceLevels, v.number);
       }},
      {"HISTO_DZ", BatchValue::Number, false,
       [](R& r, const Value& v) { return assigned(r._histoDz, v.number, &r._histoOn); }},
      {"HISTO_NZ", BatchValue::Number, false,
       [](R& r, const Value& v) { return assigned(r._histoNz, v.number, &r._histoOn); }},
  };
  return table;
}

bool BatchRunner::readGlobalSection(ondal::BatchLineReader& reader, std::string& line) {
  traceMessage(tracer(), QX_LEVEL_DEBUG, "Loading global parameters");
  const std::string& path = reader.path();
  if (ondal::getDirectory(path) == path) return error("Not a valid batch file path: " + path);
  if (!reader.good()) return error("Error reading batch file (not good)");
  const std::string batchDirectory = ondal::getDirectory(path);
  const std::string batchName = ondal::getFileName(path, false);

  std::string text;
  std::string keyword;
  std::string value;
  // The line of each keyword given, so that a second one is refused with both lines.
  std::map<std::string, int> given;
  while (reader.next(tracer(), false, text, keyword, value) == ondal::BatchLine::Keyword) {
    const ondal::BatchKeyword<BatchRunner>* row = ondal::findBatchKeyword(keywords(), keyword);
    if (row == nullptr)
      return error("Unknown keyword for global section ignored: " + keyword + reader.where());
    const auto [first, once] = given.emplace(keyword, reader.lineNumber());
    if (!once && !row->repeatable)
      return error(keyword + " given twice in the global section, first at line " +
                   std::to_string(first->second) + reader.where());
    ondal::BatchKeywordValue read;
    read.line = text;
    read.batchDirectory = batchDirectory;
    if (!ondal::readBatchValue(row->value, value, read))
      return error("Bad formatted value: " + value + " for " + keyword + reader.where());
    const std::string refused = row->apply(*this, read);
    if (!refused.empty()) return error(refused + reader.where());
  }
  line = text;
  // The settings of two global sections would mix without a word.
  if (line == QX_GLOBAL_SECTION)
    return error(std::string(QX_GLOBAL_SECTION) + " section given twice" + reader.where());
  return checkGlobalSection(batchDirectory, batchName);
}

std::string BatchRunner::readExportWell(BatchRunner& r, const ondal::BatchKeywordValue& v) {
  // Exactly ix; iy; bottom; top: a missing field is not guessed from its neighbour.
  const std::vector<std::string> fields = ondal::splitFields(v.text, ';');
  bool empty = fields.size() != 4;
  for (const std::string& f : fields) empty = empty || ondal::trim(f).empty();
  if (empty) return "Bad formated line for EXP_WELL ignored: " + v.line;
  int ix = QX_EXP_WELL_UNREAD_INDEX;
  int iy = QX_EXP_WELL_UNREAD_INDEX;
  double bottom = QX_EXP_WELL_UNREAD_LEVEL;
  double top = QX_EXP_WELL_UNREAD_LEVEL;
  double x = 0.0;
  double y = 0.0;
  const bool read = ondal::parseDecimalReal(ondal::trim(fields[0]), x) &&
                    ondal::toIntChecked(x, ix) &&
                    ondal::parseDecimalReal(ondal::trim(fields[1]), y) &&
                    ondal::toIntChecked(y, iy) &&
                    ondal::parseDecimalReal(ondal::trim(fields[2]), bottom) &&
                    ondal::parseDecimalReal(ondal::trim(fields[3]), top);
  if (!read || ix == QX_EXP_WELL_UNREAD_INDEX || iy == QX_EXP_WELL_UNREAD_INDEX ||
      bottom == QX_EXP_WELL_UNREAD_LEVEL || top == QX_EXP_WELL_UNREAD_LEVEL)
    return "Bad formated values for EXP_WELL ignored: " + v.line;
  r._exportWellsOn = true;
  r._exportWellCells.emplace_back(ix, iy);
  r._exportWellIntervals.emplace_back(bottom, top);
  r._exportWellFiles.push_back(v.batchDirectory + "w_" + std::to_string(ix) + "_" +
                               std::to_string(iy) + QX_WELL_EXTENSION);
  return std::string();
}

bool BatchRunner::checkGlobalSection(const std::string& batchDirectory,
                                     const std::string& batchName) {
  const std::string base = batchDirectory + batchName;
  const auto writable = [&](const std::string& what, const std::string& file) {
    return ondal::isReplaceable(file) || error(what + file + " is not writable");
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
      // The periodic files do not exist yet: their folder is tested with a name of theirs.
      if (!writable("TGX_IT folder of ", base + "_000000.tgx")) return false;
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
