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
#include "kernel/parameters/ParameterKeys.h"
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
// How far ahead of its turn a record or a column is asked for.
constexpr std::size_t kAhead = 8;
// The cells the first window of an event keeps around the channel, each way.
constexpr int kFirstWindowMargin = 64;

// The rows a margin adds beyond the block: 1, or the whole rows the channel reaches beyond.
int marginRows(double beyond, double dy) {
  if (!(beyond > 0.0)) return 1;
  int rows = 0;
  QX_CHECK(ondal::toIntChecked(beyond / dy, rows));
  return rows;
}

}  // namespace

double Network::Ground::operator()(int x, int y) const {
  return domain.getExtrapolatedElevation(true, true, x - mx, y - lowRows, mx, my, false);
}

void Network::aggradeOverbank(double thicknessDecrease, double grainDecrease, double edgeGrainSize,
                              double meanThickness, bool randomizeLambda) {
  if (_domain == nullptr || !_ch) return;
  int lowRows = 0;
  std::vector<ChannelCell> cells;
  buildAggradationMap(lowRows, cells);
  if (!_amapActive) return;
  const double lambda = getThicknessDecrease(thicknessDecrease, randomizeLambda);
  const bool quick = _parameters->getBool(ondal::key::GR_QUICK_C0);
  const double threshold = _parameters->getReal(ondal::key::GR_THRESHOLD);
  const bool turbidite = _parameters->isTurbidite();
  const double maxDepth = _parameters->getReal(ondal::key::CHNL_MAX_DEPTH);
  const int mx = _domain->getMarginX();
  int dry = 0;  // channel cells whose flow stands no higher than the channel
  std::vector<AggradationMap::Source>& sources = _amap->sources;
  sources.clear();
  for (ChannelCell& c : cells) {
    AggradInfo rec;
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
    sources.push_back(AggradationMap::Source{c.pos, rec});
  }
  if (dry > 0) {
    traceMessage(
        _tracer, QX_LEVEL_WARNING,
        "   Flow not above the channel at " << dry << " channel cells: they feed no overbank");
  }
  spreadOverbank(lowRows, cells);
  // The map ends with the event; its storage too, which would otherwise stand beside what the
  // next steps take (a breach's route search over the whole block).
  _amap->release();
  _amapActive = false;
  _amapMaxI = INT_MAX;
  _amapMaxJ = INT_MAX;
  _lastOverbank = _iteration;
}

