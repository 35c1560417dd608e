#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "kernel/foundations/Geometry.h"

class OutDataFile;

// Name of the record that sums every well.
extern const char* const QX_TOTAL_WELL_STAT;

// The matching statistics of one well piece against its simulated column, or of all wells
// together (the record named "Total"). Once complete the group rows hold shares of Length;
// while a total is being summed they hold thicknesses.
class WellStat {
 public:
  enum Row : std::size_t {
    kBottom = 0,
    kTop,
    kLength,
    kSand,
    kChannel,  // overlaps Sand, left out of Total
    kPlugs,    // MP/HP
    kLevee,    // LV
    kOverbank,
    kWetland,  // WL/PL
    kTotal,
  };
  enum Column : std::size_t { kData = 0, kSimu, kMatch };
  static constexpr std::size_t kRows = 10;
  static constexpr std::size_t kColumns = 3;

  WellStat() = default;
  WellStat(const WellStat&) = default;
  WellStat& operator=(const WellStat&) = default;
  virtual ~WellStat() = default;

  // Zeroes the table; name and points stay.
  void reset();
  // The record's table: a head line, the column titles and ten rows.
  std::string print() const;
  bool isTotal() const { return _name == QX_TOTAL_WELL_STAT; }
  // Turns the summed thicknesses into shares of each column's Length (a zero Length
  // divides nothing) and sets the Total row. A total is completed once, after its last well.
  void complete();

  double value(Row r, Column c) const { return _values[r][c]; }
  double& value(Row r, Column c) { return _values[r][c]; }

  std::string _name;
  Point2D _location;  // world
  Point2D _position;  // local, in the domain frame
  Point2D _cell;      // 1-based column indices
  std::array<std::array<double, kColumns>, kRows> _values{};
};

// Writes one record as a block of the conditioning statistics file at its current end. The
// total gets the global head, any other record its name and location. The flag selects the
// turbidite and lobe titles of the plug and wetland columns.
void exportWellReport(bool turbidite, OutDataFile& file, const WellStat& stat);
