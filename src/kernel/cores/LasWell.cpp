/*
 * Reads a LAS well log into a LasWellLog: readLasLog drives the work, readLasHeader fills the
 * header values, and readLasValue fetches the attribute of the current data line. The header has
 * to come first, because its delimiter, null value, step, start and stop depths decide how the
 * data lines are split and checked. The data become a stack of intervals held in three parallel
 * lists: bottom depth, name and text. Failures return false with a message in the core's _error,
 * and may leave the log partly filled.
 */
#include "kernel/cores/LasWell.h"

#include <cmath>
#include <string>
#include <vector>

#include "kernel/cores/Core.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"

namespace {

// Smallest regular depth step a log may declare, in metres.
constexpr double QX_LAS_MIN_STEP = 0.01;

// How far the first depth may lie from STRT, and a sample bottom below STOP: LAS
// writers round their header depths.
constexpr double QX_LAS_DEPTH_TOLERANCE = 0.001;

// How far a depth step may differ from STEP, and a value from NULL.
constexpr double QX_LAS_VALUE_TOLERANCE = 1e-6;

// A LAS header line puts a period between the mnemonic and the rest.
constexpr char QX_LAS_SEPARATOR = '.';

}  // namespace

// Copies the members of a newly built log, so the defaults stay defined in the class alone. The
// interval lists are left as they are.
void LasWellLog::resetHeader() {
  const LasWellLog fresh;
  _well_name = fresh._well_name;
  _elevation = fresh._elevation;
  _step = fresh._step;
  _delimiter = fresh._delimiter;
  _null_value = fresh._null_value;
  _start = fresh._start;
  _stop = fresh._stop;
  _x = fresh._x;
  _y = fresh._y;
}

const std::vector<std::string> QX_LAS_WELL_SECTIONS = {"Well", "WELL", "W"};
const std::vector<std::string> QX_LAS_PARAMETER_SECTIONS = {"Parameter", "PARAMETER", "P"};
const std::vector<std::string> QX_LAS_CURVE_SECTIONS = {"Curve", "CURVE", "C"};
const std::vector<std::string> QX_LAS_DATA_SECTIONS = {"Ascii", "ASCII", "A"};

namespace ondal {

// Tries the spellings in the order of the list and stops at the first one found.
bool findLasSection(InDataFile& file, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (file.findSection(name)) return true;
  }
  return false;
}

// Reads on from the current position to the next section mark or the end of the file. Names are
// upper-cased for the comparisons in readLasLog, and their order matters: a name's index plus one
// is its data column.
std::vector<std::string> readLasCurveNames(InDataFile& file) {
  std::vector<std::string> names;
  std::string line;
  while (file.readLine(line)) {
    const std::vector<std::string> words = splitWords(line);
    if (words.empty()) continue;
    if (words[0][0] == file._section) break;
    names.push_back(toUpper(words[0]));
  }
  return names;
}

}  // namespace ondal

