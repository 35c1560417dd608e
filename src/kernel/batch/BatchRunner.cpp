/*
 * Reads a batch text into the runner's settings and its list of sequences, and refuses one that
 * cannot run before anything is simulated. loadBatchFile leads: readGlobalSection applies the
 * keyword lines through the table of keywords(), checkGlobalSection tests the settings together
 * and fills in default file names, then the sequences are read and the whole batch is checked. The
 * steps share the members, so their order counts: exportFiles() needs the default names, and
 * errorAt() cites lines recorded while reading. A refusal goes out through error() and keeps what
 * was read so far; reset() restores the defaults.
 */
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
#include "kernel/cores/UserClass.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/grids/GridAxisOrder.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {

constexpr const char* QX_GLOBAL_SECTION = "[GLOBAL]";
constexpr const char* QX_SEQUENCE_SECTION = "[NEW_SEQ]";
constexpr const char* QX_WELL_EXTENSION = ".onw";
// The values an EXP_WELL field keeps when its reading fails, so they count as unread.
constexpr int QX_EXP_WELL_UNREAD_INDEX = -2147483647;
constexpr double QX_EXP_WELL_UNREAD_LEVEL = -1e30;
constexpr int QX_BASEMENT_FACIES_MAX = 13;
constexpr int QX_USER_CLASS_FACIES_MAX = 255;
// The tracer's levels, from silent to the listing.
constexpr int QX_TRACE_LEVEL_MIN = 0;
constexpr int QX_TRACE_LEVEL_MAX = 6;
// The tracer refuses a longer statistics interval.
constexpr int QX_STATS_INTERVAL_MAX = 1000;

// Both kinds of slash count, so a path written with either one is taken as having a folder.
bool hasSeparator(const std::string& path) {
  return path.find_first_of("/\\") != std::string::npos;
}

// The rows' two ways of keeping a value, with the switch a row may set beside it.
template <class T, class V>
std::string assigned(T& target, const V& value, bool* on = nullptr) {
  // The empty string returned means the value was accepted. Any other text from a row is a
  // refusal, which readGlobalSection reports with the line.
  target = value;
  if (on != nullptr) *on = true;
  return std::string();
}

// The order of the batch is kept, because the lists are paired by index afterwards: name i, file i
// and trajectory i belong to one well.
template <class T, class V>
std::string appended(std::vector<T>& list, const V& value) {
  list.push_back(value);
  return std::string();
}

// The path resolved from the batch's folder wins. The text as written is tried only if that one
// cannot be read and the text has a folder in it: "wells/a.onw" gets this second chance, a bare
// "a.onw" does not.
std::string resolveWellPath(const ondal::BatchKeywordValue& v, const char* errorText,
                            std::vector<std::string>& files) {
  std::string resolved = ondal::resolveBatchPath(v.batchDirectory, v.text);
  // A path with a folder may also have been written from the current folder.
  if (!ondal::isReadable(resolved) && hasSeparator(v.text) && ondal::isReadable(v.text))
    resolved = v.text;
  // Nothing is added on a refusal, so the list holds only paths that could be read at this moment.
  if (!ondal::isReadable(resolved)) return errorText + v.text;
  files.push_back(resolved);
  return std::string();
}

}  // namespace

// A null simulator is accepted: tracer() then gives null, and prepareGlobalInputs and runBatch
// answer QX_SIM_NOT_READY.
BatchRunner::BatchRunner(iSimulator* simulator) : _simulator(simulator) {
  reset();
}

BatchRunner::~BatchRunner() = default;

// Loading only adds to these members or overwrites those the batch names. Before a second batch is
// loaded into the same runner this must be called, or the sequences and lists of the first would
// stay in front of the new ones and its export switches would remain on.
void BatchRunner::reset() {
  // The same level as VERBOSE on; VERBOSE off gives 3.
  _traceLevel = 4;
  _turbiditeOption = 0;
  _forceSimu = false;
  _sequences.clear();
  _wells = BatchWells();
  _userClasses = BatchUserClasses();
  _basementTopoFile.clear();
  _basementFacies = 0;
  _flatteningFile.clear();
  _stats = BatchStatistics();
  _slices = BatchSlices();
  // This also drops the names derived for the two wells histograms. exportFiles() lists those
  // whenever they are not empty, without looking at the switch.
  _histogram = BatchHistogram();
  _block = BatchBlockExport();
  _extracted = BatchExtractedWells();
  _topoOn = false;
  _topoFile.clear();
  _inputWellsInference.clear();
  _globalLines.clear();
  _globalHeaderLine = 0;
  _batchPath.clear();
}

iTracer* BatchRunner::tracer() const {
  return _simulator != nullptr ? _simulator->getTracer() : nullptr;
}

// The constant false lets a check report and fail in one statement, as in "return error(...)".
bool BatchRunner::error(const std::string& text) const {
  traceMessage(tracer(), QX_LEVEL_ERROR, text);
  return false;
}

int BatchRunner::globalLine(const std::vector<const char*>& keywords) const {
  for (const char* keyword : keywords) {
    const auto found = _globalLines.find(keyword);
    if (found != _globalLines.end()) return found->second;
  }
  return _globalHeaderLine;
}

