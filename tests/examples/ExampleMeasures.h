#pragma once
// Measures of an example's outputs as a sedimentologist takes them: how much of the river's
// reach lies over the block (from the centerline statistics) and what the block's columns hold
// (from its text export with facies, grain size and age).
#include <cmath>
#include <cstddef>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace example_measures {

// Facies families as the block stores them.
constexpr int kLag = 1;
constexpr int kPointBar = 2;
constexpr int kSandPlug = 3;
constexpr int kSplayFirst = 4;  // crevasse splay I, crevasse channel, crevasse splay II
constexpr int kSplayLast = 6;
constexpr int kLevee = 7;
constexpr int kOverbank = 8;
constexpr int kMudPlug = 9;

inline bool isBeltSand(int facies) {
  return facies == kLag || facies == kPointBar || facies == kSandPlug;
}

// The time mean, over the iterations of the file, of the share of the reach within the block's
// length (0 <= x <= length) that also lies within its width (0 <= y <= width); each segment
// between two points counts by its length at its middle. Negative when the file holds no reach.
inline double reachInsideShare(const std::string& centerlineCsv, double length, double width) {
  std::ifstream in(centerlineCsv);
  std::string line;
  if (!std::getline(in, line)) return -1.0;
  double sum = 0.0;
  int iterations = 0;
  long current = -1;
  double alongBlock = 0.0;
  double inside = 0.0;
  double px = 0.0;
  double py = 0.0;
  const auto close = [&]() {
    if (current >= 0 && alongBlock > 0.0) {
      sum += inside / alongBlock;
      ++iterations;
    }
  };
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ';');) f.push_back(field);
    if (f.size() < 5) return -1.0;
    const long iteration = std::stol(f[0]);
    const double x = std::stod(f[3]);
    const double y = std::stod(f[4]);
    if (iteration != current) {
      close();
      current = iteration;
      alongBlock = 0.0;
      inside = 0.0;
    } else {
      const double mx = 0.5 * (x + px);
      const double my = 0.5 * (y + py);
      const double d = std::hypot(x - px, y - py);
      if (mx >= 0.0 && mx <= length) {
        alongBlock += d;
        if (my >= 0.0 && my <= width) inside += d;
      }
    }
    px = x;
    py = y;
  }
  close();
  return iterations > 0 ? sum / iterations : -1.0;
}

// The block of a text export with the variables Facies, Grain Size and Age (in this order),
// nodes ordered Y fastest, then X, then Z from the base up. Facies -1 and grain class -1 where
// NA; a node without an age was not laid by the run (the substrate of a new topography).
struct Block {
  int nx = 0;
  int ny = 0;
  int nz = 0;
  double dz = 0.0;
  std::vector<int> facies;
  std::vector<int> grainClass;
  std::vector<char> aged;
  int columns() const { return nx * ny; }
  std::size_t index(int column, int k) const {
    return static_cast<std::size_t>(k) * static_cast<std::size_t>(columns()) +
           static_cast<std::size_t>(column);
  }
  int faciesAt(int column, int k) const { return facies[index(column, k)]; }
  int grainAt(int column, int k) const { return grainClass[index(column, k)]; }
};

// False with the reason in error when the file is not such an export.
inline bool readBlock(const std::string& path, Block& block, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string line;
  int variables = 0;
  std::string order;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "TGX_NB_NODES") words >> block.nx >> block.ny >> block.nz;
    if (key == "TGX_LAGS") {
      double dx = 0.0;
      double dy = 0.0;
      words >> dx >> dy >> block.dz;
    }
    if (key == "TGX_NB_VARIABLES") words >> variables;
    if (key == "TGX_ORDER") std::getline(words, order);
    if (key == "TGX_VALUES") break;
  }
  if (block.nx <= 0 || block.ny <= 0 || block.nz <= 0 || variables < 3 || order != " +Y +X +Z") {
    error = "not a 3D block with facies, grain size and age ordered +Y +X +Z: " + path;
    return false;
  }
  const std::size_t nodes = block.index(0, block.nz);
  block.facies.assign(nodes, -1);
  block.grainClass.assign(nodes, -1);
  block.aged.assign(nodes, 0);
  for (std::size_t n = 0; n < nodes; ++n) {
    if (!std::getline(in, line)) {
      error = "the block ends after " + std::to_string(n) + " of its nodes";
      return false;
    }
    std::istringstream words(line);
    std::string facies;
    std::string grain;
    std::string age;
    words >> facies >> grain >> age;
    block.aged[n] = age != "NA" && !age.empty();
    if (facies != "NA") block.facies[n] = static_cast<int>(std::lround(std::stod(facies)));
    // Grain sizes are written as (class + 1) / 16.
    if (grain != "NA")
      block.grainClass[n] = static_cast<int>(std::lround(std::stod(grain) * 16.0)) - 1;
  }
  return true;
}

// A column's runs of consecutive nodes that satisfy a test, from the base up.
struct Run {
  int bottom = 0;
  int top = 0;  // inclusive
  int nodes() const { return top - bottom + 1; }
};

template <typename Test>
std::vector<Run> runsOf(const Block& block, int column, Test test) {
  std::vector<Run> runs;
  for (int k = 0; k < block.nz; ++k) {
    if (!test(block.faciesAt(column, k))) continue;
    if (!runs.empty() && runs.back().top == k - 1)
      runs.back().top = k;
    else
      runs.push_back(Run{k, k});
  }
  return runs;
}

