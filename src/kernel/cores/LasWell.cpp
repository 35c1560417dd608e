#include "kernel/cores/LasWell.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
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

// The version whose well section writes the values of its text items after the colon.
constexpr double QX_LAS_VERSION_VALUE_AFTER_COLON = 1.2;

}  // namespace

void LasWellLog::resetHeader() {
  const LasWellLog fresh;
  _well_name = fresh._well_name;
  _elevation = fresh._elevation;
  _step = fresh._step;
  _delimiter = fresh._delimiter;
  _null_value = fresh._null_value;
  _start = fresh._start;
  _stop = fresh._stop;
  _start_unit = fresh._start_unit;
  _bottom_up = fresh._bottom_up;
  _x = fresh._x;
  _y = fresh._y;
}

const std::vector<std::string> QX_LAS_WELL_SECTIONS = {"Well", "WELL", "W"};
const std::vector<std::string> QX_LAS_PARAMETER_SECTIONS = {"Parameter", "PARAMETER", "P"};
const std::vector<std::string> QX_LAS_CURVE_SECTIONS = {"Curve", "CURVE", "C"};
const std::vector<std::string> QX_LAS_DATA_SECTIONS = {"Ascii", "ASCII", "A"};

namespace ondal {

bool findLasSection(InDataFile& file, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (file.findSection(name)) return true;
  }
  return false;
}

LasLine splitLasLine(const std::string& line) {
  LasLine item;
  const std::string t = trim(line);
  const std::size_t period = t.find(QX_LAS_SEPARATOR);
  if (period == std::string::npos) {
    item._mnemonic = std::string(firstWord(t));
    return item;
  }
  item._mnemonic = trim(std::string_view(t).substr(0, period));
  // The unit is glued to the period; a colon right after it ends it too ("SRVC.:").
  std::size_t unitEnd = period + 1;
  while (unitEnd < t.size() && !isBlankChar(t[unitEnd]) && t[unitEnd] != ':') ++unitEnd;
  item._unit = t.substr(period + 1, unitEnd - period - 1);
  const std::size_t colon = t.find(':', unitEnd);
  if (colon == std::string::npos) {
    item._value = trim(std::string_view(t).substr(unitEnd));
  } else {
    item._value = trim(std::string_view(t).substr(unitEnd, colon - unitEnd));
    item._description = trim(std::string_view(t).substr(colon + 1));
  }
  return item;
}

std::vector<LasCurve> readLasCurves(InDataFile& file) {
  std::vector<LasCurve> curves;
  std::string line;
  while (file.readLine(line)) {
    if (line[0] == file._section) break;
    LasLine item = splitLasLine(line);
    curves.push_back({toUpper(item._mnemonic), std::move(item._unit)});
  }
  return curves;
}

bool checkLasDepthUnit(const std::string& curveUnit, const std::string& startUnit,
                       std::string& message) {
  const std::string& unit = curveUnit.empty() ? startUnit : curveUnit;
  const std::string upper = toUpper(unit);
  for (const char* metres : {"", "M", "METER", "METERS", "METRE", "METRES"}) {
    if (upper == metres) return true;
  }
  // No conversion: a plain trajectory states no unit, so a converted log could meet a
  // trajectory in feet unnoticed.
  message = "Error: depth unit " + unit + " is not supported (depths must be in metres) in file ";
  return false;
}

namespace {

// The number of a header line: its value, or its description when a colon comes first
// ("STRT.M : 10"), or the unit when only a number stands against the period
// ("NULL.-999.25"). The first word must read whole as a number. The file's separator
// must be the period.
bool readLasNumber(InDataFile& file, const char* mnemonic, double& value,
                   std::string* unit = nullptr) {
  std::string discarded;
  if (!file.findKeyword(mnemonic, discarded)) return false;
  const LasLine item = splitLasLine(file.getCurrentLine());
  double number = 0.0;
  if (item._value.empty() && parseDecimalReal(item._unit, number)) {
    if (unit) unit->clear();
    value = number;
    return true;
  }
  const std::string& text = item._value.empty() ? item._description : item._value;
  if (!parseDecimalReal(firstWord(text), number)) return false;
  if (unit) *unit = item._unit;
  value = number;
  return true;
}

}  // namespace