void Network::buildAggradationMap(int& lowRows, std::vector<ChannelCell>& cells) {
  if (_domain == nullptr || !_ch) return;
  _amapActive = false;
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
  if (!_amap) _amap = std::make_unique<AggradationMap>();
  _amap->whole = GridParams(dx, dy, static_cast<int>(columns), static_cast<int>(rows), -mx * dx,
                            -lowRows * dy);
  _amapHighRows = highRows;
  const GridParams& map = _amap->whole;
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
  if (cells.empty())
    traceMessage(_tracer, QX_LEVEL_INFO, "   Channel is too far from the domain: no aggradation");
  _domain->computeMinBorderElevations();
  _domain->computeMaxBorderElevations();
  // The records are made by the spread, over the window the flood can reach.
  _amapActive = !cells.empty();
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

// The flood's reach. A computed cell's thickness is a mean of its feeders' thicknesses, each
// decreased by exp(-step / thdec) and never raised, and its thdec a mean of theirs: from
// the highest flood surface over the lowest ground next to the channel (or any lower), H,
// and the longest decrease length, L, no cell farther than L ln(H / min) from the channel
// gets the least thickness that deposits or feeds. The event computes a window of the map
// around the channel: first one as wide as the last flood needed, grown while the flood
// comes near its edges, up to that bound.
// The feed stops at its front: once no cell that is still to come lies next to a cell that
// feeds, no other cell can get anything.
void Network::spreadOverbank(int lowRows, const std::vector<ChannelCell>& cells) {
  QX_CHECK(_amap != NULL && _amapActive);
  AggradationMap& m = *_amap;
  // The cells' flood values, in the cells' order.
  QX_CHECK(m.sources.size() == cells.size());
  const GridParams& whole = m.whole;
  const int mx = _domain->getMarginX();
  const int my = std::max(lowRows, _amapHighRows);
  const double dx = whole.getDx();
  const double dy = whole.getDy();
  const Ground groundAt(*_domain, mx, lowRows, my);
  // The channel's box, the highest surface that feeds and the longest decrease length.
  int bx0 = INT_MAX, by0 = INT_MAX, bx1 = INT_MIN, by1 = INT_MIN;
  double surface = -QX_UNDEF_REAL;
  double longest = 0.0;
  for (const AggradationMap::Source& s : m.sources) {
    bx0 = std::min(bx0, s.pos.x);
    by0 = std::min(by0, s.pos.y);
    bx1 = std::max(bx1, s.pos.x);
    by1 = std::max(by1, s.pos.y);
    if (s.values.zflow > -QX_UNDEF_REAL) {
      surface = std::max(surface, s.values.zflow);
      longest = std::max(longest, s.values.thdec);
    }
  }
  const int lastX = whole.getNx() - 1;
  const int lastY = whole.getNy() - 1;
  // Cells the bound keeps beyond the reach, against the rounding of the distances and the
  // transform's sweeps that may pass a nearer cell's vector around through farther ones.
  constexpr int kGuard = 16;
  const auto cellsOf = [](double metres, double lag) {
    const double c = std::ceil(metres / lag);
    return c < static_cast<double>(INT_MAX / 4) ? static_cast<int>(c) : INT_MAX / 4;
  };
  // The bound, known once the first window's ground is: until then none.
  int capX = INT_MAX / 4;
  int capY = INT_MAX / 4;
  bool bounded = false;
  // The first window: as wide as the last event's flood needed, which the next one is likely
  // to need again, or a small one.
  int marginX = _overbankWholeMap ? whole.getNx() : std::max(kFirstWindowMargin, _overbankMarginX);
  int marginY = _overbankWholeMap ? whole.getNy() : std::max(kFirstWindowMargin, _overbankMarginY);
  try {
    for (;;) {
      const int x0 = std::max(bx0 - marginX, 0);
      const int y0 = std::max(by0 - marginY, 0);
      const int x1 = std::min(bx1 + marginX, lastX);
      const int y1 = std::min(by1 + marginY, lastY);
      m.resetWindow(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
      if (!bounded) {
        // The first window's lowest ground, which holds the channel's box and the cells
        // around it: no lower ground lies next to a channel cell.
        double lowest = QX_UNDEF_REAL;
        for (int y = 0; y < m.ny; ++y)
          for (int x = 0; x < m.nx; ++x) lowest = std::min(lowest, groundAt(x + x0, y + y0));
        bounded = true;
        const double rise = surface - lowest;
        double reach = 0.0;  // metres
        if (rise > AggradInfo::QX_MIN_THICKNESS && longest > 0.0)
          reach = longest * std::log(rise / AggradInfo::QX_MIN_THICKNESS);
        capX = cellsOf(reach, dx) + kGuard;
        capY = cellsOf(reach, dy) + kGuard;
      }
      m.sourceCells.clear();
      for (const AggradationMap::Source& s : m.sources) {
        m.state[m.indexOf(s.pos.x - x0, s.pos.y - y0)] = AggradationMap::kSource;
        m.sourceCells.push_back(IPos{s.pos.x - x0, s.pos.y - y0});
      }
      // The transform leaves its ranks where the records' places go next.
      computeChannelDistances(m.sourceCells, dx, dy, m.nx, m.ny, m.recordOf, m.distances);
      std::fill(m.recordOf.begin(), m.recordOf.end(), AggradationMap::kNoRecord);
      // Several channel cells on one map cell: the last in the list gives its values.
      for (const AggradationMap::Source& s : m.sources) {
        AggradInfo rec = s.values;
        rec.z = groundAt(s.pos.x, s.pos.y);
        rec.dch = 0.0;
        m.keep(m.indexOf(s.pos.x - x0, s.pos.y - y0), rec);
      }
      _amapMaxI = m.nx - 1;
      _amapMaxJ = m.ny - 1;
      // The box of the cells that feed, in the window.
      int fx0 = INT_MAX, fy0 = INT_MAX, fx1 = INT_MIN, fy1 = INT_MIN;
      std::size_t front = 0;  // cells to come next to a cell that feeds
      const bool atCap = marginX >= capX && marginY >= capY;
      const auto nearsEdge = [&](int x, int y) {
        return !atCap &&
               ((x0 > 0 && x < kGuard) || (y0 > 0 && y < kGuard) ||
                (x1 < lastX && x > m.nx - 1 - kGuard) || (y1 < lastY && y > m.ny - 1 - kGuard));
      };
      const auto feeds = [&](int x, int y) {
        fx0 = std::min(fx0, x);
        fy0 = std::min(fy0, y);
        fx1 = std::max(fx1, x);
        fy1 = std::max(fy1, y);
        for (int b = std::max(y - 1, 0); b <= std::min(y + 1, _amapMaxJ); ++b) {
          for (int a = std::max(x - 1, 0); a <= std::min(x + 1, _amapMaxI); ++a) {
            std::uint8_t& st = m.state[m.indexOf(a, b)];
            if (st != AggradationMap::kUnvisited) continue;
            st |= AggradationMap::kTouched;
            ++front;
          }
        }
      };
      for (const IPos& p : m.sourceCells) {
        const std::size_t k = m.indexOf(p.x, p.y);
        if (m.records[m.recordOf[k]].record.zflow > -QX_UNDEF_REAL) feeds(p.x, p.y);
      }
      for (const IPos& p : m.sourceCells) m.dropIfUnread(m.indexOf(p.x, p.y));
      const std::uint32_t width = static_cast<std::uint32_t>(m.nx);
      const std::vector<std::uint32_t>& order = m.distances.order;
      const std::vector<std::uint32_t>& rankEnds = m.distances.rankEnds;
      const std::size_t count = order.size();
      std::size_t rank = 0;  // of the cell at k
      const DepositionSet* columns = _domain->getFirstElement();
      const int blockNx = _domain->getNx();
      const int blockNy = _domain->getNy();
      for (std::size_t k = 0; k < count && front > 0; ++k) {
        // The order jumps across the map: the states and records' places a cell reads are
        // asked for ahead.
        if (k + kAhead < count) {
          const std::uint32_t q = order[k + kAhead];
          const int qx = static_cast<int>(q % width);
          const int qy = static_cast<int>(q / width);
          for (int b = std::max(qy - 1, 0); b <= std::min(qy + 1, _amapMaxJ); ++b) {
            const std::size_t row = static_cast<std::size_t>(b) * width;
            __builtin_prefetch(m.recordOf.data() + row + std::max(qx - 1, 0));
            __builtin_prefetch(m.recordOf.data() + row + std::min(qx + 1, _amapMaxI));
            __builtin_prefetch(m.state.data() + row + qx);
          }
          // And the cell's column, whose top is its ground.
          const int QX = qx + x0 - mx;
          const int QY = qy + y0 - lowRows;
          if (QX >= 0 && QX < blockNx && QY >= 0 && QY < blockNy)
            columns[static_cast<std::size_t>(QX) +
                    static_cast<std::size_t>(QY) * static_cast<std::size_t>(blockNx)]
                .prefetchTop();
        }
        while (k >= rankEnds[rank]) ++rank;
        const std::uint32_t index = order[k];
        const int x = static_cast<int>(index % width);
        const int y = static_cast<int>(index / width);
        std::uint8_t& st = m.state[index];
        if ((st & AggradationMap::kTouched) != 0) {
          st = static_cast<std::uint8_t>(st & ~AggradationMap::kTouched);
          --front;
        }
        if (!computeAggradInfo(x, y, m.distances.rankDistances[rank], groundAt)) continue;
        feeds(x, y);
        // A flood that nears an inner edge of a window that may still grow needs a wider one:
        // this one is left at once.
        if (nearsEdge(x, y)) break;
        const int X = x + x0 - mx;
        const int Y = y + y0 - lowRows;
        // Records in the margins are computed too: they pass the flood on.
        if (!_domain->isInside(X, Y)) {
          m.dropIfUnread(index);
          continue;
        }
        const AggradInfo& rec = m.records[m.recordOf[index]].record;
        const double df = rec.df;
        if (std::isnan(df)) applyOverbankDeposits();
        QX_CHECK(!std::isnan(df));
        // Class 15 has no facies of its own: it is stored as the coarsest class.
        const QX_int c = std::min(Facies::grainSizeToClass(rec.gr), QY_NB_CLASS_GR - 1);
        m.depositClasses.push_back(static_cast<std::uint8_t>(c));
        m.depositColumns.push_back(static_cast<std::uint32_t>(X) +
                                   static_cast<std::uint32_t>(Y) *
                                       static_cast<std::uint32_t>(_domain->getNx()));
        m.depositThicknesses.push_back(df * rec.th);
        m.dropIfUnread(index);
      }
      // The window holds the flood when the cells that feed stay clear of its inner edges.
      const bool grows = (x0 > 0 && fx0 < kGuard) || (y0 > 0 && fy0 < kGuard) ||
                         (x1 < lastX && fx1 > m.nx - 1 - kGuard) ||
                         (y1 < lastY && fy1 > m.ny - 1 - kGuard);
      if (!grows || atCap) {
        // What this flood needed, for the next event's first window.
        if (fx0 <= fx1) {
          _overbankMarginX = std::max(bx0 - (fx0 + x0), (fx1 + x0) - bx1) + 2 * kGuard;
          _overbankMarginY = std::max(by0 - (fy0 + y0), (fy1 + y0) - by1) + 2 * kGuard;
        }
        break;
      }
      marginX = std::min(capX, 2 * marginX);
      marginY = std::min(capY, 2 * marginY);
    }
  } catch (...) {
    // What came before the failure is deposited, as it would have been.
    applyOverbankDeposits();
    throw;
  }
  applyOverbankDeposits();
}

void Network::applyOverbankDeposits() {
  DepositionSet* columns = _domain->getFirstElement();
  AggradationMap& m = *_amap;
  const std::size_t count = m.depositColumns.size();
  // The deposits jump across the block: each column is asked for a few deposits ahead.
  for (std::size_t n = 0; n < count; ++n) {
    if (n + kAhead < count) columns[m.depositColumns[n + kAhead]].prefetchDeposit();
    const QX_int c = m.depositClasses[n];
    const Facies facies =
        c >= kLeveeClass ? Facies(QX_FACIES_LV, c) : Facies(QX_FACIES_OB, std::max<QX_int>(c, 1));
    columns[m.depositColumns[n]].deposit(m.depositThicknesses[n], facies, _iteration,
                                         *_massBalance);
  }
  m.depositColumns.clear();
  m.depositThicknesses.clear();
  m.depositClasses.clear();
}

bool Network::computeAggradInfo(int x, int y, double distance, const Ground& groundAt) {
  QX_CHECK(_amap != NULL);
  AggradationMap& m = *_amap;
  const std::size_t index = m.indexOf(x, y);
  std::uint8_t& state = m.state[index];
  if (AggradationMap::statusOf(state) != AggradationMap::kUnvisited) return false;
  AggradInfo local;
  local.dch = distance;
  AggradInfo mean = local;
  AggradInfo sums = mean;
  int accepted = 0;
  bool grounded = false;  // the ground is read only for a cell that a neighbour may feed
  // Only the neighbours that feed keep a record: the others bring nothing.
  for (int b = std::max(y - 1, 0); b <= std::min(y + 1, _amapMaxJ); ++b) {
    for (int a = std::max(x - 1, 0); a <= std::min(x + 1, _amapMaxI); ++a) {
      const std::size_t n = m.indexOf(a, b);
      if (m.recordOf[n] == AggradationMap::kNoRecord) continue;
      if (!grounded) {
        grounded = true;
        local.z = groundAt(x + m.x0, y + m.y0);
        mean.z = sums.z = local.z;
      }
      const AggradInfo& feeder = m.records[m.recordOf[n]].record;
      const int status = AggradationMap::statusOf(m.state[n]) == AggradationMap::kSource
                             ? AggradInfo::QX_SOURCE
                             : AggradInfo::QX_COMPUTED;
      if (feeder.dch < local.dch && mean.addFeeder(feeder, status, sums)) ++accepted;
      m.read(n);
    }
  }
  state =
      static_cast<std::uint8_t>((state & ~AggradationMap::kStatusBits) | AggradationMap::kComputed);
  if (accepted == 0) return false;
  QX_CHECK(mean.th >= 0);
  mean.divide(sums);
  QX_CHECK(mean.thdec > 0);
  if (mean.th < AggradInfo::QX_MIN_THICKNESS) return false;
  local.copyComputed(mean);
  m.keep(index, local);
  return true;
}
