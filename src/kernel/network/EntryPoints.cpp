#include "kernel/network/EntryPoints.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/random/DistributionGenerator.h"

namespace {
// Below this a flow component counts as zero: the flow runs along one axis.
constexpr double kAxisTolerance = 1e-6;
// The highest entry keeps this share of the depth as its weight, so that it can be drawn.
constexpr double kTopWeightShare = 0.01;
}  // namespace

void EntryPoints::build(const Domain& domain) {
  _entries.clear();
  _totalWeight = 0.0;
  const std::int64_t mx = domain.getMarginX();
  const std::int64_t my = domain.getMarginY();
  QX_CHECK(mx != QX_UNDEF_INT && my != QX_UNDEF_INT);
  const std::int64_t nx = domain.getNx();
  const std::int64_t ny = domain.getNy();
  const double c = domain.getFlowCosine();
  const double s = domain.getFlowSine();
  const std::int64_t lowI = -mx;
  const std::int64_t highI = nx + mx - 1;
  const std::int64_t lowJ = -my;
  const std::int64_t highJ = ny + my - 1;

  const auto addCell = [this](std::int64_t i, std::int64_t j) {
    EntryPoint e;
    e.i = static_cast<std::int32_t>(i);
    e.j = static_cast<std::int32_t>(j);
    _entries.push_back(e);
  };
  // Cells k = first, first + step, ... of the border column i or row j, in increasing index.
  const auto addColumn = [&](std::int64_t i, std::int64_t first, std::int64_t step) {
    for (std::int64_t j = lowJ + first; j <= highJ; j += step) addCell(i, j);
  };
  const auto addRow = [&](std::int64_t j, std::int64_t first, std::int64_t step) {
    for (std::int64_t i = lowI + first; i <= highI; i += step) addCell(i, j);
  };

  if (std::abs(c) < kAxisTolerance) {
    addRow(s >= 0.0 ? lowJ : highJ, 0, 1);
  } else if (std::abs(s) < kAxisTolerance) {
    addColumn(c >= 0.0 ? lowI : highI, 0, 1);
  } else {
    const std::int64_t column = c > 0.0 ? lowI : highI;
    const std::int64_t row = s > 0.0 ? lowJ : highJ;
    // At 45 degrees the cosine and the sine differ by their rounding alone: equal, the row.
    const bool mainColumn = std::abs(c) - std::abs(s) > kAxisTolerance;
    const double t = mainColumn ? std::abs(c / s) : std::abs(s / c);
    // t is at most 1 / 1e-6 here, so R fits.
    const auto r = static_cast<std::int64_t>(std::floor(t + 0.5));
    if (mainColumn) {
      addColumn(column, 0, 1);
      addRow(row, r + 1, r);
    } else {
      addRow(row, 0, 1);
      addColumn(column, r + 1, r);
    }
  }
  QX_CHECK(!empty());
}

void EntryPoints::prepareWeights(const Domain& domain, double depth) {
  QX_CHECK(!empty());
  double highest = QX_LOWEST_REAL;
  for (EntryPoint& e : _entries) {
    e.weight =
        domain.getExtrapolatedElevation(false, false, e.i, e.j, QX_UNDEF_INT, QX_UNDEF_INT, false);
    e.used = false;
    highest = std::max(highest, e.weight);
  }
  _totalWeight = 0.0;
  for (EntryPoint& e : _entries) {
    e.weight = highest + kTopWeightShare * depth - e.weight;
    _totalWeight += e.weight;
  }
}

bool EntryPoints::chooseEntry(SeedGenerator& seedGenerator, EntryPoint& out) {
  if (_entries.empty()) return false;
  UniformDistributionGenerator draw(seedGenerator, 0.0, _totalWeight);
  for (std::size_t attempt = 0; attempt < _entries.size(); ++attempt) {
    const double alea = draw.draw();
    double tot = 0.0;
    std::size_t k = 0;
    for (; k < _entries.size(); ++k) {
      tot += _entries[k].weight;
      if (tot >= alea) break;
    }
    if (k == _entries.size()) k = _entries.size() - 1;
    QX_CHECK(tot >= alea);
    EntryPoint& e = _entries[k];
    if (e.used) continue;
    e.used = true;
    out = e;
    return true;
  }
  return false;
}

void EntryPoints::reset() {
  _entries.clear();
  _totalWeight = 0.0;
}

void EntryPoints::clear() {
  std::vector<EntryPoint>().swap(_entries);
  _totalWeight = 0.0;
}