bool readLasVersion(InDataFile& file, double& version) {
  file._separator = QX_LAS_SEPARATOR;
  return readLasNumber(file, "VERS", version);
}

bool readLasWellName(InDataFile& file, std::string& name) {
  name = QX_UNDEF_STRING;
  file._separator = QX_LAS_SEPARATOR;
  double version = 0.0;
  std::string discarded;
  if (readLasVersion(file, version) && version == QX_LAS_VERSION_VALUE_AFTER_COLON &&
      file.findKeyword("WELL", discarded)) {
    const std::string text = splitLasLine(file.getCurrentLine())._description;
    if (!text.empty()) {
      name = text;
      return true;
    }
    // Nothing after the colon: written as in later versions, the name before it.
  }
  // The word of the value: a blank or a colon ends it.
  std::string word;
  if (!file.getString("WELL", word) || word.empty()) return false;
  name = word;
  return true;
}

}  // namespace ondal

bool Core::readLasHeader(InDataFile& file, LasWellLog& log) {
  const std::string& path = file.getFileName();
  auto fail = [this, &path](const std::string& message) {
    _error = message + path;
    return false;
  };

  log.resetHeader();
  file._separator = QX_LAS_SEPARATOR;

  std::string word;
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

  if (file.hasKeyword("DEPTH_TYPE")) {
    file.getString("DEPTH_TYPE", word);
    if (ondal::toUpper(word) != "MD") return fail("Error: DEPTH_TYPE must be MD in file ");
  }

  if (!ondal::readLasNumber(file, "STRT", log._start, &log._start_unit))
    return fail("Error when parsing STRT in file ");
  if (!ondal::readLasNumber(file, "STOP", log._stop))
    return fail("Error when parsing STOP in file ");

  // STEP 0 marks an irregular sampling, as no STEP does.
  double step = 0.0;
  const bool hasStep = ondal::readLasNumber(file, "STEP", step) && step != 0.0;
  if (log._start > log._stop) {
    // Written from the bottom up: read as the same log from the top.
    if (hasStep && step > 0.0) return fail("Error: STRT > STOP in file ");
    std::swap(log._start, log._stop);
    step = -step;
    log._bottom_up = true;
  }

  if (!ondal::readLasNumber(file, "ELEV", log._elevation)) log._elevation = 0.0;

  if (hasStep) {
    if (step < QX_LAS_MIN_STEP || isUndefined(step))
      return fail("Error: STEP must be greater than " + ondal::formatDefault(QX_LAS_MIN_STEP) +
                  "m in file ");
    log._step = step;
  } else {
    log._step = QX_UNDEF_REAL;
  }

  if (!ondal::readLasNumber(file, "NULL", log._null_value))
    return fail("Error when parsing NULL in file ");
  if (!ondal::readLasWellName(file, log._well_name))
    return fail("Error when parsing WELL in file ");

  if (ondal::findLasSection(file, QX_LAS_PARAMETER_SECTIONS)) {
    const bool hasX = ondal::readLasNumber(file, "XWELL", log._x);
    const bool hasY = ondal::readLasNumber(file, "YWELL", log._y);
    if (hasX != hasY) return fail("Error when parsing XWELL and YWELL in file ");
  }
  return true;
}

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
  // A word that is no number cannot be told from the null value; one that only begins
  // with a number ("-1.#IND", a run-on "7.020101130.188") is none either.
  double value = 0.0;
  if (!ondal::parseDecimalReal(word, value))
    return lineFail("Error: value is not a number in file ");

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
  int depthColumn = 0;
  int attributeColumn = 0;
  const std::vector<ondal::LasCurve> curves = ondal::readLasCurves(file);
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const std::string& curve = curves[i]._name;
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
  std::string unitMessage;
  const std::string depthUnit =
      depthColumn > 0 ? curves[static_cast<std::size_t>(depthColumn) - 1]._unit : std::string();
  if (!ondal::checkLasDepthUnit(depthUnit, log._start_unit, unitMessage)) return fail(unitMessage);

  if (!ondal::findLasSection(file, QX_LAS_DATA_SECTIONS))
    return fail("Error when parsing input file. Ascii section was not found in file ");

  auto lineFail = [this, &path](const std::string& message, const std::string& line) {
    _error = message + path + "\n" + line;
    return false;
  };
  const char delimiter = log._delimiter;
  auto readDepth = [&file, depthColumn, delimiter](double& depth) {
    std::string word;
    return file.getColumnString(depthColumn, word, delimiter) &&
           ondal::parseDecimalReal(word, depth);
  };

  // The data lines in the file's order, each checked as it is read; the depths must
  // run from STRT to STOP as written, one way.
  struct DataLine {
    double _depth = 0.0;
    std::string _name;
    std::string _text;
    std::string _line;
  };
  std::vector<DataLine> lines;
  const double writtenStart = log._bottom_up ? log._stop : log._start;
  const double writtenStop = log._bottom_up ? log._start : log._stop;
  bool more = file.nextLine();
  do {
    DataLine data;
    if (!more || !readDepth(data._depth))
      return lineFail("Error: depth is not a number in file ", file.getCurrentLine());
    if (lines.empty()) {
      if (std::fabs(data._depth - writtenStart) > QX_LAS_DEPTH_TOLERANCE)
        return fail(
            "Error: first measure depth (MD) is not equal to the start depth (STRT) in file ");
    } else {
      const double previous = lines.back()._depth;
      if (log._bottom_up ? data._depth > previous : data._depth < previous)
        return lineFail("Error: decreasing depth forbidden in well ", file.getCurrentLine());
    }
    if (!readLasValue(file, attributeColumn, delimiter, log._null_value, data._name, data._text))
      return false;
    data._line = file.getCurrentLine();
    lines.push_back(std::move(data));
    more = file.nextLine();
  } while (more);
  // Else the last sample would stretch down to STOP.
  if (std::fabs(lines.back()._depth - writtenStop) > QX_LAS_DEPTH_TOLERANCE)
    return fail("Error: last measure depth (MD) is not equal to the stop depth (STOP) in file ");
  if (log._bottom_up) std::reverse(lines.begin(), lines.end());

  const FaciesFamily& undefined = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_UDF);
  auto isDefined = [&undefined](const DataLine& data) {
    return !(data._name == undefined.getName() && data._text == undefined.getAbbreviation());
  };
  // Undefined lines at the top of the log are dropped unchecked.
  std::size_t first = 0;
  while (first < lines.size() && !isDefined(lines[first])) ++first;
  if (first == lines.size()) return fail("Error: no defined sample in well ");

  const bool regular = !isUndefined(log._step);
  if (regular) {
    // Pair by pair in the file's order, naming the later line of the first pair at fault.
    const std::size_t pairs = lines.size() - 1 - first;
    for (std::size_t p = 0; p < pairs; ++p) {
      const std::size_t k = log._bottom_up ? lines.size() - 1 - p : first + 1 + p;
      if (std::fabs((lines[k]._depth - lines[k - 1]._depth) - log._step) > QX_LAS_VALUE_TOLERANCE)
        return lineFail("Error: well is not regular in well ",
                        log._bottom_up ? lines[k - 1]._line : lines[k]._line);
    }
  }

  // From the top: each line's interval ends halfway to the next line, the last at STOP.
  std::size_t kept = 0;  // entries up to the last defined one
  auto keep = [&log, &kept](double boundary, const DataLine& data, bool defined) {
    log._boundaries.push_back(boundary);
    log._names.push_back(data._name);
    log._texts.push_back(data._text);
    if (defined) kept = log._boundaries.size();
  };
  for (std::size_t k = first + 1; k < lines.size(); ++k) {
    const DataLine& above = lines[k - 1];
    const double boundary =
        regular ? above._depth + 0.5 * log._step : 0.5 * (above._depth + lines[k]._depth);
    keep(boundary, above, isDefined(above));
  }
  keep(log._stop, lines.back(), isDefined(lines.back()));

  // Undefined values at the bottom of the log describe nothing; the first boundary is
  // the top, so a sample needs a second one.
  if (kept < 2) return fail("Error: no defined sample in well ");
  log._boundaries.resize(kept);
  log._names.resize(kept);
  log._texts.resize(kept);
  return true;
}
