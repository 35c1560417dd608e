#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/network/AggradInfo.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/Parameters.h"

namespace {

// The grain class from which an overbank deposit is levee.
constexpr QX_int kLeveeClass = 5;
// The cell list reserves this many cells per map column before the rasterization.
constexpr std::size_t kCellsPerColumn = 10;
// Deposit factors and grain sizes below this count as none.
constexpr double kNegligible = 1e-9;
// Bounds of the velocity factor of the decrease lengths in a turbidite system.
constexpr double kMinVelocityFactor = 0.25;
constexpr double kMaxVelocityFactor = 4.0;
// The mean overbank thickness taken when the distribution gives none (m).
constexpr double kDefaultMeanThickness = 2.0;

// The rows a margin adds beyond the block: 1, or the whole rows the channel reaches beyond.
int marginRows(double beyond, double dy) {
  if (!(beyond > 0.0)) return 1;
  int rows = 0;
  QX_CHECK(ondal::toIntChecked(beyond / dy, rows));
  return rows;
}

}  // namespace

void Network::aggradeOverbank(double thicknessDecrease, double grainDecrease, double edgeGrainSize,
                              double meanThickness, bool randomizeLambda) {
  if (_domain == nullptr || !_ch) return;
  int lowRows = 0;
  std::vector<ChannelCell> cells;
  buildAggradationMap(lowRows, cells);
  if (!_amap) return;
  const double lambda = getThicknessDecrease(thicknessDecrease, randomizeLambda);
  const bool quick = _parameters->getBool("GR_QUICK_C0");
  const double threshold = _parameters->getReal("GR_THRESHOLD");
  const bool turbidite = _parameters->isTurbidite();
  const double maxDepth = _parameters->getReal("CHNL_MAX_DEPTH");
  const int mx = _domain->getMarginX();
  int dry = 0;  // channel cells whose flow stands no higher than the channel
  for (ChannelCell& c : cells) {
    AggradInfo& rec = _amap->records.at(c.pos.x, c.pos.y);
    double h = 0.0;
    double df = 1.0;
    double u = 1.0;
    double gr = edgeGrainSize;
    bool feeds = true;
    if (turbidite) {
      const int s = c.side;
      const Flow& flow = c.flow;
      const double zbed = c.z - maxDepth;
      h = _parameters->getTurbiditeAggradationHeight() * flow.getMaxThickness() - maxDepth;
      if (!(h > 0.0)) {
        feeds = false;
        ++dry;
      } else {
        const double m = meanThickness > 0.0 ? meanThickness : kDefaultMeanThickness;
        df = (s * flow.getSuperElevation() / h * 5.0 + 1.0) * (m / h);
        if (df < kNegligible) df = 0.0;
        c.flow.computeConcentrations(s, quick);
        const double height =
            _domain->getMaxDryNeighbourElevation(c.pos.x - mx, c.pos.y - lowRows) - zbed;
        gr = c.flow.medianGrainSize(height, threshold, s);
        if (gr < kNegligible) gr = edgeGrainSize;
        const double u0 = flow.getVelocity();
        if (std::fabs(u0) > 1e-6) {
          u = std::clamp(s * std::fabs(flow.getVelocityPerturbation()) / u0 * 0.5 + 1.0,
                         kMinVelocityFactor, kMaxVelocityFactor);
        }
      }
    }
    // A cell whose flow does not rise above the channel stays a channel cell, but its flood
    // surface lies below any ground, so it feeds nothing.
    rec.zflow = feeds ? c.z + h : -QX_UNDEF_REAL;
    rec.gr = gr;
    rec.grdec = u * grainDecrease;
    rec.df = feeds ? df : 0.0;
    rec.thdec = u * lambda;
    _amap->status[static_cast<std::size_t>(&rec - _amap->records.getFirstElement())] =
        AggradInfo::QX_SOURCE;
  }
  if (dry > 0) {
    traceMessage(
        _tracer, QX_LEVEL_WARNING,
        "   Flow not above the channel at " << dry << " channel cells: they feed no overbank");
  }
  spreadOverbank(lowRows, cells);
  // The map is not kept for the next event: between events it would stand beside the
  // levee breach's grids and the block's growth.
  _amap.reset();
  _amapMaxI = INT_MAX;
  _amapMaxJ = INT_MAX;
  _lastOverbank = _iteration;
}