// Callers put the keyword most to blame first. An empty list cites the section's header, and a
// line of 0 leaves the position out of the message.
bool BatchRunner::errorAt(const std::string& text, const std::vector<const char*>& keywords) const {
  const int line = globalLine(keywords);
  return error(text + (line > 0 ? " (line " + std::to_string(line) + " of " + _batchPath + ")"
                                : std::string()));
}

// True means that the whole batch was read and passed its checks. On false the members keep
// whatever was read before the refusal, so the runner should not be run in that state.
bool BatchRunner::loadBatchFile(const std::string& path) {
  traceMessage(tracer(), QX_LEVEL_INFO, "Loading batch file: " << path);
  // A path equal to its own folder names no file.
  if (ondal::getDirectory(path) == path) return error("Not a valid batch file path: " + path);
  // Closed by its destructor on every way out.
  std::ifstream batch(path, std::ios_base::in | std::ios_base::binary);
  if (!batch.is_open() || !ondal::isReadable(path))
    return error("Error opening batch file: " + path);
  ondal::BatchLineReader reader(batch, path);

  std::string raw;
  std::string line;
  // Skips blank lines and comments up to the first line with content, which has to be the global
  // header.
  while (reader.readLine(raw)) {
    std::string_view view(raw);
    // Only the first line can carry the mark. Left in place, it would make a correct header
    // compare as different from [GLOBAL].
    if (reader.lineNumber() == 1) ondal::dropByteOrderMark(view);
    line = ondal::trim(view);
    if (!line.empty() && line[0] != '#') break;
    // Without this, a file that ends on a comment would leave that comment in the variable and be
    // reported as lacking its header instead of holding nothing to run.
    line.clear();
  }
  // Tested before the empty line: a refusal also ends the loop with nothing in the variable, and
  // its own reason would be hidden by the message about an empty batch.
  if (!reader.refusal().empty()) return error(reader.refusal() + reader.where());
  // A file of blanks and comments would otherwise end at once as if it had run.
  if (line.empty())
    return error(std::string("Missing ") + QX_GLOBAL_SECTION + " section: the batch file " + path +
                 " holds nothing to run");
  traceMessage(tracer(), QX_LEVEL_DEBUG, "Reading line: " << line);
  if (line != QX_GLOBAL_SECTION) return error("Missing [GLOBAL] section");

  // The variable goes in as the header just read and comes back as the text that ended the
  // section, empty at the end of the file. A batch with global settings alone therefore fails the
  // next test.
  if (!readGlobalSection(reader, line)) return false;
  if (line != QX_SEQUENCE_SECTION) return error("Missing [NEW_SEQ] section");

  const std::string batchDirectory = ondal::getDirectory(path);
  // Each turn depends on readSequence leaving in the variable the line that ended its section:
  // another header continues the loop, anything else is judged after it.
  while (line == QX_SEQUENCE_SECTION) {
    BatchSequence sequence(_simulator);
    // The index passed is the number of sequences already kept, so the first one gets 0.
    if (!sequence.readSequence(reader, line, static_cast<int>(_sequences.size()), _forceSimu,
                               batchDirectory))
      return false;
    // This can be judged here because the global section, which names the wells, has been read in
    // full before the first sequence.
    if (sequence.stopsWhenWellsHonored() && _wells.files.empty())
      return error("You must define some wells in order to use 'COND_WELL_STOP_HONORED' (line " +
                   std::to_string(sequence._keywordLines[ondal::key::COND_WELL_STOP_HONORED]) +
                   " of " + path + ")");
    // The interval is a global setting that the sequences carry out, so it is handed to each
    // before the copy below is stored. With TGX_IT at 0 they are left as read.
    if (_block.on && _block.interval > 0) {
      sequence._periodicExport = true;
      sequence._periodicExportInterval = _block.interval;
    }
    _sequences.push_back(sequence);
  }
  if (line == QX_GLOBAL_SECTION)
    return error(std::string(QX_GLOBAL_SECTION) + " section given twice" + reader.where());
  // A mistyped header would otherwise drop every later sequence unnoticed.
  if (!line.empty()) return error("Unknown section: " + line + reader.where());
  // Both checks look at the sequences and so must wait for the last one. The comparison of names
  // comes first; checkBeforeRun then opens the grids and estimates the memory, which takes longer.
  return checkExportsSpareTheInputs(path) && checkBeforeRun(path);
}

