#include "kernel/network/ChannelGrid.h"

#include <algorithm>

#include "kernel/foundations/Check.h"
#include "kernel/network/Channel.h"

namespace {
// Points this close along the chain are neighbours, not the two sides of a neck.
constexpr int kMinIndexGap = 3;
}  // namespace

std::vector<ChannelGridCell::Entry>::const_iterator ChannelGridCell::find(int index) const {
  const auto it = std::lower_bound(_entries.begin(), _entries.end(), index, before);
  return it != _entries.end() && it->first == index ? it : _entries.end();
}

ChannelPoint* ChannelGridCell::at(int index) const {
  const auto it = find(index);
  QX_CHECK(it != _entries.end());
  return it->second;
}

bool ChannelGridCell::append(int index, ChannelPoint* p) {
  if (!_entries.empty() && _entries.back().first >= index) return false;
  _entries.emplace_back(index, p);
  return true;
}

ChannelGrid::ChannelGrid(double dx, double dy, int nx, int ny, double ox, double oy)
    : Grid2D<ChannelGridCell>(dx, dy, nx, ny, ox, oy, 1) {}

// Only fill writes into the cells, so only the cells of its points can hold entries: both
// cost in proportion to the channel, not to the grid, which covers the extended domain.
void ChannelGrid::clear() {
  for (const IPos& c : _pointCells) at(c.x, c.y).clear();
  _pointCells.clear();
  _positions.clear();
}

void ChannelGrid::fill(const Channel& channel) {
  clear();
  int idx = 0;
  for (ChannelPoint* p = channel.getFirst(); p != nullptr; p = p->getNext(), ++idx) {
    int i = 0;
    int j = 0;
    p->gridCell(*this, i, j);
    _pointCells.push_back(IPos{i, j});
    _positions.emplace_back(p->getX(), p->getY());
    const bool appended = at(i, j).append(idx, p);
    QX_CHECK(appended);
  }
}

void ChannelGrid::findCrossings(const Channel& channel,
                                std::vector<std::pair<ChannelPoint*, ChannelPoint*>>& pairs) {
  pairs.clear();
  if (_pointCells.empty()) return;
  const double w = channel.getWidth();
  int cur = 0;
  for (const IPos& cell : _pointCells) {
    ChannelGridCell& m = at(cell.x, cell.y);
    m.eraseBelow(cur);
    while (m.count(cur) != 0) {
      QX_CHECK_MSG(m.front().first == cur, "itcg->begin()->first == cur_idx");
      ChannelPoint* const p = m.front().second;
      const Point2D& pp = _positions[static_cast<std::size_t>(cur)];
      m.eraseFront();
      // The highest-indexed close point of the 3 x 3 block: the largest qualifying key of
      // each cell, scanned from the top, is all that the merged block's scan would find.
      int best = cur + kMinIndexGap;
      ChannelPoint* q = nullptr;
      const int i0 = std::max(cell.x - 1, 0);
      const int i1 = std::min(cell.x + 1, _nx - 1);
      const int j0 = std::max(cell.y - 1, 0);
      const int j1 = std::min(cell.y + 1, _ny - 1);
      for (int b = j0; b <= j1; ++b) {
        for (int a = i0; a <= i1; ++a) {
          const ChannelGridCell& n = at(a, b);
          for (auto it = n.rbegin(); it != n.rend() && it->first > best; ++it) {
            if (pp.distance(_positions[static_cast<std::size_t>(it->first)]) < w) {
              best = it->first;
              q = it->second;
              break;
            }
          }
        }
      }
      if (q != nullptr) {
        pairs.emplace_back(p, q);
        cur = best;
      } else {
        ++cur;
      }
      m.eraseBelow(cur);
    }
  }
}

int ChannelGrid::countEntries() const {
  // Every entry is the key of one point in that point's cell, put there by fill.
  int total = 0;
  int idx = 0;
  for (const IPos& c : _pointCells) {
    if (at(c.x, c.y).count(idx) != 0) ++total;
    ++idx;
  }
  return total;
}