// Expects the well section to have been found already. It may move on to the parameter section, so
// readLasLog looks for the curve section only afterwards.
bool Core::readLasHeader(InDataFile& file, LasWellLog& log) {
  const std::string& path = file.getFileName();
  auto fail = [this, &path](const std::string& message) {
    _error = message + path;
    return false;
  };

  // Optional entries that are absent, such as DLM, must fall back to defaults and not to values of
  // an earlier read.
  log.resetHeader();
  file._separator = QX_LAS_SEPARATOR;

  std::string word;
  // WRAP is mandatory, and only NO will do: readLasLog takes each data line as one complete depth
  // record.
  if (!file.getString("WRAP", word)) return fail("Error when parsing WRAP in file ");
  if (ondal::toUpper(word) != "NO") return fail("Error: WRAP must be NO in file ");

  if (file.getString("DLM", word)) {
    const std::string dlm = ondal::toUpper(word);
    if (dlm == "SPACE") {
      log._delimiter = ' ';
    } else if (dlm == "TAB") {
      log._delimiter = '\t';
    } else if (dlm == "COMMA") {
      log._delimiter = ',';
    } else {
      return fail("Error: DLM must be SPACE, TAB or COMMA in file ");
    }
  }

  // An absent DEPTH_TYPE is accepted; one that is present must say MD.
  if (file.hasKeyword("DEPTH_TYPE")) {
    file.getString("DEPTH_TYPE", word);
    if (ondal::toUpper(word) != "MD") return fail("Error: DEPTH_TYPE must be MD in file ");
  }

  // Depths may carry their unit in front of the value.
  if (!file.getReal("STRT", log._start, true)) return fail("Error when parsing STRT in file ");
  if (!file.getReal("STOP", log._stop, true)) return fail("Error when parsing STOP in file ");
  if (log._start > log._stop) return fail("Error: STRT > STOP in file ");

  if (!file.getReal("ELEV", log._elevation, true)) log._elevation = 0.0;

  // Without STEP the log counts as irregular, marked by an undefined step. A STEP of 0 is refused,
  // not read as irregular.
  double step = 0.0;
  if (file.getReal("STEP", step, true)) {
    if (step < QX_LAS_MIN_STEP || isUndefined(step))
      return fail("Error: STEP must be greater than " + ondal::formatDefault(QX_LAS_MIN_STEP) +
                  "m in file ");
    log._step = step;
  } else {
    log._step = QX_UNDEF_REAL;
  }

  if (!file.getReal("NULL", log._null_value)) return fail("Error when parsing NULL in file ");
  if (!file.getString("WELL", log._well_name)) return fail("Error when parsing WELL in file ");

  // The section is optional, and so is the position within it, but one coordinate without the
  // other is an error.
  if (ondal::findLasSection(file, QX_LAS_PARAMETER_SECTIONS)) {
    const bool hasX = file.getReal("XWELL", log._x, true);
    const bool hasY = file.getReal("YWELL", log._y, true);
    if (hasX != hasY) return fail("Error when parsing XWELL and YWELL in file ");
  }
  return true;
}

// Both outputs are overwritten before any check, so a failed call leaves no value from an earlier
// line in them.
bool Core::readLasValue(const InDataFile& file, int column, char delimiter, double nullValue,
                        std::string& name, std::string& text) {
  name = QX_UNDEF_STRING;
  text = QX_UNDEF_STRING;
  auto lineFail = [this, &file](const std::string& message) {
    _error = message + file.getFileName() + "\n" + file.getCurrentLine();
    return false;
  };

  std::string word;
  if (!file.getColumnString(column, word, delimiter) || word.empty())
    return lineFail("Error: attribute is not a valid string in file ");
  // A word that is no number cannot be told from the null value.
  double value = 0.0;
  if (!ondal::parseLeadingReal(word, value))
    return lineFail("Error: value is not a number in file ");

  // Compared as numbers, so with a NULL of -999.25 the word "-999.2500" matches too. The undefined
  // family's name and abbreviation then stand for the value, and isDefined in readLasLog
  // recognises that pair.
  if (std::fabs(value - nullValue) <= QX_LAS_VALUE_TOLERANCE) {
    const FaciesFamily& undefined = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_UDF);
    name = undefined.getName();
    text = undefined.getAbbreviation();
  } else {
    // Kept as written: "3", "3.0" and "03" are three values.
    name = word;
    text = word;
  }
  return true;
}

