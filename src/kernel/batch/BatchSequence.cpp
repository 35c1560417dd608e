/*
 * Reads one sequence section of a batch file into the members of a BatchSequence and checks that
 * they fit together before a run. readSequence takes keyword lines from the reader until the
 * section ends. A name in the keyword table goes to its row's function, and another name must be a
 * numeric parameter, whose value is kept in _userParameters. Most rows store a value and may raise
 * an "On" switch, and the run later acts on those switches. checkSequence comes last, because
 * rules that join several keywords can be tested once all of them are known, whatever their order
 * in the section. A refusal is traced with its place in the batch file and makes readSequence
 * return false.
 */
#include "kernel/batch/BatchSequence.h"

#include <climits>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string_view>

#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/batch/BatchFiles.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/ParameterTable.h"

namespace {

// The template gives one share per grain-size class.
constexpr int QX_SEDIMENT_LOAD_CLASSES = 15;
// Used both as a keyword of the table and as a key of _userParameters, so the two spellings cannot
// drift apart.
constexpr const char* QX_ZUL_TYPE = ondal::key::ZUL_TYPE;
// ZUL_TYPE of a stratigraphic upper limit: it rebuilds the erodibility itself.
constexpr double QX_ZUL_TYPE_STRATIGRAPHIC = 3.0;

using Value = ondal::BatchKeywordValue;
using S = BatchSequence;

// Common tail of the keyword rows: stores the value, raises the switch if one is given, and
// returns the empty string that readSequence takes as success.
template <class T, class V>
std::string assigned(T& target, const V& value, bool* on = nullptr) {
  target = value;
  if (on != nullptr) *on = true;
  return std::string();
}

// A path keyword with the switch it sets.
std::string pathOf(std::string& target, bool& on, const Value& v) {
  return assigned(target, v.path, &on);
}

// How a parameter of the table reads: an int takes a whole number, a switch 0 or 1. The
// sediment load shares are ints.
ondal::BatchValue parameterKind(const std::string& keyword) {
  // A null definition here means a sediment load share, since readSequence has already turned away
  // other names that the table does not hold.
  const ondal::ParameterDefinition* d = ondal::findParameterDefinition(keyword);
  if (d == nullptr || d->kind == ondal::ParameterKind::Int) return ondal::BatchValue::Integer;
  return d->kind == ondal::ParameterKind::Bool ? ondal::BatchValue::Switch
                                               : ondal::BatchValue::Number;
}

// A parameter of the table that a number sets: a text parameter cannot be given here.
bool isNumericParameter(const std::string& keyword) {
  // A name found in the table is settled by its kind alone; the share pattern below is tried just
  // for names the table does not know.
  if (const ondal::ParameterDefinition* d = ondal::findParameterDefinition(keyword))
    return d->kind != ondal::ParameterKind::String;
  // The sediment load shares, SED_LOAD_VOL_0 to SED_LOAD_VOL_14.
  const std::string prefix = std::string(QX_SED_LOAD_VOL) + "_";
  // Comparing the index written back with the text leaves one spelling per share: SED_LOAD_VOL_7
  // passes, while SED_LOAD_VOL_07 fails because "7" differs from "07". The duplicate test of
  // readSequence compares names as text, so a second spelling would slip past it.
  long long index = -1;
  return keyword.compare(0, prefix.size(), prefix) == 0 &&
         ondal::parseInteger(keyword.substr(prefix.size()), index) && index >= 0 &&
         index < QX_SED_LOAD_CLASSES && std::to_string(index) == keyword.substr(prefix.size());
}

// Gives the bare message; readSequence adds the place in the batch file.
std::string badValue(const std::string& keyword, const std::string& value) {
  return "Bad formated value for " + keyword + ": " + value;
}

// Highest facies number NEW_TOPO_FACIES takes; 0 is the lowest.
constexpr int QX_TOPO_FACIES_MAX = 13;
// Largest accepted interval; 1000 itself passes and 1001 is refused.
constexpr int QX_SINUOSITY_INTERVAL_MAX = 1000;
// Largest accepted number of points; 20 itself passes.
constexpr int QX_CURVATURE_POINTS_MAX = 20;

std::string topographyMode(int mode) {
  return "Topography mode " + std::to_string(mode) + " out of range";
}

std::string topographyFacies(int facies) {
  return "Topography facies " + std::to_string(facies) + " out of range";
}

}  // namespace

