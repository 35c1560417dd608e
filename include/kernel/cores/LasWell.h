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
  double _start = QX_UNDEF_REAL;  // STRT
  double _stop = QX_UNDEF_REAL;   // STOP: the bottom of the log
  double _x = QX_UNDEF_REAL;      // XWELL, only to check a LAS trajectory's header
  double _y = QX_UNDEF_REAL;      // YWELL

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

// From the line after the curve section line: the first blank-delimited word of each
// line, upper-cased, up to the next section line. Entry i names column i + 1.
std::vector<std::string> readLasCurveNames(InDataFile& file);

}  // namespace ondal