void Network::buildAggradationMap(int& lowRows, std::vector<ChannelCell>& cells) {
  if (_domain == nullptr || !_ch) return;
  _amap.reset();
  const int nbx = _domain->getNx();
  const int nby = _domain->getNy();
  QX_CHECK(nbx > 0);
  QX_CHECK(nby > 0);
  const double dx = _domain->getDx();
  const double dy = _domain->getDy();
  const int mx = _domain->getMarginX();
  double ymin = 0.0;
  double ymax = 0.0;
  _ch->getYRange(ymin, ymax);
  lowRows = marginRows(-ymin, dy);
  const int highRows = marginRows(ymax - nby * dy, dy);
  std::int64_t columns = 0;
  std::int64_t rows = 0;
  QX_CHECK(ondal::checkedProduct(2, mx, INT_MAX, columns));
  columns += nbx;
  rows = static_cast<std::int64_t>(lowRows) + nby + highRows;
  QX_CHECK(columns <= INT_MAX && rows <= INT_MAX);
  _amap = std::make_unique<AggradationMap>(dx, dy, static_cast<int>(columns),
                                           static_cast<int>(rows), -mx * dx, -lowRows * dy);
  Grid2D<AggradInfo>& map = _amap->records;
  if (_tracer != nullptr && _tracer->isDebugAggradation())
    traceMessage(_tracer, QX_LEVEL_DEBUG, map);
  cells.clear();
  cells.reserve(kCellsPerColumn * static_cast<std::size_t>(columns));
  QX_CHECK(_ch != NULL);
  if (iParameters::isTurbiditeOrLobe(_parameters)) {
    _ch->rasterizeWithFlow(map, cells);
  } else {
    _ch->rasterize(map, cells);
  }
  if (cells.empty()) {
    traceMessage(_tracer, QX_LEVEL_INFO, "   Channel is too far from the domain: no aggradation");
    _amap.reset();
  }
  _domain->computeMinBorderElevations();
  _domain->computeMaxBorderElevations();
  if (!_amap) return;
  const int my = std::max(lowRows, highRows);
  for (int y = 0; y < map.getNy(); ++y) {
    for (int x = 0; x < map.getNx(); ++x) {
      map.at(x, y).z =
          _domain->getExtrapolatedElevation(true, true, x - mx, y - lowRows, mx, my, false);
    }
  }
}

double Network::getThicknessDecrease(double lambda, bool randomize) {
  if (!randomize) return lambda;
  const double g = _normalGenerator.draw();
  const double c = std::exp(0.1 * g - 0.1 * 0.1 / 2.0);
  const double varied = (lambda - 1.0) * c + 1.0;
  if (_tracer != nullptr && _tracer->isDebugAggradation())
    traceMessage(_tracer, QX_LEVEL_DEBUG, "New thickness decrease extension is: " << varied);
  return varied;
}