// The simulator may be null: a sequence can still be read and checked, without traces, and
// runSequence then returns QX_SIM_NOT_READY.
BatchSequence::BatchSequence(iSimulator* simulator) : _simulator(simulator) {}

// Asked for again at each use rather than stored, so the sequence follows the simulator's current
// tracer. The result can be null.
iTracer* BatchSequence::tracer() const {
  return _simulator != nullptr ? _simulator->getTracer() : nullptr;
}

// The table is built on the first call and shared by all sequences, so its functions keep no state
// and write to the sequence they are handed. Each returns an empty string when it accepts the
// value, else the reason for refusing it. Rows act in the order of the lines in the file, which
// matters where one keyword undoes another.
const std::vector<ondal::BatchKeyword<BatchSequence>>& BatchSequence::keywords() {
  using ondal::BatchValue;
  // Any other keyword is a parameter of the parameter table.
  static const std::vector<ondal::BatchKeyword<BatchSequence>> table = {
      {"ZUL_FILE", BatchValue::Path, false,
       [](S& s, const Value& v) { return pathOf(s._upperLimitFile, s._upperLimitOn, v); }},
      {"NEW_TOPO", BatchValue::Path, false,
       [](S& s, const Value& v) { return pathOf(s._newTopoFile, s._newTopoOn, v); }},
      {"EMAP_FILE", BatchValue::Path, false,
       [](S& s, const Value& v) { return pathOf(s._emapFile, s._emapOn, v); }},
      {"NEW_CL_FILE", BatchValue::Path, false,
       [](S& s, const Value& v) {
         // A centerline file replaces a point given before it.
         s._newCenterlinePoint.set(QX_UNDEF_REAL, QX_UNDEF_REAL);
         return pathOf(s._newCenterlineFile, s._newCenterlineOn, v);
       }},
      {"NEW_CL_POINT", BatchValue::Fields, false, &BatchSequence::readCenterlinePoint},
      {"SED_LOAD_VOL", BatchValue::Fields, false, &BatchSequence::readSedimentLoad},
      {"TECTO_FILE", BatchValue::Path, false,
       [](S& s, const Value& v) { return pathOf(s._tectoFile, s._tectoOn, v); }},
      {"SNAP_LOAD_DIR", BatchValue::Path, false,
       [](S& s, const Value& v) { return pathOf(s._snapLoadDir, s._snapLoadOn, v); }},
      {"SNAP_SAVE_DIR", BatchValue::Path, false,
       [](S& s, const Value& v) { return pathOf(s._snapSaveDir, s._snapSaveOn, v); }},
      {"LAUNCH_IT", BatchValue::Number, false,
       [](S& s, const Value& v) {
         // The value is read as a number so that one beyond the int range can still mean "no
         // count". A fraction has to be refused here: 2.5 truncates to 2, which differs, so it is
         // not silently cut to 2 iterations.
         if (std::isfinite(v.number) && std::trunc(v.number) != v.number)
           return "LAUNCH_IT value " + v.text + " is not a whole number";
         // 250 is stored as 250 and -1 as QX_UNDEF_INT. A 0 is stored too, and checkSequence
         // refuses it later with the line of LAUNCH_IT.
         int n = 0;
         // Negative or beyond the int range: run until the upper limit.
         return assigned(s._nbIterations,
                         ondal::toIntChecked(v.number, n) && n >= 0 ? n : QX_UNDEF_INT);
       }},
      {"LAUNCH_ZUL", BatchValue::Number, false,
       [](S& s, const Value& v) {
         // Still honoured after the warning: it sets the same value and switch as ZUL_TOPO and
         // leaves the number of iterations alone.
         traceMessage(s.tracer(), QX_LEVEL_WARNING,
                      "LAUNCH_ZUL keyword is deprecated. Please, use LAUNCH_IT = -1 and "
                      "ZUL_FILE/ZUL_TOPO = "
                          << v.number);
         return assigned(s._upperLimitValue, v.number, &s._upperLimitOn);
       }},
      {"ZUL_TOPO", BatchValue::Number, false,
       [](S& s, const Value& v) {
         // A constant level takes precedence over a ZUL_FILE given in the same section: loadInputs
         // reads the file when this value is undefined.
         return assigned(s._upperLimitValue, v.number, &s._upperLimitOn);
       }},
      {"NEW_TOPO_MODE", BatchValue::Integer, false,
       [](S& s, const Value& v) {
         // Refused on reading, so the message carries this line. The mode alone raises the switch,
         // and checkSequence then requires a NEW_TOPO file with it.
         if (v.integer < 1 || v.integer > 4) return topographyMode(v.integer);
         return assigned(s._newTopoMode, v.integer, &s._newTopoOn);
       }},
      {"NEW_TOPO_FACIES", BatchValue::Integer, false,
       [](S& s, const Value& v) {
         // Here 0 is a valid facies, while the mode above starts at 1.
         if (v.integer < 0 || v.integer > QX_TOPO_FACIES_MAX) return topographyFacies(v.integer);
         return assigned(s._newTopoFacies, v.integer, &s._newTopoOn);
       }},
      {"NEXUS_HMAX", BatchValue::Number, false,
       [](S& s, const Value& v) {
         // One NEXUS keyword is enough to ask for the inference, even NEXUS_GRID = 0; targets that
         // are not given keep their initial values.
         return assigned(s._nexusTargets.maxDepth, v.number, &s._nexusOn);
       }},
      {"NEXUS_ISBX", BatchValue::Integer, false,
       [](S& s, const Value& v) {
         return assigned(s._nexusTargets.sandBodyIndex, v.integer, &s._nexusOn);
       }},
      {"NEXUS_SAND", BatchValue::Number, false,
       [](S& s, const Value& v) {
         return assigned(s._nexusTargets.netToGross, v.number, &s._nexusOn);
       }},
      {"NEXUS_GRID", BatchValue::Switch, false,
       [](S& s, const Value& v) { return assigned(s._nexusTargets.adaptGrid, v.on, &s._nexusOn); }},
      {"NEQSUS_HMAX", BatchValue::Number, false,
       [](S& s, const Value& v) {
         // The NEQSUS rows mirror the NEXUS ones on their own targets and switch. A section that
         // raises both switches is refused by checkSequence.
         return assigned(s._neqsusTargets.maxDepth, v.number, &s._neqsusOn);
       }},
      {"NEQSUS_ISBX", BatchValue::Integer, false,
       [](S& s, const Value& v) {
         return assigned(s._neqsusTargets.sandBodyIndex, v.integer, &s._neqsusOn);
       }},
      {"NEQSUS_SAND", BatchValue::Number, false,
       [](S& s, const Value& v) {
         return assigned(s._neqsusTargets.netToGross, v.number, &s._neqsusOn);
       }},
      {"NEQSUS_GRID", BatchValue::Switch, false,
       [](S& s, const Value& v) {
         return assigned(s._neqsusTargets.adaptGrid, v.on, &s._neqsusOn);
       }},
      {"EMAP_OFFSET", BatchValue::Number, false,
       [](S& s, const Value& v) { return assigned(s._emapOffset, v.number, &s._emapOffsetOn); }},
      {"ERASE_FACIES", BatchValue::Number, false,
       [](S& s, const Value& v) { return assigned(s._eraseElevation, v.number, &s._eraseOn); }},
      {"ERASE_FACIES_FK", BatchValue::Number, false,
       [](S& s, const Value& v) {
         // Has its own elevation and switch, apart from ERASE_FACIES, so one sequence can ask for
         // both; eraseAndSave does this one second.
         return assigned(s._eraseFakeElevation, v.number, &s._eraseFakeOn);
       }},
      {"SINUOSITY_INTERVAL", BatchValue::Integer, false,
       [](S& s, const Value& v) {
         // Kept unsigned: a negative interval is refused rather than wrapped.
         if (v.integer < 0) return badValue("SINUOSITY_INTERVAL", v.text);
         // The parameters would switch the measure off instead.
         if (v.integer > QX_SINUOSITY_INTERVAL_MAX) return "Sinuo interval " + v.text + " > 1000";
         // The cast is in range after the two tests above. An interval of 0 is accepted and makes
         // applyOptions leave the simulator's setting as it is.
         return assigned(s._sinuosityInterval, static_cast<unsigned int>(v.integer));
       }},
      {"CURVATURE_PTS_NB", BatchValue::Integer, false,
       [](S& s, const Value& v) {
         // 0 keeps the number the sequence before set; above 20 the parameters would take 3.
         if (v.integer < 0 || v.integer > QX_CURVATURE_POINTS_MAX)
           return "Point number for curvature " + v.text + " < 0 or > 20";
         // The value stays signed here; applyOptions converts it once it has tested that it is
         // above 0.
         return assigned(s._curvaturePointsNumber, v.integer);
       }},
      {"SCOUR_FACTOR", BatchValue::Number, false,
       [](S& s, const Value& v) { return assigned(s._scourFactor, v.number); }},
      {"FRICTION_COEFF", BatchValue::Number, false,
       [](S& s, const Value& v) { return assigned(s._frictionCoefficient, v.number); }},
      {"BANK_EROD_COEFF", BatchValue::Number, false,
       [](S& s, const Value& v) { return assigned(s._bankErodibility, v.number); }},
      {"TURB_AGG_HEIGHT_COEF", BatchValue::Number, false,
       [](S& s, const Value& v) { return assigned(s._turbiditeAggradationHeight, v.number); }},
      {"COND_MIG_WELLS_FACTOR", BatchValue::Integer, false,
       [](S& s, const Value& v) { return assigned(s._condMigrationFactor, v.integer); }},
      {"COND_AV_WELLS", BatchValue::Switch, false,
       [](S& s, const Value& v) { return assigned(s._condAvulsion, v.on); }},
      {"COND_WELLS_NEW_ALGO", BatchValue::Text, false,
       [](S& s, const Value&) {
         // The value is ignored and no member changes. The empty string returned below lets the
         // section go on loading despite the level of the message.
         traceMessage(s.tracer(), QX_LEVEL_ERROR,
                      "COND_WELLS_NEW_ALGO keyword is deprecated. New algo (>v5.5 always used)");
         return std::string();
       }},
      {"COND_WELLS_FORCE_AV", BatchValue::Switch, false,
       [](S& s, const Value& v) { return assigned(s._condForceAvulsion, v.on); }},
      {"COND_WELLS_AV_MP", BatchValue::Switch, false,
       [](S& s, const Value& v) { return assigned(s._condAvulsionMP, v.on); }},
      {"COND_WELLS_BLOCK_AV", BatchValue::Switch, false,
       [](S& s, const Value& v) { return assigned(s._condBlockAvulsion, v.on); }},
      // Also a parameter of the table, applied with the others.
      {QX_ZUL_TYPE, BatchValue::Integer, false,
       [](S& s, const Value& v) {
         // Stored by hand because readSequence fills _userParameters just for keywords without a
         // row. Raising the switch as well means that a ZUL_TYPE with neither file nor level is
         // refused by checkSequence instead of being ignored.
         s._userParameters[QX_ZUL_TYPE] = v.number;
         return assigned(s._upperLimitOn, true);
       }},
  };
  // The reference stays valid for the life of the program, so the row pointers found in it may be
  // kept while reading.
  return table;
}