struct BlockFigures {
  double nodes = 0.0;                  // deposits (facies defined)
  double thickness = 0.0;              // mean thickness of the deposits per column, m
  double agedThickness = 0.0;          // the same for the deposits with an age
  std::map<int, double> faciesShare;   // % of the deposits
  double stackedColumns = 0.0;         // % of columns with sand at 2 or more separated levels
  double threeLevelColumns = 0.0;      // % with 3 or more
  double finesBetweenBelts = 0.0;      // mean thickness (m) of the fines between two levels
  double sandRuns = 0.0;               // runs of belt sand of 1 m or more
  double sandRunsOnLag = 0.0;          // % of them whose lowest node is lag
  double lagOnSand = 0.0;              // % of lag nodes with belt sand right below
  std::map<int, double> lagGrain;      // % of lag nodes by grain class
  double barRuns = 0.0;                // runs of point bar of 1 m or more
  double barsFiningUp = 0.0;           // % of them finer at the top than at the base
  std::map<int, double> barBaseGrain;  // % of them by the grain class of their base
  std::map<int, double> barTopGrain;   // % of them by the grain class of their top
  double thinFinesInBars = 0.0;        // % of point-bar runs broken by one node of fines
};

// levelGap: nodes of deposits other than belt sand that part two sand levels of a column.
inline BlockFigures measureBlock(const Block& block, int levelGap) {
  BlockFigures f;
  std::map<int, double> counts;
  const int runNodes = static_cast<int>(std::lround(1.0 / block.dz));
  double gapSum = 0.0;
  double gaps = 0.0;
  double lagNodes = 0.0;
  double broken = 0.0;
  double barColumns = 0.0;
  for (int c = 0; c < block.columns(); ++c) {
    for (int k = 0; k < block.nz; ++k) {
      const int facies = block.faciesAt(c, k);
      if (facies < 0) continue;
      counts[facies] += 1.0;
      if (block.aged[block.index(c, k)]) f.agedThickness += block.dz;
      if (facies == kLag) {
        lagNodes += 1.0;
        if (k > 0 && isBeltSand(block.faciesAt(c, k - 1))) f.lagOnSand += 1.0;
        f.lagGrain[block.grainAt(c, k)] += 1.0;
      }
    }
    // Sand levels: runs of belt sand parted by at least levelGap nodes of other deposits.
    const std::vector<Run> sand = runsOf(block, c, isBeltSand);
    int levels = sand.empty() ? 0 : 1;
    for (std::size_t r = 1; r < sand.size(); ++r) {
      int fines = 0;
      for (int k = sand[r - 1].top + 1; k < sand[r].bottom; ++k)
        if (block.faciesAt(c, k) >= 0) ++fines;
      if (fines >= levelGap) {
        ++levels;
        gapSum += fines * block.dz;
        gaps += 1.0;
      }
    }
    if (levels >= 2) f.stackedColumns += 1.0;
    if (levels >= 3) f.threeLevelColumns += 1.0;
    for (const Run& r : sand) {
      if (r.nodes() < runNodes) continue;
      f.sandRuns += 1.0;
      if (block.faciesAt(c, r.bottom) == kLag) f.sandRunsOnLag += 1.0;
    }
    const std::vector<Run> bars = runsOf(block, c, [](int facies) { return facies == kPointBar; });
    bool columnHasBar = false;
    for (std::size_t r = 0; r < bars.size(); ++r) {
      if (bars[r].nodes() < runNodes) continue;
      columnHasBar = true;
      f.barRuns += 1.0;
      const int base = block.grainAt(c, bars[r].bottom);
      const int top = block.grainAt(c, bars[r].top);
      if (top < base) f.barsFiningUp += 1.0;
      f.barBaseGrain[base] += 1.0;
      f.barTopGrain[top] += 1.0;
      // A single node of fines between this bar and the next one of the column.
      if (r + 1 < bars.size() && bars[r + 1].bottom == bars[r].top + 2 &&
          !isBeltSand(block.faciesAt(c, bars[r].top + 1)))
        broken += 1.0;
    }
    if (columnHasBar) barColumns += 1.0;
  }
  for (const auto& [facies, count] : counts) f.nodes += count;
  for (const auto& [facies, count] : counts) f.faciesShare[facies] = 100.0 * count / f.nodes;
  const double columns = block.columns();
  f.thickness = f.nodes * block.dz / columns;
  f.agedThickness /= columns;
  f.stackedColumns *= 100.0 / columns;
  f.threeLevelColumns *= 100.0 / columns;
  f.finesBetweenBelts = gaps > 0.0 ? gapSum / gaps : 0.0;
  if (f.sandRuns > 0.0) f.sandRunsOnLag *= 100.0 / f.sandRuns;
  if (lagNodes > 0.0) {
    f.lagOnSand *= 100.0 / lagNodes;
    for (auto& [grain, share] : f.lagGrain) share *= 100.0 / lagNodes;
  }
  if (f.barRuns > 0.0) {
    f.barsFiningUp *= 100.0 / f.barRuns;
    for (auto& [grain, share] : f.barBaseGrain) share *= 100.0 / f.barRuns;
    for (auto& [grain, share] : f.barTopGrain) share *= 100.0 / f.barRuns;
  }
  f.thinFinesInBars = barColumns > 0.0 ? 100.0 * broken / barColumns : 0.0;
  return f;
}

}  // namespace example_measures