// A row gives the keyword, the way its text is read, whether it may be repeated, and the action
// that stores it. The action returns an empty string or the reason of a refusal. The table is
// built once and serves any runner, because the runner is passed to the action instead of being
// captured. A keyword that adds an output file needs an entry in exportFiles() as well.
const std::vector<ondal::BatchKeyword<BatchRunner>>& BatchRunner::keywords() {
  using ondal::BatchValue;
  using Value = ondal::BatchKeywordValue;
  using R = BatchRunner;
  // The paths of the wells are resolved and tested as they are read.
  static const std::vector<ondal::BatchKeyword<BatchRunner>> table = {
      {"WELL_FILE", BatchValue::Text, true,
       [](R& r, const Value& v) {
         return resolveWellPath(v, "Cannot read well file ", r._wells.files);
       }},
      {"WELL_TRAJ", BatchValue::Text, true,
       [](R& r, const Value& v) {
         return resolveWellPath(v, "Cannot read well trajectory file ", r._wells.trajectoryFiles);
       }},
      {"WELL_NAME", BatchValue::Text, true,
       [](R& r, const Value& v) { return appended(r._wells.names, v.text); }},
      {"BASEMENT_TOPO", BatchValue::Path, false,
       [](R& r, const Value& v) { return assigned(r._basementTopoFile, v.path); }},
      {"USER_CLASS_ATT", BatchValue::Text, true,
       [](R& r, const Value& v) { return appended(r._userClasses.attributes, v.text); }},
      {"FLATTENING_FILE", BatchValue::Path, false,
       [](R& r, const Value& v) { return assigned(r._flatteningFile, v.path); }},
      {"TGX_FILE", BatchValue::Path, false,
       [](R& r, const Value& v) { return assigned(r._block.file, v.path, &r._block.on); }},
      {"TGX_ORDER", BatchValue::Text, false,
       [](R& r, const Value& v) { return assigned(r._block.order, v.text, &r._block.on); }},
      {"STATS_FILE", BatchValue::Path, false,
       [](R& r, const Value& v) { return assigned(r._stats.file, v.path, &r._stats.on); }},
      {"STATS_CL_FILE", BatchValue::Path, false,
       [](R& r, const Value& v) {
         // Naming the file asks for the centerline statistics too. STATS_CL writes the same
         // switch, so of the two keywords the one given later in the batch decides it.
         r._stats.centerline = true;
         return assigned(r._stats.centerlineFile, v.path, &r._stats.on);
       }},
      {"STATS_COND_FILE", BatchValue::Path, false,
       [](R& r, const Value& v) {
         // This has a switch of its own: the conditioning file can be asked for alone, without the
         // STATS_IT or STATS_AV that the other statistics need.
         return assigned(r._stats.conditioningFile, v.path, &r._stats.conditioningOn);
       }},
      {"SLICE_FILE", BatchValue::Path, true,
       [](R& r, const Value& v) {
         r._slices.on = true;
         return appended(r._slices.files, v.path);
       }},
      {"TOPO_FILE", BatchValue::Path, false,
       [](R& r, const Value& v) { return assigned(r._topoFile, v.path, &r._topoOn); }},
      {"HISTO_FILE", BatchValue::Path, false,
       [](R& r, const Value& v) { return assigned(r._histogram.file, v.path, &r._histogram.on); }},
      {"EXP_WELL", BatchValue::Fields, true, &BatchRunner::readExportWell},
      {"VERBOSE", BatchValue::Switch, false,
       [](R& r, const Value& v) { return assigned(r._traceLevel, v.on ? 4 : 3); }},
      {"TRACE_LEVEL", BatchValue::Integer, false,
       [](R& r, const Value& v) {
         // Beyond the listing level a run writes its debugging files beside the batch.
         if (v.integer < QX_TRACE_LEVEL_MIN || v.integer > QX_TRACE_LEVEL_MAX)
           return "TRACE_LEVEL value " + v.text + " out of range [0;6]";
         // VERBOSE writes the same member, so when a batch gives both keywords the later line
         // wins.
         return assigned(r._traceLevel, v.integer);
       }},
      {"USE_TURBIDITE", BatchValue::Integer, false,
       [](R& r, const Value& v) { return assigned(r._turbiditeOption, v.integer); }},
      {"FORCE_SIMU", BatchValue::Switch, false,
       [](R& r, const Value& v) { return assigned(r._forceSimu, v.on); }},
      {"USER_CLASS_TYPE", BatchValue::Integer, false,
       [](R& r, const Value& v) { return assigned(r._userClasses.type, v.integer); }},
      {"USER_CLASS_FAC_ID", BatchValue::Integer, true,
       [](R& r, const Value& v) {
         // A facies is one byte: 257 is no facies, not facies 1.
         if (v.integer < 0 || v.integer > QX_USER_CLASS_FACIES_MAX)
           return "USER_CLASS_FAC_ID value " + std::to_string(v.integer) + " out of range [0;255]";
         r._userClasses.faciesIds.push_back(static_cast<std::uint8_t>(v.integer));
         return std::string();
       }},
      {"USER_CLASS_MIN_ITV", BatchValue::Number, true,
       [](R& r, const Value& v) { return appended(r._userClasses.minIntervals, v.number); }},
      {"USER_CLASS_MAX_ITV", BatchValue::Number, true,
       [](R& r, const Value& v) { return appended(r._userClasses.maxIntervals, v.number); }},
      {"BASEMENT_FACIES", BatchValue::Integer, false,
       [](R& r, const Value& v) {
         traceMessage(r.tracer(), QX_LEVEL_WARNING,
                      "BASEMENT_TOPO now deprecated. Please use NEW_TOPO & NEW_TOPO_FACIES and "
                      "the value 1 for NEW_TOPO_MODE in the first sequence");
         return assigned(r._basementFacies, v.integer);
       }},
      {"TGX_IT", BatchValue::Integer, false,
       [](R& r, const Value& v) {
         // 0 exports at the end only; a negative interval means nothing.
         if (v.integer < 0) return "TGX_IT value " + v.text + " must be >= 0";
         return assigned(r._block.interval, v.integer, &r._block.on);
       }},
      {"TGX_ZBOT", BatchValue::Number, false,
       [](R& r, const Value& v) { return assigned(r._block.zbot, v.number, &r._block.on); }},
      {"TGX_ZTOP", BatchValue::Number, false,
       [](R& r, const Value& v) { return assigned(r._block.ztop, v.number, &r._block.on); }},
      {"TGX_DZ", BatchValue::Number, false,
       [](R& r, const Value& v) {
         // The negated comparison also refuses a value that is not a number, which "<= 0.0" would
         // let through.
         if (!(v.number > 0.0)) return std::string("Wrong TGX_DZ value (must be > 0.)");
         return assigned(r._block.dz, v.number, &r._block.on);
       }},
      {"TGX_FACIES", BatchValue::Switch, false,
       [](R& r, const Value& v) { return assigned(r._block.facies, v.on, &r._block.on); }},
      {"TGX_GRAIN", BatchValue::Switch, false,
       [](R& r, const Value& v) { return assigned(r._block.grain, v.on, &r._block.on); }},
      {"TGX_AGE", BatchValue::Switch, false,
       [](R& r, const Value& v) { return assigned(r._block.age, v.on, &r._block.on); }},
      {"STATS_IT", BatchValue::Count, false,
       [](R& r, const Value& v) {
         // The tracer would write every 50 iterations instead.
         if (v.integer > QX_STATS_INTERVAL_MAX) return "Stats interval " + v.text + " > 1000";
         r._stats.on = true;
         return assigned(r._stats.interval, v.integer);
       }},
      // A switch at 0 leaves the statistics as they were.
      {"STATS_AV", BatchValue::Switch, false,
       [](R& r, const Value& v) {
         r._stats.on = r._stats.on || v.on;
         return assigned(r._stats.atAvulsion, v.on);
       }},
      {"STATS_PROPS", BatchValue::Switch, false,
       [](R& r, const Value& v) {
         r._stats.on = r._stats.on || v.on;
         return assigned(r._stats.allProportions, v.on);
       }},
      {"STATS_CL", BatchValue::Switch, false,
       [](R& r, const Value& v) {
         r._stats.on = r._stats.on || v.on;
         return assigned(r._stats.centerline, v.on);
       }},
      {"SLICE_Z", BatchValue::Number, true,
       [](R& r, const Value& v) {
         r._slices.on = true;
         // When SLICE_FILE is used as well, level i goes with file i, in the order of the batch.
         return appended(r._slices.levels, v.number);
       }},
      {"HISTO_DZ", BatchValue::Number, false,
       [](R& r, const Value& v) {
         if (!(v.number > 0.0)) return std::string("Wrong HISTO_DZ value (must be > 0.)");
         return assigned(r._histogram.dz, v.number, &r._histogram.on);
       }},
      {"HISTO_NZ", BatchValue::Count, false,
       [](R& r, const Value& v) { return assigned(r._histogram.nz, v.number, &r._histogram.on); }},
  };
  return table;
}