// Loads the section whose header the reader has just passed. On success, line holds the line that
// ended the section, for the caller to go on from. On failure, the members may be partly filled
// and the sequence should not be run.
bool BatchSequence::readSequence(ondal::BatchLineReader& reader, std::string& line, int index,
                                 bool forceSimu, const std::string& batchDirectory) {
  // Sequences are numbered from the caller's index; runInference relies on an index above 0
  // meaning that the simulation has started.
  _index = index;
  _forceSimu = forceSimu;
  traceMessage(tracer(), QX_LEVEL_DEBUG, "Loading Sequence # " << index);
  // Traces and returns false in one go, so each refusal below is a single return.
  const auto fail = [this](const std::string& text) {
    traceMessage(tracer(), QX_LEVEL_ERROR, text);
    return false;
  };
  if (!reader.good()) return fail("Error reading batch file (not good)");
  // Kept before the first read moves the reader on: messages about the section as a whole point at
  // this line.
  const int header = reader.lineNumber();
  _headerLine = header;
  _batchPath = reader.path();

  std::string text;
  std::string keyword;
  std::string value;
  // Line of the first use of each keyword, for the duplicate test. It also tells, when empty, that
  // the section held no keyword.
  std::map<std::string, int> given;
  ondal::BatchLine kind = ondal::BatchLine::End;
  // Ends on the first line that is not a keyword; kind then says whether that line was refused or
  // simply closes the section.
  while ((kind = reader.next(tracer(), true, text, keyword, value)) == ondal::BatchLine::Keyword) {
    // The row is looked up first, so a name that is both a row and a parameter, such as ZUL_TYPE,
    // follows its row.
    const ondal::BatchKeyword<BatchSequence>* row = ondal::findBatchKeyword(keywords(), keyword);
    // Tested before the value is read, because parameterKind would take an unknown name for a
    // sediment load share.
    if (row == nullptr && !isNumericParameter(keyword)) {
      const ondal::ParameterDefinition* d = ondal::findParameterDefinition(keyword);
      // A text parameter cannot be given a value here; any other name is no parameter.
      return fail((d != nullptr ? badValue(keyword, value) : "Unknown parameter :" + keyword) +
                  reader.where());
    }
    // emplace leaves an existing entry as it is, so on a repeat the message can name the first
    // line as well as the current one.
    const auto [first, once] = given.emplace(keyword, reader.lineNumber());
    if (!once && (row == nullptr || !row->repeatable))
      return fail(keyword + " given twice in sequence #" + std::to_string(index) +
                  ", first at line " + std::to_string(first->second) + reader.where());
    // A fresh value for each line, so nothing from the keyword before can leak in. The whole line
    // goes along for messages that quote it.
    ondal::BatchKeywordValue read;
    read.line = text;
    read.batchDirectory = batchDirectory;
    const ondal::BatchValue valueKind = row != nullptr ? row->value : parameterKind(keyword);
    if (!ondal::readBatchValue(valueKind, value, read))
      return fail(badValue(keyword, value) + reader.where());
    // A second test on the number just read, with a message of its own, hence after
    // readBatchValue.
    const std::string refusedKind = ondal::refusedForKind(valueKind, keyword, value, read.number);
    if (!refusedKind.empty()) return fail(refusedKind + reader.where());
    // Recorded once the value has been read, so that checkSequence can name this line if the
    // conflict shows up later.
    _keywordLines[keyword] = reader.lineNumber();
    if (row == nullptr) {
      // Kept as a real even for ints and switches; applyUserParameters hands it to the parameter
      // table when the sequence runs.
      _userParameters[keyword] = read.number;
      continue;
    }
    const std::string refused = row->apply(*this, read);
    if (!refused.empty()) return fail(refused + reader.where());
  }
  // For a refused line the reader puts its reason in text, so this must come before text is passed
  // on as the next line.
  if (kind == ondal::BatchLine::Refused) return fail(text + reader.where());
  // An empty line is let through by the tests below; one starting with '[' is the next section.
  line = text;
  // A first line without '=' ("CHNL_WIDTH 25") ends the section: named, it is not taken for
  // a section left empty.
  if (given.empty() && !line.empty() && line.front() != '[')
    return fail("Unknown section: " + line + reader.where());
  // Its iterations would otherwise be refused as if the upper limit were asked for.
  if (given.empty())
    return fail("Sequence #" + std::to_string(index) + " holds no keyword (line " +
                std::to_string(header) + " of " + reader.path() + ")");

  // Done after the loop, since EMAP_FILE, ZUL_TYPE and the limit may come in any order. With
  // ZUL_TYPE = 3 the map is dropped with a warning and the sequence goes on.
  if (_upperLimitOn && _emapOn) {
    const auto type = _userParameters.find(QX_ZUL_TYPE);
    if (type != _userParameters.end() && type->second == QX_ZUL_TYPE_STRATIGRAPHIC) {
      traceMessage(tracer(), QX_LEVEL_WARNING,
                   "EMap file will be ignored because upper limit is stratigraphic");
      // File, offset and switches are reset together, so that loadInputs takes the constant
      // erodibility instead.
      _emapFile.clear();
      _emapOffset = QX_UNDEF_REAL;
      _emapOffsetOn = false;
      _emapOn = false;
    }
  }
  // An upper limit without a type gets type 1, written as a user parameter. It thus reaches the
  // parameter table before loadInputs reads the type back, and a type left there earlier is not
  // picked up.
  if (_upperLimitOn && _userParameters.count(QX_ZUL_TYPE) == 0) _userParameters[QX_ZUL_TYPE] = 1.0;
  return checkSequence();
}

