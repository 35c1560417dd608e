#pragma once

#include <array>

class InDataFile;
class OutDataFile;

// The one source of random integers of a simulation: the Park-Miller minimal
// standard generator behind a 32-entry Bays-Durham shuffle table. Every
// distribution and time process of a run draws from the same instance, so a run
// is reproduced from its seed and the order of its draws.
class SeedGenerator {
 public:
  static constexpr int QX_SEED_MULTIPLIER = 16807;
  static constexpr int QX_SEED_MODULUS = 2147483647;  // 2^31 - 1
  static constexpr int QX_SEED_QUOTIENT = 127773;     // modulus / multiplier
  static constexpr int QX_SEED_REMAINDER = 2836;      // modulus % multiplier
  static constexpr int QX_DEFAULT_SEED = 165426111;
  static constexpr int QX_SEED_TABLE_SIZE = 32;
  static constexpr int QX_SEED_TABLE_DIVISOR = 1 + (QX_SEED_MODULUS - 1) / QX_SEED_TABLE_SIZE;

  SeedGenerator();
  virtual ~SeedGenerator() = default;

  // A seed divisible by the modulus (0, 2147483647 and its negative) would make
  // every later draw 0; such a seed is replaced by the default seed 165426111.
  void setSeed(int seed);
  // The next integer, always in [1, 2147483646].
  int next();

  int getState() const { return _state; }
  int getOutput() const { return _output; }
  const std::array<int, QX_SEED_TABLE_SIZE>& getTable() const { return _table; }

  // Keys SEED, SHSEED, SEED1..SEED32. False when the stream is not good or a
  // write failed.
  bool save(OutDataFile& outFile) const;
  // True only when all 34 values were read and each is a valid state in
  // [1, 2147483646]. Otherwise the state is SEED when that one was valid, else the
  // default seed, and the table is rebuilt from it as setSeed does.
  bool load(InDataFile& inFile);

  // One Park-Miller step of a state, by Schrage's method in 32-bit integers.
  static int step(int state);
  static bool isValidState(long long value) { return value >= 1 && value < QX_SEED_MODULUS; }

 private:
  void fillTable();

  int _state = QX_DEFAULT_SEED;
  int _output = 0;
  std::array<int, QX_SEED_TABLE_SIZE> _table{};
};