// Takes the header in the second argument and hands back there the text that ended the section,
// which is [NEW_SEQ] or empty when this succeeds. Settings are stored line by line, so a refusal
// halfway leaves the earlier ones in place.
bool BatchRunner::readGlobalSection(ondal::BatchLineReader& reader, std::string& line) {
  traceMessage(tracer(), QX_LEVEL_DEBUG, "Loading global parameters");
  const std::string& path = reader.path();
  if (ondal::getDirectory(path) == path) return error("Not a valid batch file path: " + path);
  if (!reader.good()) return error("Error reading batch file (not good)");
  const std::string batchDirectory = ondal::getDirectory(path);
  const std::string batchName = ondal::getFileName(path, false);
  // Set before the first keyword is applied, since errorAt() and globalLine() build their
  // positions from these two members.
  _batchPath = path;
  _globalHeaderLine = reader.lineNumber();

  std::string text;
  std::string keyword;
  std::string value;
  // The line of each keyword given, so that a second one is refused with both lines.
  std::map<std::string, int> given;
  ondal::BatchLine kind = ondal::BatchLine::End;
  // The reader fills the three strings: the keyword and value of a setting, or the text that ended
  // the loop. After a refusal that text is the reason.
  while ((kind = reader.next(tracer(), false, text, keyword, value)) == ondal::BatchLine::Keyword) {
    const ondal::BatchKeyword<BatchRunner>* row = ondal::findBatchKeyword(keywords(), keyword);
    if (row == nullptr)
      return error("Unknown keyword for global section: " + keyword + reader.where());
    const auto [first, once] = given.emplace(keyword, reader.lineNumber());
    if (!once && !row->repeatable)
      return error(keyword + " given twice in the global section, first at line " +
                   std::to_string(first->second) + reader.where());
    // Made anew for each line, so that no field of the previous value can be taken for one of this
    // line.
    ondal::BatchKeywordValue read;
    read.line = text;
    read.batchDirectory = batchDirectory;
    // A value passes three gates: its form here, the rule of its kind next, and the rule of its
    // own row in apply(). Only the last one changes the runner.
    if (!ondal::readBatchValue(row->value, value, read))
      return error("Bad formatted value: " + value + " for " + keyword + reader.where());
    const std::string refusedKind = ondal::refusedForKind(row->value, keyword, value, read.number);
    if (!refusedKind.empty()) return error(refusedKind + reader.where());
    const std::string refused = row->apply(*this, read);
    if (!refused.empty()) return error(refused + reader.where());
    _globalLines[keyword] = reader.lineNumber();
  }
  if (kind == ondal::BatchLine::Refused) return error(text + reader.where());
  line = text;
  // The settings of two global sections would mix without a word.
  if (line == QX_GLOBAL_SECTION)
    return error(std::string(QX_GLOBAL_SECTION) + " section given twice" + reader.where());
  // A mistyped first sequence header ([NEW_SQE]) is named at its line, before the checks of
  // the global settings could blame something else.
  if (!line.empty() && line != QX_SEQUENCE_SECTION)
    return line.front() == '[' ? error("Unknown section: " + line + reader.where())
                               : error("Missing [NEW_SEQ] section");
  return checkGlobalSection(batchDirectory, batchName);
}

