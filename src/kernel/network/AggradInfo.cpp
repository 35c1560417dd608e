#include "kernel/network/AggradInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "kernel/foundations/Check.h"

// ---------------------------------------------------------------- one record

bool AggradInfo::addFeeder(const AggradInfo& feeder, AggradInfo& sums) {
  QX_CHECK(status == 0);
  QX_CHECK(feeder.status != -1);
  QX_CHECK(feeder.dch < dch);
  AggradInfo fi = feeder;
  if (feeder.status == QX_SOURCE) {
    // A channel cell floods this cell by as much as its surface stands above the ground.
    fi.status = QX_COMPUTED;
    fi.thp = fi.th = feeder.zflow - z;
    if (fi.th < QX_MIN_THICKNESS) return false;
  } else if (feeder.th < QX_MIN_THICKNESS) {
    return false;
  }
  // The grain size's decrease is worked out only for a feeder that brings something, and
  // the uphill factor only uphill: each exponential is the same wherever it is taken.
  const double delta = feeder.dch - dch;
  fi.decreaseThickness(delta);
  if (z > fi.zflow) return false;
  // Uphill, the ground's rise beyond the feeder is taken off the thickness.
  double t = fi.th;
  if (z > feeder.z) {
    const double k = std::exp(delta / (2.0 * feeder.thdec));
    if (z + t > feeder.z + k * feeder.th) {
      t -= (z - feeder.z) * k;
      if (t < 0.0) return false;
    }
  }
  if (z + t > fi.zflow) {
    t = fi.zflow - z;
    QX_CHECK_MSG(t >= 0, "fi.th >= 0");
  }
  fi.decreaseGrainSize(delta);
  sums.thdec += fi.thdec;
  sums.thp += fi.thp;
  sums.th += t;
  sums.df += fi.df;
  sums.zflow += fi.zflow;
  sums.gr += fi.gr;
  sums.grdec += fi.grdec;
  thdec += fi.thdec * fi.thdec;
  thp += fi.thp * fi.thp;
  th += t * t;
  df += fi.df * fi.df;
  zflow += fi.zflow * fi.zflow;
  gr += fi.gr * fi.gr;
  grdec += fi.grdec * fi.grdec;
  return true;
}

void AggradInfo::decreaseThickness(double delta) {
  QX_CHECK(delta < 0);
  QX_CHECK(thdec > 0);
  const double f = std::exp(delta / thdec);
  const double carried = thp * f;
  zflow -= thp - carried;
  thp = th = carried;
  QX_CHECK(grdec > 0);
}

void AggradInfo::decreaseGrainSize(double delta) {
  gr *= std::exp(delta / grdec);
}

void AggradInfo::divide(const AggradInfo& sums) {
  // A sum of elevations may be negative (a flood surface below the block's reference): the
  // mean is still the quotient. Only a zero sum leaves the field as it is.
  auto mean = [](double& v, double sum) {
    if (sum != 0.0) v /= sum;
  };
  mean(thdec, sums.thdec);
  mean(thp, sums.thp);
  mean(th, sums.th);
  mean(df, sums.df);
  mean(zflow, sums.zflow);
  mean(gr, sums.gr);
  mean(grdec, sums.grdec);
}

void AggradInfo::copyComputed(const AggradInfo& from) {
  thdec = from.thdec;
  thp = from.thp;
  th = from.th;
  df = from.df;
  zflow = from.zflow;
  gr = from.gr;
  grdec = from.grdec;
  status = from.status;
}

// ---------------------------------------------------------------- distances to the channel

namespace {

std::int64_t norm2(const IPos& v) {
  return static_cast<std::int64_t>(v.x) * v.x + static_cast<std::int64_t>(v.y) * v.y;
}

}  // namespace

