#pragma once

#include <string>
#include <vector>

#include "kernel/foundations/Constants.h"

// What the LAS import keeps of a log between reading it and placing it along its
// trajectory: the header values and the sample boundaries in measured depth.
struct LasWellLog {
  std::string _well_name;
  double _elevation = 0.0;        // ELEV: elevation of the depth reference
  double _step = QX_UNDEF_REAL;   // STEP; undefined for an irregular sampling
  char _delimiter = 0;            // DLM; 0 splits fields at runs of blanks and tabs
  double _null_value = -9999.0;   // NULL
  double _start = QX_UNDEF_REAL;  // STRT: the top of the log
  double _stop = QX_UNDEF_REAL;   // STOP: the bottom of the log
  std::string _start_unit;        // unit of STRT: the depth unit when the depth curve has none
  // Written from the bottom up: STRT and STOP stand here exchanged and the step is
  // positive, so that the record describes the log from the top.
  bool _bottom_up = false;
  double _x = QX_UNDEF_REAL;  // XWELL, only to check a LAS trajectory's header
  double _y = QX_UNDEF_REAL;  // YWELL

  // Entry i is the interval that ends at boundary i (measured depths, increasing).
  std::vector<double> _boundaries;
  std::vector<std::string> _texts;
  std::vector<std::string> _names;

  // Back to the header values a file without those keywords has.
  void resetHeader();
};

class InDataFile;

// The names of each LAS section, tried in this order; the first found wins.
extern const std::vector<std::string> QX_LAS_WELL_SECTIONS;
extern const std::vector<std::string> QX_LAS_PARAMETER_SECTIONS;
extern const std::vector<std::string> QX_LAS_CURVE_SECTIONS;
extern const std::vector<std::string> QX_LAS_DATA_SECTIONS;

namespace ondal {

// True when one of the names is found; the file then stands after that section line.
bool findLasSection(InDataFile& file, const std::vector<std::string>& names);

// A header or curve line: "MNEM.UNIT  VALUE : DESCRIPTION". The mnemonic is the text
// before the first period; the unit follows the period up to the first blank (none when
// a blank follows the period); the value runs from there to the first colon.
struct LasLine {
  std::string _mnemonic;
  std::string _unit;
  std::string _value;
  std::string _description;  // after the first colon
};
LasLine splitLasLine(const std::string& line);

// From the line after the curve section line: each line's mnemonic, upper-cased, and
// unit, up to the next section line. Entry i describes column i + 1.
struct LasCurve {
  std::string _name;
  std::string _unit;
};
std::vector<LasCurve> readLasCurves(InDataFile& file);

// Depths are metres: the unit of the depth curve, or STRT's when the curve gives none,
// must be empty or a spelling of metres. Otherwise false with the message, which the
// path of the file completes.
bool checkLasDepthUnit(const std::string& curveUnit, const std::string& startUnit,
                       std::string& message);

// The version number of the file's VERS line; false when it has none that reads.
bool readLasVersion(InDataFile& file, double& version);

// The name of WELL: in a LAS 1.2 file the text after the colon, trimmed, else (or when
// nothing follows the colon) the word of its value. False when it has none.
bool readLasWellName(InDataFile& file, std::string& name);

}  // namespace ondal