// Reads "x; y": "120.5; 80" gives x = 120.5 and y = 80. The split is at the first semicolon, and
// blanks around the numbers are trimmed.
std::string BatchSequence::readCenterlinePoint(BatchSequence& s,
                                               const ondal::BatchKeywordValue& v) {
  // Exactly two numbers: a lone or unreadable coordinate is no point.
  const std::string::size_type semicolon = v.text.find(';');
  // Parsed into locals, so a bad second coordinate leaves the point of the sequence unchanged.
  double x = 0.0;
  double y = 0.0;
  if (semicolon == std::string::npos ||
      !ondal::parseDecimalReal(ondal::trim(std::string_view(v.text).substr(0, semicolon)), x) ||
      !ondal::parseDecimalReal(ondal::trim(std::string_view(v.text).substr(semicolon + 1)), y))
    return "Bad formated line for NEW_CL_POINT (x; y): " + v.line;
  s._newCenterlinePoint.set(x, y);
  s._newCenterlineOn = true;
  // Of NEW_CL_POINT and NEW_CL_FILE, the later line wins. Without this, loadInputs would still use
  // the file, which it tries first.
  s._newCenterlineFile.clear();
  return std::string();
}

// Fills the whole template or nothing: 14 or 16 fields are refused before any is parsed, and one
// bad field discards those already read.
std::string BatchSequence::readSedimentLoad(BatchSequence& s, const ondal::BatchKeywordValue& v) {
  // Exactly one whole integer per grain-size class.
  const std::vector<std::string> parts = ondal::splitFields(v.text, ';');
  std::vector<int> volumes;
  bool valid = parts.size() == static_cast<std::size_t>(QX_SEDIMENT_LOAD_CLASSES);
  for (std::size_t i = 0; valid && i < parts.size(); ++i) {
    long long n = 0;
    // The range test keeps the cast to int below from changing the value.
    valid = ondal::parseInteger(ondal::trim(parts[i]), n) && n >= INT_MIN && n <= INT_MAX;
    if (valid) volumes.push_back(static_cast<int>(n));
  }
  if (!valid) return "Bad formated line for SED_LOAD_VOL (15 whole numbers): " + v.line;
  // The member is replaced at this point, when all 15 values are known to be good. An empty vector
  // therefore means that no template was given.
  s._sedimentLoadVolumes = std::move(volumes);
  return std::string();
}

