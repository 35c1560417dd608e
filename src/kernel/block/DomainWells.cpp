// Conditioning wells in the block's columns, the conditioning statistics and their file, and
// the block's columns as cores. Wells and cores count cell indices from 1.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/cores/Core.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/wells/Well.h"
#include "kernel/wells/WellStat.h"

namespace {

// The column of a well piece, at the node nearest its local position; null outside the block.
DepositionSet* wellColumn(Domain& d, const Well* well, int& i, int& j) {
  QX_CHECK(well != nullptr);
  const Point2D g = d.localToGrid(well->getPosition());
  // The test precedes the casts to int, so the indices are valid for at(); on null, i and j keep
  // the caller's values.
  if (!d.isInsideNodes(g)) return nullptr;
  i = static_cast<int>(g.get_abscissa());
  j = static_cast<int>(g.get_ordinate());
  return &d.at(i, j);
}

// The well itself, then its pieces in the order of the split.
std::vector<Well*> wellParts(Well* well) {
  std::vector<Well*> parts{well};
  // The vector borrows the pieces, so the split must not change while it is in use.
  for (const auto& piece : well->getPieces()) parts.push_back(piece.get());
  return parts;
}

}  // namespace

// ---------------------------------------------------------------- attach and detach

bool Domain::attachWell(Well* well) {
  int i = 0, j = 0;
  DepositionSet* c = wellColumn(*this, well, i, j);
  if (c == nullptr) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Well " << well->getName() << " goes out of the domain!");
    return false;
  }
  // One column holds one well at most, so two pieces of the same well falling in one column are
  // refused as well.
  if (c->getWell() != nullptr) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "There is already a well at " << i << " " << j);
    return false;
  }
  // Column indices start at 0 here, the well's cell at 1: column (4, 7) is recorded as (5, 8).
  well->setCell(Point2D(i + 1, j + 1));
  c->attachWell(well);
  return true;
}

// Attaches all parts or none. The part that failed was never linked, so only those before it are
// detached.
bool Domain::addWell(Well* well) {
  QX_CHECK(well != nullptr);
  const std::vector<Well*> parts = wellParts(well);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (attachWell(parts[k])) continue;
    // The caller refuses and deletes the well: no column may keep a link to any of it.
    for (std::size_t m = 0; m < k; ++m) detachWell(parts[m]);
    return false;
  }
  return true;
}

// Finds the column again from the well's current position, so a well must not move between
// attaching and detaching.
void Domain::detachWell(Well* well) {
  int i = 0, j = 0;
  DepositionSet* c = wellColumn(*this, well, i, j);
  if (c == nullptr) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Well " << well->getName() << " is out of the domain!");
    return;
  }
  // A refused well's column may hold another well, which must stay.
  if (c->getWell() != well) {
    traceMessage(_tracer, QX_LEVEL_WARNING,
                 "Well " << well->getName() << " is not attached at " << i << " " << j);
    return;
  }
  c->detachWell();
}

void Domain::removeWell(Well* well) {
  QX_CHECK(well != nullptr);
  for (Well* part : wellParts(well)) detachWell(part);
}

// ---------------------------------------------------------------- conditioning statistics

bool Domain::computeConditioningStatistics(WellStat& total, std::vector<WellStat>& perWell) const {
  total.reset();
  total._name = QX_TOTAL_WELL_STAT;
  // perWell is appended to, not cleared, so success is judged by its growth rather than by its
  // size.
  const std::size_t before = perWell.size();
  for (int j = 0; j < _ny; ++j) {
    for (int i = 0; i < _nx; ++i) {
      const DepositionSet& c = column(i, j);
      if (c.getWell() == nullptr) continue;
      WellStat stat;
      // Each call receives both the well's own record and the shared total. Every column with a
      // well gives one entry, so the pieces of a split well appear separately, row by row.
      c.getWell()->computeWellStatistics(c, stat, total);
      perWell.push_back(stat);
    }
  }
  if (perWell.size() == before) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "No deposits found inside wells to compute statistics");
    return false;
  }
  // Done once, after the last well has contributed to the total.
  total.complete();
  if (_tracer != nullptr && _tracer->isDebugConditioning()) {
    traceMessage(_tracer, QX_LEVEL_LISTING, "Global conditioning statistics\n" << total.print());
  }
  return true;
}

