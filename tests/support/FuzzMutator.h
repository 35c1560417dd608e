#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace testing_support {

// Mutations of a reader's input from a fixed seed, for the fuzz-style tests.
class FuzzMutator {
 public:
  explicit FuzzMutator(std::uint32_t seed) : _random(seed) {}

  std::size_t below(std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(_random);
  }
  char anyByte() { return static_cast<char>(below(256)); }

  // One to four bytes set to any value.
  std::string flipped(std::string text) {
    const std::size_t flips = 1 + below(4);
    for (std::size_t k = 0; k < flips && !text.empty(); ++k) text[below(text.size())] = anyByte();
    return text;
  }

  std::string garbage(std::size_t size) {
    std::string text(size, '\0');
    for (char& c : text) c = anyByte();
    return text;
  }

 private:
  std::mt19937 _random;
};

}  // namespace testing_support