// Reads one well to extract: "10; 20; -5; 12.5" in a batch of folder runs/ gives the cell (10,
// 20), the interval from -5 to 12.5 and the file runs/w_10_20.onw. The runner is changed only
// after all four fields have been accepted.
std::string BatchRunner::readExportWell(BatchRunner& r, const ondal::BatchKeywordValue& v) {
  // Exactly ix; iy; bottom; top: a missing field is not guessed from its neighbour.
  const std::vector<std::string> fields = ondal::splitFields(v.text, ';');
  bool empty = fields.size() != 4;
  for (const std::string& f : fields) empty = empty || ondal::trim(f).empty();
  if (empty) return "Bad formated line for EXP_WELL (ix; iy; bottom; top): " + v.line;
  int ix = QX_EXP_WELL_UNREAD_INDEX;
  int iy = QX_EXP_WELL_UNREAD_INDEX;
  double bottom = QX_EXP_WELL_UNREAD_LEVEL;
  double top = QX_EXP_WELL_UNREAD_LEVEL;
  double x = 0.0;
  double y = 0.0;
  // The indices are read as reals and then converted, so one that toIntChecked refuses rejects the
  // line. The chain stops at the first failure.
  const bool read =
      ondal::parseDecimalReal(ondal::trim(fields[0]), x) && ondal::toIntChecked(x, ix) &&
      ondal::parseDecimalReal(ondal::trim(fields[1]), y) && ondal::toIntChecked(y, iy) &&
      ondal::parseDecimalReal(ondal::trim(fields[2]), bottom) &&
      ondal::parseDecimalReal(ondal::trim(fields[3]), top);
  if (!read || ix == QX_EXP_WELL_UNREAD_INDEX || iy == QX_EXP_WELL_UNREAD_INDEX ||
      bottom == QX_EXP_WELL_UNREAD_LEVEL || top == QX_EXP_WELL_UNREAD_LEVEL)
    return "Bad formated values for EXP_WELL: " + v.line;
  r._extracted.on = true;
  // The three lists grow together, so the same index gives the cell, the interval and the file of
  // one well.
  r._extracted.cells.emplace_back(ix, iy);
  r._extracted.intervals.emplace_back(bottom, top);
  // The name depends on the cell alone. Two EXP_WELL lines for one cell, even with different
  // intervals, give the same file and are refused by checkDistinctExports.
  r._extracted.files.push_back(v.batchDirectory + "w_" + std::to_string(ix) + "_" +
                               std::to_string(iy) + QX_WELL_EXTENSION);
  return std::string();
}

// Completes the settings while testing them: default names of wells and exports are written into
// the members on the way. It tests what no single keyword line can show, such as lists of unequal
// length or a missing companion keyword.
bool BatchRunner::checkGlobalSection(const std::string& batchDirectory,
                                     const std::string& batchName) {
  // With the folder runs/ and the batch name a, this is runs/a, and the default names become
  // runs/a.tgx, runs/a.csv and so on.
  const std::string base = batchDirectory + batchName;
  // The switches tell what was asked, not what a value says: TGX_FACIES at 0 still turns the block
  // export on, to be judged by its own check, while STATS_AV at 0 alone leaves nothing to export.
  if (!_block.on && !_stats.on && !_topoOn && !_slices.on && !_extracted.on && !_histogram.on &&
      !_stats.conditioningOn)
    return errorAt(
        "Nothing to export (please use STATS_IT, STATS_AV, SLICE_Z, HISTO_DZ, HISTO_NZ, TGX_DZ, "
        "EXP_WELL or STATS_COND_FILE)",
        {});
  // The value 2 still passes and acts as 1, because runBatch and checkBeforeRun only tell 0 from
  // the others.
  if (_turbiditeOption < 0 || _turbiditeOption > 2)
    return errorAt("Wrong turbidite option (use 0 or 1 as 2 is now deprecated)", {"USE_TURBIDITE"});
  if (!checkWellInputs() || !checkUserClasses() || !checkSurfaceInputs()) return false;
  // The exports, each named by its keyword or after the batch; each file must be replaceable.
  if (!checkBlockExport(base)) return false;
  if (_topoOn && !writable("TOPO_FILE ", _topoFile, {"TOPO_FILE"})) return false;
  if (!checkStatisticsExports(base) || !checkSliceExports(base) || !checkHistogramExports(base))
    return false;
  if (_extracted.on)
    for (const std::string& file : _extracted.files)
      if (!writable("Extracted well file ", file, {"EXP_WELL"})) return false;
  // Has to come last: two exports can collide through default names, which are complete only now.
  return checkDistinctExports();
}

// The error is reported only when the first test fails, and its false becomes the result. The
// description is joined directly to the file name, so it must end with a space.
bool BatchRunner::writable(const std::string& what, const std::string& file,
                           std::initializer_list<const char*> keywords) const {
  return ondal::isReplaceable(file) || errorAt(what + file + " is not writable", keywords);
}