void Network::spreadOverbank(int lowRows, const std::vector<ChannelCell>& cells) {
  QX_CHECK(_amap != NULL);
  std::vector<std::uint32_t> order;
  computeChannelDistances(cells, _amap->records, order);
  _amapMaxI = _amap->records.getNx() - 1;
  _amapMaxJ = _amap->records.getNy() - 1;
  const int mx = _domain->getMarginX();
  // The order jumps across the map: the records a cell reads are asked for ahead (first the
  // record, then its neighbours and their status), and each deposit waits a few cells in a
  // queue while its column comes to the cache. The computation reads only the map, so the
  // deposits, which keep their order, find the block as they would have.
  constexpr std::size_t kAhead = 8;
  struct Pending {
    DepositionSet* column;
    double thickness;
    Facies facies;
  };
  std::array<Pending, kAhead> queue{};
  std::size_t queued = 0;  // entries added so far; the last kAhead of them wait
  std::size_t done = 0;
  const auto depositUpTo = [&](std::size_t end) {
    for (; done < end; ++done) {
      const Pending& q = queue[done % kAhead];
      q.column->deposit(q.thickness, q.facies, _iteration, *_massBalance);
    }
  };
  const std::size_t count = order.size();
  const AggradInfo* records = _amap->records.getFirstElement();
  const std::int8_t* status = _amap->status.data();
  const std::uint32_t width = static_cast<std::uint32_t>(_amapMaxI) + 1;
  // A record's position is its index in the map; each one is worked out when the record is
  // asked for, and kept until its turn.
  const auto position = [width](std::uint32_t index) {
    return IPos{static_cast<int>(index % width), static_cast<int>(index / width)};
  };
  std::array<IPos, kAhead> ahead{};
  for (std::size_t k = 0; k < std::min(kAhead, count); ++k) ahead[k] = position(order[k]);
  try {
    for (std::size_t k = 0; k < count; ++k) {
      if (k + 2 * kAhead < count) __builtin_prefetch(records + order[k + 2 * kAhead]);
      const IPos p = ahead[k % kAhead];
      if (k + kAhead < count) {
        const IPos q = position(order[k + kAhead]);
        ahead[k % kAhead] = q;
        for (int b = std::max(q.y - 1, 0); b <= std::min(q.y + 1, _amapMaxJ); ++b) {
          const std::size_t row = static_cast<std::size_t>(b) * width;
          __builtin_prefetch(records + row + std::max(q.x - 1, 0));
          __builtin_prefetch(records + row + q.x);
          __builtin_prefetch(records + row + std::min(q.x + 1, _amapMaxI));
          __builtin_prefetch(status + row + q.x);
        }
      }
      const int X = p.x - mx;
      const int Y = p.y - lowRows;
      // Records in the margins are computed too: they pass the flood on.
      if (!computeAggradInfo(p.x, p.y) || !_domain->isInside(X, Y)) continue;
      const AggradInfo* rec = records + order[k];
      const double df = rec->df;
      if (std::isnan(df)) depositUpTo(queued);
      QX_CHECK(!std::isnan(df));
      // Class 15 has no facies of its own: it is stored as the coarsest class.
      const QX_int c = std::min(Facies::grainSizeToClass(rec->gr), QY_NB_CLASS_GR - 1);
      const Facies facies =
          c >= kLeveeClass ? Facies(QX_FACIES_LV, c) : Facies(QX_FACIES_OB, std::max<QX_int>(c, 1));
      if (queued - done == kAhead) depositUpTo(done + 1);
      DepositionSet& column = _domain->at(X, Y);
      column.prefetchDeposit();
      queue[queued % kAhead] = Pending{&column, df * rec->th, facies};
      ++queued;
    }
  } catch (...) {
    // What came before the failure is deposited, as it would have been.
    depositUpTo(queued);
    throw;
  }
  depositUpTo(queued);
}

bool Network::computeAggradInfo(int x, int y) {
  QX_CHECK(_amap != NULL);
  const std::size_t nx = static_cast<std::size_t>(_amapMaxI) + 1;
  const std::size_t index = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * nx;
  AggradInfo* records = _amap->records.getFirstElement();
  std::int8_t* status = _amap->status.data();
  if (status[index] == AggradInfo::QX_COMPUTED || status[index] == AggradInfo::QX_SOURCE)
    return false;
  AggradInfo* local = records + index;
  QX_CHECK(local->th == 0.);
  AggradInfo mean = *local;
  AggradInfo sums = mean;
  int accepted = 0;
  for (int b = y - 1; b <= y + 1; ++b) {
    if (b < 0 || b > _amapMaxJ) continue;
    for (int a = x - 1; a <= x + 1; ++a) {
      if (a < 0 || a > _amapMaxI || (a == x && b == y)) continue;
      const std::size_t m = static_cast<std::size_t>(a) + static_cast<std::size_t>(b) * nx;
      const AggradInfo& n = records[m];
      if (n.dch < local->dch && mean.addFeeder(n, status[m], sums)) ++accepted;
    }
  }
  status[index] = AggradInfo::QX_COMPUTED;
  if (accepted == 0) return false;
  QX_CHECK(mean.th >= 0);
  mean.divide(sums);
  QX_CHECK(mean.thdec > 0);
  if (mean.th < AggradInfo::QX_MIN_THICKNESS) return false;
  local->copyComputed(mean);
  return true;
}