bool Core::readLasLog(const std::string& path, LasWellLog& log) {
  auto fail = [this, &path](const std::string& message) {
    _error = message + path;
    return false;
  };

  InDataFile file(path);
  if (!file.is_open()) return fail("Cannot read well file ");
  if (!ondal::findLasSection(file, QX_LAS_WELL_SECTIONS))
    return fail("Error when parsing input file. Well section was not found in file ");
  if (!readLasHeader(file, log)) return false;

  if (!ondal::findLasSection(file, QX_LAS_CURVE_SECTIONS))
    return fail("Error when parsing input file. Curve section was not found in file ");
  // Columns count from 1, so 0 means not found.
  int depthColumn = 0;
  int attributeColumn = 0;
  const std::vector<std::string> curves = ondal::readLasCurveNames(file);
  // X and Y are skipped but still take up a position: DEPT, X, Y, FACIES gives depth column 1 and
  // attribute column 4.
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const std::string& curve = curves[i];
    const int column = static_cast<int>(i) + 1;
    if (curve == "DEPTH" || curve == "DEPT") {
      depthColumn = column;
    } else if (curve == "X" || curve == "Y") {
      continue;
    } else {
      if (attributeColumn != 0)
        return fail("Error: Only one <attribute> column is authorized in file ");
      attributeColumn = column;
    }
  }
  if (depthColumn == 0 && attributeColumn == 0)
    return fail("Error: DEPTH and <attribute> column positions not found in file ");

  if (!ondal::findLasSection(file, QX_LAS_DATA_SECTIONS))
    return fail("Error when parsing input file. Ascii section was not found in file ");

  auto lineFail = [this, &path, &file](const std::string& message) {
    _error = message + path + "\n" + file.getCurrentLine();
    return false;
  };
  const char delimiter = log._delimiter;
  const FaciesFamily& undefined = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_UDF);
  auto isDefined = [&undefined](const std::string& name, const std::string& text) {
    return !(name == undefined.getName() && text == undefined.getAbbreviation());
  };

  // The first line is read ahead of the loop, because an interval can be closed only once the next
  // depth is known.
  double depth = 0.0;
  if (!file.nextLine() || !file.getColumnReal(depthColumn, depth, delimiter))
    return lineFail("Error: depth is not a number in file ");
  if (std::fabs(depth - log._start) > QX_LAS_DEPTH_TOLERANCE)
    return fail("Error: first measure depth (MD) is not equal to the start depth (STRT) in file ");
  std::string name;
  std::string text;
  if (!readLasValue(file, attributeColumn, delimiter, log._null_value, name, text)) return false;

  const bool regular = !isUndefined(log._step);
  // Once a defined value has been kept, undefined ones are kept as well, as they may be gaps
  // between defined intervals.
  bool keptDefined = false;
  long lastDefined = -1;  // entry of the last defined interval kept
  // The three lists must grow together: one index describes one interval in all of them.
  auto keep = [&log, &lastDefined, &keptDefined](double boundary, const std::string& entryName,
                                                 const std::string& entryText, bool defined) {
    log._boundaries.push_back(boundary);
    log._names.push_back(entryName);
    log._texts.push_back(entryText);
    if (defined) {
      lastDefined = static_cast<long>(log._boundaries.size()) - 1;
      keptDefined = true;
    }
  };

  // Each pass closes the interval of the previous line. With STEP 0.5, STOP 11.0 and depths 10.0,
  // 10.5 and 11.0, the boundaries are 10.25 and 10.75, and the last interval ends at 11.0 after
  // the loop.
  while (file.nextLine()) {
    double next = 0.0;
    if (!file.getColumnReal(depthColumn, next, delimiter))
      return lineFail("Error: depth is not a number in file ");
    // Equal depths pass here. The test precedes the dropping of undefined top lines, so it covers
    // those too.
    if (next < depth) return lineFail("Error: decreasing depth forbidden in well ");

    // Undefined lines at the top of the log are dropped unchecked.
    const bool defined = isDefined(name, text);
    if (defined || keptDefined) {
      double boundary = 0.0;
      if (regular) {
        if (std::fabs((next - depth) - log._step) > QX_LAS_VALUE_TOLERANCE)
          return lineFail("Error: well is not regular in well ");
        boundary = depth + 0.5 * log._step;
      } else {
        // Halfway between the two depths: 10, 11 and 14 give boundaries at 10.5 and 12.5.
        boundary = 0.5 * (depth + next);
      }
      if (boundary > log._stop + QX_LAS_DEPTH_TOLERANCE)
        return lineFail("Error: sample bottom elevation is below well bottom in well ");
      keep(boundary, name, text, defined);
    }

    // Only now may the new line replace the old one, whose depth and value were needed for the
    // interval just closed.
    depth = next;
    if (!readLasValue(file, attributeColumn, delimiter, log._null_value, name, text)) return false;
  }

  // The last line has no successor, so its interval reaches down to STOP.
  keep(log._stop, name, text, isDefined(name, text));
  // A log of null values alone still gets the entry added above, so the test is on lastDefined and
  // not on empty lists.
  if (lastDefined < 0) return fail("Error: no defined sample in well ");
  // Undefined values at the bottom of the log describe nothing.
  const std::size_t kept = static_cast<std::size_t>(lastDefined) + 1;
  // Starting from empty lists, the values null, A, null, B, null store A, null, B, null;
  // lastDefined is 2, so three entries remain and the inner gap survives.
  log._boundaries.resize(kept);
  log._names.resize(kept);
  log._texts.resize(kept);
  return true;
}