// Ensures that names, files and any trajectories can be paired by index, as prepareGlobalInputs
// does when it loads the wells.
bool BatchRunner::checkWellInputs() {
  // Names are taken from the files only when none is given. Otherwise the counts must agree, which
  // also refuses a WELL_NAME without a WELL_FILE: one name against no file.
  if (_wells.names.empty()) {
    for (const std::string& file : _wells.files)
      _wells.names.push_back(ondal::getFileName(file, false));
  } else if (_wells.names.size() != _wells.files.size()) {
    return errorAt("Please, provide the same number of well names than well files", {"WELL_NAME"});
  }
  // A well's name names its file in a saved simulation.
  std::set<std::string> names;
  // Names derived from files go through the same tests. Two files of one name in different folders
  // collide here, and WELL_NAME is the way to tell them apart.
  for (const std::string& name : _wells.names) {
    if (!ondal::isSafeFileName(name))
      return errorAt("Well name " + name + " is not a valid file name", {"WELL_NAME", "WELL_FILE"});
    // The second would be refused by the simulator only once the run starts.
    if (!names.insert(name).second)
      return errorAt("Well " + name + " already added", {"WELL_NAME", "WELL_FILE"});
  }
  // Trajectories are given for all the wells or for none, since nothing in the batch says which
  // well a lone one belongs to.
  if (!_wells.trajectoryFiles.empty() && _wells.trajectoryFiles.size() != _wells.files.size())
    return errorAt("Please, provide the same number of well trajectories than well files",
                   {"WELL_TRAJ"});
  for (const std::string& file : _wells.files)
    if (!ondal::isReadable(file))
      return errorAt("Well file " + file + " is not readable", {"WELL_FILE"});
  for (const std::string& file : _wells.trajectoryFiles)
    if (!ondal::isReadable(file))
      return errorAt("Well trajectory file " + file + " is not readable", {"WELL_TRAJ"});
  return true;
}

// For the discrete and continuous types the equal sizes are what prepareGlobalInputs relies on: it
// walks the facies and takes the other lists with at(i). Three facies with two attributes would
// throw there at index 2.
bool BatchRunner::checkUserClasses() {
  if (_userClasses.type == QX_CLASSES_STANDARD) {
    // Class lines without a type are refused because prepareGlobalInputs loads no class for the
    // standard type, and the lines would have no effect.
    if (!_userClasses.faciesIds.empty() || !_userClasses.attributes.empty() ||
        !_userClasses.minIntervals.empty() || !_userClasses.maxIntervals.empty())
      return errorAt(
          "Please, indicate the appropriate user class type (discrete (2) or continue (3))",
          {"USER_CLASS_FAC_ID", "USER_CLASS_ATT", "USER_CLASS_MIN_ITV", "USER_CLASS_MAX_ITV"});
  } else if (_userClasses.type == QX_CLASSES_DISCRETE) {
    if (_userClasses.faciesIds.empty() ||
        _userClasses.faciesIds.size() != _userClasses.attributes.size())
      return errorAt("Using user class type 2 (discrete), facies id and attribute sizes mismatch",
                     {"USER_CLASS_TYPE"});
  } else if (_userClasses.type == QX_CLASSES_CONTINUOUS) {
    if (_userClasses.faciesIds.empty() ||
        _userClasses.faciesIds.size() != _userClasses.minIntervals.size() ||
        _userClasses.faciesIds.size() != _userClasses.maxIntervals.size())
      return errorAt("Using user class type 3 (continue), facies id and interval sizes mismatch",
                     {"USER_CLASS_TYPE"});
  }
  return true;
}

bool BatchRunner::checkSurfaceInputs() {
  if (!_basementTopoFile.empty()) {
    // Only access is tested here. The format is tested by prepareGlobalInputs, just before the
    // surface is loaded.
    if (!ondal::isReadable(_basementTopoFile))
      return errorAt("Basement topography file " + _basementTopoFile + " is not readable",
                     {"BASEMENT_TOPO"});
    // The facies matters only along with a basement topography, so its range is not tested without
    // one.
    if (_basementFacies < 0 || _basementFacies > QX_BASEMENT_FACIES_MAX)
      return errorAt("Basement facies " + std::to_string(_basementFacies) + " out of range",
                     {"BASEMENT_FACIES"});
  }
  if (!_flatteningFile.empty() && !ondal::isReadable(_flatteningFile))
    return errorAt("Flattening surface file " + _flatteningFile + " is not readable",
                   {"FLATTENING_FILE"});
  return true;
}

