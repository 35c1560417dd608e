/*
 * Reads wells into a core, writes them back in the keyword format, and derives user classes from a
 * well file. readWellFile() detects the format, then parses a keyword file or joins a LAS log to
 * its trajectory. In a keyword file the header gives column numbers, and the sample lines of the
 * Ascii section are read through them. writeWellFile() rounds the elevations first, so that its
 * output meets the reader's check on the well bottom. readUserClassesFromWellFile() walks the same
 * lines but collects texts or a value range into a class list.
 */
#include "kernel/cores/WellFile.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/cores/Core.h"
#include "kernel/cores/LasWell.h"
#include "kernel/cores/UserClass.h"
#include "kernel/facies/Facies.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/Tracer.h"

namespace {

// Two bottoms closer than this are one point: the sample between them has no length.
constexpr double QX_NULL_SAMPLE_LENGTH = 1e-6;

// Largest gap allowed between the last sample's bottom and Z_BOTTOM.
constexpr double QX_WELL_BOTTOM_TOLERANCE = 1e-6;

// Decimals of every real the writer puts in a well file.
constexpr int QX_WELL_DECIMALS = 4;

// The keywords of a well file's header. Their lines may stand anywhere, also after the
// sample lines, so the sample reader passes over them.
const std::vector<std::string>& headerKeywords() {
  static const std::vector<std::string> keys = {"X_WELL",
                                                "Y_WELL",
                                                "Z_BOTTOM",
                                                "Z_TOP",
                                                "FACIES_COLUMN",
                                                "ATTRIBUTE_COLUMN",
                                                "DISCRETE_ATTRIBUTE",
                                                "STANDARD_FACIES",
                                                "XS_BOT",
                                                "YS_BOT",
                                                "ZS_BOT",
                                                "DEPTH_COLUMN",
                                                "AGE_COLUMN",
                                                "HEIGHT_COLUMN",
                                                "FACIES_ID"};
  return keys;
}

// A line without the separator cannot hold a keyword, so ordinary sample lines are settled by the
// first test without trying each key.
bool isHeaderLine(const InDataFile& f, const std::string& line) {
  if (line.find(f._separator) == std::string::npos) return false;
  std::string discarded;
  for (const std::string& key : headerKeywords()) {
    if (f.parseKeyword(line, key, discarded)) return true;
  }
  return false;
}

// Moves to the next sample line of the data section; false at the end of the file.
bool nextSampleLine(InDataFile& f) {
  while (f.nextLine()) {
    if (!isHeaderLine(f, f.getCurrentLine())) return true;
  }
  return false;
}

// Missing and NotNumber are kept apart so that the reader can name the exact problem in its
// message.
enum class FieldRead { Ok, Missing, NotNumber };

// The field is fetched as text first, to tell an absent column from an unreadable one. The target
// is written only on Ok.
FieldRead readRealField(const InDataFile& f, int column, double& value) {
  std::string text;
  if (!f.getColumnString(column, text)) return FieldRead::Missing;
  double v = 0.0;
  if (!f.getColumnReal(column, v)) return FieldRead::NotNumber;
  value = v;
  return FieldRead::Ok;
}

// The double a reader gets back from the value written with the writer's decimals.
double roundedAsWritten(double value) {
  // Goes through the same decimal text as the file: 12.34567 becomes "12.3457" and returns as the
  // double nearest to 12.3457.
  std::ostringstream s;
  s << std::fixed << std::setprecision(QX_WELL_DECIMALS) << value;
  return std::strtod(s.str().c_str(), nullptr);
}

// Standard reads an integer facies code, Discrete a text and Continuous a number. Only Standard
// sets a sample's facies while reading; the other two leave it undefined for the user classes to
// fill in.
enum class AttributeKind { Standard, Discrete, Continuous };

}  // namespace

// ---------------------------------------------------------------- format detection