void computeChannelDistances(const std::vector<ChannelCell>& cells, Grid2D<AggradInfo>& map,
                             std::vector<AggradInfo*>& order) {
  QX_CHECK_MSG(!cells.empty(), "!pts.empty()");
  const double dx = map.getDx();
  const double dy = map.getDy();
  const int nx = map.getNx();
  const int ny = map.getNy();
  QX_CHECK(dx > 0);
  QX_CHECK(dy > 0);
  QX_CHECK(nx > 0);
  QX_CHECK(ny > 0);
  for (const ChannelCell& c : cells) {
    const ChannelCell* pt = &c;
    QX_CHECK(pt->pos.x >= 0);
    QX_CHECK(pt->pos.x < nx);
    QX_CHECK(pt->pos.y >= 0);
    QX_CHECK(pt->pos.y < ny);
  }
  // Per cell the vector from the nearest channel cell found so far, in cells; kept from one
  // event to the next, so that a map of the same size costs no new pages.
  const IPos unreached{nx + 1, 0};
  const std::size_t cellCount = map.getCellCount();
  thread_local std::vector<IPos> vectors;
  vectors.assign(cellCount, unreached);
  for (const ChannelCell& c : cells)
    vectors[static_cast<std::size_t>(c.pos.x) +
            static_cast<std::size_t>(c.pos.y) * static_cast<std::size_t>(nx)] = IPos{0, 0};
  IPos* g = vectors.data();
  const auto at = [g, nx](int i, int j) -> IPos& {
    return g[static_cast<std::size_t>(i) +
             static_cast<std::size_t>(j) * static_cast<std::size_t>(nx)];
  };
  // The cell (i, j) takes the neighbour's vector plus the step (a, b) when that is shorter.
  const auto take = [&at, &unreached](int i, int j, int ni, int nj, int a, int b) {
    const IPos& n = at(ni, nj);
    if (n == unreached) return;
    const IPos candidate{n.x + a, n.y + b};
    IPos& own = at(i, j);
    // The mark is no distance: a cell farther than the map is wide must still take its own.
    if (own == unreached || norm2(own) > norm2(candidate)) own = candidate;
  };
  const int last = nx - 1;
  // Downward: from the top row, each row from the row above, then along the row both ways.
  // Every column takes the candidate across rows, the first one included, so that the first
  // column's distances are as exact as the others'.
  for (int j = ny - 1; j >= 0; --j) {
    if (j < ny - 1) take(0, j, 0, j + 1, 0, -1);
    for (int i = 1; i <= last; ++i) {
      take(i, j, i - 1, j, 1, 0);
      if (j < ny - 1) take(i, j, i, j + 1, 0, -1);
    }
    for (int i = last - 1; i >= 0; --i) take(i, j, i + 1, j, -1, 0);
  }
  // Upward: from the bottom row, each row from the row below, then along the row both ways.
  for (int j = 0; j < ny; ++j) {
    if (j > 0) take(last, j, last, j - 1, 0, 1);
    for (int i = last - 1; i >= 0; --i) {
      take(i, j, i + 1, j, -1, 0);
      if (j > 0) take(i, j, i, j - 1, 0, 1);
    }
    for (int i = 1; i <= last; ++i) take(i, j, i - 1, j, 1, 0);
  }
  // The order by (distance, index). A distance depends only on the vector's absolute
  // components, so the vectors that occur are ranked once by their distance (equal
  // distances share a rank), then the cells are counted out rank by rank, each rank in index
  // order: the order a sort of (distance, index) pairs gives, in linear time.
  AggradInfo* records = map.getFirstElement();
  int maxX = 0;
  int maxY = 0;
  std::size_t k = 0;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i, ++k) {
      AggradInfo& r = records[k];
      const IPos& d = g[k];
      r.pos = IPos{i, j};
      const double a = d.x * dx;
      const double b = d.y * dy;
      r.dch = std::sqrt(a * a + b * b);
      maxX = std::max(maxX, std::abs(d.x));
      maxY = std::max(maxY, std::abs(d.y));
    }
  }
  const std::size_t width = static_cast<std::size_t>(maxX) + 1;
  const std::size_t height = static_cast<std::size_t>(maxY) + 1;
  const auto slot = [width](const IPos& d) {
    return static_cast<std::size_t>(std::abs(d.x)) +
           static_cast<std::size_t>(std::abs(d.y)) * width;
  };
  constexpr std::uint32_t kUnused = UINT32_MAX;
  thread_local std::vector<std::uint32_t> rankOf;
  thread_local std::vector<std::pair<double, std::size_t>> distinct;
  thread_local std::vector<std::size_t> start;
  rankOf.assign(width * height, kUnused);
  for (k = 0; k < cellCount; ++k) rankOf[slot(g[k])] = 0;
  distinct.clear();
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      if (rankOf[x + y * width] == kUnused) continue;
      const double a = static_cast<int>(x) * dx;
      const double b = static_cast<int>(y) * dy;
      distinct.emplace_back(std::sqrt(a * a + b * b), x + y * width);
    }
  }
  std::sort(distinct.begin(), distinct.end());
  std::uint32_t rank = 0;
  for (std::size_t m = 0; m < distinct.size(); ++m) {
    if (m > 0 && distinct[m].first != distinct[m - 1].first) ++rank;
    rankOf[distinct[m].second] = rank;
  }
  start.assign(static_cast<std::size_t>(rank) + 2, 0);
  for (k = 0; k < cellCount; ++k) ++start[rankOf[slot(g[k])] + 1];
  for (std::size_t m = 1; m < start.size(); ++m) start[m] += start[m - 1];
  order.resize(cellCount);
  for (k = 0; k < cellCount; ++k) order[start[rankOf[slot(g[k])]]++] = &records[k];
}