// Tests the rules that span several keywords, on the members as they stand, so initial values that
// no keyword changed are tested as well. It stops at the first refusal.
bool BatchSequence::checkSequence() {
  iTracer* const t = tracer();
  // Each refusal names the line of the keyword it is about, else the section's header.
  const auto fail = [this, t](const std::string& message,
                              std::initializer_list<const char*> keywords) {
    int line = _headerLine;
    for (const char* keyword : keywords) {
      const auto found = _keywordLines.find(keyword);
      if (found != _keywordLines.end()) {
        line = found->second;
        break;
      }
    }
    // Without a batch path there is no place to name, and the message goes out alone.
    const std::string where = !_batchPath.empty() && line > 0
                                  ? " (line " + std::to_string(line) + " of " + _batchPath + ")"
                                  : std::string();
    traceMessage(t, QX_LEVEL_ERROR, message + where);
    return false;
  };
  // 0 is kept apart from the undefined value, which stands for "until the upper limit".
  if (_nbIterations == 0) return fail("Number of iterations cannot be null", {"LAUNCH_IT"});
  // Without a count the limit is what ends the run, so one of the two must be given.
  if (_nbIterations == QX_UNDEF_INT && !_upperLimitOn)
    return fail("Use ZUL_FILE or ZUL_TOPO keyword if you want to use Upper Limit", {"LAUNCH_IT"});
  // Both would compute on the same parameters, so they exclude each other. The message points at
  // the Neqsus side.
  if (_nexusOn && _neqsusOn)
    return fail("Cannot apply Nexus and Neqsus",
                {"NEQSUS_HMAX", "NEQSUS_ISBX", "NEQSUS_SAND", "NEQSUS_GRID"});
  if (_newTopoOn) {
    // A mode or a facies raises the switch without naming any file, and there is then no surface
    // to load.
    if (_newTopoFile.empty())
      return fail("Topography not defined", {"NEW_TOPO_MODE", "NEW_TOPO_FACIES"});
    if (_newTopoMode < 1 || _newTopoMode > 4)
      return fail("Topography mode " + std::to_string(_newTopoMode) + " out of range",
                  {"NEW_TOPO_MODE"});
    if (_newTopoFacies < 0 || _newTopoFacies > 13)
      return fail("Topography facies " + std::to_string(_newTopoFacies) + " out of range",
                  {"NEW_TOPO_FACIES"});
  }
  if (_newCenterlineOn) {
    // A file is enough by itself; a point needs both coordinates.
    if (_newCenterlineFile.empty() && (_newCenterlinePoint.get_abscissa() == QX_UNDEF_REAL ||
                                       _newCenterlinePoint.get_ordinate() == QX_UNDEF_REAL))
      return fail("Centerline file or point not defined", {"NEW_CL_POINT", "NEW_CL_FILE"});
  }
  if (_upperLimitOn) {
    // Reached without a surface when ZUL_TYPE stands alone in the section, hence the line it
    // names.
    if (_upperLimitFile.empty() && _upperLimitValue == QX_UNDEF_REAL)
      return fail("Upper limit topography not defined", {QX_ZUL_TYPE});
    const auto type = _userParameters.find(QX_ZUL_TYPE);
    const double zulType = type != _userParameters.end() ? type->second : 1.0;
    // Types 1 to 3 pass. A 0 or a negative type, or one above 3, would otherwise reach the loading
    // of the surface.
    if (zulType <= 0.0 || zulType > 3.0)
      return fail(
          std::string("Upper limit type value out of range. ") + QX_ZUL_TYPE + " keyword value.",
          {QX_ZUL_TYPE});
  }
  return true;
}

// Looks at what the sequence itself was given, not at the parameter table: a sequence without the
// keyword answers false.
bool BatchSequence::stopsWhenWellsHonored() const {
  const auto it = _userParameters.find(ondal::key::COND_WELL_STOP_HONORED);
  return it != _userParameters.end() && it->second != 0.0;
}