bool BatchRunner::checkBlockExport(const std::string& base) {
  // TGX_DZ may be absent from the batch, so the messages on the step and on the missing content
  // list the nine keywords that turn this export on. One of them then gives a line to cite.
  if (_block.on) {
    // A zero step would only fail the export after the whole simulation.
    if (!(_block.dz > 0.0))
      return errorAt("Wrong TGX_DZ value (must be > 0.)",
                     {"TGX_DZ", "TGX_FACIES", "TGX_GRAIN", "TGX_AGE", "TGX_FILE", "TGX_IT",
                      "TGX_ZBOT", "TGX_ZTOP", "TGX_ORDER"});
    // Both given (-1 takes the block's own): upside down, the export would fail only after
    // the whole simulation.
    if (_block.zbot != -1.0 && _block.ztop != -1.0 && !(_block.ztop > _block.zbot))
      return errorAt("Maximum elevation must be greater than minimum elevation (TGX_ZBOT = " +
                         ondal::formatDefault(_block.zbot) +
                         ", TGX_ZTOP = " + ondal::formatDefault(_block.ztop) + ")",
                     {"TGX_ZTOP", "TGX_ZBOT"});
    if (!_block.facies && !_block.grain && !_block.age)
      return errorAt("TGX_FACIES or TGX_GRAIN or TGX_AGE keyword is missing",
                     {"TGX_DZ", "TGX_FACIES", "TGX_GRAIN", "TGX_AGE", "TGX_FILE", "TGX_IT",
                      "TGX_ZBOT", "TGX_ZTOP", "TGX_ORDER"});
    if (_block.interval > 0) {
      if (!_block.file.empty())
        traceMessage(tracer(), QX_LEVEL_WARNING, "TGX_FILE keyword is ignored while using TGX_IT.");
      // With an interval the member is a prefix and no longer a file: checkBeforeRun recognises
      // the blocks made by the run as this text followed by an underscore.
      _block.file = base;
      // The periodic files do not exist yet: their folder is tested with a name of theirs.
      if (!writable("TGX_IT folder of ", base + "_000000.tgx", {"TGX_IT"})) return false;
    } else {
      if (_block.file.empty()) _block.file = base + ".tgx";
      // A default name has no TGX_FILE line, so the step's line is cited in its place.
      if (!writable("TGX_FILE ", _block.file, {"TGX_FILE", "TGX_DZ"})) return false;
    }
    std::string t1;
    std::string t2;
    std::string t3;
    if (!parseAxisOrder(_block.order, t1, t2, t3) || !isValidAxisOrder(t1, t2, t3))
      return errorAt("TGX_ORDER value " + _block.order + " is not valid", {"TGX_ORDER"});
  }
  return true;
}

bool BatchRunner::checkStatisticsExports(const std::string& base) {
  if (_stats.on) {
    // Statistics are written either at an interval or at avulsions. This test refuses both
    // together and the next one refuses neither: STATS_FILE or STATS_PROPS alone turns the
    // statistics on without saying when to write.
    if (_stats.interval > 0 && _stats.atAvulsion)
      return errorAt("Only one out of STATS_IT or STATS_AV keyword must be used", {"STATS_AV"});
    if (_stats.interval <= 0 && !_stats.atAvulsion)
      return errorAt("STATS_IT, STATS_AV or STATS_COND_FILE keyword is missing",
                     {"STATS_PROPS", "STATS_CL", "STATS_FILE", "STATS_CL_FILE"});
    // The name must be settled here, as configureStatistics and commitStatistics derive the
    // temporary file from it.
    if (_stats.file.empty()) _stats.file = base + ".csv";
    if (!writable("STATS_FILE ", _stats.file, {"STATS_FILE", "STATS_IT", "STATS_AV"})) return false;
    if (_stats.centerline) {
      if (_stats.centerlineFile.empty()) _stats.centerlineFile = base + "_centerline.csv";
      if (!writable("STATS_CL_FILE ", _stats.centerlineFile, {"STATS_CL_FILE", "STATS_CL"}))
        return false;
    }
  }
  if (_stats.conditioningOn) {
    // Conditioning is measured against input wells, so the file makes no sense without one.
    if (_wells.files.empty())
      return errorAt(
          "You must import some wells using WELL_FILE keyword for exporting conditioning "
          "statistics",
          {"STATS_COND_FILE"});
    if (!writable("STATS_COND_FILE ", _stats.conditioningFile, {"STATS_COND_FILE"})) return false;
  }
  return true;
}

bool BatchRunner::checkSliceExports(const std::string& base) {
  if (_slices.on) {
    // With SLICE_FILE given, the count of files must equal that of levels. A file without any
    // SLICE_Z is refused by this too: one against zero.
    if (_slices.files.empty()) {
      for (double level : _slices.levels) {
        std::ostringstream name;
        // The level is rounded to a whole number in the name: 12.4 gives "slice_z=12.tgx". Levels
        // of 12.3 and 12.4 would share that name and be refused as duplicates, so levels this
        // close need SLICE_FILE.
        name << base << ".slice_z=" << std::fixed << std::setprecision(0) << level << ".tgx";
        _slices.files.push_back(name.str());
      }
    } else if (_slices.files.size() != _slices.levels.size()) {
      return errorAt("Please, provide the same number of slices file name than required slices",
                     {"SLICE_FILE"});
    }
    for (const std::string& file : _slices.files)
      if (!writable("SLICE_FILE ", file, {"SLICE_FILE", "SLICE_Z"})) return false;
  }
  return true;
}

