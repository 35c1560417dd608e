#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace ondal {

// The text of a saved state: blank-separated words, reals with the fewest significant
// digits (six or more) that read back to the same double, so that a state read and written
// again gives the same text.
class StateWriter {
 public:
  void word(const std::string& w);
  void real(double v);
  void integer(long long v);
  void endLine();
  const std::string& text() const { return _text; }

 private:
  void separate();
  std::string _text;
  bool _lineStart = true;
};

// Reads what a StateWriter wrote; after the first refused word every read fails.
class StateReader {
 public:
  explicit StateReader(std::istream& in) : _in(in) {}
  bool ok() const { return _ok; }
  // The next word must be this one.
  bool expect(const char* w);
  bool real(double& v);
  bool integer(long long& v);
  // An integer within [low, high].
  bool integer(std::int32_t& v, std::int32_t low, std::int32_t high);

 private:
  bool next(std::string& w);
  std::istream& _in;
  bool _ok = true;
};

}  // namespace ondal
