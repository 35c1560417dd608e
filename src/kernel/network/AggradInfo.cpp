#include "kernel/network/AggradInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "kernel/foundations/Check.h"

// ---------------------------------------------------------------- one record

bool AggradInfo::addFeeder(const AggradInfo& feeder, int feederStatus, AggradInfo& sums) {
  QX_CHECK(feederStatus != -1);
  QX_CHECK(feeder.dch < dch);
  AggradInfo fi = feeder;
  if (feederStatus == QX_SOURCE) {
    // A channel cell floods this cell by as much as its surface stands above the ground.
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
}

// ---------------------------------------------------------------- distances to the channel

namespace {

// The vector from a cell's nearest channel cell found so far, in cells. Its components are
// 16 bits wide when the map's sides allow it: half the transform's memory, and half the
// bytes each of its sweeps moves.
template <class C>
struct Offset {
  C x;
  C y;
};

template <class C>
bool operator==(const Offset<C>& a, const Offset<C>& b) {
  return a.x == b.x && a.y == b.y;
}

template <class C>
std::int64_t norm2(const Offset<C>& v) {
  return static_cast<std::int64_t>(v.x) * v.x + static_cast<std::int64_t>(v.y) * v.y;
}

template <class C>
void computeDistancesWith(const std::vector<IPos>& cells, double dx, double dy, int nx, int ny,
                          std::vector<std::uint32_t>& ranks, ChannelDistances& out) {
  using V = Offset<C>;
  const V unreached{static_cast<C>(nx + 1), 0};
  const std::size_t cellCount = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  std::vector<V> vectors(cellCount, unreached);
  for (const IPos& c : cells)
    vectors[static_cast<std::size_t>(c.x) +
            static_cast<std::size_t>(c.y) * static_cast<std::size_t>(nx)] = V{0, 0};
  V* g = vectors.data();
  const auto at = [g, nx](int i, int j) -> V& {
    return g[static_cast<std::size_t>(i) +
             static_cast<std::size_t>(j) * static_cast<std::size_t>(nx)];
  };
  // The cell (i, j) takes the neighbour's vector plus the step (a, b) when that is shorter.
  const auto take = [&at, &unreached](int i, int j, int ni, int nj, int a, int b) {
    const V& n = at(ni, nj);
    if (n == unreached) return;
    const V candidate{static_cast<C>(n.x + a), static_cast<C>(n.y + b)};
    V& own = at(i, j);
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
  int maxX = 0;
  int maxY = 0;
  for (std::size_t k = 0; k < cellCount; ++k) {
    const V& d = g[k];
    maxX = std::max(maxX, std::abs(static_cast<int>(d.x)));
    maxY = std::max(maxY, std::abs(static_cast<int>(d.y)));
  }
  // A cell's distance is that of its vector's absolute components, so it is worked out once
  // for each such pair that occurs.
  ranks.resize(cellCount);
  std::vector<double>& rankDistances = out.rankDistances;
  rankDistances.clear();
  std::uint32_t rank = 0;
  {
    const std::size_t width = static_cast<std::size_t>(maxX) + 1;
    const std::size_t height = static_cast<std::size_t>(maxY) + 1;
    const auto slot = [width](const V& d) {
      return static_cast<std::size_t>(std::abs(static_cast<int>(d.x))) +
             static_cast<std::size_t>(std::abs(static_cast<int>(d.y))) * width;
    };
    constexpr std::uint32_t kUnused = UINT32_MAX;
    std::vector<std::uint32_t> rankOf(width * height, kUnused);
    for (std::size_t k = 0; k < cellCount; ++k) rankOf[slot(g[k])] = 0;
    // A large map has hundreds of thousands of distinct vectors: the list is taken at its
    // size, not grown by doubling, so that this step needs less than the order's.
    std::vector<std::pair<double, std::size_t>> distinct;
    distinct.reserve(
        static_cast<std::size_t>(std::count(rankOf.begin(), rankOf.end(), std::uint32_t{0})));
    for (std::size_t y = 0; y < height; ++y) {
      for (std::size_t x = 0; x < width; ++x) {
        if (rankOf[x + y * width] == kUnused) continue;
        const double a = static_cast<int>(x) * dx;
        const double b = static_cast<int>(y) * dy;
        distinct.emplace_back(std::sqrt(a * a + b * b), x + y * width);
      }
    }
    std::sort(distinct.begin(), distinct.end());
    for (std::size_t m = 0; m < distinct.size(); ++m) {
      if (m == 0 || distinct[m].first != distinct[m - 1].first) {
        if (m > 0) ++rank;
        rankDistances.push_back(distinct[m].first);
      }
      rankOf[distinct[m].second] = rank;
    }
    for (std::size_t k = 0; k < cellCount; ++k) ranks[k] = rankOf[slot(g[k])];
  }
  vectors = std::vector<V>();
  // The ends are indices in the order: 32 bits, as the order's.
  std::vector<std::uint32_t>& end = out.rankEnds;
  end.assign(rankDistances.size(), 0);
  for (std::size_t k = 0; k < cellCount; ++k) ++end[ranks[k]];
  std::uint32_t sum = 0;
  for (std::uint32_t& e : end) {
    const std::uint32_t n = e;
    e = sum;
    sum += n;
  }
  // Each rank's start, advanced past its cells as they are placed: its end.
  out.order.resize(cellCount);
  for (std::size_t k = 0; k < cellCount; ++k)
    out.order[end[ranks[k]]++] = static_cast<std::uint32_t>(k);
}

}  // namespace

void computeChannelDistances(const std::vector<IPos>& positions, double dx, double dy, int nx,
                             int ny, std::vector<std::uint32_t>& ranks,
                             ChannelDistances& distances) {
  QX_CHECK_MSG(!positions.empty(), "!pts.empty()");
  QX_CHECK(dx > 0);
  QX_CHECK(dy > 0);
  QX_CHECK(nx > 0);
  QX_CHECK(ny > 0);
  for (const IPos& c : positions) {
    const IPos* pt = &c;
    QX_CHECK_MSG(pt->x >= 0, "pt->pos.x >= 0");
    QX_CHECK_MSG(pt->x < nx, "pt->pos.x < nx");
    QX_CHECK_MSG(pt->y >= 0, "pt->pos.y >= 0");
    QX_CHECK_MSG(pt->y < ny, "pt->pos.y < ny");
  }
  // The order holds 32-bit indices.
  QX_CHECK(static_cast<std::uint64_t>(nx) * static_cast<std::uint64_t>(ny) <= UINT32_MAX);
  // A vector's components stay within the map's sides; the mark of an unreached cell is one
  // column beyond them.
  if (nx < INT16_MAX && ny <= INT16_MAX) {
    computeDistancesWith<std::int16_t>(positions, dx, dy, nx, ny, ranks, distances);
  } else {
    computeDistancesWith<std::int32_t>(positions, dx, dy, nx, ny, ranks, distances);
  }
}

void AggradationMap::resetWindow(int wx0, int wy0, int wnx, int wny) {
  x0 = wx0;
  y0 = wy0;
  nx = wnx;
  ny = wny;
  const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  state.assign(n, kUnvisited);
  recordOf.assign(n, kNoRecord);
  records.clear();
  freeRecords.clear();
  depositColumns.clear();
  depositThicknesses.clear();
  depositClasses.clear();
}

void AggradationMap::release() {
  state = std::vector<std::uint8_t>();
  recordOf = std::vector<std::uint32_t>();
  records = std::vector<Live>();
  freeRecords = std::vector<std::uint32_t>();
  distances = ChannelDistances();
  depositColumns = std::vector<std::uint32_t>();
  depositThicknesses = std::vector<double>();
  depositClasses = std::vector<std::uint8_t>();
}

void AggradationMap::keep(std::size_t cell, const AggradInfo& record) {
  std::uint32_t& r = recordOf[cell];
  if (r == kNoRecord) {
    if (freeRecords.empty()) {
      QX_CHECK(records.size() < kNoRecord);
      r = static_cast<std::uint32_t>(records.size());
      records.emplace_back();
    } else {
      r = freeRecords.back();
      freeRecords.pop_back();
    }
  }
  Live& live = records[r];
  live.record = record;
  // Its readers: the neighbours in the window not computed yet.
  const int x = static_cast<int>(cell % static_cast<std::size_t>(nx));
  const int y = static_cast<int>(cell / static_cast<std::size_t>(nx));
  live.readers = 0;
  for (int b = std::max(y - 1, 0); b <= std::min(y + 1, ny - 1); ++b) {
    for (int a = std::max(x - 1, 0); a <= std::min(x + 1, nx - 1); ++a) {
      if ((a != x || b != y) && statusOf(state[indexOf(a, b)]) == kUnvisited) ++live.readers;
    }
  }
}

void AggradationMap::dropIfUnread(std::size_t cell) {
  std::uint32_t& r = recordOf[cell];
  if (r == kNoRecord || records[r].readers > 0) return;
  freeRecords.push_back(r);
  r = kNoRecord;
}

void AggradationMap::read(std::size_t cell) {
  std::uint32_t& r = recordOf[cell];
  if (--records[r].readers > 0) return;
  freeRecords.push_back(r);
  r = kNoRecord;
}