// Either the step or the number of levels is enough. HISTO_FILE turns the histogram on but gives
// neither.
bool BatchRunner::checkHistogramExports(const std::string& base) {
  if (_histogram.on) {
    // Refused here, as the text says: a zero step fails only once the block is built.
    if (!(_histogram.dz > 0.0) && !(_histogram.nz > 0.0))
      return errorAt("Wrong HISTO_DZ or HISTO_NZ value (must be > 0.)", {"HISTO_FILE"});
    if (_histogram.file.empty()) _histogram.file = base + "_histo.csv";
    if (!writable("HISTO_FILE ", _histogram.file, {"HISTO_FILE", "HISTO_DZ", "HISTO_NZ"}))
      return false;
    // The wells histograms have no keyword for their names, so they are always named after the
    // batch and cited at the keyword that brings the wells. An empty name means that the file is
    // not wanted, which exportFiles() relies on.
    if (!_wells.files.empty()) {
      _histogram.inWellsFile = base + "_inw_histo.csv";
      if (!writable("Input wells histogram file ", _histogram.inWellsFile, {"WELL_FILE"}))
        return false;
    }
    if (_extracted.on) {
      _histogram.outWellsFile = base + "_outw_histo.csv";
      if (!writable("Extracted wells histogram file ", _histogram.outWellsFile, {"EXP_WELL"}))
        return false;
    }
  }
  return true;
}

// Gives the output files with the keywords that ask for them, in the order errorAt() should try
// them. The duplicate check and the comparison with the inputs both work from this list, so an
// export left out of it would escape both. Call it after checkGlobalSection has set the names.
std::vector<BatchRunner::ExportFile> BatchRunner::exportFiles() const {
  std::vector<ExportFile> files;
  const auto add = [&files](const std::string& file, std::vector<const char*> keywords) {
    files.push_back({file, std::move(keywords)});
  };
  // Periodic blocks are left out, because their names carry iteration numbers that are not known
  // before the run.
  if (_block.on && _block.interval <= 0) add(_block.file, {"TGX_FILE", "TGX_DZ"});
  if (_topoOn) add(_topoFile, {"TOPO_FILE"});
  if (_stats.on) add(_stats.file, {"STATS_FILE", "STATS_IT", "STATS_AV"});
  if (_stats.on && _stats.centerline) add(_stats.centerlineFile, {"STATS_CL_FILE", "STATS_CL"});
  if (_stats.conditioningOn) add(_stats.conditioningFile, {"STATS_COND_FILE"});
  if (_slices.on)
    for (const std::string& file : _slices.files) add(file, {"SLICE_FILE", "SLICE_Z"});
  if (_histogram.on) add(_histogram.file, {"HISTO_FILE", "HISTO_DZ", "HISTO_NZ"});
  if (!_histogram.inWellsFile.empty()) add(_histogram.inWellsFile, {"WELL_FILE"});
  if (!_histogram.outWellsFile.empty()) add(_histogram.outWellsFile, {"EXP_WELL"});
  if (_extracted.on)
    for (const std::string& file : _extracted.files) add(file, {"EXP_WELL"});
  return files;
}

bool BatchRunner::checkDistinctExports() {
  // Two exports into one file: the later would overwrite the earlier at the end of the run.
  // Named at the later line of the two, where the second name was given.
  std::map<std::string, std::vector<const char*>> seen;
  // The paths are compared by their normalised text, without asking the disk, so "out/../a.csv"
  // and "a.csv" count as one file even before either exists.
  for (const ExportFile& e : exportFiles()) {
    const auto [first, added] =
        seen.emplace(std::filesystem::path(e.file).lexically_normal().string(), e.keywords);
    if (!added)
      return errorAt(
          "Duplicate export file name " + e.file,
          globalLine(first->second) > globalLine(e.keywords) ? first->second : e.keywords);
  }
  return true;
}

namespace {

// One spelling per file: links and "a/../" resolved where the file exists.
std::string samePathKey(const std::string& path) {
  std::error_code ec;
  // The part of the path that exists is resolved and the rest only normalised, so an export not
  // written yet gets a key as well. With the error code a failure does not throw, and the
  // normalised text serves instead.
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  return (ec ? std::filesystem::path(path).lexically_normal() : canonical).string();
}

}  // namespace

// Keeps the results from replacing a file the batch reads, the batch file itself included. It
// needs the sequences, which name inputs of their own, and so runs after the last has been read.
bool BatchRunner::checkExportsSpareTheInputs(const std::string& batchPath) const {
  std::vector<std::string> inputs = {batchPath};
  inputs.insert(inputs.end(), _wells.files.begin(), _wells.files.end());
  inputs.insert(inputs.end(), _wells.trajectoryFiles.begin(), _wells.trajectoryFiles.end());
  for (const std::string* file : {&_basementTopoFile, &_flatteningFile})
    if (!file->empty()) inputs.push_back(*file);
  for (const BatchSequence& s : _sequences) {
    if (s._emapOn) inputs.push_back(s._emapFile);
    if (s._newTopoOn) inputs.push_back(s._newTopoFile);
    // An upper limit may be a plain value, and a new centerline may come without a file: an empty
    // name is no input.
    if (s._upperLimitOn && !s._upperLimitFile.empty()) inputs.push_back(s._upperLimitFile);
    if (s._tectoOn) inputs.push_back(s._tectoFile);
    if (s._newCenterlineOn && !s._newCenterlineFile.empty()) inputs.push_back(s._newCenterlineFile);
  }
  std::set<std::string> read;
  for (const std::string& input : inputs) read.insert(samePathKey(input));
  // Inputs and exports are compared by key, not as written: a TOPO_FILE of "maps/../maps/t.tgx" is
  // refused when "maps/t.tgx" is read.
  for (const ExportFile& e : exportFiles())
    if (read.count(samePathKey(e.file)) != 0)
      return errorAt("Export file " + e.file + " is an input of the batch", e.keywords);
  return true;
}