// The total comes last, after the entries of the columns; without any well the result is empty,
// with no total either.
std::vector<WellStat> Domain::getConditioningStatistics() const {
  WellStat total;
  std::vector<WellStat> stats;
  if (!computeConditioningStatistics(total, stats)) return {};
  stats.push_back(total);
  return stats;
}

namespace {

// "label , value , ": every token followed by one blank.
void writeShare(OutDataFile& file, const char* label, double value) {
  file << label << " , " << value << " , \n";
}

void writeMatch(OutDataFile& file, const char* label, double match, double data) {
  file << label << " , ";
  // Avoids a division by zero when the wells hold no such data. A match of 30 for data of 40 is
  // written as 75 %.
  if (data > 0) {
    file << 100.0 * match / data << " %, \n";
  } else {
    file << "N/A, \n";
  }
}

}  // namespace

// Writes the global shares, then the report of the total, then one report per entry in the order
// given. The file counts as written only once commit succeeds.
bool Domain::writeConditioningStatistics(const std::string& path, const WellStat& total,
                                         const std::vector<WellStat>& perWell) const {
  static const char* const failure = "Unable to open output file for writing!";
  OutDataFile file(path, true);
  if (!file.is_open() || !file) {
    traceMessage(_tracer, QX_LEVEL_ERROR, failure);
    return false;
  }
  using R = WellStat::Row;
  using C = WellStat::Column;
  file.writeComment("Statistics on conditioning");
  writeShare(file, "Global Well Data Sand Proportion (Net to Gross)",
             total.value(R::kSand, C::kData));
  writeShare(file, "Global Well Data Simulated Sand Proportion (Net to Gross)",
             total.value(R::kSand, C::kSimu));
  writeMatch(file, "% Matching at Sand", total.value(R::kSand, C::kMatch),
             total.value(R::kSand, C::kData));
  writeShare(file, "Global Well Data Channelized Facies Proportion",
             total.value(R::kChannel, C::kData));
  writeShare(file, "Global Well Data Simulated Channelized Facies Proportion",
             total.value(R::kChannel, C::kSimu));
  writeMatch(file, "% Matching at Channelized Facies", total.value(R::kChannel, C::kMatch),
             total.value(R::kChannel, C::kData));
  const bool turbidite = iParameters::isTurbiditeOrLobe(_calculator->getParameters());
  exportWellReport(turbidite, file, total);
  for (const WellStat& stat : perWell) exportWellReport(turbidite, file, stat);
  if (!file.commit()) {
    traceMessage(_tracer, QX_LEVEL_ERROR, failure);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- cores

bool Domain::getCore(int i, int j, Core& core, double bottom, double top) const {
  // Takes indices from 1, as wells do, and shifts them for the column; index 0 is therefore out of
  // range.
  if (i < 1 || i > _nx || j < 1 || j > _ny) {
    traceMessage(
        _tracer, QX_LEVEL_ERROR,
        "Core indices [" << i << ";" << j << "] out of range [" << _nx << ";" << _ny << "]");
    return false;
  }
  if (!column(i - 1, j - 1).toCore(core, GridParams::cellToWorld(i - 1, j - 1))) {
    traceMessage(_tracer, QX_LEVEL_ERROR,
                 "Error when converting deposition into core:\n"
                     << core.getLastError());
    return false;
  }
  // The whole column is converted first and cut to [bottom, top] afterwards.
  core.clipToInterval(bottom, top);
  return true;
}

// Yields either every core of the window or, after a failure, an empty list. The cores run along j
// within each i.
bool Domain::getGridCores(std::vector<Core>& cores, int imin, int jmin, int imax, int jmax,
                          double bottom, double top) const {
  cores.clear();
  // The window is cut to the block: with 100 columns along i, a request for -5 to 200 covers 1 to
  // 100. A window wholly outside returns true with no cores.
  const int i0 = std::max(1, imin);
  const int i1 = std::min(_nx, imax);
  const int j0 = std::max(1, jmin);
  const int j1 = std::min(_ny, jmax);
  for (int i = i0; i <= i1; ++i) {
    for (int j = j0; j <= j1; ++j) {
      Core core("Well_at_" + std::to_string(i) + "-" + std::to_string(j));
      if (!getCore(i, j, core, bottom, top)) {
        cores.clear();
        return false;
      }
      cores.push_back(core);
    }
    // One step per value of i, so a caller sizing a progress bar counts the values of i in the
    // window, not the cores.
    progress(1);
  }
  return true;
}