int detectWellFileFormat(const std::string& path) {
  InDataFile f(path);
  if (!f.is_open()) return QX_WELL_FORMAT_UNKNOWN;
  // Both formats need a data section, so a file without one is rejected at once. LAS is tested
  // before the keyword format and needs version, well and curve sections as well; a file having
  // them all counts as LAS even if it also holds X_WELL.
  if (!ondal::findLasSection(f, QX_LAS_DATA_SECTIONS)) return QX_WELL_FORMAT_UNKNOWN;
  f._separator = '=';
  if (ondal::findLasSection(f, {"Version", "VERSION", "V"}) &&
      ondal::findLasSection(f, QX_LAS_WELL_SECTIONS) &&
      ondal::findLasSection(f, QX_LAS_CURVE_SECTIONS))
    return QX_WELL_FORMAT_LAS;
  return f.hasKeyword("X_WELL") ? QX_WELL_FORMAT_OWN : QX_WELL_FORMAT_UNKNOWN;
}

bool readWellName(const std::string& path, const std::string& defaultName, std::string& name) {
  // Set first, so that each failing path below leaves the name undefined.
  name = QX_UNDEF_STRING;
  switch (detectWellFileFormat(path)) {
    case QX_WELL_FORMAT_OWN:
      name = defaultName;
      return true;
    case QX_WELL_FORMAT_LAS: {
      InDataFile f(path);
      if (!f.is_open()) return false;
      // LAS header lines put a period between the mnemonic and the value.
      f._separator = '.';
      std::string word;
      if (!f.getString("WELL", word, false) || word.empty()) return false;
      name = word;
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------- reading

// A LAS well: the log's samples, placed along the trajectory.
bool Core::importLasWell(const std::string& logPath, const std::string& trajectoryPath) {
  clearSamples();
  // A LAS well carries value texts, never standard facies codes.
  _standard_facies = false;
  if (logPath.empty() || trajectoryPath.empty()) {
    _error = "Cannot import LAS well: facies and trajectory files must be defined";
    return false;
  }
  LasWellLog log;
  // A log that fails partway must not leave samples behind, so the core is emptied again and the
  // flag set as before the read.
  if (!readLasLog(logPath, log)) {
    clearSamples();
    _standard_facies = false;
    return false;
  }
  return readTrajectory(trajectoryPath, log);
}

bool Core::readWellFile(const std::string& fileName, const std::string& trajectoryFileName) {
  switch (detectWellFileFormat(fileName)) {
    // The trajectory is used for LAS only; a keyword file holds its own sample positions.
    case QX_WELL_FORMAT_OWN:
      return readKeywordWellFile(fileName);
    case QX_WELL_FORMAT_LAS:
      return importLasWell(fileName, trajectoryFileName);
    default:
      return false;
  }
}

bool Core::readKeywordWellFile(const std::string& path) {
  auto fail = [this](const std::string& message) {
    _error = message;
    return false;
  };

  InDataFile f(path);
  // Tested before clearSamples(), so a file that cannot be opened leaves the present samples in
  // place. Later failures do not bring them back.
  if (!f.is_open()) return fail("Cannot read well file " + path);
  clearSamples();

  double xWell = 0.0, yWell = 0.0, zBottom = 0.0, zTop = 0.0;
  if (!f.getReal("X_WELL", xWell)) return fail("Error when parsing X_WELL in file " + path);
  if (!f.getReal("Y_WELL", yWell)) return fail("Error when parsing Y_WELL in file " + path);
  if (!f.getReal("Z_BOTTOM", zBottom)) return fail("Error when parsing Z_BOTTOM in file " + path);
  if (!f.getReal("Z_TOP", zTop)) return fail("Error when parsing Z_TOP in file " + path);
  if (zBottom > zTop) return fail("Error: Z_TOP < Z_BOTTOM in file " + path);

  // FACIES_COLUMN takes precedence and means standard codes, so the two attribute flags are then
  // not required. Either keyword puts its number into attributeColumn.
  int attributeColumn = 0;
  const bool faciesColumn = f.getInt("FACIES_COLUMN", attributeColumn);
  if (!faciesColumn && !f.getInt("ATTRIBUTE_COLUMN", attributeColumn))
    return fail("Error when parsing ATTRIBUTE_COLUMN keyword in file " + path);

  int xColumn = 0, yColumn = 0, zColumn = 0, depthColumn = 0;
  // The presence of XS_BOT alone decides that the well is deviated. It then needs all three
  // coordinate columns, while a vertical well needs only a depth.
  const bool deviated = f.getInt("XS_BOT", xColumn);
  if (deviated) {
    if (!f.getInt("YS_BOT", yColumn))
      return fail("Error when parsing YS_BOT keyword in file " + path);
    if (!f.getInt("ZS_BOT", zColumn))
      return fail("Error when parsing ZS_BOT keyword in file " + path);
  } else if (!f.getInt("DEPTH_COLUMN", depthColumn)) {
    return fail("Error when parsing DEPTH_COLUMN keyword in file " + path);
  }

  // Ages are optional. 0 stands for no age column, as columns are numbered from 1.
  int ageColumn = 0;
  if (!f.getInt("AGE_COLUMN", ageColumn)) ageColumn = 0;

  AttributeKind kind = AttributeKind::Standard;
  if (!faciesColumn) {
    int discrete = 0, standard = 0;
    // Both flags are required here. DISCRETE_ATTRIBUTE and STANDARD_FACIES of 1 and 1 give
    // Standard, 1 and 0 give Discrete, and a first flag other than 1 gives Continuous whatever the
    // second says.
    if (!f.getInt("DISCRETE_ATTRIBUTE", discrete) || !f.getInt("STANDARD_FACIES", standard))
      return fail("Error when parsing DISCRETE_ATTRIBUTE or STANDARD_FACIES keyword in file " +
                  path);
    // DISCRETE_ATTRIBUTE decides first.
    if (discrete != 1) {
      kind = AttributeKind::Continuous;
    } else {
      kind = standard == 1 ? AttributeKind::Standard : AttributeKind::Discrete;
    }
  }

  if (!f.findSection("Ascii"))
    return fail("Error when parsing input file. Ascii section was not found in file " + path);

  setLocation(Point2D(xWell, yWell));
  setTopElevation(zTop);

  const FaciesRegistry& registry = FaciesRegistry::instance();
  const std::uint8_t undefinedGrain = registry.getFamilyInfo(QX_FACIES_UDF).getGrainClass();
  // Starts at the well head, so the first sample's length is measured from the top of the well.
  Point3D previous(xWell, yWell, zTop);
  QX_int age = 0;

  while (nextSampleLine(f)) {
    const std::string& line = f.getCurrentLine();
    auto lineFail = [&](const std::string& message) { return fail(message + path + "\n" + line); };

    // Fresh defaults for each line, so nothing but the age carries over from one sample to the
    // next.
    QX_int facies = QX_FACIES_UDF;
    std::uint8_t grain = undefinedGrain;
    std::string name = QX_UNDEF_STRING;
    double value = QX_UNDEF_REAL;
    std::string raw;

    switch (kind) {
      case AttributeKind::Continuous:
        if (!f.getColumnReal(attributeColumn, value)) {
          return lineFail("Error: value is not a number in file ");
        }
        break;
      case AttributeKind::Standard: {
        int code = 0;
        if (!f.getColumnInt(attributeColumn, code))
          return lineFail("Error: facies is not an integer in file ");
        // Checked before the cast to eight bits, where a code of 300 would wrap to 44 and pass for
        // another facies.
        if (code < 0 || code > QX_LAST_SAMPLE_FACIES)
          return lineFail("Error: facies id out of range in file ");
        const FaciesFamily& family = registry.getFamilyInfo(static_cast<std::uint8_t>(code));
        facies = code;
        name = family.getAbbreviation();
        grain = family.getGrainClass();
        break;
      }
      // Only the raw text is stored; UserClassList::applyToCore() later looks it up to find the
      // facies and the name.
      case AttributeKind::Discrete:
        if (!f.getColumnString(attributeColumn, raw) || raw.empty())
          return lineFail("Error: attribute is empty in file ");
        break;
    }

    if (ageColumn != 0) {
      // A line without the age field keeps the age of the line before.
      std::string text;
      if (f.getColumnString(ageColumn, text)) {
        unsigned read = 0;
        double real = 0.0;
        // Reading as a real first separates text that is no number from a number outside the
        // range: "abc" gets the first message, while "-5" and 3000000000 get the second. The upper
        // bound is tested before the cast to a signed type.
        if (!f.getColumnReal(ageColumn, real))
          return lineFail("Error: age is not a number in file ");
        if (text[0] == '-' || !f.getColumnUnsigned(ageColumn, read) ||
            read > static_cast<unsigned>(INT_MAX))
          return lineFail("Error: age is out of range in file ");
        age = static_cast<QX_int>(read);
      }
    }

    // A vertical well keeps the well head's x and y for each sample, and only z changes.
    double x = xWell, y = yWell, z = zTop;
    if (deviated) {
      // Each entry points at the variable it fills, so one loop handles the three columns and
      // their messages.
      const struct {
        int column;
        double* target;
        const char* field;
      } fields[] = {{xColumn, &x, "X"}, {yColumn, &y, "Y"}, {zColumn, &z, "Z"}};
      for (const auto& field : fields) {
        switch (readRealField(f, field.column, *field.target)) {
          case FieldRead::Ok:
            break;
          case FieldRead::Missing:
            return lineFail(std::string("Error: ") + field.field + " is missing in file ");
          case FieldRead::NotNumber:
            return lineFail(std::string("Error: ") + field.field + " is not a number in file ");
        }
      }
    } else {
      double depth = 0.0;
      switch (readRealField(f, depthColumn, depth)) {
        case FieldRead::Ok:
          break;
        case FieldRead::Missing:
          return lineFail("Error: depth is missing in file ");
        case FieldRead::NotNumber:
          return lineFail("Error: depth is not a number in file ");
      }
      // Depth counts downwards from the top: Z_TOP 100 and depth 12.5 give a bottom elevation of
      // 87.5.
      z = zTop - depth;
    }

    const Point3D bottom(x, y, z);
    // The distance is taken in all three dimensions, so a horizontal stretch of a deviated well
    // still has length. A skipped line does not move previous, so the next line is measured from
    // the last bottom that was kept.
    if (bottom.distance(previous) < QX_NULL_SAMPLE_LENGTH) {
      traceMessage(_tracer, QX_LEVEL_WARNING,
                   "Core sample with null length is ignored in well file " << path << "\n"
                                                                           << line);
      continue;
    }
    if (!addSampleAtPoint(facies, x, y, z, age, grain, name, value, raw)) return false;
    previous = bottom;
  }

  if (_samples.empty()) return fail("Error: no deposits read");
  // Guards against a truncated list of samples: the last bottom must meet the header's Z_BOTTOM
  // within the tolerance.
  const double last = _samples.back().getBottomElevation();
  if (std::abs(last - zBottom) > QX_WELL_BOTTOM_TOLERANCE) {
    std::ostringstream s;
    s << "The bottom of the well has not been reached! "
      << "Well Bottom = " << zBottom << " Last Sample Bottom = " << last << " in file " << path;
    return fail(s.str());
  }
  return true;
}

// ---------------------------------------------------------------- writing

bool Core::writeWellFile(const std::string& path, const std::string& comment) {
  const double top = _top_elevation;
  const double bottom = bottomElevation();
  // Refused before the file is touched, so that the old file stays.
  if (top < bottom) {
    std::ostringstream s;
    s << "Invalid core elevations: top elevation (" << top << ") is lower than bottom elevation ("
      << bottom << ")";
    _error = s.str();
    return false;
  }

  OutDataFile out(path, true);
  if (!out.is_open()) {
    _error = "Cannot write well file " + path;
    return false;
  }

  // Depths and Z_BOTTOM are made of the rounded elevations, so that the file passes
  // its own bottom check when read back.
  const double roundedTop = roundedAsWritten(top);
  const double roundedBottom = roundedAsWritten(bottom);

  // One flag serves the whole file, because the header can declare only one kind of attribute. A
  // single defined value is enough to make the column numeric.
  bool hasValues = false;
  for (const CoreSample& s : _samples) {
    if (!isUndefined(s.getValue())) hasValues = true;
  }

  out.writeRule();
  out.writeComment(comment);
  out.writeComment("Coordinates, depth and thickness are expressed in meters");
  out.writeRule();

  out.writeComment("");
  out.writeComment("Well Location");
  out.writeReal("X_WELL", _x, QX_WELL_DECIMALS);
  out.writeReal("Y_WELL", _y, QX_WELL_DECIMALS);
  out.writeComment("");
  out.writeComment("Bottom elevation");
  out.writeReal("Z_BOTTOM", roundedBottom, QX_WELL_DECIMALS);
  out.writeComment("Top elevation");
  out.writeReal("Z_TOP", roundedTop, QX_WELL_DECIMALS);
  out.writeComment("");
  out.writeComment("Deposits listed from top to bottom");
  out.writeComment("Warning:");
  if (_vertical) {
    out.writeComment("  Depth = bottom sample distance from top of the pillar (Z_TOP)");
    // These numbers must follow the order in which the cells are written in the loop below; moving
    // a cell means changing its keyword here and in the deviated branch.
    out.writeInt("ATTRIBUTE_COLUMN", 1);
    out.writeInt("DEPTH_COLUMN", 2);
    // The height is there for people and other programs: readKeywordWellFile() takes lengths from
    // successive bottoms and does not look up this column or FACIES_ID.
    out.writeInt("HEIGHT_COLUMN", 3);
    if (_standard_facies) {
      out.writeInt("AGE_COLUMN", 4);
      out.writeInt("FACIES_ID", 5);
    }
  } else {
    out.writeComment("  [X|Y|Z]_bottom = sample bottom geographical location");
    out.writeInt("ATTRIBUTE_COLUMN", 1);
    out.writeInt("XS_BOT", 2);
    out.writeInt("YS_BOT", 3);
    out.writeInt("ZS_BOT", 4);
    out.writeInt("HEIGHT_COLUMN", 5);
    if (_standard_facies) {
      out.writeInt("AGE_COLUMN", 6);
      out.writeInt("FACIES_ID", 7);
    }
  }
  out.writeComment("");
  // The flag pairs are 1 and 1 for standard codes, 0 and 0 for values, and 1 and 0 for texts. For
  // these three pairs readKeywordWellFile() and readUserClassesFromWellFile() agree on the kind,
  // although they test the flags in a different order.
  if (_standard_facies) {
    out.writeComment("Standard well format:");
    out.writeInt("DISCRETE_ATTRIBUTE", 1);
    out.writeInt("STANDARD_FACIES", 1);
  } else {
    out.writeComment("Non standard well format:");
    out.writeInt("DISCRETE_ATTRIBUTE", hasValues ? 0 : 1);
    out.writeInt("STANDARD_FACIES", 0);
  }
  out.writeComment("");
  out.writeSection("Ascii");

  const FaciesRegistry& registry = FaciesRegistry::instance();
  for (const CoreSample& s : _samples) {
    if (_standard_facies) {
      // The family code is what is written, and the reader takes this number as the sample's
      // facies.
      out.writeCell(std::to_string(Facies::getFamily(s.getFacies())), 3);
    } else if (hasValues) {
      out.writeFixed(s.getValue(), 12, QX_WELL_DECIMALS);
    } else {
      out.writeCell(s.getRawAttribute(), 12);
    }
    if (_vertical) {
      // With top 100.00004 and bottom 87.65436, the rounded elevations are 100.0000 and 87.6544
      // and the depth is 12.3456, which leads the reader back to 87.6544. The unrounded difference
      // would be written as 12.3457 and give 87.6543, missing Z_BOTTOM by far more than the
      // tolerance.
      out.writeFixed(roundedTop - roundedAsWritten(s.getBottomElevation()), 7, QX_WELL_DECIMALS);
    } else {
      out.writeFixed(s.getBottomLocation().get_abscissa(), 7, QX_WELL_DECIMALS);
      out.writeFixed(s.getBottomLocation().get_ordinate(), 7, QX_WELL_DECIMALS);
      out.writeFixed(s.getBottomElevation(), 7, QX_WELL_DECIMALS);
    }
    out.writeFixed(s.getHeight(), 7, QX_WELL_DECIMALS);
    if (_standard_facies) {
      out.writeCell(std::to_string(s.getAge()), 8);
      out.writeCell(registry.getFamilyInfo(s.getFacies()).getAbbreviation(), 4);
    }
    out << '\n';
  }

  // The single writes are not checked one by one; success is reported only after commit() accepts
  // the file.
  if (!out.commit()) {
    _error = "Cannot write well file " + path;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- user classes

bool readUserClassesFromWellFile(InDataFile& file, UserClassList& destination,
                                 const FaciesColorMap& colors) {
  const std::string& path = file.getFileName();
  // A failure changes nothing in the destination but its error text.
  auto fail = [&destination](const std::string& message) {
    destination.setLastError(message);
    return false;
  };

  int column = 0;
  int type = QX_CLASSES_STANDARD;
  if (!file.getInt("FACIES_COLUMN", column)) {
    if (!file.getInt("ATTRIBUTE_COLUMN", column))
      return fail("Error when parsing ATTRIBUTE_COLUMN keyword in file " + path);
    int discrete = 0, standard = 0;
    if (!file.getInt("DISCRETE_ATTRIBUTE", discrete) || !file.getInt("STANDARD_FACIES", standard))
      return fail("Error when parsing DISCRETE_ATTRIBUTE or STANDARD_FACIES keyword in file " +
                  path);
    // STANDARD_FACIES decides first here.
    if (standard == 1) {
      type = QX_CLASSES_STANDARD;
    } else {
      type = discrete == 1 ? QX_CLASSES_DISCRETE : QX_CLASSES_CONTINUOUS;
    }
  }

  // The file's classes are gathered apart from the destination, so a bad line found late cannot
  // leave half of them in it.
  UserClassList local;
  local.setType(type);

  if (!file.findSection("Ascii"))
    return fail("Error when parsing input file. Ascii section was not found in file " + path);

  // Asked only for lists that make classes, so that a standard file needs no colour map.
  auto classColor = [&colors]() { return colors.getFaciesColor(0); };

  const std::string prefix = "Error when reading well in file ";
  // The two limits start at opposite extremes so that the first value replaces both. This relies
  // on the undefined marker being greater than real data.
  double lowest = QX_UNDEF_REAL;
  double highest = QX_LOWEST_REAL;
  while (nextSampleLine(file)) {
    const std::string& line = file.getCurrentLine();
    switch (type) {
      case QX_CLASSES_CONTINUOUS: {
        double value = 0.0;
        if (!file.getColumnReal(column, value))
          return fail("Error when reading well in file  " + path + "\nValue is not a number\n" +
                      line);
        if (value < lowest) lowest = value;
        if (value > highest) highest = value;
        break;
      }
      case QX_CLASSES_DISCRETE: {
        std::string word;
        if (!file.getColumnString(column, word) || word.empty())
          return fail(prefix + path + "\nAttribute is empty\n" + line);
        // One class per distinct text, in order of first appearance: sand, clay, sand gives sand
        // index 0 and clay index 1. The facies stays undefined until it is mapped.
        if (!local.hasClassNamed(word)) {
          UserClass c(QX_FACIES_UDF, word);
          c.setColor(classColor());
          c.setFixedValue(true);
          local.addClass(c);
        }
        break;
      }
      default: {
        // Standard codes are only validated and make no class, which keeps the list empty as
        // merge() expects for this type.
        int code = 0;
        if (!file.getColumnInt(column, code))
          return fail(prefix + path + "\nFacies is not an integer\n" + line);
        if (code < 0 || code > QX_LAST_SAMPLE_FACIES)
          return fail(prefix + path + "\n\nUnknown facies id:\n" + line +
                      "\n\nAvailable facies are:\n\n" + FaciesRegistry::instance().listFamilies());
        break;
      }
    }
  }

  if (type == QX_CLASSES_CONTINUOUS) {
    // Without any line the lower limit stays unset and the list refuses the class.
    UserClass total(QX_FACIES_UDF, lowest, highest);
    // The fixed name replaces the one built from the limits, so each well's class is called the
    // same whatever its range. Values 12, 3 and 40 give one class from 3 to 40, which merge() can
    // widen later.
    total.setName("total");
    total.setAttributeValue("total");
    total.setColor(classColor());
    local.addClass(total);
  }

  // The first file settles the type of the list; files read after it must match that type or the
  // merge is refused.
  if (destination.getType() == QX_CLASSES_UNDEFINED) {
    destination = local;
    return true;
  }
  // Merged into a copy, so that a refused merge leaves the destination's classes.
  UserClassList merged = destination;
  // The message is copied over because the refused copy, which holds it, is dropped.
  if (!merged.merge(local)) return fail(merged.getLastError());
  destination = merged;
  return true;
}
