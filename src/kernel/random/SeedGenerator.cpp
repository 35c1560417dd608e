/*
 * Produces pseudo-random integers with a multiplicative congruential step whose results are
 * shuffled through a table, the Bays-Durham way. The last output picks the table slot that next()
 * hands out, and the advanced state refills that slot. The sequence to come therefore depends on
 * the state, the last output and the whole table, so save and load carry all three.
 */
#include "kernel/random/SeedGenerator.h"

#include <string>

#include "kernel/foundations/DataFile.h"

int SeedGenerator::step(int state) {
  // Schrage's method: the split gives multiplier * state modulo the modulus without forming the
  // full product, which could overflow an int.
  const int hi = state / QX_SEED_QUOTIENT;
  const int lo = state % QX_SEED_QUOTIENT;
  int s = QX_SEED_MULTIPLIER * lo - QX_SEED_REMAINDER * hi;
  if (s < 0) s += QX_SEED_MODULUS;
  return s;
}

SeedGenerator::SeedGenerator() {
  _state = step(QX_DEFAULT_SEED);
  fillTable();
}

void SeedGenerator::fillTable() {
  for (int& entry : _table) {
    _state = step(_state);
    entry = _state;
  }
  _output = _table[0];
}

void SeedGenerator::setSeed(int seed) {
  // A multiple of the modulus, 0 included, would hold every later state at 0.
  _state = seed % QX_SEED_MODULUS == 0 ? QX_DEFAULT_SEED : seed;
  fillTable();
}

int SeedGenerator::next() {
  const auto j = static_cast<std::size_t>(_output / QX_SEED_TABLE_DIVISOR);
  _output = _table[j];
  _state = step(_state);
  _table[j] = _state;
  return _output;
}

bool SeedGenerator::save(OutDataFile& outFile) const {
  if (!outFile.good()) return false;
  outFile.writeInt("SEED", _state);
  outFile.writeInt("SHSEED", _output);
  for (std::size_t i = 0; i < _table.size(); ++i) {
    outFile.writeInt("SEED" + std::to_string(i + 1), _table[i]);
  }
  return outFile.good();
}

bool SeedGenerator::load(InDataFile& inFile) {
  // A value outside [1, 2147483646] is refused like an unreadable one: a state of
  // 0 freezes the generator, and an output or table entry outside the range would
  // index beyond the table or hand out a 0.
  auto readState = [&inFile](const std::string& key, int& out) {
    int v = 0;
    if (!inFile.getInt(key, v) || !isValidState(v)) return false;
    out = v;
    return true;
  };

  _state = QX_DEFAULT_SEED;
  bool complete = false;
  if (inFile.good() && readState("SEED", _state)) {
    int output = 0;
    std::array<int, QX_SEED_TABLE_SIZE> table{};
    if (readState("SHSEED", output)) {
      std::size_t n = 0;
      while (n < table.size() && readState("SEED" + std::to_string(n + 1), table[n])) ++n;
      complete = n == table.size();
    }
    if (complete) {
      _output = output;
      _table = table;
    }
  }
  // A SEED that was read still counts: the table is refilled from it, though the load reports
  // failure.
  if (!complete) fillTable();
  return complete;
}
