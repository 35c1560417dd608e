#pragma once

#include <cstdint>
#include <vector>

class Domain;
class SeedGenerator;

// One candidate entry cell of a new channel course; it may lie in the margins.
struct EntryPoint {
  double weight = 0.0;  // 0 until the weights are prepared
  bool used = false;    // drawn already in the current series
  std::int32_t i = 0;
  std::int32_t j = 0;
};

// The cells of the upstream border of the domain extended by its margins from which a new
// course may start, drawn at random with a preference for low cells.
class EntryPoints {
 public:
  // The upstream border for the domain's margins and flow direction; the total weight
  // becomes 0. The margins must be set.
  void build(const Domain& domain);
  // Weights from the altered topography, regional slope kept: the highest cell weighs
  // 0.01 x depth, a lower one that much more than its drop below the highest. Clears every
  // used flag.
  void prepareWeights(const Domain& domain, double depth);
  // Draws up to one attempt per entry; the first draw on an unused entry marks it, copies it
  // out and answers true. A draw on a used entry costs its attempt, so the answer can be
  // false while unused entries remain: the number of draws is part of a run's result.
  bool chooseEntry(SeedGenerator& seedGenerator, EntryPoint& out);
  // Empties the list, keeping its storage.
  void reset();
  // Empties the list and releases its storage.
  void clear();

  const std::vector<EntryPoint>& getEntries() const { return _entries; }
  double getTotalWeight() const { return _totalWeight; }
  bool empty() const { return _entries.empty(); }

 private:
  std::vector<EntryPoint> _entries;
  double _totalWeight = 0.0;
};
