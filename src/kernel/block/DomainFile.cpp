// The block file: one column record after the other in storage order, nothing else.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/BinaryIO.h"

namespace {

// Progress is reported every nx - 1 columns; a single-column row would never reach its
// count, so it reports after every column and a stop can still happen.
std::size_t progressPeriod(int nx) {
  return nx > 1 ? static_cast<std::size_t>(nx) - 1 : 1;
}

// A column deposits at most 4e9 steps of 0.01 m at once: farther than that from its
// reference, no deposit could reach an elevation, and the first one would fail on it.
constexpr double kMostElevation = 4.0e9 * QX_THICKNESS_STEP;

// What a column record holds that no column can: empty when it holds none. Every column
// of a block shares the block's reference elevation; a file may have rounded it to six
// digits, not more.
std::string columnFault(const DepositionSet& c, double reference) {
  const double r = c.getReferenceElevation();
  if (!(std::fabs(r - reference) <= 1e-5 * std::max(1.0, std::fabs(reference))))
    return "a reference elevation other than the block's";
  if (!(std::fabs(c.getBottom()) <= kMostElevation && std::fabs(c.getTop()) <= kMostElevation))
    return "elevations beyond what a column can hold";
  if (c.getBottom() > c.getTop()) return "a bottom above its top";
  if (!(c.getResidual() >= 0.0 && c.getResidual() <= QX_THICKNESS_STEP))
    return "a residual thickness outside one step";
  return std::string();
}

// What a column would write that the reader refuses: empty when the record reads back.
std::string recordFault(const DepositionSet& c, double reference) {
  bool finite = std::isfinite(c.getWaterDepth()) && std::isfinite(c.getAlteredTopography());
  for (std::size_t k = 0; finite && k < c.getErodibilityLevels(); ++k)
    finite = std::isfinite(c.getErodibilityLevel(k));
  if (!finite) return "a real that is not a finite number";
  return columnFault(c, reference);
}

}  // namespace

std::ostream& Domain::writeBinary(std::ostream& os) const {
  const std::size_t n = getCellCount();
  const std::size_t period = progressPeriod(_nx);
  std::size_t counter = 0;
  for (std::size_t k = 0; k < n && os.good(); ++k) {
    // A save that went through with such a record would leave a block no load accepts.
    const std::string fault = recordFault(_first_element[k], getReferenceElevation());
    if (!fault.empty()) {
      traceMessage(_tracer, QX_LEVEL_ERROR,
                   "Block file: the record of column (" << k % static_cast<std::size_t>(_nx) << ","
                                                        << k / static_cast<std::size_t>(_nx)
                                                        << ") would hold " << fault
                                                        << "; the block is not written");
      os.setstate(std::ios_base::failbit);
      break;
    }
    _first_element[k].writeBinary(os);
    if (++counter == period) {
      counter = 0;
      // A stopped write leaves fewer records than columns: the caller must not keep it.
      if (!progress(1)) {
        os.setstate(std::ios_base::failbit);
        break;
      }
    }
  }
  return os;
}

bool Domain::readBinary(std::istream& is, bool staged) {
  // Staged, the records are read into a copy, so that the unstored fields (positions,
  // flattening, upper limit, well, tectonic rate) come from this block and a failure changes
  // nothing. Unstaged, into the columns themselves: for a block that a failure discards.
  std::unique_ptr<Grid2D<DepositionSet>> scratch;
  if (staged) {
    scratch =
        std::make_unique<Grid2D<DepositionSet>>(static_cast<const Grid2D<DepositionSet>&>(*this));
  }
  if (!readColumns(is, staged ? scratch->getFirstElement() : getFirstElement())) return false;
  if (staged) Grid2D<DepositionSet>::swap(*scratch);
  computeMinBorderElevations();
  computeMaxBorderElevations();
  applyFlattening();
  return true;
}

bool Domain::readColumns(std::istream& is, DepositionSet* columns) {
  const std::size_t n = getCellCount();
  const std::size_t period = progressPeriod(_nx);
  std::size_t counter = 0;
  // Asked once: the records count their bytes off it.
  std::streamoff left = ondal::remainingBytes(is);
  for (std::size_t k = 0; k < n; ++k) {
    if (!columns[k].readBinary(is, left)) {
      traceMessage(_tracer, QX_LEVEL_ERROR,
                   "Block file: the record of column ("
                       << k % static_cast<std::size_t>(_nx) << ","
                       << k / static_cast<std::size_t>(_nx)
                       << ") is truncated or malformed; the block is unchanged");
      return false;
    }
    const std::string fault = columnFault(columns[k], getReferenceElevation());
    if (!fault.empty()) {
      traceMessage(_tracer, QX_LEVEL_ERROR,
                   "Block file: the record of column (" << k % static_cast<std::size_t>(_nx) << ","
                                                        << k / static_cast<std::size_t>(_nx)
                                                        << ") holds " << fault
                                                        << "; the block is unchanged");
      return false;
    }
    if (++counter == period) {
      counter = 0;
      if (!progress(1)) {
        traceMessage(_tracer, QX_LEVEL_WARNING,
                     "Block file: reading stopped; the block is unchanged");
        return false;
      }
    }
  }
  // A file holding more records than the block has columns is another grid's.
  if (is.peek() != std::istream::traits_type::eof()) {
    traceMessage(_tracer, QX_LEVEL_ERROR,
                 "Block file: more data than the " << _nx << " x " << _ny
                                                   << " columns of the block; the block is "
                                                      "unchanged");
    return false;
  }
  return true;
}
